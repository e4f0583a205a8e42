/*
 * Runs OrvoAdsSandbox on a scripted ad plan and stepped time, and compares the callbacks a
 * listener received, as lines of text in order of arrival. The fixture parses the plan,
 * initialises the network and lets the answer come in. A test then loads, shows or places an ad
 * and runs some frames before it checks, because answers arrive while frames run and not inside
 * the call. Comparing the whole list makes an extra, missing or misplaced callback fail as well as
 * a wrong one.
 */
#include <gtest/gtest.h>

#include "sandbox/AdSandboxFixture.h"
#include "sandbox/OrvoAdsSandbox.h"

namespace services::orvo {
namespace {

using ads::AdPlan;
using testsupport::AdSandboxFixture;
using Lines = std::vector<std::string>;

// A listener in all three roles that writes down what it hears.
struct Listener : IOrvoAdsInitializationListener, IOrvoAdsLoadListener, IOrvoAdsShowListener {
    // Grows until a test clears it, so lines from the start-up stay in front unless they are
    // dropped first.
    Lines heard;
    void OnInitializationComplete() override { heard.push_back("init complete"); }
    // The message text is left out of the line, so rewording it breaks no test; the error's name
    // does count.
    void OnInitializationFailed(OrvoAdsInitializationError e, const std::string&) override {
        heard.push_back("init failed " + std::string(OrvoAdsErrorName(e)));
    }
    void OnOrvoAdsAdLoaded(const std::string& id) override { heard.push_back("loaded " + id); }
    void OnOrvoAdsFailedToLoad(const std::string& id, OrvoAdsLoadError e, const std::string&) override {
        heard.push_back("load failed " + id + " " + std::string(OrvoAdsErrorName(e)));
    }
    void OnOrvoAdsShowFailure(const std::string& id, OrvoAdsShowError e, const std::string&) override {
        heard.push_back("show failed " + id + " " + std::string(OrvoAdsErrorName(e)));
    }
    void OnOrvoAdsShowStart(const std::string& id) override { heard.push_back("start " + id); }
    void OnOrvoAdsShowClick(const std::string& id) override { heard.push_back("click " + id); }
    void OnOrvoAdsShowComplete(const std::string& id, OrvoAdsShowCompletionState s) override {
        // A state other than COMPLETED is written as SKIPPED.
        heard.push_back("complete " + id + (s == OrvoAdsShowCompletionState::COMPLETED ? " COMPLETED" : " SKIPPED"));
    }
    void Leave() { StopListening(); }
};

// A plan that does not parse marks the test failed and gives a default plan, so the caller can
// carry on without dereferencing an empty result.
AdPlan Plan(const std::string& json) {
    std::string error;
    auto plan = AdPlan::FromJson(json, &error);
    EXPECT_TRUE(plan) << error;
    return plan ? *plan : AdPlan();
}

struct OrvoFixture : AdSandboxFixture {
    explicit OrvoFixture(const std::string& plan = R"({"base": "ready"})") : AdSandboxFixture(Plan(plan)) {}
    // Returns once 0.4 s have run, by which time the initialisation's answer is already in the
    // listener's list.
    void Started(const std::string& gameId = "5012345") {
        orvo.Initialize(gameId, true, &listener);
        run.Seconds(0.4);
    }
    // Built on the base class's sandbox, which C++ constructs before this member. The listener
    // below is destroyed before orvo, as members go in reverse order.
    OrvoAdsSandbox orvo{sandbox};
    Listener listener;
};

TEST(OrvoAdsSandbox, InitialisationNeedsANumericGameIdAndLoadsAfterAFailedOneFail) {
    for (const auto& [plan, gameId, heard] : {
             // One letter among the digits ("50123a5") is refused like an empty id, while
             // init_fails turns down a good id with a different error. In the three failing rows
             // the later load is still answered, with INITIALIZE_FAILED.
             std::tuple{R"({"base": "ready"})", "5012345", Lines{"init complete", "loaded Android_Interstitial"}},
             std::tuple{R"({"base": "ready"})", "",
                        Lines{"init failed INVALID_ARGUMENT", "load failed Android_Interstitial INITIALIZE_FAILED"}},
             std::tuple{R"({"base": "ready"})", "50123a5",
                        Lines{"init failed INVALID_ARGUMENT", "load failed Android_Interstitial INITIALIZE_FAILED"}},
             std::tuple{R"({"base": "ready", "init_fails": true})", "5012345",
                        Lines{"init failed INTERNAL_ERROR", "load failed Android_Interstitial INITIALIZE_FAILED"}},
         }) {
        SCOPED_TRACE(std::string(plan) + " '" + gameId + "'");
        OrvoFixture f(plan);
        f.Started(gameId);
        f.orvo.Load("Android_Interstitial", &f.listener);
        f.run.Frames(2);
        EXPECT_EQ(f.listener.heard, heard);
    }
}

TEST(OrvoAdsSandbox, LoadsFailWithTheNetworksNames) {
    for (const auto& [plan, offline, placement, heard] : {
             // The last row differs from a valid placement just in its capitals, so placement ids
             // are case-sensitive.
             std::tuple{R"({"base": "ready", "fill": 0})", false, "Android_Rewarded",
                        "load failed Android_Rewarded NO_FILL"},
             std::tuple{R"({"base": "ready", "error": 1})", false, "Android_Rewarded",
                        "load failed Android_Rewarded INTERNAL_ERROR"},
             std::tuple{R"({"base": "ready"})", true, "Android_Rewarded", "load failed Android_Rewarded TIMEOUT"},
             std::tuple{R"({"base": "ready"})", false, "android_rewarded",
                        "load failed android_rewarded INVALID_ARGUMENT"},
         }) {
        SCOPED_TRACE(heard);
        OrvoFixture f(plan);
        f.Started();
        // Set after the start, so that the initialisation succeeds and the load is what meets the
        // lost connection.
        f.reachability.SetOffline(offline);
        f.listener.heard.clear();
        f.orvo.Load(placement, &f.listener);
        f.run.Frames(2);
        EXPECT_EQ(f.listener.heard, Lines{heard});
    }
}

TEST(OrvoAdsSandbox, AShowCompletesWhenWatchedIsSkippedWhenClosedEarlyAndIsUsedUp) {
    // Both watch times are long enough for Close to succeed; 5 s counts as watched and 3 s as
    // skipped.
    for (const auto& [watch, state] : {std::pair{5.0, " COMPLETED"}, std::pair{3.0, " SKIPPED"}}) {
        SCOPED_TRACE(state);
        OrvoFixture f;
        f.Started();
        f.orvo.Load("Android_Rewarded", &f.listener);
        f.run.Frames(2);
        f.listener.heard.clear();
        f.orvo.Show("Android_Rewarded", &f.listener);
        // No frame runs between the two shows: the first has already used up the loaded ad, so the
        // second gets NOT_READY. Its failure is still heard after the first one's start.
        f.orvo.Show("Android_Rewarded", &f.listener);
        f.run.Frames(2);
        f.sandbox.ClickFullScreen();
        f.run.Seconds(watch);
        ASSERT_TRUE(f.sandbox.Close());
        f.run.Frames(2);
        EXPECT_EQ(f.listener.heard,
                  (Lines{"start Android_Rewarded", "show failed Android_Rewarded NOT_READY", "click Android_Rewarded",
                         std::string("complete Android_Rewarded") + state}));
    }
}

TEST(OrvoAdsSandbox, AListenerThatStoppedListeningHearsNothing) {
    OrvoFixture f;
    f.Started();
    f.orvo.Load("Android_Interstitial", &f.listener);
    // Leaves while the load is still unanswered; the one line left comes from the start.
    f.listener.Leave();
    f.run.Frames(2);
    EXPECT_EQ(f.listener.heard, Lines{"init complete"});
}

TEST(OrvoAdsSandbox, TheBannerLoadsOnItsFirstShowSitsWhereItWasSetAndHidesUntilDestroyed) {
    OrvoFixture f;
    f.Started();
    f.orvo.BannerSetPosition(OrvoAdsBannerPosition::TOP_LEFT);
    f.orvo.BannerShow("banner");
    // Moved between the show and the load's answer: the banner must come up at the later position,
    // not at TOP_LEFT.
    f.orvo.BannerSetPosition(OrvoAdsBannerPosition::BOTTOM_CENTER);
    ASSERT_EQ(f.sandbox.placements().size(), 1u);
    // The reference is used across hide and show, which keep the placement. BannerHide(true)
    // removes it, so p must not be read after that call.
    const ads::AdSandbox::Placement& p = f.sandbox.placements().front();
    EXPECT_FALSE(p.visible);
    f.run.Frames(2);
    EXPECT_TRUE(p.visible);
    EXPECT_EQ(p.corner, ads::ScreenCorner::BottomCenter);
    f.orvo.BannerHide(false);
    EXPECT_FALSE(p.visible);
    // No frames run before the next check, so a fresh load could not pass here.
    f.orvo.BannerShow("banner");
    EXPECT_TRUE(p.visible) << "the loaded banner comes back at once";
    f.orvo.BannerHide(true);
    EXPECT_TRUE(f.sandbox.placements().empty());
}

}  // namespace
}  // namespace services::orvo
