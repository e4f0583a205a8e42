/*
 * Drives the AppLovin adapter against a fake MAX SDK that records each request as text in
 * max.calls and lets a test raise the network's events by hand. Open() brings the adapter up, but
 * its ad event handlers and first loads wait for the SDK's start event, so most tests call
 * Initialized() right after it. A test then sets a readiness flag or raises an event, lets game
 * time run where a delay is involved, and compares the recorded calls, log lines, rewards, dialog
 * and panel. The records pile up over a test, so they are cleared before the step under study.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/ads/AdNetworkFixture.h"

namespace game {
namespace {

using services::max::MaxAdInfo;
using services::max::MaxErrorCode;
using services::max::MaxErrorInfo;
using services::max::MaxReward;
using testsupport::FakeMaxSdk;

// Log lines are expected to carry the name of the code, NoFill, and not this message text.
const MaxErrorInfo kNoFill{MaxErrorCode::NoFill, "no fill"};

// adapter() dereferences the singleton pointer without a check, so a test must call Open() before
// using it. The back-off table test needs neither, because RetryDelay is static.
class AppLovinTest : public testsupport::AdNetworkFixture {
protected:
    ADS_AppLovin_Manager& adapter() { return *ADS_AppLovin_Manager::instance; }
    // Raised by hand, so a test can look at the adapter both before and after the network reports
    // that it has started.
    void Initialized() { max.OnSdkInitializedEvent.Raise({true, "IN"}); }
    // Seconds of game time until the network is asked for `call` once more than now.
    double SecondsUntil(const std::string& call) {
        // The count is taken first so that only a new request ends the wait, not one already in
        // the record from start-up or an earlier round.
        const int before = max.Count(call);
        const double start = engine.time().time();
        // EXPECT_TRUE and not ASSERT_TRUE, since the ASSERT macros need a function that returns
        // void. On a timeout the test fails here and the time spent is still returned.
        EXPECT_TRUE(run.Until([&] { return max.Count(call) > before; }, 70 * 60)) << call;
        return engine.time().time() - start;
    }
};

TEST_F(AppLovinTest, StartsTheNetworkAndAsksForTheBannerBeforeItExists) {
    Open();
    // The banner is asked for during start-up, while CreateBanner follows only in the list
    // expected after the start event.
    EXPECT_EQ(max.calls, (std::vector<std::string>{"SetSdkKey max-key", "InitializeSdk", "ShowBanner max-banner"}));
    EXPECT_EQ(max.OnSdkInitializedEvent.subscribers(), 1u);
    // No handler is attached to the ad formats yet; that happens when the start event arrives.
    EXPECT_EQ(max.Interstitial.OnAdLoadedEvent.subscribers(), 0u);

    engine::Log::Capture log;
    // Drops the start-up calls so that the next list holds only what the start event caused.
    max.Clear();
    Initialized();
    EXPECT_TRUE(log.Contains("MAX SDK Initialized"));
    EXPECT_EQ(max.calls,
              (std::vector<std::string>{
                  "LoadInterstitial max-inter", "LoadRewardedAd max-rwd", "LoadRewardedInterstitialAd max-rwd-inter",
                  "CreateBanner max-banner BottomLeft", "SetBannerBackgroundColor max-banner black"}));
    // A second start report from the network sets nothing up twice.
    Initialized();
    EXPECT_EQ(max.Rewarded.OnAdRevenuePaidEvent.subscribers(), 1u);
    // Still one load and one subscriber after two start events. A doubled revenue handler would
    // matter, because that event is the one that grants the reward.
    EXPECT_EQ(max.Count("LoadRewardedAd max-rwd"), 1);
}

// The delay is two to the power of the attempt number, with the exponent held at 6: attempt 3
// gives 8, attempt 6 gives 64, and attempt 7 gives 64 again.
TEST_F(AppLovinTest, BackoffDoublesUpTo64Seconds) {
    // Exact comparison works here because powers of two have no rounding error in a float.
    // Attempts start at 1, hence the n - 1 index.
    const float expected[] = {2, 4, 8, 16, 32, 64, 64, 64, 64};
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(ADS_AppLovin_Manager::RetryDelay(n), expected[n - 1]) << n;
}

// One body serves all three full-screen formats; the table supplies the event group, the load
// request, the log text and the retry counter that belong together.
TEST_F(AppLovinTest, EachFormatRetriesFailedLoadsWithItsOwnBackoffAndResetsOnLoaded) {
    struct Format {
        const char* name;
        // A plain function pointer that picks the format's event group from the fake. The lambdas
        // in the table capture nothing, so they convert to it.
        services::max::MaxFullscreenEvents& (*events)(FakeMaxSdk&);
        const char* load;
        const char* failText;
        // Pointer to a member, applied to the live adapter later, so the table can be built before
        // Open().
        int ADS_AppLovin_Manager::*counter;
    } formats[] = {
        {"interstitial", [](FakeMaxSdk& m) -> services::max::MaxFullscreenEvents& { return m.Interstitial; },
         "LoadInterstitial max-inter", "Interstitial failed to load with error code: NoFill",
         &ADS_AppLovin_Manager::interstitialRetryAttempt},
        {"rewarded", [](FakeMaxSdk& m) -> services::max::MaxFullscreenEvents& { return m.Rewarded; },
         "LoadRewardedAd max-rwd", "Rewarded ad failed to load with error code: NoFill",
         &ADS_AppLovin_Manager::rewardedRetryAttempt},
        {"rewarded interstitial",
         [](FakeMaxSdk& m) -> services::max::MaxFullscreenEvents& { return m.RewardedInterstitial; },
         "LoadRewardedInterstitialAd max-rwd-inter", "Rewarded interstitial ad failed to load with error code: NoFill",
         &ADS_AppLovin_Manager::rewardedInterstitialRetryAttempt},
    };
    Open();
    Initialized();
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        auto& events = f.events(max);
        engine::Log::Capture log;
        // Eight failures in a row: the sixth reaches 64 seconds and the last two show that the
        // wait stays there. Each failure is raised only after the load from the one before has
        // been requested.
        for (double wanted : {2.0, 4.0, 8.0, 16.0, 32.0, 64.0, 64.0, 64.0}) {
            events.OnAdLoadFailedEvent.Raise("unit", kNoFill);
            // The load can only go out on a frame, so the measured wait may miss the exact delay
            // by a little.
            EXPECT_NEAR(SecondsUntil(f.load), wanted, 0.02);
        }
        EXPECT_EQ(log.Count(f.failText), 8);
        events.OnAdLoadedEvent.Raise("unit", {});
        EXPECT_EQ(adapter().*f.counter, 0);
        events.OnAdLoadFailedEvent.Raise("unit", kNoFill);
        // Back to 2 seconds after a wait of 64, which shows that a successful load restarts the
        // series and does not merely pause it.
        EXPECT_NEAR(SecondsUntil(f.load), 2.0, 0.02);
        events.OnAdLoadedEvent.Raise("unit", {});
    }
}

// Showing the ad already raises the counter to 1. The load failure that follows makes it 2, so the
// wait is 4 seconds where a first failure alone would give 2.
TEST_F(AppLovinTest, AReadyRewardedInterstitialShownCountsAsAFailureForTheNextBackoff) {
    Open();
    Initialized();
    max.rewardedInterstitialReady = true;
    adapter().Applovin_ShowRewardedInterstitialAd();
    EXPECT_EQ(adapter().rewardedInterstitialRetryAttempt, 1);
    max.RewardedInterstitial.OnAdLoadFailedEvent.Raise("unit", kNoFill);
    EXPECT_NEAR(SecondsUntil("LoadRewardedInterstitialAd max-rwd-inter"), 4.0, 0.02);
}

// A request for a ready ad opens a dialog and shows the ad a little over a second later, if it is
// still ready then. The test moves the readiness flag around that second check.
TEST_F(AppLovinTest, TimedShowsTestReadinessAgainAfterTheDialog) {
    struct Routine {
        const char* name;
        // Step and flag are member pointers, so the same timeline runs for both formats.
        void (ADS_AppLovin_Manager::*step)();
        bool FakeMaxSdk::*ready;
        const char* show;
    } routines[] = {
        {"extra-last interstitial", &ADS_AppLovin_Manager::Applovin_ShowInterstitial_Extra_Last,
         &FakeMaxSdk::interstitialReady, "ShowInterstitial max-inter"},
        {"rewarded interstitial", &ADS_AppLovin_Manager::Applovin_ShowRewardedInterstitialAd,
         &FakeMaxSdk::rewardedInterstitialReady, "ShowRewardedInterstitialAd max-rwd-inter"},
    };
    Open();
    Initialized();
    run.Seconds(1.5);  // past the other networks' start-up loads
    for (const Routine& r : routines) {
        for (bool readyAtFirstCheck : {true, false}) {
            SCOPED_TRACE(testing::Message() << r.name << (readyAtFirstCheck ? " ready" : " gone"));
            ClearCalls();
            max.*r.ready = true;
            // Two quick requests start two routines; each tests readiness for itself.
            (adapter().*r.step)();
            run.Seconds(0.1);
            (adapter().*r.step)();
            EXPECT_TRUE(DialogShown());
            // Now 1.05 s after the first request and 0.95 s after the second: neither routine has
            // reached its second check.
            run.Seconds(0.95);
            EXPECT_EQ(max.Count(r.show), 0);
            max.*r.ready = readyAtFirstCheck;
            run.Seconds(0.1);
            EXPECT_EQ(max.Count(r.show), readyAtFirstCheck ? 1 : 0);
            // At 1.15 s the first routine has checked and the second has not. Taking readiness
            // away here means the second finds nothing at its own check, so the count stays at 1
            // and does not reach 2.
            max.*r.ready = false;
            run.Seconds(0.1);
            EXPECT_EQ(max.Count(r.show), readyAtFirstCheck ? 1 : 0);
            // Nothing else: no load and no next network when the ad went away.
            EXPECT_EQ(max.calls.size(), readyAtFirstCheck ? 1u : 0u);
            EXPECT_TRUE(orvo.calls.empty());
            // Lets both routines and the dialog finish, so nothing left over falls into the next
            // case.
            run.Seconds(1.5);
        }
    }
}

// No readiness flag is set, so each step takes its unready branch: request its own load, then hand
// the request to the next network if that adapter exists.
TEST_F(AppLovinTest, UnreadyStepsLoadAndPassOnOrEndWhenTheNextAdapterIsAbsent) {
    struct Case {
        const char* name;
        void (ADS_AppLovin_Manager::*step)();
        const char* load;
        const char* nextCall;  // the Orvo Ads load the next step asks for (directly or through ironSource)
    } cases[] = {
        {"rewarded interstitial", &ADS_AppLovin_Manager::Applovin_ShowRewardedInterstitialAd,
         "LoadRewardedInterstitialAd max-rwd-inter", "Load Android_Interstitial"},
        {"extra-last interstitial", &ADS_AppLovin_Manager::Applovin_ShowInterstitial_Extra_Last,
         "LoadInterstitial max-inter", "Load Android_Interstitial"},
        {"rewarded", &ADS_AppLovin_Manager::Applovin_ShowRewardedAd, "LoadRewardedAd max-rwd", "Load Android_Rewarded"},
    };
    Open();
    Initialized();
    // The run with the adapters present has to come first, because the second run destroys them
    // for good.
    for (bool present : {true, false}) {
        if (!present) {
            engine.Destroy(&AD_OrvoAds_Manager::instance->gameObject());
            engine.Destroy(&AD_IronSourceAds_Manager::instance->gameObject());
            // One frame lets the destruction take effect before the steps look for the next
            // adapter.
            run.Frames(1);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (present ? " next present" : " next absent"));
            ClearCalls();
            (adapter().*c.step)();
            // Only the first call is compared: a step must ask for its own load before it hands
            // the request on.
            EXPECT_EQ(max.calls.front(), c.load);
            // One check covers both runs: at least one load when the next adapter is there, none
            // when it is gone.
            EXPECT_EQ(orvo.Count(c.nextCall) > 0, present);
            // The dialog belongs to the timed show of a ready ad, so an unready step must not open
            // it.
            EXPECT_FALSE(DialogShown());
        }
    }
}

TEST_F(AppLovinTest, ARewardedAdShowsAtOnceAndGrantsOnRevenuePaidOnly) {
    Open();
    Initialized();
    max.rewardedReady = true;
    ClearCalls();
    adapter().Applovin_ShowRewardedAd();
    EXPECT_EQ(max.calls, std::vector<std::string>{"ShowRewardedAd max-rwd"});
    EXPECT_FALSE(DialogShown());
    max.Rewarded.OnAdDisplayedEvent.Raise("max-rwd", {});
    max.Rewarded.OnAdReceivedRewardEvent.Raise("max-rwd", MaxReward{"coins", 1}, {});
    // The network's own reward event changes nothing; the grant hangs on the revenue event below.
    // Granting on both would pay twice for one ad.
    EXPECT_EQ(Rewards(), 0);
    max.Rewarded.OnAdRevenuePaidEvent.Raise("max-rwd", {});
    EXPECT_EQ(Rewards(), 1);
    EXPECT_FALSE(PanelShown());
    // Closing the ad brings up the panel and leaves the reward count at 1.
    max.Rewarded.OnAdHiddenEvent.Raise("max-rwd", {});
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Rewards(), 1);
}

TEST_F(AppLovinTest, ARewardedInterstitialGrantsNothingAndPromotesTwice) {
    Open();
    Initialized();
    max.RewardedInterstitial.OnAdReceivedRewardEvent.Raise("max-rwd-inter", MaxReward{"coins", 1}, {});
    EXPECT_FALSE(PanelShown());
    max.RewardedInterstitial.OnAdRevenuePaidEvent.Raise("max-rwd-inter", {});
    EXPECT_TRUE(PanelShown());
    // The panel is put away so that the next check can only pass if the hidden event opens it
    // again.
    HidePanel();
    max.RewardedInterstitial.OnAdHiddenEvent.Raise("max-rwd-inter", {});
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Rewards(), 0);
}

// Raises handler events one at a time and expects exactly one log line from each, plus at most one
// load. Load failures of the full-screen formats are left to the back-off test, since their reload
// comes after a delay.
TEST_F(AppLovinTest, EveryHandlerLogsItsTextAndReloadsWhereItShould) {
    struct Case {
        std::function<void(FakeMaxSdk&)> raise;
        const char* line;
        const char* reload;  // nullptr: no load
    } cases[] = {
        {[](auto& m) { m.Interstitial.OnAdLoadedEvent.Raise("u", {}); }, "Interstitial loaded", nullptr},
        {[](auto& m) {
             // The display-failure rows use different error codes, so each expected line proves
             // that the code comes from the event.
             m.Interstitial.OnAdDisplayFailedEvent.Raise("u", {MaxErrorCode::AdDisplayFailed, ""}, {});
         },
         "Interstitial failed to display with error code: AdDisplayFailed", "LoadInterstitial max-inter"},
        {[](auto& m) { m.Interstitial.OnAdHiddenEvent.Raise("u", {}); }, "Interstitial dismissed",
         "LoadInterstitial max-inter"},
        {[](auto& m) { m.Interstitial.OnAdRevenuePaidEvent.Raise("u", {}); }, "Interstitial revenue paid", nullptr},
        {[](auto& m) { m.Rewarded.OnAdLoadedEvent.Raise("u", {}); }, "Rewarded ad loaded", nullptr},
        {[](auto& m) {
             m.Rewarded.OnAdDisplayFailedEvent.Raise("u", {MaxErrorCode::FullscreenAdNotReady, ""}, {});
         },
         "Rewarded ad failed to display with error code: FullscreenAdNotReady", "LoadRewardedAd max-rwd"},
        {[](auto& m) { m.Rewarded.OnAdDisplayedEvent.Raise("u", {}); }, "Rewarded ad displayed", nullptr},
        {[](auto& m) { m.Rewarded.OnAdClickedEvent.Raise("u", {}); }, "Rewarded ad clicked", nullptr},
        {[](auto& m) { m.Rewarded.OnAdHiddenEvent.Raise("u", {}); }, "Rewarded ad dismissed", "LoadRewardedAd max-rwd"},
        {[](auto& m) { m.Rewarded.OnAdReceivedRewardEvent.Raise("u", {}, {}); }, "Rewarded ad received reward",
         nullptr},
        {[](auto& m) { m.Rewarded.OnAdRevenuePaidEvent.Raise("u", {}); }, "Rewarded ad revenue paid", nullptr},
        {[](auto& m) { m.RewardedInterstitial.OnAdLoadedEvent.Raise("u", {}); }, "Rewarded interstitial ad loaded",
         nullptr},
        {[](auto& m) {
             m.RewardedInterstitial.OnAdDisplayFailedEvent.Raise("u", {MaxErrorCode::Unspecified, ""}, {});
         },
         "Rewarded interstitial ad failed to display with error code: Unspecified",
         "LoadRewardedInterstitialAd max-rwd-inter"},
        {[](auto& m) { m.RewardedInterstitial.OnAdDisplayedEvent.Raise("u", {}); },
         "Rewarded interstitial ad displayed", nullptr},
        {[](auto& m) { m.RewardedInterstitial.OnAdClickedEvent.Raise("u", {}); }, "Rewarded interstitial ad clicked",
         nullptr},
        {[](auto& m) { m.RewardedInterstitial.OnAdHiddenEvent.Raise("u", {}); }, "Rewarded interstitial ad dismissed",
         "LoadRewardedInterstitialAd max-rwd-inter"},
        {[](auto& m) { m.RewardedInterstitial.OnAdReceivedRewardEvent.Raise("u", {}, {}); },
         "Rewarded interstitial ad received reward", nullptr},
        {[](auto& m) { m.RewardedInterstitial.OnAdRevenuePaidEvent.Raise("u", {}); },
         "Rewarded interstitial ad revenue paid", nullptr},
        {[](auto& m) { m.Banner.OnAdLoadedEvent.Raise("u", {}); }, "Banner ad loaded", nullptr},
        {[](auto& m) {
             // A failed banner load is only logged: the row expects no load request, unlike the
             // full-screen formats with their retries.
             m.Banner.OnAdLoadFailedEvent.Raise("u", {MaxErrorCode::NoNetwork, ""});
         },
         "Banner ad failed to load with error code: NoNetwork", nullptr},
        {[](auto& m) { m.Banner.OnAdClickedEvent.Raise("u", {}); }, "Banner ad clicked", nullptr},
        {[](auto& m) { m.Banner.OnAdRevenuePaidEvent.Raise("u", {}); }, "Banner ad revenue paid", nullptr},
    };
    Open();
    Initialized();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ClearCalls();
        engine::Log::Capture log;
        c.raise(max);
        // ASSERT, because the next line reads element 0.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, c.line);
        // The whole call list is compared, so a row without a reload also proves that the handler
        // asked the network for nothing else.
        EXPECT_EQ(max.calls, c.reload ? std::vector<std::string>{c.reload} : std::vector<std::string>{});
        run.Frames(1);
    }
}

}  // namespace
}  // namespace game
