#pragma once
#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class LineRenderer;
}  // namespace engine

namespace game {

// Draws a string as a straight line between two objects, in one of ten colours picked at start.
class Drow_Line : public engine::Component {
public:
    engine::Ref<engine::GameObject> Start_POS;
    engine::Ref<engine::GameObject> End_POS;
    engine::Ref<engine::LineRenderer> l;  // the line renderer of this object, taken at start

    static glm::vec4 Colour(int number);  // the string colour numbered 0 … 9 (grey twice)
    glm::vec4 startColour() const { return c1; }
    glm::vec4 endColour() const { return c2; }

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec4 c1{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 c2{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace game
