#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/HeadlessRunner.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "game/ads/ADS_GoogleMobileAdsController.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/common/StoreKeys.h"
#include "scenes/AdObjects.h"
#include "scenes/AnalyticsSender.h"
#include "scenes/Scenes.h"
#include "services/ads/admob/AdMobSandbox.h"
#include "services/ads/sandbox/AdSandbox.h"
#include "services/desktop/DesktopReachability.h"
#include "support/FakeAnalytics.h"

namespace game {
namespace {

using services::ads::AdFormat;
using services::ads::AdSandbox;

// One seeded run: the game's scenes on the sandbox network, driven by random player and app moves.
// The sandbox outlives the engine, as in the game: ads held by components go while the engine does.
struct SeededRun {
    explicit SeededRun(uint32_t seed) : rng(seed) {
        engine = std::make_unique<engine::Engine>(seed);
        engine->Provide<engine::ProgressStore>(store.get());
        engine->Provide<services::Analytics>(&analytics);
        services::ads::AdPlan plan = *services::ads::AdPlan::Preset(Pick({"test", "flaky", "ready"}));
        // Short ads, so that a run sees many of them; fill and failures stay the preset's.
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                           AdFormat::AppOpen, AdFormat::Banner, AdFormat::NativeOverlay}) {
            services::ads::FormatPlan p = plan.For("admob", f);
            p.closeAfter = 0.4;
            p.length = 1.0;
            p.minLatency = 0.05;
            p.maxLatency = Chance(0.5) ? 0.3 : 2.5;
            p.showFail = Chance(0.3) ? 0.2 : 0.0;
            plan.SetAll(f, p);
        }
        sandbox.emplace(*engine, plan, &reach, seed);
        admob.emplace(*sandbox);
        engine->Provide<services::admob::MobileAds>(&*admob);
        engine->RegisterScene("Menu", [](engine::Scene& s) {
            scenes::AddAnalyticsSender(s);
            scenes::AddAdObjects(s);
        });
        scenes::RegisterScenes(*engine);
        engine->LoadScene(Chance(0.5) ? "Home" : "Menu");
    }
    ~SeededRun() { engine.reset(); }

    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; }
    template <size_t N>
    const char* Pick(const char* const (&options)[N]) {
        return options[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
    }

    // The player's close (or back key): a rewarded ad counts as watched when its countdown is over.
    void Close(bool back) {
        const AdSandbox::FullScreen* up = sandbox->fullScreen();
        const bool rewardedDone =
            up != nullptr && up->format == AdFormat::Rewarded && sandbox->fullScreenSecondsLeft() <= 0.0;
        if ((back ? sandbox->BackKey() : sandbox->Close()) && rewardedDone) ++watched;
    }

    void RandomMove() {
        auto* ads = AIO_Ads_Manager::instance;
        auto* net = ADS_GoogleMobileAdsController::instance;
        ASSERT_NE(ads, nullptr);
        ASSERT_NE(net, nullptr);
        switch (std::uniform_int_distribution<int>(0, 13)(rng)) {
            case 0:
                ads->AIO_Show_INS();
                ++interstitialRequests;
                break;
            case 1:
            case 2:
                ads->AIO_Show_RWD();
                break;
            case 3:
                ads->AIO_Show_Banner();
                break;
            case 4:
                ads->AIO_Hide_Banner();
                break;
            case 5:
                net->ADMOB_NATIVE_ShowAd();
                break;
            case 6:
                net->ADMOB_NATIVE_HideAd();
                break;
            case 7:
                net->ADMOB_RWD_INS_ShowAd();
                break;  // the last network's hand-over
            case 8:
                engine->lifecycle().Change(Chance(0.5) ? engine::AppState::Background : engine::AppState::Foreground);
                break;
            case 9:
                engine->LoadScene(Chance(0.5) ? "Home" : "Menu");
                break;
            case 10:
                Close(false);
                break;
            case 11:
                Close(true);
                break;
            case 12:
                sandbox->ClickFullScreen();
                break;
            case 13:
                reach.SetOffline(Chance(0.3));
                break;
        }
    }

    std::mt19937 rng;
    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    testsupport::FakeAnalytics analytics;
    services::DesktopReachability reach;
    std::optional<AdSandbox> sandbox;
    std::optional<services::admob::AdMobSandbox> admob;
    std::unique_ptr<engine::Engine> engine;
    int watched = 0;
    int interstitialRequests = 0;
};

