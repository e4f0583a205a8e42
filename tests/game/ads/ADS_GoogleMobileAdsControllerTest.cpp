/*
 * Tests the AdMob adapter against a scripted network that records requests in net.calls and holds
 * its answers until net.Deliver(), which answers each pending load from net.fill with an ad, an
 * error or neither. Open() starts the adapter and leaves the clock to the test, while Settle()
 * goes on until start-up is answered and the records are empty. Tests then ask for an ad through
 * ads() or admob(), fire the ad's callbacks, and compare calls, analytics events and log lines in
 * exact order. Tables that need a fresh adapter destroy both manager objects and run a frame
 * between cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/common/StoreKeys.h"
#include "support/AdMobFixture.h"

namespace game {
namespace {

using Fill = testsupport::ScriptedAdMob::Fill;
using Names = std::vector<std::string>;
using Net = testsupport::ScriptedAdMob;

class AdMobTest : public testsupport::AdMobFixture {};

TEST_F(AdMobTest, StartUpLoadsOnItsTimetable) {
    Open();
    // The order counts: the settings are in place before the network is told to initialise.
    EXPECT_EQ(net.calls, (Names{"ios pause on background", "events on main thread", "test devices 2", "initialize"}));
    net.calls.clear();
    // From the adapter's start: what has happened just before and just after each step.
    const struct {
        // Seconds since the adapter started, not since the previous row.
        double at;
        Names calls;
        Names events;
        // The waiting dialog is up through the first loads and gone once the first app-open try
        // has been made.
        bool pleaseWait;
    } steps[] = {
        {0.5, {}, {}, true},
        {1.5, {"load ins-1", "load rwd-ins", "load rwd", "load native"}, {}, true},
        {2.0, {"load app-open"}, {}, true},
        // Nothing has been answered yet, so the first app-open try loads again.
        {5.5, {"load app-open"}, {"AAA_appOpenAd_CALL_AT_STARTING", "AAA_appOpenAd_CALL", "AAA_appOpenAd_FAIL"}, false},
        {6.5, {"load ins-2"}, {}, false},
        {7.5, {"load ins-3"}, {}, false},
    };
    double now = 0.0;
    for (const auto& step : steps) {
        // Stops 0.05 s short of the step, checks that nothing has happened yet, then runs 0.1 s
        // across it. For the step at 1.5, now is 0.55, so this runs 0.9 s to 1.45 and the next run
        // ends at 1.55.
        run.Seconds(step.at - 0.05 - now);
        EXPECT_TRUE(net.calls.empty()) << "before " << step.at;
        EXPECT_TRUE(analytics.events.empty()) << "before " << step.at;
        run.Seconds(0.1);
        now = step.at + 0.05;
        EXPECT_EQ(net.calls, step.calls) << "at " << step.at;
        EXPECT_EQ(analytics.names(), step.events) << "at " << step.at;
        EXPECT_EQ(Shown("Pls_Wait_Dialog"), step.pleaseWait) << "at " << step.at;
        // Without this the next step's check for silence would see this step's calls.
        net.calls.clear();
        analytics.events.clear();
    }
    run.Seconds(5.0);
    EXPECT_TRUE(net.calls.empty()) << "the routine has ended";
}

TEST_F(AdMobTest, FirstAppOpenIsShownWhenItLoadedInTime) {
    Open();
    // Just past the app-open load at 2.0 s, so the delivery below answers that load too.
    run.Seconds(2.1);
    net.Deliver();  // every load so far answered with an ad
    // Ends at 5.6 s, just after the app-open try at 5.5 s, which now finds an ad and shows it
    // instead of loading again.
    run.Seconds(3.5);
    EXPECT_EQ(analytics.names(), (Names{"AAA_appOpenAd_CALL_AT_STARTING", "AAA_appOpenAd_CALL", "AAA_appOpenAd_SHOW"}));
    EXPECT_EQ(net.calls.back(), "show app-open");
}

TEST_F(AdMobTest, InitialisationLogsItsAdaptersOrFailsBackToNotStarted) {
    Open();
    // Three states in one optional: empty means not started, false means under way, true means
    // done. The request has gone out but is unanswered here, hence false.
    EXPECT_EQ(ADS_GoogleMobileAdsController::_isInitialized, std::optional<bool>(false));
    net.Deliver();
    EXPECT_EQ(ADS_GoogleMobileAdsController::_isInitialized, std::optional<bool>(true));
    EXPECT_EQ(lines(),
              (Names{"Google Mobile Ads Initializing.", "Adapter com.google.android.gms.ads.MobileAds is Ready",
                     "Google Mobile Ads initialization complete."}));
}

TEST_F(AdMobTest, MissingInitialisationStatusLeavesItNotStartedAndLoadsStillGo) {
    // The network will answer, but with no status. The adapter treats that as a failure and
    // empties the optional, which differs from leaving it at false.
    net.initStatus = nullptr;
    Open();
    net.Deliver();
    EXPECT_FALSE(ADS_GoogleMobileAdsController::_isInitialized.has_value());
    EXPECT_EQ(errorLines(), (Names{"Google Mobile Ads initialization failed."}));
    // Just past the first batch of loads at 1.5 s, whose last call is the native one. The batch
    // goes out although initialisation failed.
    run.Seconds(1.6);
    EXPECT_EQ(net.calls.back(), "load native");
}

// Slot 1 of the interstitial waterfall; with no other adapter the chain ends after it.
TEST_F(AdMobTest, InterstitialRequestByReadinessOfSlotOne) {
    const struct {
        const char* name;
        Fill slot1;
        // In both rows AAA_INS_ADS_CALL is expected last: the chain runs to its end inside the
        // request before that event is sent.
        Names calls, events, errors;
    } cases[] = {
        {"ready", Fill::Ad, {"show ins-1"}, {"AAA_INS_ADS_DONE", "AAA_INS_SHOW_1_Admob", "AAA_INS_ADS_CALL"}, {}},
        // The other networks have no client here, so the chain comes back to AdMob at step 7.
        {"not ready",
         Fill::Error,
         {"load ins-1", "show rwd-ins"},
         {"FF_INS_FAIL_1_Admob", "ADS_FAILCount_INS_ADS", "AAA_INS_ADS_DONE", "AAA_INS_SHOW_5_Admob_extra",
          "AAA_INS_ADS_CALL"},
         {"Interstitial ad is not ready yet."}},
    };
    for (const auto& c : cases) {
        // Only slot 1 is scripted. A unit without an entry is filled with an ad, which is why the
        // rewarded interstitial can be shown in the second case.
        net.fill["ins-1"] = c.slot1;
        Settle();
        ads().AIO_Show_INS();
        EXPECT_EQ(net.calls, c.calls) << c.name;
        EXPECT_EQ(analytics.names(), c.events) << c.name;
        EXPECT_EQ(errorLines(), c.errors) << c.name;
        engine.Destroy(engine.Find("ADMOB_ADS"));  // the next case starts a fresh run of the adapter
        engine.Destroy(engine.Find("ADS_MANAGER"));
        run.Frames(1);
    }
}

// Steps 7 to 9, as the last network before them hands the request on.
TEST_F(AdMobTest, LastThreeStepsByReadinessTable) {
    const struct {
        const char* name;
        Fill rwdIns, ins2, ins3;
        // The rewarded interstitial's own failure event comes after those of slots 2 and 3,
        // because that step hands the request on first and reports its failure when the call
        // returns. Slots 2 and 3 report theirs in chain order.
        Names shows, events;
    } cases[] = {
        {"none ready",
         Fill::Error,
         Fill::Error,
         Fill::Error,
         {},
         {"FF_INS_FAIL_9_Admob_2", "FF_INS_FAIL_10_Admob_3", "FF_INS_FAIL_5_Admob_extra"}},
        {"rewarded interstitial",
         Fill::Ad,
         Fill::Ad,
         Fill::Ad,
         {"show rwd-ins"},
         {"AAA_INS_ADS_DONE", "AAA_INS_SHOW_5_Admob_extra"}},
        {"slot 2",
         Fill::Neither,
         Fill::Ad,
         Fill::Ad,
         {"show ins-2"},
         {"AAA_INS_ADS_DONE", "AAA_INS_SHOW_9_Admob_2", "FF_INS_FAIL_5_Admob_extra"}},
        {"slot 3",
         Fill::Error,
         Fill::Error,
         Fill::Ad,
         {"show ins-3"},
         {"FF_INS_FAIL_9_Admob_2", "AAA_INS_ADS_DONE", "AAA_INS_SHOW_10_Admob_3", "FF_INS_FAIL_5_Admob_extra"}},
    };
    for (const auto& c : cases) {
        // Replaces the whole script, so no entry from the previous case survives.
        net.fill = {{"rwd-ins", c.rwdIns}, {"ins-2", c.ins2}, {"ins-3", c.ins3}};
        Settle();
        admob().ADMOB_RWD_INS_ShowAd();
        Names shows;
        // True only when the text starts with "show ". The loads that unready slots ask for are
        // left out here and have a test of their own.
        for (const auto& call : net.calls)
            if (call.rfind("show ", 0) == 0) shows.push_back(call);
        EXPECT_EQ(shows, c.shows) << c.name;
        EXPECT_EQ(analytics.names(), c.events) << c.name;
        engine.Destroy(engine.Find("ADMOB_ADS"));
        engine.Destroy(engine.Find("ADS_MANAGER"));
        run.Frames(1);
    }
}

TEST_F(AdMobTest, NoneReadyReloadsEachOfTheLastThreeSlots) {
    net.fill = {{"rwd-ins", Fill::Error}, {"ins-2", Fill::Error}, {"ins-3", Fill::Error}};
    Settle();
    admob().ADMOB_RWD_INS_ShowAd();
    // Each step asks for its own load before passing the request on, so the loads follow chain
    // order even though the first step's failure event comes last.
    EXPECT_EQ(net.calls, (Names{"load rwd-ins", "load ins-2", "load ins-3"}));
    EXPECT_EQ(errorLines(),
              (Names{"Rewarded interstitial ad is not ready yet.", "Interstitial_2 not ready, reloading...",
                     "Interstitial_3 not ready, reloading..."}));
}

TEST_F(AdMobTest, RewardedAdPaysOncePerWatchAndReloadsWhatCannotShowWhenClosed) {
    Settle();
    // Starting from 2 shows that the reward is added to the stored value: the result below is 3,
    // not 1.
    store->SetInt(keys::kRewardValue, 2);
    ads().AIO_Show_RWD();
    EXPECT_EQ(net.calls, (Names{"show rwd"}));
    EXPECT_EQ(analytics.names(), (Names{"R_RWD_SHOW_1_Admob"}));
    // Keeping this handle lets the test call the ad back after the adapter has destroyed it.
    auto rewarded = net.Last<Net::Rewarded>("rwd");
    ASSERT_NE(rewarded, nullptr);
    net.calls.clear();
    // Plays the whole life of a shown ad: opened, impression, paid, reward, closed, in the order
    // of the expected lines.
    rewarded->WatchAndClose();
    rewarded->onReward({10.0, "coins"});  // the network calls back a second time
    // Two reward callbacks arrived and one was counted; the second left only the line that ends
    // the list below.
    EXPECT_EQ(store->GetInt(keys::kRewardValue), 3);
    EXPECT_EQ(store->GetInt(keys::kVideoCompleted), 1);
    // Only the shown rewarded ad can no longer show; slot 1 and the rewarded interstitial still can.
    EXPECT_EQ(net.calls, (Names{"destroy rwd", "load rwd"}));
    // The list starts with the line from showing the ad, because only net.calls was cleared above.
    // The closed line comes before the reload here, the other way round from interstitial slot 1.
    const Names expected{"Showing rewarded ad.",
                         "Rewarded ad full screen content opened.",
                         "Rewarded ad recorded an impression.",
                         "Rewarded ad paid 1500 USD.",
                         "Rewarded ad granted a reward: 10 coins",
                         "Rewarded ad full screen content closed.",
                         "Destroying rewarded ad.",
                         "Loading rewarded ad.",
                         "AdMob: a second reward callback for one shown ad is ignored"};
    EXPECT_EQ(lines(), expected);
}

TEST_F(AdMobTest, RewardedNotReadyLoadsAndPassesDownTheChain) {
    net.fill["rwd"] = Fill::Error;
    Settle();
    ads().AIO_Show_RWD();
    // No destroy call goes before the load, since the failed load had left the slot empty.
    EXPECT_EQ(net.calls, (Names{"load rwd"}));
    EXPECT_EQ(errorLines(), (Names{"Rewarded ad is not ready yet."}));
    // The other networks have no client here: the chain ends at Orvo Ads with nothing loaded.
    EXPECT_EQ(analytics.names(), (Names{"ADS_FAILCount_RWD_ADS"}));
}

TEST_F(AdMobTest, ClosingSlotOneReloadsOnlyTheThreeThatCannotShow) {
    // Leaves the rewarded interstitial empty, so that closing slot 1 finds a second slot in need
    // of a load.
    net.fill["rwd-ins"] = Fill::Error;
    Settle();
    ads().AIO_Show_INS();
    Clear();
    net.Last<Net::Interstitial>("ins-1")->WatchAndClose();
    // Slot 1 is spent, so its ad is given back and a new one requested. The rewarded interstitial
    // holds nothing and only needs a load, and the rewarded ad can still show and is left alone.
    EXPECT_EQ(net.calls, (Names{"destroy ins-1", "load ins-1", "load rwd-ins"}));
    const Names expected{"Interstitial ad full screen content opened.",
                         "Interstitial ad recorded an impression.",
                         "Interstitial ad paid 1500 USD.",
                         "Destroying interstitial ad.",
                         "Loading interstitial ad.",
                         "Loading rewarded interstitial ad.",
                         "Interstitial ad full screen content closed."};
    EXPECT_EQ(lines(), expected) << "slot 1 reloads before its closed line";
}

TEST_F(AdMobTest, ClosingSlotsTwoThreeAndAppOpenReloadsOnlyThemselves) {
    Settle();
    const struct {
        const char* unit;
        // Run later, inside the loop. It captures the fixture by reference, so it acts on the
        // adapter as it is then.
        std::function<void()> show;
        Names calls;
        const char* closedLine;
    } cases[] = {
        // No destroy line for slots 2 and 3, but the shown ad is still given back before the load.
        {"ins-2",
         [&] { admob().ADMOB_ShowAd_INS_2(); },
         {"destroy ins-2", "load ins-2"},
         "Interstitial_2 closed — reloading..."},
        {"ins-3",
         [&] { admob().ADMOB_ShowAd_INS_3(); },
         {"destroy ins-3", "load ins-3"},
         "Interstitial_3 closed — reloading..."},
        {"app-open",
         [&] { admob().ShowAd_AppOpen(); },
         {"destroy app-open", "load app-open"},
         "App open ad full screen content closed."},
    };
    for (const auto& c : cases) {
        c.show();
        // Drops what the show recorded, leaving only the effects of closing.
        Clear();
        // The ad type is a template argument and cannot come from the table, hence the branch.
        // Wrapping the unit in std::string compares the text and not the pointers.
        if (std::string(c.unit) == "app-open")
            net.Last<Net::AppOpen>(c.unit)->WatchAndClose();
        else
            net.Last<Net::Interstitial>(c.unit)->WatchAndClose();
        // The full list is compared, so a load for another slot would fail here. That also lets
        // the three cases share one adapter, as each touches its own unit only.
        EXPECT_EQ(net.calls, c.calls) << c.unit;
        EXPECT_TRUE(log->Contains(c.closedLine)) << c.unit;
    }
}

TEST_F(AdMobTest, EveryLoadWritesItsSlotsLines) {
    const struct {
        const char* unit;
        std::function<void(ADS_GoogleMobileAdsController&)> load;
        const char* destroy;  // empty: the slot has no destroy line
        const char* loading;
        const char* loaded;
        const char* failed;
        // Texts are matched exactly, down to the two spaces before "null" in the app-open and
        // native rows.
        const char* neither;
    } slots[] = {
        {"ins-1", [](auto& a) { a.LoadAd_INS(); }, "Destroying interstitial ad.", "Loading interstitial ad.",
         "Interstitial ad loaded with response : { ResponseId: resp-ins-1, Adapter: AdMobAdapter }",
         "Interstitial ad failed to load an ad with error : ",
         "Unexpected error: Interstitial load event fired with null ad and null error."},
        {"ins-2", [](auto& a) { a.LoadAd_INS_2(); }, "", "Loading Interstitial_2 ad...", "Interstitial_2 loaded.",
         "Interstitial_2 load failed: ", "Interstitial_2 load event null ad."},
        {"ins-3", [](auto& a) { a.LoadAd_INS_3(); }, "", "Loading Interstitial_3 ad...", "Interstitial_3 loaded.",
         "Interstitial_3 load failed: ", "Interstitial_3 load event null ad."},
        {"rwd", [](auto& a) { a.LoadAd_RWD(); }, "Destroying rewarded ad.", "Loading rewarded ad.",
         "Rewarded ad loaded with response : { ResponseId: resp-rwd, Adapter: AdMobAdapter }",
         "Rewarded ad failed to load an ad with error : ",
         "Unexpected error: Rewarded load event fired with null ad and null error."},
        {"rwd-ins", [](auto& a) { a.LoadAd_RWD_INS(); }, "Destroying rewarded interstitial ad.",
         "Loading rewarded interstitial ad.",
         "Rewarded interstitial ad loaded with response : { ResponseId: resp-rwd-ins, Adapter: AdMobAdapter }",
         "Rewarded interstitial ad failed to load an ad with error : ",
         "Unexpected error: Rewarded interstitial load event fired with null ad and null error."},
        {"app-open", [](auto& a) { a.LoadAd_AppOpen(); }, "Destroying app open ad.", "Loading app open ad.",
         "App open ad loaded with response : { ResponseId: resp-app-open, Adapter: AdMobAdapter }",
         "App open ad failed to load an ad with error : ",
         "Unexpected error: App open ad load event fired with  null ad and null error."},
        {"native", [](auto& a) { a.LoadAd_NATIVE(); }, "Destroying Native Overlay ad.", "Loading native overlay ad.",
         "Native Overlay ad loaded with response : { ResponseId: resp-native, Adapter: AdMobAdapter }",
         "Native Overlay ad failed to load an ad with error : ",
         "Unexpected error: Native Overlay ad load event fired with  null ad and null error."},
    };
    Settle();  // every slot holds an ad
    // The adapter appends the whole error text to its prefix, so the expected line is built from
    // the same error that the network hands out.
    const std::string noFill = Net::NoFill().ToString();
    for (const auto& s : slots) {
        // Held, reloaded with an error, then with neither, then filled.
        net.fill[s.unit] = Fill::Error;
        Clear();
        s.load(admob());
        net.Deliver();
        Names expected;
        if (*s.destroy) expected.push_back(s.destroy);
        expected.push_back(s.loading);
        // After this failure the slot is empty, which the next round relies on: it expects no
        // destroy line.
        expected.push_back(s.failed + noFill);
        EXPECT_EQ(lines(), expected) << s.unit;
        EXPECT_EQ(errorLines(), Names{s.failed + noFill}) << s.unit;

        // The answer carries no ad and no error. It must be logged as an error and leave the slot
        // empty, so that the third round has nothing to destroy either.
        net.fill[s.unit] = Fill::Neither;
        Clear();
        s.load(admob());
        net.Deliver();
        EXPECT_EQ(lines(), (Names{s.loading, s.neither})) << s.unit << ": the slot was empty, nothing to destroy";
        EXPECT_EQ(errorLines(), Names{s.neither}) << s.unit;

        // The round that succeeds comes last. Run earlier, it would leave an ad in the slot and
        // add a destroy line to the round after it.
        net.fill[s.unit] = Fill::Ad;
        Clear();
        s.load(admob());
        net.Deliver();
        EXPECT_EQ(lines(), (Names{s.loading, s.loaded})) << s.unit;
        EXPECT_TRUE(errorLines().empty()) << s.unit;
    }
}

TEST_F(AdMobTest, HeldAdsLogTheirEventsAndOpenFailures) {
    Settle();
    const struct {
        const char* unit;
        const char* paid;
        const char* impression;
        const char* clicked;
        const char* opened;
        const char* failed;
    } slots[] = {
        {"ins-1", "Interstitial ad paid 1500 USD.", "Interstitial ad recorded an impression.",
         "Interstitial ad was clicked.", "Interstitial ad full screen content opened.",
         "Interstitial ad failed to open full screen content with error : "},
        {"ins-2", "Interstitial_2 paid 1500 USD", "Interstitial_2 impression recorded.", "Interstitial_2 clicked.",
         "Interstitial_2 opened.", "Interstitial_2 failed to open: "},
        {"ins-3", "Interstitial_3 paid 1500 USD", "Interstitial_3 impression recorded.", "Interstitial_3 clicked.",
         "Interstitial_3 opened.", "Interstitial_3 failed to open: "},
        {"rwd", "Rewarded ad paid 1500 USD.", "Rewarded ad recorded an impression.", "Rewarded ad was clicked.",
         "Rewarded ad full screen content opened.", "Rewarded ad failed to open full screen content with error : "},
        {"rwd-ins", "Rewarded interstitial ad paid 1500 USD.", "Rewarded interstitial ad recorded an impression.",
         "Rewarded interstitial ad was clicked.", "Rewarded interstitial ad full screen content opened.",
         "Rewarded interstitial ad failed to open full screen content with error : "},
        {"app-open", "App open ad paid 1500 USD.", "App open ad recorded an impression.", "App open ad was clicked.",
         "App open ad full screen content opened.", "App open ad failed to open full screen content with error : "},
    };
    services::admob::AdError error;
    error.code = 1;
    error.message = "Ad was already shown.";
    for (const auto& s : slots) {
        // The callbacks live in the common base, but the lookup needs the concrete type. The
        // lookup that fits the unit sets the pointer; if none does, the assertion below stops the
        // test before it is used.
        services::admob::FullScreenAd* ad = nullptr;
        if (auto i = net.Last<Net::Interstitial>(s.unit)) ad = i.get();
        if (auto r = net.Last<Net::Rewarded>(s.unit)) ad = r.get();
        if (auto r = net.Last<Net::RewardedInterstitial>(s.unit)) ad = r.get();
        if (auto a = net.Last<Net::AppOpen>(s.unit)) ad = a.get();
        ASSERT_NE(ad, nullptr) << s.unit;
        Clear();
        ad->OnAdPaid({1500, "USD"});
        ad->OnAdImpressionRecorded();
        ad->OnAdClicked();
        ad->OnAdFullScreenContentOpened();
        // Raised last, as the only failure among the five events.
        ad->OnAdFullScreenContentFailed(error);
        // No loading line follows the failure: an ad that could not open is logged and not
        // reloaded at this point.
        EXPECT_EQ(lines(), (Names{s.paid, s.impression, s.clicked, s.opened, s.failed + error.ToString()})) << s.unit;
        // Of the five lines only the open failure counts as an error.
        EXPECT_EQ(errorLines().size(), 1u) << s.unit;
    }
}

// The banner view and the native overlay only log their events: no reload, no reward, no error line.
TEST_F(AdMobTest, BannerAndNativeOverlayLogTheirEventsAndNothingElse) {
    Settle();
    // The banner view is created on the first request, so the test has to ask for one before it
    // can reach the callbacks.
    admob().Show_Banner_ADS();
    net.Deliver();
    ASSERT_NE(net.banner(), nullptr);
    auto native = net.Last<Net::Native>("native");
    ASSERT_NE(native, nullptr);
    // References to the callbacks of two different classes, so that one loop can raise both sets.
    // They stay valid only as long as the banner and the native ad do.
    struct Events {
        std::function<void(const services::admob::AdValue&)>& paid;
        std::function<void()>&impression, &clicked, &opened, &closed;
    };
    services::admob::BannerView& banner = *net.banner();
    const struct {
        const char* slot;
        Events raise;
        Names lines;
    } slots[] = {
        {"banner",
         {banner.OnAdPaid, banner.OnAdImpressionRecorded, banner.OnAdClicked, banner.OnAdFullScreenContentOpened,
          banner.OnAdFullScreenContentClosed},
         {"Banner view paid 1500 USD.", "Banner view recorded an impression.", "Banner view was clicked.",
          "Banner view full screen content opened.", "Banner view full screen content closed."}},
        {"native",
         {native->OnAdPaid, native->OnAdImpressionRecorded, native->OnAdClicked, native->OnAdFullScreenContentOpened,
          native->OnAdFullScreenContentClosed},
         {"Native Overlay ad paid 1500 USD.", "Native Overlay ad recorded an impression.",
          "Native Overlay ad was clicked.", "Native Overlay ad full screen content opened.",
          "Native Overlay ad full screen content closed."}},
    };
    for (const auto& s : slots) {
        Clear();
        s.raise.paid({1500, "USD"});
        s.raise.impression();
        s.raise.clicked();
        s.raise.opened();
        s.raise.closed();
        EXPECT_EQ(lines(), s.lines) << s.slot;
        EXPECT_TRUE(errorLines().empty()) << s.slot;
        EXPECT_TRUE(net.calls.empty()) << s.slot << ": a closed native or banner loads nothing";
    }
    EXPECT_EQ(store->GetInt(keys::kRewardValue), 0);

    // A failed banner load is an error line; the hand-over line is not.
    net.fill["banner"] = Fill::Error;
    // The banner delivered above is still unused, so requests alternate: this one shows it and the
    // next asks for a new load.
    admob().Show_Banner_ADS();  // shows the loaded one
    admob().Show_Banner_ADS();  // loads again
    Clear();
    // Answers the second request with the scripted error.
    net.Deliver();
    EXPECT_EQ(errorLines(), Names{"Banner view failed to load an ad with error : " + Net::NoFill().ToString()});
    EXPECT_EQ(lines().back(), "Banner Fail .. Next ADS Call");
}

TEST_F(AdMobTest, AppOpenOnReturnByAgeAndSkipFlag) {
    const struct {
        const char* name;
        // The two ages lie on either side of the adapter's limit: after 10800 s the ad is still
        // shown, after 18000 s it is given back and a new one loaded.
        int64_t age;  // seconds since the held app-open ad loaded
        bool skip;
        Names events;
        Names calls;
    } cases[] = {
        {"3 h old", 3 * 3600, false, {"AAA_appOpenAd_CALL", "AAA_appOpenAd_SHOW"}, {"show app-open"}},
        {"5 h old",
         5 * 3600,
         false,
         {"AAA_appOpenAd_CALL", "AAA_appOpenAd_FAIL"},
         {"destroy app-open", "load app-open"}},
        {"skipped", 60, true, {"AAA_appOpenAd_CALL"}, {}},
    };
    for (const auto& c : cases) {
        Settle();
        // Loads again so that the ad's age counts from the current time of the fake clock, which
        // earlier cases have moved forward.
        admob().LoadAd_AppOpen();  // loaded now, on the fake clock
        net.Deliver();
        admob().IS_AppOPEN_ADS_CAN_Disable = c.skip;
        clock.Advance(c.age);
        Clear();
        // Going to the background only adds a log line; the app-open try happens on the way back.
        net.ChangeAppState(engine::AppState::Background);
        net.ChangeAppState(engine::AppState::Foreground);
        // A skipped return still sends the call event, but neither a show nor a failure event
        // after it.
        EXPECT_EQ(analytics.names(), c.events) << c.name;
        EXPECT_EQ(net.calls, c.calls) << c.name;
        EXPECT_EQ(lines().front(), "App State changed to : Background") << c.name;
        // The flag covers one return: whichever way the case went, it is off afterwards.
        EXPECT_FALSE(admob().IS_AppOPEN_ADS_CAN_Disable) << c.name;
        if (c.skip) {
            Clear();
            // The same ad, 60 seconds old and untouched by the skipped return, is now shown.
            net.ChangeAppState(engine::AppState::Foreground);
            EXPECT_EQ(analytics.names(), (Names{"AAA_appOpenAd_CALL", "AAA_appOpenAd_SHOW"}))
                << "the next return tries";
        }
        engine.Destroy(engine.Find("ADMOB_ADS"));
        engine.Destroy(engine.Find("ADS_MANAGER"));
        run.Frames(1);
    }
}

TEST_F(AdMobTest, BannerShowsAndLoadsInTurn) {
    Settle();
    // Each request does one of two things: with a loaded banner it shows it, otherwise it asks for
    // a load. The first request also has to create the view.
    admob().Show_Banner_ADS();
    EXPECT_EQ(net.calls, (Names{"create banner banner 320x50", "load banner"}));
    // The backdrop appears with the loaded banner and not with the request, so no empty strip
    // shows while the load is pending.
    EXPECT_FALSE(Shown("Banner_Backdrop"));
    net.Deliver();
    EXPECT_TRUE(admob().IS_Banner_Loaded);
    EXPECT_TRUE(Shown("Banner_Backdrop"));
    net.calls.clear();
    admob().Show_Banner_ADS();
    EXPECT_EQ(net.calls, (Names{"show banner"}));
    // Showing uses up the loaded state, which is why the next request loads.
    EXPECT_FALSE(admob().IS_Banner_Loaded);
    admob().Show_Banner_ADS();
    EXPECT_EQ(net.calls, (Names{"show banner", "load banner"})) << "the same view, loaded again";
    EXPECT_EQ(lines(),
              (Names{"Creating banner view.", "Banner view created.", "Loading banner ad.",
                     "Banner view loaded an ad with response : { ResponseId: resp-banner, Adapter: AdMobAdapter }",
                     "Showing banner view.", "Loading banner ad."}));
    // That load fails though a banner is up: the banner goes to the next network.
    net.fill["banner"] = Fill::Error;
    Clear();
    // The answer goes to a view that is already on screen. The failure is still passed on to the
    // next network and the loaded flag stays off.
    net.Deliver();
    EXPECT_EQ(lines(), (Names{"Banner view failed to load an ad with error : " + Net::NoFill().ToString(),
                              "Banner Fail .. Next ADS Call"}));
    EXPECT_FALSE(admob().IS_Banner_Loaded);
    Clear();
    ads().AIO_Hide_Banner();
    // Hiding runs through the orchestrator, which writes the first of the two lines, and reaches
    // the network although the last load failed.
    EXPECT_EQ(net.calls, (Names{"hide banner"}));
    EXPECT_EQ(lines(), (Names{"Call_ Hide Banner", "Hiding banner view."}));
}

TEST_F(AdMobTest, BannerRoutineGoesThroughTheOrchestrator) {
    Settle();
    ads().AIO_Show_Banner();
    // The orchestrator starts a routine with a short wait, so nothing reaches AdMob within the
    // call itself.
    EXPECT_TRUE(net.calls.empty());
    run.Seconds(0.25);
    EXPECT_EQ(net.calls, (Names{"create banner banner 320x50", "load banner"}));
}

TEST_F(AdMobTest, NativeOverlayBeforeItsFirstLoadLoadsAgain) {
    Open();
    // The native load goes out at 1.5 s and is left unanswered here.
    run.Seconds(1.6);  // the start-up's native load is under way
    Clear();
    admob().ADMOB_NATIVE_ShowAd();
    admob().ADMOB_NATIVE_HideAd();  // nothing held: nothing to hide
    // The pending load does not count as an ad, so the show request fails and asks for a second
    // load beside the first.
    EXPECT_EQ(net.calls, (Names{"load native"}));
    EXPECT_EQ(analytics.names(), (Names{"AAA_NATIVE_ADMOB_FAIL"}));
    // Answers both native loads. Clear() empties the records but leaves pending loads in place.
    net.Deliver();
    Clear();
    admob().ADMOB_NATIVE_ShowAd();
    admob().ADMOB_NATIVE_HideAd();
    // The overlay is rendered into its rectangle before it is shown; the hide now reaches the
    // network because an ad is held.
    EXPECT_EQ(net.calls, (Names{"render native medium 768x750 at 0,0", "show native", "hide native"}));
    EXPECT_EQ(analytics.names(), (Names{"AAA_NATIVE_ADMOB_SHOW"}));
    EXPECT_EQ(lines(), (Names{"Rendering Native Overlay ad with custom rect.", "Showing Native Overlay ad.",
                              "Hiding Native Overlay ad."}));
}

TEST_F(AdMobTest, SecondAdapterDestroysItselfAndKeepsNoSubscription) {
    Open();
    auto* first = &admob();
    // The new scene brings a second adapter, while the first one lives on across the load and
    // stays the singleton.
    engine.LoadScene("Menu");
    run.Frames(3);
    EXPECT_EQ(&admob(), first);
    // A listener left behind by the second adapter would make each return to the app try the
    // app-open ad twice.
    EXPECT_EQ(net.liveAppStateListeners(), 1);
    int initialisations = 0;
    // Adds 1 for each match, since the comparison converts to 0 or 1.
    for (const auto& call : net.calls) initialisations += call == "initialize";
    EXPECT_EQ(initialisations, 1);
    // A reward shown by the first is granted once.
    run.Seconds(8.0);
    net.Deliver();
    ads().AIO_Show_RWD();
    net.Last<Net::Rewarded>("rwd")->WatchAndClose();
    EXPECT_EQ(store->GetInt(keys::kRewardValue), 1);
}

TEST_F(AdMobTest, OddEventOrdersChangeNothingTheyShouldNot) {
    Settle();
    // Closed without ever opening: the close's own line and reloads, nothing else.
    ads().AIO_Show_INS();
    Clear();
    // Raised directly, because WatchAndClose() would open the ad first.
    net.Last<Net::Interstitial>("ins-1")->OnAdFullScreenContentClosed();
    EXPECT_EQ(lines().back(), "Interstitial ad full screen content closed.");
    EXPECT_EQ(store->GetInt(keys::kRewardValue), 0);

    // A load answered after a later load of the same slot replaced it: the later one is held.
    admob().LoadAd_RWD();
    admob().LoadAd_RWD();
    net.Deliver();
    // The ad of the later request. Its show count below proves that the adapter kept this one and
    // not the ad from the first request.
    auto held = net.Last<Net::Rewarded>("rwd");
    ads().AIO_Show_RWD();
    EXPECT_EQ(held->shows, 1);

    // Callbacks after the adapter is gone: no reward, no line, no crash; a late load is given back.
    admob().LoadAd_INS_2();
    // Copied out, so it can still be called whatever the teardown does to the ad's own member.
    auto reward = held->onReward;
    engine.Destroy(engine.Find("ADMOB_ADS"));
    run.Frames(1);
    // The callbacks below are only meaningful once the adapter is gone, so the test stops here if
    // it is not.
    ASSERT_EQ(ADS_GoogleMobileAdsController::instance, nullptr);
    Clear();
    reward({10.0, "coins"});
    // The ad outlives the adapter through the test's handle, so its close handler must cope with a
    // missing adapter and start no reload.
    held->OnAdFullScreenContentClosed();
    net.Deliver();
    net.ChangeAppState(engine::AppState::Foreground);
    // The late reward is dropped: there is no adapter left to account for it.
    EXPECT_EQ(store->GetInt(keys::kRewardValue), 0);
    EXPECT_TRUE(lines().empty());
    // The slot 2 load was under way when the adapter went. Its ad arrives with no owner and is
    // destroyed at once, otherwise the network would keep it for good.
    EXPECT_EQ(net.calls, (Names{"destroy ins-2"}));
    // The foreground change above found no listener, since the adapter removed its subscription
    // when it was destroyed.
    EXPECT_EQ(net.liveAppStateListeners(), 0);
}

}  // namespace
}  // namespace game
