/*
 * These tests run the simulated IronSource front on the shared ad sandbox and compare complete
 * event logs, so a missing, extra or reordered event fails them. The fixture subscribes to the
 * plain and the info event families and writes both into one list, which also fixes the order
 * between them. A typical test starts the SDK, which empties the log, then loads or shows an ad
 * and runs frames until the events have come. Rewarded videos load by themselves after the start,
 * while interstitials and banners wait for a call.
 */
#include <gtest/gtest.h>

#include "sandbox/AdSandboxFixture.h"
#include "sandbox/IronSourceSandbox.h"

namespace services::ironsource {
namespace {

using ads::AdPlan;
using testsupport::AdSandboxFixture;
using Lines = std::vector<std::string>;

// A plan that does not parse fails the test with the parser's message, and the function goes on
// with a default plan. EXPECT is needed because gtest's ASSERT macros cannot be used in a function
// that returns a value.
AdPlan Plan(const std::string& json) {
    std::string error;
    auto plan = AdPlan::FromJson(json, &error);
    EXPECT_TRUE(plan) << error;
    return plan ? *plan : AdPlan();
}

// Every event the sandbox raises, named "plain …" or "info …" by its family.
struct IronSourceFixture : AdSandboxFixture {
    // Subscribing happens in the constructor, before any test can call init, so the start-up
    // events are logged too.
    explicit IronSourceFixture(const std::string& plan = R"({"base": "ready"})") : AdSandboxFixture(Plan(plan)) {
        // Builds a handler that ignores its arguments, so one shape fits events of different
        // signatures. It keeps the bare pointer to the name, so callers must pass string literals
        // or other text that outlives the fixture.
        auto plain = [this](const char* name) {
            return [this, name](auto&&...) { events.push_back(std::string("plain ") + name); };
        };
        auto info = [this](const char* name) {
            return [this, name](auto&&...) { events.push_back(std::string("info ") + name); };
        };
        // Takes the error first and drops whatever follows, which lets the same handler serve
        // failure events with and without further arguments. The code is appended, as in "plain
        // interstitial load failed 508".
        auto failed = [this](std::string name) {
            return [this, name](const IronSourceError& e, auto&&...) {
                events.push_back(name + " " + std::to_string(e.code));
            };
        };
        IronSourceEvents& p = is.Events;
        subs.push_back(p.onSdkInitializationCompletedEvent.Subscribe(plain("init completed")));
        subs.push_back(p.onRewardedVideoAdOpenedEvent.Subscribe(plain("rewarded opened")));
        subs.push_back(p.onRewardedVideoAdClosedEvent.Subscribe(plain("rewarded closed")));
        subs.push_back(p.onRewardedVideoAdStartedEvent.Subscribe(plain("rewarded started")));
        subs.push_back(p.onRewardedVideoAdEndedEvent.Subscribe(plain("rewarded ended")));
        // The plain family has one event with a flag here, where the info family has separate
        // available and unavailable events; the flag is written out so that the two can be
        // matched.
        subs.push_back(p.onRewardedVideoAvailabilityChangedEvent.Subscribe(
            [this](bool on) { events.push_back(std::string("plain availability ") + (on ? "true" : "false")); }));
        subs.push_back(p.onRewardedVideoAdRewardedEvent.Subscribe(plain("rewarded rewarded")));
        subs.push_back(p.onRewardedVideoAdShowFailedEvent.Subscribe(failed("plain rewarded show failed")));
        subs.push_back(p.onInterstitialAdReadyEvent.Subscribe(plain("interstitial ready")));
        subs.push_back(p.onInterstitialAdLoadFailedEvent.Subscribe(failed("plain interstitial load failed")));
        subs.push_back(p.onInterstitialAdShowSucceededEvent.Subscribe(plain("interstitial show succeeded")));
        subs.push_back(p.onInterstitialAdShowFailedEvent.Subscribe(failed("plain interstitial show failed")));
        subs.push_back(p.onInterstitialAdOpenedEvent.Subscribe(plain("interstitial opened")));
        subs.push_back(p.onInterstitialAdClosedEvent.Subscribe(plain("interstitial closed")));
        subs.push_back(p.onBannerAdLoadedEvent.Subscribe(plain("banner loaded")));
        subs.push_back(p.onBannerAdLoadFailedEvent.Subscribe(failed("plain banner load failed")));
        // Impressions are logged from the plain family alone, so an impression adds two plain
        // lines and no info line.
        subs.push_back(p.onImpressionSuccessEvent.Subscribe(plain("impression success")));
        subs.push_back(p.onImpressionDataReadyEvent.Subscribe(plain("impression data ready")));
        IronSourceRewardedVideoEvents& r = is.RewardedVideoEvents;
        subs.push_back(r.onAdOpenedEvent.Subscribe(info("rewarded opened")));
        subs.push_back(r.onAdClosedEvent.Subscribe(info("rewarded closed")));
        subs.push_back(r.onAdAvailableEvent.Subscribe(info("rewarded available")));
        subs.push_back(r.onAdUnavailableEvent.Subscribe(info("rewarded unavailable")));
        subs.push_back(r.onAdRewardedEvent.Subscribe(info("rewarded rewarded")));
        IronSourceInterstitialEvents& i = is.InterstitialEvents;
        subs.push_back(i.onAdReadyEvent.Subscribe(info("interstitial ready")));
        subs.push_back(i.onAdLoadFailedEvent.Subscribe(failed("info interstitial load failed")));
        subs.push_back(i.onAdOpenedEvent.Subscribe(info("interstitial opened")));
        subs.push_back(i.onAdClosedEvent.Subscribe(info("interstitial closed")));
        subs.push_back(i.onAdShowSucceededEvent.Subscribe(info("interstitial show succeeded")));
        subs.push_back(i.onAdShowFailedEvent.Subscribe(failed("info interstitial show failed")));
        subs.push_back(is.BannerEvents.onAdLoadedEvent.Subscribe(info("banner loaded")));
        subs.push_back(is.BannerEvents.onAdLoadFailedEvent.Subscribe(failed("info banner load failed")));
    }
    // Runs 0.4 s to get past the plan's 0.3 s start-up latency, then drops the start-up events, so
    // a test's log begins with its own calls. The first rewarded load has been tried by then as
    // well.
    void Started(const std::string& appKey = "85460dcd") {
        is.init(appKey);
        run.Seconds(0.4);
        events.clear();
    }
    // Close is refused while the ad's minimum time is running, so the seconds given must cover it.
    // A failed ASSERT leaves just this helper, and the calling test goes on. The two frames at the
    // end let the closing events arrive, and the next rewarded video too.
    void CloseAfter(double seconds) {
        run.Seconds(seconds);
        ASSERT_TRUE(sandbox.Close());
        run.Frames(2);
    }

