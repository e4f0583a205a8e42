/*
 * Drives the IronSource step of the ad chain against a fake network and checks what it asks for,
 * what it logs and when it hands over to the next network. The tests open the game through the
 * fixture, set readiness and reachability, then call the adapter or raise a network event. Results
 * are read from the fakes' ordered call lists, the captured log, the reward count and the dialog,
 * panel and backdrop. Simulated time is advanced by hand, so delayed steps are checked on both
 * sides of their deadline. Start-up records calls of its own, which is why most tests clear the
 * lists after opening.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/ads/AdNetworkFixture.h"

namespace game {
namespace {

using services::ironsource::IronSourceAdInfo;
using services::ironsource::IronSourceError;
using services::ironsource::IronSourceImpressionData;
using services::ironsource::IronSourcePlacement;
using testsupport::FakeIronSource;

class IronSourceTest : public testsupport::AdNetworkFixture {
protected:
    // Reads the static instance at each call, so a test reaches the surviving adapter even after a
    // scene reload. The pointer is dereferenced unchecked, so call this only after Open.
    AD_IronSourceAds_Manager& adapter() { return *AD_IronSourceAds_Manager::instance; }
};

// The code and text are spelled out in the expected log lines below, so changing either value
// means changing those strings too.
const IronSourceError kError{508, "No fill"};
const IronSourceAdInfo kInfo{"auction-1", "rewarded_video", "sandbox", "Sandbox", "IN", 0.01};
// Handlers that log a reward use the second and third values, "Coins" and 10. The first one shows
// up only through ToString.
const IronSourcePlacement kPlacement{"DefaultRewardedVideo", "Coins", 10};

TEST_F(IronSourceTest, SubscribesEveryHandlerBeforeStartingTheNetwork) {
    // Raises the completion event from inside init, before init has returned. The log line checked
    // below can appear only if the handlers were attached before that call. The hook has to be set
    // before Open, which triggers init.
    ironSource.duringInit = [this] { ironSource.Events.onSdkInitializationCompletedEvent.Raise(); };
    engine::Log::Capture log;
    Open();
    // The total covers the handlers for all event families, so adding or removing one in the
    // adapter changes this number.
    EXPECT_EQ(adapter().subscriptions(), 63u);
    EXPECT_TRUE(log.Contains("orvo-script: I got SdkInitializationCompletedEvent"));
    EXPECT_EQ(ironSource.calls, (std::vector<std::string>{"validateIntegration", "init is-key", "loadInterstitial"}));
}

TEST_F(IronSourceTest, ADiscardedCopyLeavesNoHandlerAndTheRewardIsGrantedOnce) {
    Open();
    // A second load of the scene brings another copy of the adapter while the first is still
    // alive. The frames give the surplus copy time to go away.
    engine.LoadScene("Ads");
    run.Frames(3);
    // Two subscribers here would mean that one finished video pays twice.
    EXPECT_EQ(ironSource.Events.onRewardedVideoAdRewardedEvent.subscribers(), 1u);
    // The list has not been cleared since Open, so a second validation, init or load made by the
    // copy would lengthen it.
    EXPECT_EQ(ironSource.calls, (std::vector<std::string>{"validateIntegration", "init is-key", "loadInterstitial"}));

    ironSource.Events.onRewardedVideoAdRewardedEvent.Raise(kPlacement);
    EXPECT_EQ(Rewards(), 1);
    EXPECT_TRUE(PanelShown());
    // The other families' rewarded events only log.
    ironSource.RewardedVideoEvents.onAdRewardedEvent.Raise(kPlacement, kInfo);
    ironSource.Events.onRewardedVideoAdRewardedDemandOnlyEvent.Raise("instance-1");
    // The count is cumulative: it was 1 before these two events and has to stay 1, because only
    // the first family's event pays.
    EXPECT_EQ(Rewards(), 1);
}

TEST_F(IronSourceTest, TheTenSecondCheckLoadsOnlyWhenOnlineAndNothingIsReady) {
    struct Case {
        bool online, ready;
        int loads;  // per check
    } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}, {false, true, 0}};
    Open();
    // The first check falls at about 10 s, so the clock now stands 0.1 s past it. Each round below
    // lasts 9.8 + 0.2 = 10 s and keeps that offset: at 19.9 s nothing may have happened, at 20.1 s
    // the second check has run. Changing one of the three durations alone would make the windows
    // drift.
    run.Seconds(10.1);  // just past the first check
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.online ? "online" : "offline") << (c.ready ? " ready" : " unready"));
        // Carrier data counts as online here, while the other tests use the local area state, so
        // between them both kinds of connection are covered.
        reachability.state = c.online ? services::NetworkReachability::ReachableViaCarrierDataNetwork
                                      : services::NetworkReachability::NotReachable;
        ironSource.interstitialReady = c.ready;
        // Three checks in a row: it keeps running either way.
        for (int check = 1; check <= 3; ++check) {
            // Without this, the load from the previous round would still be in the list and the
            // check for zero calls would fail from the second round on.
            ClearCalls();
            run.Seconds(9.8);
            EXPECT_EQ(ironSource.Count("loadInterstitial"), 0);
            run.Seconds(0.2);
            EXPECT_EQ(ironSource.Count("loadInterstitial"), c.loads);
        }
    }
}

TEST_F(IronSourceTest, AReadyInterstitialShowsAfterTheDialogIfStillReady) {
    Open();
    for (bool stillReady : {true, false}) {
        SCOPED_TRACE(stillReady ? "still ready" : "gone");
        ClearCalls();
        ironSource.interstitialReady = true;
        adapter().ShowInterstitial();
        EXPECT_TRUE(DialogShown());
        // The show comes between 1.05 s and 1.15 s after the request. Until then the dialog is up
        // and the network must not be touched.
        run.Seconds(1.05);
        EXPECT_TRUE(ironSource.calls.empty());
        // Readiness changes while the dialog is showing, so the result depends on a second look at
        // it just before the show, not on the answer given at the request.
        ironSource.interstitialReady = stillReady;
        run.Seconds(0.1);
        EXPECT_EQ(ironSource.calls,
                  stillReady ? std::vector<std::string>{"showInterstitial"} : std::vector<std::string>{});
        // An ad that vanished during the wait ends the request: no load, no show and no hand-over
        // to Max.
        EXPECT_TRUE(max.calls.empty());
        // Lets the dialog close, so that the next pass sees a newly opened one. Both passes
        // together take about 5.3 s, short of the first ten-second check, whose load would upset
        // the exact lists.
        run.Seconds(1.5);
    }
}

// The unready path does not look at reachability, unlike the ten-second check: offline it still
// asks for a load and still hands over.
TEST_F(IronSourceTest, AnUnreadyInterstitialLoadsAndPassesOnEvenOffline) {
    Open();
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        reachability.state = online ? services::NetworkReachability::ReachableViaLocalAreaNetwork
                                    : services::NetworkReachability::NotReachable;
        ClearCalls();
        adapter().ShowInterstitial();
        EXPECT_EQ(ironSource.calls, std::vector<std::string>{"loadInterstitial"});
        // A load of Max's rewarded interstitial is the trace of the hand-over. It is counted
        // rather than compared as a list, so other calls on that fake do not matter.
        EXPECT_EQ(max.Count("LoadRewardedInterstitialAd max-rwd-inter"), 1);
    }
}

// Reachability is decided before availability: offline, even an available video is neither shown
// nor passed on. Online, an available video shows at once without the dialog, and an unavailable
// one goes to Orvo.
TEST_F(IronSourceTest, TheRewardedStepEndsSilentlyOfflineAndOtherwiseShowsOrPassesOn) {
    Open();
    struct Case {
        bool online, available;
        std::vector<std::string> calls;
        // Nothing is loaded in Orvo at this point, so its rewarded step answers a hand-over with a
        // load, which makes the load count the sign that it was reached.
        int orvoLoads;
    } cases[] = {
        {false, true, {}, 0},
        {false, false, {}, 0},
        {true, true, {"showRewardedVideo"}, 0},
        {true, false, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.online ? "online" : "offline") << (c.available ? " available" : ""));
        reachability.state = c.online ? services::NetworkReachability::ReachableViaLocalAreaNetwork
                                      : services::NetworkReachability::NotReachable;
        ironSource.rewardedAvailable = c.available;
        // No time runs after this, so Orvo's own delayed load cannot add to the count.
        ClearCalls();
        engine::Log::Capture log;
        adapter().ShowRewardedVideo();
        EXPECT_EQ(ironSource.calls, c.calls);
        EXPECT_EQ(orvo.Count("Load Android_Rewarded"), c.orvoLoads);
        EXPECT_FALSE(DialogShown());
        if (!c.online) {
            EXPECT_TRUE(log.lines().empty());
            EXPECT_TRUE(analytics.events.empty());
        }
    }
}

TEST_F(IronSourceTest, TheBannerShowsItsBackdropOnlyOnlineAndHandsAFailureToOrvo) {
    Open();
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        reachability.state = online ? services::NetworkReachability::ReachableViaLocalAreaNetwork
                                    : services::NetworkReachability::NotReachable;
        ClearCalls();
        // Puts the backdrop away first, so that the check below reports what this banner call did
        // and not what the previous pass left. The calls made by hiding are then cleared as well.
        aio().AIO_Hide_Banner();
        ClearCalls();
        adapter().Show_Banner_ADS();
        // Both calls go out online and offline alike; only the backdrop depends on the connection.
        EXPECT_EQ(ironSource.calls, (std::vector<std::string>{"loadBanner BANNER BOTTOM", "displayBanner"}));
        EXPECT_EQ(BackdropShown(), online);

        // Hidden again before the failure is raised, so a backdrop seen afterwards comes from
        // Orvo's banner, which follows the same online rule.
        aio().AIO_Hide_Banner();
        ClearCalls();
        engine::Log::Capture log;
        ironSource.Events.onBannerAdLoadFailedEvent.Raise(kError);
        EXPECT_TRUE(
            log.Contains("orvo-script: I got banner VideoAdShowFailedEvent, code :  508, description : No fill"));
        EXPECT_EQ(orvo.calls, (std::vector<std::string>{"BannerSetPosition BOTTOM_CENTER", "BannerShow banner"}));
        EXPECT_EQ(BackdropShown(), online);
        // The other family's failure only logs.
        orvo.Clear();
        ironSource.BannerEvents.onAdLoadFailedEvent.Raise(kError);
        EXPECT_TRUE(orvo.calls.empty());
    }
    ClearCalls();
    adapter().HideBanner_ADS();
    EXPECT_EQ(ironSource.calls, std::vector<std::string>{"hideBanner"});
}

TEST_F(IronSourceTest, PauseAndResumeReachTheNetwork) {
    Open();
    ClearCalls();
    engine.HoldPause("test", true);
    // The frames let the pause change reach the adapter. Two are run, yet each change has to be
    // forwarded exactly once.
    run.Frames(2);
    engine.HoldPause("test", false);
    run.Frames(2);
    EXPECT_EQ(ironSource.calls, (std::vector<std::string>{"onApplicationPause true", "onApplicationPause false"}));
}

TEST_F(IronSourceTest, LogLinesKeepTheirFormsAndOwnTexts) {
    const IronSourceImpressionData impression{"auction-2", "interstitial", "sandbox", "Default", 0.02};
    // The expected lines take these texts from ToString, so the table fixes the wording around a
    // value and not the value's own format.
    const std::string info = kInfo.ToString();
    const std::string error = kError.ToString();
    const std::string placement = kPlacement.ToString();
    struct Case {
        std::function<void(FakeIronSource&)> raise;
        // The complete output of the handler, in order. A handler that logs an additional line
        // fails its case.
        std::vector<std::string> lines;
    } cases[] = {
        // One of each form.
        {[](auto& n) { n.Events.onInterstitialAdClosedEvent.Raise(); },
         {"orvo-script: I got InterstitialAdClosedEvent"}},
        {[&](auto& n) { n.InterstitialEvents.onAdReadyEvent.Raise(kInfo); },
         {"orvo-script: I got InterstitialOnAdReadyEvent With AdInfo " + info}},
        {[&](auto& n) { n.BannerEvents.onAdLoadFailedEvent.Raise(kError); },
         {"orvo-script: I got BannerOnAdLoadFailedEvent With Error " + error}},
        {[](auto& n) { n.Events.onInterstitialAdOpenedDemandOnlyEvent.Raise("instance-1"); },
         {"orvo-script: I got InterstitialAdOpenedDemandOnlyEvent for instance: instance-1"}},
        {[&](auto& n) { n.Events.onRewardedVideoAdShowFailedEvent.Raise(kError); },
         {"orvo-script: I got RewardedVideoAdShowFailedEvent, code :  508, description : No fill"}},
        {[](auto& n) { n.RewardedVideoEvents.onAdUnavailableEvent.Raise(); },
         {"orvo-script: I got ReardedVideoOnAdUnavailable"}},
        // Every own text.
        {[](auto& n) { n.Events.onRewardedVideoAvailabilityChangedEvent.Raise(true); },
         {"orvo-script: I got RewardedVideoAvailabilityChangedEvent, value = True"}},
        {[](auto& n) { n.Events.onRewardedVideoAvailabilityChangedEvent.Raise(false); },
         {"orvo-script: I got RewardedVideoAvailabilityChangedEvent, value = False"}},
        {[&](auto& n) { n.Events.onRewardedVideoAdRewardedEvent.Raise(kPlacement); },
         {"orvo-script: I got RewardedVideoAdRewardedEvent, amount = 10 name = Coins"}},
        {[&](auto& n) { n.Events.onRewardedVideoAdClickedEvent.Raise(kPlacement); },
         {"orvo-script: I got RewardedVideoAdClickedEvent, name = Coins"}},
        {[&](auto& n) { n.Events.onInterstitialAdLoadFailedEvent.Raise(kError); },
         {"orvo-script: I got InterstitialAdLoadFailedEvent, code: 508, description : No fill"}},
        {[&](auto& n) { n.Events.onRewardedVideoAdLoadFailedDemandOnlyEvent.Raise("i-2", kError); },
         {"orvo-script: I got RewardedVideoAdLoadFailedDemandOnlyEvent for instance: i-2, code :  508, description : "
          "No fill"}},
        {[&](auto& n) { n.Events.onRewardedVideoAdShowFailedDemandOnlyEvent.Raise("i-2", kError); },
         {"orvo-script: I got RewardedVideoAdShowFailedDemandOnlyEvent for instance: i-2, code :  508, description : "
          "No fill"}},
        {[&](auto& n) { n.Events.onInterstitialAdLoadFailedDemandOnlyEvent.Raise("i-3", kError); },
         {"orvo-script: I got InterstitialAdLoadFailedDemandOnlyEvent for instance: i-3, error code: 508,error "
          "description : No fill"}},
        {[&](auto& n) { n.Events.onInterstitialAdShowFailedDemandOnlyEvent.Raise("i-3", kError); },
         {"orvo-script: I got InterstitialAdShowFailedDemandOnlyEvent for instance: i-3, error code :  508,error "
          "description : No fill"}},
        {[&](auto& n) { n.RewardedVideoEvents.onAdShowFailedEvent.Raise(kError, kInfo); },
         {"orvo-script: I got RewardedVideoAdOpenedEvent With Error" + error + "And AdInfo " + info}},
        {[&](auto& n) { n.RewardedVideoEvents.onAdRewardedEvent.Raise(kPlacement, kInfo); },
         {"orvo-script: I got ReardedVideoOnAdRewardedEvent With Placement" + placement + "And AdInfo " + info}},
        {[&](auto& n) { n.RewardedVideoEvents.onAdClickedEvent.Raise(kPlacement, kInfo); },
         {"orvo-script: I got ReardedVideoOnAdClickedEvent With Placement" + placement + "And AdInfo " + info}},
        {[&](auto& n) { n.InterstitialEvents.onAdShowFailedEvent.Raise(kError, kInfo); },
         {"orvo-script: I got InterstitialOnAdShowFailedEvent With Error " + error + " And AdInfo " + info}},
        {[](auto& n) { n.Events.onOfferwallOpenedEvent.Raise(); }, {"I got OfferwallOpenedEvent"}},
        {[](auto& n) { n.Events.onOfferwallClosedEvent.Raise(); }, {"I got OfferwallClosedEvent"}},
        {[&](auto& n) { n.Events.onOfferwallShowFailedEvent.Raise(kError); },
         {"I got OfferwallShowFailedEvent, code :  508, description : No fill"}},
        {[](auto& n) {
             // The handler picks the entries by key: "5" becomes the current credits and "20" the
             // total.
             n.Events.onOfferwallAdCreditedEvent.Raise({{"credits", "5"}, {"totalCredits", "20"}});
         },
         {"I got OfferwallAdCreditedEvent, current credits = 5 totalCredits = 20"}},
        // An entry that is empty or missing prints as nothing.
        {[](auto& n) {
             n.Events.onOfferwallAdCreditedEvent.Raise({{"credits", ""}});
         },
         {"I got OfferwallAdCreditedEvent, current credits =  totalCredits = "}},
        {[&](auto& n) { n.Events.onGetOfferwallCreditsFailedEvent.Raise(kError); },
         {"I got GetOfferwallCreditsFailedEvent, code :  508, description : No fill"}},
        {[](auto& n) { n.Events.onOfferwallAvailableEvent.Raise(false); },
         {"I got OfferwallAvailableEvent, value = False"}},
        {[&](auto& n) { n.Events.onImpressionSuccessEvent.Raise(impression); },
         {"orvo - script: I got ImpressionSuccessEvent ToString(): " + impression.ToString(),
          "orvo - script: I got ImpressionSuccessEvent allData: " + impression.allData()}},
        {[&](auto& n) { n.Events.onImpressionDataReadyEvent.Raise(impression); },
         {"orvo - script: I got ImpressionDataReadyEvent ToString(): " + impression.ToString(),
          "orvo - script: I got ImpressionDataReadyEvent allData: " + impression.allData()}},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        // A new capture for each case, started after Open, keeps start-up lines and those of
        // earlier cases out of the comparison.
        engine::Log::Capture log;
        c.raise(ironSource);
        std::vector<std::string> lines;
        // Only the text is compared; whether a line was logged as an error is not checked here.
        for (const auto& line : log.lines()) lines.push_back(line.text);
        EXPECT_EQ(lines, c.lines);
    }
}

}  // namespace
}  // namespace game
