/*
 * Puts one ad network behind the game's ad waterfalls: it keeps one ad unit per full-screen format
 * loaded, shows it on request, and passes the request to the next network's manager when the unit
 * is not ready. Awake picks the network client that every later call reaches through sdk(), Start
 * configures and initialises it, and the network's initialised event then attaches the handlers
 * and asks for the first loads. From there events drive the cycle: a loaded ad resets its format's
 * attempt counter, a failed load waits and tries again, and a closed ad asks for the next.
 * Full-screen shows and rewards are reported to AIO_Ads_Manager, if there is one.
 */
#include "game/ads/ADS_AppLovin_Manager.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/ads/AD_IronSourceAds_Manager.h"
#include "game/ads/AD_OrvoAds_Manager.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/ads/NetworkOrNone.h"
#include "game/common/Consent.h"

namespace game {

using services::max::MaxAdInfo;
using services::max::MaxErrorInfo;
using services::max::MaxReward;

namespace {

// Takes the text first so that a handler's fixed message and the readable name of the error code
// end up in one log line.
std::string WithCode(const char* text, const MaxErrorInfo& error) {
    return std::string(text) + std::string(services::max::MaxErrorCodeName(error.Code));
}

}  // namespace

// The power is capped before it is raised, so the delay stops growing however long the failures
// last: attempt 3 gives 2^3 = 8 s, attempt 6 gives 64 s, and attempt 20 still gives 64 s. Attempt
// 0 would give 1 s, but Backoff counts the failure before it asks, so its first delay is 2 s.
float ADS_AppLovin_Manager::RetryDelay(int attempt) {
    return static_cast<float>(std::pow(2.0, std::min(kMaxBackoffPower, attempt)));
}

// A component that fails to claim the single instance switches itself off and leaves sdk_ null.
// Since sdk() dereferences that pointer unchecked, no method that talks to the network may run on
// such a component, nor on any component before this point.
void ADS_AppLovin_Manager::Awake() {
    if (!Claim(true)) {
        SetEnabled(false);
        return;
    }
    // sdk_ is a plain pointer that owns nothing; noNetwork_ is handed over as the owner for a
    // client made by NoMaxNetwork, so it has to live as long as sdk_ is used.
    sdk_ = NetworkOrNone(engine(), noNetwork_, &services::max::NoMaxNetwork);
}

// Reads the stored choice anew at each call, so it can be called again after the player changes
// it, provided Awake has set the client.
void ADS_AppLovin_Manager::ApplyConsent() { sdk().SetHasUserConsent(PersonalisedAdsAllowed(engine())); }

// The order matters. The subscription comes first, so that the initialised event is caught even if
// it is raised inside InitializeSdk, and the key and the consent are set before the network starts
// working with them.
void ADS_AppLovin_Manager::Start() {
    subscriptions_.push_back(sdk().OnSdkInitializedEvent.Subscribe([this](auto) { OnSdkInitialized(); }));
    sdk().SetSdkKey(MaxSdkKey);
    ApplyConsent();
    sdk().InitializeSdk();
    // Asked before the banner exists; the network decides what an early show means.
    if (auto* aio = AIO_Ads_Manager::instance; !aio || !aio->HoldsStartUpBanner()) AppLovin_Banner_Show();
}

// Every handler captures this, so the subscriptions are dropped before the base class gives up the
// instance and the component goes away.
void ADS_AppLovin_Manager::OnDestroy() {
    subscriptions_.clear();
    SingleInstance::OnDestroy();
}

void ADS_AppLovin_Manager::OnSdkInitialized() {
    engine::Log::Info("MAX SDK Initialized");
    // A network that reports its start twice must not get a second set of handlers: each reward
    // would then be granted twice.
    if (setUp_) return;
    // Set before the formats are set up, so a second report that arrives during the first loads is
    // turned away as well.
    setUp_ = true;
    SetUpInterstitial();
    SetUpRewarded();
    SetUpRewardedInterstitial();
    SetUpBanner();
}

// The handlers are attached before the first load is requested, so that its result finds a
// listener; the other formats follow the same order. The lambdas drop the ad unit argument, which
// works because this class uses a single unit in each format.
void ADS_AppLovin_Manager::SetUpInterstitial() {
    auto& e = sdk().Interstitial;
    subscriptions_.push_back(e.OnAdLoadedEvent.Subscribe([this](auto, auto) { OnInterstitialLoadedEvent(); }));
    subscriptions_.push_back(
        e.OnAdLoadFailedEvent.Subscribe([this](auto, const MaxErrorInfo& error) { OnInterstitialFailedEvent(error); }));
    subscriptions_.push_back(e.OnAdDisplayFailedEvent.Subscribe(
        [this](auto, const MaxErrorInfo& error, auto) { InterstitialFailedToDisplayEvent(error); }));
    subscriptions_.push_back(e.OnAdHiddenEvent.Subscribe([this](auto, auto) { OnInterstitialDismissedEvent(); }));
    subscriptions_.push_back(
        e.OnAdRevenuePaidEvent.Subscribe([this](auto, auto) { OnInterstitialRevenuePaidEvent(); }));
    LoadInterstitial();
}

void ADS_AppLovin_Manager::SetUpRewarded() {
    auto& e = sdk().Rewarded;
    subscriptions_.push_back(e.OnAdLoadedEvent.Subscribe([this](auto, auto) { OnRewardedAdLoadedEvent(); }));
    subscriptions_.push_back(
        e.OnAdLoadFailedEvent.Subscribe([this](auto, const MaxErrorInfo& error) { OnRewardedAdFailedEvent(error); }));
    subscriptions_.push_back(e.OnAdDisplayFailedEvent.Subscribe(
        [this](auto, const MaxErrorInfo& error, auto) { OnRewardedAdFailedToDisplayEvent(error); }));
    subscriptions_.push_back(e.OnAdDisplayedEvent.Subscribe([this](auto, auto) { OnRewardedAdDisplayedEvent(); }));
    subscriptions_.push_back(e.OnAdClickedEvent.Subscribe([this](auto, auto) { OnRewardedAdClickedEvent(); }));
    subscriptions_.push_back(e.OnAdHiddenEvent.Subscribe([this](auto, auto) { OnRewardedAdDismissedEvent(); }));
    // Both this event and the revenue event below are followed, but they lead to different
    // handlers, and only the revenue one reaches AIO_Ads_Manager.
    subscriptions_.push_back(
        e.OnAdReceivedRewardEvent.Subscribe([this](auto, auto, auto) { OnRewardedAdReceivedRewardEvent(); }));
    subscriptions_.push_back(e.OnAdRevenuePaidEvent.Subscribe([this](auto, auto) { OnRewardedAdRevenuePaidEvent(); }));
    LoadRewardedAd();
}

void ADS_AppLovin_Manager::SetUpRewardedInterstitial() {
    auto& e = sdk().RewardedInterstitial;
    subscriptions_.push_back(
        e.OnAdLoadedEvent.Subscribe([this](auto, auto) { OnRewardedInterstitialAdLoadedEvent(); }));
    subscriptions_.push_back(e.OnAdLoadFailedEvent.Subscribe(
        [this](auto, const MaxErrorInfo& error) { OnRewardedInterstitialAdFailedEvent(error); }));
    subscriptions_.push_back(e.OnAdDisplayFailedEvent.Subscribe(
        [this](auto, const MaxErrorInfo& error, auto) { OnRewardedInterstitialAdFailedToDisplayEvent(error); }));
    subscriptions_.push_back(
        e.OnAdDisplayedEvent.Subscribe([this](auto, auto) { OnRewardedInterstitialAdDisplayedEvent(); }));
    subscriptions_.push_back(
        e.OnAdClickedEvent.Subscribe([this](auto, auto) { OnRewardedInterstitialAdClickedEvent(); }));
    subscriptions_.push_back(
        e.OnAdHiddenEvent.Subscribe([this](auto, auto) { OnRewardedInterstitialAdDismissedEvent(); }));
    subscriptions_.push_back(e.OnAdReceivedRewardEvent.Subscribe(
        [this](auto, auto, auto) { OnRewardedInterstitialAdReceivedRewardEvent(); }));
    subscriptions_.push_back(
        e.OnAdRevenuePaidEvent.Subscribe([this](auto, auto) { OnRewardedInterstitialAdRevenuePaidEvent(); }));
    LoadRewardedInterstitialAd();
}

// Unlike the full-screen formats, the banner has no display or hidden handlers and no attempt
// counter. Its handlers are in place before CreateBanner, so events raised by the creation are
// logged too.
void ADS_AppLovin_Manager::SetUpBanner() {
    auto& e = sdk().Banner;
    subscriptions_.push_back(e.OnAdLoadedEvent.Subscribe([this](auto, auto) { OnBannerAdLoadedEvent(); }));
    subscriptions_.push_back(
        e.OnAdLoadFailedEvent.Subscribe([this](auto, const MaxErrorInfo& error) { OnBannerAdFailedEvent(error); }));
    subscriptions_.push_back(e.OnAdClickedEvent.Subscribe([this](auto, auto) { OnBannerAdClickedEvent(); }));
    subscriptions_.push_back(e.OnAdRevenuePaidEvent.Subscribe([this](auto, auto) { OnBannerAdRevenuePaidEvent(); }));
    sdk().CreateBanner(BannerAdUnitId, services::max::MaxBannerPosition::BottomLeft);
    sdk().SetBannerBackgroundColor(BannerAdUnitId, {0.0f, 0.0f, 0.0f, 1.0f});
}

// Waterfall steps

void ADS_AppLovin_Manager::Applovin_ShowRewardedInterstitialAd() {
    // Ready means this step takes the request and the waterfall stops here. Otherwise a load is
    // requested for a later call, and the present request moves on to the next manager; with no
    // such manager it ends quietly.
    if (sdk().IsRewardedInterstitialAdReady(RewardedInterstitialAdUnitId)) {
        // This shares the counter with the load back-off. If an ad was loaded (0) and then
        // requested (1), a failure of the load that follows counts as attempt 2 and waits 4 s
        // instead of 2 s.
        ++rewardedInterstitialRetryAttempt;
        StartRoutine(Show_Rewarded_Interstitial());
        return;
    }
    LoadRewardedInterstitialAd();
    if (auto* orvo = AD_OrvoAds_Manager::instance) orvo->OrvoADS_ShowInterstitialAd();
}

void ADS_AppLovin_Manager::Applovin_ShowInterstitial_Extra_Last() {
    if (sdk().IsInterstitialReady(InterstitialAdUnitId_Last_Extra)) {
        StartRoutine(Show_Interstitial_Extra_Last());
        return;
    }
    LoadInterstitial();
    if (auto* orvo = AD_OrvoAds_Manager::instance) orvo->OrvoADS_ShowInterstitialAd_Extra_LAST();
}

// The rewarded ad is shown within this call, with no coming-soon dialog and no delay, unlike the
// two interstitial steps, which go through a routine.
void ADS_AppLovin_Manager::Applovin_ShowRewardedAd() {
    if (sdk().IsRewardedAdReady(RewardedAdUnitId)) {
        Showing();
        sdk().ShowRewardedAd(RewardedAdUnitId);
        if (auto* aio = AIO_Ads_Manager::instance) aio->RewardedAdShown();
        return;
    }
    LoadRewardedAd();
    if (auto* ironSource = AD_IronSourceAds_Manager::instance) ironSource->ShowRewardedVideo();
}

engine::Routine ADS_AppLovin_Manager::Show_Interstitial_Extra_Last() {
    if (auto* aio = AIO_Ads_Manager::instance) aio->ADS_Coming_Dialog_Show();
    co_await Wait(kShowDelay);
    // Readiness is asked a second time because 1.1 s have passed since the caller's check and the
    // ad may no longer be available.
    if (sdk().IsInterstitialReady(InterstitialAdUnitId_Last_Extra)) {
        Showing();
        sdk().ShowInterstitial(InterstitialAdUnitId_Last_Extra);
    }
}

engine::Routine ADS_AppLovin_Manager::Show_Rewarded_Interstitial() {
    if (auto* aio = AIO_Ads_Manager::instance) aio->ADS_Coming_Dialog_Show();
    co_await Wait(kShowDelay);
    if (sdk().IsRewardedInterstitialAdReady(RewardedInterstitialAdUnitId)) {
        Showing();
        sdk().ShowRewardedInterstitialAd(RewardedInterstitialAdUnitId);
    }
}

// Called just before each full-screen show, so that the orchestrator already knows about the ad
// when the network starts calling back.
void ADS_AppLovin_Manager::Showing() {
    if (auto* aio = AIO_Ads_Manager::instance) aio->FullScreenShowing();
}

// A pure question: it starts no load, and one ready unit of the two is enough for true.
bool ADS_AppLovin_Manager::HasInterstitialReady() {
    return sdk().IsRewardedInterstitialAdReady(RewardedInterstitialAdUnitId) ||
           sdk().IsInterstitialReady(InterstitialAdUnitId_Last_Extra);
}

bool ADS_AppLovin_Manager::HasRewardedReady() { return sdk().IsRewardedAdReady(RewardedAdUnitId); }

void ADS_AppLovin_Manager::AppLovin_Banner_Show() { sdk().ShowBanner(BannerAdUnitId); }
void ADS_AppLovin_Manager::AppLovin_Banner_Hide() { sdk().HideBanner(BannerAdUnitId); }

// Loads and their back-off

void ADS_AppLovin_Manager::LoadInterstitial() { sdk().LoadInterstitial(InterstitialAdUnitId_Last_Extra); }
void ADS_AppLovin_Manager::LoadRewardedAd() { sdk().LoadRewardedAd(RewardedAdUnitId); }
void ADS_AppLovin_Manager::LoadRewardedInterstitialAd() {
    sdk().LoadRewardedInterstitialAd(RewardedInterstitialAdUnitId);
}

// The attempt is a reference to the format's own counter, so failures of one format do not
// lengthen the delays of another. It grows with each failure until that format's loaded handler
// sets it back to 0: three failures in a row wait 2, 4 and 8 s.
void ADS_AppLovin_Manager::Backoff(int& attempt, const char* text, const MaxErrorInfo& error, Load load) {
    ++attempt;
    const float delay = RetryDelay(attempt);
    engine::Log::Info(WithCode(text, error));
    // The routine outlives the event that led here, so it gets the delay and the member pointer by
    // value; the error reference is used up above and must not be passed along.
    StartRoutine(Retry_After(delay, load));
}

engine::Routine ADS_AppLovin_Manager::Retry_After(float seconds, Load load) {
    co_await Wait(seconds);
    (this->*load)();
}

// Interstitial

void ADS_AppLovin_Manager::OnInterstitialLoadedEvent() {
    engine::Log::Info("Interstitial loaded");
    interstitialRetryAttempt = 0;
}
void ADS_AppLovin_Manager::OnInterstitialFailedEvent(const MaxErrorInfo& error) {
    Backoff(interstitialRetryAttempt, "Interstitial failed to load with error code: ", error,
            &ADS_AppLovin_Manager::LoadInterstitial);
}
// A failed show is not a failed load: the counter stays as it is and a new ad is requested at
// once, without back-off.
void ADS_AppLovin_Manager::InterstitialFailedToDisplayEvent(const MaxErrorInfo& error) {
    engine::Log::Info(WithCode("Interstitial failed to display with error code: ", error));
    LoadInterstitial();
}
void ADS_AppLovin_Manager::OnInterstitialDismissedEvent() {
    engine::Log::Info("Interstitial dismissed");
    // An ad serves for one show, so the next is requested as soon as this one closes, to be ready
    // for the next request.
    LoadInterstitial();
}
void ADS_AppLovin_Manager::OnInterstitialRevenuePaidEvent() { engine::Log::Info("Interstitial revenue paid"); }

// Rewarded

void ADS_AppLovin_Manager::OnRewardedAdLoadedEvent() {
    engine::Log::Info("Rewarded ad loaded");
    rewardedRetryAttempt = 0;
}
void ADS_AppLovin_Manager::OnRewardedAdFailedEvent(const MaxErrorInfo& error) {
    Backoff(rewardedRetryAttempt, "Rewarded ad failed to load with error code: ", error,
            &ADS_AppLovin_Manager::LoadRewardedAd);
}
void ADS_AppLovin_Manager::OnRewardedAdFailedToDisplayEvent(const MaxErrorInfo& error) {
    engine::Log::Info(WithCode("Rewarded ad failed to display with error code: ", error));
    LoadRewardedAd();
}
void ADS_AppLovin_Manager::OnRewardedAdDisplayedEvent() { engine::Log::Info("Rewarded ad displayed"); }
void ADS_AppLovin_Manager::OnRewardedAdClickedEvent() { engine::Log::Info("Rewarded ad clicked"); }
void ADS_AppLovin_Manager::OnRewardedAdDismissedEvent() {
    engine::Log::Info("Rewarded ad dismissed");
    LoadRewardedAd();
    if (auto* aio = AIO_Ads_Manager::instance) aio->BT_Show_App_Promotion();
}
// Only logged; a grant here as well would reward the player twice for one ad that reports both
// events.
void ADS_AppLovin_Manager::OnRewardedAdReceivedRewardEvent() { engine::Log::Info("Rewarded ad received reward"); }
void ADS_AppLovin_Manager::OnRewardedAdRevenuePaidEvent() {
    engine::Log::Info("Rewarded ad revenue paid");
    // The reward is granted here, on revenue paid, not on the received-reward event.
    if (auto* aio = AIO_Ads_Manager::instance) aio->AIO_RWD_VIDEO_SUCCESS();
}

// Rewarded interstitial: shown as a plain interstitial, so it grants nothing.

void ADS_AppLovin_Manager::OnRewardedInterstitialAdLoadedEvent() {
    engine::Log::Info("Rewarded interstitial ad loaded");
    rewardedInterstitialRetryAttempt = 0;
}
void ADS_AppLovin_Manager::OnRewardedInterstitialAdFailedEvent(const MaxErrorInfo& error) {
    Backoff(rewardedInterstitialRetryAttempt, "Rewarded interstitial ad failed to load with error code: ", error,
            &ADS_AppLovin_Manager::LoadRewardedInterstitialAd);
}
void ADS_AppLovin_Manager::OnRewardedInterstitialAdFailedToDisplayEvent(const MaxErrorInfo& error) {
    engine::Log::Info(WithCode("Rewarded interstitial ad failed to display with error code: ", error));
    LoadRewardedInterstitialAd();
}
void ADS_AppLovin_Manager::OnRewardedInterstitialAdDisplayedEvent() {
    engine::Log::Info("Rewarded interstitial ad displayed");
}
void ADS_AppLovin_Manager::OnRewardedInterstitialAdClickedEvent() {
    engine::Log::Info("Rewarded interstitial ad clicked");
}
void ADS_AppLovin_Manager::OnRewardedInterstitialAdDismissedEvent() {
    engine::Log::Info("Rewarded interstitial ad dismissed");
    LoadRewardedInterstitialAd();
    if (auto* aio = AIO_Ads_Manager::instance) aio->BT_Show_App_Promotion();
}
void ADS_AppLovin_Manager::OnRewardedInterstitialAdReceivedRewardEvent() {
    engine::Log::Info("Rewarded interstitial ad received reward");
}
void ADS_AppLovin_Manager::OnRewardedInterstitialAdRevenuePaidEvent() {
    engine::Log::Info("Rewarded interstitial ad revenue paid");
    if (auto* aio = AIO_Ads_Manager::instance) aio->BT_Show_App_Promotion();
}

// Banner

void ADS_AppLovin_Manager::OnBannerAdLoadedEvent() { engine::Log::Info("Banner ad loaded"); }
// No retry is started from here; the failure is just logged.
void ADS_AppLovin_Manager::OnBannerAdFailedEvent(const MaxErrorInfo& error) {
    engine::Log::Info(WithCode("Banner ad failed to load with error code: ", error));
}
void ADS_AppLovin_Manager::OnBannerAdClickedEvent() { engine::Log::Info("Banner ad clicked"); }
void ADS_AppLovin_Manager::OnBannerAdRevenuePaidEvent() { engine::Log::Info("Banner ad revenue paid"); }

}  // namespace game
