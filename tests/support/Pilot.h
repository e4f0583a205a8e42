#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/flight/Kite_Fly.h"
#include "support/HeadlessRunner.h"

namespace testsupport {

// A pilot with a finger on the stick and one on the slider, as a player would: it sets the string
// length, sweeps the kite from side to side and taps the patch button while a duel is on.
class Pilot {
public:
    // `width`: the canvas width of the screen (1080 high), 1920 at 16:9; `scale`: the window's pixels per
    // canvas unit (its height / 1080), since fingers land in pixels.
    explicit Pilot(engine::Engine& engine, float width = 1920.0f, float scale = 1.0f)
        : engine_(engine), run_(engine), width_(width), scale_(scale) {}
    // Called after every frame of a sweep.
    std::function<void()> everyFrame = [] {};

    void SetLength(float metres) {
        // The slider: 620 high, centred 40 below the middle of the right edge, 150 … 1990 from bottom to top.
        const float t = (metres - 150.0f) / (1990.0f - 150.0f);
        const glm::vec2 p{width_ - 110.0f, 890.0f - t * 620.0f};
        engine_.input().PointerDown(2, p * scale_);
        run_.Frames(1);
        engine_.input().PointerUp(2, p * scale_);
        run_.Frames(1);
    }
    bool tapping = true;  // taps the patch button in duels (off: loses them)

    // Flies for some seconds, sweeping the kite across the view from side to side at a steady height
    // as seen from the camera, and tapping the patch button while a duel is on.
    void Sweep(float seconds) {
        const glm::vec2 centre{230.0f, 850.0f};
        engine_.input().PointerDown(1, centre * scale_);
        for (int f = 0; f < int(seconds * 60.0f); ++f) {
            const glm::vec2 look = KiteAngles();
            if (look.x > 35.0f) direction_ = -1.0f;
            if (look.x < -35.0f) direction_ = 1.0f;
            const float up = std::clamp((18.0f - look.y) / 8.0f, -1.0f, 1.0f);
            engine_.input().PointerMove(1, (centre + glm::vec2(direction_, -up) * 150.0f) * scale_);
            run_.Frames(1);
            everyFrame();
            if (tapping && game::Kite_Fly::Kite_Patch == 1.0f && f % 6 == 0) Tap();
            const glm::vec2 seen = KiteAngles();
            widest_ = std::max(widest_, std::abs(seen.x));
        }
        engine_.input().PointerUp(1, centre * scale_);
        run_.Frames(1);
    }
    float widest() const { return widest_; }  // the furthest to a side the kite was seen, in degrees
    void Tap() {
        const glm::vec2 button{width_ - 400.0f, 1080.0f - 170.0f};
        engine_.input().PointerDown(3, button * scale_);
        run_.Frames(1);
        engine_.input().PointerUp(3, button * scale_);
    }

private:
    // Where the kite is seen from the camera: degrees to the right, degrees up.
    glm::vec2 KiteAngles() const {
        const glm::vec3 cam = engine_.Find("Main Camera")->transform().position();
        const glm::vec3 d = engine_.Find("Player_Kite")->transform().position() - cam;
        return {glm::degrees(std::atan2(d.x, d.z)), glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)))};
    }
    engine::Engine& engine_;
    testsupport::HeadlessRunner run_;
    float width_;
    float scale_;
    float direction_ = 1.0f;
    float widest_ = 0.0f;
};

}  // namespace testsupport
