#include "engine/ui/Joystick.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

void Joystick::Push(glm::vec2 d) {
    const float length = glm::length(d);
    if (length > 1.0f) d /= length;
    direction_ = d;
    Input& input = engine().input();
    input.SetAxis(horizontalAxis, d.x);
    input.SetAxis(verticalAxis, d.y);
    if (GameObject* h = handle.get())
        if (auto* w = h->GetComponent<Widget>())
            w->position = glm::vec2(d.x * size.x, -d.y * size.y) * (0.5f * handleRange);
    // The arrow keeps its last direction when the stick is let go.
    if (d.x == 0.0f && d.y == 0.0f) return;
    if (GameObject* arrow = indicator.get()) {
        float roll = glm::degrees(std::atan2(-d.x, d.y));
        if (roll < 0.0f) roll += 360.0f;
        glm::vec3 euler = arrow->transform().localEulerAngles();
        arrow->transform().SetLocalEulerAngles({euler.x, euler.y, roll});
    }
}

void Joystick::Drag(glm::vec2 p) {
    dragging_ = true;
    const Rect r = CanvasRect();
    const glm::vec2 c = r.center();
    const float half = 0.5f * std::min(r.w, r.h) * handleRange;
    if (half <= 0.0f) return;
    // Canvas y grows downwards; the stick's y grows upwards.
    Push(glm::vec2((p.x - c.x) / half, (c.y - p.y) / half));
}

void Joystick::PointerUp(glm::vec2, bool) {
    dragging_ = false;
    Push({0.0f, 0.0f});
}

void Joystick::Update() {
    if (dragging_) return;
    const Input& in = engine().input();
    glm::vec2 d{0.0f};
    if (in.GetKey(Key::Left) || in.GetKey(Key::A)) d.x -= 1.0f;
    if (in.GetKey(Key::Right) || in.GetKey(Key::D)) d.x += 1.0f;
    if (in.GetKey(Key::Up) || in.GetKey(Key::W)) d.y += 1.0f;
    if (in.GetKey(Key::Down) || in.GetKey(Key::S)) d.y -= 1.0f;
    const bool keys = in.GetKey(Key::Left) || in.GetKey(Key::A) || in.GetKey(Key::Right) || in.GetKey(Key::D) ||
                      in.GetKey(Key::Up) || in.GetKey(Key::W) || in.GetKey(Key::Down) || in.GetKey(Key::S);
    // Only keys recentre a stick that keys pushed: a push made by Push() holds until it is undone.
    if ((keys || keyboard_) && d != direction_) Push(d);
    keyboard_ = keys;
}

}  // namespace engine
