#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/render/Material.h"

namespace game {

// Dresses an opponent kite in a random material of `AI_Mat` when it starts.
class Material_AI_Player : public engine::Component {
public:
    std::vector<engine::MaterialRef> mats;    // working copy of the renderer's list
    std::vector<engine::MaterialRef> AI_Mat;  // what an opponent may wear

protected:
    void Start() override;
};

}  // namespace game
