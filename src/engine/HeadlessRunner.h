#pragma once
#include <functional>

#include "engine/Engine.h"

namespace engine {

// Steps an engine with the fixed headless frame time, for tests and headless runs.
class HeadlessRunner {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    explicit HeadlessRunner(Engine& engine) : engine_(engine) { engine_.SetHeadless(true); }

    void Frames(int count) {
        for (int i = 0; i < count && !engine_.quitRequested(); ++i) engine_.Step(kFrameTime);
    }
    // Steps whole frames until this much wall (unscaled) time has passed.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrameTime + 0.5)); }
    // Steps until the condition holds (checked after each frame); false if it never did.
    bool Until(const std::function<bool()>& condition, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            engine_.Step(kFrameTime);
            if (condition()) return true;
        }
        return false;
    }

private:
    Engine& engine_;
};

}  // namespace engine
