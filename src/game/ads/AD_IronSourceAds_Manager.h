/*
 * Declares a single-instance component that owns its event subscriptions and points to a network
 * client chosen in Awake. The public methods are requests and questions from the rest of the ad
 * code; they go through sdk(), so they need Awake to have succeeded. The private handlers are
 * reached only through the subscriptions made in Subscribe. Two routines cover what takes time:
 * the repeating load check and the short delay before an interstitial.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "game/common/SingleInstance.h"
#include "services/ads/SdkEvent.h"
#include "services/ads/ironsource/IronSource.h"

namespace game {

// The ironSource network: interstitial step 2, rewarded step 3 and the second banner. It keeps an
// interstitial loaded with a check every 10 s, and logs every event of both of the network's families.
class AD_IronSourceAds_Manager : public SingleInstance<AD_IronSourceAds_Manager> {
public:
    // Seconds between the orchestrator's dialog and the interstitial. Readiness is asked again
    // after it, because the ad may be gone by then.
    static constexpr float kShowDelay = 1.1f;
    // Seconds between two checks, and so the longest an online device goes without a new load
    // request while no interstitial is ready.
    static constexpr float kInterstitialCheckSeconds = 10.0f;

    // Start calls this before init; a later call passes on a changed choice.
    void ApplyConsent();  // tells the network the player's stored choice about personalised ads

    // Read once, in Start, so a key assigned after that has no effect here.
    std::string appKey;  // set in the scene

    // Returns before the ad is visible, and goes to AppLovin if none is ready.
    void ShowInterstitial();   // interstitial step 2
    // Goes to Orvo if no video is available.
    void ShowRewardedVideo();  // rewarded step 3
    bool HasInterstitialReady();
    bool HasRewardedReady();
    bool Online() const;     // the rewarded waterfall ends here when the device is offline
    // Replaced by Orvo's banner if the load fails, which is learned through an event and not from
    // this call.
    void Show_Banner_ADS();  // banner, after AdMob's failed
    void HideBanner_ADS();
    void LoadInterstitial();
    bool IsRewardVideoAvailable();

    // Zero for a discarded copy, before the first enable and after OnDestroy. Disabling the
    // component does not lower it.
    size_t subscriptions() const { return subscriptions_.size(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    // Gives up the subscriptions before calling the base version, which an override must keep
    // calling.
    void OnDestroy() override;

private:
    void Showing();  // tells the orchestrator a full-screen ad goes up
    using IronSourceAdInfo = services::ironsource::IronSourceAdInfo;
    using IronSourceError = services::ironsource::IronSourceError;
    using IronSourcePlacement = services::ironsource::IronSourcePlacement;
    using IronSourceImpressionData = services::ironsource::IronSourceImpressionData;
    using IronSourceCredits = services::ironsource::IronSourceCredits;

    // Dereferences without a check, so it must not be called before Awake has set the pointer, nor
    // on a discarded copy.
    services::ironsource::IronSource& sdk() const { return *sdk_; }
    void Subscribe();
    // A template because the events pass different arguments, from none to an id with an error.
    // The event is taken by reference, since the subscription has to be made on the network's own
    // object, and what Subscribe returns is kept in the list.
    template <typename Event, typename Handler>
    void Add(Event& event, Handler handler) {
        subscriptions_.push_back(event.Subscribe(std::move(handler)));
    }
    // Started once, from Start, and never ends by itself.
    engine::Routine Interstitial_Check();
    // Started anew by each interstitial request that finds an ad ready, so two can run at the same
    // time.
    engine::Routine Show_Interstitial_Delay();

    void SdkInitializationCompletedEvent();
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool value);
    // The handler that grants the reward; the other rewarded handlers only log.
    void RewardedVideoAdRewardedEvent(const IronSourcePlacement& placement);
    void RewardedVideoAdClickedEvent(const IronSourcePlacement& placement);
    void RewardedVideoAdShowFailedEvent(const IronSourceError& error);
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const IronSourceError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const IronSourceError& error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();
    void BannerAdLoadedEvent();
    // Attached to the banner's load failure; besides logging, it asks Orvo for a banner.
    void Banner_VideoAdShowFailedEvent(const IronSourceError& error);
    void BannerAdClickedEvent();
    void BannerAdScreenPresentedEvent();
    void BannerAdScreenDismissedEvent();
    void BannerAdLeftApplicationEvent();
    void RewardedVideoAdOpenedDemandOnlyEvent(const std::string& instanceId);
    void RewardedVideoAdClosedDemandOnlyEvent(const std::string& instanceId);
    void RewardedVideoAdLoadedDemandOnlyEvent(const std::string& instanceId);
    void RewardedVideoAdRewardedDemandOnlyEvent(const std::string& instanceId);
    void RewardedVideoAdClickedDemandOnlyEvent(const std::string& instanceId);
    void RewardedVideoAdLoadFailedDemandOnlyEvent(const std::string& instanceId, const IronSourceError& error);
    void RewardedVideoAdShowFailedDemandOnlyEvent(const std::string& instanceId, const IronSourceError& error);
    void InterstitialAdReadyDemandOnlyEvent(const std::string& instanceId);
    void InterstitialAdClickedDemandOnlyEvent(const std::string& instanceId);
    void InterstitialAdOpenedDemandOnlyEvent(const std::string& instanceId);
    void InterstitialAdClosedDemandOnlyEvent(const std::string& instanceId);
    void InterstitialAdLoadFailedDemandOnlyEvent(const std::string& instanceId, const IronSourceError& error);
    void InterstitialAdShowFailedDemandOnlyEvent(const std::string& instanceId, const IronSourceError& error);
    void OfferwallOpenedEvent();
    void OfferwallClosedEvent();
    void OfferwallShowFailedEvent(const IronSourceError& error);
    void OfferwallAdCreditedEvent(const IronSourceCredits& credits);
    void GetOfferwallCreditsFailedEvent(const IronSourceError& error);
    void OfferwallAvailableEvent(bool value);
    void ImpressionSuccessEvent(const IronSourceImpressionData& impression);
    void ImpressionDataReadyEvent(const IronSourceImpressionData& impression);
    // The handlers from here on serve the events grouped by ad kind and only log.
    void ReardedVideoOnAdOpenedEvent(const IronSourceAdInfo& info);
    void ReardedVideoOnAdClosedEvent(const IronSourceAdInfo& info);
    void ReardedVideoOnAdAvailable(const IronSourceAdInfo& info);
    void ReardedVideoOnAdUnavailable();
    void ReardedVideoOnAdShowFailedEvent(const IronSourceError& error, const IronSourceAdInfo& info);
    void ReardedVideoOnAdRewardedEvent(const IronSourcePlacement& placement, const IronSourceAdInfo& info);
    void ReardedVideoOnAdClickedEvent(const IronSourcePlacement& placement, const IronSourceAdInfo& info);
    void InterstitialOnAdReadyEvent(const IronSourceAdInfo& info);
    void InterstitialOnAdLoadFailed(const IronSourceError& error);
    void InterstitialOnAdOpenedEvent(const IronSourceAdInfo& info);
    void InterstitialOnAdClosedEvent(const IronSourceAdInfo& info);
    void InterstitialOnAdShowSucceededEvent(const IronSourceAdInfo& info);
    void InterstitialOnAdShowFailedEvent(const IronSourceError& error, const IronSourceAdInfo& info);
    void InterstitialOnAdClickedEvent(const IronSourceAdInfo& info);
    void BannerOnAdLoadedEvent(const IronSourceAdInfo& info);
    void BannerOnAdLoadFailedEvent(const IronSourceError& error);
    void BannerOnAdClickedEvent(const IronSourceAdInfo& info);
    void BannerOnAdScreenPresentedEvent(const IronSourceAdInfo& info);
    void BannerOnAdScreenDismissedEvent(const IronSourceAdInfo& info);
    void BannerOnAdLeftApplicationEvent(const IronSourceAdInfo& info);

    // Does not own the client. Null until Awake succeeds, and null for good in a discarded copy.
    services::ironsource::IronSource* sdk_ = nullptr;
    std::unique_ptr<services::ironsource::IronSource> noNetwork_;  // when the game provides no client
    // Being non-empty also marks that Subscribe has run. It is declared after noNetwork_, so it is
    // destroyed first, while a client owned there still exists.
    std::vector<services::Subscription> subscriptions_;
};

}  // namespace game
