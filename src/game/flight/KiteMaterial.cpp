/*
 * Replaces the first material of a kite's renderer with the one its number picks, logging an error
 * when the renderer, list or number does not fit.
 */
#include "game/flight/KiteMaterial.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"

namespace game {

// Never negative, so DressKite checks only the upper end: 0 and 1 give 0, 2 gives 1.
int MaterialIndex(int k) { return k > 1 ? k - 1 : 0; }

void DressKite(engine::GameObject& kite, const std::vector<engine::MaterialRef>& choices, int k,
               std::vector<engine::MaterialRef>& mats) {
    auto* renderer = kite.GetComponent<engine::Renderer>();
    if (!renderer) {
        engine::Log::Error("Kite '" + kite.name() + "' has no renderer to dress");
        return;
    }
    if (choices.empty()) {
        engine::Log::Error("Kite '" + kite.name() + "' has no materials to choose from; it stays as it is");
        return;
    }
    int index = MaterialIndex(k);
    if (index >= int(choices.size())) {
        engine::Log::Error("Kite number " + std::to_string(k) + " has no material (there are " +
                           std::to_string(choices.size()) + "); using the first");
        index = 0;
    }
    // Copying the current list first keeps the materials behind the first one.
    mats = renderer->materials();
    if (mats.empty())
        mats.push_back(choices[size_t(index)]);
    else
        mats.front() = choices[size_t(index)];
    renderer->SetMaterials(mats);
}

}  // namespace game
