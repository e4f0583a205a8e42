#pragma once
#include <chrono>

namespace engine {

// Holds a frame rate by sleeping, never by spinning: each frame has a due time one period after the
// last one, so oversleeping a little in one frame is made up in the next and the rate stays exact.
// Where the present already waited for the screen (vsync), a frame that took its whole period
// sleeps no more.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // When the next frame should start, given the time now (after the present). A frame late by
    // more than a whole period (a stall) starts the count afresh rather than rushing to catch up.
    Clock::time_point Next(Clock::time_point now, int framesPerSecond, bool presentWaits);
    void Wait(int framesPerSecond, bool presentWaits);  // sleeps until Next(now, …)

private:
    Clock::time_point due_{};
    Clock::time_point lastFrame_{};
};

}  // namespace engine
