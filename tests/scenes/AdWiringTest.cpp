/*
 * Plays the game's own scenes without a window on a scripted AdMob network, clicking buttons by
 * object name, and checks which ad calls, analytics events and stored totals follow. Requests stay
 * open until net.Deliver() answers them, so a test decides when an ad is loaded. StartIn does this
 * once for the start-up and then empties both records, the network's calls and the analytics
 * events. From there each check reads what has gathered since the last clearing, so clearing,
 * stepping and checking must keep their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ProgressStore.h"
#include "engine/ui/Button.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/common/StoreKeys.h"
#include "game/level/PlayArea.h"
#include "scenes/Scenes.h"
#include "services/DeviceClock.h"
#include "support/FakeAnalytics.h"
#include "support/HeadlessRunner.h"
#include "support/ScriptedAdMob.h"

namespace scenes {
namespace {

using Names = std::vector<std::string>;
using Net = testsupport::ScriptedAdMob;

// The default units: the network's public test units.
constexpr const char* kInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kRewarded = "ca-app-pub-3940256099942544/5224354917";
// A std::string, so that expected calls can be joined with +, as in "show " + kNative; two string
// literals or char pointers cannot be added.
const std::string kNative = "ca-app-pub-3940256099942544/2247696110";

// The game's own scenes on a scripted AdMob network where every unit fills once answered.
class AdWiringTest : public ::testing::Test {
protected:
    // The services are provided before a scene is loaded, so the scenes' objects find the
    // in-memory store, the fake clock and the scripted network from their first frame.
    AdWiringTest() {
        engine.Provide<engine::ProgressStore>(store.get());
        engine.Provide<services::DeviceClock>(&clock);
        engine.Provide<services::admob::MobileAds>(&net);
        engine.Provide<services::Analytics>(&analytics);
        RegisterScenes(engine);
    }
    // Starts the run in a scene and lets the start-up load and answer what it asked for by then.
    void StartIn(const char* scene, double seconds = 8.0) {
        engine.LoadScene(scene);
        run.Frames(2);
        run.Seconds(seconds);
        net.Deliver();
        // Cleared after the delivery, so calls set off by the answers are dropped too.
        Clear();
    }
    void Clear() {
        net.calls.clear();
        analytics.events.clear();
    }
    // False when no such object is found or the button refuses the click. The name must belong to
    // an object that has a Button.
    bool Click(const char* name) {
        engine::GameObject* o = engine.Find(name);
        return o != nullptr && o->GetComponent<engine::Button>()->Click();
    }
    // Back from the wheel, then the home panel's VIDEO button, its video watched to the end.
    bool WatchCoinsVideoFromTheWheel() {
        if (!Click("Wheel_Back_Button")) return false;
        run.Frames(1);
        if (!Click("Video_Coins_Button")) return false;
        auto video = net.Last<Net::Rewarded>(kRewarded);
        // The click must have shown the newest rewarded ad exactly once. Callers therefore deliver
        // the reload of an earlier video first.
        if (video == nullptr || video->shows != 1) return false;
        video->WatchAndClose();
        // Gives the reward time to reach the store before the caller reads the totals.
        run.Seconds(1.0);
        return true;
    }
    int Count(const char* event) const {
        const Names n = analytics.names();
        return int(std::count(n.begin(), n.end(), event));
    }
    // Matches the whole text of a call, verb and unit id together, not a part of it.
    bool Called(const char* call) const {
        return std::find(net.calls.begin(), net.calls.end(), call) != net.calls.end();
    }

    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    // A fixed time keeps the runs independent of the machine's date; the daily bonus test moves it
    // on.
    services::FakeClock clock{services::ToLocalSeconds(2026, 12, 21, 10, 0)};
    Net net;
    testsupport::FakeAnalytics analytics;
    // Declared after the services it holds pointers to, so it is destroyed before them.
    engine::Engine engine;
    testsupport::HeadlessRunner run{engine};
};

TEST_F(AdWiringTest, LoadingAndPlaySceneShowTheNativeOverlayAndAskForBannerAndInterstitials) {
    StartIn("Home");
    engine.LoadScene("Loading");
    run.Frames(2);
    // Full equality: in these two frames the loading scene may make no other network call.
    EXPECT_EQ(net.calls, (Names{"render " + kNative + " medium 768x750 at 0,0", "show " + kNative}));
    ASSERT_TRUE(run.Until([&] { return engine.scene().name() == "Kite_Fly"; }, 600));
    run.Frames(1);
    EXPECT_EQ(net.calls.back(), "hide " + kNative) << "the level start hides it";
    run.Seconds(0.3);
    EXPECT_EQ(net.calls.back(), "load ca-app-pub-3940256099942544/6300978111") << "and asks for the banner";

    Clear();
    ASSERT_TRUE(Click("BT_Pause"));
    EXPECT_EQ(net.calls, (Names{"render " + kNative + " medium 768x750 at 0,0", "show " + kNative}));
    net.calls.clear();
    ASSERT_TRUE(Click("BT_Resume"));
    EXPECT_EQ(net.calls, (Names{"hide " + kNative}));

    Clear();
    // Ends the level through the shared static flag instead of flying it to its end.
    game::PlayArea::IS_Gameover = 1;
    // Brackets the delay: at 2.1 s the overlay is up and no interstitial has been asked for, at
    // 3.1 s exactly one has.
    run.Seconds(2.1);
    EXPECT_EQ(net.calls.back(), "show " + kNative) << "with the game-over panel";
    EXPECT_EQ(Count("AAA_INS_ADS_CALL"), 0);
    run.Seconds(1.0);
    EXPECT_EQ(Count("AAA_INS_ADS_CALL"), 1);
    EXPECT_TRUE(Called((std::string("show ") + kInterstitial).c_str()));

    Clear();
    ASSERT_TRUE(Click("GameOver_Home"));
    // Checked before a frame runs, so the request has to come from the click itself.
    EXPECT_EQ(Count("AAA_INS_ADS_CALL"), 1) << "asked for in the same step as the load";
    run.Frames(2);
    EXPECT_EQ(engine.scene().name(), "Home");
    EXPECT_EQ(net.calls.back(), "hide " + kNative) << "the home screen hides it when it starts";
}

TEST_F(AdWiringTest, LevelCompleteAsksForAnInterstitialASecondAfterItsPanel) {
    StartIn("Kite_Fly", 1.6);            // the native overlay has loaded
    // Wins the level the same way, by setting the static progress value. The checks at 2.1 s and
    // 3.1 s then bracket the request as they do for game over.
    game::PlayArea::Cut_Kites = 100.0f;  // the bar is full
    run.Seconds(2.1);
    EXPECT_EQ(net.calls.back(), "show " + kNative);
    EXPECT_EQ(Count("AAA_INS_ADS_CALL"), 0);
    run.Seconds(1.0);
    EXPECT_EQ(Count("AAA_INS_ADS_CALL"), 1);
}

TEST_F(AdWiringTest, DailyBonusAsksForInterstitialsFromTheSecondClaimOn) {
    // Interstitial requests at the claim and at the close, for the first four claims.
    const struct { int atClaim, atClose; } claims[] = {{0, 0}, {0, 1}, {1, 1}, {1, 1}};
    services::LocalSeconds day = services::ToLocalSeconds(2026, 12, 21, 10, 0);
    StartIn("Home");
    // Each pass is one day (86400 s) later at the same hour, so the bonus can be claimed again.
    for (size_t i = 0; i < std::size(claims); ++i, day += 86400) {
        // The clock moves before Home is loaded again, so the new screen starts on the new day.
        clock.Set(day);
        engine.LoadScene("Home");
        run.Frames(2);
        // Drops what loading Home asked for, so the counts below start at zero.
        Clear();
        ASSERT_TRUE(Click("Bonus_Claim_Button")) << "claim " << i + 1;
        EXPECT_EQ(Count("AAA_INS_ADS_CALL"), claims[i].atClaim) << "claim " << i + 1;
        run.Seconds(1.6);
        // The count runs on from the claim. The second claim gives 0 and then 0 + 1 = 1, the third
        // 1 and then 1 + 1 = 2.
        EXPECT_EQ(Count("AAA_INS_ADS_CALL"), claims[i].atClaim + claims[i].atClose) << "claim " << i + 1;
    }
}

TEST_F(AdWiringTest, WheelVideoGrantsAFreeSpinAndTheHomeVideoPaysCoins) {
    StartIn("Home");
    // Totals are compared with these starting values, so the test does not depend on what a new
    // store holds.
    const int spins = store->GetInt(game::keys::kTotalSpin);
    const int coins = store->GetInt(game::keys::kTotalCoins);
    ASSERT_TRUE(Click("Wheel_Button"));
    ASSERT_TRUE(Click("Wheel_Video_Button"));
    ASSERT_TRUE(Click("WatchVideo_Dialog_Yes"));
    // The wheel's request has left its mark, which makes the coming reward a spin as well as
    // coins.
    EXPECT_EQ(store->GetInt(game::keys::kRewardVideoCall), 1);
    auto video = net.Last<Net::Rewarded>(kRewarded);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->shows, 1);
    video->WatchAndClose();
    run.Seconds(1.0);
    EXPECT_EQ(store->GetInt(game::keys::kTotalSpin), spins + 1);
    EXPECT_EQ(store->GetInt(game::keys::kTotalCoins), coins + 200);
    EXPECT_EQ(store->GetInt(game::keys::kRewardValue), 1);

    // The home screen's own video button: coins, no spin.
    net.Deliver();  // the closed video's reload
    ASSERT_TRUE(WatchCoinsVideoFromTheWheel());
    EXPECT_EQ(store->GetInt(game::keys::kTotalSpin), spins + 1);
    // Two videos at 200 coins each; the spins stay at the one the wheel's video granted.
    EXPECT_EQ(store->GetInt(game::keys::kTotalCoins), coins + 400);
    EXPECT_EQ(store->GetInt(game::keys::kRewardValue), 2);
}

// The wheel's mark belongs to the wheel's own request: a video the wheel asked for that never showed,
// or showed and was closed early, leaves no spin for the next coins video.
TEST_F(AdWiringTest, WheelRequestThatEarnsNothingLeavesNoSpinForTheNextCoinsVideo) {
    StartIn("Home");
    const int spins = store->GetInt(game::keys::kTotalSpin);
    int coins = store->GetInt(game::keys::kTotalCoins);
    for (const char* wheelVideo : {"not shown", "closed before its end"}) {
        SCOPED_TRACE(wheelVideo);
        ASSERT_TRUE(Click("Wheel_Button"));
        // Fetched before the click, because showable has to be set before the wheel asks for the
        // video.
        auto video = net.Last<Net::Rewarded>(kRewarded);
        ASSERT_NE(video, nullptr);
        const bool shows = std::string(wheelVideo) != "not shown";
        video->showable = shows;
        ASSERT_TRUE(Click("Wheel_Video_Button"));
        ASSERT_TRUE(Click("WatchVideo_Dialog_Yes"));
        EXPECT_EQ(video->shows, shows ? 1 : 0);
        // A video that did not show leaves no mark at all; one that did show keeps it until the
        // close.
        EXPECT_EQ(store->GetInt(game::keys::kRewardVideoCall), shows ? 1 : 0);
        // Calls the close callback directly, without the reward that WatchAndClose brings.
        if (shows) video->OnAdFullScreenContentClosed();
        net.Deliver();  // the next video loads
        ASSERT_TRUE(WatchCoinsVideoFromTheWheel());
        // Adds up over the passes: 200 above the start after the first, 400 after the second.
        coins += 200;
        EXPECT_EQ(store->GetInt(game::keys::kTotalCoins), coins);
        EXPECT_EQ(store->GetInt(game::keys::kTotalSpin), spins) << "the coins video granted the wheel's spin";
        EXPECT_EQ(store->GetInt(game::keys::kRewardVideoCall), 0);
        // Loads the replacement for the video just watched, so the next pass starts with one whose
        // show count is 0.
        net.Deliver();
    }
}

}  // namespace
}  // namespace scenes
