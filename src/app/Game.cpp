#include "app/Game.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>

#include "engine/Audio.h"
#include "engine/HeadlessRunner.h"
#include "engine/Log.h"
#include "engine/MixerBackend.h"
#include "engine/Window.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiRenderer.h"
#include "scenes/Scenes.h"
#include "services/desktop/AdOverlay.h"

namespace app {

namespace {
uint64_t ClockSeed() { return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()); }
}  // namespace

std::string StorePath(const Options& options) {
    if (!options.store.empty()) return options.store;
    if (const char* env = std::getenv("KITEDUEL_STORE"); env && *env) return env;
    char* folder = SDL_GetPrefPath(KITEDUEL_COMPANY_NAME, KITEDUEL_PRODUCT_NAME);
    if (!folder) {
        engine::Log::Error(std::string("No per-user save folder (") + SDL_GetError() + "); progress will not be kept");
        return "";
    }
    std::string path = std::string(folder) + "progress.db";
    SDL_free(folder);
    return path;
}

Game::Game(const Options& options) : options_(options) {
    const std::string path = StorePath(options_);
    store_ = path.empty() ? engine::ProgressStore::InMemory() : engine::ProgressStore::OpenExclusive(path);
    // Each copy would serve reads from its own memory and the later writer would win: one copy per save.
    if (!store_) {
        engine::Log::Error(std::string(KITEDUEL_PRODUCT_NAME) + " is already running with the save " + path +
                           "; close that copy first");
        return;
    }
    const uint64_t seed = options_.seed.value_or(ClockSeed());
    engine_ = std::make_unique<engine::Engine>(seed);
    engine_->Provide<engine::ProgressStore>(store_.get());
    device_.SetOffline(options_.offline);
    device_.ProvideTo(*engine_);
    auto plan = services::ads::AdPlan::FromArgument(options_.ads, &adsError_);
    ads_ = std::make_unique<DesktopAds>(*engine_, plan.value_or(services::ads::AdPlan()), device_.reachability(), seed);
    ads_->ProvideTo(*engine_);
    // The queue and event log sit beside a save file; a save in memory keeps them in memory too.
    analytics_.ProvideTo(*engine_, store_->persistent() ? store_->path() : std::string());
    clock_ = std::make_unique<services::SystemClock>(services::SystemClock::FromOption(options_.now));
    engine_->Provide<services::DeviceClock>(clock_.get());
    // Drawing happens for windowed runs, and for screenshots even when headless timing is asked for.
    drawing_ = !options_.headless || !options_.screenshot.empty();
    engine_->SetHeadless(!drawing_);
    scenes::RegisterScenes(*engine_);
}

Game::~Game() {
    engine_.reset();
    analytics_.Shutdown();
    store_.reset();
}

bool Game::OpenWindow() {
    auto& window = engine_->module<engine::Window>();
    // Drawing modules run in creation order after the window's clear: the scene, then the UI on top.
    engine_->module<engine::TextureCache>();
    engine_->module<engine::TextCache>();
    engine_->module<engine::SceneRenderer>();
    engine_->module<engine::UiRenderer>();
    // Ads are drawn above everything the game draws, as the phone's SDK views are.
    engine_->module<services::AdOverlay>();
    const bool visible = !options_.headless && engine::Window::DisplayAvailable();
    if (!window.Open(KITEDUEL_PRODUCT_NAME, options_.width, options_.height, visible)) return false;
    // Sound only for a real window; screenshots and headless runs keep the silent backend.
    if (visible)
        if (auto mixer = engine::MixerBackend::Open()) engine_->module<engine::Audio>().UseBackend(std::move(mixer));
    return true;
}

int Game::Run() {
    if (!store_) return 1;
    if (!adsError_.empty()) {
        engine::Log::Error(adsError_);
        return 2;
    }
    if (drawing_ && !OpenWindow()) return 1;
    // Headless runs have no drawing, but the ad overlay still takes the back key and touches.
    engine_->module<services::AdOverlay>();
    const std::string first = options_.scene.empty() ? scenes::kFirstScene : options_.scene;
    if (!engine_->HasScene(first)) {
        engine::Log::Error("Unknown scene '" + first + "'");
        return 2;
    }
    engine_->LoadScene(first);
    // The load happens at the end of a frame: step one empty frame so the scene is live. Nothing
    // of that frame is shown, so it is not drawn either.
    engine_->SetHeadless(true);
    engine_->Step(0.0f);
    engine_->SetHeadless(!drawing_);
    Loop();
    if (!options_.screenshot.empty() && !screenshotSaved_) {
        // A failed save has said why already; a run that ended before drawing its last frame has not.
        if (!screenshotTried_)
            engine::Log::Error("No frame was drawn, so no screenshot was saved to " + options_.screenshot);
        return 2;
    }
    return 0;
}

void Game::Loop() {
    auto* window = engine_->findModule<engine::Window>();
    const bool fixedStep = options_.headless;
    uint64_t last = SDL_GetPerformanceCounter();
    for (long frame = 0; options_.frames < 0 || frame < options_.frames; ++frame) {
        const uint64_t start = SDL_GetPerformanceCounter();
        float delta = engine::HeadlessRunner::kFrameTime;
        if (!fixedStep) {
            delta = float(double(start - last) / double(SDL_GetPerformanceFrequency()));
            // A long stall (a dragged window) must not fling the kite: cap one frame's time.
            if (frame == 0 || delta > 0.1f) delta = frame == 0 ? engine::HeadlessRunner::kFrameTime : 0.1f;
        }
        last = start;
        engine_->Step(delta);
        const bool lastFrame = engine_->quitRequested() || (options_.frames >= 0 && frame + 1 == options_.frames);
        if (window && lastFrame && !options_.screenshot.empty()) {
            screenshotTried_ = true;
            screenshotSaved_ = window->SaveScreenshot(options_.screenshot);
            if (screenshotSaved_) engine::Log::Info("Screenshot saved to " + options_.screenshot);
        }
        if (window) {
            window->Present();
            // tools/measure.py times the start of the program against this line.
            if (frame == 0) engine::Log::Info("First frame presented");
        }
        if (engine_->quitRequested()) break;
        if (!fixedStep) pacer_.Wait(engine_->time().targetFrameRate(), window && window->presentWaits());
    }
}

}  // namespace app
