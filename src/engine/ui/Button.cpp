#include "engine/ui/Button.h"

#include "engine/GameObject.h"

namespace engine {

namespace {
void Fire(const std::vector<std::function<void()>>& handlers) {
    // A handler may change the list (or destroy the scene): call a copy.
    auto copy = handlers;
    for (auto& h : copy)
        if (h) h();
}
}  // namespace

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    Fire(onClick);
    return true;
}

void Button::PointerDown(glm::vec2) {
    if (!interactable) return;
    pressed_ = true;
    Fire(onDown);
}

void Button::PointerUp(glm::vec2, bool over) {
    if (!pressed_) return;
    pressed_ = false;
    Fire(onUp);
    if (over) Click();
}

}  // namespace engine