    IronSourceSandbox is{sandbox};
    // Declared after the sandbox front, so it is destroyed before it, while the events subscribed
    // to still exist.
    std::vector<Subscription> subs;
};

// The checks at 0.25 s and 0.35 s lie on either side of the start-up latency.
TEST(IronSourceSandbox, StartsInThePlainFamilyThenMakesARewardedVideoAvailableInBoth) {
    IronSourceFixture f;
    f.is.init("85460dcd");
    f.run.Seconds(0.25);
    EXPECT_TRUE(f.events.empty()) << "the plan's start-up latency is 0.3 s";
    f.run.Seconds(0.1);
    EXPECT_EQ(f.events, (Lines{"plain init completed", "plain availability true", "info rewarded available"}));
    EXPECT_TRUE(f.is.isRewardedVideoAvailable());
    EXPECT_FALSE(f.is.isInterstitialReady()) << "interstitials load only when asked";
}

// Loads without a started SDK are still answered, with code 508 in both families, so a caller
// waiting for an event is not left hanging.
TEST(IronSourceSandbox, WithoutAnAppKeyNothingStartsAndLoadsFailWithTheInitCode) {
    IronSourceFixture f;
    f.Started("");
    EXPECT_TRUE(f.events.empty());
    f.is.loadInterstitial();
    f.is.loadBanner(IronSourceBannerSize::BANNER(), IronSourceBannerPosition::BOTTOM);
    f.run.Frames(2);
    EXPECT_EQ(f.events, (Lines{"plain interstitial load failed 508", "info interstitial load failed 508",
                               "plain banner load failed 508", "info banner load failed 508"}));
    EXPECT_FALSE(f.is.isRewardedVideoAvailable());
}

TEST(IronSourceSandbox, LoadFailuresCarryTheNetworksCodesInBothFamilies) {
    for (const auto& [plan, offline, code] :
         {std::tuple{R"({"base": "ready", "fill": 0})", false, kNoAdsToShow},
          std::tuple{R"({"base": "ready", "error": 1})", false, kServerResponseFailed},
          std::tuple{R"({"base": "ready"})", true, kNoInternetConnection}}) {
        SCOPED_TRACE(plan);
        IronSourceFixture f(plan);
        f.Started();
        // The connection is cut after the start, so in the offline case initialization succeeds
        // and the load alone meets the missing network.
        f.reachability.SetOffline(offline);
        f.is.loadInterstitial();
        f.run.Frames(2);
        const std::string c = std::to_string(code);
        EXPECT_EQ(f.events, (Lines{"plain interstitial load failed " + c, "info interstitial load failed " + c}));
    }
}

TEST(IronSourceSandbox, AnInterstitialRaisesBothFamiliesAndItsImpressionAndIsUsedUp) {
    IronSourceFixture f;
    f.Started();
    // This fails with code 509 and is not remembered: the ad that loads afterwards waits for a
    // show call of its own.
    f.is.showInterstitial();  // nothing ready yet
    f.is.loadInterstitial();
    f.run.Frames(2);
    ASSERT_TRUE(f.is.isInterstitialReady());
    f.is.showInterstitial();
    // The ad is used up inside the show call, before its opened event. Nothing loads a new
    // interstitial, so the expected log ends with the closed lines.
    EXPECT_FALSE(f.is.isInterstitialReady());
    f.CloseAfter(5.0);
    EXPECT_EQ(
        f.events,
        (Lines{"plain interstitial show failed 509", "info interstitial show failed 509", "plain interstitial ready",
               "info interstitial ready", "plain interstitial opened", "info interstitial opened",
               "plain interstitial show succeeded", "info interstitial show succeeded", "plain impression success",
               "plain impression data ready", "plain interstitial closed", "info interstitial closed"}));
}

// One watched video: one rewarded event per family; a skipped one: none; the network then loads the
// next video by itself.
TEST(IronSourceSandbox, ARewardedVideoRewardsOncePerFamilyWhenWatchedAndReloadsItself) {
    // Both times are long enough for Close to be accepted, but the countdown of the ready plan
    // ends between 3 s and 5 s.
    for (const auto& [watch, rewarded] : {std::pair{5.0, true}, std::pair{3.0, false}}) {
        SCOPED_TRACE(rewarded ? "watched" : "skipped");
        IronSourceFixture f;
        f.Started();
        f.is.showRewardedVideo();
        f.CloseAfter(watch);
        // Availability falls while the video is up, because it is used up, and returns after
        // closing, once the next one has loaded.
        Lines expected{"plain rewarded opened",    "info rewarded opened",        "plain rewarded started",
                       "plain impression success", "plain impression data ready", "plain availability false",
                       "info rewarded unavailable"};
        // The ended and rewarded lines belong between the loss of availability and the closed
        // lines, so they are inserted before the common ending is added.
        if (rewarded)
            expected.insert(expected.end(),
                            {"plain rewarded ended", "plain rewarded rewarded", "info rewarded rewarded"});
        expected.insert(expected.end(), {"plain rewarded closed", "info rewarded closed", "plain availability true",
                                         "info rewarded available"});
        EXPECT_EQ(f.events, expected);
        EXPECT_TRUE(f.is.isRewardedVideoAvailable());
    }
}

TEST(IronSourceSandbox, UnavailableRewardedVideosAreTriedAgainEveryFifteenSeconds) {
    IronSourceFixture f(R"({"base": "ready", "rewarded": {"fill": 0}})");
    f.Started();
    f.is.showRewardedVideo();
    f.run.Frames(2);
    // A single line is expected because the fixture subscribes to the rewarded show failure in the
    // plain family and not in the info family.
    EXPECT_EQ(f.events, Lines{"plain rewarded show failed 1023"});
    // The better plan does not trigger a load; it takes effect at the next retry.
    f.sandbox.SetPlan(Plan(R"({"base": "ready"})"));
    // The first load failed at about 0.3 s, so roughly 0.13 s of the wait has already gone. This
    // run stops about 0.37 s before the retry, and the 0.6 s that follow carry it past.
    f.run.Seconds(IronSourceSandbox::kRewardedRetrySeconds - 0.5);
    EXPECT_FALSE(f.is.isRewardedVideoAvailable());
    f.run.Seconds(0.6);
    EXPECT_TRUE(f.is.isRewardedVideoAvailable());
}

TEST(IronSourceSandbox, TheBannerLoadsAtItsPositionShowsWhenDisplayedAndHidesWithoutGoing) {
    IronSourceFixture f;
    f.Started();
    f.is.loadBanner(IronSourceBannerSize::BANNER(), IronSourceBannerPosition::BOTTOM);
    // Asked for before the load has finished; the wish is kept and the banner appears once it is
    // filled.
    f.is.displayBanner();
    f.run.Frames(3);
    ASSERT_EQ(f.sandbox.placements().size(), 1u);
    // A reference to the live placement, so the later check of visible sees what hideBanner
    // changed.
    const ads::AdSandbox::Placement& p = f.sandbox.placements().front();
    EXPECT_TRUE(p.visible);
    EXPECT_EQ(p.corner, ads::ScreenCorner::BottomCenter);
    EXPECT_EQ(p.size, glm::vec2(320.0f, 50.0f));
    EXPECT_EQ(f.events, (Lines{"plain banner loaded", "info banner loaded", "plain impression success",
                               "plain impression data ready"}));
    f.is.hideBanner();
    EXPECT_FALSE(p.visible);
    // Hiding keeps the placement, so the banner still exists and can be told apart from one that
    // was removed.
    EXPECT_EQ(f.sandbox.placements().size(), 1u);
    f.is.onApplicationPause(true);
    EXPECT_TRUE(f.is.paused());
}

}  // namespace
}  // namespace services::ironsource
