#include "engine/FramePacer.h"

#include <thread>

namespace engine {

FramePacer::Clock::time_point FramePacer::Next(Clock::time_point now, int framesPerSecond, bool presentWaits) {
    if (framesPerSecond <= 0) return now;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
    const auto sinceLast = now - lastFrame_;
    lastFrame_ = now;
    due_ += period;
    if (due_ < now - period) due_ = now;
    // A present that waited for the screen has paced this frame already (within a tenth).
    if (presentWaits && sinceLast >= period - period / 10) due_ = now;
    return due_ > now ? due_ : now;
}

void FramePacer::Wait(int framesPerSecond, bool presentWaits) {
    const Clock::time_point now = Clock::now();
    const Clock::time_point wake = Next(now, framesPerSecond, presentWaits);
    if (wake > now) std::this_thread::sleep_until(wake);
}

}  // namespace engine
