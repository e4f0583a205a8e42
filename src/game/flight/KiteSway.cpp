#include "game/flight/KiteSway.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Renderer.h"
#include "game/flight/AI_Kite.h"
#include "game/flight/Kite_Fly.h"
#include "game/level/PlayArea.h"

namespace game {

bool KiteSway::cut() const {
    // The sway sits on the kite or on its body beneath it.
    for (const engine::GameObject* o = &gameObject(); o; o = o->parent()) {
        if (const auto* ai = o->GetComponent<AI_Kite>()) return ai->Cut_AIKite == 1;
        // A cut that came after the level had ended leaves the player's kite flying.
        if (o->GetComponent<Kite_Fly>()) return Kite_Fly::Cut_PlayerKite == 1 && PlayArea::IS_Gameover == 1;
    }
    return false;
}

void KiteSway::Start() {
    const glm::vec3 at = transform().position();
    last_ = at;
    // Kites that start in different places do not rock in step (and the game's random draws stay as they are).
    phase_ = std::fmod(std::abs(at.x * 12.9898f + at.y * 78.233f + at.z * 37.719f), 6.2832f);
}

void KiteSway::Update() {
    auto* shape = gameObject().GetComponent<engine::Renderer>();
    const float dt = engine().time().deltaTime();
    if (!shape || dt <= 0.0f) return;
    const glm::vec3 at = transform().position();
    const glm::vec3 velocity = (at - last_) / dt;
    last_ = at;
    if (cut()) {
        spin_ += tumblePerSecond * dt;
        shape->drawEuler = {25.0f * std::sin(spin_ * 0.013f), 0.0f, std::fmod(spin_, 360.0f)};
        return;
    }
    phase_ += 6.2832f / std::max(swaySeconds, 0.1f) * dt;
    // Leaning into a move across the view, eased so that a jerk of the stick does not snap it over.
    const float across = glm::dot(velocity, transform().right());
    const float wanted = std::clamp(-across * leanPerSpeed, -leanMost, leanMost);
    lean_ += (wanted - lean_) * std::min(1.0f, dt * 4.0f);
    const float rock = swayDegrees * std::sin(phase_);
    shape->drawEuler = {4.0f * std::sin(phase_ * 1.7f), 0.0f, rock + lean_};
}

}  // namespace game
