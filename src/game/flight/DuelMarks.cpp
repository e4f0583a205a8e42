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
    const bool on = duel && Kite_Fly::Kite_Patch == 1.0f;
    if (engine::Image* look = Patch_Look.get()) look->color = on ? lit : dimmed;
    if (engine::Text* caption = Patch_Caption.get()) caption->color = on ? lit : dimmed;
    if (engine::Image* ring = Timer_Ring.get()) {
        ring->gameObject().SetActive(on);
        if (on) ring->fillAmount = duel->DuelTimeLeft() / Detect_Patch::kDuelSeconds;
    }
    if (engine::Text* count = Tap_Count.get()) {
        count->gameObject().SetActive(on);
        if (on)
            count->text =
                std::to_string(long(duel->Patch_Tap_Val)) + " / " + std::to_string(Detect_Patch::kWinningTaps);
    }
    const AI_Kite* rival = on ? duel->AI_Script.get() : nullptr;
    engine::GameObject* cam = Cam.get();
    engine::GameObject* kite = Player_Kite.get();
    engine::GameObject* anchor = Player_Anchor.get();
    engine::GameObject* rivalAnchor = rival ? rival->StartPOS.get() : nullptr;
    if (!rivalAnchor || !cam || !kite || !anchor) {
        Hide(Rival_Mark.get());
        Hide(Crossing_Mark.get());
        return;
    }
    const FlightView view = FlightView::Of(engine(), *cam);
    const float pulse = 1.0f + 0.12f * std::sin(float(engine().time().time()) * kPulsePerSecond * 6.2832f);
    const std::optional<engine::Rect> box = KiteCanvasBox(view, rival->gameObject());
    const float ring = box ? std::max(kLeastMark, std::max(box->w, box->h) * kMarkGrow) : kLeastMark;
    Place(Rival_Mark.get(), view.ToCanvas(rival->transform().position()), ring * pulse);
    const glm::vec3 crossing = StringsMeet(anchor->transform().position(), kite->transform().position(),
                                           rivalAnchor->transform().position(), rival->transform().position());
    Place(Crossing_Mark.get(), view.ToCanvas(crossing), kLeastMark * pulse);
}

}  // namespace game
