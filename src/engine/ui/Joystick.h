#pragma once
#include <string>

#include "engine/Object.h"
#include "engine/ui/Widget.h"

namespace engine {

class GameObject;

// The on-screen stick. Dragging inside it writes the axes (each −1 … 1) and turns `indicator` about
// its forward axis so that its up side points the way the stick is pushed (0° up, 90° left).
// With no finger on it, the arrow keys and WASD drive it. Releasing recentres it.
class Joystick : public Widget {
public:
    Joystick() { raycastTarget = true; }

    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float handleRange = 1.0f;   // of the half size: how far the stick travels for a full deflection
    Ref<GameObject> indicator;  // the direction arrow
    Ref<GameObject> handle;     // the knob, moved with the finger (a Widget's position)

    glm::vec2 direction() const { return direction_; }  // x right, y up
    void Push(glm::vec2 direction);  // as a finger (or tests) would: sets axes and turns the indicator

    void PointerDown(glm::vec2 p) override { Drag(p); }
    void PointerDrag(glm::vec2 p) override { Drag(p); }
    void PointerUp(glm::vec2, bool) override;

protected:
    void Update() override;
    void OnDisable() override { Push({0.0f, 0.0f}); }

private:
    void Drag(glm::vec2 canvasPoint);
    bool dragging_ = false;
    bool keyboard_ = false;  // the keys drove the stick last frame
    glm::vec2 direction_{0.0f};
};

}  // namespace engine
