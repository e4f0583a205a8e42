#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "engine/Time.h"
#include "engine/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/KeptFrame.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiRenderer.h"
#include "game/flight/FollowKite.h"
#include "game/level/PlayArea.h"
#include "scenes/Scenes.h"

namespace {

// A window on SDL's offscreen driver with the game's drawing modules, as the program sets it up for
// a screenshot run: the benchmark's two arguments are its width and height.
struct OffscreenGame {
    explicit OffscreenGame(const benchmark::State& state) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Log::SetQuiet(true);
        store = engine::ProgressStore::InMemory();
        engine = std::make_unique<engine::Engine>(7);
        engine->Provide<engine::ProgressStore>(store.get());
        window = &engine->module<engine::Window>();
        engine->module<engine::TextureCache>();
        engine->module<engine::TextCache>();
        engine->module<engine::SceneRenderer>();
        engine->module<engine::UiRenderer>();
        width = int(state.range(0));
        height = int(state.range(1));
        ok = window->Open("bench", width, height, false);
        engine->SetHeadless(false);
        scenes::RegisterScenes(*engine);
    }
    ~OffscreenGame() { engine::Log::SetQuiet(false); }

    // Waits until the frame really is drawn: reading a pixel back makes the renderer finish.
    void Finish() {
        Uint32 pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(window->renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }

    std::unique_ptr<engine::ProgressStore> store;
    std::unique_ptr<engine::Engine> engine;
    engine::Window* window = nullptr;
    int width = 0, height = 0;
    bool ok = false;
};

// The floor: clear, present and read one pixel back.
void BM_BareFrame(benchmark::State& state) {
    OffscreenGame game(state);
    if (!game.ok) return state.SkipWithError("no offscreen window");
    SDL_Renderer* r = game.window->renderer();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        game.Finish();
    }
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->Args({1920, 1080})->Args({1280, 720});

// The floor of any frame that shows a picture over the whole window, as the play scene's kept
// background does: one opaque full-window copy (no clear), present and read back.
void BM_PictureFrame(benchmark::State& state) {
    OffscreenGame game(state);
    if (!game.ok) return state.SkipWithError("no offscreen window");
    SDL_Renderer* r = game.window->renderer();
    SDL_Texture* picture =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, game.width, game.height);
    if (!picture) return state.SkipWithError("no render target");
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    for (auto _ : state) {
        SDL_RenderCopy(r, picture, nullptr, nullptr);
        SDL_RenderPresent(r);
        game.Finish();
    }
    SDL_DestroyTexture(picture);
}
BENCHMARK(BM_PictureFrame)->Unit(benchmark::kMillisecond)->Args({1920, 1080})->Args({1280, 720});

// The floor of a frame that changes a part of a kept frame, as the held play frame does: a band of
// 8 % of the window drawn afresh into a window-sized kept frame (the picture behind copied there and
// one blended shape over it), then the kept frame copied to the screen, presented and read back.
void BM_KeptPictureFrame(benchmark::State& state) {
    OffscreenGame game(state);
    if (!game.ok) return state.SkipWithError("no offscreen window");
    SDL_Renderer* r = game.window->renderer();
    auto target = [&] {
        SDL_Texture* t =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, game.width, game.height);
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        return t;
    };
    SDL_Texture* behind = target();
    SDL_Texture* kept = target();
    if (!behind || !kept) return state.SkipWithError("no render target");
    const SDL_Rect band{0, game.height / 2, game.width, game.height * 8 / 100};
    int frame = 0;
    for (auto _ : state) {
        SDL_SetRenderTarget(r, kept);
        SDL_RenderCopy(r, behind, &band, &band);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 255, 255, Uint8(frame++), 128);
        SDL_RenderFillRect(r, &band);
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderCopy(r, kept, nullptr, nullptr);
        SDL_RenderPresent(r);
        game.Finish();
    }
    SDL_DestroyTexture(behind);
    SDL_DestroyTexture(kept);
}
BENCHMARK(BM_KeptPictureFrame)->Unit(benchmark::kMillisecond)->Args({1920, 1080})->Args({1280, 720});

// Runs one whole frame of a scene per iteration (every update, then the sky, scenery, kites, strings
// and UI), after two seconds so that the play scene's opponents are up; `beforeFrame` runs first.
template <typename BeforeFrame>
void SceneFrames(benchmark::State& state, const char* scene, BeforeFrame beforeFrame) {
    OffscreenGame game(state);
    if (!game.ok) return state.SkipWithError("no offscreen window");
    if (!game.engine->HasScene(scene)) return state.SkipWithError("no such scene");
    game.engine->LoadScene(scene);
    for (int i = 0; i < 120; ++i) game.engine->Step(engine::kHeadlessFrameTime);
    double redrawn = 0.0, sky = 0.0;
    for (auto _ : state) {
        beforeFrame(*game.engine);
        game.engine->Step(engine::kHeadlessFrameTime);
        game.window->Present();
        game.Finish();
        redrawn += game.engine->module<engine::KeptFrame>().redrawnShare();
        sky += double(game.engine->module<engine::SceneRenderer>().skyRows()) / game.height;
    }
    // The share of the window the kept frame drew afresh, on average (1: all of it); while the view
    // moves, the share of the rows that the sky was drawn over.
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["redrawn"] = redrawn / frames;
    state.counters["sky"] = sky / frames;
}

