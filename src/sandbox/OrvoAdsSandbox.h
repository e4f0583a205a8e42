#pragma once
#include <map>
#include <memory>
#include <string>

#include "sandbox/SandboxSlots.h"
#include "services/ads/orvo/OrvoAds.h"

namespace services::orvo {

// Orvo Ads on the desktop: the client interface on the shared ad sandbox. The game id is a number of
// digits; anything else fails initialisation with INVALID_ARGUMENT, and loads after a failed start
// fail with INITIALIZE_FAILED. Placements are those of the sandbox game's dashboard (see kPlacements);
// others fail to load with INVALID_ARGUMENT. A show ends in completed when the player watched to the
// end, skipped when closed earlier. A banner show loads the banner placement when it has no ad yet.
// Listeners are called only while they listen.
class OrvoAdsSandbox : public OrvoAds {
public:
    static constexpr const char* kNetwork = "orvo";
    static const std::map<std::string, ads::AdFormat>& kPlacements();

    explicit OrvoAdsSandbox(ads::AdSandbox& sandbox);
    ~OrvoAdsSandbox() override;

    void Initialize(const std::string& gameId, bool testMode, IOrvoAdsInitializationListener* listener) override;
    void SetGdprConsent(bool consent) override { sandbox_.SetPersonalised(kNetwork, consent); }
    void Load(const std::string& placementId, IOrvoAdsLoadListener* listener) override;
    void Show(const std::string& placementId, IOrvoAdsShowListener* listener) override;
    void BannerSetPosition(OrvoAdsBannerPosition position) override;
    void BannerShow(const std::string& placementId) override;
    void BannerHide(bool destroy) override;

    bool testMode() const { return testMode_; }
    static bool ValidGameId(const std::string& gameId);

private:
    enum class Init { NotStarted, Pending, Done, Failed };
    ads::FullScreenSlot* SlotFor(const std::string& placementId);
    template <typename Listener, typename Call>
    void Tell(Listener* listener, Call call);  // on the queue, if the listener still listens

    ads::AdSandbox& sandbox_;
    Init init_ = Init::NotStarted;
    bool testMode_ = true;
    std::map<std::string, std::unique_ptr<ads::FullScreenSlot>> placements_;
    std::unique_ptr<ads::BannerSlot> banner_;
    std::string bannerPlacement_;
    ads::ScreenCorner bannerCorner_ = ads::ScreenCorner::BottomCenter;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace services::orvo
