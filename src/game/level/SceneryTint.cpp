#include "game/level/SceneryTint.h"

#include "engine/Engine.h"

namespace game {

void SceneryTint::Start() {
    own_.clear();
    for (const engine::MaterialRef& m : Scenery) own_.push_back(m ? m->color : glm::vec4(1.0f));
}

void SceneryTint::Update() {
    // The level start picks the sky; it may come after this component's start.
    const engine::MaterialRef& sky = engine().renderSettings().skybox;
    const std::string now = sky ? sky->texture : std::string();
    if (now == lit_) return;
    lit_ = now;
    glm::vec4 tint{1.0f};
    for (const Tint& t : Tints)
        if (t.sky == now) tint = t.colour;
    for (size_t i = 0; i < Scenery.size() && i < own_.size(); ++i)
        if (Scenery[i]) Scenery[i]->color = own_[i] * tint;
}

}  // namespace game
