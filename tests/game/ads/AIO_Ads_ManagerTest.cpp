/*
 * Drives the ad orchestrator through simulated frames and checks what it leaves behind: events in
 * the analytics fake, captured log lines, values in the in-memory store, and which objects Find
 * can see. Tests call the live instance, let time pass, then read those outputs; timed behaviour
 * is pinned by looking shortly before and after the expected moment. The final test uses the home
 * fixture instead, because the coin credit depends on that scene being loaded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "game/ads/ADS_GoogleMobileAdsController.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/ads/Call_ADS_Method.h"
#include "game/common/StoreKeys.h"
#include "scenes/AdObjects.h"
#include "scenes/AnalyticsSender.h"
#include "support/FakeAnalytics.h"
#include "support/FakeDevice.h"
#include "support/HeadlessRunner.h"
#include "support/HomeFixture.h"

namespace game {
namespace {

// The persistent ad objects in a bare scene, no adapter in it.
class OrchestratorTest : public ::testing::Test {
protected:
    // Services go in before the scene loads, so components can find them when they start. The two
    // frames let every Start run before a test body begins.
    OrchestratorTest() {
        engine.Provide<engine::ProgressStore>(store.get());
        engine.Provide<services::UrlOpener>(&urls);
        engine.Provide<services::Analytics>(&analytics);
        engine.RegisterScene("Menu", [](engine::Scene& s) {
            scenes::AddAnalyticsSender(s);
            scenes::AddAdObjects(s);
        });
        engine.RegisterScene("Other", [](engine::Scene&) {});
        engine.LoadScene("Menu");
        run.Frames(2);
    }
    AIO_Ads_Manager& ads() { return *AIO_Ads_Manager::instance; }
    // A hidden object is not found, so null covers both inactive and destroyed; the name must
    // match the scene's spelling.
    bool Shown(const char* name) const { return engine.Find(name) != nullptr; }

    // Declared ahead of the engine, which holds raw pointers to these: members die in reverse
    // order, so the services outlive the components using them.
    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    testsupport::FakeUrlOpener urls;
    testsupport::FakeAnalytics analytics;
    engine::Engine engine;
    testsupport::HeadlessRunner run{engine};
};

TEST_F(OrchestratorTest, StartAsksForSixtyFramesAndNoSleep) {
    EXPECT_EQ(engine.time().targetFrameRate(), 60);
    EXPECT_TRUE(engine.time().neverSleep());
}

TEST_F(OrchestratorTest, WithNoAdapterRequestsDoNothingButTheBannerLines) {
    engine.Destroy(engine.Find("ADMOB_ADS"));
    // The frame lets the destruction finish and clear the static instance, the condition the rest
    // of the test depends on.
    run.Frames(1);
    ASSERT_EQ(ADS_GoogleMobileAdsController::instance, nullptr);
    engine::Log::Capture log;
    ads().AIO_Show_INS();
    ads().AIO_Show_RWD();
    ads().AIO_Show_Banner();
    EXPECT_EQ(analytics.names(), std::vector<std::string>{"AAA_INS_ADS_CALL"});
    run.Seconds(0.15);
    EXPECT_FALSE(log.Contains("Call_ Show Banner")) << "the banner waits 0.2 s";
    // The routine is the orchestrator's, so a scene change on the way does not cancel it.
    engine.LoadScene("Other");
    // 0.15 s plus 0.1 s gives 0.25 s, past the 0.2 s wait. A single line also proves that the
    // interstitial and rewarded requests logged nothing.
    run.Seconds(0.1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Call_ Show Banner");
    EXPECT_FALSE(log.lines()[0].error);

    ads().Show_Baanner_Canvas_Object();
    EXPECT_TRUE(Shown("Banner_Backdrop"));
    ads().AIO_Hide_Banner();
    EXPECT_FALSE(Shown("Banner_Backdrop"));
    EXPECT_EQ(log.lines().back().text, "Call_ Hide Banner");
}

TEST_F(OrchestratorTest, TrackingSendsTheSlotsEventsAndNothingForOtherNumbers) {
    using Names = std::vector<std::string>;
    // A shown interstitial sends the general event first, then its slot's, so slot 0 still sends
    // one; a slot that was not ready has no general event. The argument is not always the number
    // in the name: rewarded 5 sends the event numbered 7, and 6 the one numbered 8.
    const struct {
        const char* call;
        std::function<void(AIO_Ads_Manager&)> track;
        Names sent;
    } cases[] = {
        {"shown 1", [](auto& a) { a.INS_ADS_DONE_TRACK(1); }, {"AAA_INS_ADS_DONE", "AAA_INS_SHOW_1_Admob"}},
        {"shown 5", [](auto& a) { a.INS_ADS_DONE_TRACK(5); }, {"AAA_INS_ADS_DONE", "AAA_INS_SHOW_5_Admob_extra"}},
        {"shown 10", [](auto& a) { a.INS_ADS_DONE_TRACK(10); }, {"AAA_INS_ADS_DONE", "AAA_INS_SHOW_10_Admob_3"}},
        {"shown 0", [](auto& a) { a.INS_ADS_DONE_TRACK(0); }, {"AAA_INS_ADS_DONE"}},
        {"not ready 9", [](auto& a) { a.INS_ADS_FAIL_TRACK(9); }, {"FF_INS_FAIL_9_Admob_2"}},
        {"not ready 2", [](auto& a) { a.INS_ADS_FAIL_TRACK(2); }, {"FF_INS_FAIL_2_Applovon"}},
        {"not ready 11", [](auto& a) { a.INS_ADS_FAIL_TRACK(11); }, {}},
        {"not ready -1", [](auto& a) { a.INS_ADS_FAIL_TRACK(-1); }, {}},
        {"rewarded 1", [](auto& a) { a.RWD_ADS_DONE_TRACK(1); }, {"R_RWD_SHOW_1_Admob"}},
        {"rewarded 5", [](auto& a) { a.RWD_ADS_DONE_TRACK(5); }, {"R_RWD_SHOW_7_Meta"}},
        {"rewarded 6", [](auto& a) { a.RWD_ADS_DONE_TRACK(6); }, {"R_RWD_SHOW_8_APLO_LAST"}},
        {"rewarded 7", [](auto& a) { a.RWD_ADS_DONE_TRACK(7); }, {}},
    };
    for (const auto& c : cases) {
        analytics.events.clear();
        c.track(ads());
        EXPECT_EQ(analytics.names(), c.sent) << c.call;
        // Rebuilds the expected event from its own name, so the remaining fields are compared too.
        for (const auto& e : analytics.events) EXPECT_EQ(e, testsupport::FakeAnalytics::AdShow(e.sdkName)) << c.call;
    }
    // With no sender nothing goes out.
    engine.Destroy(engine.Find("GameAnalytics"));
    run.Frames(1);
    analytics.events.clear();
    ads().INS_ADS_DONE_TRACK(1);
    ads().AIO_Show_INS();
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(OrchestratorTest, DialogsCloseOnTheirOwnTimeAcrossSceneChanges) {
    ads().ADS_Coming_Dialog_Show();
    ads().PleaseWait_Dialog_Show_for_appopen();
    EXPECT_TRUE(Shown("ADS_Loading_Dialog"));
    EXPECT_TRUE(Shown("Pls_Wait_Dialog"));
    run.Seconds(0.6);
    ads().ADS_Coming_Dialog_Show();  // a second request shares the dialog: the first routine closes it
    engine.LoadScene("Other");
    // Now 0.6 + 0.55 = 1.15 s after the first request, and the dialog is still up. At 1.25 s it is
    // gone, though the second request is only 0.65 s old, so that request did not extend it.
    run.Seconds(0.55);
    EXPECT_TRUE(Shown("ADS_Loading_Dialog"));
    run.Seconds(0.1);
    EXPECT_FALSE(Shown("ADS_Loading_Dialog"));
    // 1.25 + 3.7 = 4.95 s since the start, then 5.05 s: the waiting dialog closes at about five
    // seconds.
    run.Seconds(3.7);
    EXPECT_TRUE(Shown("Pls_Wait_Dialog"));
    run.Seconds(0.1);
    EXPECT_FALSE(Shown("Pls_Wait_Dialog"));
}

TEST_F(OrchestratorTest, DialogsUnsetInTheSceneAreSkipped) {
    ads().ADS_Loading_Dialog = {};
    ads().Pls_Wait_Dialog_2 = {};
    ads().Banner_Canvas_Obj = {};
    ads().ADS_Coming_Dialog_Show();
    ads().PleaseWait_Dialog_Show_for_appopen();
    ads().Show_Baanner_Canvas_Object();
    ads().AIO_Hide_Banner();
    // Long enough to pass the closing times of both dialogs, so the closing steps have to cope
    // with unset references as well as the opening ones.
    run.Seconds(5.5);
    EXPECT_FALSE(Shown("ADS_Loading_Dialog"));
}

TEST_F(OrchestratorTest, RewardOutsideHomeCountsAndMarksTheVideoButPaysNothing) {
    // Starting from 4 shows that the counter is increased to 5, not set to 1.
    store->SetInt(keys::kRewardValue, 4);
    ads().AIO_RWD_VIDEO_SUCCESS();
    run.Seconds(1.0);
    EXPECT_EQ(store->GetInt(keys::kRewardValue), 5);
    EXPECT_EQ(store->GetInt(keys::kVideoCompleted), 1);
    EXPECT_EQ(store->GetInt(keys::kTotalCoins), 0);
}

TEST_F(OrchestratorTest, PromotionShowsOnePanelAtRandom) {
    std::set<std::string> seen;
    // Nothing closes the panel between draws, so each draw must hide the previous one for the
    // count to stay at one. Forty draws make it very unlikely that a panel never comes up.
    for (int draw = 0; draw < 40; ++draw) {
        ads().BT_Show_App_Promotion();
        int open = 0;
        for (const auto& panel : ads().ADS_Canvas_Obj)
            if (panel->activeSelf()) {
                ++open;
                seen.insert(panel->name());
            }
        EXPECT_EQ(open, 1);
    }
    EXPECT_EQ(seen.size(), ads().ADS_Canvas_Obj.size()) << "every panel comes up";

    engine::Ref<engine::GameObject> only = ads().ADS_Canvas_Obj.back();
    ads().ADS_Canvas_Obj = {only};
    // With one panel every draw repeats it, and it must stay open rather than toggle. The empty
    // list after this must be accepted without opening anything.
    for (int draw = 0; draw < 5; ++draw) {
        ads().BT_Show_App_Promotion();
        EXPECT_TRUE(only->activeSelf());
    }
    only->SetActive(false);
    ads().ADS_Canvas_Obj.clear();
    ads().BT_Show_App_Promotion();
    EXPECT_FALSE(only->activeSelf());
}

TEST_F(OrchestratorTest, PromotionClickOpensOnlyWebLinksAndClosesThePanels) {
    // The scheme decides, whatever its letter case. A refused address, the empty one included,
    // logs one line, and the panels close either way.
    const struct {
        const char* url;
        bool opened;
    } cases[] = {{"https://play.google.com/store/apps/developer?id=Kite", true},
                 {"HTTP://example.com/kites", true},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"", false}};
    for (const auto& c : cases) {
        urls.opened.clear();
        ads().Promotion_URL = c.url;
        ads().BT_Show_App_Promotion();
        // Starts after the panel is up, so only lines written by the click are counted.
        engine::Log::Capture log;
        ASSERT_TRUE(engine.Find("Promotion_Panel_1_Play") != nullptr ||
                    engine.Find("Promotion_Panel_2_Play") != nullptr);
        ads().BT_ADS_CLIK();
        EXPECT_EQ(urls.opened.size(), c.opened ? 1u : 0u) << c.url;
        EXPECT_EQ(log.lines().size(), c.opened ? 0u : 1u) << c.url;
        EXPECT_FALSE(Shown("Promotion_Panel_1") || Shown("Promotion_Panel_2")) << c.url;
    }
}

TEST_F(OrchestratorTest, ASecondOrchestratorDestroysItselfAndTheFirstKeepsServing) {
    AIO_Ads_Manager* first = &ads();
    engine.LoadScene("Menu");
    run.Frames(2);
    EXPECT_EQ(AIO_Ads_Manager::instance, first);
    int managers = 0;
    // Both scenes are searched, since the surviving manager lives in the persistent one and a
    // duplicate would first appear in the loaded one.
    for (engine::Scene* s : {&engine.scene(), &engine.persistentScene()})
        for (const auto& o : s->objects()) managers += o->name() == "ADS_MANAGER";
    EXPECT_EQ(managers, 1);
    ads().ADS_Coming_Dialog_Show();
    EXPECT_TRUE(Shown("ADS_Loading_Dialog"));
}

TEST_F(OrchestratorTest, ForwardingComponentAsksForTheBannerWhenItsSceneStarts) {
    engine.RegisterScene("Play", [](engine::Scene& s) { s.CreateObject("Ads").AddComponent<Call_ADS_Method>(); });
    engine::Log::Capture log;
    // One frame is enough for the component to start and ask; its scene is then left before the
    // 0.2 s wait is over.
    engine.LoadScene("Play");
    run.Frames(1);
    engine.LoadScene("Other");  // the banner routine runs on the orchestrator, not on the scene
    run.Seconds(0.3);
    EXPECT_EQ(log.Count("Call_ Show Banner"), 1);
}

// A reward while the home scene is loaded pays the home screen's coin credit.
class RewardAtHomeTest : public testsupport::HomeFixture {};

TEST_F(RewardAtHomeTest, RewardPaysTwoHundredCoinsAndTheWheelsVideoGrantsItsSpin) {
    OpenHome();
    store->SetInt(keys::kRewardVideoCall, 1);  // the wheel's video button asked for this one
    // Read after the home scene has opened, so anything its start-up does to the spin count is
    // already in the baseline.
    const int spins = store->GetInt(keys::kTotalSpin);
    ASSERT_NE(AIO_Ads_Manager::instance, nullptr) << "the home scene carries the ad objects";
    AIO_Ads_Manager::instance->AIO_RWD_VIDEO_SUCCESS();
    run.Seconds(1.0);
    EXPECT_EQ(coins(), 200);
    EXPECT_EQ(store->GetInt(keys::kRewardValue), 1);
    EXPECT_EQ(store->GetInt(keys::kTotalSpin), spins + 1);
    EXPECT_EQ(store->GetInt(keys::kVideoCompleted), 0) << "the grant consumed the mark";
}

}  // namespace
}  // namespace game
