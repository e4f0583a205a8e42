/*
 * Connects the game's ad waterfall to the Orvo network for interstitial, rewarded and banner ads.
 * Awake picks the network object, Start applies consent, initialises and requests both full-screen
 * placements, and the load callback raises the flag of the placement that arrived. A full-screen
 * request whose flag is up goes to the network; otherwise it asks for a fresh load and, for
 * interstitials, hands over to another adapter. The show callbacks reload placements, pass a
 * finished rewarded video to AIO_Ads_Manager and bring up a promotion panel.
 */
#include "game/ads/AD_OrvoAds_Manager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/ads/ADS_AppLovin_Manager.h"
#include "game/ads/ADS_GoogleMobileAdsController.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/ads/Internet.h"
#include "game/ads/NetworkOrNone.h"
#include "game/analytics/GameAnalytics_INIT_Script.h"
#include "game/common/Consent.h"

namespace game {

using services::orvo::OrvoAdsErrorName;

void AD_OrvoAds_Manager::Awake() {
    // A duplicate leaves before sdk_ is set, so nothing that goes through sdk() may run on it: the
    // accessor dereferences the pointer without a null test.
    if (!Claim(true)) {
        SetEnabled(false);
        StopListening();
        return;
    }
    sdk_ = NetworkOrNone(engine(), noNetwork_, &services::orvo::NoOrvoAdsNetwork);
}

void AD_OrvoAds_Manager::Start() {
    InitializeAds();
    StartRoutine(Second_Load());
}

void AD_OrvoAds_Manager::OnDestroy() {
    StopListening();
    SingleInstance::OnDestroy();
}

void AD_OrvoAds_Manager::ApplyConsent() { sdk().SetGdprConsent(PersonalisedAdsAllowed(engine())); }

void AD_OrvoAds_Manager::InitializeAds() {
    // Consent goes in before Initialize, so the player's choice is already set when the first
    // loads are requested.
    ApplyConsent();
    sdk().Initialize(OrvoAds_gameId, _testMode, this);
    LoadBoth();
}

void AD_OrvoAds_Manager::LoadBoth() {
    sdk().Load(_adUnitId, this);
    sdk().Load(_adUnitId_Reward, this);
}

engine::Routine AD_OrvoAds_Manager::Second_Load() {
    // The second round does not look at the flags: both placements are requested again even if the
    // first loads succeeded.
    co_await Wait(kSecondLoadDelay);
    LoadBoth();
}

// Waterfall steps

void AD_OrvoAds_Manager::OrvoADS_ShowInterstitialAd() {
    if (IS_Loaded_INS) {
        StartRoutine(Show_Interstitial_Delay());
        return;
    }
    // This load serves a later request; the current one moves on to AppLovin at once, or ends here
    // when that adapter does not exist.
    sdk().Load(_adUnitId, this);
    if (auto* max = ADS_AppLovin_Manager::instance) max->Applovin_ShowInterstitial_Extra_Last();
}

void AD_OrvoAds_Manager::OrvoADS_ShowInterstitialAd_Extra_LAST() {
    if (IS_Loaded_INS) {
        StartRoutine(Show_Interstitial_Delay());
        // Sent as the routine starts, 1.1 s before the show, whether or not the show then works.
        if (auto* sender = GameAnalytics_INIT_Script::instance)
            sender->service().AddAdEvent(services::AdAction::Show, services::AdType::Banner, "Orvo_ADS_Show",
                                         _adUnitId);
        return;
    }
    sdk().Load(_adUnitId, this);
    if (auto* analytics = GameAnalytics_INIT_Script::instance) analytics->ADS_FAil_Count(1);
    if (auto* admob = ADS_GoogleMobileAdsController::instance) admob->ADMOB_RWD_INS_ShowAd();
}

engine::Routine AD_OrvoAds_Manager::Show_Interstitial_Delay() {
    if (auto* aio = AIO_Ads_Manager::instance) aio->ADS_Coming_Dialog_Show();
    // The dialog stays up for 1.2 s and this wait is 1.1 s, so the ad is requested about 0.1 s
    // before the dialog closes and covers the gap.
    co_await Wait(kShowDelay);
    // No readiness test here: a placement that is not ready ends in the show-failure callback.
    if (auto* aio = AIO_Ads_Manager::instance) aio->FullScreenShowing();
    sdk().Show(_adUnitId, this);
}

void AD_OrvoAds_Manager::OrvoADS_Show_RWD_VIDEO() {
    if (IS_Loaded_RWD) {
        if (auto* aio = AIO_Ads_Manager::instance) aio->FullScreenShowing();
        sdk().Show(_adUnitId_Reward, this);
        // Must be reported before this method returns: RunRewardedWaterfall reads the result as
        // soon as the chain is back, and a false there drops the pending free-spin mark or
        // double-coins claim. That is why the rewarded path has no delay routine.
        if (auto* aio = AIO_Ads_Manager::instance) aio->RewardedAdShown();
        return;
    }
    sdk().Load(_adUnitId_Reward, this);
    if (auto* analytics = GameAnalytics_INIT_Script::instance) analytics->ADS_FAil_Count(2);
}

void AD_OrvoAds_Manager::OrvoADS_ShowBanner() {
    sdk().BannerSetPosition(bannerPosition);
    sdk().BannerShow(BANNER_PLACEMENT);
    if (auto* aio = AIO_Ads_Manager::instance) aio->KeepOneBanner(AIO_Ads_Manager::BannerNetwork::Orvo);
    // Offline, the banner calls above have still been made, but the backdrop is not raised.
    if (!HasInternet(engine())) return;
    if (auto* aio = AIO_Ads_Manager::instance) aio->Show_Baanner_Canvas_Object();
}

void AD_OrvoAds_Manager::OrvoADS_HideBanner() { sdk().BannerHide(false); }

// Listener calls

void AD_OrvoAds_Manager::OnInitializationComplete() { engine::Log::Info("Orvo Ads initialization complete."); }

void AD_OrvoAds_Manager::OnInitializationFailed(services::orvo::OrvoAdsInitializationError error,
                                                const std::string& message) {
    engine::Log::Info("Orvo Ads Initialization Failed: " + std::string(OrvoAdsErrorName(error)) + " - " + message);
}

void AD_OrvoAds_Manager::OnOrvoAdsAdLoaded(const std::string& placementId) {
    if (placementId == _adUnitId) IS_Loaded_INS = true;
    if (placementId == _adUnitId_Reward) IS_Loaded_RWD = true;
}

void AD_OrvoAds_Manager::OnOrvoAdsFailedToLoad(const std::string& placementId, services::orvo::OrvoAdsLoadError error,
                                               const std::string& message) {
    // A failed load changes no flag and starts no retry; the next attempt comes from another load
    // call.
    engine::Log::Info("Error loading Ad Unit: " + placementId + " - " + std::string(OrvoAdsErrorName(error)) + " - " +
                      message);
}

void AD_OrvoAds_Manager::OnOrvoAdsShowFailure(const std::string& placementId, services::orvo::OrvoAdsShowError error,
                                              const std::string& message) {
    engine::Log::Info("Error showing Ad Unit " + placementId + ": " + std::string(OrvoAdsErrorName(error)) + " - " +
                      message);
    if (placementId == _adUnitId) {
        // With the flag down, the next request takes the fallback branch until OnOrvoAdsAdLoaded
        // raises it again.
        IS_Loaded_INS = false;
        sdk().Load(_adUnitId, this);
    }
    if (placementId == _adUnitId_Reward) {
        IS_Loaded_RWD = false;
        sdk().Load(_adUnitId_Reward, this);
    }
}

void AD_OrvoAds_Manager::OnOrvoAdsShowStart(const std::string&) {}
void AD_OrvoAds_Manager::OnOrvoAdsShowClick(const std::string&) {}

void AD_OrvoAds_Manager::OnOrvoAdsShowComplete(const std::string& placementId,
                                               services::orvo::OrvoAdsShowCompletionState state) {
    // Only a rewarded video watched to the end reaches the grant; a finished interstitial takes
    // the other branch and is reloaded there.
    if (placementId == _adUnitId_Reward && state == services::orvo::OrvoAdsShowCompletionState::COMPLETED) {
        engine::Log::Info("Orvo Ads Rewarded Ad Completed");
        if (auto* aio = AIO_Ads_Manager::instance) aio->AIO_RWD_VIDEO_SUCCESS();
        sdk().Load(_adUnitId_Reward, this);
    } else {
        // A skipped rewarded ad reloads the interstitial placement; the rewarded flag stays set.
        sdk().Load(_adUnitId, this);
    }
    if (auto* aio = AIO_Ads_Manager::instance) aio->BT_Show_App_Promotion();
}

}  // namespace game
