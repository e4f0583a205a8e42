/*
 * Each frame the line's two points are reset to Ground and the kite's position, unless either
 * reference is unset.
 */
#include "game/frontend/KiteTether.h"

#include "engine/GameObject.h"

namespace game {

void KiteTether::Update() {
    auto* kite = Kite.get();
    auto* line = Line.get();
    if (kite == nullptr || line == nullptr) return;
    line->SetPosition(0, Ground);
    line->SetPosition(1, kite->transform().position());
}

}  // namespace game
