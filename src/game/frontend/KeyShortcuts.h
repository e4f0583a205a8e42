#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"

namespace game {

// Keyboard access to the menus: a key pressed this frame clicks the first button listed for it that
// is on screen, if it is usable. List dialog buttons before those of the panels beneath them. A button
// that came on screen in this very frame (opened by the same key press) waits for the next press.
class KeyShortcuts : public engine::Component {
public:
    struct Shortcut {
        engine::Key key = engine::Key::Enter;
        engine::Ref<engine::Button> button;
    };
    std::vector<Shortcut> Shortcuts;

protected:
    void Update() override;

private:
    std::vector<bool> wasShown_;
};

}  // namespace game
