#include <gtest/gtest.h>

#include "engine/FramePacer.h"

namespace engine {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Frames that oversleep a little are made up for: 60 frames take one second, not more.
TEST(FramePacer, HoldsTheRateWithoutDrifting) {
    FramePacer pacer;
    auto now = FramePacer::Clock::time_point{} + std::chrono::seconds(5);
    const auto begin = pacer.Next(now, 60, false);
    now = begin;
    for (int frame = 0; frame < 60; ++frame) {
        now += milliseconds(4);                                // the frame's work
        now = pacer.Next(now, 60, false) + microseconds(300);  // wakes a little late
    }
    const double took = std::chrono::duration<double>(now - begin).count();
    EXPECT_NEAR(took, 1.0, 0.002);
}

TEST(FramePacer, AStallOrAWaitingPresentSleepsNoMore) {
    FramePacer pacer;
    auto now = FramePacer::Clock::time_point{} + std::chrono::seconds(5);
    now = pacer.Next(now, 60, false);
    now += milliseconds(200);  // a stall: no rush of short frames after it
    EXPECT_EQ(pacer.Next(now, 60, false), now);
    now += milliseconds(5);
    EXPECT_GT(pacer.Next(now, 60, false), now + milliseconds(10));

    // With vsync the present waited for the screen: a frame of a whole period needs no sleep,
    // a short one (the present did not wait after all) still sleeps.
    now += milliseconds(17);
    EXPECT_EQ(pacer.Next(now, 60, true), now);
    now += milliseconds(3);
    EXPECT_GT(pacer.Next(now, 60, true), now + milliseconds(10));
    EXPECT_EQ(pacer.Next(now, 0, false), now) << "no target rate: no pacing";
}

}  // namespace
}  // namespace engine
