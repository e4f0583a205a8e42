/*
 * Re-aims its object every frame; without a target the rotation stays.
 */
#include "game/flight/Look_Kite.h"

#include "engine/GameObject.h"

namespace game {

void Look_Kite::Update() {
    if (engine::GameObject* target = Look_Obj.get()) transform().LookAt(target->transform().position());
}

}  // namespace game
