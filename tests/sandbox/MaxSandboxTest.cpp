/*
 * These tests run the simulated MAX front on the shared ad sandbox, where ads are addressed by
 * unit id instead of by an object. A test subscribes to the events it needs, loads a unit, runs
 * frames, shows the ad and compares the log. Showing uses the loaded ad up, so another show needs
 * another load, whereas a refused show leaves the ad ready. Banners follow a path of their own:
 * they are created at a position, shown or hidden, and refreshed on a timer. The impressions
 * counted by the sandbox are checked against the paid events.
 */
#include <gtest/gtest.h>

#include "sandbox/AdSandboxFixture.h"
#include "sandbox/MaxSandbox.h"

namespace services::max {
namespace {

using ads::AdPlan;
using ads::AdSandbox;
using testsupport::AdSandboxFixture;
using Lines = std::vector<std::string>;

// Sixteen hexadecimal digits, the form accepted as a unit id. The malformed id used further down
// differs just in its last character, a z.
constexpr const char* kUnit = "5a1c3e9b7d2f4a61";

// Reports a parse error as a test failure but still returns a plan, because the fixture's base
// class needs one during construction.
AdPlan Plan(const std::string& json) {
    std::string error;
    auto plan = AdPlan::FromJson(json, &error);
    EXPECT_TRUE(plan) << error;
    return plan ? *plan : AdPlan();
}

// Nothing is subscribed on construction, so a test has to call Record before the events it wants
// to see. This Record hides the base fixture's function of the same name, which logs AdMob ads.
struct MaxFixture : AdSandboxFixture {
    explicit MaxFixture(const std::string& plan = R"({"base": "ready"})") : AdSandboxFixture(Plan(plan)) {}

    // Every event of a full-screen format, as "event unit [code name]".
    void Record(MaxFullscreenEvents& e, MaxRewardedEvents* rewarded = nullptr) {
        // Keeps the unit id and ignores the other arguments, so it fits events that carry
        // different data after the unit.
        auto line = [this](const char* name) {
            return
                [this, name](const std::string& unit, auto&&...) { events.push_back(std::string(name) + " " + unit); };
        };
        subs.push_back(e.OnAdLoadedEvent.Subscribe(line("loaded")));
        subs.push_back(e.OnAdLoadFailedEvent.Subscribe([this](const std::string& unit, const MaxErrorInfo& error) {
            events.push_back("load failed " + unit + " " + std::string(MaxErrorCodeName(error.Code)));
        }));
        subs.push_back(e.OnAdDisplayedEvent.Subscribe(line("displayed")));
        // Display failures carry the ad's info as a third argument, which load failures do not,
        // hence a separate handler.
        subs.push_back(e.OnAdDisplayFailedEvent.Subscribe(
            [this](const std::string& unit, const MaxErrorInfo& error, const MaxAdInfo&) {
                events.push_back("display failed " + unit + " " + std::string(MaxErrorCodeName(error.Code)));
            }));
        subs.push_back(e.OnAdClickedEvent.Subscribe(line("clicked")));
        subs.push_back(e.OnAdHiddenEvent.Subscribe(line("hidden")));
        subs.push_back(e.OnAdRevenuePaidEvent.Subscribe(line("revenue paid")));
        // The reward event is not part of the common full-screen events, so it is logged just when
        // a rewarded set is passed in.
        if (rewarded) subs.push_back(rewarded->OnAdReceivedRewardEvent.Subscribe(line("received reward")));
    }

