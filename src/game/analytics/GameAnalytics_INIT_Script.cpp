#include "game/analytics/GameAnalytics_INIT_Script.h"

#include "engine/Engine.h"
#include "game/common/Consent.h"
#include "game/common/Progress.h"
#include "game/common/StoreKeys.h"

namespace game {

namespace {
using services::AdAction;
using services::AdType;
using services::ProgressionStatus;
}  // namespace

void GameAnalytics_INIT_Script::Awake() {
    // A copy in a later scene goes dark at once, so that it never starts the service a second time.
    if (!Claim(true)) gameObject().SetActive(false);
}

void GameAnalytics_INIT_Script::Start() {
    if (instance != this) return;
    if (platform == services::Platform::IOS)
        service().RequestTrackingAuthorization(*this);
    else
        InitializeService();
}

// Whatever the answer, the service starts; the answer changes nothing that is sent.
void GameAnalytics_INIT_Script::TrackingNotDetermined() { InitializeService(); }
void GameAnalytics_INIT_Script::TrackingRestricted() { InitializeService(); }
void GameAnalytics_INIT_Script::TrackingDenied() { InitializeService(); }
void GameAnalytics_INIT_Script::TrackingAuthorized() { InitializeService(); }

void GameAnalytics_INIT_Script::InitializeService() {
    // A listener answered twice must not start the service twice.
    if (initialized_) return;
    initialized_ = true;
    // The player's choice reaches the service before its first session starts.
    if (holdUntilAnswered && Progress(engine()).GetInt(keys::kConsentAsked) == 0)
        service().HoldCollectionUntilAnswered();
    else
        service().SetCollectionAllowed(AnalyticsAllowed(engine()));
    service().Initialize();
}

services::Analytics& GameAnalytics_INIT_Script::service() {
    if (auto* s = engine().service<services::Analytics>()) return *s;
    return logOnly_;
}

void GameAnalytics_INIT_Script::ADS_FAil_Count() {
    service().AddProgressionEvent(ProgressionStatus::Fail, "ADS_FAILCount");
}

void GameAnalytics_INIT_Script::ADS_FAil_Count(int val) {
    static constexpr const char* kNames[] = {"ADS_FAILCount_INS_ADS", "ADS_FAILCount_RWD_ADS",
                                             "ADS_FAILCount_RWD_INS_ADS"};
    if (val < 1 || val > 3) return;
    SendAdShow(kNames[val - 1]);
}

void GameAnalytics_INIT_Script::Click_Tracking(const std::string& name, const std::string& ID_String) {
    service().AddAdEvent(AdAction::Clicked, AdType::Banner, name, ID_String);
}

void GameAnalytics_INIT_Script::Show_Tracking(const std::string& name, const std::string& ID_String) {
    service().AddAdEvent(AdAction::Show, AdType::Banner, name, ID_String);
}

void GameAnalytics_INIT_Script::SendAdShow(const std::string& name) { Show_Tracking(name, name); }

void GameAnalytics_INIT_Script::LEVEL_Comp_Count(int val) {
    service().AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_" + std::to_string(val));
}

}  // namespace game
