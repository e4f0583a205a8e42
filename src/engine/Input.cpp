/*
 * Holds the state of axes, keys and pointers that game code reads during a frame. Events change it
 * through the press, move and release methods, directly or by way of Apply, and EndFrame clears
 * what lasts one frame only.
 */
#include "engine/Input.h"

#include <algorithm>

namespace engine {

float Input::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::SetAxis(std::string_view name, float value) {
    // Out-of-range values are cut, so 1.5 is stored as 1; an axis never set reads 0.
    float v = std::clamp(value, -1.0f, 1.0f);
    auto it = axes_.find(name);
    if (it == axes_.end())
        axes_.emplace(std::string(name), v);
    else
        it->second = v;
}

void Input::PressKey(Key key) {
    Tell(InputEvent::Kind::KeyDown, long(Index(key)));
    // A repeated press of a held key is not a new one.
    if (!held_[Index(key)]) downThisFrame_[Index(key)] = true;
    held_[Index(key)] = true;
}

void Input::ReleaseKey(Key key) {
    Tell(InputEvent::Kind::KeyUp, long(Index(key)));
    // downThisFrame_ is left alone, so a tap shorter than a frame is still seen.
    held_[Index(key)] = false;
}

// The result points into pointers_ and is valid only until that list changes.
Pointer* Input::FindPointer(long id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

void Input::PointerDown(long id, glm::vec2 position) {
    Tell(InputEvent::Kind::PointerDown, id, position);
    Pointer* p = FindPointer(id);
    // An id pressed again in the frame of its release reuses its entry, and being down it survives
    // EndFrame.
    if (!p) {
        pointers_.push_back({id, position, false, false, false});
        p = &pointers_.back();
    }
    p->position = position;
    p->down = true;
    p->pressed = true;
}

void Input::PointerMove(long id, glm::vec2 position) {
    Tell(InputEvent::Kind::PointerMove, id, position);
    // Moves of a pointer that is not down are told but not stored.
    if (Pointer* p = FindPointer(id)) p->position = position;
}

void Input::PointerUp(long id, glm::vec2 position) {
    Tell(InputEvent::Kind::PointerUp, id, position);
    if (Pointer* p = FindPointer(id)) {
        p->position = position;
        p->down = false;
        p->released = true;
    }
}

void Input::Apply(const InputEvent& event) {
    // Key ids index fixed arrays, so unknown ones are dropped; pointer ids may be any number.
    const bool knownKey = event.id >= 0 && event.id < long(Key::Count);
    switch (event.kind) {
        case InputEvent::Kind::PointerDown:
            PointerDown(event.id, event.position);
            break;
        case InputEvent::Kind::PointerMove:
            PointerMove(event.id, event.position);
            break;
        case InputEvent::Kind::PointerUp:
            PointerUp(event.id, event.position);
            break;
        case InputEvent::Kind::KeyDown:
            if (knownKey) PressKey(Key(event.id));
            break;
        case InputEvent::Kind::KeyUp:
            if (knownKey) ReleaseKey(Key(event.id));
            break;
    }
}

// A pointer released this frame still counts until EndFrame.
bool Input::anyHeld() const { return !pointers_.empty() || std::find(held_.begin(), held_.end(), true) != held_.end(); }

void Input::EndFrame() {
    downThisFrame_.fill(false);
    // A pointer that went up has been seen by this frame; forget it.
    std::erase_if(pointers_, [](const Pointer& p) { return !p.down; });
    for (Pointer& p : pointers_) {
        p.pressed = false;
        p.released = false;
    }
}

}  // namespace engine
