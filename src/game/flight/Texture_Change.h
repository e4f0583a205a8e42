#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/render/Material.h"

namespace game {

// Dresses a kite when it starts: the player's kite in the garage kite selected in the store, any
// other kite in a random one of `Kite_Mat`.
class Texture_Change : public engine::Component {
public:
    std::vector<engine::MaterialRef> mats;      // working copy of the renderer's list
    std::vector<engine::MaterialRef> Kite_Mat;  // one per garage kite, in the garage's order
    bool PlayerKite = false;

protected:
    void Start() override;
};

}  // namespace game
