#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/common/SingleInstance.h"
#include "services/DeviceClock.h"
#include "services/SystemClock.h"
#include "services/ads/admob/MobileAds.h"

namespace game {

// The AdMob network: three interstitial slots, a banner view, a rewarded ad, a rewarded interstitial,
// an app-open ad and a native overlay, one ad per slot. First step of the interstitial, rewarded and
// banner waterfalls and their last three interstitial steps; it alone drives the app-open ad and the
// native overlay. Every network callback comes between frames and may outlive this adapter, so each
// one holds a handle to it and does nothing once it is gone.
class ADS_GoogleMobileAdsController : public SingleInstance<ADS_GoogleMobileAdsController> {
public:
    static constexpr float kPleaseWaitAt = 0.5f;
    static constexpr int64_t kAppOpenTimeoutSeconds = 4 * 3600;  // TIMEOUT
    static constexpr int kNativeWidth = 768;                     // network units

    void ApplyConsent();  // tells the network the player's stored choice about personalised ads
    static constexpr int kNativeHeight = 750;

    // Unit ids (scene data; the defaults are the network's public test units).
    std::string adUnitId_Banner = "ca-app-pub-3940256099942544/6300978111";
    std::string adUnitId_INST = "ca-app-pub-3940256099942544/1033173712";
    std::string adUnitId_INS_2 = "ca-app-pub-3940256099942544/1033173712";
    std::string adUnitId_INS_3 = "ca-app-pub-3940256099942544/1033173712";
    std::string adUnitId_RWD_Video = "ca-app-pub-3940256099942544/5224354917";
    std::string adUnitId_RWD_INS = "ca-app-pub-3940256099942544/5354046379";
    std::string adUnitId_AppOpen = "ca-app-pub-3940256099942544/9257395921";
    std::string _adUnitId_NATIVE = "ca-app-pub-3940256099942544/2247696110";
    bool IS_AppOPEN_ADS_CAN_Disable = false;  // skips exactly the next app-open attempt
    services::admob::NativeAdOptions Option{services::admob::NativeAdOptions::MediaAspectRatio::Landscape,
                                            services::admob::NativeAdOptions::AdChoicesPlacement::TopRight};
    services::admob::NativeTemplateStyle Style{"medium"};

    static inline std::vector<std::string> TestDeviceIds = {"SIMULATOR", "3F2A9C41D07B4E58A1C6E9027B5D4F83"};
    static inline std::optional<bool> _isInitialized;  // absent: not started; false: under way

    // Waterfall steps
    void ADMOB_ShowInterstitialAd();    // interstitial step 1
    void ADMOB_RWD_INS_ShowAd();        // step 7
    void ADMOB_ShowAd_INS_2();          // step 8
    void ADMOB_ShowAd_INS_3();          // step 9
    void ADMOB_ShowRewardedAd();        // rewarded step 1
    bool HasInterstitialReady() const;  // any of its four interstitial-type slots
    bool HasRewardedReady() const;

    // Banner
    void Show_Banner_ADS();  // shows a loaded banner, or loads one
    void Hide_Banner_ADS();
    void CreateBannerView();
    void LoadAd_Banner();
    void DestroyAd_Banner();
    void FAil_TO_NextBanner_Show();

    // App-open and native overlay
    void ShowAd_AppOpen();
    void OnAppStateChanged(engine::AppState state);
    void ADMOB_NATIVE_ShowAd();
    void ADMOB_NATIVE_HideAd();
    void RenderAd();

    // Slots
    void LoadAd_INS();
    void LoadAd_INS_2();
    void LoadAd_INS_3();
    void LoadAd_RWD();
    void LoadAd_RWD_INS();
    void LoadAd_AppOpen();
    void LoadAd_NATIVE();
    void DestroyAd_INS();
    void DestroyAd_INS_2();
    void DestroyAd_INS_3();
    void DestroyAd_RWD();
    void DestroyAd_RWD_INS();
    void DestroyAd_AppOpen();
    void DestroyAd();  // the native overlay
    void Call_For_Ads_Preload();

    // Diagnostics
    void OpenAdInspector();
    void LogResponseInfo_INS();
    void LogResponseInfo_Banner();
    void LogResponseInfo_RWD();
    void LogResponseInfo_RWD_INS();
    void LogResponseInfo();  // the app-open ad

    bool IS_Banner_Loaded = false;  // a banner loaded into the view and not yet shown

    struct SlotLines;   // the fixed log lines of one slot's loading
    struct EventLines;  // the fixed log lines of a held ad's events

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    using Handle = engine::Ref<ADS_GoogleMobileAdsController>;

    services::admob::MobileAds* network();
    void Initialize();
    engine::Routine StartUp();
    services::LocalSeconds Now();

    template <typename Ad>
    using Slot = std::shared_ptr<Ad> ADS_GoogleMobileAdsController::*;

    template <typename Ad>
    void DestroySlot(Slot<Ad> slot, const SlotLines& lines);
    template <typename Ad, typename Load>
    void LoadSlot(Slot<Ad> slot, const SlotLines& lines, const EventLines& events, Load load);
    template <typename Ad>
    void RegisterEvents(Ad& ad, const EventLines& lines);
    template <typename Ad>
    static bool CanShow(const std::shared_ptr<Ad>& ad) {
        return ad != nullptr && ad->CanShowAd();
    }
    // Shows the slot's ad and tracks it, or logs, loads and tracks it as not ready (false).
    bool ShowInterstitialSlot(Slot<services::admob::InterstitialAd> slot, const char* showing, const char* notReady,
                              void (ADS_GoogleMobileAdsController::*load)(), int track);
    void RegisterBanner(services::admob::BannerView& view);
    void KeepWhileShown(std::shared_ptr<void> ad);
    void ReleaseShown(const void* ad);
    void SendEvent(const char* name);

    std::shared_ptr<services::admob::InterstitialAd> _interstitialAd, _interstitialAd_2, _interstitialAd_3;
    std::unique_ptr<services::admob::BannerView> _bannerView;
    std::shared_ptr<services::admob::RewardedAd> _rewardedAd;
    std::shared_ptr<services::admob::RewardedInterstitialAd> _rewardedInterstitialAd;
    std::shared_ptr<services::admob::AppOpenAd> _appOpenAd;
    services::LocalSeconds _expireTime = 0;
    std::shared_ptr<services::admob::NativeOverlayAd> _nativeOverlayAd;

    // Ads on the screen: a reload may clear their slot, but they live until they close, so a video
    // being watched still pays its reward.
    std::vector<std::shared_ptr<void>> onScreen_;
    int appStateSubscription_ = 0;
    bool missingNetworkLogged_ = false;
    std::optional<services::SystemClock> ownClock_;
};

}  // namespace game
