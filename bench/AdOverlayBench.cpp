#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "engine/Time.h"
#include "engine/Window.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiRenderer.h"
#include "platform/desktop/DesktopReachability.h"
#include "sandbox/AdMobSandbox.h"
#include "sandbox/AdOverlay.h"
#include "scenes/Scenes.h"

namespace {

// The play scene in a 1920 × 1080 offscreen window with the ad overlay drawn after the UI, and the
// AdMob sandbox behind it on the ready plan. Only the ads that a case puts up differ.
class PlayWithAds {
public:
    PlayWithAds() {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Log::SetQuiet(true);
        engine_.Provide<engine::ProgressStore>(store_.get());
        engine_.Provide<services::ads::AdSandbox>(&sandbox_);
        window_ = &engine_.module<engine::Window>();
        engine_.module<engine::TextureCache>();
        engine_.module<engine::TextCache>();
        engine_.module<engine::SceneRenderer>();
        engine_.module<engine::UiRenderer>();
        engine_.module<services::AdOverlay>();
        open_ = window_->Open("bench", 1920, 1080, false);
        engine_.SetHeadless(false);
        scenes::RegisterScenes(engine_);
        engine_.LoadScene("Kite_Fly");
    }
    ~PlayWithAds() { engine::Log::SetQuiet(false); }

    bool open() const { return open_; }
    // The banner at the bottom-right and the medium native template at the top-left, as the game shows them.
    void PutUpBannerAndNative() {
        banner_ = admob_.CreateBannerView("ca-app-pub-3940256099942544/6300978111", services::admob::AdSize::Banner(),
                                          services::admob::AdPosition::BottomRight);
        banner_->LoadAd({});
        admob_.LoadNativeOverlay("ca-app-pub-3940256099942544/2247696110", {}, {}, [this](auto ad, auto*) {
            native_ = ad;
            if (!native_) return;
            native_->RenderTemplate({"medium"}, {768, 750}, 0, 0);
            native_->Show();
        });
    }
    void Frame() {
        engine_.Step(engine::kHeadlessFrameTime);
        window_->Present();
        // Reading a pixel back makes the renderer finish the frame.
        Uint32 pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(window_->renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }
    size_t visibleAds() const {
        size_t n = 0;
        for (const auto& p : sandbox_.placements()) n += p.visible;
        return n;
    }

private:
    std::unique_ptr<engine::ProgressStore> store_ = engine::ProgressStore::InMemory();
    engine::Engine engine_{7};
    platform::DesktopReachability reachability_;
    services::ads::AdSandbox sandbox_{engine_, *services::ads::AdPlan::Preset("ready"), &reachability_, 7};
    services::admob::AdMobSandbox admob_{sandbox_};
    std::unique_ptr<services::admob::BannerView> banner_;
    std::shared_ptr<services::admob::NativeOverlayAd> native_;
    engine::Window* window_ = nullptr;
    bool open_ = false;
};

// One whole play frame, after two seconds of play, with no ads or with the banner and the native
// overlay up; the README gives the ratio of the two.
void PlayFrame(benchmark::State& state, bool withAds) {
    PlayWithAds game;
    if (!game.open()) return state.SkipWithError("no offscreen window");
    if (withAds) game.PutUpBannerAndNative();
    for (int i = 0; i < 120; ++i) game.Frame();
    if (game.visibleAds() != (withAds ? 2u : 0u)) return state.SkipWithError("the ads did not come up");
    for (auto _ : state) game.Frame();
}

void BM_PlayFrameNoAds(benchmark::State& state) { PlayFrame(state, false); }
BENCHMARK(BM_PlayFrameNoAds)->Unit(benchmark::kMillisecond);

void BM_PlayFrameBannerAndNative(benchmark::State& state) { PlayFrame(state, true); }
BENCHMARK(BM_PlayFrameBannerAndNative)->Unit(benchmark::kMillisecond);

}  // namespace
