#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "game/ads/ADS_AppLovin_Manager.h"
#include "game/ads/ADS_GoogleMobileAdsController.h"
#include "game/ads/AD_IronSourceAds_Manager.h"
#include "game/ads/AD_OrvoAds_Manager.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/ads/AdsPolicy.h"
#include "game/common/Shown.h"
#include "game/common/StoreKeys.h"
#include "platform/desktop/DesktopReachability.h"
#include "sandbox/SandboxAds.h"
#include "scenes/AdObjects.h"
#include "scenes/AnalyticsSender.h"
#include "scenes/Scenes.h"
#include "support/FakeAnalytics.h"
#include "support/HeadlessRunner.h"

namespace game {
namespace {

using services::ads::AdFormat;
using services::ads::AdSandbox;

// One seeded run: the game's scenes on the four sandbox networks, driven by random player and app
// moves and by stray network events. The networks outlive the engine, as in the game: ads held by
// components go while the engine does.
struct SeededRun {
    explicit SeededRun(uint32_t seed, const AdsPolicy* policy = nullptr) : rng(seed) {
        engine = std::make_unique<engine::Engine>(seed);
        engine->Provide<engine::ProgressStore>(store.get());
        if (policy) engine->Provide<AdsPolicy>(const_cast<AdsPolicy*>(policy));
        engine->Provide<services::Analytics>(&analytics);
        engine->Provide<services::Reachability>(&reach);
        std::string error;
        auto plan = services::ads::AdPlan::FromJson(RandomPlan(), &error);
        EXPECT_TRUE(plan) << error;
        ads.emplace(*engine, *plan, reach, seed);
        ads->ProvideTo(*engine);
        CountGrants();
        engine->RegisterScene("Menu", [](engine::Scene& s) {
            scenes::AddAnalyticsSender(s);
            scenes::AddAdObjects(s);
        });
        scenes::RegisterScenes(*engine);
        engine->LoadScene(Chance(0.5) ? "Home" : "Menu");
    }
    ~SeededRun() { engine.reset(); }

    // A preset with short ads, so that a run sees many of them, and each network's own fill.
    std::string RandomPlan() {
        std::string json = std::string(R"({"base": ")") + Pick({"test", "flaky", "ready"}) +
                           R"(", "close_after": 0.4, "length": 1, "latency": [0.05, )" + (Chance(0.5) ? "0.3" : "2.5") +
                           R"(], "show_fail": )" + (Chance(0.3) ? "0.2" : "0") + R"(, "networks": {)";
        const char* comma = "";
        for (std::string_view network : services::ads::AdPlan::kNetworks) {
            json += comma + std::string("\"") + std::string(network) +
                    "\": {\"fill\": " + std::to_string(std::uniform_real_distribution<double>(0.0, 1.0)(rng)) + "}";
            comma = ", ";
        }
        return json + "}}";
    }

    services::ads::AdSandbox& sandbox() { return ads->sandbox(); }
    services::max::MaxSdk& max() { return *engine->service<services::max::MaxSdk>(); }
    services::ironsource::IronSource& ironSource() { return *engine->service<services::ironsource::IronSource>(); }
    // One frame and what the player does after it. A scene asked for is replaced at the end of the
    // next frame, so what is granted meanwhile is granted in the scene there was at its start.
    template <typename Move>
    void Step(testsupport::HeadlessRunner& frames, Move move) {
        const bool home = engine->scene().name() == "Home";
        const int before = store->GetInt(keys::kRewardValue);
        frames.Frames(1);
        move();
        if (home) grantedAtHome += store->GetInt(keys::kRewardValue) - before;
    }

