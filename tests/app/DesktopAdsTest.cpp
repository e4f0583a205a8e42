#include <gtest/gtest.h>

#include "app/DesktopAds.h"
#include "engine/HeadlessRunner.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "scenes/AdObjects.h"
#include "scenes/AnalyticsSender.h"
#include "services/desktop/DesktopReachability.h"
#include "support/FakeAnalytics.h"

namespace app {
namespace {

using services::ads::AdFormat;
using services::ads::ScreenCorner;

// The scenes' ad objects over the four sandbox networks, with a plan in which only one of them fills:
// every request of the waterfalls ends at that network's ad.
struct OneNetwork {
    explicit OneNetwork(const std::string& network) {
        std::string error;
        auto plan = services::ads::AdPlan::FromJson(
            R"({"base": "empty", "latency": 0.2, "length": 2, "close_after": 1, "networks": {")" + network +
                R"(": {"fill": 1}}})",
            &error);
        EXPECT_TRUE(plan) << error;
        ads.emplace(engine, *plan, reachability, 5);
        ads->ProvideTo(engine);
        engine.Provide<engine::ProgressStore>(store.get());
        engine.Provide<services::Analytics>(&analytics);
        engine.Provide<services::Reachability>(&reachability);
        engine.RegisterScene("Ads", [](engine::Scene& s) {
            scenes::AddAnalyticsSender(s);
            scenes::AddAdObjects(s);
        });
        engine.LoadScene("Ads");
        Settle();
    }
    // Time for the start-up loads, closing whatever comes up meanwhile (AdMob's own app-open ad).
    void Settle() {
        for (int frame = 0; frame < 8 * 60; ++frame) {
            run.Frames(1);
            sandbox().Close();
        }
    }
    services::ads::AdSandbox& sandbox() { return ads->sandbox(); }
    // The network and format of the ad up within 1.5 s, then closes it: "" when none came.
    std::string Served() {
        for (int frame = 0; frame < 90 && !sandbox().fullScreenUp(); ++frame) run.Frames(1);
        const auto* up = sandbox().fullScreen();
        const std::string served = up ? up->network + " " + services::ads::FormatLabel(up->format) : "";
        Settle();
        return served;
    }
    std::string Banners() {
        std::string out;
        for (const auto& p : sandbox().placements())
            if (p.visible) out += (out.empty() ? "" : ", ") + p.network;
        return out;
    }

    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    testsupport::FakeAnalytics analytics;
    services::DesktopReachability reachability;
    std::optional<DesktopAds> ads;  // outlives the engine: ad objects go while the engine does
    engine::Engine engine{5};
    engine::HeadlessRunner run{engine};
};

TEST(DesktopAds, APlanThatFillsOneNetworkEndsEveryWaterfallAtItsAds) {
    engine::Log::SetQuiet(true);
    struct Case {
        const char* network;
        const char* interstitial;
        const char* rewarded;
        const char* banners;  // after the banner routine
    };
    for (const Case& c : {
             Case{"admob", "admob interstitial", "admob rewarded", "admob"},
             Case{"applovin", "applovin rewarded_interstitial", "applovin rewarded", "applovin"},
             Case{"ironsource", "ironsource interstitial", "ironsource rewarded", "ironsource"},
             Case{"orvo", "orvo interstitial", "orvo rewarded", "orvo"},
         }) {
        SCOPED_TRACE(c.network);
        OneNetwork one(c.network);
        game::AIO_Ads_Manager::instance->AIO_Show_INS();
        EXPECT_EQ(one.Served(), c.interstitial);
        game::AIO_Ads_Manager::instance->AIO_Show_RWD();
        EXPECT_EQ(one.Served(), c.rewarded);
        game::AIO_Ads_Manager::instance->AIO_Show_Banner();
        one.Settle();
        EXPECT_EQ(one.Banners(), c.banners);
    }
    engine::Log::SetQuiet(false);
}

}  // namespace
}  // namespace app
