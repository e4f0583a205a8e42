#include "app/Game.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/Report.h"
#include "engine/Audio.h"
#include "engine/HeadlessRunner.h"
#include "engine/Log.h"
#include "engine/MixerBackend.h"
#include "engine/Window.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Ui.h"
#include "scenes/Scenes.h"
#include "services/desktop/AdOverlay.h"

namespace app {

namespace {
constexpr const char* kSimulationStart = "2026-01-05 09:00";  // a Monday morning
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
    if (!options_.replay.empty()) {
        // A replay runs as its recording did, on a copy of the save in memory.
        replay_ = SessionReplay::Load(options_.replay, &sessionError_);
        if (replay_) {
            const SessionStart& s = replay_->start();
            options_.seed = s.seed;
            options_.ads = s.ads;
            options_.offline = s.offline;
            options_.scene = s.scene;
            options_.width = s.width;
            options_.height = s.height;
        }
    }
    if (options_.simulate > 0) {
        options_.headless = true;
        options_.autopilot = true;
    }
    // The balancing run plays on a save of its own unless one is named: never the player's.
    const bool ownStore = replay_ || (options_.simulate > 0 && options_.store.empty());
    const std::string path = ownStore ? "" : StorePath(options_);
    store_ = path.empty() ? engine::ProgressStore::InMemory() : engine::ProgressStore::OpenExclusive(path);
    // Each copy would serve reads from its own memory and the later writer would win: one copy per save.
    if (!store_) {
        engine::Log::Error(std::string(KITEDUEL_PRODUCT_NAME) + " is already running with the save " + path +
                           "; close that copy first");
        return;
    }
    if (replay_) RestoreStore(*store_, replay_->start().store);
    const uint64_t seed = seed_ = options_.seed.value_or(ClockSeed());
    engine_ = std::make_unique<engine::Engine>(seed);
    engine_->SetFrameLog(frameLog_.get());
    engine_->Provide<engine::ProgressStore>(store_.get());
    device_.SetOffline(options_.offline);
    device_.ProvideTo(*engine_);
    auto plan = services::ads::AdPlan::FromArgument(options_.ads, &adsError_);
    ads_ = std::make_unique<DesktopAds>(*engine_, plan.value_or(services::ads::AdPlan()), device_.reachability(), seed);
    ads_->ProvideTo(*engine_);
    // The queue and event log sit beside a save file; a save in memory keeps them in memory too.
    analytics_.ProvideTo(*engine_, store_->persistent() ? store_->path() : std::string(),
                         !options_.autopilot && !replay_);
    // The balancing run starts on a fixed day unless told otherwise: the same command gives the same report.
    if (options_.simulate > 0 && options_.now.empty()) options_.now = kSimulationStart;
    if (replay_ || !options_.record.empty() || options_.simulate > 0) {
        clockStart_ = replay_ ? replay_->start().clock : FrameClock::StartFor(options_.now);
        clock_ = std::make_unique<FrameClock>(*engine_, clockStart_);
    } else {
        clock_ = std::make_unique<services::SystemClock>(services::SystemClock::FromOption(options_.now));
    }
    engine_->Provide<services::DeviceClock>(clock_.get());
    // Drawing happens for windowed runs, and for screenshots even when headless timing is asked for.
    drawing_ = !options_.headless || !options_.screenshot.empty();
    engine_->SetHeadless(!drawing_);
    scenes::RegisterScenes(*engine_);
    if (options_.autopilot) {
        std::string ignored;  // checked with the command line
        autopilot_ = std::make_unique<Autopilot>(*engine_, PilotSkill::Parse(options_.skill, &ignored).value(), seed);
        playLog_ = std::make_unique<PlayLog>(*engine_, *store_, *autopilot_);
    }
    if (autopilot_ || !options_.record.empty())
        engine_->input().SetListener([this](const engine::InputEvent& e) {
            if (autopilot_) autopilot_->Notice(e);
            if (recorder_) recorder_->Event(e);
        });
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
    if (!SetUpSession()) return 2;
    const std::string first = options_.scene.empty() ? scenes::kFirstScene : options_.scene;
    if (!engine_->HasScene(first)) {
        engine::Log::Error("Unknown scene '" + first + "'");
        return 2;
    }
    engine_->LoadScene(first);
    // The load happens at the end of a frame: step one empty frame so the scene is live. Nothing
    // of that frame is shown, so it is not drawn either.
    engine_->SetHeadless(true);
    Frame(0.0f);
    engine_->SetHeadless(!drawing_);
    Loop();
    if (const int status = FinishSession(); status != 0) return status;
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
    // A fixed step keeps every frame drawn and shown: headless and screenshot runs read them.
    if (window && !fixedStep) window->SetSkipsStillFrames(true);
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
        if (Done()) break;
        if (frameLog_) frameLog_->BeginFrame(frame);
        Frame(delta);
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
            if (window->frameSkipped())
                pacing_.Skipped();
            else
                pacing_.Presented(SDL_GetPerformanceCounter());
        }
        if (frameLog_) frameLog_->Mark("present"), frameLog_->EndFrame();
        if (engine_->quitRequested()) break;
        if (!fixedStep) WaitForNextFrame(window);
    }
    // tools/measure.py pacing reads this line.
    if (window && !fixedStep) engine::Log::Info(pacing_.Summary());
}

