/*
 * Enters the box into the physics module when enabled and withdraws it when disabled.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/Engine.h"
#include "engine/physics/Physics.h"

namespace engine {

void BoxCollider::OnEnable() { engine().module<Physics>().Add(*this); }
void BoxCollider::OnDisable() { engine().module<Physics>().Remove(*this); }

}  // namespace engine
