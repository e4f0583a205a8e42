#pragma once
#include <functional>

#include "engine/Engine.h"
#include "engine/Time.h"

namespace testsupport {

// Steps an engine with the fixed headless frame time.
class HeadlessRunner {
public:
    explicit HeadlessRunner(engine::Engine& engine) : engine_(engine) { engine_.SetHeadless(true); }

    void Frames(int count) {
        for (int i = 0; i < count && !engine_.quitRequested(); ++i) engine_.Step(engine::kHeadlessFrameTime);
    }
    // Steps whole frames until this much wall (unscaled) time has passed.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / engine::kHeadlessFrameTime + 0.5)); }
    // Steps until the condition holds (checked after each frame); false if it never did.
    bool Until(const std::function<bool()>& condition, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            engine_.Step(engine::kHeadlessFrameTime);
            if (condition()) return true;
        }
        return false;
    }

private:
    engine::Engine& engine_;
};

}  // namespace testsupport
