#pragma once
#include <array>
#include <functional>
#include <glm/vec2.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Key { Left, Right, Up, Down, W, A, S, D, Space, Escape, Enter, Count };

// A finger or the mouse, in screen pixels.
struct Pointer {
    long id = 0;
    glm::vec2 position{0.0f};
    bool down = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
};

// One raw input as the platform (or a player standing in for one) hands it over: what a session
// recording keeps and a replay hands back.
struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    Kind kind = Kind::PointerDown;
    long id = 0;  // pointer id, or the key's index
    glm::vec2 position{0.0f};
};

// The input state of this frame. The platform backend, the on-screen joystick and tests fill it;
// components only read it.
class Input {
public:
    float GetAxis(std::string_view name) const;  // -1 … 1; 0 for an unknown axis
    void SetAxis(std::string_view name, float value);

    bool GetKey(Key key) const { return held_[Index(key)]; }
    bool GetKeyDown(Key key) const { return downThisFrame_[Index(key)]; }
    void PressKey(Key key);
    void ReleaseKey(Key key);
    bool backPressed() const { return GetKeyDown(Key::Escape); }  // the device's back key

    const std::vector<Pointer>& pointers() const { return pointers_; }
    bool anyHeld() const;  // a key or a pointer is down
    void PointerDown(long id, glm::vec2 position);
    void PointerMove(long id, glm::vec2 position);
    void PointerUp(long id, glm::vec2 position);

    // Told of every raw event above as it arrives (not of axes: those follow from the events).
    void SetListener(std::function<void(const InputEvent&)> listener) { listener_ = std::move(listener); }
    void Apply(const InputEvent& event);  // hands an event in as the platform would

    void EndFrame();  // forgets this frame's edges and lifted pointers; the engine calls it last in a frame

private:
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    Pointer* FindPointer(long id);
    void Tell(InputEvent::Kind kind, long id, glm::vec2 position = glm::vec2(0.0f)) {
        if (listener_) listener_({kind, id, position});
    }

    std::map<std::string, float, std::less<>> axes_;
    std::array<bool, static_cast<size_t>(Key::Count)> held_{};
    std::array<bool, static_cast<size_t>(Key::Count)> downThisFrame_{};
    std::vector<Pointer> pointers_;
    std::function<void(const InputEvent&)> listener_;
};

}  // namespace engine
