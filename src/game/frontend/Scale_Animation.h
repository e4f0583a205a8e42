#pragma once
#include "engine/Component.h"

namespace game {

// A pulse for buttons and labels: the object swells towards 1.2 and back to 1 every 0.8 s while the
// component runs. Each frame the scale moves 5 % of the way to the current target.
class Scale_Animation : public engine::Component {
public:
    static constexpr float kSwell = 1.2f;  // the largest scale of a pulse

    void Scale_Ani_Start();
    void Scale_Ani_Stop();  // eases back to 1 and stays there
    bool scaling() const { return Scaling; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine Delay_Scale();
    bool Start_Stop = true;  // the pulse may be started
    bool Scaling = false;    // the current half: true swells
};

}  // namespace game
