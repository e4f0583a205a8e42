#include <gtest/gtest.h>

#include "engine/Log.h"
#include "services/desktop/DesktopVibration.h"

namespace services {
namespace {

// Test machines have no game pad: every buzz must then show in the log, and none may crash.
TEST(DesktopVibration, WithoutAHapticDeviceEachBuzzIsALogLine) {
    DesktopVibration vibration;
    engine::Log::Capture log;
    vibration.Vibrate();
    vibration.Vibrate();
    if (vibration.hasDevice()) GTEST_SKIP() << "this machine has a haptic device";
    EXPECT_EQ(log.Count("Vibrate (no haptic device here)"), 2);
}

}  // namespace
}  // namespace services
