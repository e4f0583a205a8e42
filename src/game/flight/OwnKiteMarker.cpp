/*
 * Projects the player's kite to a box on the canvas after every move and, while an active HUD
 * widget in `Covers` overlaps that box, centres the marker on it.
 */
#include "game/flight/OwnKiteMarker.h"

#include <optional>

#include "game/flight/FlightView.h"

namespace game {

void OwnKiteMarker::Start() {
    StartRoutine(AfterEveryMove([this] { Place(); }));
}

void OwnKiteMarker::Place() {
    engine::GameObject* cam = Cam.get();
    engine::GameObject* kite = Kite.get();
    engine::Image* marker = Marker.get();
    std::optional<engine::Rect> box;
    if (cam && kite) box = KiteCanvasBox(FlightView::Of(engine(), *cam), *kite);
    bool covered = false;
    if (box)
        for (const engine::Ref<engine::Widget>& ref : Covers) {
            const engine::Widget* w = ref.get();
            if (w && w->isActiveAndEnabled() && Overlap(*box, w->CanvasRect())) covered = true;
        }
    // Set before the marker test, so marking() still reports a covered kite with no marker
    // assigned.
    marking_ = covered;
    if (!marker) return;
    marker->gameObject().SetActive(covered);
    if (covered) marker->position = box->center();
}

}  // namespace game
