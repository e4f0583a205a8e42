#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {

// A rectangle in canvas units (the reference canvas is 1920 × 1080, y down), placed inside the rectangle
// of its parent widget (or the whole canvas): `anchor` is the point of the parent it hangs from
// (0,0 top-left … 1,1 bottom-right), `pivot` the point of itself that sits there, `position` an offset.
struct Rect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    glm::vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// Base of every UI element. Drawn after the 3D scene, in scene order (later objects on top); the
// object's scale scales the rectangle about its pivot, and its roll turns images (Rotate_Image).
class Widget : public Component {
public:
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f, 100.0f};
    bool stretch = false;        // fill the parent's rectangle instead (anchor, pivot and size unused)
    bool raycastTarget = false;  // takes pointer events (buttons, sliders, joysticks, blocking panels)

    Rect CanvasRect() const;  // in canvas units, with the scales of this object and its parents

    // Pointer events, dispatched by the UI module to the topmost raycast target under the pointer.
    virtual void PointerDown(glm::vec2 /*canvasPoint*/) {}
    virtual void PointerDrag(glm::vec2 /*canvasPoint*/) {}
    virtual void PointerUp(glm::vec2 /*canvasPoint*/, bool /*over*/) {}
};

}  // namespace engine
