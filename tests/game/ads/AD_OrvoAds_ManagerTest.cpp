/*
 * Checks the Orvo adapter, which serves several steps of the ad chain and is also the listener for
 * the network's load, show and initialisation results. Load callbacks set one flag per placement,
 * the show steps read those flags to choose between showing and loading, and a show failure clears
 * them. Tests feed the callbacks through the fake or call them directly on the adapter, then
 * compare the exact calls, events and log lines. Start-up issues a second round of loads after
 * about a second, so tests that compare lists after running time have to get past it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/AdNetworkFixture.h"

namespace game {
namespace {

using services::orvo::OrvoAdsShowCompletionState;
using Calls = std::vector<std::string>;

class OrvoTest : public testsupport::AdNetworkFixture {
protected:
    AD_OrvoAds_Manager& adapter() { return *AD_OrvoAds_Manager::instance; }
    // Started, past the delayed second load, with what the test wants loaded.
    void OpenLoaded(bool interstitial, bool rewarded) {
        Open();
        // The second round of loads comes between 0.9 s and 1.05 s. Waiting it out here keeps it
        // from turning up later in a test's call list.
        run.Seconds(1.1);
        // Plays the network's answer to a load, which is what sets the adapter's flag. Without it
        // the show steps take their unloaded path.
        if (interstitial) orvo.Loaded("Android_Interstitial");
        if (rewarded) orvo.Loaded("Android_Rewarded");
        ClearCalls();
    }
};

TEST_F(OrvoTest, StartsTheNetworkAndLoadsBothPlacementsTwice) {
    Open();
    EXPECT_EQ(orvo.calls, (Calls{"Initialize orvo-game test", "Load Android_Interstitial", "Load Android_Rewarded"}));
    EXPECT_EQ(orvo.initListener, &adapter());
    run.Seconds(0.9);
    // One initialisation and two loads so far. The second round adds two more and makes five.
    EXPECT_EQ(orvo.calls.size(), 3u);
    run.Seconds(0.15);
    EXPECT_EQ(orvo.calls.size(), 5u);
    EXPECT_EQ(orvo.Count("Load Android_Rewarded"), 2);
}

TEST_F(OrvoTest, LoadedFlagsFollowTheirOwnPlacementAndOnlyAShowFailureClearsThem) {
    Open();
    engine::Log::Capture log;
    orvo.Loaded("android_interstitial");  // ids are compared exactly
    orvo.Loaded("Other_Placement");
    EXPECT_FALSE(adapter().IS_Loaded_INS);
    EXPECT_FALSE(adapter().IS_Loaded_RWD);
    orvo.Loaded("Android_Rewarded");
    EXPECT_TRUE(adapter().IS_Loaded_RWD);
    EXPECT_FALSE(adapter().IS_Loaded_INS);
    orvo.Loaded("Android_Interstitial");
    EXPECT_TRUE(adapter().IS_Loaded_INS);
    // Load callbacks are silent, including those for unknown ids.
    EXPECT_TRUE(log.lines().empty());

    adapter().OnOrvoAdsFailedToLoad("Android_Interstitial", services::orvo::OrvoAdsLoadError::NO_FILL, "empty");
    EXPECT_TRUE(log.Contains("Error loading Ad Unit: Android_Interstitial - NO_FILL - empty"));
    // A failed load leaves the flag alone, because an ad loaded earlier can still be shown.
    // Completing a show does not clear it either.
    EXPECT_TRUE(adapter().IS_Loaded_INS);
    orvo.Completed("Android_Interstitial", OrvoAdsShowCompletionState::COMPLETED);
    EXPECT_TRUE(adapter().IS_Loaded_INS);

    ClearCalls();
    adapter().OnOrvoAdsShowFailure("Android_Rewarded", services::orvo::OrvoAdsShowError::NOT_READY, "later");
    EXPECT_TRUE(log.Contains("Error showing Ad Unit Android_Rewarded: NOT_READY - later"));
    EXPECT_FALSE(adapter().IS_Loaded_RWD);
    EXPECT_TRUE(adapter().IS_Loaded_INS);
    // The failure clears only its own placement's flag and asks for only that placement again.
    EXPECT_EQ(orvo.calls, Calls{"Load Android_Rewarded"});
}

TEST_F(OrvoTest, InitialisationOutcomesOnlyLog) {
    Open();
    ClearCalls();
    engine::Log::Capture log;
    adapter().OnInitializationComplete();
    adapter().OnInitializationFailed(services::orvo::OrvoAdsInitializationError::INVALID_ARGUMENT, "bad id");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "Orvo Ads initialization complete.");
    EXPECT_EQ(log.lines()[1].text, "Orvo Ads Initialization Failed: INVALID_ARGUMENT - bad id");
    // Completion triggers no load, since the loads were already requested at start-up.
    EXPECT_TRUE(orvo.calls.empty());
}

TEST_F(OrvoTest, BothInterstitialStepsShowAfterTheDialogAndOnlyStepSixReportsAtOnce) {
    struct Case {
        const char* name;
        // A pointer to member lets both steps run through the same checks.
        void (AD_OrvoAds_Manager::*step)();
        std::vector<std::string> events;
    } cases[] = {
        {"step 4", &AD_OrvoAds_Manager::OrvoADS_ShowInterstitialAd, {}},
        {"step 6", &AD_OrvoAds_Manager::OrvoADS_ShowInterstitialAd_Extra_LAST, {"Orvo_ADS_Show"}},
    };
    OpenLoaded(true, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCalls();
        (adapter().*c.step)();
        EXPECT_TRUE(DialogShown());
        // Read before time moves, so the event of step 6 belongs to the request and not to the
        // show about a second later. Step 4 sends none.
        EXPECT_EQ(analytics.names(), c.events);
        if (!c.events.empty()) {
            EXPECT_EQ(analytics.events[0].placement, "Android_Interstitial");
        }
        run.Seconds(1.05);
        EXPECT_TRUE(orvo.calls.empty());
        run.Seconds(0.1);
        EXPECT_EQ(orvo.calls, Calls{"Show Android_Interstitial"});
        EXPECT_TRUE(max.calls.empty());
        // Lets the dialog close before the next step. The flag stays set after a show, so the
        // second step needs no new load callback.
        run.Seconds(1.5);
    }
}

TEST_F(OrvoTest, UnloadedInterstitialStepsLoadAndPassOn) {
    OpenLoaded(false, false);
    adapter().OrvoADS_ShowInterstitialAd();
    // Only the first call is checked, because the chain runs on and comes back to this adapter in
    // step 6, which adds calls of its own.
    EXPECT_EQ(orvo.calls.front(), "Load Android_Interstitial");
    EXPECT_EQ(max.calls.front(), "LoadInterstitial max-inter");  // step 5 asked, and passed on to step 6

    ClearCalls();
    adapter().OrvoADS_ShowInterstitialAd_Extra_LAST();
    EXPECT_EQ(orvo.calls, Calls{"Load Android_Interstitial"});
    // Step 6 is the end of the chain: it asks for a load for next time, sends this event and calls
    // no further network.
    EXPECT_EQ(analytics.names(), std::vector<std::string>{"ADS_FAILCount_INS_ADS"});
    EXPECT_FALSE(DialogShown());
}

TEST_F(OrvoTest, TheRewardedStepShowsAtOnceOrEndsTheChainWithItsEvent) {
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "loaded" : "not loaded");
        // The order of the passes matters: the first opens the game with nothing loaded, and the
        // second only adds the load callback to that same session.
        if (loaded)
            orvo.Loaded("Android_Rewarded");
        else
            OpenLoaded(false, false);
        ClearCalls();
        adapter().OrvoADS_Show_RWD_VIDEO();
        EXPECT_EQ(orvo.calls, Calls{loaded ? "Show Android_Rewarded" : "Load Android_Rewarded"});
        EXPECT_EQ(analytics.names(),
                  loaded ? std::vector<std::string>{} : std::vector<std::string>{"ADS_FAILCount_RWD_ADS"});
        EXPECT_FALSE(DialogShown());
        // Showing pays nothing by itself; the reward waits for the completion callback.
        EXPECT_EQ(Rewards(), 0);
    }
}

TEST_F(OrvoTest, ShowCompletionGrantsOnlyACompletedRewardedAdAndAlwaysPromotes) {
    struct Case {
        const char* placement;
        OrvoAdsShowCompletionState state;
        int rewards;
        // Only the completed rewarded ad asks for the rewarded placement again. The other four
        // cases load the interstitial.
        const char* reload;
    } cases[] = {
        {"Android_Rewarded", OrvoAdsShowCompletionState::COMPLETED, 1, "Load Android_Rewarded"},
        {"Android_Rewarded", OrvoAdsShowCompletionState::SKIPPED, 0, "Load Android_Interstitial"},
        {"Android_Rewarded", OrvoAdsShowCompletionState::UNKNOWN, 0, "Load Android_Interstitial"},
        {"Android_Interstitial", OrvoAdsShowCompletionState::COMPLETED, 0, "Load Android_Interstitial"},
        {"Android_Interstitial", OrvoAdsShowCompletionState::SKIPPED, 0, "Load Android_Interstitial"},
    };
    OpenLoaded(true, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placement << " " << int(c.state));
        // Resets the count and the panel so that each case is judged on its own: a leftover reward
        // or an open panel would hide a missing one.
        store->SetInt(keys::kRewardValue, 0);
        HidePanel();
        ClearCalls();
        engine::Log::Capture log;
        adapter().OnOrvoAdsShowComplete(c.placement, c.state);
        EXPECT_EQ(Rewards(), c.rewards);
        EXPECT_EQ(log.Count("Orvo Ads Rewarded Ad Completed"), c.rewards);
        EXPECT_EQ(orvo.calls, Calls{c.reload});
        EXPECT_TRUE(PanelShown());
        EXPECT_TRUE(adapter().IS_Loaded_RWD);
    }
}

TEST_F(OrvoTest, ARequestRightAfterACompletedShowTriesAgainAndAShowFailureEndsIt) {
    OpenLoaded(true, false);
    adapter().OrvoADS_ShowInterstitialAd();
    run.Seconds(1.2);
    orvo.Completed("Android_Interstitial", OrvoAdsShowCompletionState::COMPLETED);
    ClearCalls();
    run.Seconds(1.5);

    // No load callback has arrived since the first show. The flag survived completion, so the
    // request goes straight to the dialog and a second show.
    adapter().OrvoADS_ShowInterstitialAd();
    EXPECT_TRUE(DialogShown());
    run.Seconds(1.2);
    EXPECT_EQ(orvo.calls, (Calls{"Show Android_Interstitial"}));
    orvo.ShowFailed("Android_Interstitial");
    EXPECT_FALSE(adapter().IS_Loaded_INS);
    EXPECT_EQ(orvo.calls, (Calls{"Show Android_Interstitial", "Load Android_Interstitial"}));
    // After a failed show the adapter clears the flag and loads again, but the request ends there
    // without passing to Max.
    EXPECT_TRUE(max.calls.empty());
}

TEST_F(OrvoTest, TheBannerSetsItsPositionBeforeEveryShowAndHidesWithoutDestroying) {
    Open();
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        reachability.state = online ? services::NetworkReachability::ReachableViaLocalAreaNetwork
                                    : services::NetworkReachability::NotReachable;
        aio().AIO_Hide_Banner();
        ClearCalls();
        adapter().OrvoADS_ShowBanner();
        // Called twice in a row to prove that the position is set again before each show and not
        // just the first time.
        adapter().OrvoADS_ShowBanner();
        EXPECT_EQ(orvo.calls, (Calls{"BannerSetPosition BOTTOM_CENTER", "BannerShow banner",
                                     "BannerSetPosition BOTTOM_CENTER", "BannerShow banner"}));
        EXPECT_EQ(BackdropShown(), online);
    }
    ClearCalls();
    adapter().OrvoADS_HideBanner();
    EXPECT_EQ(orvo.calls, Calls{"BannerHide keep"});
}

TEST_F(OrvoTest, ADiscardedCopyIsNeverCalledByTheNetwork) {
    Open();
    engine.LoadScene("Ads");
    run.Frames(3);
    // Counted since Open without clearing, so an initialisation by the second copy would make it
    // two.
    EXPECT_EQ(orvo.Count("Initialize orvo-game test"), 1);
    EXPECT_EQ(orvo.loadListener, &adapter());
}

}  // namespace
}  // namespace game
