#pragma once
#include <string>

#include "game/common/SingleInstance.h"
#include "services/Analytics.h"
#include "services/LogAnalytics.h"
#include "services/Platform.h"

namespace game {

// The single persistent analytics sender: initialises the analytics service when it starts and sends
// the game's own events. Other components that send ad events go through `service()`, and only while
// `instance` exists:
//   if (auto* sender = GameAnalytics_INIT_Script::instance) sender->SendAdShow("AAA_INS_ADS_CALL");
class GameAnalytics_INIT_Script : public SingleInstance<GameAnalytics_INIT_Script>,
                                  public services::TrackingAuthorizationListener {
public:
    // On iOS the service starts only once the tracking-authorisation request has an answer.
    services::Platform platform = services::CurrentPlatform();
    // The build asks for consent on a first run: until the card is answered nothing is kept.
    bool holdUntilAnswered = false;

    void ADS_FAil_Count();         // progression Fail "ADS_FAILCount"
    void ADS_FAil_Count(int val);  // 1, 2, 3: the ad event of that failure; any other value sends nothing
    void Click_Tracking(const std::string& name, const std::string& ID_String);
    void Show_Tracking(const std::string& name, const std::string& ID_String);
    void LEVEL_Comp_Count(int val);  // progression Complete "LEVEL_<val>"

    // An ad event with action Show and type Banner whose SDK name and placement are both `name`: the
    // form of every ad event the ad components send.
    void SendAdShow(const std::string& name);

    // The engine's analytics service, or a log-only stand-in when the run provides none.
    services::Analytics& service();

    void TrackingNotDetermined() override;
    void TrackingRestricted() override;
    void TrackingDenied() override;
    void TrackingAuthorized() override;

protected:
    void Awake() override;
    void Start() override;

private:
    void InitializeService();

    services::LogAnalytics logOnly_;
    bool initialized_ = false;
};

}  // namespace game
