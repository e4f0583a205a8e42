#include "game/flight/FollowKite.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/flight/AI_Kite.h"
#include "game/flight/FlightView.h"

namespace game {

namespace {
constexpr float kUnclearRate = 12.0f;  // degrees a second the HUD turn eases off once the kite is well clear
constexpr float kWellClear = 2.5f;     // … that is, this many margins away from every HUD element
constexpr float kInView = 120.0f;      // canvas units from the edge the kite's middle may be moved to

// Moves `from` towards `to` by at most `step`.
float Approach(float from, float to, float step) {
    return from < to ? std::min(to, from + step) : std::max(to, from - step);
}
// The aim along one axis: still inside the band, past its edge just far enough to bring the kite back.
float WantedAlong(float aim, float kite, float band) {
    if (kite > aim + band) return kite - band;
    if (kite < aim - band) return kite + band;
    return aim;
}
float Wrap(float degrees) { return std::remainder(degrees, 360.0f); }
float Degrees(float canvasOffset, float focal) { return glm::degrees(std::atan(canvasOffset / focal)); }
// Degrees right and up at which `point` is seen from `eye`.
glm::vec2 SeenFrom(glm::vec3 eye, glm::vec3 point) {
    const glm::vec3 d = point - eye;
    return {glm::degrees(std::atan2(d.x, d.z)), glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)))};
}
// The turn along one axis (0 if it will do) that brings `offset` into [lo, hi], kept inside [keepLo, keepHi].
float ShiftInto(float offset, float lo, float hi, float keepLo, float keepHi) {
    if (offset >= lo && offset <= hi) return 0.0f;
    const float shift = offset < lo ? offset - lo : offset - hi;
    return std::clamp(shift, std::min(keepLo, 0.0f), std::max(keepHi, 0.0f));
}
}  // namespace

glm::vec2 FollowKite::Wanted(glm::vec2 aim, glm::vec2 kite) const {
    // Once the kite is back inside the band around the resting aim, so is the camera.
    glm::vec2 wanted{std::abs(kite.x - rest.x) <= band.x ? rest.x : WantedAlong(aim.x, kite.x, band.x),
                     kite.y <= rest.y + band.y ? rest.y : WantedAlong(aim.y, kite.y, band.y)};
    return Limited(wanted);
}

glm::vec2 FollowKite::Limited(glm::vec2 aim) const {
    // The ground and the other fliers are below: the camera never looks lower than it rests.
    return {std::clamp(aim.x, rest.x - reach.x, rest.x + reach.x), std::clamp(aim.y, rest.y, rest.y + reach.y)};
}

void FollowKite::Nudge(float degrees, float seconds) {
    nudge_ = degrees;
    nudgeLength_ = nudgeLeft_ = std::max(seconds, 1e-3f);
}

void FollowKite::Start() {
    aim_ = rest;
    Apply();
}

void FollowKite::Update() {
    const float dt = engine().time().deltaTime();
    nudgeLeft_ = std::max(0.0f, nudgeLeft_ - dt);
    engine::GameObject* kite = Kite.get();
    if (kite == nullptr) return;
    const glm::vec2 seen = SeenFrom(transform().position(), kite->transform().position());
    const FlightView view = FlightView::Of(engine(), gameObject());
    // The band rule and the rival work from the aim without the HUD's turn, which comes on top.
    glm::vec2 base = Wanted(aim_ - clear_, seen);
    if (findRivals) base = Limited(WithRival(base, seen, view));
    KeepKiteClear(view, base);
    const glm::vec2 wanted = Limited(base + clear_);
    const float step = turnRate * dt;
    aim_ = {Approach(aim_.x, wanted.x, step), Approach(aim_.y, wanted.y, step)};
    Apply();
}

