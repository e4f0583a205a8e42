#include "game/ads/Call_ADS_Method.h"

#include "game/ads/AIO_Ads_Manager.h"

namespace game {

void Call_ADS_Method::Start() { ADS_BannerAD_Show_Bottom(); }

// The routine runs on the orchestrator, so the banner still comes when this scene is gone.
void Call_ADS_Method::ADS_BannerAD_Show_Bottom() {
    if (auto* ads = AIO_Ads_Manager::instance) ads->AIO_Show_Banner();
}
void Call_ADS_Method::ADS_BannerAD_Hide() {
    if (auto* ads = AIO_Ads_Manager::instance) ads->AIO_Hide_Banner();
}
void Call_ADS_Method::ADS_Admob_Int_Show() {
    if (auto* ads = AIO_Ads_Manager::instance) ads->AIO_Show_INS();
}
void Call_ADS_Method::ADS_Admob_Reward_Show() {
    if (auto* ads = AIO_Ads_Manager::instance) ads->AIO_Show_RWD();
}

}  // namespace game
