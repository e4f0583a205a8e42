#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/ads/AdsPolicy.h"
#include "game/common/StoreKeys.h"
#include "platform/desktop/DesktopReachability.h"
#include "sandbox/SandboxAds.h"
#include "scenes/AdObjects.h"
#include "scenes/AnalyticsSender.h"
#include "support/FakeAnalytics.h"
#include "support/HeadlessRunner.h"
#include "support/TempDir.h"

namespace game {
namespace {

using services::ads::AdFormat;

const std::string kRecommended = std::string(KITEDUEL_ASSET_DIR) + "/../docs/ads-policy-recommended.json";

TEST(AdsPolicyFile, TheRecommendedSetReadsAndEveryBadFileIsRefusedWithWhereItIs) {
    std::string error;
    const auto recommended = AdsPolicy::FromFile(kRecommended, &error);
    ASSERT_TRUE(recommended) << error;
    EXPECT_TRUE(recommended->any());
    EXPECT_FALSE(AdsPolicy().any());
    const struct {
        const char* json;
        const char* says;
    } bad[] = {
        {"[1]", "not a JSON object"},
        {"{\"one_banner\": 1}", "\"one_banner\" needs true or false"},
        {"{\"min_seconds_between_full_screen\": -1}", "\"min_seconds_between_full_screen\" needs a number"},
        {"{\"interstitial_after_levels\": 2.5}", "\"interstitial_after_levels\" needs a whole number"},
        {"{\"one_baner\": true}", "\"one_baner\" is not a setting"},
        {"{\"why\": \"because\"}", "\"why\" needs an object"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(AdsPolicy::FromJson(b.json, &error)) << b.json;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
    testsupport::TempDir dir;
    EXPECT_FALSE(AdsPolicy::FromFile(dir.path().string(), &error));  // a folder
    EXPECT_NE(error.find("readable JSON file"), std::string::npos) << error;
    const std::string big = (dir.path() / "big.json").string();
    std::ofstream(big) << std::string(AdsPolicy::kMaxFileBytes + 1, ' ');
    EXPECT_FALSE(AdsPolicy::FromFile(big, &error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

// The ad objects of a first scene on the four sandbox networks, every load filling at once.
class AdsPolicyTest : public ::testing::Test {
protected:
    void Start(const std::string& policyJson, const std::string& plan = "ready") {
        engine::Log::SetQuiet(true);
        std::string error;
        if (!policyJson.empty()) policy = AdsPolicy::FromJson(policyJson, &error);
        ASSERT_TRUE(policyJson.empty() || policy) << error;
        engine = std::make_unique<engine::Engine>(7);
        engine->Provide<engine::ProgressStore>(store.get());
        engine->Provide<services::Analytics>(&analytics);
        engine->Provide<services::Reachability>(&reach);
        if (policy) engine->Provide<AdsPolicy>(&*policy);
        ads.emplace(*engine, *services::ads::AdPlan::FromArgument(plan, &error), reach, 7);
        ads->ProvideTo(*engine);
        engine->RegisterScene("Menu", [](engine::Scene& s) {
            scenes::AddAnalyticsSender(s);
            scenes::AddAdObjects(s);
        });
        engine->RegisterScene("Other", [](engine::Scene&) {});
        engine->LoadScene("Menu");
        frames.emplace(*engine);
    }
    ~AdsPolicyTest() override {
        engine.reset();
        engine::Log::SetQuiet(false);
    }
    // Steps the frames; every full-screen ad is closed as soon as its close button works.
    void Run(double seconds) {
        for (int i = 0; i < int(seconds * 60.0); ++i) {
            frames->Frames(1);
            if (ads->sandbox().CanClose()) ads->sandbox().Close();
        }
    }
    int Shown(AdFormat format) const {
        int n = 0;
        const std::string label = services::ads::FormatLabel(format);
        for (const auto& line : log.lines())
            n += line.text.starts_with("Ad sandbox: showing") && line.text.find(" " + label + " ") != std::string::npos;
        return n;
    }
    int VisibleBanners() {
        int n = 0;
        for (const auto& p : ads->sandbox().placements()) n += p.visible && p.format == AdFormat::Banner;
        return n;
    }
    AIO_Ads_Manager& aio() { return *AIO_Ads_Manager::instance; }
    void Played() { store->SetInt(keys::kFirstTimeSetLvl, keys::kFirstRunDone); }

    engine::Log::Capture log;
    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    testsupport::FakeAnalytics analytics;
    platform::DesktopReachability reach;
    std::optional<AdsPolicy> policy;
    std::optional<services::ads::SandboxAds> ads;
    std::unique_ptr<engine::Engine> engine;
    std::optional<testsupport::HeadlessRunner> frames;
};

// Each interstitial rule: held (with its line) while it holds, shown once it no longer does.
TEST_F(AdsPolicyTest, EachInterstitialRuleHoldsWithOneLineUntilItIsMet) {
    const struct {
        const char* policy;
        int level;         // stored level number
        double waitFirst;  // seconds before the first request
        const char* rule;  // held by this rule at the first request; shown at the second
        int levelThen;
        double waitThen;
    } cases[] = {
        {R"({"interstitial_after_levels": 2})", 2, 8, "interstitial_after_levels (1 of 2 completed)", 3, 1},
        {R"({"interstitial_after_minutes": 0.5})", 1, 8, "interstitial_after_minutes", 1, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        store = engine::ProgressStore::InMemory();
        Played();
        Start(c.policy);
        store->SetInt(keys::kLevelNo, c.level);
        Run(c.waitFirst);
        const int before = Shown(AdFormat::Interstitial);
        aio().AIO_Show_INS();
        Run(2);
        EXPECT_EQ(Shown(AdFormat::Interstitial), before);
        EXPECT_EQ(log.Count(std::string("Ads policy: ") + c.rule), 1);
        store->SetInt(keys::kLevelNo, c.levelThen);
        Run(c.waitThen);
        aio().AIO_Show_INS();
        Run(2);
        EXPECT_EQ(Shown(AdFormat::Interstitial), before + 1);
        engine.reset();
    }
}

TEST_F(AdsPolicyTest, FullScreenAdsKeepTheIntervalAndTheAppOpenCountsToo) {
    Played();
    Start(R"({"min_seconds_between_full_screen": 30})");
    Run(8);  // the app-open ad at 5.5 s
    ASSERT_EQ(Shown(AdFormat::AppOpen), 1);
    aio().AIO_Show_INS();
    Run(2);
    EXPECT_EQ(Shown(AdFormat::Interstitial), 0);
    EXPECT_EQ(log.Count("Ads policy: min_seconds_between_full_screen"), 1);
    // A rewarded video the player asks for is never held, and starts the interval afresh.
    aio().AIO_Show_RWD();
    Run(25);
    EXPECT_EQ(Shown(AdFormat::Rewarded), 1);
    aio().AIO_Show_INS();
    Run(1);
    EXPECT_EQ(Shown(AdFormat::Interstitial), 0);
    Run(10);
    aio().AIO_Show_INS();
    Run(2);
    EXPECT_EQ(Shown(AdFormat::Interstitial), 1);
}

TEST_F(AdsPolicyTest, TheAppOpenAdWaitsForASecondLaunch) {
    for (const bool firstLaunch : {true, false}) {
        SCOPED_TRACE(firstLaunch);
        store = engine::ProgressStore::InMemory();
        if (!firstLaunch) Played();
        Start(R"({"no_app_open_on_first_launch": true})");
        Run(8);
        EXPECT_EQ(Shown(AdFormat::AppOpen), firstLaunch ? 0 : 1);
        // One line in all: the first launch holds it, the second does not.
        EXPECT_EQ(log.Count("Ads policy: no_app_open_on_first_launch holds the app-open ad back"), 1);
        engine.reset();
    }
}

// Without the rule the MAX banner from start-up and the AdMob banner stand side by side; with it,
// one, also when AdMob's banner fails over to ironSource.
TEST_F(AdsPolicyTest, OneBannerAtATime) {
    const struct {
        const char* policy;
        const char* plan;
        int most;
    } cases[] = {
        {"", "ready", 2},
        {R"({"one_banner": true})", "ready", 1},
        {R"({"one_banner": true})", R"({"base": "ready", "networks": {"admob": {"banner": {"fill": 0}}}})", 1},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.policy) + c.plan);
        std::string plan = c.plan;
        if (plan.front() == '{') {
            plan = (dir.path() / "plan.json").string();
            std::ofstream(plan) << c.plan;
        }
        Played();
        Start(c.policy, plan);
        Run(8);
        int most = 0;
        for (int round = 0; round < 3; ++round) {
            aio().AIO_Show_Banner();
            for (int i = 0; i < 120; ++i) {
                Run(1.0 / 60.0);
                most = std::max(most, VisibleBanners());
            }
        }
        EXPECT_EQ(most, c.most);
        EXPECT_GE(VisibleBanners(), 1);
        engine.reset();
    }
}

// The request of a result lives in the orchestrator: a scene change right after it does not drop
// it, and it waits for a network to have an ad.
TEST_F(AdsPolicyTest, TheLevelEndInterstitialOutlivesTheSceneAndWaitsForAReadyNetwork) {
    Played();
    Start(R"({"level_end_interstitial_window": 5})", "empty");
    Run(8);
    aio().ShowLevelEndInterstitial(1.0f);
    engine->LoadScene("Other");
    Run(2);
    EXPECT_EQ(Shown(AdFormat::Interstitial), 0);
    std::string error;
    ads->sandbox().SetPlan(*services::ads::AdPlan::FromArgument("ready", &error));
    aio().AIO_Show_INS();  // asks every network to load; nothing is up yet
    Run(4);
    EXPECT_EQ(Shown(AdFormat::Interstitial), 1);
}

// The double-coins video: offered only with a rewarded ad ready; its grant pays the claim once, also
// when the scene it was asked in has gone.
TEST_F(AdsPolicyTest, DoubleCoinsPayTheClaimOnceOnTheGrant) {
    Played();
    Start(R"({"double_coins_button": true})", "empty");
    Run(8);
    EXPECT_FALSE(aio().AnyRewardedReady());
    std::string error;
    ads->sandbox().SetPlan(*services::ads::AdPlan::FromArgument("ready", &error));
    aio().AIO_Show_RWD();  // asks the networks to load
    Run(1);
    ASSERT_TRUE(aio().AnyRewardedReady());
    store->SetInt(keys::kTotalCoins, 1000);
    aio().AskDoubleCoins(150);
    engine->LoadScene("Other");
    for (int i = 0; i < 60 * 20 && !(ads->sandbox().fullScreenUp() && ads->sandbox().fullScreenSecondsLeft() <= 0.0);
         ++i)
        frames->Frames(1);
    ASSERT_TRUE(ads->sandbox().Close());
    Run(1);
    EXPECT_EQ(store->GetInt(keys::kTotalCoins), 1150);
    EXPECT_EQ(store->GetInt(keys::kDoubleCoinsOwed), 0);
    aio().AIO_RWD_VIDEO_SUCCESS();  // a later grant of another video pays no double coins
    EXPECT_EQ(store->GetInt(keys::kTotalCoins), 1150);
}

}  // namespace
}  // namespace game
