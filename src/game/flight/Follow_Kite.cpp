#include "game/flight/Follow_Kite.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace game {

namespace {
// Moves `from` towards `to` by at most `step`.
float Approach(float from, float to, float step) {
    return from < to ? std::min(to, from + step) : std::max(to, from - step);
}
// The aim along one axis: still inside the band, past its edge just far enough to bring the kite back.
float WantedAlong(float aim, float kite, float band) {
    if (kite > aim + band) return kite - band;
    if (kite < aim - band) return kite + band;
    return aim;
}
}  // namespace

glm::vec2 Follow_Kite::Wanted(glm::vec2 aim, glm::vec2 kite) const {
    // Once the kite is back inside the band around the resting aim, so is the camera.
    glm::vec2 wanted{std::abs(kite.x - rest.x) <= band.x ? rest.x : WantedAlong(aim.x, kite.x, band.x),
                     kite.y <= rest.y + band.y ? rest.y : WantedAlong(aim.y, kite.y, band.y)};
    wanted.x = std::clamp(wanted.x, rest.x - reach.x, rest.x + reach.x);
    // The ground and the other fliers are below: the camera never looks lower than it rests.
    wanted.y = std::clamp(wanted.y, rest.y, rest.y + reach.y);
    return wanted;
}

void Follow_Kite::Start() {
    aim_ = rest;
    Apply();
}

void Follow_Kite::Update() {
    engine::GameObject* kite = Kite.get();
    if (kite == nullptr) return;
    const glm::vec3 d = kite->transform().position() - transform().position();
    const glm::vec2 seen{glm::degrees(std::atan2(d.x, d.z)), glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)))};
    const glm::vec2 wanted = Wanted(aim_, seen);
    const float step = turnRate * engine().time().deltaTime();
    aim_ = {Approach(aim_.x, wanted.x, step), Approach(aim_.y, wanted.y, step)};
    Apply();
}

void Follow_Kite::Apply() {
    // Engine pitch is about +X with positive angles looking down.
    transform().SetEulerAngles({std::fmod(360.0f - aim_.y, 360.0f), std::fmod(360.0f + aim_.x, 360.0f), 0.0f});
}

}  // namespace game