    // The two granting events that are network events; AdMob's and Orvo's grants follow a watched
    // rewarded ad and are counted where the player closes it.
    void CountGrants() {
        grantCounters.push_back(max().Rewarded.OnAdRevenuePaidEvent.Subscribe([this](auto&&...) { ++grants; }));
        grantCounters.push_back(
            ironSource().Events.onRewardedVideoAdRewardedEvent.Subscribe([this](auto&&...) { ++grants; }));
    }

    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; }
    template <size_t N>
    const char* Pick(const char* const (&options)[N]) {
        return options[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
    }

    // The player's close (or back key): an AdMob or Orvo rewarded ad grants when its countdown is over.
    void Close(bool back) {
        const AdSandbox::FullScreen* up = sandbox().fullScreen();
        const std::string network = up ? up->network : "";
        const bool granting = up != nullptr && up->format == AdFormat::Rewarded &&
                              (network == "admob" || network == "orvo") && sandbox().fullScreenSecondsLeft() <= 0.0;
        if (!(back ? sandbox().BackKey() : sandbox().Close()) || !granting) return;
        ++grants;
        admobGrants += network == "admob";
    }

    // What a network may also do: report twice, late, or out of turn.
    void StrayEvent() {
        const std::string unit = "5a1c3e9b7d2f4a62";
        switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
            case 0:
                max().Rewarded.OnAdHiddenEvent.Raise(unit, {});
                break;
            case 1:
                max().Interstitial.OnAdLoadedEvent.Raise("5a1c3e9b7d2f4a63", {});
                break;
            case 2:
                max().RewardedInterstitial.OnAdRevenuePaidEvent.Raise("5a1c3e9b7d2f4a61", {});
                break;
            case 3:
                ironSource().RewardedVideoEvents.onAdRewardedEvent.Raise({"DefaultRewardedVideo", "coins", 1}, {});
                break;
            case 4:
                ironSource().Events.onRewardedVideoAdRewardedDemandOnlyEvent.Raise("0");
                break;
            case 5:
                ironSource().Events.onBannerAdLoadFailedEvent.Raise({509, "No ads to show"});
                break;
            case 6:
                if (auto* orvo = AD_OrvoAds_Manager::instance)
                    orvo->OnOrvoAdsShowComplete(Chance(0.5) ? "Android_Interstitial" : "Android_Rewarded",
                                                services::orvo::OrvoAdsShowCompletionState::SKIPPED);
                break;
            case 7:
                if (auto* orvo = AD_OrvoAds_Manager::instance) orvo->OnOrvoAdsAdLoaded("Android_Banner");
                break;
        }
    }

    void RandomMove() {
        auto* ads = AIO_Ads_Manager::instance;
        auto* net = ADS_GoogleMobileAdsController::instance;
        ASSERT_NE(ads, nullptr);
        ASSERT_NE(net, nullptr);
        switch (std::uniform_int_distribution<int>(0, 17)(rng)) {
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
                sandbox().ClickFullScreen();
                break;
            case 13:
                reach.SetOffline(Chance(0.3));
                break;
            case 14:
                StrayEvent();
                break;
            case 15:  // the later networks' steps, entered on their own
                if (auto* max = ADS_AppLovin_Manager::instance) max->Applovin_ShowRewardedAd();
                break;
            case 16:
                if (auto* is = AD_IronSourceAds_Manager::instance) is->ShowInterstitial();
                break;
            case 17:
                if (auto* orvo = AD_OrvoAds_Manager::instance) orvo->OrvoADS_Show_RWD_VIDEO();
                break;
        }
    }

