/*
 * Each button handler looks up the ad orchestrator at the moment of the call, so a press is
 * dropped while none exists.
 */
#include "game/ads/AD_Function_Call.h"

#include <string>

#include "engine/Engine.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/common/Progress.h"
#include "game/common/StoreKeys.h"

namespace game {

void AD_Function_Call::Update() {
    // The count is read afresh through Progress, so a grant made elsewhere appears without any
    // signal; 3 gives "REWARD = 3".
    if (auto* label = RWD_TXT.get())
        label->text = "REWARD = " + std::to_string(Progress(engine()).GetInt(keys::kRewardValue));
}

void AD_Function_Call::Show_Banner() {
    if (auto* ads = AIO_Ads_Manager::instance) ads->AIO_Show_Banner();
}
void AD_Function_Call::Hide_Banner() {
    if (auto* ads = AIO_Ads_Manager::instance) ads->AIO_Hide_Banner();
}
void AD_Function_Call::Show_INS() {
    if (auto* ads = AIO_Ads_Manager::instance) ads->AIO_Show_INS();
}
void AD_Function_Call::Show_RWD() {
    if (auto* ads = AIO_Ads_Manager::instance) ads->AIO_Show_RWD();
}

void AD_Function_Call::SceneChange_BTN(int val) { engine().LoadScene(val); }

}  // namespace game
