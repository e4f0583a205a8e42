#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "services/ads/SdkEvent.h"

namespace services::max {

// The AppLovin MAX client as the game uses it: one SDK key, fullscreen units loaded, tested and shown
// by unit id, banners created at a position, and per-format events raised on the main thread.
enum class MaxErrorCode {
    Unspecified = -1,
    NoFill = 204,
    AdLoadFailed = -5001,
    AdDisplayFailed = -4205,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
    InvalidAdUnitId = -5603,
};
std::string_view MaxErrorCodeName(MaxErrorCode code);  // the network's name, as "NoFill"

struct MaxAdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;  // "INTER", "REWARDED", "REWARDED_INTER", "BANNER"
    std::string NetworkName;
    std::string Placement;
    double Revenue = 0.0;  // in dollars
};

struct MaxErrorInfo {
    MaxErrorCode Code = MaxErrorCode::Unspecified;
    std::string Message;
};

struct MaxReward {
    std::string Label;
    int Amount = 0;
};

struct MaxSdkConfiguration {
    bool IsSuccessfullyInitialized = false;
    std::string CountryCode;
};

enum class MaxBannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

struct MaxColor {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

// Events of a fullscreen format; each carries the unit id first.
struct MaxFullscreenEvents {
    SdkEvent<std::string, MaxAdInfo> OnAdLoadedEvent;
    SdkEvent<std::string, MaxErrorInfo> OnAdLoadFailedEvent;
    SdkEvent<std::string, MaxAdInfo> OnAdDisplayedEvent;
    SdkEvent<std::string, MaxErrorInfo, MaxAdInfo> OnAdDisplayFailedEvent;
    SdkEvent<std::string, MaxAdInfo> OnAdClickedEvent;
    SdkEvent<std::string, MaxAdInfo> OnAdHiddenEvent;
    SdkEvent<std::string, MaxAdInfo> OnAdRevenuePaidEvent;
};

struct MaxRewardedEvents : MaxFullscreenEvents {
    SdkEvent<std::string, MaxReward, MaxAdInfo> OnAdReceivedRewardEvent;
};

struct MaxBannerEvents {
    SdkEvent<std::string, MaxAdInfo> OnAdLoadedEvent;
    SdkEvent<std::string, MaxErrorInfo> OnAdLoadFailedEvent;
    SdkEvent<std::string, MaxAdInfo> OnAdClickedEvent;
    SdkEvent<std::string, MaxAdInfo> OnAdRevenuePaidEvent;
};

class MaxSdk {
public:
    virtual ~MaxSdk() = default;

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void SetHasUserConsent(bool consent) = 0;  // personalised ads; false serves non-personalised ones
    virtual void InitializeSdk() = 0;                  // no unit list; OnSdkInitializedEvent follows

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;  // no placement, no custom data

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    virtual void LoadRewardedInterstitialAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedInterstitialAdReady(const std::string& adUnitId) = 0;
    virtual void ShowRewardedInterstitialAd(const std::string& adUnitId) = 0;

    virtual void CreateBanner(const std::string& adUnitId, MaxBannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, MaxColor color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    SdkEvent<MaxSdkConfiguration> OnSdkInitializedEvent;
    MaxFullscreenEvents Interstitial;
    MaxRewardedEvents Rewarded;
    MaxRewardedEvents RewardedInterstitial;
    MaxBannerEvents Banner;
};

// A network that is never ready and raises nothing: what the game talks to when no client is provided.
std::unique_ptr<MaxSdk> NoMaxNetwork();

}  // namespace services::max
