#include <gtest/gtest.h>

#include "engine/Log.h"
#include "platform/desktop/DesktopVibration.h"

namespace platform {
namespace {

// Test machines have no game pad: the log says so once in the run, however often it buzzes, and no
// buzz may crash.
TEST(DesktopVibration, WithoutAHapticDeviceTheLogSaysSoOnce) {
    DesktopVibration vibration;
    engine::Log::Capture log;
    for (int buzz = 0; buzz < 5; ++buzz) vibration.Vibrate();
    if (vibration.hasDevice()) GTEST_SKIP() << "this machine has a haptic device";
    EXPECT_EQ(log.Count("Vibrate (no haptic device here)"), 1);
}

}  // namespace
}  // namespace platform
