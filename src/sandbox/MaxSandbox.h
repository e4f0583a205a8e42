#pragma once
#include <map>
#include <memory>
#include <string>

#include "sandbox/SandboxSlots.h"
#include "services/ads/max/MaxSdk.h"

namespace services::max {

// AppLovin MAX on the desktop: the client interface on the shared ad sandbox. Unit ids have MAX's
// form, 16 hexadecimal digits; anything else fails to load with InvalidAdUnitId. Events follow the
// network's order: displayed, revenue paid, (rewarded formats) received reward, hidden. A show of a
// unit with nothing ready fails to display with FullscreenAdNotReady. Banners load when created,
// refresh every 30 s, and a show asked for before the banner exists takes effect once it does.
class MaxSandbox : public MaxSdk {
public:
    static constexpr const char* kNetwork = "applovin";
    static constexpr double kBannerRefreshSeconds = 30.0;

    explicit MaxSandbox(ads::AdSandbox& sandbox);
    ~MaxSandbox() override;

    void SetSdkKey(const std::string& sdkKey) override { sdkKey_ = sdkKey; }
    void SetHasUserConsent(bool consent) override { sandbox_.SetPersonalised(kNetwork, consent); }
    void InitializeSdk() override;

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId) override;
    void LoadRewardedInterstitialAd(const std::string& adUnitId) override;
    bool IsRewardedInterstitialAdReady(const std::string& adUnitId) override;
    void ShowRewardedInterstitialAd(const std::string& adUnitId) override;

    void CreateBanner(const std::string& adUnitId, MaxBannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, MaxColor color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    static bool ValidUnitId(const std::string& adUnitId);
    static MaxErrorInfo ErrorFor(ads::AdSandbox::LoadOutcome outcome);

private:
    ads::FullScreenSlot& UnitFor(const std::string& adUnitId, ads::AdFormat format);
    void Load(const std::string& adUnitId, ads::AdFormat format, MaxFullscreenEvents& events);
    bool Ready(const std::string& adUnitId, ads::AdFormat format);
    void Show(const std::string& adUnitId, ads::AdFormat format, MaxFullscreenEvents& events,
              MaxRewardedEvents* rewarded);
    void LoadBanner(const std::string& adUnitId);
    MaxAdInfo InfoFor(const std::string& adUnitId, ads::AdFormat format);

    ads::AdSandbox& sandbox_;
    std::string sdkKey_;
    std::map<std::string, std::unique_ptr<ads::FullScreenSlot>> units_;  // by format and unit id
    std::map<std::string, std::unique_ptr<ads::BannerSlot>> banners_;
    std::map<std::string, bool> bannerWanted_;  // shows and hides asked for, also before the banner exists
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace services::max
