#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace game {

// Keeps its object's forward axis on another object (a string anchor on its kite, so that the string
// volume lies along the string). The duel finds an opponent's kite through it.
class Look_Kite : public engine::Component {
public:
    engine::Ref<engine::GameObject> Look_Obj;

protected:
    void Update() override;
};

}  // namespace game
