#pragma once
#include <vector>

#include "engine/render/Material.h"

namespace engine {
class GameObject;
}

namespace game {

// The material rule of the kites: number k picks index k − 1 for k > 1, else index 0.
int MaterialIndex(int k);

// Puts material k of `choices` first in the renderer's list of `kite` (through the working copy
// `mats`). A k outside the list dresses the kite in the first material; an empty list changes nothing.
void DressKite(engine::GameObject& kite, const std::vector<engine::MaterialRef>& choices, int k,
               std::vector<engine::MaterialRef>& mats);

}  // namespace game
