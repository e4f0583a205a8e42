#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Window.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Ui.h"
#include "game/ads/ADS_GoogleMobileAdsController.h"
#include "game/ads/AD_IronSourceAds_Manager.h"
#include "game/ads/AD_OrvoAds_Manager.h"
#include "game/frontend/Scale_Animation.h"
#include "platform/desktop/DesktopReachability.h"
#include "sandbox/AdOverlay.h"
#include "sandbox/SandboxAds.h"
#include "scenes/Scenes.h"
#include "support/FakeAnalytics.h"
#include "support/HeadlessRunner.h"

namespace {

using engine::Rect;
using services::ads::AdFormat;
using services::ads::AdSandbox;

// A tap meant for the game must never land on an ad: every control keeps this far from every ad view.
constexpr float kMargin = 48.0f;

struct AdView {
    std::string name;
    Rect rect;
    AdFormat format = AdFormat::Banner;
};

// The gap between two rectangles along the axis that parts them most; negative when they overlap.
float Gap(const Rect& a, const Rect& b) {
    const float dx = std::max(b.x - (a.x + a.w), a.x - (b.x + b.w));
    const float dy = std::max(b.y - (a.y + a.h), a.y - (b.y + b.h));
    return std::max(dx, dy);
}

// The largest rectangle a control takes: a pulsing button swells about its pivot.
Rect Reach(engine::Widget& w) {
    Rect r = w.CanvasRect();
    if (w.gameObject().GetComponent<game::Scale_Animation>()) {
        const float s = game::Scale_Animation::kSwell / w.transform().localScale().x;
        const float px = r.x + r.w * w.pivot.x, py = r.y + r.h * w.pivot.y;
        r = Rect{px - r.w * s * w.pivot.x, py - r.h * s * w.pivot.y, r.w * s, r.h * s};
    }
    return r;
}

bool Interactive(engine::Widget& w) {
    return dynamic_cast<engine::Button*>(&w) || dynamic_cast<engine::Slider*>(&w) ||
           dynamic_cast<engine::Joystick*>(&w);
}

// Switches on everything under an object; what was off, to switch off again.
void ActivateAll(engine::GameObject& object, std::vector<engine::GameObject*>& wasOff) {
    if (!object.activeSelf()) wasOff.push_back(&object);
    object.SetActive(true);
    for (engine::GameObject* child : object.children()) ActivateAll(*child, wasOff);
}

// The game's scenes over the four sandbox networks, every load filling at once. Every network puts its
// banner up once, so each banner position any of them uses is in the sandbox's layout, and AdMob's
// native overlay is laid out as the panels show it. The canvas is 1080 high and as wide as the parameter.
// With KITEDUEL_SHOTS set to a folder, every screen looked at is also drawn there with its ads, as PNG.
class AdClearance : public ::testing::TestWithParam<int> {
protected:
    AdClearance() {
        engine::Log::SetQuiet(true);
        width = GetParam();
        engine.module<engine::Ui>().SetScreenSize(width, 1080);
        if (const char* folder = std::getenv("KITEDUEL_SHOTS")) OpenWindow(folder);
        std::string error;
        ads.emplace(engine, *services::ads::AdPlan::FromJson(R"({"base": "ready", "close_after": 0})", &error),
                    reachability, 3);
        ads->ProvideTo(engine);
        engine.Provide<engine::ProgressStore>(store.get());
        engine.Provide<services::Analytics>(&analytics);
        engine.Provide<services::Reachability>(&reachability);
        scenes::RegisterScenes(engine);
    }
    ~AdClearance() override { engine::Log::SetQuiet(false); }

    void OpenWindow(const std::string& folder) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine.module<engine::TextureCache>();
        engine.module<engine::TextCache>();
        engine.module<engine::SceneRenderer>();
        engine.module<engine::UiRenderer>();
        engine.module<services::AdOverlay>();
        window = &engine.module<engine::Window>();
        // Half size: the same canvas, drawn at half a pixel per unit.
        if (window->Open("ads", width / 2, 540, false)) shots = folder;
    }
    // Draws the screen with the ads it has up (the native overlay when asked) and saves it.
    void Shot(const std::string& screen, bool native) {
        if (shots.empty()) return;
        auto* admob = game::ADS_GoogleMobileAdsController::instance;
        if (native && admob) admob->ADMOB_NATIVE_ShowAd();
        engine.SetHeadless(false);
        for (int frame = 0; frame < 3; ++frame) {
            ads->sandbox().Close();
            engine.Step(engine::kHeadlessFrameTime);
        }
        window->SaveScreenshot(shots + "/" + screen + "_" + std::to_string(width) + ".png");
        window->Present();
        engine.SetHeadless(true);
        if (native && admob) admob->ADMOB_NATIVE_HideAd();
    }

