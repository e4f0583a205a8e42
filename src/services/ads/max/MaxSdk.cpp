#include "services/ads/max/MaxSdk.h"

namespace services::max {

// The views point at string literals, so they stay valid for the whole run.
std::string_view MaxErrorCodeName(MaxErrorCode code) {
    switch (code) {
        case MaxErrorCode::Unspecified:
            return "Unspecified";
        case MaxErrorCode::NoFill:
            return "NoFill";
        case MaxErrorCode::AdLoadFailed:
            return "AdLoadFailed";
        case MaxErrorCode::AdDisplayFailed:
            return "AdDisplayFailed";
        case MaxErrorCode::NetworkError:
            return "NetworkError";
        case MaxErrorCode::NetworkTimeout:
            return "NetworkTimeout";
        case MaxErrorCode::NoNetwork:
            return "NoNetwork";
        case MaxErrorCode::FullscreenAdAlreadyShowing:
            return "FullscreenAdAlreadyShowing";
        case MaxErrorCode::FullscreenAdNotReady:
            return "FullscreenAdNotReady";
        case MaxErrorCode::InvalidAdUnitId:
            return "InvalidAdUnitId";
    }
    // Reached by a value that matches no enumerator, such as 500 cast to MaxErrorCode; it reads
    // the same as -1.
    return "Unspecified";
}

namespace {

// Handlers can still subscribe to the inherited events, but no method here raises them: after
// InitializeSdk, OnSdkInitializedEvent does not follow.
class Silent : public MaxSdk {
public:
    void SetSdkKey(const std::string&) override {}
    void SetHasUserConsent(bool) override {}
    void InitializeSdk() override {}
    void LoadInterstitial(const std::string&) override {}
    // False even after a load, so a caller that tests before showing never gets to the show.
    bool IsInterstitialReady(const std::string&) override { return false; }
    void ShowInterstitial(const std::string&) override {}
    void LoadRewardedAd(const std::string&) override {}
    bool IsRewardedAdReady(const std::string&) override { return false; }
    void ShowRewardedAd(const std::string&) override {}
    void LoadRewardedInterstitialAd(const std::string&) override {}
    bool IsRewardedInterstitialAdReady(const std::string&) override { return false; }
    void ShowRewardedInterstitialAd(const std::string&) override {}
    void CreateBanner(const std::string&, MaxBannerPosition) override {}
    void SetBannerBackgroundColor(const std::string&, MaxColor) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}
};

}  // namespace

std::unique_ptr<MaxSdk> NoMaxNetwork() { return std::make_unique<Silent>(); }

}  // namespace services::max
