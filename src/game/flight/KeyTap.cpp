#include "game/flight/KeyTap.h"

#include "engine/Engine.h"
#include "engine/ui/Button.h"

namespace game {

void KeyTap::Update() {
    // Paused, the button sits under the pause panel where no finger reaches it; neither does the key.
    if (engine().time().timeScale() == 0.0f) return;
    if (engine().input().GetKeyDown(key))
        if (engine::Button* b = button.get()) b->Click();
}

}  // namespace game
