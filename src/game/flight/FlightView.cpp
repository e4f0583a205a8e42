/*
 * Projects world points onto the HUD canvas and gathers the geometry and rival searches that the
 * flight HUD shares. A FlightView is a snapshot of camera and screen, so callers build a new one
 * with Of after the camera has moved. KiteCanvasBox projects through it, while StringsMeet works
 * purely in world space.
 */
#include "game/flight/FlightView.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "game/flight/AI_Kite.h"

namespace game {

// Falls back to a 1920 by 1080 screen without a UI module, and to a 60 degree view and 0.3 near
// plane without a camera component.
FlightView FlightView::Of(engine::Engine& engine, const engine::GameObject& camera) {
    FlightView view;
    glm::ivec2 screen{1920, 1080};
    if (auto* ui = engine.findModule<engine::Ui>()) screen = ui->screenSize();
    const engine::Camera* lens = camera.GetComponent<engine::Camera>();
    const float fov = lens ? lens->fieldOfView : 60.0f;
    const float near = lens ? lens->nearClip : 0.3f;
    view.projection =
        engine::Projection(camera.transform().position(), camera.transform().rotation(), fov, near, screen.x, screen.y);
    // A 2560 by 1440 screen gives a scale of 1440 / 1080 = 1.333 and a canvas of 1920 by 1080. The
    // floor of 1 keeps the scale above zero, as later code divides by it.
    view.scale = float(std::max(screen.y, 1)) / engine::Ui::kReferenceHeight;
    view.canvas = glm::vec2(screen) / view.scale;
    return view;
}

std::optional<glm::vec2> FlightView::ToCanvas(glm::vec3 world) const {
    const std::optional<glm::vec3> s = projection.WorldToScreen(world);
    if (!s) return std::nullopt;
    return glm::vec2(s->x, s->y) / scale;
}

std::optional<engine::Rect> KiteCanvasBox(const FlightView& view, const engine::GameObject& kite) {
    const auto* shape = kite.GetComponentInChildren<engine::Renderer>();
    if (!shape) return std::nullopt;
    const glm::mat4 toWorld = shape->DrawMatrix();
    const glm::vec2 half = shape->size * 0.5f;
    glm::vec2 lo(1e30f), hi(-1e30f);
    // The middles of the four sides, the corners of a diamond, so the box fits a diamond kite more
    // tightly than the full square would.
    for (glm::vec2 c : {glm::vec2(0, half.y), glm::vec2(half.x, 0), glm::vec2(0, -half.y), glm::vec2(-half.x, 0)}) {
        const std::optional<glm::vec2> p = view.ToCanvas(glm::vec3(toWorld * glm::vec4(c, 0.0f, 1.0f)));
        if (!p) return std::nullopt;
        lo = glm::min(lo, *p);
        hi = glm::max(hi, *p);
    }
    return engine::Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec3 StringsMeet(glm::vec3 a0, glm::vec3 a1, glm::vec3 b0, glm::vec3 b1) {
    const glm::vec3 u = a1 - a0, v = b1 - b0, w = a0 - b0;
    const float a = glm::dot(u, u), b = glm::dot(u, v), c = glm::dot(v, v), d = glm::dot(u, w), e = glm::dot(v, w);
    const float den = a * c - b * b;
    // Parallel strings or one without length make den about 0; the search then starts from a0.
    float s = den > 1e-6f ? std::clamp((b * e - c * d) / den, 0.0f, 1.0f) : 0.0f;
    float t = c > 1e-6f ? std::clamp((b * s + e) / c, 0.0f, 1.0f) : 0.0f;
    // Solved again because t may have been clamped. For (0,0,0)–(4,0,0) and (1,-1,2)–(1,1,2), s =
    // 0.25 and t = 0.5, and the result is (1,0,1).
    s = a > 1e-6f ? std::clamp((b * t - d) / a, 0.0f, 1.0f) : 0.0f;
    return (a0 + u * s + b0 + v * t) * 0.5f;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    // Strict comparisons: boxes that only share an edge do not overlap.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

engine::Rect Grown(const engine::Rect& r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

// Has no end of its own. `place` is taken by value, so the routine keeps its own copy across the
// waits.
engine::Routine AfterEveryMove(std::function<void()> place) {
    for (;;) {
        place();
        co_await engine::WaitNextFrame{};
    }
}

// Returns a list of its own, so callers may add objects while walking it. The pointers are plain;
// keep an engine::Ref to hold a rival across frames.
std::vector<AI_Kite*> FlyingRivals(engine::Engine& engine) {
    std::vector<AI_Kite*> rivals;
    for (AI_Kite* ai : engine.ComponentsOf<AI_Kite>()) {
        const engine::GameObject& object = ai->gameObject();
        if (ai->Cut_AIKite != 0 || &object.scene() != &engine.scene()) continue;
        if (object.activeInHierarchy() && !object.destroying()) rivals.push_back(ai);
    }
    return rivals;
}

AI_Kite* NearestRival(engine::Engine& engine, glm::vec3 from) {
    AI_Kite* nearest = nullptr;
    float best = 1e30f;
    for (AI_Kite* ai : FlyingRivals(engine)) {
        const float d = glm::distance(ai->transform().position(), from);
        // At equal distances the rival found first is kept.
        if (d < best) best = d, nearest = ai;
    }
    return nearest;
}

}  // namespace game