    std::mt19937 rng;
    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    testsupport::FakeAnalytics analytics;
    platform::DesktopReachability reach;
    std::optional<services::ads::SandboxAds> ads;
    std::unique_ptr<engine::Engine> engine;
    std::vector<services::Subscription> grantCounters;
    int grants = 0;         // rewarded ads that reached their network's granting event
    int grantedAtHome = 0;  // rewards counted while the home scene was loaded
    int admobGrants = 0;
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

// Invariants over many seeds: no crash; every request ends (the interstitial chain sends its closing
// event, no ad or dialog stays up, nothing leaves the game paused); one reward per granting event and
// never one more; 200 coins for each grant made at home; one live copy of every ad object, and no
// handler of a discarded copy left on a network.
int VisibleBanners(SeededRun& run) {
    int n = 0;
    for (const auto& p : run.sandbox().placements()) n += p.visible && p.format == AdFormat::Banner;
    return n;
}

void RunRandomSchedules(const AdsPolicy* policy) {
    engine::Log::SetQuiet(true);
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        SeededRun run(seed, policy);
        testsupport::HeadlessRunner frames(*run.engine);
        for (int frame = 0; frame < 2000; ++frame) {
            run.Step(frames, [&] {
                if (run.Chance(0.08)) run.RandomMove();
            });
            ASSERT_FALSE(testing::Test::HasFatalFailure()) << "seed " << seed;
            EXPECT_LE(PersistentObjects(*run.engine, "ADMOB_ADS"), 1) << "seed " << seed;
            if (policy && policy->oneBanner) {
                ASSERT_LE(VisibleBanners(run), 1) << "seed " << seed << " frame " << frame;
            }
        }
        // Let every show under way end: the player closes each ad once its countdown is over.
        run.reach.SetOffline(false);
        for (int frame = 0; frame < 600; ++frame)
            run.Step(frames, [&] {
                if (run.sandbox().CanClose() && run.sandbox().fullScreenSecondsLeft() <= 0.0) run.Close(false);
            });
        ASSERT_FALSE(run.sandbox().fullScreenUp()) << "seed " << seed;
        EXPECT_EQ(run.store->GetInt(keys::kRewardValue), run.grants) << "seed " << seed;
        EXPECT_EQ(run.store->GetInt(keys::kTotalCoins), 200 * run.grantedAtHome) << "seed " << seed;
        EXPECT_EQ(Count(run.analytics, "AAA_INS_ADS_CALL"), run.interstitialRequests) << "seed " << seed;
        EXPECT_GE(Count(run.analytics, "R_RWD_SHOW_1_Admob"), run.admobGrants) << "seed " << seed;
        EXPECT_FALSE(Shown(AIO_Ads_Manager::instance->ADS_Loading_Dialog)) << "seed " << seed;
        for (const char* name : {"ADMOB_ADS", "ADS_MANAGER", "APPLOVIN_ADS", "IRONSOURCE_ADS", "ORVO_ADS"})
            EXPECT_EQ(PersistentObjects(*run.engine, name), 1) << "seed " << seed << " " << name;
        // The adapter's handler and this test's counter, whatever number of copies came and went.
        EXPECT_EQ(run.max().Rewarded.OnAdRevenuePaidEvent.subscribers(), 2u) << "seed " << seed;
        EXPECT_EQ(run.ironSource().Events.onRewardedVideoAdRewardedEvent.subscribers(), 2u) << "seed " << seed;
        EXPECT_FALSE(run.engine->applicationPaused()) << "seed " << seed << ": no ad left the game paused";
    }
    engine::Log::SetQuiet(false);
}

TEST(AdSandboxProperty, RandomSchedulesKeepTheInvariantsAndPayOneRewardPerGrantingEvent) {
    RunRandomSchedules(nullptr);
}

// The same schedules under the recommended publisher policy keep every invariant, and one banner.
TEST(AdSandboxProperty, TheRecommendedPolicyKeepsTheInvariantsAndOneBanner) {
    std::string error;
    const auto policy =
        AdsPolicy::FromFile(std::string(KITEDUEL_ASSET_DIR) + "/../docs/ads-policy-recommended.json", &error);
    ASSERT_TRUE(policy) << error;
    RunRandomSchedules(&*policy);
}

// Unit ids go to the network as the scene has them; an empty or malformed one fails there, with the
// network's own error on the slot's error line, and the game plays on.
TEST(AdSandboxProperty, EmptyAndMalformedUnitIdsFailAtTheNetworkAndTheGameGoesOn) {
    SeededRun run(7);
    testsupport::HeadlessRunner frames(*run.engine);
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
    EXPECT_EQ(log.Count("Interstitial ad failed to load an ad with error : " + invalid), 2);
    // The later networks serve what AdMob could not; once their ads are closed play goes on.
    for (int frame = 0; frame < 600; ++frame) {
        if (const AdSandbox::FullScreen* up = run.sandbox().fullScreen()) {
            EXPECT_NE(up->network, "admob");
        }
        run.sandbox().Close();
        frames.Frames(1);
    }
    EXPECT_FALSE(run.sandbox().fullScreenUp());
    EXPECT_FALSE(run.engine->applicationPaused());
}

}  // namespace
}  // namespace game
