/*
 * Draws a random number once at start and lets `DressKite` turn it into a material.
 */
#include "game/flight/Material_AI_Player.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/flight/KiteMaterial.h"

namespace game {

void Material_AI_Player::Start() {
    const int k = engine().random().RangeExclusive(0, int(AI_Mat.size()));
    DressKite(gameObject(), AI_Mat, k, mats);
}

}  // namespace game
