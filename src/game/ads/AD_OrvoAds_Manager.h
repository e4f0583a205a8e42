#pragma once
#include <memory>
#include <string>

#include "engine/Routine.h"
#include "game/common/SingleInstance.h"
#include "services/ads/orvo/OrvoAds.h"

namespace game {

// The Orvo Ads network: interstitial steps 4 and 6, the last rewarded step and the last banner. Two
// loaded flags, not the network, decide every show request.
class AD_OrvoAds_Manager : public SingleInstance<AD_OrvoAds_Manager>,
                           public services::orvo::IOrvoAdsInitializationListener,
                           public services::orvo::IOrvoAdsLoadListener,
                           public services::orvo::IOrvoAdsShowListener {
public:
    static constexpr float kShowDelay = 1.1f;
    static constexpr float kSecondLoadDelay = 1.0f;

    void ApplyConsent();  // tells the network the player's stored choice about personalised ads

    std::string OrvoAds_gameId;  // set in the scene
    bool _testMode = true;
    std::string BANNER_PLACEMENT = "banner";
    services::orvo::OrvoAdsBannerPosition bannerPosition = services::orvo::OrvoAdsBannerPosition::BOTTOM_CENTER;
    std::string _adUnitId = "Android_Interstitial";
    std::string _adUnitId_Reward = "Android_Rewarded";

    bool IS_Loaded_INS = false;  // cleared only by a failed show of the interstitial
    bool IS_Loaded_RWD = false;

    void InitializeAds();
    void OrvoADS_ShowInterstitialAd();             // interstitial step 4
    void OrvoADS_ShowInterstitialAd_Extra_LAST();  // interstitial step 6
    void OrvoADS_Show_RWD_VIDEO();                 // rewarded step 4, the last
    void OrvoADS_ShowBanner();                     // banner, after ironSource's failed
    void OrvoADS_HideBanner();                     // hidden, not destroyed

    // The network's listener calls.
    void OnInitializationComplete() override;
    void OnInitializationFailed(services::orvo::OrvoAdsInitializationError error, const std::string& message) override;
    void OnOrvoAdsAdLoaded(const std::string& placementId) override;
    void OnOrvoAdsFailedToLoad(const std::string& placementId, services::orvo::OrvoAdsLoadError error,
                               const std::string& message) override;
    void OnOrvoAdsShowFailure(const std::string& placementId, services::orvo::OrvoAdsShowError error,
                              const std::string& message) override;
    void OnOrvoAdsShowStart(const std::string& placementId) override;
    void OnOrvoAdsShowClick(const std::string& placementId) override;
    void OnOrvoAdsShowComplete(const std::string& placementId,
                               services::orvo::OrvoAdsShowCompletionState state) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    services::orvo::OrvoAds& sdk() const { return *sdk_; }
    void LoadBoth();
    engine::Routine Second_Load();
    engine::Routine Show_Interstitial_Delay();

    services::orvo::OrvoAds* sdk_ = nullptr;
    std::unique_ptr<services::orvo::OrvoAds> noNetwork_;  // when the game provides no client
};

}  // namespace game