// The camera turns after the kite and the nearest rival now and then; here it holds, so that every
// frame is one with the view held (the moving view has a benchmark of its own).
void BM_WholeFrameKiteFly(benchmark::State& state) {
    SceneFrames(state, "Kite_Fly", [](engine::Engine& engine) {
        if (auto* follow = engine::FindCamera(engine)->gameObject().GetComponent<game::FollowKite>())
            follow->SetEnabled(false);
    });
}
BENCHMARK(BM_WholeFrameKiteFly)->Unit(benchmark::kMillisecond)->Args({1920, 1080})->Args({1280, 720});

// The same while the view changes every frame (as when the camera turns after a kite), so that the
// sky and scenery are drawn afresh each time.
void BM_WholeFrameKiteFlyViewMoving(benchmark::State& state) {
    float sway = 0.01f;
    SceneFrames(state, "Kite_Fly", [&sway](engine::Engine& engine) {
        engine::Transform& camera = engine::FindCamera(engine)->transform();
        camera.SetPosition(camera.position() + glm::vec3(sway, 0.0f, 0.0f));
        sway = -sway;
    });
}
BENCHMARK(BM_WholeFrameKiteFlyViewMoving)->Unit(benchmark::kMillisecond)->Args({1920, 1080})->Args({1280, 720});

// The home screen of a first start, left alone: the welcome and daily-bonus dialogs over the menu,
// three kites drifting on their strings behind it.
void BM_WholeFrameHomeIdle(benchmark::State& state) {
    SceneFrames(state, "Home", [](engine::Engine&) {});
}
BENCHMARK(BM_WholeFrameHomeIdle)->Unit(benchmark::kMillisecond)->Args({1920, 1080})->Args({1280, 720});

// The level-complete panel over the play scene, four seconds after the outcome (the panel and its
// interstitial request are in), for how much of it still moves: `shown` is the share of frames drawn.
void BM_ResultPanelFrame(benchmark::State& state) {
    OffscreenGame game(state);
    if (!game.ok) return state.SkipWithError("no offscreen window");
    game.engine->LoadScene("Kite_Fly");
    for (int i = 0; i < 120; ++i) game.engine->Step(engine::kHeadlessFrameTime);
    game::PlayArea::IS_LVLComplete = 1;
    for (int i = 0; i < 240; ++i) game.engine->Step(engine::kHeadlessFrameTime);
    game.window->SetSkipsStillFrames(true);
    double shown = 0.0, redrawn = 0.0;
    for (auto _ : state) {
        game.engine->Step(engine::kHeadlessFrameTime);
        game.window->Present();
        game.Finish();
        shown += game.window->frameSkipped() ? 0.0 : 1.0;
        redrawn += game.engine->module<engine::KeptFrame>().redrawnShare();
    }
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["shown"] = shown / frames;
    state.counters["redrawn"] = redrawn / frames;
}
BENCHMARK(BM_ResultPanelFrame)->Unit(benchmark::kMillisecond)->Args({1920, 1080})->Args({1280, 720});

// A screen where nothing moves: play paused (the pause panel over the stopped scene, the native
// overlay beside it where an ad fills). The game shows no frame that would show the same pixels; the
// `shown` counter is the share of frames that were drawn and presented all the same.
void BM_StillFramePause(benchmark::State& state) {
    OffscreenGame game(state);
    if (!game.ok) return state.SkipWithError("no offscreen window");
    game.engine->LoadScene("Kite_Fly");
    for (int i = 0; i < 120; ++i) game.engine->Step(engine::kHeadlessFrameTime);
    game.engine->input().PressKey(engine::Key::Escape);
    game.engine->Step(engine::kHeadlessFrameTime);
    game.engine->input().ReleaseKey(engine::Key::Escape);
    for (int i = 0; i < 60; ++i) game.engine->Step(engine::kHeadlessFrameTime);
    game.window->SetSkipsStillFrames(true);
    double shown = 0.0;
    for (auto _ : state) {
        game.engine->Step(engine::kHeadlessFrameTime);
        game.window->Present();
        game.Finish();
        shown += game.window->frameSkipped() ? 0.0 : 1.0;
    }
    state.counters["shown"] = shown / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_StillFramePause)->Unit(benchmark::kMillisecond)->Args({1920, 1080})->Args({1280, 720});

}  // namespace
