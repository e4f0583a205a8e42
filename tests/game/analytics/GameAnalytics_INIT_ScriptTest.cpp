/*
 * Checks the component that turns game events into analytics calls, against a fake service that
 * records what it receives. The fixture registers two scenes that each create a sender; opening
 * the first starts the service, and the tests then call the sender through its static instance and
 * compare the recorded events. Further tests cover the start on each platform, the survival of the
 * first sender across scene loads, and the log lines that replace events when the engine has no
 * service.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Log.h"
#include "game/analytics/GameAnalytics_INIT_Script.h"
#include "support/FakeAnalytics.h"
#include "support/HeadlessRunner.h"

namespace game {
namespace {

using Event = testsupport::FakeAnalytics::Event;
using services::AdAction;
using services::ProgressionStatus;
using testsupport::FakeAnalytics;

class AnalyticsSenderTest : public ::testing::Test {
protected:
    // The scene functions run at load time, not here, so a test can still change the platform
    // before it opens a scene.
    AnalyticsSenderTest() {
        engine.Provide<services::Analytics>(&analytics);
        engine.RegisterScene("First", [this](engine::Scene& s) { AddSender(s); });
        engine.RegisterScene("Second", [this](engine::Scene& s) { AddSender(s); });
    }
    void AddSender(engine::Scene& s) {
        auto* sender = s.CreateObject("GameAnalytics").AddComponent<GameAnalytics_INIT_Script>();
        // Set before the object's first frame, because the sender's start-up depends on it: on iOS
        // it first asks for tracking authorisation.
        sender->platform = platform;
    }
    GameAnalytics_INIT_Script& Open() {
        engine.LoadScene("First");
        run.Frames(2);
        EXPECT_NE(GameAnalytics_INIT_Script::instance, nullptr);
        return *GameAnalytics_INIT_Script::instance;
    }

    // The order of these members matters: the engine holds a plain pointer to the fake, and the
    // runner works on the engine. Destruction runs in reverse, so each goes before what it uses.
    services::Platform platform = services::Platform::Android;
    FakeAnalytics analytics;
    engine::Engine engine;
    testsupport::HeadlessRunner run{engine};
};

// The call without an argument sends a failed progression, while the one with a number sends an ad
// event whose name depends on 1, 2 or 3. The neighbours 0, 4 and -1 must send nothing, hence their
// empty lists.
TEST_F(AnalyticsSenderTest, EachOperationSendsItsOneEvent) {
    struct Case {
        const char* call;
        std::function<void(GameAnalytics_INIT_Script&)> op;
        std::vector<Event> sent;
    } cases[] = {
        {"ADS_FAil_Count()",
         [](auto& s) { s.ADS_FAil_Count(); },
         {FakeAnalytics::Progression(ProgressionStatus::Fail, "ADS_FAILCount")}},
        {"ADS_FAil_Count(1)", [](auto& s) { s.ADS_FAil_Count(1); }, {FakeAnalytics::AdShow("ADS_FAILCount_INS_ADS")}},
        {"ADS_FAil_Count(2)", [](auto& s) { s.ADS_FAil_Count(2); }, {FakeAnalytics::AdShow("ADS_FAILCount_RWD_ADS")}},
        {"ADS_FAil_Count(3)",
         [](auto& s) { s.ADS_FAil_Count(3); },
         {FakeAnalytics::AdShow("ADS_FAILCount_RWD_INS_ADS")}},
        {"ADS_FAil_Count(0)", [](auto& s) { s.ADS_FAil_Count(0); }, {}},
        {"ADS_FAil_Count(4)", [](auto& s) { s.ADS_FAil_Count(4); }, {}},
        {"ADS_FAil_Count(-1)", [](auto& s) { s.ADS_FAil_Count(-1); }, {}},
        {"Click_Tracking",
         [](auto& s) { s.Click_Tracking("WELCOME_BONUS", "PLACE_1"); },
         {FakeAnalytics::Ad(AdAction::Clicked, "WELCOME_BONUS", "PLACE_1")}},
        {"Show_Tracking",
         [](auto& s) { s.Show_Tracking("Orvo_ADS_Show", "Android_Interstitial"); },
         {FakeAnalytics::Ad(AdAction::Show, "Orvo_ADS_Show", "Android_Interstitial")}},
        {"SendAdShow", [](auto& s) { s.SendAdShow("AAA_INS_ADS_CALL"); }, {FakeAnalytics::AdShow("AAA_INS_ADS_CALL")}},
        {"LEVEL_Comp_Count(7)",
         [](auto& s) { s.LEVEL_Comp_Count(7); },
         {FakeAnalytics::Progression(ProgressionStatus::Complete, "LEVEL_7")}},
        {"LEVEL_Comp_Count(120)",
         [](auto& s) { s.LEVEL_Comp_Count(120); },
         {FakeAnalytics::Progression(ProgressionStatus::Complete, "LEVEL_120")}},
    };
    GameAnalytics_INIT_Script& sender = Open();
    for (const Case& c : cases) {
        // All cases share one sender and one fake, so events of the case before must go first.
        analytics.events.clear();
        c.op(sender);
        EXPECT_EQ(analytics.events, c.sent) << c.call;
        for (const Event& e : analytics.events) {
            // Ad events carry the banner type even where the name speaks of another format, as
            // with AAA_INS_ADS_CALL.
            if (e.kind == Event::Kind::Ad) {
                EXPECT_EQ(e.type, services::AdType::Banner) << c.call;
            }
        }
    }
}

TEST_F(AnalyticsSenderTest, OffIosTheServiceStartsOnceWithoutAnAuthorisationRequest) {
    Open();
    EXPECT_EQ(analytics.initializations, 1);
    EXPECT_TRUE(analytics.trackingRequests.empty());
    // Half a second of further frames must not start the service again.
    run.Frames(30);
    EXPECT_EQ(analytics.initializations, 1);
}

TEST_F(AnalyticsSenderTest, OnIosEachAuthorisationOutcomeStartsTheServiceOnce) {
    platform = services::Platform::IOS;
    using Answer = void (services::TrackingAuthorizationListener::*)();
    // Every possible answer is listed, refusals included, since each of them must let the service
    // start.
    const Answer answers[] = {&services::TrackingAuthorizationListener::TrackingNotDetermined,
                              &services::TrackingAuthorizationListener::TrackingRestricted,
                              &services::TrackingAuthorizationListener::TrackingDenied,
                              &services::TrackingAuthorizationListener::TrackingAuthorized};
    for (Answer answer : answers) {
        // Each answer gets its own fake and engine, so the counts begin at 0 and the sender is new
        // rather than a later copy.
        FakeAnalytics fresh;
        engine::Engine e;
        testsupport::HeadlessRunner r(e);
        e.Provide<services::Analytics>(&fresh);
        e.scene().CreateObject("GameAnalytics").AddComponent<GameAnalytics_INIT_Script>()->platform = platform;
        r.Frames(1);
        // Stops the test if no request was made, because the lines below index the first one. The
        // answer is then given twice, and the count must stay at 1.
        ASSERT_EQ(fresh.trackingRequests.size(), 1u);
        EXPECT_EQ(fresh.initializations, 0) << "waits for the answer";
        (fresh.trackingRequests[0]->*answer)();
        (fresh.trackingRequests[0]->*answer)();
        EXPECT_EQ(fresh.initializations, 1);
    }
}

TEST_F(AnalyticsSenderTest, ALaterCopyDestroysItselfAndTheFirstKeepsSending) {
    GameAnalytics_INIT_Script& first = Open();
    for (int load = 0; load < 3; ++load) {
        // Loads "Second", "First" and "Second" again, each bringing a new sender that has to give
        // way to the persistent one.
        engine.LoadScene(load % 2 == 0 ? "Second" : "First");
        run.Frames(2);
    }
    EXPECT_EQ(GameAnalytics_INIT_Script::instance, &first);
    EXPECT_TRUE(engine.IsPersistent(first.gameObject()));
    // The surviving sender is persistent and not among the scene's own objects, so finding nothing
    // here means the copy was destroyed.
    EXPECT_EQ(engine.scene().Find("GameAnalytics"), nullptr) << "the copy is gone";
    EXPECT_EQ(analytics.initializations, 1) << "a copy never starts the service again";
    first.LEVEL_Comp_Count(3);
    // Nothing was cleared since the start, so the single name also shows that neither start-up nor
    // the copies sent an event.
    EXPECT_EQ(analytics.names(), std::vector<std::string>{"LEVEL_3"});
}

TEST(AnalyticsSenderWithoutService, LogsEachEventInstead) {
    engine::Log::Capture log;
    engine::Engine engine;
    testsupport::HeadlessRunner run(engine);
    engine.scene().CreateObject("GameAnalytics").AddComponent<GameAnalytics_INIT_Script>();
    run.Frames(1);
    GameAnalytics_INIT_Script::instance->LEVEL_Comp_Count(2);
    GameAnalytics_INIT_Script::instance->SendAdShow("AAA_NATIVE_ADMOB_SHOW");
    EXPECT_TRUE(log.Contains("Analytics: progression Complete:LEVEL_2"));
    // The name appears twice because SendAdShow uses its one argument for both text fields of the
    // event.
    EXPECT_TRUE(log.Contains("Analytics: ads show banner AAA_NATIVE_ADMOB_SHOW AAA_NATIVE_ADMOB_SHOW"));
}

}  // namespace
}  // namespace game
