/*
 * Drives the simulated AdMob client and the overlay that draws its ads and takes their touches,
 * through a fixture holding the engine, the sandbox and a stepped run. A test acts, steps f.run by
 * frames or seconds, then reads back either the callback log or the sandbox's placements. The
 * stepping is part of what is tested: load, start-up and app state callbacks are expected only
 * after a step, while Show, Hide and Destroy are checked at once. Tests that tap use
 * OverlayFixture, which adds the AdOverlay module, and the others do without it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Ui.h"
#include "sandbox/AdOverlay.h"
#include "sandbox/AdSandboxFixture.h"

namespace services::admob {
namespace {

using ads::AdSandbox;
using testsupport::AdSandboxFixture;
using Lines = std::vector<std::string>;

constexpr const char* kBannerUnit = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kNativeUnit = "ca-app-pub-3940256099942544/2247696110";

// Call this only where exactly one placement must be up: a different count is reported but does
// not stop the function. The reference points into the sandbox's own list, so fetch it afresh
// after each step instead of keeping it.
const AdSandbox::Placement& OnlyPlacement(AdSandboxFixture& f) {
    EXPECT_EQ(f.sandbox.placements().size(), 1u);
    return f.sandbox.placements().front();
}

TEST(AdMobSandbox, InitialisationListsItsAdaptersOrGivesNoStatus) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "fails" : "completes");
        std::string error;
        auto plan = ads::AdPlan::FromJson(fails ? R"({"init_fails": true})" : "{}", &error);
        AdSandboxFixture f(*plan);
        // Told apart from an empty adapter list on purpose: a failed start-up still calls back,
        // with a null status, and would otherwise look like no callback at all.
        bool called = false;
        Lines adapters;
        f.admob.Initialize([&](const InitializationStatus* status) {
            called = true;
            if (status)
                for (const auto& [name, s] : status->adapterStatusMap)
                    adapters.push_back(name + " " + StateName(s.initializationState));
        });
        // The two steps bracket the default start-up latency: nothing at 0.25 s, called back by
        // 0.35 s, whether start-up completes or fails.
        f.run.Seconds(0.25);
        EXPECT_FALSE(called) << "after the start-up latency";
        f.run.Seconds(0.1);
        EXPECT_TRUE(called);
        if (fails)
            EXPECT_TRUE(adapters.empty());
        else
            EXPECT_EQ(adapters, (Lines{"com.google.ads.mediation.admob.AdMobAdapter Ready",
                                       "com.google.android.gms.ads.MobileAds Ready"}));
    }
}

TEST(AdMobSandbox, BannerSitsAtItsCornerShowsWhenLoadedAndRecordsOneImpressionPerAd) {
    AdSandboxFixture f;
    auto banner = f.admob.CreateBannerView(kBannerUnit, AdSize::Banner(), AdPosition::BottomRight);
    banner->OnBannerAdLoaded = [&] { f.events.push_back("loaded"); };
    banner->OnAdImpressionRecorded = [&] { f.events.push_back("impression"); };
    banner->OnAdPaid = [&](const AdValue&) { f.events.push_back("paid"); };
    banner->OnAdClicked = [&] { f.events.push_back("clicked"); };
    EXPECT_FALSE(OnlyPlacement(f).visible) << "nothing to show before a load";
    EXPECT_FALSE(banner->GetResponseInfo());
    banner->LoadAd({});
    // Loading and showing are a frame apart: the first frame delivers the load, the second records
    // the impression and its payment. Running both at once would hide that order.
    f.run.Frames(1);
    EXPECT_EQ(f.events, (Lines{"loaded"}));
    f.run.Frames(1);
    EXPECT_EQ(f.events, (Lines{"loaded", "impression", "paid"}));
    EXPECT_TRUE(OnlyPlacement(f).visible);
    EXPECT_TRUE(banner->GetResponseInfo());
    // Banner() is 320 by 50, so in the bottom right of a 1920 by 1080 canvas its top left corner
    // is at (1600, 1030).
    const engine::Rect r = AdSandbox::PlacementRect(OnlyPlacement(f), {1920.0f, 1080.0f});
    EXPECT_FLOAT_EQ(r.x, 1920.0f - 320.0f);
    EXPECT_FLOAT_EQ(r.y, 1080.0f - 50.0f);
    EXPECT_FLOAT_EQ(r.w, 320.0f);
    banner->Hide();
    EXPECT_FALSE(OnlyPlacement(f).visible);
    banner->Show();
    f.run.Frames(2);
    EXPECT_EQ(f.events.size(), 3u) << "showing the same ad again is no new impression";
    // A second load brings a new ad into the same banner, so it earns its own impression and
    // payment, unlike the Hide and Show above.
    banner->LoadAd({});
    f.run.Frames(2);
    EXPECT_EQ(f.events, (Lines{"loaded", "impression", "paid", "loaded", "impression", "paid"}));
    // No frame is run after Destroy: the placement has to be gone as soon as the call returns.
    banner->Destroy();
    EXPECT_TRUE(f.sandbox.placements().empty());
}

TEST(AdMobSandbox, AFailedBannerRefreshKeepsTheAdThatWasShowing) {
    AdSandboxFixture f;
    auto banner = f.admob.CreateBannerView(kBannerUnit, AdSize::Banner(), AdPosition::BottomRight);
    int failures = 0;
    // Counts only network errors; a failure with another code adds 0 and the check for 1 below
    // fails.
    banner->OnBannerAdLoadFailed = [&](const LoadAdError& e) { failures += e.code == kNetworkError; };
    banner->LoadAd({});
    f.run.Frames(1);
    // Goes offline only after the first ad has arrived, so the second load fails with an ad
    // already on screen.
    f.reachability.SetOffline(true);
    banner->LoadAd({});
    f.run.Frames(1);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(OnlyPlacement(f).visible);
}

TEST(AdMobSandbox, NativeOverlayIsDrawnWhereItWasRenderedOnceShown) {
    AdSandboxFixture f;
    std::shared_ptr<NativeOverlayAd> ad;
    // The callback's shared_ptr is copied into the test's own, which keeps the ad alive until the
    // reset at the end. The second argument is ignored, as ASSERT_TRUE catches a load that gave no
    // ad.
    f.admob.LoadNativeOverlay(kNativeUnit, {}, {}, [&](auto loaded, auto*) { ad = loaded; });
    f.run.Frames(1);
    ASSERT_TRUE(ad);
    int impressions = 0;
    ad->OnAdImpressionRecorded = [&] { ++impressions; };
    ad->Show();
    EXPECT_TRUE(f.sandbox.placements().empty()) << "not rendered yet: nothing to show";
    ad->RenderTemplate(NativeTemplateStyle{"medium"}, AdSize{768, 750}, 0, 0);
    ad->Show();
    const engine::Rect r = AdSandbox::PlacementRect(OnlyPlacement(f), {1920.0f, 1080.0f});
    EXPECT_EQ((std::vector<float>{r.x, r.y, r.w, r.h}), (std::vector<float>{0.0f, 0.0f, 768.0f, 750.0f}));
    EXPECT_EQ(OnlyPlacement(f).templateId, "medium");
    EXPECT_TRUE(OnlyPlacement(f).visible);
    // Hidden and shown again before any frame has run, and still a single impression is expected
    // once frames do run.
    ad->Hide();
    ad->Show();
    f.run.Frames(2);
    EXPECT_EQ(impressions, 1);
    ad.reset();
    EXPECT_TRUE(f.sandbox.placements().empty()) << "a native ad let go takes its panel with it";
}

TEST(AdMobSandbox, AppStateChangesArriveThroughTheQueueUntilUnsubscribed) {
    AdSandboxFixture f;
    Lines heard;
    const int id =
        f.admob.SubscribeAppStateChanged([&](engine::AppState s) { heard.push_back(engine::AppStateName(s)); });
    f.engine.lifecycle().Change(engine::AppState::Background);
    // Change only queues the news, so the listener has heard nothing until a frame runs.
    EXPECT_TRUE(heard.empty());
    f.run.Frames(1);
    f.engine.lifecycle().Change(engine::AppState::Foreground);
    f.run.Frames(1);
    EXPECT_EQ(heard, (Lines{"Background", "Foreground"}));
    // The order matters here: the change is queued first and the listener leaves before the frame
    // that would deliver it.
    f.engine.lifecycle().Change(engine::AppState::Background);
    f.admob.UnsubscribeAppStateChanged(id);
    f.run.Frames(1);
    EXPECT_EQ(heard.size(), 2u) << "a change still queued does not reach a listener that left";
}

TEST(AdMobSandbox, AdInspectorOpensOnlineAndReportsAnErrorOffline) {
    AdSandboxFixture f;
    Lines results;
    auto record = [&](const AdError* e) { results.push_back(e ? "error " + std::to_string(e->code) : "ok"); };
    f.admob.OpenAdInspector(record);
    // The network goes while the first request's callback is still waiting. That request must
    // still report ok, so the outcome is settled when the inspector is asked for and not when the
    // callback runs.
    f.reachability.SetOffline(true);
    f.admob.OpenAdInspector(record);
    EXPECT_TRUE(results.empty());
    f.run.Frames(1);
    EXPECT_EQ(results, (Lines{"ok", "error " + std::to_string(kNetworkError)}));
}

// The overlay takes the player's touches: the close button once usable, a tap elsewhere is a click,
// Escape is the back key; a banner tap is the banner's and never the game button's beneath it.
struct OverlayFixture : AdSandboxFixture {
    OverlayFixture() { engine.module<services::AdOverlay>(); }
    // Press and release fall in separate frames, so the interface sees the finger held for a
    // frame. For a tap that begins and ends within one frame, see quickTap further down.
    void Tap(glm::vec2 at) {
        engine.input().PointerDown(1, at);
        run.Frames(1);
        engine.input().PointerUp(1, at);
        run.Frames(1);
    }
    void Escape() {
        engine.input().PressKey(engine::Key::Escape);
        run.Frames(1);
        engine.input().ReleaseKey(engine::Key::Escape);
        run.Frames(1);
    }
};

TEST(AdOverlay, FullScreenAdTakesTouchesAndTheBackKey) {
    OverlayFixture f;
    auto ad = f.LoadedInterstitial();
    f.Record(*ad);
    ad->Show();
    f.run.Frames(1);
    // Worked out from the canvas size alone, so the same rectangle serves for the second ad below.
    const engine::Rect close = services::AdOverlay::CloseButtonRect({1920.0f, 1080.0f});
    f.Tap(close.center());
    f.Escape();
    EXPECT_TRUE(f.sandbox.fullScreenUp()) << "neither closes before the close button is usable";
    // Well away from the close button, so this counts as a click on the ad even while the ad
    // cannot be closed yet.
    f.Tap({900.0f, 500.0f});
    EXPECT_EQ(f.events.back(), "clicked");
    f.run.Seconds(3.0);
    f.Escape();
    EXPECT_FALSE(f.sandbox.fullScreenUp());
    EXPECT_EQ(f.events.back(), "closed");

    // A second ad is needed because Escape has closed the first; this one leaves by the close
    // button instead.
    auto next = f.LoadedInterstitial();
    next->Show();
    f.run.Seconds(3.0);
    f.Tap(close.center());
    EXPECT_FALSE(f.sandbox.fullScreenUp()) << "the close button closes it once usable";
}

TEST(AdOverlay, ABannerTapIsTheBannersAndNotTheButtonsBeneathIt) {
    OverlayFixture f;
    auto& button = *f.engine.scene().CreateObject("Under").AddComponent<engine::Button>();
    // Anchored bottom right at 600 by 300, the button covers x 1320 to 1920 and y 780 to 1080. The
    // banner lies wholly inside it, from (1600, 1030) to the corner.
    button.anchor = button.pivot = {1.0f, 1.0f};
    button.size = {600.0f, 300.0f};
    int pressed = 0;
    button.onClick.push_back([&] { ++pressed; });
    auto banner = f.admob.CreateBannerView(kBannerUnit, AdSize::Banner(), AdPosition::BottomRight);
    int clicks = 0;
    banner->OnAdClicked = [&] { ++clicks; };
    banner->LoadAd({});
    f.run.Frames(2);
    // (1900, 1060) is inside both banner and button, and only the banner may hear it. (1500, 900),
    // tapped next, is inside the button alone.
    f.Tap({1900.0f, 1060.0f});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pressed, 0);
    f.Tap({1500.0f, 900.0f});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pressed, 1) << "beside the banner the game's button works";
}

// A quick tap (down and up within one frame) on a game button that puts an ad up where the finger is:
// the tap was the button's, so the ad hears no click; the next tap is the ad's.
TEST(AdOverlay, TheTapThatPutsAnAdUpIsNotAClickOnIt) {
    OverlayFixture f;
    std::shared_ptr<NativeOverlayAd> native;
    f.admob.LoadNativeOverlay(kNativeUnit, {}, {}, [&](auto loaded, auto*) { native = loaded; });
    // The native ad was asked for just above and no frame is run here in between, so it must have
    // arrived by the time this returns.
    auto interstitial = f.LoadedInterstitial();
    ASSERT_TRUE(native);
    f.Record(*interstitial);
    int nativeClicks = 0;
    native->OnAdClicked = [&] { ++nativeClicks; };
    native->RenderTemplate(NativeTemplateStyle{"medium"}, AdSize{768, 750}, 0, 0);

    auto& button = *f.engine.scene().CreateObject("Pause").AddComponent<engine::Button>();
    button.anchor = button.pivot = {0.0f, 0.0f};
    button.size = {200.0f, 200.0f};
    // The button's handler calls whatever next holds at that moment, so one button can first show
    // the panel and later the interstitial.
    std::function<void()> next = [&] { native->Show(); };
    button.onClick.push_back([&] { next(); });
    const glm::vec2 at{100.0f, 100.0f};
    auto quickTap = [&] {
        // Both events go in before any frame runs, so the ad that the button shows appears under a
        // finger already lifted.
        f.engine.input().PointerDown(1, at);
        f.engine.input().PointerUp(1, at);
        f.run.Frames(2);
    };
    // (100, 100) lies in the 200 by 200 button and in the 768 by 750 panel. The first tap finds
    // only the button, the second finds the panel over it.
    quickTap();
    ASSERT_TRUE(OnlyPlacement(f).visible);
    EXPECT_EQ(nativeClicks, 0);
    quickTap();
    EXPECT_EQ(nativeClicks, 1) << "the panel was on the screen for this one";

    // The panel must go first, or it would take the next tap and the button would never show the
    // interstitial.
    native->Hide();
    next = [&] { interstitial->Show(); };
    f.run.Frames(1);
    quickTap();
    ASSERT_TRUE(f.sandbox.fullScreenUp());
    // Counts the clicks instead of looking at the last event, since Record logs other events of
    // the ad as well.
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "clicked"), 0);
    quickTap();
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "clicked"), 1);
}

}  // namespace
}  // namespace services::admob
