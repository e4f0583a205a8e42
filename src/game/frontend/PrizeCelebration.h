#pragma once
#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class FortuneWheelManager;

// The wheel's prize, celebrated when the wheel stops (beside the wheel's own burst and sound): the
// prize on the sector under the pointer lights up and pulses, and a call-out pops up with the prize.
// Shows only; the wheel decides and pays.
class PrizeCelebration : public engine::Component {
public:
    engine::Ref<FortuneWheelManager> Wheel;
    engine::Ref<engine::GameObject> Callout;
    engine::Ref<engine::Text> Callout_Text;  // reads "+N COINS!"
    glm::vec4 litColour{1.0f, 0.84f, 0.25f, 1.0f};
    float seconds = 1.8f;  // the call-out and the pulse

    int litSector() const { return lit_; }  // the sector lit for its prize, -1 while none is
    int celebrations() const { return celebrations_; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Celebrate(FortuneWheelManager& wheel);
    void Unlight();
    engine::Text* Label(int sector) const;
    bool wasSpinning_ = false;
    int lit_ = -1;
    int celebrations_ = 0;
    float age_ = 1e9f;
    glm::vec4 ownColour_{1.0f};
};

}  // namespace game
