/*
 * Serves ad requests from one network and hands them to another manager when it has nothing to
 * show. Awake claims the single instance and obtains the client, OnEnable subscribes to the
 * network's events, and Start passes on consent, initialises the network, loads a first
 * interstitial and starts the routine that keeps one loaded. Show requests then ask the client
 * whether an ad is ready and either show it or forward the request to AppLovin or Orvo. Results
 * come back later through the event handlers, which write log lines; two of them also act, one
 * granting the reward and one passing a failed banner on.
 */
#include "game/ads/AD_IronSourceAds_Manager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/ads/ADS_AppLovin_Manager.h"
#include "game/ads/AD_OrvoAds_Manager.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/ads/Internet.h"
#include "game/ads/NetworkOrNone.h"
#include "game/common/Consent.h"

namespace game {

namespace {

// Shared opening of the lines written through Got. The offerwall and impression handlers use other
// openings and so write to the log directly.
constexpr const char* kPrefix = "orvo-script: I got ";

void Got(const std::string& handler, const std::string& tail = {}) { engine::Log::Info(kPrefix + handler + tail); }

// Tail for error handlers that share this exact spacing. Code 7 with the description "x" gives ",
// code :  7, description : x", with two blanks before the number. Handlers whose wording differs
// build their tail in place.
std::string CodeAndDescription(const services::ironsource::IronSourceError& error) {
    return ", code :  " + std::to_string(error.code) + ", description : " + error.description;
}

// Spells the value out as a word; std::to_string would print a bool as 1 or 0.
const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Uses find because the credits are const and a key may be absent; the caller then gets an empty
// string instead of an error.
std::string Entry(const services::ironsource::IronSourceCredits& credits, const std::string& key) {
    auto it = credits.find(key);
    return it == credits.end() ? std::string() : it->second;
}

}  // namespace

// Claim decides whether this component becomes the instance. A copy that loses returns before it
// gets a client, so its sdk_ stays null, and OnEnable and OnApplicationPause both test for that.
void AD_IronSourceAds_Manager::Awake() {
    if (!Claim(true)) {
        // A discarded copy is never enabled, so it subscribes nothing.
        SetEnabled(false);
        return;
    }
    // Has to happen before any other method runs, since sdk() dereferences the pointer without a
    // check. noNetwork_ is handed in so that a client made for the case without a network has an
    // owner that lives as long as this component.
    sdk_ = NetworkOrNone(engine(), noNetwork_, &services::ironsource::NoIronSourceNetwork);
}

// Subscribes at most once in the component's life: the list is filled here and emptied only in
// OnDestroy, so a manager that is disabled in between keeps its handlers attached.
void AD_IronSourceAds_Manager::OnEnable() {
    if (sdk_ == nullptr || instance != this) return;
    // Enabled again after a disable: the first set still holds, a second would log and grant twice.
    if (!subscriptions_.empty()) return;
    // Runs ahead of the init call in Start, so the handler for completed initialisation is already
    // attached when that event can first arrive.
    Subscribe();
}

// Reads the stored choice anew on each call, so it can be called again after the player changes
// it, without initialising the network a second time.
void AD_IronSourceAds_Manager::ApplyConsent() { sdk().setConsent(PersonalisedAdsAllowed(engine())); }

// The order matters here: consent, then init, then the first load, then the repeating check.
void AD_IronSourceAds_Manager::Start() {
    sdk().validateIntegration();
    // Consent goes in before init so that the network starts up already knowing the player's
    // choice.
    ApplyConsent();
    sdk().init(appKey);
    // Loads at once because Interstitial_Check waits before its first look; without this line no
    // interstitial would be requested for the first 10 seconds, unless a show request asked for
    // one.
    LoadInterstitial();
    StartRoutine(Interstitial_Check());
}

// Forwards both changes, true on pause and false on resume.
void AD_IronSourceAds_Manager::OnApplicationPause(bool paused) {
    // A discarded copy hears the pause too until it is gone; only the instance has a network.
    if (instance == this && sdk_ != nullptr) sdk().onApplicationPause(paused);
}

// The handlers capture this, so the subscriptions are given up first, before the base class does
// its own clean-up. The base call has to stay, because this override replaces it.
void AD_IronSourceAds_Manager::OnDestroy() {
    subscriptions_.clear();
    SingleInstance::OnDestroy();
}

// Asks again on each call and stores nothing, so a connection lost or regained counts from the
// next request.
bool AD_IronSourceAds_Manager::Online() const { return HasInternet(engine()); }

// Endless routine that replaces an interstitial once it has been used or has failed to load. A
// failed load needs no retry of its own, because the next pass finds nothing ready and asks again.
engine::Routine AD_IronSourceAds_Manager::Interstitial_Check() {
    for (;;) {
        // The wait comes first in each pass and is also what hands control back to the engine;
        // without it the loop would never yield.
        co_await Wait(kInterstitialCheckSeconds);
        // Offline passes do nothing, and an ad that is ready is not loaded again. For example,
        // offline at 10 s: no request; online with nothing ready at 20 s: a load; ready at 30 s:
        // no request.
        if (Online() && !sdk().isInterstitialReady()) LoadInterstitial();
    }
}

// Waterfall steps

void AD_IronSourceAds_Manager::ShowInterstitial() {
    // Chooses between showing here and passing the request on. Either way the call returns at
    // once: the ad itself appears later, from the routine.
    if (sdk().isInterstitialReady()) {
        StartRoutine(Show_Interstitial_Delay());
        return;
    }
    // This load is for a later request. The present one does not wait for it and goes straight to
    // AppLovin; if that manager does not exist, the request ends here.
    LoadInterstitial();
    if (auto* max = ADS_AppLovin_Manager::instance) max->Applovin_ShowRewardedInterstitialAd();
}

// Announces the ad with the orchestrator's dialog, waits 1.1 s, then shows it. Without an
// orchestrator the wait still happens, just with no dialog.
engine::Routine AD_IronSourceAds_Manager::Show_Interstitial_Delay() {
    if (auto* aio = AIO_Ads_Manager::instance) aio->ADS_Coming_Dialog_Show();
    co_await Wait(kShowDelay);
    // Asks a second time because the answer from ShowInterstitial is 1.1 s old by now, and another
    // request may have used the ad in the meantime. If nothing is ready any more, the routine ends
    // without showing an ad or asking another network.
    if (sdk().isInterstitialReady()) {
        // The orchestrator hears of the ad before it covers the screen, not after.
        Showing();
        sdk().showInterstitial();
    }
}

// Common step before interstitials and rewarded videos. It does nothing when there is no
// orchestrator, so the ad can be shown without one.
void AD_IronSourceAds_Manager::Showing() {
    if (auto* aio = AIO_Ads_Manager::instance) aio->FullScreenShowing();
}

// Passes on the network's answer at this moment. The device's connection is not considered, and a
// true answer can be out of date by the time an ad is shown.
bool AD_IronSourceAds_Manager::HasInterstitialReady() { return sdk().isInterstitialReady(); }
// Gives the same answer as IsRewardVideoAvailable; both ask the network directly.
bool AD_IronSourceAds_Manager::HasRewardedReady() { return sdk().isRewardedVideoAvailable(); }

// Shows a rewarded video at once, with no dialog and no delay, unlike the interstitial. The
// connection is tested first, so an offline device gets neither this network's video nor the Orvo
// one.
void AD_IronSourceAds_Manager::ShowRewardedVideo() {
    if (!Online()) return;
    if (sdk().isRewardedVideoAvailable()) {
        Showing();
        sdk().showRewardedVideo();
        // Reports that the video was requested, not that the player earned anything. The reward
        // follows separately in RewardedVideoAdRewardedEvent, when the network reports it.
        if (auto* aio = AIO_Ads_Manager::instance) aio->RewardedAdShown();
        return;
    }
    // Nothing is loaded here, in contrast to ShowInterstitial; the request simply moves on to
    // Orvo, or ends if that manager does not exist.
    if (auto* orvo = AD_OrvoAds_Manager::instance) orvo->OrvoADS_Show_RWD_VIDEO();
}

// Asks for a bottom banner and returns without knowing whether one loads. A failure arrives later
// as an event, and Banner_VideoAdShowFailedEvent then hands the banner to Orvo.
void AD_IronSourceAds_Manager::Show_Banner_ADS() {
    sdk().loadBanner(services::ironsource::IronSourceBannerSize::BANNER(),
                     services::ironsource::IronSourceBannerPosition::BOTTOM);
    sdk().displayBanner();
    // Names this network as the one whose banner stays. This runs offline too, because the
    // connection is tested only afterwards.
    if (auto* aio = AIO_Ads_Manager::instance) aio->KeepOneBanner(AIO_Ads_Manager::BannerNetwork::IronSource);
    // The canvas object is shown only when online. Offline, the banner has still been requested
    // and the orchestrator told, but the canvas is left as it was.
    if (!Online()) return;
    if (auto* aio = AIO_Ads_Manager::instance) aio->Show_Baanner_Canvas_Object();
}

// Hides the banner at the network only; the orchestrator is not told.
void AD_IronSourceAds_Manager::HideBanner_ADS() { sdk().hideBanner(); }
// Used by Start, by the repeating check and by ShowInterstitial when nothing is ready. It returns
// nothing: success or failure is reported through the interstitial events.
void AD_IronSourceAds_Manager::LoadInterstitial() { sdk().loadInterstitial(); }
bool AD_IronSourceAds_Manager::IsRewardVideoAvailable() { return sdk().isRewardedVideoAvailable(); }

// Ties the network's events to the handlers below, with each subscription kept in subscriptions_.
// It needs a client to be set and must run once only, since a second pass would attach every
// handler twice. The first groups belong to sdk().Events; the later ones, which mostly carry an ad
// info, report on the same kinds of ad, so one ad can produce a log line from each family.
void AD_IronSourceAds_Manager::Subscribe() {
    Add(sdk().Events.onSdkInitializationCompletedEvent, [this]() { SdkInitializationCompletedEvent(); });
    Add(sdk().Events.onRewardedVideoAdOpenedEvent, [this]() { RewardedVideoAdOpenedEvent(); });
    Add(sdk().Events.onRewardedVideoAdClosedEvent, [this]() { RewardedVideoAdClosedEvent(); });
    Add(sdk().Events.onRewardedVideoAdStartedEvent, [this]() { RewardedVideoAdStartedEvent(); });
    Add(sdk().Events.onRewardedVideoAdEndedEvent, [this]() { RewardedVideoAdEndedEvent(); });
    Add(sdk().Events.onRewardedVideoAvailabilityChangedEvent,
        [this](bool value) { RewardedVideoAvailabilityChangedEvent(value); });
    // The subscription that leads to the reward. The rewarded events of the other groups must stay
    // log-only, or one video could be paid twice.
    Add(sdk().Events.onRewardedVideoAdRewardedEvent,
        [this](const IronSourcePlacement& placement) { RewardedVideoAdRewardedEvent(placement); });
    Add(sdk().Events.onRewardedVideoAdClickedEvent,
        [this](const IronSourcePlacement& placement) { RewardedVideoAdClickedEvent(placement); });
    Add(sdk().Events.onRewardedVideoAdShowFailedEvent,
        [this](const IronSourceError& error) { RewardedVideoAdShowFailedEvent(error); });
    Add(sdk().Events.onInterstitialAdReadyEvent, [this]() { InterstitialAdReadyEvent(); });
    Add(sdk().Events.onInterstitialAdLoadFailedEvent,
        [this](const IronSourceError& error) { InterstitialAdLoadFailedEvent(error); });
    Add(sdk().Events.onInterstitialAdShowSucceededEvent, [this]() { InterstitialAdShowSucceededEvent(); });
    Add(sdk().Events.onInterstitialAdShowFailedEvent,
        [this](const IronSourceError& error) { InterstitialAdShowFailedEvent(error); });
    Add(sdk().Events.onInterstitialAdClickedEvent, [this]() { InterstitialAdClickedEvent(); });
    Add(sdk().Events.onInterstitialAdOpenedEvent, [this]() { InterstitialAdOpenedEvent(); });
    Add(sdk().Events.onInterstitialAdClosedEvent, [this]() { InterstitialAdClosedEvent(); });
    Add(sdk().Events.onBannerAdLoadedEvent, [this]() { BannerAdLoadedEvent(); });
    // The handler's name speaks of showing, but it is attached to the load failure. This is the
    // link that brings in the Orvo banner.
    Add(sdk().Events.onBannerAdLoadFailedEvent,
        [this](const IronSourceError& error) { Banner_VideoAdShowFailedEvent(error); });
    Add(sdk().Events.onBannerAdClickedEvent, [this]() { BannerAdClickedEvent(); });
    Add(sdk().Events.onBannerAdScreenPresentedEvent, [this]() { BannerAdScreenPresentedEvent(); });
    Add(sdk().Events.onBannerAdScreenDismissedEvent, [this]() { BannerAdScreenDismissedEvent(); });
    Add(sdk().Events.onBannerAdLeftApplicationEvent, [this]() { BannerAdLeftApplicationEvent(); });
    // Start of the demand-only events, which carry the id of the ad instance as their first
    // argument.
    Add(sdk().Events.onRewardedVideoAdOpenedDemandOnlyEvent,
        [this](const std::string& id) { RewardedVideoAdOpenedDemandOnlyEvent(id); });
    Add(sdk().Events.onRewardedVideoAdClosedDemandOnlyEvent,
        [this](const std::string& id) { RewardedVideoAdClosedDemandOnlyEvent(id); });
    Add(sdk().Events.onRewardedVideoAdLoadedDemandOnlyEvent,
        [this](const std::string& id) { RewardedVideoAdLoadedDemandOnlyEvent(id); });
    Add(sdk().Events.onRewardedVideoAdRewardedDemandOnlyEvent,
        [this](const std::string& id) { RewardedVideoAdRewardedDemandOnlyEvent(id); });
    Add(sdk().Events.onRewardedVideoAdClickedDemandOnlyEvent,
        [this](const std::string& id) { RewardedVideoAdClickedDemandOnlyEvent(id); });
    // Failures in this group bring the id first and the error second, and the handlers take them
    // in the same order.
    Add(sdk().Events.onRewardedVideoAdLoadFailedDemandOnlyEvent,
        [this](const std::string& id, const IronSourceError& error) {
            RewardedVideoAdLoadFailedDemandOnlyEvent(id, error);
        });
    Add(sdk().Events.onRewardedVideoAdShowFailedDemandOnlyEvent,
        [this](const std::string& id, const IronSourceError& error) {
            RewardedVideoAdShowFailedDemandOnlyEvent(id, error);
        });
    Add(sdk().Events.onInterstitialAdReadyDemandOnlyEvent,
        [this](const std::string& id) { InterstitialAdReadyDemandOnlyEvent(id); });
    Add(sdk().Events.onInterstitialAdClickedDemandOnlyEvent,
        [this](const std::string& id) { InterstitialAdClickedDemandOnlyEvent(id); });
    Add(sdk().Events.onInterstitialAdOpenedDemandOnlyEvent,
        [this](const std::string& id) { InterstitialAdOpenedDemandOnlyEvent(id); });
    Add(sdk().Events.onInterstitialAdClosedDemandOnlyEvent,
        [this](const std::string& id) { InterstitialAdClosedDemandOnlyEvent(id); });
    Add(sdk().Events.onInterstitialAdLoadFailedDemandOnlyEvent,
        [this](const std::string& id, const IronSourceError& error) {
            InterstitialAdLoadFailedDemandOnlyEvent(id, error);
        });
    Add(sdk().Events.onInterstitialAdShowFailedDemandOnlyEvent,
        [this](const std::string& id, const IronSourceError& error) {
            InterstitialAdShowFailedDemandOnlyEvent(id, error);
        });
    Add(sdk().Events.onOfferwallOpenedEvent, [this]() { OfferwallOpenedEvent(); });
    Add(sdk().Events.onOfferwallClosedEvent, [this]() { OfferwallClosedEvent(); });
    Add(sdk().Events.onOfferwallShowFailedEvent,
        [this](const IronSourceError& error) { OfferwallShowFailedEvent(error); });
    Add(sdk().Events.onOfferwallAdCreditedEvent,
        [this](const IronSourceCredits& credits) { OfferwallAdCreditedEvent(credits); });
    Add(sdk().Events.onGetOfferwallCreditsFailedEvent,
        [this](const IronSourceError& error) { GetOfferwallCreditsFailedEvent(error); });
    Add(sdk().Events.onOfferwallAvailableEvent, [this](bool value) { OfferwallAvailableEvent(value); });
    // Both impression events carry the same data type and each has its own handler, so they can be
    // told apart in the log.
    Add(sdk().Events.onImpressionSuccessEvent,
        [this](const IronSourceImpressionData& impression) { ImpressionSuccessEvent(impression); });
    Add(sdk().Events.onImpressionDataReadyEvent,
        [this](const IronSourceImpressionData& impression) { ImpressionDataReadyEvent(impression); });
    // From here on come the events grouped by ad kind. Their handlers have "On" in the middle of
    // their names, which keeps them apart from the similarly named ones above.
    Add(sdk().RewardedVideoEvents.onAdOpenedEvent,
        [this](const IronSourceAdInfo& info) { ReardedVideoOnAdOpenedEvent(info); });
    Add(sdk().RewardedVideoEvents.onAdClosedEvent,
        [this](const IronSourceAdInfo& info) { ReardedVideoOnAdClosedEvent(info); });
    Add(sdk().RewardedVideoEvents.onAdAvailableEvent,
        [this](const IronSourceAdInfo& info) { ReardedVideoOnAdAvailable(info); });
    // Carries no ad info, unlike its available counterpart, so the lambda takes no argument.
    Add(sdk().RewardedVideoEvents.onAdUnavailableEvent, [this]() { ReardedVideoOnAdUnavailable(); });
    Add(sdk().RewardedVideoEvents.onAdShowFailedEvent,
        [this](const IronSourceError& error, const IronSourceAdInfo& info) {
            ReardedVideoOnAdShowFailedEvent(error, info);
        });
    Add(sdk().RewardedVideoEvents.onAdRewardedEvent,
        [this](const IronSourcePlacement& placement, const IronSourceAdInfo& info) {
            ReardedVideoOnAdRewardedEvent(placement, info);
        });
    Add(sdk().RewardedVideoEvents.onAdClickedEvent,
        [this](const IronSourcePlacement& placement, const IronSourceAdInfo& info) {
            ReardedVideoOnAdClickedEvent(placement, info);
        });
    Add(sdk().InterstitialEvents.onAdReadyEvent,
        [this](const IronSourceAdInfo& info) { InterstitialOnAdReadyEvent(info); });
    // A failed load comes with an error alone, whereas a failed show also brings the ad info.
    Add(sdk().InterstitialEvents.onAdLoadFailedEvent,
        [this](const IronSourceError& error) { InterstitialOnAdLoadFailed(error); });
    Add(sdk().InterstitialEvents.onAdOpenedEvent,
        [this](const IronSourceAdInfo& info) { InterstitialOnAdOpenedEvent(info); });
    Add(sdk().InterstitialEvents.onAdClosedEvent,
        [this](const IronSourceAdInfo& info) { InterstitialOnAdClosedEvent(info); });
    Add(sdk().InterstitialEvents.onAdShowSucceededEvent,
        [this](const IronSourceAdInfo& info) { InterstitialOnAdShowSucceededEvent(info); });
    Add(sdk().InterstitialEvents.onAdShowFailedEvent,
        [this](const IronSourceError& error, const IronSourceAdInfo& info) {
            InterstitialOnAdShowFailedEvent(error, info);
        });
    Add(sdk().InterstitialEvents.onAdClickedEvent,
        [this](const IronSourceAdInfo& info) { InterstitialOnAdClickedEvent(info); });
    Add(sdk().BannerEvents.onAdLoadedEvent, [this](const IronSourceAdInfo& info) { BannerOnAdLoadedEvent(info); });
    // Logs only. The switch to Orvo hangs on the load failure in sdk().Events; repeating it here
    // could ask for that banner twice.
    Add(sdk().BannerEvents.onAdLoadFailedEvent,
        [this](const IronSourceError& error) { BannerOnAdLoadFailedEvent(error); });
    Add(sdk().BannerEvents.onAdClickedEvent, [this](const IronSourceAdInfo& info) { BannerOnAdClickedEvent(info); });
    Add(sdk().BannerEvents.onAdScreenPresentedEvent,
        [this](const IronSourceAdInfo& info) { BannerOnAdScreenPresentedEvent(info); });
    Add(sdk().BannerEvents.onAdScreenDismissedEvent,
        [this](const IronSourceAdInfo& info) { BannerOnAdScreenDismissedEvent(info); });
    Add(sdk().BannerEvents.onAdLeftApplicationEvent,
        [this](const IronSourceAdInfo& info) { BannerOnAdLeftApplicationEvent(info); });
}

// Handlers that only log

void AD_IronSourceAds_Manager::SdkInitializationCompletedEvent() { Got("SdkInitializationCompletedEvent"); }
void AD_IronSourceAds_Manager::RewardedVideoAdOpenedEvent() { Got("RewardedVideoAdOpenedEvent"); }
void AD_IronSourceAds_Manager::RewardedVideoAdClosedEvent() { Got("RewardedVideoAdClosedEvent"); }
void AD_IronSourceAds_Manager::RewardedVideoAdStartedEvent() { Got("RewardedVideoAdStartedEvent"); }
void AD_IronSourceAds_Manager::RewardedVideoAdEndedEvent() { Got("RewardedVideoAdEndedEvent"); }
// Only logs: a video that fails to show is not passed on to another network from here.
void AD_IronSourceAds_Manager::RewardedVideoAdShowFailedEvent(const IronSourceError& error) {
    Got("RewardedVideoAdShowFailedEvent", CodeAndDescription(error));
}
void AD_IronSourceAds_Manager::InterstitialAdReadyEvent() { Got("InterstitialAdReadyEvent"); }
void AD_IronSourceAds_Manager::InterstitialAdShowSucceededEvent() { Got("InterstitialAdShowSucceededEvent"); }
// Only logs. Nothing is reloaded here; the next pass of Interstitial_Check does that if no
// interstitial is ready.
void AD_IronSourceAds_Manager::InterstitialAdShowFailedEvent(const IronSourceError& error) {
    Got("InterstitialAdShowFailedEvent", CodeAndDescription(error));
}
void AD_IronSourceAds_Manager::InterstitialAdClickedEvent() { Got("InterstitialAdClickedEvent"); }
void AD_IronSourceAds_Manager::InterstitialAdOpenedEvent() { Got("InterstitialAdOpenedEvent"); }
void AD_IronSourceAds_Manager::InterstitialAdClosedEvent() { Got("InterstitialAdClosedEvent"); }
void AD_IronSourceAds_Manager::BannerAdLoadedEvent() { Got("BannerAdLoadedEvent"); }
void AD_IronSourceAds_Manager::BannerAdClickedEvent() { Got("BannerAdClickedEvent"); }
void AD_IronSourceAds_Manager::BannerAdScreenPresentedEvent() { Got("BannerAdScreenPresentedEvent"); }
void AD_IronSourceAds_Manager::BannerAdScreenDismissedEvent() { Got("BannerAdScreenDismissedEvent"); }
void AD_IronSourceAds_Manager::BannerAdLeftApplicationEvent() { Got("BannerAdLeftApplicationEvent"); }
// The demand-only handlers put the instance id in the tail. Id "0" gives
// "RewardedVideoAdOpenedDemandOnlyEvent for instance: 0" after the prefix.
void AD_IronSourceAds_Manager::RewardedVideoAdOpenedDemandOnlyEvent(const std::string& instanceId) {
    Got("RewardedVideoAdOpenedDemandOnlyEvent", " for instance: " + instanceId);
}
void AD_IronSourceAds_Manager::RewardedVideoAdClosedDemandOnlyEvent(const std::string& instanceId) {
    Got("RewardedVideoAdClosedDemandOnlyEvent", " for instance: " + instanceId);
}
void AD_IronSourceAds_Manager::RewardedVideoAdLoadedDemandOnlyEvent(const std::string& instanceId) {
    Got("RewardedVideoAdLoadedDemandOnlyEvent", " for instance: " + instanceId);
}
// Grants nothing, although it reports a reward.
void AD_IronSourceAds_Manager::RewardedVideoAdRewardedDemandOnlyEvent(const std::string& instanceId) {
    Got("RewardedVideoAdRewardedDemandOnlyEvent", " for instance: " + instanceId);
}
void AD_IronSourceAds_Manager::RewardedVideoAdClickedDemandOnlyEvent(const std::string& instanceId) {
    Got("RewardedVideoAdClickedDemandOnlyEvent", " for instance: " + instanceId);
}
void AD_IronSourceAds_Manager::InterstitialAdReadyDemandOnlyEvent(const std::string& instanceId) {
    Got("InterstitialAdReadyDemandOnlyEvent", " for instance: " + instanceId);
}
void AD_IronSourceAds_Manager::InterstitialAdClickedDemandOnlyEvent(const std::string& instanceId) {
    Got("InterstitialAdClickedDemandOnlyEvent", " for instance: " + instanceId);
}
void AD_IronSourceAds_Manager::InterstitialAdOpenedDemandOnlyEvent(const std::string& instanceId) {
    Got("InterstitialAdOpenedDemandOnlyEvent", " for instance: " + instanceId);
}
void AD_IronSourceAds_Manager::InterstitialAdClosedDemandOnlyEvent(const std::string& instanceId) {
    Got("InterstitialAdClosedDemandOnlyEvent", " for instance: " + instanceId);
}
// The tail starts with a blank because Got adds none between the handler's name and the tail.
void AD_IronSourceAds_Manager::ReardedVideoOnAdOpenedEvent(const IronSourceAdInfo& info) {
    Got("ReardedVideoOnAdOpenedEvent", " With AdInfo " + info.ToString());
}
void AD_IronSourceAds_Manager::ReardedVideoOnAdClosedEvent(const IronSourceAdInfo& info) {
    Got("ReardedVideoOnAdClosedEvent", " With AdInfo " + info.ToString());
}
void AD_IronSourceAds_Manager::ReardedVideoOnAdAvailable(const IronSourceAdInfo& info) {
    Got("ReardedVideoOnAdAvailable", " With AdInfo " + info.ToString());
}
void AD_IronSourceAds_Manager::ReardedVideoOnAdUnavailable() { Got("ReardedVideoOnAdUnavailable"); }
void AD_IronSourceAds_Manager::InterstitialOnAdReadyEvent(const IronSourceAdInfo& info) {
    Got("InterstitialOnAdReadyEvent", " With AdInfo " + info.ToString());
}
// Logs the error's own ToString text, not the code and description format used for the events
// above.
void AD_IronSourceAds_Manager::InterstitialOnAdLoadFailed(const IronSourceError& error) {
    Got("InterstitialOnAdLoadFailed", " With Error " + error.ToString());
}
void AD_IronSourceAds_Manager::InterstitialOnAdOpenedEvent(const IronSourceAdInfo& info) {
    Got("InterstitialOnAdOpenedEvent", " With AdInfo " + info.ToString());
}
void AD_IronSourceAds_Manager::InterstitialOnAdClosedEvent(const IronSourceAdInfo& info) {
    Got("InterstitialOnAdClosedEvent", " With AdInfo " + info.ToString());
}
void AD_IronSourceAds_Manager::InterstitialOnAdShowSucceededEvent(const IronSourceAdInfo& info) {
    Got("InterstitialOnAdShowSucceededEvent", " With AdInfo " + info.ToString());
}
void AD_IronSourceAds_Manager::InterstitialOnAdClickedEvent(const IronSourceAdInfo& info) {
    Got("InterstitialOnAdClickedEvent", " With AdInfo " + info.ToString());
}
void AD_IronSourceAds_Manager::BannerOnAdLoadedEvent(const IronSourceAdInfo& info) {
    Got("BannerOnAdLoadedEvent", " With AdInfo " + info.ToString());
}
void AD_IronSourceAds_Manager::BannerOnAdLoadFailedEvent(const IronSourceError& error) {
    Got("BannerOnAdLoadFailedEvent", " With Error " + error.ToString());
}
void AD_IronSourceAds_Manager::BannerOnAdClickedEvent(const IronSourceAdInfo& info) {
    Got("BannerOnAdClickedEvent", " With AdInfo " + info.ToString());
}
void AD_IronSourceAds_Manager::BannerOnAdScreenPresentedEvent(const IronSourceAdInfo& info) {
    Got("BannerOnAdScreenPresentedEvent", " With AdInfo " + info.ToString());
}
void AD_IronSourceAds_Manager::BannerOnAdScreenDismissedEvent(const IronSourceAdInfo& info) {
    Got("BannerOnAdScreenDismissedEvent", " With AdInfo " + info.ToString());
}
void AD_IronSourceAds_Manager::BannerOnAdLeftApplicationEvent(const IronSourceAdInfo& info) {
    Got("BannerOnAdLeftApplicationEvent", " With AdInfo " + info.ToString());
}

// Handlers with their own text

void AD_IronSourceAds_Manager::RewardedVideoAvailabilityChangedEvent(bool value) {
    // The first piece is made a std::string because two plain character pointers cannot be joined
    // with +.
    Got("RewardedVideoAvailabilityChangedEvent", std::string(", value = ") + TrueFalse(value));
}

// Logs the placement's reward, then grants. An amount of 5 named Coins gives ", amount = 5 name =
// Coins".
void AD_IronSourceAds_Manager::RewardedVideoAdRewardedEvent(const IronSourcePlacement& placement) {
    Got("RewardedVideoAdRewardedEvent",
        ", amount = " + std::to_string(placement.rewardAmount) + " name = " + placement.rewardName);
    // The one grant of an ironSource rewarded video; the other families' rewarded events only log.
    if (auto* aio = AIO_Ads_Manager::instance) {
        // The amount and name from the placement are logged but not passed along, so the
        // orchestrator decides what is granted. The grant comes before the promotion. Without an
        // orchestrator there is neither.
        aio->AIO_RWD_VIDEO_SUCCESS();
        aio->BT_Show_App_Promotion();
    }
}

void AD_IronSourceAds_Manager::RewardedVideoAdClickedEvent(const IronSourcePlacement& placement) {
    Got("RewardedVideoAdClickedEvent", ", name = " + placement.rewardName);
}

// Builds its tail by hand because it writes "code: " with one blank, where CodeAndDescription
// writes "code :  ".
void AD_IronSourceAds_Manager::InterstitialAdLoadFailedEvent(const IronSourceError& error) {
    Got("InterstitialAdLoadFailedEvent",
        ", code: " + std::to_string(error.code) + ", description : " + error.description);
}

// The logged name differs from the method's name, so search the log for "banner
// VideoAdShowFailedEvent".
void AD_IronSourceAds_Manager::Banner_VideoAdShowFailedEvent(const IronSourceError& error) {
    Got("banner VideoAdShowFailedEvent", CodeAndDescription(error));
    // Passes the banner on to Orvo. If that manager does not exist, the failure is logged and no
    // other banner is requested.
    if (auto* orvo = AD_OrvoAds_Manager::instance) orvo->OrvoADS_ShowBanner();
}

void AD_IronSourceAds_Manager::RewardedVideoAdLoadFailedDemandOnlyEvent(const std::string& instanceId,
                                                                        const IronSourceError& error) {
    // The id comes before the error. Id "0", code 7 and description "x" give " for instance: 0,
    // code :  7, description : x".
    Got("RewardedVideoAdLoadFailedDemandOnlyEvent", " for instance: " + instanceId + CodeAndDescription(error));
}

void AD_IronSourceAds_Manager::RewardedVideoAdShowFailedDemandOnlyEvent(const std::string& instanceId,
                                                                        const IronSourceError& error) {
    Got("RewardedVideoAdShowFailedDemandOnlyEvent", " for instance: " + instanceId + CodeAndDescription(error));
}

void AD_IronSourceAds_Manager::InterstitialAdLoadFailedDemandOnlyEvent(const std::string& instanceId,
                                                                       const IronSourceError& error) {
    // The wording is its own, "error code: " with one blank and no blank after the second comma,
    // so the shared helper does not fit.
    Got("InterstitialAdLoadFailedDemandOnlyEvent", " for instance: " + instanceId +
                                                       ", error code: " + std::to_string(error.code) +
                                                       ",error description : " + error.description);
}

void AD_IronSourceAds_Manager::InterstitialAdShowFailedDemandOnlyEvent(const std::string& instanceId,
                                                                       const IronSourceError& error) {
    // Differs from the load failure above only in the blanks around the code's colon, so a log
    // search for one spelling will miss the other.
    Got("InterstitialAdShowFailedDemandOnlyEvent", " for instance: " + instanceId +
                                                       ", error code :  " + std::to_string(error.code) +
                                                       ",error description : " + error.description);
}

void AD_IronSourceAds_Manager::ReardedVideoOnAdShowFailedEvent(const IronSourceError& error,
                                                               const IronSourceAdInfo& info) {
    // The network's own wording: the opened event's name, and no blank before "And".
    Got("RewardedVideoAdOpenedEvent", " With Error" + error.ToString() + "And AdInfo " + info.ToString());
}

void AD_IronSourceAds_Manager::ReardedVideoOnAdRewardedEvent(const IronSourcePlacement& placement,
                                                             const IronSourceAdInfo& info) {
    // Log only, with no grant. There is no blank after "Placement" or before "And", so the
    // placement's text stands directly between the two words.
    Got("ReardedVideoOnAdRewardedEvent", " With Placement" + placement.ToString() + "And AdInfo " + info.ToString());
}

void AD_IronSourceAds_Manager::ReardedVideoOnAdClickedEvent(const IronSourcePlacement& placement,
                                                            const IronSourceAdInfo& info) {
    Got("ReardedVideoOnAdClickedEvent", " With Placement" + placement.ToString() + "And AdInfo " + info.ToString());
}

void AD_IronSourceAds_Manager::InterstitialOnAdShowFailedEvent(const IronSourceError& error,
                                                               const IronSourceAdInfo& info) {
    // This tail does have blanks around the error text, unlike the rewarded video's show failure.
    Got("InterstitialOnAdShowFailedEvent", " With Error " + error.ToString() + " And AdInfo " + info.ToString());
}

void AD_IronSourceAds_Manager::OfferwallOpenedEvent() { engine::Log::Info("I got OfferwallOpenedEvent"); }
void AD_IronSourceAds_Manager::OfferwallClosedEvent() { engine::Log::Info("I got OfferwallClosedEvent"); }

void AD_IronSourceAds_Manager::OfferwallShowFailedEvent(const IronSourceError& error) {
    engine::Log::Info("I got OfferwallShowFailedEvent" + CodeAndDescription(error));
}

// Logs the two totals and credits nothing to the player. Entries of "5" and "40" give "current
// credits = 5 totalCredits = 40".
void AD_IronSourceAds_Manager::OfferwallAdCreditedEvent(const IronSourceCredits& credits) {
    // A missing entry prints as nothing, like an empty one.
    engine::Log::Info("I got OfferwallAdCreditedEvent, current credits = " + Entry(credits, "credits") +
                      " totalCredits = " + Entry(credits, "totalCredits"));
}

void AD_IronSourceAds_Manager::GetOfferwallCreditsFailedEvent(const IronSourceError& error) {
    engine::Log::Info("I got GetOfferwallCreditsFailedEvent" + CodeAndDescription(error));
}

void AD_IronSourceAds_Manager::OfferwallAvailableEvent(bool value) {
    engine::Log::Info(std::string("I got OfferwallAvailableEvent, value = ") + TrueFalse(value));
}

// Writes two lines for each impression, the ToString text and then allData. Their opening is "orvo
// - script", with blanks around the dash, so it does not match kPrefix.
void AD_IronSourceAds_Manager::ImpressionSuccessEvent(const IronSourceImpressionData& impression) {
    engine::Log::Info("orvo - script: I got ImpressionSuccessEvent ToString(): " + impression.ToString());
    engine::Log::Info("orvo - script: I got ImpressionSuccessEvent allData: " + impression.allData());
}

// Same two lines as for a successful impression; the event's name in the text is what separates
// them.
void AD_IronSourceAds_Manager::ImpressionDataReadyEvent(const IronSourceImpressionData& impression) {
    engine::Log::Info("orvo - script: I got ImpressionDataReadyEvent ToString(): " + impression.ToString());
    engine::Log::Info("orvo - script: I got ImpressionDataReadyEvent allData: " + impression.allData());
}

}  // namespace game
