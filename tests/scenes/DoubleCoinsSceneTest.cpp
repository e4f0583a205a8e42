/*
 * Plays level 1 to a win on simulated ads and checks what the double-coins button does to the coin
 * total, in the open store and on disk. WinLevelOne sets up ads, policy and services, goes from
 * Loading to the win panel and notes the coins earned; it must come first in a test, since ads and
 * policy are empty until then. Until moves time on and closes ads that have run out, so a test
 * that skips a video has to close it earlier itself.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "engine/ui/Button.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/ads/AdsPolicy.h"
#include "game/common/StoreKeys.h"
#include "game/level/PlayArea.h"
#include "platform/desktop/DesktopReachability.h"
#include "sandbox/SandboxAds.h"
#include "scenes/Scenes.h"
#include "support/FakeAnalytics.h"
#include "support/HeadlessRunner.h"
#include "support/TempDir.h"

namespace scenes {
namespace {

namespace keys = game::keys;

// Level 1 won in the game's own scenes on the sandbox networks, with the double-coins button switched on
// and a save on disk.
class DoubleCoinsScene : public ::testing::Test {
protected:
    // The plan decides whether a rewarded video can be had: "ready" offers one, "empty" does not.
    // A failed ASSERT in here ends only this helper, and the calling test goes on.
    void WinLevelOne(const char* plan) {
        engine::Log::SetQuiet(true);
        std::string error;
        policy = game::AdsPolicy::FromJson(R"({"double_coins_button": true})", &error);
        ads.emplace(engine, *services::ads::AdPlan::FromArgument(plan, &error), reach, 11);
        ads->ProvideTo(engine);
        engine.Provide<engine::ProgressStore>(store.get());
        engine.Provide<services::Analytics>(&analytics);
        engine.Provide<services::Reachability>(&reach);
        engine.Provide<game::AdsPolicy>(&*policy);
        store->SetInt(keys::kLevelNo, 1);
        RegisterScenes(engine);
        engine.LoadScene("Loading");
        ASSERT_TRUE(Until([this] { return engine.scene().name() == "Kite_Fly"; }, 60 * 20));
        run.Frames(2);
        // Level 1 asks for one kite, so a count of 1 wins it without any flying.
        game::PlayArea::Cut_Kites = 1.0f;
        ASSERT_TRUE(Until([this] { return engine.Find("LevelUP_Can") != nullptr; }, 60 * 5));
        // The save began empty in a fresh directory, so the total at this point is exactly what
        // the level paid.
        earned = store->GetInt(keys::kTotalCoins);
    }
    ~DoubleCoinsScene() override { engine::Log::SetQuiet(false); }
    // Steps frames until the condition holds; an ad that has run its length is closed.
    template <typename Condition>
    bool Until(Condition done, int frames) {
        // The condition is asked before each frame and once more after the last, so success on the
        // final frame still counts. A wait for an ad to go is met one frame after the close.
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            if (ads->sandbox().fullScreenUp() && ads->sandbox().fullScreenSecondsLeft() <= 0.0) ads->sandbox().Close();
            run.Frames(1);
        }
        return done();
    }
    engine::Button* DoubleButton() {
        engine::GameObject* o = engine.Find("LevelUP_Double_Coins");
        return o ? o->GetComponent<engine::Button>() : nullptr;
    }
    // Opens the file a second time, so the answer comes from what was written and not from the
    // store the game is holding.
    int CoinsOnDisk() const { return engine::ProgressStore::Open(path)->GetInt(keys::kTotalCoins); }

    // Order matters: the directory outlasts the store whose file lies in it, and the engine is
    // destroyed before the store, analytics, reachability and policy it was given pointers to.
    testsupport::TempDir dir;
    std::string path = dir.File("progress.db");
    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::Open(path);
    testsupport::FakeAnalytics analytics;
    platform::DesktopReachability reach;
    std::optional<game::AdsPolicy> policy;
    std::optional<services::ads::SandboxAds> ads;
    engine::Engine engine{11};
    testsupport::HeadlessRunner run{engine};
    int earned = 0;
};

// The watched video pays the level's coins once more, in the save at once; the button goes with the
// press.
TEST_F(DoubleCoinsScene, TheWatchedVideoPaysTheLevelsCoinsOnceAndTheSaveHoldsThem) {
    WinLevelOne("ready");
    ASSERT_GT(earned, 0);
    ASSERT_NE(DoubleButton(), nullptr) << "a rewarded video is ready";
    ASSERT_TRUE(DoubleButton()->Click());
    run.Frames(1);
    EXPECT_EQ(DoubleButton(), nullptr);
    ASSERT_TRUE(ads->sandbox().fullScreenUp());
    ASSERT_TRUE(Until([this] { return !ads->sandbox().fullScreenUp(); }, 60 * 60));
    run.Frames(2);
    EXPECT_EQ(store->GetInt(keys::kTotalCoins), 2 * earned);
    EXPECT_EQ(CoinsOnDisk(), 2 * earned) << "what a kill right now would keep";
    EXPECT_EQ(store->GetInt(keys::kDoubleCoinsOwed), 0);
}

// A double-coins video closed before it earned leaves no claim for the next video the player watches.
TEST_F(DoubleCoinsScene, ASkippedVideoLeavesNothingForTheNextVideo) {
    WinLevelOne("ready");
    ASSERT_NE(DoubleButton(), nullptr);
    ASSERT_TRUE(DoubleButton()->Click());
    // Waits only until closing is allowed. The check for seconds left proves that the close cuts
    // the video short.
    ASSERT_TRUE(Until([this] { return ads->sandbox().CanClose(); }, 60 * 60));
    ASSERT_GT(ads->sandbox().fullScreenSecondsLeft(), 0.0);
    ASSERT_TRUE(ads->sandbox().Close());
    run.Frames(2);
    game::AIO_Ads_Manager::instance->AIO_Show_RWD();  // as the home screen's coins video asks
    ASSERT_TRUE(ads->sandbox().fullScreenUp());
    ASSERT_TRUE(Until([this] { return !ads->sandbox().fullScreenUp(); }, 60 * 60));
    run.Frames(2);
    // A claim left over from the skipped video would show here as twice the earned coins.
    EXPECT_EQ(store->GetInt(keys::kTotalCoins), earned);
    EXPECT_EQ(store->GetInt(keys::kDoubleCoinsOwed), 0);
}

TEST_F(DoubleCoinsScene, NoButtonWithoutARewardedVideoReady) {
    WinLevelOne("empty");
    EXPECT_EQ(DoubleButton(), nullptr);
    // Another 60 frames catch a button that would turn up late.
    run.Frames(60);
    EXPECT_EQ(DoubleButton(), nullptr);
    EXPECT_EQ(store->GetInt(keys::kTotalCoins), earned);
}

}  // namespace
}  // namespace scenes
