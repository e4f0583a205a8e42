#pragma once
#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace engine {

class Physics;

// A body the physics step moves. Dynamic bodies fall under gravity (when `useGravity`) and keep their
// velocity; kinematic ones stay where the game puts them. The game may move either through the
// transform at any time: the physics step starts from where the object is. Bodies carry no shape of
// their own; overlaps come from the object's BoxColliders.
class RigidBody : public Component {
public:
    float mass = 1.0f;
    bool useGravity = true;
    glm::vec3 velocity{0.0f};  // world units per second

    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool on);  // turning it on stops the body

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;
    bool isKinematic_ = false;
    int slot_ = -1;
};

}  // namespace engine
