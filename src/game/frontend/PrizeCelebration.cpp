/*
 * Update compares the wheel's spinning state with the previous frame's and acts on the change: a
 * start clears the old highlight, a stop lights the winning label and fills the call-out. From
 * then on age_ alone drives the call-out and the pulse.
 */
#include "game/frontend/PrizeCelebration.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "game/common/Callout.h"
#include "game/frontend/FortuneWheelManager.h"

namespace game {

namespace {
constexpr float kSectorDegrees = 360.0f / float(FortuneWheelManager::kSectors);
constexpr float kPulse = 0.35f;  // how much larger the lit prize swells at first
}  // namespace

engine::Text* PrizeCelebration::Label(int sector) const {
    const FortuneWheelManager* wheel = Wheel.get();
    if (!wheel || sector < 0 || sector >= FortuneWheelManager::kSectors) return nullptr;
    return wheel->Prize_Labels[size_t(sector)].get();
}

void PrizeCelebration::Update() {
    FortuneWheelManager* wheel = Wheel.get();
    if (!wheel) return;
    const bool spinning = wheel->spinning();
    if (spinning && !wasSpinning_) Unlight();
    if (!spinning && wasSpinning_) Celebrate(*wheel);
    wasSpinning_ = spinning;
    age_ += engine().time().deltaTime();
    PopCallout(Callout.get(), age_, seconds);
    if (engine::Text* label = Label(lit_)) {
        // The swell is 1.0 at age 0, peaks near 1.27 at about 0.16 s and then fades; the absolute
        // value keeps it from dropping below 1.
        const float swell = 1.0f + kPulse * std::abs(std::sin(age_ * 9.0f)) * std::exp(-age_ * 1.5f);
        label->transform().SetLocalScale(glm::vec3(swell, swell, 1.0f));
    }
}

void PrizeCelebration::Celebrate(FortuneWheelManager& wheel) {
    // Sector s sits 45 × s degrees clockwise of the top at rest; the wheel turns anticlockwise-positive.
    const int turns = int(std::lround(wheel.wheelAngle() / kSectorDegrees));
    // The remainder of a negative number is negative in C++, hence the second step: with 8
    // sectors, -90 degrees gives -2 turns and sector 6, and 405 degrees gives 9 turns and sector
    // 1.
    lit_ = ((turns % FortuneWheelManager::kSectors) + FortuneWheelManager::kSectors) % FortuneWheelManager::kSectors;
    if (engine::Text* label = Label(lit_)) {
        ownColour_ = label->color;
        label->color = litColour;
    }
    if (engine::Text* text = Callout_Text.get())
        text->text = std::string("+").append(std::to_string(wheel.CurrentCoinsAmount)).append(" COINS!");
    age_ = 0.0f;
    ++celebrations_;
}

void PrizeCelebration::Unlight() {
    if (engine::Text* label = Label(lit_)) {
        label->color = ownColour_;
        label->transform().SetLocalScale(glm::vec3(1.0f));
    }
    // With -1, Label returns null, so a repeated Unlight cannot write ownColour_ to a label again.
    lit_ = -1;
    age_ = 1e9f;
    if (engine::GameObject* callout = Callout.get()) callout->SetActive(false);
}

void PrizeCelebration::OnDisable() {
    Unlight();
    // Forgetting the spin means that one which ends while this is disabled is not celebrated on
    // return.
    wasSpinning_ = false;
}

}  // namespace game
