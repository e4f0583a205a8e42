#pragma once
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Object.h"

namespace engine {
class Button;
}

namespace game {

// Lets a key do what a tap on a button does (Space on the patch button, for desktop players).
class KeyTap : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    engine::Key key = engine::Key::Space;

protected:
    void Update() override;
};

}  // namespace game
