#include "app/WebGame.h"

#include <emscripten.h>

#include <chrono>

#include "app/DrawingModules.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Window.h"
#include "engine/audio/Audio.h"
#include "engine/audio/MixerBackend.h"
#include "platform/web/WebSaves.h"
#include "scenes/Scenes.h"

namespace app {

namespace {
uint64_t ClockSeed() { return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()); }
constexpr float kLongestFrame = 0.1f;  // a tab that stalled must not fling the kite
constexpr double kFrameSlackMs = 2.0;  // how early an animation frame may come and still be taken
}  // namespace

using platform::web::WebSaves;

WebGame::WebGame(const Options& options) : options_(options) {
    if (options_.headless || options_.frames >= 0 || !options_.screenshot.empty() || !options_.record.empty() ||
        !options_.replay.empty() || options_.simulate > 0 || !options_.store.empty())
        engine::Log::Info("The page plays only: headless runs, screenshots, sessions and reports are the desktop's");
    const std::string path = WebSaves::StorePath();
    // Each tab would serve reads from its own memory and the later writer would win: one tab per save.
    if (!WebSaves::HoldsSave()) {
        const std::string message = std::string(KITEDUEL_PRODUCT_NAME) + " is already running with the save " + path +
                                    "; close that copy first";
        engine::Log::Error(message);
        WebSaves::ShowCard(std::string(KITEDUEL_PRODUCT_NAME) +
                           " is already open in another tab: close that copy first.");
        return;
    }
    store_ = engine::ProgressStore::Open(path);
    const uint64_t seed = options_.seed.value_or(ClockSeed());
    engine_ = std::make_unique<engine::Engine>(seed);
    engine_->Provide<engine::ProgressStore>(store_.get());
    harness_.Attach(*engine_, *store_, {.autopilot = options_.autopilot, .skill = options_.skill}, seed);
    device_.SetOffline(options_.offline);
    device_.ProvideTo(*engine_);
    std::string adsError;
    auto plan = services::ads::AdPlan::FromArgument(options_.ads, &adsError);
    if (!plan) engine::Log::Error(adsError + "; playing on the default plan");
    ads_ = std::make_unique<services::ads::SandboxAds>(*engine_, plan.value_or(services::ads::AdPlan()),
                                                       device_.reachability(), seed);
    ads_->ProvideTo(*engine_);
    analytics_.ProvideTo(*engine_, WebSaves::kFolder, !options_.autopilot);
    clock_ = std::make_unique<services::SystemClock>(services::SystemClock::FromOption(options_.now));
    engine_->Provide<services::DeviceClock>(clock_.get());
    scenes::RegisterScenes(*engine_);
    harness_.StartTools();
}

bool WebGame::OpenWindow() {
    engine::Window& window = AddDrawingModules(*engine_);
    SDL_setenv("SDL_VIDEODRIVER", "emscripten", 1);
    if (!window.Open(KITEDUEL_PRODUCT_NAME, options_.width, options_.height, true)) return false;
    // Browsers start sound only after a touch; SDL resumes the audio context on the first one.
    if (auto mixer = engine::MixerBackend::Open()) engine_->module<engine::Audio>().UseBackend(std::move(mixer));
    return true;
}

bool WebGame::Start() {
    if (!store_) return false;
    if (!OpenWindow()) {
        WebSaves::ShowCard("This browser cannot draw the game (no WebGL).");
        return false;
    }
    const std::string first = options_.scene.empty() ? scenes::kFirstScene : options_.scene;
    if (!engine_->HasScene(first)) {
        engine::Log::Error("Unknown scene '" + first + "'");
        return false;
    }
    SDL_AddEventWatch(WatchEvents, this);
    // The page's handle on the game, for what the browser tests read (WebTestProbe.cpp).
    EM_ASM({ Module.kiteduelGame = $0; }, this);
    harness_.Begin();  // no recording in the page: nothing to fail
    engine_->LoadScene(first);
    // The load happens at the end of a frame: one empty frame, not drawn, makes the scene live.
    engine_->SetHeadless(true);
    harness_.Frame(0.0f);
    engine_->SetHeadless(false);
    last_ = emscripten_get_now();
    // 0: at the browser's animation frames, which stop while the tab is hidden.
    emscripten_set_main_loop_arg(FrameThunk, this, 0, 0);
    return true;
}

void WebGame::Frame() {
    const double now = emscripten_get_now();
    // A 90 or 120 Hz screen calls more often than the game aims for: those turns are skipped, and the
    // canvas keeps showing the last frame.
    const int target = engine_->time().targetFrameRate();
    if (frames_ > 0 && target > 0 && now - last_ < 1000.0 / target - kFrameSlackMs) return;
    float delta = float((now - last_) / 1000.0);
    if (frames_ == 0) delta = engine::kHeadlessFrameTime;
    last_ = now;
    harness_.Frame(std::min(delta, kLongestFrame));
    engine_->module<engine::Window>().Present();
    // The browser tests and the measurements wait for this line.
    if (frames_++ == 0) engine::Log::Info("First frame presented");
    if (engine_->quitRequested()) {
        emscripten_cancel_main_loop();
        analytics_.Shutdown();
        WebSaves::ShowCard(std::string(KITEDUEL_PRODUCT_NAME) + " has closed. Reload the page to play again.");
    }
}

// Called as SDL takes the event in, inside the page's own event: a hidden page has no frames to wait for.
int WebGame::WatchEvents(void* self, SDL_Event* e) {
    static_cast<WebGame*>(self)->PageEvent(*e);
    return 1;
}

void WebGame::PageEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {  // the tab closes
        analytics_.Shutdown();
        WebSaves::SyncNow();
        return;
    }
    if (e.type != SDL_WINDOWEVENT) return;
    if (e.window.event != SDL_WINDOWEVENT_HIDDEN && e.window.event != SDL_WINDOWEVENT_SHOWN) return;
    // A hidden page is an app in the background: paused, and its listeners told (session end, app-open ads).
    const bool background = e.window.event == SDL_WINDOWEVENT_HIDDEN;
    engine::Log::Info(background ? "Page hidden: the game goes to the background" : "Page shown: the game comes back");
    engine_->HoldPause("background", background);
    engine_->lifecycle().Change(background ? engine::AppState::Background : engine::AppState::Foreground);
    if (background) WebSaves::SyncNow();
}

}  // namespace app
