#include <gtest/gtest.h>

#include <random>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Ui.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "platform/desktop/DesktopReachability.h"
#include "sandbox/SandboxAds.h"
#include "scenes/AdObjects.h"
#include "scenes/AnalyticsSender.h"
#include "scenes/LoadingScene.h"
#include "scenes/Scenes.h"
#include "support/FakeAnalytics.h"
#include "support/HeadlessRunner.h"
#include "support/Pilot.h"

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
    platform::DesktopReachability reachability;
    std::optional<services::ads::SandboxAds> ads;  // outlives the engine: ad objects go while the engine does
    engine::Engine engine{5};
    testsupport::HeadlessRunner run{engine};
};

TEST(SandboxAds, APlanThatFillsOneNetworkEndsEveryWaterfallAtItsAds) {
    engine::Log::SetQuiet(true);
    struct Case {
        const char* network;
        const char* interstitial;
        const char* rewarded;
        const char* banners;  // after the banner routine
        const char* counted;  // that network's impressions
    };
    for (const Case& c : {
             Case{"admob", "admob interstitial", "admob rewarded", "admob", "app_open, interstitial, rewarded, banner"},
             Case{"applovin", "applovin rewarded_interstitial", "applovin rewarded", "applovin",
                  "banner, rewarded_interstitial, rewarded, banner"},
             Case{"ironsource", "ironsource interstitial", "ironsource rewarded", "ironsource",
                  "interstitial, rewarded, banner"},
             Case{"orvo", "orvo interstitial", "orvo rewarded", "orvo", "interstitial, rewarded, banner"},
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
        // Every ad seen is counted for the network that served it, at a value from its plan; Orvo Ads
        // reports none, so the plan's mean stands in and is marked so.
        std::string counted;
        for (const services::ads::AdImpression& i : one.sandbox().impressions()) {
            if (i.network != c.network) continue;
            counted += std::string(counted.empty() ? "" : ", ") + services::ads::FormatLabel(i.format);
            EXPECT_EQ(i.reported, i.network != "orvo");
            if (i.reported) {
                EXPECT_GE(i.valueMicros, 2000);
                EXPECT_LE(i.valueMicros, 40000);
            } else {
                EXPECT_EQ(i.valueMicros, 21000);
            }
        }
        EXPECT_EQ(counted, c.counted);
    }
    engine::Log::SetQuiet(false);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The whole game on the flaky plan, played as a player would: taps on whatever buttons are on screen
// (the way onwards more often than not), the pilot flying each level, every ad closed once it can be.
// Nothing may hold the player: no ad that cannot be closed, no pause without an ad, no screen
// without a way on, no loading that does not end.
class FlakyPlayer {
public:
    FlakyPlayer() {
        std::string error;
        auto plan = services::ads::AdPlan::FromArgument("flaky", &error);
        EXPECT_TRUE(plan) << error;
        ads.emplace(engine, *plan, reachability, 11);
        ads->ProvideTo(engine);
        engine.Provide<engine::ProgressStore>(store.get());
        engine.Provide<services::Analytics>(&analytics);
        engine.Provide<services::Reachability>(&reachability);
        engine.module<engine::Ui>().SetScreenSize(1920, 1080);
        scenes::RegisterScenes(engine);
        engine.LoadScene(scenes::kLoadingScene);
        run.Frames(1);
    }

    // Taps the middle of a button, through the input as a finger would (what lies on top takes it).
    void Tap(const engine::Button& button) {
        const glm::vec2 at = button.CanvasRect().center();
        engine.input().PointerDown(7, at);
        Frame();
        engine.input().PointerUp(7, at);
        Frame();
    }
    std::vector<engine::Button*> ButtonsOnScreen() {
        std::vector<engine::Button*> out;
        for (engine::Scene* s : {&engine.scene(), &engine.persistentScene()})
            for (const auto& o : s->objects())
                if (auto* b = o->GetComponent<engine::Button>(); b && b->interactable && o->activeInHierarchy())
                    out.push_back(b);
        return out;
    }
    bool Flying() {
        const auto* area = engine.Find("PlayArea");
        return engine.scene().name() == "Kite_Fly" && engine.time().timeScale() > 0.0f && area != nullptr &&
               engine.Find("GameOver_Can") == nullptr && engine.Find("LevelUP_Can") == nullptr;
    }

    // One frame, and what a player does about a full-screen ad; the checks that nothing is stuck.
    void Frame() {
        run.Frames(1);
        ++frames;
        services::ads::AdSandbox& sandbox = ads->sandbox();
        if (sandbox.fullScreenUp()) {
            ++adFrames;
            if (sandbox.CanClose() && (sandbox.fullScreenSecondsLeft() <= 0.0 || Chance(0.01))) sandbox.Close();
            if (adFrames > 60 * 30 && adFrames % 600 == 0) ADD_FAILURE() << "an ad up for " << adFrames / 60 << " s";
        } else {
            adFrames = 0;
            pausedFrames = engine.applicationPaused() ? pausedFrames + 1 : 0;
            if (pausedFrames == 30) ADD_FAILURE() << "paused with no ad up, in " << engine.scene().name();
        }
        if (engine.scene().name() != lastScene) {
            lastScene = engine.scene().name();
            levels += lastScene == "Kite_Fly";
        }
        const bool loading = engine.scene().name() == scenes::kLoadingScene;
        loadingFrames = loading ? loadingFrames + 1 : 0;
        if (loadingFrames == 60 * 20) ADD_FAILURE() << "loading for 20 s";
        if (engine.scene().name() == "Kite_Fly" && !sandbox.fullScreenUp() && engine.time().timeScale() > 0.0f)
            ++levelFrames;
    }

    void Decide() {
        if (ads->sandbox().fullScreenUp()) return Frame();
        if (Flying() && Chance(0.9)) {
            testsupport::Pilot pilot(engine);
            pilot.everyFrame = [this] { Frame(); };
            return pilot.Sweep(2.0f);
        }
        std::vector<engine::Button*> buttons = ButtonsOnScreen();
        if (buttons.empty() && engine.scene().name() != scenes::kLoadingScene) {
            if (++stillFrames == 60 * 20) ADD_FAILURE() << "no button on screen for 20 s in " << engine.scene().name();
        } else {
            stillFrames = 0;
        }
        for (const char* onwards : {"Play_Button", "Kite_Select_Button", "Info_Dialog_Yes"})
            if (engine::GameObject* o = engine.Find(onwards); o && Chance(0.6))
                if (auto* b = o->GetComponent<engine::Button>()) return Tap(*b);
        if (!buttons.empty() && Chance(0.5)) return Tap(*buttons[Below(buttons.size())]);
        for (int i = 0; i < 30; ++i) Frame();
    }

    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; }
    size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }

    std::mt19937 rng{11};
    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    testsupport::FakeAnalytics analytics;
    platform::DesktopReachability reachability;
    std::optional<services::ads::SandboxAds> ads;
    engine::Engine engine{11};
    testsupport::HeadlessRunner run{engine};
    std::string lastScene;
    int levels = 0;  // play scenes started
    int frames = 0, adFrames = 0, pausedFrames = 0, loadingFrames = 0, stillFrames = 0, levelFrames = 0;
};

TEST(SandboxAds, TheFlakyPlanHoldsNobodyUpThroughTenMinutesOfLevelPlay) {
    engine::Log::SetQuiet(true);
    FlakyPlayer player;
    engine::Log::Capture log;
    while (player.levelFrames < 10 * 60 * 60 && player.frames < 40 * 60 * 60 && !testing::Test::HasFailure())
        player.Decide();
    EXPECT_GE(player.levelFrames, 10 * 60 * 60) << "ten minutes of level play within forty";
    EXPECT_GE(player.levels, 5) << "levels end and the next one starts";
    EXPECT_GE(log.Count("Ad sandbox: showing"), 5);
    engine::Log::SetQuiet(false);
}

}  // namespace
}  // namespace app
