/*
 * Clicks the linked button in the frame its key goes down.
 */
#include "game/flight/Key_Tap.h"

#include "engine/Engine.h"
#include "engine/ui/Button.h"

namespace game {

void Key_Tap::Update() {
    if (engine().input().GetKeyDown(key))
        if (engine::Button* b = button.get()) b->Click();
}

}  // namespace game
