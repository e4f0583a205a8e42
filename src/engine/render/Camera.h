#pragma once
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {

// The view the scene is drawn from: a perspective camera looking along its object's forward axis.
// The drawing uses the first enabled camera of the scene.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    glm::vec4 background{0.4f, 0.6f, 0.9f, 1.0f};  // shown where there is no sky
};

}  // namespace engine
