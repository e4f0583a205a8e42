#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class LineRenderer;
}  // namespace engine

namespace game {

// One half of a cut string, drawn on the line renderer of its own object: an end tied to an object
// (an anchor, a kite) stays with it, a loose end falls and slows in the air; it fades and is gone
// after `life` seconds.
class FallingString : public engine::Component {
public:
    engine::Ref<engine::GameObject> Tied_A;  // unset: end A hangs loose
    engine::Ref<engine::GameObject> Tied_B;
    glm::vec3 a{0.0f}, b{0.0f};  // where the ends start
    float life = 2.5f;
    float gravity = 6.0f;

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec3 va_{0.0f}, vb_{0.0f};
    float age_ = 0.0f;
    float length_ = 0.0f;
    glm::vec4 colour_{1.0f};
};

}  // namespace game
