#pragma once
#include <map>
#include <memory>
#include <string>

#include "sandbox/AdSandbox.h"
#include "services/ads/admob/MobileAds.h"

namespace services::admob {

// AdMob's codes, as its SDK reports them.
enum LoadErrorCode { kInternalError = 0, kInvalidRequest = 1, kNetworkError = 2, kNoFill = 3 };
enum ShowErrorCode {
    kShowInternalError = 0,
    kAdReused = 1,
    kAdNotReady = 2,
    kAppNotForeground = 3,
    kAlreadyShowing = 4
};

// AdMob on the desktop: the client interface backed by the shared ad sandbox, in test mode. Unit ids
// have AdMob's form "ca-app-pub-" + 16 digits + "/" + 10 digits; anything else is an invalid request.
// Banners sit where they are asked for (the adapter asks for the bottom-right); a native overlay sits
// where it is rendered, in network units (canvas units). Each loaded ad can be shown once.
class AdMobSandbox : public MobileAds {
public:
    static constexpr const char* kNetwork = "admob";

    explicit AdMobSandbox(ads::AdSandbox& sandbox);
    ~AdMobSandbox() override;

    void SetiOSAppPauseOnBackground(bool pause) override { pauseOnBackground_ = pause; }
    void SetRaiseAdEventsOnMainThread(bool on) override { mainThreadEvents_ = on; }
    void SetRequestConfiguration(const RequestConfiguration& configuration) override {
        configuration_ = configuration;
        sandbox_.SetPersonalised(kNetwork, !configuration.nonPersonalizedAds);
    }
    void Initialize(std::function<void(const InitializationStatus* status)> onComplete) override;

    void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                          LoadCallback<InterstitialAd> onLoaded) override;
    void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                      LoadCallback<RewardedAd> onLoaded) override;
    void LoadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback<RewardedInterstitialAd> onLoaded) override;
    void LoadAppOpen(const std::string& adUnitId, const AdRequest& request, LoadCallback<AppOpenAd> onLoaded) override;
    void LoadNativeOverlay(const std::string& adUnitId, const AdRequest& request, const NativeAdOptions& options,
                           LoadCallback<NativeOverlayAd> onLoaded) override;

    std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnitId, const AdSize& size,
                                                 AdPosition position) override;

    int SubscribeAppStateChanged(std::function<void(engine::AppState)> onChanged) override;
    void UnsubscribeAppStateChanged(int id) override;
    void OpenAdInspector(std::function<void(const AdError* error)> onClosed) override;

    const RequestConfiguration& requestConfiguration() const { return configuration_; }
    bool pauseOnBackground() const { return pauseOnBackground_; }
    bool mainThreadEvents() const { return mainThreadEvents_; }

    static bool ValidUnitId(const std::string& adUnitId);
    static LoadAdError ErrorFor(ads::AdSandbox::LoadOutcome outcome);  // the network's error for an outcome

private:
    template <typename Ad, typename Impl>
    void LoadFullScreen(const std::string& adUnitId, ads::AdFormat format, LoadCallback<Ad> onLoaded);

    ads::AdSandbox& sandbox_;
    RequestConfiguration configuration_;
    bool pauseOnBackground_ = false;
    bool mainThreadEvents_ = false;
    std::map<int, int> appStateSubscriptions_;  // our id → the engine lifecycle's id
    // Listeners are held here; queued changes reach only those still subscribed.
    std::map<int, std::shared_ptr<std::function<void(engine::AppState)>>> appStateListeners_;
    int nextSubscription_ = 1;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace services::admob
