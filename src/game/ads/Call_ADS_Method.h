#pragma once
#include "engine/Component.h"

namespace game {

// Lets a scene bind its buttons to ad requests; each forwards to the orchestrator when it exists.
// When its scene starts it asks for the banner.
class Call_ADS_Method : public engine::Component {
public:
    void ADS_BannerAD_Show_Bottom();  // the orchestrator's banner routine
    void ADS_BannerAD_Hide();
    void ADS_Admob_Int_Show();
    void ADS_Admob_Reward_Show();

protected:
    void Start() override;
};

}  // namespace game
