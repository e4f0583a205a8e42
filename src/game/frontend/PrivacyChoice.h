#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace game {

// The player's privacy choice: personalised ads yes/no, analytics yes/no. A card asks on the first run
// when the build says so, and Settings' "Privacy" opens it at any time. Each change is stored at once and
// handed to every ad network and to the analytics service; nothing changes until the player says no.
class PrivacyChoice : public engine::Component {
public:
    engine::Ref<engine::GameObject> Card;
    engine::Ref<engine::GameObject> Ads_ON, Ads_OFF, Analytics_ON, Analytics_OFF;
    bool Ask_On_First_Run = false;
    std::string Policy_URL;  // opened only when it is an http or https address

    void BT_Open();  // Settings' "Privacy"
    void BT_Toggle_Ads();
    void BT_Toggle_Analytics();
    void BT_Done();  // the choice stands; the first-run card does not come again
    void BT_Privacy_Policy();

protected:
    void Start() override;

private:
    void Flip(const char* key);
    void ShowChoice();
    void Apply();

    // The first-run card is up and not yet answered: the analytics waits for Done, not for a toggle.
    bool firstAnswerPending_ = false;
};

}  // namespace game
