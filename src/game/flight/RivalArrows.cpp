#include "game/flight/RivalArrows.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flight/AI_Kite.h"
#include "game/flight/FlightView.h"
#include "game/flight/KiteString.h"

namespace game {

namespace {
bool Inside(glm::vec2 p, glm::vec2 canvas, glm::vec4 inset) {
    return p.x >= inset.x && p.y >= inset.y && p.x <= canvas.x - inset.z && p.y <= canvas.y - inset.w;
}
// Where the ray from `from` along `dir` leaves the box of the canvas inset by `inset`.
glm::vec2 OnEdge(glm::vec2 from, glm::vec2 dir, glm::vec2 canvas, glm::vec4 inset) {
    const glm::vec2 lo{inset.x, inset.y}, hi{canvas.x - inset.z, canvas.y - inset.w};
    float t = 1e30f;
    if (dir.x > 1e-6f) t = std::min(t, (hi.x - from.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, (lo.x - from.x) / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (hi.y - from.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, (lo.y - from.y) / dir.y);
    return glm::clamp(from + dir * std::max(t, 0.0f), lo, hi);
}
// Two arrows can both be read when their distance figures (about 220 x 56 canvas units, on the inner side
// of each arrow, so on much the same side for arrows in much the same direction) do not overlap: they
// stand this far apart across or along the edge.
constexpr glm::vec2 kArrowGap{230.0f, 100.0f};
bool ApartEnough(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = glm::abs(a - b);
    return d.x >= kArrowGap.x - 0.5f || d.y >= kArrowGap.y - 0.5f;
}
// Slides `at` along its edge of the inset box, as little as will do, to a place clear of every arrow placed
// before it, so that rivals in much the same direction get arrows that can be read; the nearest rival's
// arrow keeps its place.
glm::vec2 Apart(glm::vec2 at, const std::vector<glm::vec2>& placed, glm::vec2 canvas, glm::vec4 inset) {
    const glm::vec2 lo{inset.x, inset.y}, hi{canvas.x - inset.z, canvas.y - inset.w};
    const int along = at.x <= lo.x + 1.0f || at.x >= hi.x - 1.0f ? 1 : 0;  // left or right edge: along y
    auto clear = [&](glm::vec2 p) {
        return std::all_of(placed.begin(), placed.end(), [&](glm::vec2 o) { return ApartEnough(o, p); });
    };
    if (clear(at)) return at;
    std::optional<glm::vec2> best;
    for (const glm::vec2& other : placed)
        for (float side : {-1.0f, 1.0f}) {
            glm::vec2 p = at;
            p[along] = other[along] + side * kArrowGap[along];
            if (p[along] < lo[along] || p[along] > hi[along] || !clear(p)) continue;
            if (!best || std::abs(p[along] - at[along]) < std::abs((*best)[along] - at[along])) best = p;
        }
    return best.value_or(at);  // a full edge: it stays where it points
}
}  // namespace

void RivalArrows::Start() {
    StartRoutine(AfterEveryMove([this] { Place(); }));
}

void RivalArrows::Place() {
    targets_.assign(Pointers.size(), nullptr);
    engine::GameObject* cam = Cam.get();
    engine::GameObject* player = Player.get();
    std::vector<AI_Kite*> rivals = cam && player ? FlyingRivals(engine()) : std::vector<AI_Kite*>{};
    const glm::vec3 from = player ? player->transform().position() : glm::vec3(0.0f);
    std::sort(rivals.begin(), rivals.end(), [&](const AI_Kite* a, const AI_Kite* b) {
        return glm::distance(a->transform().position(), from) < glm::distance(b->transform().position(), from);
    });
    const float dt = engine().time().deltaTime();
    std::unordered_map<const AI_Kite*, float> offFor;
    bool anySeen = false;
    size_t next = 0;
    std::vector<glm::vec2> placed;
    if (cam) {
        const FlightView view = FlightView::Of(engine(), *cam);
        const glm::vec2 centre = view.centre();
        for (const AI_Kite* rival : rivals) {
            const glm::vec3 at = rival->transform().position();
            const std::optional<glm::vec2> seen = view.ToCanvas(at);
            if (seen && Inside(*seen, view.canvas, seenInset)) {
                anySeen = true;
                continue;
            }
            const auto was = offFor_.find(rival);
            const float off = offFor[rival] = (was == offFor_.end() ? 0.0f : was->second) + dt;
            if (next >= Pointers.size()) continue;
            // Behind the camera the view-space direction still says which way to turn.
            const glm::vec3 v = view.projection.ToView(at);
            glm::vec2 dir = seen ? *seen - centre : glm::vec2(v.x, -v.y);
            if (glm::length(dir) < 1e-3f) dir = {0.0f, 1.0f};
            dir = glm::normalize(dir);
            targets_[next] = rival;
            const glm::vec2 on = Apart(OnEdge(centre, dir, view.canvas, edgeInset), placed, view.canvas, edgeInset);
            placed.push_back(on);
            Show(Pointers[next++], on, dir, kMetresPerUnit * glm::distance(at, from), off);
        }
    }
    offFor_ = std::move(offFor);
    unseen_ = anySeen ? 0.0f : unseen_ + dt;
    for (size_t i = next; i < Pointers.size(); ++i)
        if (engine::GameObject* root = Pointers[i].root.get()) root->SetActive(false);
    ShowCue(next > 0 ? &Pointers[0] : nullptr);
}

void RivalArrows::Show(const Pointer& p, glm::vec2 at, glm::vec2 towards, float metres, float offFor) {
    engine::GameObject* root = p.root.get();
    if (!root) return;
    root->SetActive(true);
    if (auto* w = root->GetComponent<engine::Widget>()) w->position = at;
    const float grown = 1.0f + std::min(kMostGrowth, kGrowthPerSecond * offFor);
    if (engine::Image* arrow = p.arrow.get()) {
        arrow->transform().SetLocalEulerAngles({0.0f, 0.0f, glm::degrees(std::atan2(-towards.y, towards.x))});
        arrow->transform().SetLocalScale(glm::vec3(grown, grown, 1.0f));
    }
    if (engine::Text* text = p.distance.get()) {
        text->text = std::to_string(long(std::lround(metres))) + " m";
        // The figure sits on the inner side of the arrow, away from the edge, clear of it as it grows.
        text->position = -towards * (95.0f + 55.0f * (grown - 1.0f));
    }
}

// The cue stands inside the nearest arrow, beyond its figure, for a few seconds once no rival has been
// in view for a while; it comes again only after a rival has been seen.
void RivalArrows::ShowCue(const Pointer* nearest) {
    engine::GameObject* cue = Over_Here_Cue.get();
    if (!cue) return;
    const bool due = nearest && unseen_ >= kCueAfter && unseen_ < kCueAfter + kCueSeconds;
    cue->SetActive(due);
    if (!due) return;
    auto* w = cue->GetComponent<engine::Widget>();
    const auto* root = nearest->root.get() ? nearest->root->GetComponent<engine::Widget>() : nullptr;
    const engine::Text* figure = nearest->distance.get();
    if (!w || !root || !figure) return;
    const glm::vec2 inward = glm::length(figure->position) > 1e-3f ? glm::normalize(figure->position) : glm::vec2(0.0f);
    w->position = root->position + figure->position + inward * 170.0f;
}

}  // namespace game
