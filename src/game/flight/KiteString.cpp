/*
 * Shapes the string's trigger box and moves and turns a kite on its string. The volume and facing
 * helpers do nothing when handed a null anchor or target.
 */
#include "game/flight/KiteString.h"

#include "engine/GameObject.h"
#include "engine/physics/BoxCollider.h"

namespace game {

void StretchStringVolume(engine::GameObject* anchor, float length) {
    if (!anchor) return;
    if (auto* box = anchor->GetComponent<engine::BoxCollider>()) {
        box->size = {0.1f, 0.1f, length};
        // The half-length offset puts one end on the anchor: length 8 spans 0 to 8 along z.
        box->center = {0.0f, 0.0f, 0.5f * length};
    }
}

void CollapseStringVolume(engine::GameObject* anchor) {
    if (!anchor) return;
    if (auto* box = anchor->GetComponent<engine::BoxCollider>()) {
        box->size = glm::vec3(0.0f);
        box->center = glm::vec3(0.0f);
    }
}

void MoveOnString(engine::GameObject& kite, const StringMove& move, float deltaTime) {
    engine::Transform& t = kite.transform();
    if (move.pull) {
        t.Translate({0.0f, 0.0f, move.speed * deltaTime});
        t.Translate({0.0f, move.pullDrift * deltaTime, 0.0f});
    }
    // A pull and one let-out in the same frame cancel along the string, but both lifts remain.
    for (int i = 0; i < move.letOuts; ++i) {
        t.Translate({0.0f, 0.0f, -move.speed * deltaTime});
        t.Translate({0.0f, move.letOutDrift * deltaTime, 0.0f});
    }
}

void FaceKeepingRoll(engine::GameObject& object, const engine::GameObject* target) {
    if (!target) return;
    engine::Transform& t = object.transform();
    const glm::vec3 facing =
        engine::Transform::ToEuler(engine::Transform::LookRotation(target->transform().position() - t.position()));
    // Roll is carried over because `Kite_Fly::Steer` keeps the steering direction in it.
    t.SetEulerAngles({facing.x, facing.y, t.eulerAngles().z});
}

}  // namespace game
