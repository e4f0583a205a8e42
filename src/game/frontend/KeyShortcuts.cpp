#include "game/frontend/KeyShortcuts.h"

#include <set>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace game {

void KeyShortcuts::Update() {
    const engine::Input& input = engine().input();
    wasShown_.resize(Shortcuts.size(), false);
    // Choose first, then click: a click opens and closes the very panels the choice is read from.
    std::vector<engine::Ref<engine::Button>> chosen;
    std::set<engine::Key> taken;
    for (size_t i = 0; i < Shortcuts.size(); ++i) {
        const Shortcut& s = Shortcuts[i];
        engine::Button* button = s.button.get();
        const bool shown = button != nullptr && button->isActiveAndEnabled();
        const bool wasShown = wasShown_[i];
        wasShown_[i] = shown;
        if (!shown || !wasShown || !input.GetKeyDown(s.key) || taken.count(s.key)) continue;
        // The topmost button on screen takes the key even while it is not usable.
        taken.insert(s.key);
        if (button->interactable) chosen.push_back(s.button);
    }
    for (const auto& button : chosen)
        if (auto* b = button.get()) b->Click();
}

}  // namespace game
