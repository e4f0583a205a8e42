#pragma once
#include <functional>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine {

// A pressable area. onClick fires on release over the button; onDown/onUp fire on press and release
// (hold buttons). A button that is not interactable takes the touch but does nothing and looks dimmed.
class Button : public Widget {
public:
    Button() { raycastTarget = true; }

    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    std::vector<std::function<void()>> onDown;
    std::vector<std::function<void()>> onUp;

    bool pressed() const { return pressed_; }
    // What a tap does (tests and keyboard shortcuts use it): true if the button was usable.
    bool Click();

    void PointerDown(glm::vec2 p) override;
    void PointerUp(glm::vec2 p, bool over) override;

protected:
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace engine