    void Open(const std::string& scene) {
        engine.LoadScene(scene);
        for (int frame = 0; frame < 8 * 60; ++frame) {
            run.Frames(1);
            ads->sandbox().Close();
        }
        if (auto* admob = game::ADS_GoogleMobileAdsController::instance) {
            admob->Show_Banner_ADS();
            admob->ADMOB_NATIVE_ShowAd();
            admob->ADMOB_NATIVE_HideAd();
        }
        if (auto* ironSource = game::AD_IronSourceAds_Manager::instance) ironSource->Show_Banner_ADS();
        if (auto* orvo = game::AD_OrvoAds_Manager::instance) orvo->OrvoADS_ShowBanner();
        run.Frames(30);
        canvas = engine.Find("Canvas");
        ASSERT_NE(canvas, nullptr);
    }

    // The views of the ads in canvas units; a banner's colour across the width is part of its view.
    std::vector<AdView> Views(bool withNative) {
        const Rect canvas = engine.module<engine::Ui>().CanvasBounds();
        std::vector<AdView> out;
        for (const auto& p : ads->sandbox().placements()) {
            if (p.format == AdFormat::NativeOverlay && !withNative) continue;
            Rect r = AdSandbox::PlacementRect(p, {canvas.w, canvas.h});
            if (p.background) r = Rect{0.0f, r.y, canvas.w, r.h};
            out.push_back({p.network + " " + services::ads::FormatLabel(p.format), r, p.format});
        }
        return out;
    }

    // Every control a finger can reach on the screen now (the topmost under its own centre).
    std::vector<engine::Widget*> Controls() {
        const engine::Ui& ui = engine.module<engine::Ui>();
        std::vector<engine::Widget*> out;
        for (engine::Widget* w : ui.WidgetsInOrder())
            if (Interactive(*w) && ui.HitTest(w->CanvasRect().center()) == w) out.push_back(w);
        return out;
    }

    // Fails for every control under the margin of an ad view; the number of controls looked at.
    int Check(const std::string& screen, bool withNative) {
        const std::vector<AdView> views = Views(withNative);
        int looked = 0;
        for (engine::Widget* w : Controls()) {
            ++looked;
            const Rect r = Reach(*w);
            for (const AdView& v : views)
                EXPECT_GE(Gap(r, v.rect), kMargin)
                    << screen << " at " << width << " wide: " << w->gameObject().name() << " {" << r.x << ", " << r.y
                    << ", " << r.w << ", " << r.h << "} and the " << v.name << " view {" << v.rect.x << ", " << v.rect.y
                    << ", " << v.rect.w << ", " << v.rect.h << "}";
        }
        Shot(screen, withNative);
        return looked;
    }

    // Only the base layers of the canvas up; the count of controls a finger can reach then.
    int Base(const std::vector<std::string>& base) {
        for (engine::GameObject* panel : canvas->children())
            panel->SetActive(std::ranges::find(base, panel->name()) != base.end());
        return int(Controls().size());
    }

    // Each panel of the canvas on its own over the base layers (the others hidden), with everything it may
    // ever show switched on; the native overlay is up with the panels named.
    void CheckPanels(const std::vector<std::string>& base, const std::vector<std::string>& withNative = {}) {
        for (engine::GameObject* panel : canvas->children()) {
            Base(base);
            std::vector<engine::GameObject*> wasOff;
            ActivateAll(*panel, wasOff);
            Check(panel->name(), std::ranges::find(withNative, panel->name()) != withNative.end());
            for (engine::GameObject* o : wasOff) o->SetActive(false);
        }
    }

    int width = 0;
    engine::GameObject* canvas = nullptr;
    engine::Window* window = nullptr;
    std::string shots;
    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    testsupport::FakeAnalytics analytics;
    platform::DesktopReachability reachability;
    std::optional<services::ads::SandboxAds> ads;
    engine::Engine engine{3};
    testsupport::HeadlessRunner run{engine};
};

TEST_P(AdClearance, EveryBannerPositionAndTheNativeOverlayAreLaidOut) {
    Open("Kite_Fly");
    std::vector<std::string> corners;
    for (const AdView& v : Views(true)) corners.push_back(v.name);
    std::ranges::sort(corners);
    EXPECT_EQ(corners, (std::vector<std::string>{"admob banner", "admob native", "applovin banner", "ironsource banner",
                                                 "orvo banner"}));
}

TEST_P(AdClearance, NoControlOfThePlaySceneComesNearAnAd) {
    Open("Kite_Fly");
    // The flight's four controls (the patch button as big as a duel's pulse makes it), then the panels,
    // which come up with the native overlay ad beside them.
    const std::vector<std::string> flight{"Markers", "HUD", "Level_HUD"};
    EXPECT_EQ(Base(flight), 4);
    CheckPanels(flight, {"Pause_Can", "GameOver_Can", "LevelUP_Can", "Rate_Dialog"});
}

TEST_P(AdClearance, NoControlOfTheHomeScreenComesNearABanner) {
    Open("Home");
    CheckPanels({"Home_Panel"});
}

// 4:3, 16:9 and 21:9.
INSTANTIATE_TEST_SUITE_P(Shapes, AdClearance, ::testing::Values(1440, 1920, 2520));

}  // namespace
