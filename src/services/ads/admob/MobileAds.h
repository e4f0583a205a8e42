#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/AppLifecycle.h"
#include "services/ads/admob/AdMobAds.h"

// The AdMob client library as the game uses it. On the desktop a sandbox network stands behind it;
// on a phone a bridge to the real SDK does. Every callback and event comes on the main thread,
// between frames, and never inside the call that caused it.
namespace services::admob {

// A load completes with an ad or an error; "neither" is possible and callers must survive it.
template <typename Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, const LoadAdError* error)>;

class MobileAds {
public:
    virtual ~MobileAds() = default;

    // Options, set before Initialize.
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;  // iOS: pause the app behind full-screen ads
    virtual void SetRaiseAdEventsOnMainThread(bool on) = 0;   // events on the engine's main thread
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;  // test devices

    // Starts the network and its mediation adapters; the callback gets null when no status came.
    virtual void Initialize(std::function<void(const InitializationStatus* status)> onComplete) = 0;

    // Loads one ad of a format for a unit id.
    virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback<InterstitialAd> onLoaded) = 0;
    virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                              LoadCallback<RewardedAd> onLoaded) = 0;
    virtual void LoadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                          LoadCallback<RewardedInterstitialAd> onLoaded) = 0;
    virtual void LoadAppOpen(const std::string& adUnitId, const AdRequest& request,
                             LoadCallback<AppOpenAd> onLoaded) = 0;
    virtual void LoadNativeOverlay(const std::string& adUnitId, const AdRequest& request,
                                   const NativeAdOptions& options, LoadCallback<NativeOverlayAd> onLoaded) = 0;

    // A banner view for a unit at a size and corner; it loads when asked.
    virtual std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnitId, const AdSize& size,
                                                         AdPosition position) = 0;

    // The app state notifier: foreground / background changes; returns an id for unsubscribing.
    virtual int SubscribeAppStateChanged(std::function<void(engine::AppState)> onChanged) = 0;
    virtual void UnsubscribeAppStateChanged(int id) = 0;

    // Opens the ad inspector; the callback gets null when it opened and closed without error.
    virtual void OpenAdInspector(std::function<void(const AdError* error)> onClosed) = 0;
};

}  // namespace services::admob