// Turns as little as brings the nearest rival inside the view, as far as the kite stays well inside it.
glm::vec2 FollowKite::WithRival(glm::vec2 wanted, glm::vec2 kite, const FlightView& view) const {
    const AI_Kite* rival = NearestRival(engine(), Kite->transform().position());
    if (!rival) return wanted;
    const glm::vec2 seen = SeenFrom(transform().position(), rival->transform().position());
    const float f = view.focal();
    const glm::vec2 half = view.centre();
    // Where a point may be seen, in degrees from the aim: the rival inside the inset, the kite in the middle.
    const float rLeft = -Degrees(half.x - rivalInset.x, f), rRight = Degrees(half.x - rivalInset.z, f);
    const float rDown = -Degrees(half.y - rivalInset.w, f), rUp = Degrees(half.y - rivalInset.y, f);
    const float kLeft = -Degrees(half.x - kiteInset.x, f), kRight = Degrees(half.x - kiteInset.z, f);
    const float kDown = -Degrees(half.y - kiteInset.w, f), kUp = Degrees(half.y - kiteInset.y, f);
    const glm::vec2 r{Wrap(seen.x - wanted.x), seen.y - wanted.y};
    const glm::vec2 k{Wrap(kite.x - wanted.x), kite.y - wanted.y};
    // A turn by s moves what is seen by -s: the kite must stay within its window after the turn.
    const float sx = ShiftInto(r.x, rLeft, rRight, k.x - kRight, k.x - kLeft);
    const float sy = ShiftInto(r.y, rDown, rUp, k.y - kUp, k.y - kDown);
    return {wanted.x + sx, wanted.y + sy};
}

// The camera turns the kite out from under a HUD element the shortest way its limits allow, holds
// that while the kite is near it, and eases back once the kite is well clear.
void FollowKite::KeepKiteClear(const FlightView& view, glm::vec2 base) {
    if (Keep_Clear.empty()) return;
    const std::optional<engine::Rect> box = KiteCanvasBox(view, *Kite);
    if (!box) return;
    const float f = view.focal();
    const glm::vec2 c = view.centre();
    const glm::vec2 at = box->center() - c;  // the kite's offset from the middle, canvas units (y down)
    bool near = false;
    for (const engine::Ref<engine::Widget>& ref : Keep_Clear) {
        const engine::Widget* w = ref.get();
        if (!w || !w->isActiveAndEnabled()) continue;
        const engine::Rect hud = w->CanvasRect();
        if (Overlap(*box, Grown(hud, kWellClear * clearMargin))) near = true;
        const engine::Rect r = Grown(hud, clearMargin);
        if (!Overlap(*box, r)) continue;
        // The four ways out, as moves of the kite on the canvas.
        const glm::vec2 moves[] = {{r.x - (box->x + box->w), 0.0f},
                                   {r.x + r.w - box->x, 0.0f},
                                   {0.0f, r.y - (box->y + box->h)},
                                   {0.0f, r.y + r.h - box->y}};
        std::optional<glm::vec2> best;
        float shortest = 1e30f;
        for (glm::vec2 m : moves) {
            // Turning right moves the kite left on screen; turning up moves it down.
            const glm::vec2 turn{Degrees(at.x, f) - Degrees(at.x + m.x, f), Degrees(at.y + m.y, f) - Degrees(at.y, f)};
            const glm::vec2 to = aim_ + turn;
            // Never so far that the kite leaves the view: a kite close by may be too big to dodge.
            const bool inView = std::abs(at.x + m.x) <= c.x - kInView && std::abs(at.y + m.y) <= c.y - kInView;
            if (!inView || glm::length(Limited(to) - to) > 0.01f || glm::length(m) >= shortest) continue;
            shortest = glm::length(m);
            best = to;
        }
        if (!best) continue;
        if (best->x != aim_.x) clear_.x = best->x - base.x;
        if (best->y != aim_.y) clear_.y = best->y - base.y;
        return;
    }
    if (near) return;
    const float step = kUnclearRate * engine().time().deltaTime();
    clear_ = {Approach(clear_.x, 0.0f, step), Approach(clear_.y, 0.0f, step)};
}

void FollowKite::Apply() {
    glm::vec2 look = aim_;
    if (nudgeLeft_ > 0.0f) {
        const float t = float(engine().time().time());
        const float left = nudge_ * nudgeLeft_ / nudgeLength_;
        look += glm::vec2(std::sin(t * 71.0f), std::cos(t * 53.0f)) * left;
    }
    // Engine pitch is about +X with positive angles looking down.
    transform().SetEulerAngles({std::fmod(360.0f - look.y, 360.0f), std::fmod(360.0f + look.x, 360.0f), 0.0f});
}

}  // namespace game