    MaxSandbox max{sandbox};
    // Destroyed before the sandbox front, being declared after it, so the subscriptions end while
    // their events still exist.
    std::vector<Subscription> subs;
};

TEST(MaxSandbox, InitialisationCompletesAfterItsLatencyAndNeedsAKey) {
    for (const auto& [json, key, success] :
         {std::tuple{R"({"base": "ready"})", "key", true}, std::tuple{R"({"base": "ready"})", "", false},
          std::tuple{R"({"base": "ready", "init_fails": true})", "key", false}}) {
        SCOPED_TRACE(std::string(json) + " key '" + key + "'");
        MaxFixture f(json);
        // Empty until the event arrives, which keeps "no event yet" apart from "initialization
        // failed".
        std::optional<bool> initialised;
        auto sub = f.max.OnSdkInitializedEvent.Subscribe(
            [&](const MaxSdkConfiguration& c) { initialised = c.IsSuccessfullyInitialized; });
        f.max.SetSdkKey(key);
        f.max.InitializeSdk();
        f.run.Seconds(0.25);
        // This tests whether a value is present, not what it is: an early event would fail here
        // even if it reported false.
        EXPECT_FALSE(initialised) << "the plan's start-up latency is 0.3 s";
        f.run.Seconds(0.1);
        // An empty optional does not equal false, so in the failing cases too the event must have
        // arrived.
        EXPECT_EQ(initialised, success);
    }
}

TEST(MaxSandbox, LoadsFillAfterThePlansLatencyOrFailWithTheNetworksCodeNames) {
    struct Case {
        const char* plan;
        bool offline;
        const char* unit;
        const char* event;
    };
    for (const Case& c : {
             Case{R"({"base": "ready", "latency": 1})", false, kUnit, "loaded 5a1c3e9b7d2f4a61"},
             Case{R"({"base": "ready", "latency": 1, "fill": 0})", false, kUnit, "load failed 5a1c3e9b7d2f4a61 NoFill"},
             Case{R"({"base": "ready", "latency": 1, "error": 1})", false, kUnit,
                  "load failed 5a1c3e9b7d2f4a61 AdLoadFailed"},
             Case{R"({"base": "ready", "latency": 1})", true, kUnit, "load failed 5a1c3e9b7d2f4a61 NoNetwork"},
             Case{R"({"base": "ready", "latency": 1})", false, "", "load failed  InvalidAdUnitId"},
             Case{R"({"base": "ready", "latency": 1})", false, "5a1c3e9b7d2f4a6z",
                  "load failed 5a1c3e9b7d2f4a6z InvalidAdUnitId"},
         }) {
        SCOPED_TRACE(c.event);
        MaxFixture f(c.plan);
        f.reachability.SetOffline(c.offline);
        f.Record(f.max.Interstitial);
        f.max.LoadInterstitial(c.unit);
        // The second call for a unit that is still loading is dropped without an event; the exact
        // comparison below would catch a second line.
        f.max.LoadInterstitial(c.unit);  // one load at a time
        EXPECT_TRUE(f.events.empty()) << "nothing inside the call";
        f.run.Seconds(1.0);
        // For the empty unit the expected text has two spaces in a row, because the empty id
        // stands between them.
        EXPECT_EQ(f.events, Lines{c.event});
        // The expected readiness is read from the event text: "loaded ..." means ready, and "load
        // failed ..." does not match that prefix.
        EXPECT_EQ(f.max.IsInterstitialReady(c.unit), std::string(c.event).starts_with("loaded"));
        EXPECT_FALSE(f.max.IsRewardedAdReady(c.unit)) << "formats keep their own units";
    }
}

TEST(MaxSandbox, AShownAdRaisesItsEventsInTheNetworksOrderAndIsUsedUp) {
    MaxFixture f;
    // The same object is passed twice, first as the common full-screen events and then for its
    // reward event.
    f.Record(f.max.Rewarded, &f.max.Rewarded);
    f.max.LoadRewardedAd(kUnit);
    f.run.Frames(2);
    f.max.ShowRewardedAd(kUnit);
    EXPECT_FALSE(f.max.IsRewardedAdReady(kUnit));
    // The ad is on screen, but the error is FullscreenAdNotReady: the unit has nothing loaded, and
    // that is found before the busy screen is. A loaded unit gets FullscreenAdAlreadyShowing
    // instead, as a later test shows.
    f.max.ShowRewardedAd(kUnit);  // nothing left to show
    f.run.Frames(2);
    f.sandbox.ClickFullScreen();
    f.run.Seconds(5.0);
    ASSERT_TRUE(f.sandbox.Close());
    f.run.Frames(2);
    EXPECT_EQ(f.events, (Lines{"loaded 5a1c3e9b7d2f4a61", "displayed 5a1c3e9b7d2f4a61", "revenue paid 5a1c3e9b7d2f4a61",
                               "display failed 5a1c3e9b7d2f4a61 FullscreenAdNotReady", "clicked 5a1c3e9b7d2f4a61",
                               "received reward 5a1c3e9b7d2f4a61", "hidden 5a1c3e9b7d2f4a61"}));

    // Closed before the countdown's end: no reward, the revenue was paid when it showed.
    f.events.clear();
    // The unit has to be loaded again by hand, since a rewarded ad is not replaced by itself here.
    f.max.LoadRewardedAd(kUnit);
    f.run.Frames(2);
    f.max.ShowRewardedAd(kUnit);
    // Three seconds is long enough for Close to be accepted but short of the countdown's end.
    f.run.Seconds(3.0);
    ASSERT_TRUE(f.sandbox.Close());
    f.run.Frames(2);
    EXPECT_EQ(f.events, (Lines{"loaded 5a1c3e9b7d2f4a61", "displayed 5a1c3e9b7d2f4a61", "revenue paid 5a1c3e9b7d2f4a61",
                               "hidden 5a1c3e9b7d2f4a61"}));
}

// What the balancing report counts: one impression per paid event, of the value that event carried.
TEST(MaxSandbox, EveryPaidEventIsOneCountedImpressionOfItsValue) {
    MaxFixture f;
    std::vector<double> paid;
    // One handler serves both formats, so the values land in a single list in the order they were
    // paid.
    auto onPaid = [&](const std::string&, const MaxAdInfo& info) { paid.push_back(info.Revenue); };
    auto full = f.max.Rewarded.OnAdRevenuePaidEvent.Subscribe(onPaid);
    auto strip = f.max.Banner.OnAdRevenuePaidEvent.Subscribe(onPaid);
    f.max.LoadRewardedAd(kUnit);
    f.run.Frames(2);
    f.max.ShowRewardedAd(kUnit);
    f.max.ShowRewardedAd(kUnit);  // nothing left: no impression
    f.run.Seconds(5.0);
    ASSERT_TRUE(f.sandbox.Close());
    f.max.CreateBanner(kUnit, MaxBannerPosition::BottomLeft);
    f.max.ShowBanner(kUnit);
    f.run.Frames(3);
    f.max.HideBanner(kUnit);
    f.run.Seconds(MaxSandbox::kBannerRefreshSeconds + 1.0);  // a hidden refresh is seen by nobody

    const auto& counted = f.sandbox.impressions();
    // The sizes are checked with ASSERT because the loop uses the same index for all three lists,
    // and formats has two entries.
    ASSERT_EQ(counted.size(), 2u);
    ASSERT_EQ(paid.size(), 2u);
    const ads::AdFormat formats[] = {ads::AdFormat::Rewarded, ads::AdFormat::Banner};
    for (size_t i = 0; i < counted.size(); ++i) {
        EXPECT_EQ(counted[i].network, "applovin");
        EXPECT_EQ(counted[i].format, formats[i]);
        EXPECT_TRUE(counted[i].reported);
        // The event carries revenue as a floating-point amount and the sandbox counts whole
        // micros, so the amount is converted before comparing: 0.005 would become 5000.
        EXPECT_EQ(counted[i].valueMicros, ads::ToMicros(paid[i]));
    }
    // The rewarded ad was shown 5 s before the banner, so the impressions must be kept in time
    // order.
    EXPECT_LT(counted[0].at, counted[1].at);
}

TEST(MaxSandbox, AShowWhileAnotherAdIsUpFailsAndKeepsTheAd) {
    MaxFixture f;
    f.Record(f.max.Interstitial);
    f.max.LoadInterstitial(kUnit);
    // The frames run by this helper also fill the unit requested just before, so both networks
    // have an ad ready when the first one is shown.
    auto other = f.LoadedInterstitial();
    other->Show();
    f.max.ShowInterstitial(kUnit);
    f.run.Frames(2);
    EXPECT_EQ(f.events.back(), "display failed 5a1c3e9b7d2f4a61 FullscreenAdAlreadyShowing");
    // The refusal came from the busy screen and not from the ad, so the ad can be shown later
    // without a new load.
    EXPECT_TRUE(f.max.IsInterstitialReady(kUnit));
}

TEST(MaxSandbox, ABannerAskedForBeforeItExistsShowsAtItsCornerOnItsBackground) {
    MaxFixture f;
    Lines banner;
    auto loaded = f.max.Banner.OnAdLoadedEvent.Subscribe([&](auto&&...) { banner.push_back("loaded"); });
    auto paid = f.max.Banner.OnAdRevenuePaidEvent.Subscribe([&](auto&&...) { banner.push_back("revenue paid"); });
    // The unit has no banner yet; the request is remembered and applied when the banner is created
    // and filled.
    f.max.ShowBanner(kUnit);
    f.max.CreateBanner(kUnit, MaxBannerPosition::BottomLeft);
    f.max.SetBannerBackgroundColor(kUnit, MaxColor{0.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_EQ(f.sandbox.placements().size(), 1u);
    // Refers to the sandbox's live placement, so the checks below follow its changes without
    // fetching it again.
    const AdSandbox::Placement& p = f.sandbox.placements().front();
    EXPECT_FALSE(p.visible) << "nothing to show before its first ad";
    f.run.Frames(3);
    EXPECT_TRUE(p.visible);
    EXPECT_EQ(p.corner, ads::ScreenCorner::BottomLeft);
    EXPECT_EQ(p.background, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(banner, (Lines{"loaded", "revenue paid"}));
    // Hiding takes effect inside the call, unlike the events, which need a frame.
    f.max.HideBanner(kUnit);
    EXPECT_FALSE(p.visible);
    // The first ad came within the three frames above, so one full refresh period from here
    // reaches the second load but not a third.
    f.run.Seconds(MaxSandbox::kBannerRefreshSeconds);
    EXPECT_EQ(banner, (Lines{"loaded", "revenue paid", "loaded"})) << "refreshed, and hidden pays nothing";
}

}  // namespace
}  // namespace services::max
