/*
 * Checks how the ads look by reading single pixels back from the drawn frame: over a black
 * background, a pixel that is not black means something was drawn there. Probes sit a little
 * inside or outside the rectangle where an ad belongs, so a shift or a wrong size shows up. Ads
 * are loaded through the simulated client by running frames, and pixels are then compared across
 * showing, hiding and closing.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Window.h"
#include "engine/render/FramePixel.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiRenderer.h"
#include "sandbox/AdOverlay.h"
#include "sandbox/AdSandboxFixture.h"

namespace services {
namespace {

using admob::AdPosition;
using admob::AdSize;

// Draws the ads offscreen at the canvas's own size (one pixel per canvas unit) over a black frame.
// With KITEDUEL_AD_SHOTS set to a folder, each case also saves its frame there to be looked at.
struct AdOverlayRender : ::testing::Test, testsupport::AdSandboxFixture {
    AdOverlayRender() {
        window = &engine.module<engine::Window>();
        engine.module<engine::TextureCache>();
        engine.module<engine::TextCache>();
        engine.module<engine::UiRenderer>();
        engine.module<AdOverlay>();
        // A constructor cannot use ASSERT, so the result is kept and each test asserts it before
        // drawing.
        opened = window->Open("test", 1920, 1080, false);
        engine.SetHeadless(false);
    }
    // The mask drops the top byte and keeps the colour: opaque black, 0xFF000000, becomes 0 and
    // counts as unlit.
    bool Lit(int x, int y) { return (engine::FramePixel(engine, *window, x, y) & 0xFFFFFF) != 0; }
    void Save(const char* name) {
        if (const char* folder = std::getenv("KITEDUEL_AD_SHOTS"))
            window->SaveScreenshot(std::string(folder) + "/" + name + ".png");
    }

    engine::Window* window = nullptr;
    bool opened = false;
};

TEST_F(AdOverlayRender, BannerAndNativePanelSitAtTheirCornersAboveTheGame) {
    ASSERT_TRUE(opened);
    auto banner =
        admob.CreateBannerView("ca-app-pub-3940256099942544/6300978111", AdSize::Banner(), AdPosition::BottomRight);
    banner->LoadAd({});
    std::shared_ptr<admob::NativeOverlayAd> native;
    admob.LoadNativeOverlay("ca-app-pub-3940256099942544/2247696110", {}, {}, [&](auto ad, auto*) { native = ad; });
    run.Frames(1);
    ASSERT_TRUE(native);
    native->RenderTemplate({"medium"}, AdSize{768, 750}, 0, 0);
    native->Show();
    // The banner covers x 1600 to 1920 and y 1030 to 1080. (1760, 1070) is inside it, (1580, 1070)
    // is 20 units to its left and (1760, 1020) is 10 above it.
    EXPECT_TRUE(Lit(1920 - 160, 1080 - 10)) << "the banner strip";
    EXPECT_FALSE(Lit(1920 - 340, 1080 - 10)) << "left of the banner";
    EXPECT_FALSE(Lit(1920 - 160, 1080 - 60)) << "above it";
    // (384, 375) is the middle of the 768 by 750 panel; the next two probes lie 20 units below it
    // and 22 to its right.
    EXPECT_TRUE(Lit(384, 375)) << "the native panel";
    EXPECT_FALSE(Lit(384, 770)) << "below it";
    EXPECT_FALSE(Lit(790, 375)) << "right of it";
    Save("banner_and_native");
    banner->Hide();
    native->Hide();
    // No frame is run after Hide, so these probes rely on FramePixel drawing the present state.
    EXPECT_FALSE(Lit(1920 - 160, 1080 - 10));
    EXPECT_FALSE(Lit(384, 375));
}

// A banner's colour across the width lies behind the other networks' banners, whichever came first.
TEST_F(AdOverlayRender, ABannersColourAcrossTheWidthNeverHidesAnotherBanner) {
    ASSERT_TRUE(opened);
    auto banner =
        admob.CreateBannerView("ca-app-pub-3940256099942544/6300978111", AdSize::Banner(), AdPosition::BottomRight);
    banner->LoadAd({});
    run.Frames(1);
    // Put straight into the sandbox, with no client behind it, and after the banner: drawn simply
    // in the order added, its colour would cover the banner.
    ads::AdSandbox::Placement strip;
    strip.network = "applovin";
    strip.corner = ads::ScreenCorner::BottomLeft;
    strip.background = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    strip.visible = true;
    sandbox.AddPlacement(strip);
    run.Frames(1);
    const Uint32 blue = 0x0000FF;
    // Both probes are at y 1055, within the banner's height. x 960 is left of the banner and shows
    // the bare colour, while x 1760 is on the banner.
    EXPECT_EQ(engine::FramePixel(engine, *window, 960, 1080 - 25) & 0xFFFFFF, blue) << "the colour across the width";
    EXPECT_NE(engine::FramePixel(engine, *window, 1920 - 160, 1080 - 25) & 0xFFFFFF, blue) << "the later strip's "
                                                                                              "colour is behind the "
                                                                                              "AdMob banner";
    Save("banner_beside_a_coloured_strip");
}

TEST_F(AdOverlayRender, FullScreenAdCoversTheWholeWindowAndTheBanner) {
    ASSERT_TRUE(opened);
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
        auto banner =
            admob.CreateBannerView("ca-app-pub-3940256099942544/6300978111", AdSize::Banner(), AdPosition::BottomRight);
        banner->LoadAd({});
        run.Frames(1);
        // Taken before the ad goes up, and used twice: it must differ under the ad and match
        // exactly once the ad has closed.
        const Uint32 bannerPixel = engine::FramePixel(engine, *window, 1920 - 160, 1080 - 25);
        // The test keeps no handle to the ad, which has to stay up without one for the checks that
        // follow.
        if (rewarded)
            LoadedRewarded()->Show([](const admob::Reward&) {});
        else
            LoadedInterstitial()->Show();
        // Near the left edge, the middle, the bottom right corner and the top edge, so an ad that
        // leaves a margin there is caught.
        for (auto [x, y] : {std::pair{5, 540}, std::pair{960, 540}, std::pair{1915, 1075}, std::pair{960, 5}})
            EXPECT_TRUE(Lit(x, y)) << x << "," << y;
        EXPECT_NE(engine::FramePixel(engine, *window, 1920 - 160, 1080 - 25), bannerPixel) << "the ad is on top";
        Save(rewarded ? "rewarded" : "interstitial");
        engine.SetHeadless(true);  // the countdown runs out without drawing every frame
        // Long enough for both kinds of ad to become closable; Close below must return true.
        run.Seconds(5.0);
        engine.SetHeadless(false);
        run.Frames(1);
        Save(rewarded ? "rewarded_closable" : "interstitial_closable");
        EXPECT_TRUE(sandbox.Close());
        run.Frames(1);
        EXPECT_EQ(engine::FramePixel(engine, *window, 1920 - 160, 1080 - 25), bannerPixel) << "back to the game";
    }
}

}  // namespace
}  // namespace services