int Count(const testsupport::FakeAnalytics& analytics, const std::string& name) {
    int n = 0;
    for (const auto& e : analytics.events) n += e.sdkName == name;
    return n;
}

int PersistentObjects(engine::Engine& engine, const char* name) {
    int n = 0;
    for (engine::Scene* s : {&engine.scene(), &engine.persistentScene()})
        for (const auto& o : s->objects()) n += o->name() == name && o->activeInHierarchy();
    return n;
}

TEST(AdSandboxProperty, RandomSchedulesKeepTheInvariantsAndPayOneRewardPerWatchedVideo) {
    engine::Log::SetQuiet(true);
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        SeededRun run(seed);
        engine::HeadlessRunner frames(*run.engine);
        for (int frame = 0; frame < 2000; ++frame) {
            frames.Frames(1);
            if (run.Chance(0.08)) run.RandomMove();
            ASSERT_FALSE(testing::Test::HasFatalFailure()) << "seed " << seed;
            EXPECT_LE(PersistentObjects(*run.engine, "ADMOB_ADS"), 1) << "seed " << seed;
        }
        // Let the last ad end: the player closes it once the close works.
        run.reach.SetOffline(false);
        for (int frame = 0; frame < 600 && run.sandbox->fullScreenUp(); ++frame) {
            frames.Frames(1);
            if (run.sandbox->CanClose() && run.sandbox->fullScreenSecondsLeft() <= 0.0) run.Close(false);
        }
        frames.Seconds(1.0);
        ASSERT_FALSE(run.sandbox->fullScreenUp()) << "seed " << seed;
        EXPECT_EQ(run.store->GetInt(keys::kRewardValue), run.watched) << "seed " << seed;
        EXPECT_EQ(Count(run.analytics, "AAA_INS_ADS_CALL"), run.interstitialRequests) << "seed " << seed;
        EXPECT_GE(Count(run.analytics, "R_RWD_SHOW_1_Admob"), run.watched) << "seed " << seed;
        EXPECT_EQ(PersistentObjects(*run.engine, "ADMOB_ADS"), 1) << "seed " << seed;
        EXPECT_EQ(PersistentObjects(*run.engine, "ADS_MANAGER"), 1) << "seed " << seed;
        EXPECT_FALSE(run.engine->applicationPaused()) << "seed " << seed << ": no ad left the game paused";
    }
    engine::Log::SetQuiet(false);
}

// Unit ids go to the network as the scene has them; an empty or malformed one fails there, with the
// network's own error on the slot's error line, and the game plays on.
TEST(AdSandboxProperty, EmptyAndMalformedUnitIdsFailAtTheNetworkAndTheGameGoesOn) {
    SeededRun run(7);
    engine::HeadlessRunner frames(*run.engine);
    frames.Frames(1);
    auto* admob = ADS_GoogleMobileAdsController::instance;
    ASSERT_NE(admob, nullptr);
    admob->adUnitId_INST = "";
    admob->adUnitId_RWD_Video = "ca-app-pub-12/34";
    engine::Log::Capture log;
    frames.Seconds(2.0);  // the start-up loads both
    const std::string invalid = "Code: 1, Domain: com.google.android.gms.ads, Message: Invalid request";
    EXPECT_EQ(log.Count("Interstitial ad failed to load an ad with error : " + invalid), 1);
    EXPECT_EQ(log.Count("Rewarded ad failed to load an ad with error : " + invalid), 1);
    AIO_Ads_Manager::instance->AIO_Show_INS();
    AIO_Ads_Manager::instance->AIO_Show_RWD();
    frames.Seconds(1.0);
    EXPECT_FALSE(run.sandbox->fullScreenUp());
    EXPECT_EQ(log.Count("Interstitial ad failed to load an ad with error : " + invalid), 2);
    EXPECT_FALSE(run.engine->applicationPaused());
}

}  // namespace
}  // namespace game
