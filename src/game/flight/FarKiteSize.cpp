/*
 * Each frame sets the size of the kite's renderer from its distance to the viewer, leaving the
 * transform alone.
 */
#include "game/flight/FarKiteSize.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/render/Renderer.h"

namespace game {

float FarKiteSize::SizeAt(float distance) const {
    if (growFrom <= 0.0f) return size;
    // With the defaults, 60 units away gives 3 * 1.5 = 4.5, and from 80 on it stays 6.
    return size * std::clamp(distance / growFrom, 1.0f, std::max(1.0f, maxGrow));
}

void FarKiteSize::Update() {
    engine::GameObject* viewer = Viewer.get();
    auto* shape = gameObject().GetComponent<engine::Renderer>();
    if (viewer == nullptr || shape == nullptr) return;
    const float s = SizeAt(glm::distance(viewer->transform().position(), transform().position()));
    shape->size = {s, s};
}

}  // namespace game
