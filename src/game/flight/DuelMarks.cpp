/*
 * Redraws the duel's HUD marks once a frame from the state of Detect_Patch and Kite_Fly, changing
 * neither. Mark decides whether a duel is on, sets the button and ring, has ShowCount switch and
 * fill the tap card, then places the rival and crossing marks through a FlightView. PlaceCard only
 * moves the card; its visibility belongs to ShowCount.
 */
#include "game/flight/DuelMarks.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flight/AI_Kite.h"
#include "game/flight/Detect_Patch.h"
#include "game/flight/FlightView.h"
#include "game/flight/Kite_Fly.h"

namespace game {

namespace {
constexpr float kMarkGrow = 1.7f;     // the rival's mark is this much wider than the kite it rings
constexpr float kLeastMark = 110.0f;  // canvas units
constexpr float kPulsePerSecond = 3.0f;
constexpr float kPop = 0.35f;         // a tap swells the count by this much …
constexpr float kPopSeconds = 0.18f;  // … easing back over this long (wall time: a slowed duel pops as fast)

// An empty position hides the mark, so a point that ToCanvas cannot project needs no separate case
// in the callers.
void Place(engine::Image* mark, std::optional<glm::vec2> at, float size) {
    if (!mark) return;
    mark->gameObject().SetActive(at.has_value());
    if (!at) return;
    mark->position = *at;
    mark->size = {size, size};
}

void Hide(engine::Image* mark) { Place(mark, std::nullopt, 0.0f); }
}  // namespace

void DuelMarks::Start() {
    StartRoutine(AfterEveryMove([this] { Mark(); }));
}

void DuelMarks::Mark() {
    const Detect_Patch* duel = Duel.get();
    // True only with duel set, so the branches guarded by `on` use duel without checking it again.
    const bool on = duel && Kite_Fly::Kite_Patch == 1.0f;
    if (engine::Image* look = Patch_Look.get()) look->color = on ? lit : dimmed;
    if (engine::Text* caption = Patch_Caption.get()) caption->color = on ? lit : dimmed;
    if (engine::Image* ring = Timer_Ring.get()) {
        ring->gameObject().SetActive(on);
        if (on) ring->fillAmount = duel->DuelTimeLeft() / Detect_Patch::kDuelSeconds;
    }
    ShowCount(duel, on);
    const AI_Kite* rival = on ? duel->AI_Script.get() : nullptr;
    engine::GameObject* cam = Cam.get();
    engine::GameObject* kite = Player_Kite.get();
    engine::GameObject* anchor = Player_Anchor.get();
    engine::GameObject* rivalAnchor = rival ? rival->StartPOS.get() : nullptr;
    // Without both strings there is no crossing to mark. The card stays visible during a duel and
    // keeps its last position.
    if (!rivalAnchor || !cam || !kite || !anchor) {
        Hide(Rival_Mark.get());
        Hide(Crossing_Mark.get());
        PlaceCard(std::nullopt);
        return;
    }
    const FlightView view = FlightView::Of(engine(), *cam);
    // Swings between 0.88 and 1.12 three times a second; 6.2832 is a full turn in radians.
    const float pulse = 1.0f + 0.12f * std::sin(float(engine().time().time()) * kPulsePerSecond * 6.2832f);
    const std::optional<engine::Rect> box = KiteCanvasBox(view, rival->gameObject());
    // A kite box 80 wide and 60 high gives a ring of 136; one 40 wide would give 68 and is raised
    // to 110.
    const float ring = box ? std::max(kLeastMark, std::max(box->w, box->h) * kMarkGrow) : kLeastMark;
    Place(Rival_Mark.get(), view.ToCanvas(rival->transform().position()), ring * pulse);
    const glm::vec3 crossing = StringsMeet(anchor->transform().position(), kite->transform().position(),
                                           rivalAnchor->transform().position(), rival->transform().position());
    const std::optional<glm::vec2> at = view.ToCanvas(crossing);
    Place(Crossing_Mark.get(), at, kLeastMark * pulse);
    // With the crossing out of view the card goes by the player's kite instead.
    PlaceCard(at ? at : view.ToCanvas(kite->transform().position()));
}

void DuelMarks::ShowCount(const Detect_Patch* duel, bool on) {
    engine::Image* card = Tap_Card.get();
    if (card) card->gameObject().SetActive(on);
    // Counts as 0 outside a duel, so the first tap of the next duel is again a rise and pops.
    const long taps = on ? long(duel->Patch_Tap_Val) : 0;
    const double now = engine().time().unscaledTime();
    // Only a rise starts a pop; a count that falls back is just taken over.
    if (taps > shownTaps_) poppedAt_ = now;
    shownTaps_ = taps;
    if (!on) return;
    if (card) card->color = taps >= Detect_Patch::kWinningTaps ? ahead : behind;
    if (engine::Image* bar = Time_Bar.get()) bar->fillAmount = duel->DuelTimeLeft() / Detect_Patch::kDuelSeconds;
    engine::Text* count = Tap_Count.get();
    if (!count) return;
    count->text = std::to_string(taps) + " / " + std::to_string(Detect_Patch::kWinningTaps);
    // A negative poppedAt_ means no tap has been seen yet, which is treated as a pop already over.
    const float since = poppedAt_ < 0.0 ? kPopSeconds : float(now - poppedAt_);
    // Right after a tap the scale is 1.35, after 0.09 s it is 1.175, and from 0.18 s on it is 1.
    const float swell = 1.0f + kPop * std::max(0.0f, 1.0f - since / kPopSeconds);
    count->transform().SetLocalScale(glm::vec3(swell, swell, 1.0f));
}

// Above the crossing, near enough to be read with it, kept whole on the screen.
void DuelMarks::PlaceCard(std::optional<glm::vec2> crossing) {
    engine::Image* card = Tap_Card.get();
    if (!card || !crossing || !Cam.get()) return;
    const FlightView view = FlightView::Of(engine(), *Cam.get());
    const glm::vec2 half = 0.5f * card->size;
    // Limits for the card's middle: 20 units free at the sides and bottom, 200 at the top. With a
    // card 120 high the middle stays at y = 260 or lower on the screen.
    const glm::vec2 lo = half + glm::vec2(20.0f, 200.0f), hi = view.canvas - half - glm::vec2(20.0f);
    // Canvas y grows downwards, so subtracting moves the card up. If the card does not fit, hi
    // falls below lo; the inner max keeps the bounds in order and lo wins.
    card->position = glm::clamp(*crossing - glm::vec2(0.0f, cardAbove), lo, glm::max(lo, hi));
}

}  // namespace game
