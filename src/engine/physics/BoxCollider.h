#pragma once
#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace engine {

class Physics;

// A box in the object's own axes: `size` and `center` are local, scaled with the object. A box with
// no volume (any side 0) touches nothing. Overlaps are reported as OnTriggerEnter to both objects'
// components when the two boxes begin to overlap and at least one of them is a trigger.
class BoxCollider : public Component {
public:
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};
    bool isTrigger = false;
    int layer = 0;  // 0 … 15; Physics::IgnoreLayerCollision keeps two layers apart

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;
    int slot_ = -1;  // index in the physics module's list while it takes part
};

}  // namespace engine
