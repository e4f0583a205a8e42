#pragma once
#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class LineRenderer;
}  // namespace engine

namespace game {

// Draws a string as a line between two objects, in one of ten colours picked at start. The drawn
// line hangs a little, more the longer it is and less while it is being pulled in (drawing only).
class Drow_Line : public engine::Component {
public:
    engine::Ref<engine::GameObject> Start_POS;
    engine::Ref<engine::GameObject> End_POS;
    engine::Ref<engine::LineRenderer> l;  // the line renderer of this object, taken at start
    float sagPerLength = 0.035f;          // how deep the middle hangs, per unit of string
    float pulledSag = 0.3f;               // the share of that left while the string is pulled in

    static glm::vec4 Colour(int number);  // the string colour numbered 0 … 9 (grey twice)
    glm::vec4 startColour() const { return c1; }
    glm::vec4 endColour() const { return c2; }

protected:
    void Start() override;
    void Update() override;

private:
    void Hang(engine::LineRenderer& line);
    glm::vec4 c1{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 c2{0.0f, 0.0f, 0.0f, 1.0f};
    float lastLength_ = -1.0f;
    float sag_ = 0.0f;
};

}  // namespace game
