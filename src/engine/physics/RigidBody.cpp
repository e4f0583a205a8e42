/*
 * Bodies register with the Physics module when enabled and leave it when disabled.
 */
#include "engine/physics/RigidBody.h"

#include "engine/Engine.h"
#include "engine/physics/Physics.h"

namespace engine {

void RigidBody::SetKinematic(bool on) {
    isKinematic_ = on;
    // Turning it off later does not bring the old velocity back.
    if (on) velocity = glm::vec3(0.0f);
}

void RigidBody::OnEnable() { engine().module<Physics>().Add(*this); }
void RigidBody::OnDisable() { engine().module<Physics>().Remove(*this); }

}  // namespace engine