// A frame that was shown waits for its slot. A still one (nothing changed, so nothing was shown)
// sleeps on past it until input comes, a routine or a queued call is due, or a tenth of a second
// has gone by (components' updates may change the screen at any time): a still screen costs next
// to nothing. Any change is drawn at once by the next frame.
void Game::WaitForNextFrame(engine::Window* window) {
    const int fps = engine_->time().targetFrameRate();
    if (!window || !window->frameSkipped()) {
        stillFrames_ = 0;
        pacer_.Wait(fps, window && window->presentWaits());
        return;
    }
    constexpr double kLongestSleep = 0.1;  // seconds; the longest frame time the loop hands on
    ++stillFrames_;
    const auto now = engine::FramePacer::Clock::now();
    auto wake = pacer_.Next(now, fps, false);
    if (stillFrames_ > 1 && !engine_->input().anyHeld()) {
        const double idle = std::min(engine_->SecondsToNextDue(), kLongestSleep);
        wake = std::max(wake, now + std::chrono::duration_cast<engine::FramePacer::Clock::duration>(
                                        std::chrono::duration<double>(idle)));
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
    if (ms > 0) SDL_WaitEventTimeout(nullptr, int(ms));
}

void Game::Pacing::Presented(uint64_t counter) {
    if (last != 0) {
        const double ms = double(counter - last) * 1000.0 / double(SDL_GetPerformanceFrequency());
        ++frames;
        over33 += ms > 33.0;
        longest = std::max(longest, ms);
    }
    last = counter;
}

std::string Game::Pacing::Summary() const {
    char line[160];
    std::snprintf(line, sizeof line,
                  "Frame pacing: %ld frames shown after the first, %ld over 33 ms, longest %.1f ms; %ld still frames "
                  "not shown",
                  frames, over33, longest, still);
    return line;
}

bool Game::SetUpSession() {
    if (!sessionError_.empty()) {
        engine::Log::Error(sessionError_);
        return false;
    }
    auto& ui = engine_->module<engine::Ui>();
    if (replay_) ui.SetScreenSize(replay_->start().width, replay_->start().height);
    screen_ = ui.screenSize();
    appState_ = engine_->lifecycle().state();
    if (options_.record.empty()) return true;
    SessionStart start;
    start.seed = seed_;
    start.clock = clockStart_;
    start.width = screen_.x;
    start.height = screen_.y;
    start.scene = options_.scene;
    start.ads = options_.ads;
    start.offline = options_.offline;
    start.store = store_->Snapshot();
    recorder_ = SessionRecorder::Open(options_.record, start, &sessionError_);
    if (!recorder_) engine::Log::Error(sessionError_);
    return recorder_ != nullptr;
}

// One frame, with what the autopilot or the replay hands in before it and what the recording and the
// balancing run note after it.
void Game::Frame(float delta) {
    if (replay_ && sessionFrame_ < long(replay_->frames().size())) delta = replay_->Apply(sessionFrame_, *engine_);
    if (autopilot_) autopilot_->BeforeFrame();
    engine_->Step(delta);
    if (playLog_) playLog_->AfterFrame();
    if (recorder_ || replay_) {
        const uint64_t hash = StateHash(*engine_, *store_);
        if (replay_ && partedAt_ < 0 &&
            (sessionFrame_ >= long(replay_->frames().size()) || hash != replay_->frames()[sessionFrame_].hash))
            partedAt_ = sessionFrame_;
        if (recorder_) {
            std::optional<glm::ivec2> screen;
            std::optional<bool> background;
            if (const glm::ivec2 now = engine_->module<engine::Ui>().screenSize(); now != screen_)
                screen = screen_ = now;
            if (const engine::AppState now = engine_->lifecycle().state(); now != appState_) {
                appState_ = now;
                background = now == engine::AppState::Background;
            }
            recorder_->Frame(delta, screen, background, hash);
        }
    }
    ++sessionFrame_;
}

bool Game::Done() const {
    if (replay_) return sessionFrame_ >= long(replay_->frames().size());
    // A pilot stuck somewhere (a panel it does not know) must not run for ever: an hour of game time per level.
    if (options_.simulate > 0)
        return long(playLog_->levels().size()) >= options_.simulate ||
               engine_->time().unscaledTime() > 3600.0 * double(options_.simulate);
    return false;
}

int Game::FinishSession() {
    if (recorder_) {
        recorder_->Finish(store_->ContentHash());
        engine::Log::Info("Session recorded to " + options_.record + " (" + std::to_string(sessionFrame_) + " frames)");
    }
    if (replay_) {
        const long frames = long(replay_->frames().size());
        const bool sameStore = replay_->storeHash() == store_->ContentHash();
        if (partedAt_ < 0 && sessionFrame_ == frames && sameStore) {
            engine::Log::Info("Replay matched its recording: " + std::to_string(frames) +
                              " frames, the same store contents");
            return 0;
        }
        if (partedAt_ >= 0)
            engine::Log::Error("Replay parted from its recording at frame " + std::to_string(partedAt_) + " of " +
                               std::to_string(frames));
        else if (sessionFrame_ < frames)
            engine::Log::Error("Replay ended at frame " + std::to_string(sessionFrame_) + " of " +
                               std::to_string(frames) + " (the game quit)");
        else
            engine::Log::Error("Replay ended with other store contents than its recording");
        return 3;
    }
    if (options_.simulate > 0) {
        if (long(playLog_->levels().size()) < options_.simulate)
            engine::Log::Error("The autopilot got stuck: " + std::to_string(playLog_->levels().size()) + " of " +
                               std::to_string(options_.simulate) + " levels played; the report shows those");
        if (options_.report.empty()) return 0;  // a run in-process that only wants the figures
        std::string error;
        const EconomyRates rates =
            options_.economy.empty() ? EconomyRates() : EconomyRates::Parse(options_.economy, &error).value();
        if (!WriteReport(options_.report, *playLog_, autopilot_->skill(), options_.skill, seed_, &error, rates)) {
            engine::Log::Error(error);
            return 2;
        }
        engine::Log::Info("Balancing report written to " + options_.report + "/report.md");
    }
    return 0;
}

}  // namespace app
