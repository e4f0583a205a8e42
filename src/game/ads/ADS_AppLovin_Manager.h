#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "game/common/SingleInstance.h"
#include "services/ads/SdkEvent.h"
#include "services/ads/max/MaxSdk.h"

namespace game {

// The AppLovin MAX network: a rewarded interstitial and an extra-last interstitial in the interstitial
// waterfall, a rewarded ad in the rewarded waterfall, and a banner of its own. Failed loads are retried
// with a back-off per format; everything else asks the network whether a unit is ready.
class ADS_AppLovin_Manager : public SingleInstance<ADS_AppLovin_Manager> {
public:
    static constexpr float kShowDelay = 1.1f;   // ad-coming dialog, then the show
    static constexpr int kMaxBackoffPower = 6;  // 64 s

    void ApplyConsent();  // tells the network the player's stored choice about personalised ads

    // Set in the scene; they stand nowhere in the code.
    std::string MaxSdkKey;
    std::string RewardedInterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string InterstitialAdUnitId_Last_Extra;
    std::string BannerAdUnitId;

    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int rewardedInterstitialRetryAttempt = 0;  // also counts show requests that found the ad ready

    void Applovin_ShowRewardedInterstitialAd();   // interstitial step 3
    void Applovin_ShowInterstitial_Extra_Last();  // interstitial step 5
    void Applovin_ShowRewardedAd();               // rewarded step 2
    void AppLovin_Banner_Show();
    void AppLovin_Banner_Hide();
    bool HasInterstitialReady();  // either of its interstitial-type units
    bool HasRewardedReady();

    void LoadInterstitial();
    void LoadRewardedAd();
    void LoadRewardedInterstitialAd();

    // Seconds before the n-th consecutive failed load is tried again: 2, 4, 8, 16, 32, then 64.
    static float RetryDelay(int attempt);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Showing();  // tells the orchestrator a full-screen ad goes up
    using Load = void (ADS_AppLovin_Manager::*)();

    services::max::MaxSdk& sdk() const { return *sdk_; }
    void OnSdkInitialized();
    void SetUpInterstitial();
    void SetUpRewarded();
    void SetUpRewardedInterstitial();
    void SetUpBanner();
    void Backoff(int& attempt, const char* text, const services::max::MaxErrorInfo& error, Load load);
    engine::Routine Retry_After(float seconds, Load load);
    engine::Routine Show_Interstitial_Extra_Last();
    engine::Routine Show_Rewarded_Interstitial();

    void OnInterstitialLoadedEvent();
    void OnInterstitialFailedEvent(const services::max::MaxErrorInfo& error);
    void InterstitialFailedToDisplayEvent(const services::max::MaxErrorInfo& error);
    void OnInterstitialDismissedEvent();
    void OnInterstitialRevenuePaidEvent();

    void OnRewardedAdLoadedEvent();
    void OnRewardedAdFailedEvent(const services::max::MaxErrorInfo& error);
    void OnRewardedAdFailedToDisplayEvent(const services::max::MaxErrorInfo& error);
    void OnRewardedAdDisplayedEvent();
    void OnRewardedAdClickedEvent();
    void OnRewardedAdDismissedEvent();
    void OnRewardedAdReceivedRewardEvent();
    void OnRewardedAdRevenuePaidEvent();

    void OnRewardedInterstitialAdLoadedEvent();
    void OnRewardedInterstitialAdFailedEvent(const services::max::MaxErrorInfo& error);
    void OnRewardedInterstitialAdFailedToDisplayEvent(const services::max::MaxErrorInfo& error);
    void OnRewardedInterstitialAdDisplayedEvent();
    void OnRewardedInterstitialAdClickedEvent();
    void OnRewardedInterstitialAdDismissedEvent();
    void OnRewardedInterstitialAdReceivedRewardEvent();
    void OnRewardedInterstitialAdRevenuePaidEvent();

    void OnBannerAdLoadedEvent();
    void OnBannerAdFailedEvent(const services::max::MaxErrorInfo& error);
    void OnBannerAdClickedEvent();
    void OnBannerAdRevenuePaidEvent();

    services::max::MaxSdk* sdk_ = nullptr;
    std::unique_ptr<services::max::MaxSdk> noNetwork_;  // when the game provides no client
    std::vector<services::Subscription> subscriptions_;
    bool setUp_ = false;
};

}  // namespace game
