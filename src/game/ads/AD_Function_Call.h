#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"

namespace game {

// Ad requests for a scene's buttons, forwarded to the orchestrator when it exists, and a reward
// counter label kept up to date every frame.
class AD_Function_Call : public engine::Component {
public:
    engine::Ref<engine::Text> RWD_TXT;  // optional: shows "REWARD = " and the rewards granted

    void Show_Banner();
    void Hide_Banner();
    void Show_INS();
    void Show_RWD();
    void SceneChange_BTN(int val);  // loads the scene with build index val, at once

protected:
    void Update() override;
};

}  // namespace game
