#pragma once
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/render/LineRenderer.h"

namespace game {

// Keeps a string drawn from a fixed point on the ground to a kite that drifts about (menu scenery).
class KiteTether : public engine::Component {
public:
    engine::Ref<engine::GameObject> Kite;
    engine::Ref<engine::LineRenderer> Line;
    glm::vec3 Ground{0.0f};

protected:
    void Update() override;
};

}  // namespace game
