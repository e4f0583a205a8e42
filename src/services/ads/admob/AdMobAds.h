#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/ads/admob/AdMobTypes.h"

// The ad objects of the AdMob client library. Events are plain handlers, set by whoever holds the
// ad; the network calls them on the main thread, between frames, never inside the call that caused
// them. A handler left empty is skipped.
namespace services::admob {

// Events every full-screen ad raises, in this order for a shown ad: opened, impression, paid, then
// closed when the player closes it (or failed-to-open instead of all of them).
struct FullScreenContentEvents {
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
};

// A loaded full-screen ad of any format.
class FullScreenAd : public FullScreenContentEvents {
public:
    virtual ~FullScreenAd() = default;
    virtual bool CanShowAd() const = 0;                // loaded, not destroyed, not already shown
    virtual void Destroy() = 0;                        // frees it; later calls do nothing
    virtual ResponseInfo GetResponseInfo() const = 0;  // which network served it
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void Show() = 0;  // covers the screen; the events say what happened
};

class RewardedAd : public FullScreenAd {
public:
    virtual void Show(std::function<void(const Reward&)> onUserEarnedReward) = 0;  // called once, if watched
    virtual Reward GetRewardItem() const = 0;                                      // what watching pays
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    virtual void Show(std::function<void(const Reward&)> onUserEarnedReward) = 0;  // called once, if watched
    virtual Reward GetRewardItem() const = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

// A native ad drawn by the network in one of its templates, above the game.
class NativeOverlayAd {
public:
    virtual ~NativeOverlayAd() = default;
    // Lays the template out at a size and top-left position in the network's units.
    virtual void RenderTemplate(const NativeTemplateStyle& style, const AdSize& size, int x, int y) = 0;
    virtual void RenderTemplate(const NativeTemplateStyle& style, AdPosition position) = 0;
    virtual void Show() = 0;  // visible once rendered
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;

    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
};

// A banner strip: created once, then loaded (again) with fresh requests.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;  // OnBannerAdLoaded or OnBannerAdLoadFailed follows
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual std::optional<ResponseInfo> GetResponseInfo() const = 0;  // empty until a banner loaded

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const LoadAdError&)> OnBannerAdLoadFailed;
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
};

}  // namespace services::admob
