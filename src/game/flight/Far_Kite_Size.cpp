/*
 * Sets the renderer's size each frame from the distance to the viewer.
 */
#include "game/flight/Far_Kite_Size.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/Renderer.h"

namespace game {

float Far_Kite_Size::SizeAt(float distance) const {
    if (growFrom <= 0.0f) return size;
    // At the defaults, 60 units away gives 4.5 and 100 gives the limit of 6. The inner max keeps
    // the clamp's bounds in order.
    return size * std::clamp(distance / growFrom, 1.0f, std::max(1.0f, maxGrow));
}

void Far_Kite_Size::Update() {
    engine::GameObject* viewer = Viewer.get();
    auto* shape = gameObject().GetComponent<engine::Renderer>();
    if (viewer == nullptr || shape == nullptr) return;
    const float s = SizeAt(glm::distance(viewer->transform().position(), transform().position()));
    shape->size = {s, s};
}

}  // namespace game
