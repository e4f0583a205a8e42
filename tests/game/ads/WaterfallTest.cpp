/*
 * Checks the order in which an ad request falls from one network to the next, for interstitials,
 * rewarded ads and banners, and that scene reloads leave one working copy of each adapter. A test
 * settles the scene with AdMob failing, makes chosen steps ready, clears the recordings and sends
 * one request. It then compares the calls each fake recorded and the analytics events, in order.
 * AdMob slots learn of a changed fill only when they load again, while MAX and ironSource
 * readiness is set directly on their fakes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/ads/ADS_AppLovin_Manager.h"
#include "game/ads/AD_IronSourceAds_Manager.h"
#include "game/ads/AD_OrvoAds_Manager.h"
#include "game/common/Shown.h"
#include "game/common/StoreKeys.h"
#include "support/AdMobFixture.h"
#include "support/FakeAdNetworks.h"

namespace game {
namespace {

using Names = std::vector<std::string>;

// The scenes' ad objects, all four adapters, every network scripted: AdMob answers from its fill
// table, the other three report readiness as the test sets it.
class WaterfallTest : public testsupport::AdMobFixture {
protected:
    WaterfallTest() {
        engine.Provide<services::max::MaxSdk>(&max);
        engine.Provide<services::ironsource::IronSource>(&ironSource);
        engine.Provide<services::orvo::OrvoAds>(&orvo);
        engine.Provide<services::Reachability>(&reachability);
    }
    // Settled with every AdMob slot as `fill` says, and the other networks' start-up behind them.
    void SettleAll(Fill fill) {
        // The fill table must be set before Settle, since the start-up loads are answered from it.
        for (const char* unit : {"ins-1", "ins-2", "ins-3", "rwd", "rwd-ins", "app-open", "native", "banner"})
            net.fill[unit] = fill;
        Settle();
        // The test raises the MAX start-up event itself, and the clear comes last, so that
        // start-up calls such as InitializeSdk don't count in what a test checks.
        max.OnSdkInitializedEvent.Raise({true, "IN"});
        ClearAll();
    }
    // Drops what was recorded but keeps what was scripted: fills and readiness flags set before
    // this still decide the next request.
    void ClearAll() {
        Clear();
        max.Clear();
        ironSource.Clear();
        orvo.Clear();
    }
    // Every show any network was asked for.
    Names Shows() const {
        Names out;
        // Matches at the start of the call only, in either case: "showInterstitial" and "Show
        // Android_Rewarded" are kept, while "load ins-1" and "BannerShow banner" are not.
        auto add = [&](const std::vector<std::string>& calls) {
            for (const auto& c : calls)
                if (c.rfind("show", 0) == 0 || c.rfind("Show", 0) == 0) out.push_back(c);
        };
        // The result is grouped by network, not by time, so it can't tell which of two networks
        // showed first.
        add(net.calls);
        add(max.calls);
        add(ironSource.calls);
        add(orvo.calls);
        return out;
    }
    bool DialogShown() { return game::Shown(ads().ADS_Loading_Dialog); }
    // The interstitial-type AdMob slots load again and hold what their fill says.
    void ReloadAdMob() {
        // A slot keeps its earlier answer until it loads again, so changing net.fill has no effect
        // on it before this. Deliver then hands over the answers. The plain rewarded slot is left
        // alone.
        admob().LoadAd_INS();
        admob().LoadAd_RWD_INS();
        admob().LoadAd_INS_2();
        admob().LoadAd_INS_3();
        net.Deliver();
    }

    testsupport::FakeMaxSdk max;
    testsupport::FakeIronSource ironSource;
    testsupport::FakeOrvoAds orvo;
    testsupport::FakeReachability reachability;
};

TEST_F(WaterfallTest, EverythingUnreadyLoadsOnAllFourNetworksAndShowsNothing) {
    SettleAll(Fill::Error);
    ads().AIO_Show_INS();
    // The rewarded interstitial is tried before slots 2 and 3, as the load order below shows, but
    // reports its own failure after theirs. ADS_FAILCount_INS_ADS marks the point where the other
    // networks had nothing either, and AAA_INS_ADS_CALL closes the request.
    EXPECT_EQ(analytics.names(), (Names{"FF_INS_FAIL_1_Admob", "ADS_FAILCount_INS_ADS", "FF_INS_FAIL_9_Admob_2",
                                        "FF_INS_FAIL_10_Admob_3", "FF_INS_FAIL_5_Admob_extra", "AAA_INS_ADS_CALL"}));
    EXPECT_EQ(net.calls, (Names{"load ins-1", "load rwd-ins", "load ins-2", "load ins-3"}));
    EXPECT_EQ(ironSource.calls, Names{"loadInterstitial"});
    EXPECT_EQ(max.calls, (Names{"LoadRewardedInterstitialAd 5a1c3e9b7d2f4a61", "LoadInterstitial 5a1c3e9b7d2f4a63"}));
    EXPECT_EQ(orvo.calls, (Names{"Load Android_Interstitial", "Load Android_Interstitial"}));
    // The other networks show only after a delay, so an unwanted show would appear within these
    // two seconds and not at once.
    run.Seconds(2.0);
    EXPECT_TRUE(Shows().empty());
    EXPECT_FALSE(DialogShown());
}

TEST_F(WaterfallTest, OnlySlotTwoReadySendsTheSixEventsInOrder) {
    SettleAll(Fill::Error);
    net.fill["ins-2"] = Fill::Ad;
    ReloadAdMob();
    ClearAll();
    ads().AIO_Show_INS();
    // Slot 2 serves the request, so slot 3 sends no failure event, yet the rewarded interstitial
    // still reports the failure that led to slot 2.
    EXPECT_EQ(analytics.names(), (Names{"FF_INS_FAIL_1_Admob", "ADS_FAILCount_INS_ADS", "AAA_INS_ADS_DONE",
                                        "AAA_INS_SHOW_9_Admob_2", "FF_INS_FAIL_5_Admob_extra", "AAA_INS_ADS_CALL"}));
    EXPECT_EQ(Shows(), Names{"show ins-2"});
}

TEST_F(WaterfallTest, TheFirstReadyStepServesTheRequest) {
    struct Case {
        const char* name;
        std::function<void()> ready;
        Names shows;
        Names events;
        // True for the steps outside AdMob, which put the loading dialog up before their ad; AdMob
        // slots show at once without it.
        bool dialog;
    } cases[] = {
        {"AdMob slot 1",
         [this] { net.fill["ins-1"] = Fill::Ad; },
         {"show ins-1"},
         {"AAA_INS_ADS_DONE", "AAA_INS_SHOW_1_Admob", "AAA_INS_ADS_CALL"},
         false},
        {"ironSource",
         [this] { ironSource.interstitialReady = true; },
         {"showInterstitial"},
         {"FF_INS_FAIL_1_Admob", "AAA_INS_ADS_CALL"},
         true},
        {"MAX rewarded interstitial",
         [this] { max.rewardedInterstitialReady = true; },
         {"ShowRewardedInterstitialAd 5a1c3e9b7d2f4a61"},
         {"FF_INS_FAIL_1_Admob", "AAA_INS_ADS_CALL"},
         true},
        {"Orvo Ads",
         [this] { orvo.Loaded("Android_Interstitial"); },
         {"Show Android_Interstitial"},
         {"FF_INS_FAIL_1_Admob", "AAA_INS_ADS_CALL"},
         true},
        {"MAX extra-last interstitial",
         [this] { max.interstitialReady = true; },
         {"ShowInterstitial 5a1c3e9b7d2f4a63"},
         {"FF_INS_FAIL_1_Admob", "AAA_INS_ADS_CALL"},
         true},
        {"AdMob rewarded interstitial",
         [this] { net.fill["rwd-ins"] = Fill::Ad; },
         {"show rwd-ins"},
         {"FF_INS_FAIL_1_Admob", "ADS_FAILCount_INS_ADS", "AAA_INS_ADS_DONE", "AAA_INS_SHOW_5_Admob_extra",
          "AAA_INS_ADS_CALL"},
         false},
        {"AdMob slot 3",
         [this] { net.fill["ins-3"] = Fill::Ad; },
         {"show ins-3"},
         {"FF_INS_FAIL_1_Admob", "ADS_FAILCount_INS_ADS", "FF_INS_FAIL_9_Admob_2", "AAA_INS_ADS_DONE",
          "AAA_INS_SHOW_10_Admob_3", "FF_INS_FAIL_5_Admob_extra", "AAA_INS_ADS_CALL"},
         false},
    };
    SettleAll(Fill::Error);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: all AdMob fills go back to Error, the case makes one step ready, the
        // reload brings that into the slots, and the clear removes the reload's own calls before
        // the request.
        for (const char* unit : {"ins-1", "ins-2", "ins-3", "rwd-ins"}) net.fill[unit] = Fill::Error;
        c.ready();
        ReloadAdMob();
        ClearAll();
        ads().AIO_Show_INS();
        EXPECT_EQ(analytics.names(), c.events);
        // Read before any time passes, because the dialog goes up within the request itself, while
        // the delayed show needs the 1.2 s below.
        EXPECT_EQ(DialogShown(), c.dialog);
        run.Seconds(1.2);
        EXPECT_EQ(Shows(), c.shows);
        // Back to nothing ready for the next case.
        max.interstitialReady = max.rewardedInterstitialReady = ironSource.interstitialReady = false;
        // Orvo's readiness is a flag in the adapter, set by the loaded event, so it is reset there
        // and not on the fake.
        AD_OrvoAds_Manager::instance->IS_Loaded_INS = false;
        // Lets the dialog go down: the AdMob rewarded interstitial case follows a MAX case that
        // raised it and expects it hidden.
        run.Seconds(1.5);
    }
}

TEST_F(WaterfallTest, RewardedRequestsWalkTheirFourSteps) {
    struct Case {
        const char* name;
        bool online;
        std::function<void()> ready;
        Names shows;
        Names events;
    } cases[] = {
        {"MAX", true, [this] { max.rewardedReady = true; }, {"ShowRewardedAd 5a1c3e9b7d2f4a62"}, {}},
        {"ironSource", true, [this] { ironSource.rewardedAvailable = true; }, {"showRewardedVideo"}, {}},
        {"Orvo Ads", true, [this] { orvo.Loaded("Android_Rewarded"); }, {"Show Android_Rewarded"}, {}},
        {"nothing", true, [] {}, {}, {"ADS_FAILCount_RWD_ADS"}},
        // Offline the chain stops at ironSource, even with Orvo Ads loaded.
        {"offline", false, [this] { orvo.Loaded("Android_Rewarded"); }, {}, {}},
    };
    SettleAll(Fill::Error);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, and before the request, since the chain checks the connection on
        // its way. Offline it ends without even the failure count event.
        reachability.SetOffline(!c.online);
        c.ready();
        ClearAll();
        ads().AIO_Show_RWD();
        EXPECT_EQ(Shows(), c.shows);
        EXPECT_EQ(analytics.names(), c.events);
        // AdMob is the first of the four steps and stays unfilled throughout, so each case begins
        // with its miss, which asks for a new load before the request moves on.
        EXPECT_EQ(net.calls, Names{"load rwd"});
        EXPECT_FALSE(DialogShown());
        max.rewardedReady = ironSource.rewardedAvailable = false;
        AD_OrvoAds_Manager::instance->IS_Loaded_RWD = false;
    }
}

TEST_F(WaterfallTest, TheBannerFailsOverFromAdMobToIronSourceToOrvo) {
    SettleAll(Fill::Error);
    ads().AIO_Show_Banner();
    // The banner load has to be asked for before Deliver can answer it with the failure that moves
    // the request to ironSource.
    run.Seconds(0.3);
    net.Deliver();
    EXPECT_TRUE(lines().end() != std::find(lines().begin(), lines().end(), "Banner Fail .. Next ADS Call"));
    EXPECT_EQ(ironSource.calls, (Names{"loadBanner BANNER BOTTOM", "displayBanner"}));
    EXPECT_TRUE(game::Shown(ads().Banner_Canvas_Obj));

    ads().AIO_Hide_Banner();
    ironSource.Events.onBannerAdLoadFailedEvent.Raise({520, "No internet connection"});
    // The first call comes from the hide request, the other two from the ironSource failure event,
    // which starts Orvo's banner and brings the backdrop back.
    EXPECT_EQ(orvo.calls, (Names{"BannerHide keep", "BannerSetPosition BOTTOM_CENTER", "BannerShow banner"}));
    EXPECT_TRUE(game::Shown(ads().Banner_Canvas_Obj));

    ClearAll();
    ads().AIO_Hide_Banner();
    // Hiding goes to ironSource and Orvo alike, whichever of them has the banner up.
    EXPECT_EQ(ironSource.calls, Names{"hideBanner"});
    EXPECT_EQ(orvo.calls, Names{"BannerHide keep"});
    EXPECT_TRUE(max.calls.empty());  // the MAX banner is its own and stays
    EXPECT_FALSE(game::Shown(ads().Banner_Canvas_Obj));
}

TEST_F(WaterfallTest, AdapterCopiesInLaterScenesRemoveThemselvesAndLeaveNoHandlers) {
    SettleAll(Fill::Error);
    // Kept from before the reloads, so the comparisons below show that no later copy took over the
    // static instance.
    auto* ironSourceFirst = AD_IronSourceAds_Manager::instance;
    auto* maxFirst = ADS_AppLovin_Manager::instance;
    auto* orvoFirst = AD_OrvoAds_Manager::instance;
    for (int reload = 0; reload < 3; ++reload) {
        engine.LoadScene("Menu");
        // A pause while the copies are still there reaches the network once, from the instance.
        engine.HoldPause("test", true);
        run.Frames(3);
        engine.HoldPause("test", false);
        run.Frames(1);
    }
    // One call for each of the three reloads. A copy that also passed the pause on would raise the
    // count.
    EXPECT_EQ(ironSource.Count("onApplicationPause true"), 3);
    EXPECT_EQ(AD_IronSourceAds_Manager::instance, ironSourceFirst);
    EXPECT_EQ(ADS_AppLovin_Manager::instance, maxFirst);
    EXPECT_EQ(AD_OrvoAds_Manager::instance, orvoFirst);
    EXPECT_EQ(ironSource.Events.onRewardedVideoAdRewardedEvent.subscribers(), 1u);
    EXPECT_EQ(max.Rewarded.OnAdRevenuePaidEvent.subscribers(), 1u);
    EXPECT_EQ(ironSource.Count("init 85460dcd"), 0);  // no copy started its network again
    EXPECT_EQ(max.Count("InitializeSdk"), 0);
    EXPECT_EQ(orvo.Count("Initialize 5012345 test"), 0);

    // One grant per network event, whatever number of copies came and went.
    orvo.Loaded("Android_Rewarded");
    orvoFirst->OrvoADS_Show_RWD_VIDEO();
    ironSource.Events.onRewardedVideoAdRewardedEvent.Raise({"DefaultRewardedVideo", "Coins", 1});
    // The unit id is not the adapter's own and the event still pays, so the MAX grant doesn't
    // depend on the id.
    max.Rewarded.OnAdRevenuePaidEvent.Raise("u", {});
    orvo.Completed("Android_Rewarded", services::orvo::OrvoAdsShowCompletionState::COMPLETED);
    // One reward each from ironSource, MAX and Orvo. A handler left behind by a discarded copy
    // would push the sum above 3.
    EXPECT_EQ(store->GetInt(keys::kRewardValue), 3);
}

}  // namespace
}  // namespace game
