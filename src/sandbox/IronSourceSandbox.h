#pragma once
#include <memory>
#include <optional>
#include <string>

#include "sandbox/SandboxSlots.h"
#include "services/ads/ironsource/IronSource.h"

namespace services::ironsource {

// The sandbox network's error codes, with its own descriptions.
enum IronSourceErrorCode {
    kInitFailed = 508,
    kNoAdsToShow = 509,
    kServerResponseFailed = 510,
    kNoInternetConnection = 520,
    kShowWhileShowing = 1036,
    kRewardedNotAvailable = 1023,
};

// ironSource on the desktop: the client interface on the shared ad sandbox. Initialisation needs an
// app key (an empty one fails it, and every later load with it). Rewarded videos load by themselves
// once initialised, again after each show and, after a failure, every 15 s; their availability is
// raised in both families. Each event that both families carry is raised in both, the plain family
// first; the rest (initialisation, rewarded started and ended, impressions) in the plain family only.
// The game never opens the offerwall or asks for demand-only ads, so those events are never raised.
class IronSourceSandbox : public IronSource {
public:
    static constexpr const char* kNetwork = "ironsource";
    static constexpr double kRewardedRetrySeconds = 15.0;

    explicit IronSourceSandbox(ads::AdSandbox& sandbox);
    ~IronSourceSandbox() override;

    void validateIntegration() override;
    void init(const std::string& appKey) override;
    void setConsent(bool consent) override { sandbox_.SetPersonalised(kNetwork, consent); }
    void loadInterstitial() override;
    bool isInterstitialReady() override { return interstitial_.ready(); }
    void showInterstitial() override;
    bool isRewardedVideoAvailable() override { return rewarded_.ready(); }
    void showRewardedVideo() override;
    void loadBanner(IronSourceBannerSize size, IronSourceBannerPosition position) override;
    void displayBanner() override;
    void hideBanner() override;
    void onApplicationPause(bool paused) override;

    bool paused() const { return paused_; }
    static IronSourceError ErrorFor(ads::AdSandbox::LoadOutcome outcome);

private:
    enum class Init { NotStarted, Pending, Done, Failed };
    // What one full-screen kind raises, in both families; `earned` only for rewarded videos.
    struct FullScreenRaises {
        std::function<void(const IronSourceError&, const IronSourceAdInfo&)> showFailed;
        std::function<void(const IronSourceAdInfo&)> opened, earned, clicked, closed;
    };
    std::optional<ads::AdSandbox::ShowResult> ShowFullScreen(ads::FullScreenSlot& slot, ads::AdFormat format,
                                                             const IronSourceError& notReady, FullScreenRaises raises);
    void LoadRewarded();
    void RewardedAvailability(bool available);
    void Impression(ads::AdFormat format, const IronSourceAdInfo& info);
    IronSourceAdInfo InfoFor(ads::AdFormat format);
    void Later(std::function<void()> work);  // on the queue, skipped once this network is gone
    bool FailedInit(std::function<void(IronSourceError)> report);

    ads::AdSandbox& sandbox_;
    Init init_ = Init::NotStarted;
    ads::FullScreenSlot interstitial_;
    ads::FullScreenSlot rewarded_;
    std::unique_ptr<ads::BannerSlot> banner_;
    bool bannerWanted_ = false;
    bool paused_ = false;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace services::ironsource
