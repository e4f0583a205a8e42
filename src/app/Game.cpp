#include "app/Game.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/DrawingModules.h"
#include "app/ProtectedFiles.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Window.h"
#include "engine/audio/Audio.h"
#include "engine/audio/MixerBackend.h"
#include "engine/ui/Ui.h"
#include "platform/desktop/StorePath.h"
#include "playtest/Report.h"
#include "sandbox/AdOverlay.h"
#include "scenes/AdNetworkSettings.h"
#include "scenes/Scenes.h"

namespace app {

namespace {
constexpr const char* kSimulationStart = "2026-01-05 09:00";  // a Monday morning
}  // namespace

uint64_t ClockSeed() { return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()); }

Game::Game(const Options& options) : options_(options) {
    // Every file the command line names is read and checked before the save, the queue or a network is
    // opened: a mistake in one must not touch the player's save, nor hide behind another copy's lock.
    std::optional<services::ads::AdPlan> plan;
    if (!LoadInputs(&plan)) return;
    if (options_.simulate > 0) {
        options_.headless = true;
        options_.autopilot = true;
    }
    // The balancing run plays on a save of its own unless one is named: never the player's.
    const bool ownStore = harness_.replay() || (options_.simulate > 0 && options_.store.empty());
    const std::string path = ownStore ? "" : platform::StorePath(options_.store);
    if (!CheckOutputs(path)) return;
    store_ = path.empty() ? engine::ProgressStore::InMemory() : engine::ProgressStore::OpenExclusive(path);
    // Each copy would serve reads from its own memory and the later writer would win: one copy per save.
    if (!store_) {
        engine::Log::Error(std::string(KITEDUEL_PRODUCT_NAME) + " is already running with the save " + path +
                           "; close that copy first");
        return;
    }
    const uint64_t seed = options_.seed.value_or(ClockSeed());
    engine_ = std::make_unique<engine::Engine>(seed);
    engine_->SetFrameLog(frameLog_.get());
    engine_->Provide<engine::ProgressStore>(store_.get());
    harness_.Attach(*engine_, *store_, HarnessSettings(), seed);
    device_.SetOffline(options_.offline);
    device_.ProvideTo(*engine_);
    ads_ = std::make_unique<services::ads::SandboxAds>(*engine_, *plan, device_.reachability(), seed);
    ads_->ProvideTo(*engine_);
    // No policy file: no policy service, and the ads behave as designed.
    if (options_.adsPolicy) engine_->Provide<game::AdsPolicy>(&*options_.adsPolicy);
    ads_->sandbox().LogForChecks(options_.adsPolicy.has_value());
    // The queue and event log sit beside a save file; a save in memory keeps them in memory too.
    analytics_.ProvideTo(*engine_, store_->persistent() ? store_->path() : std::string(),
                         !options_.autopilot && !harness_.replay(), !harness_.replay() && options_.record.empty());
    // The balancing run starts on a fixed day unless told otherwise: the same command gives the same report.
    if (options_.simulate > 0 && options_.now.empty()) options_.now = kSimulationStart;
    clock_ = harness_.MakeFrameClock(options_.now);
    if (!clock_) clock_ = std::make_unique<services::SystemClock>(services::SystemClock::FromOption(options_.now));
    engine_->Provide<services::DeviceClock>(clock_.get());
    // Drawing happens for windowed runs, and for screenshots even when headless timing is asked for.
    drawing_ = !options_.headless || !options_.screenshot.empty();
    engine_->SetHeadless(!drawing_);
    scenes::RegisterScenes(*engine_);
    harness_.StartTools(&ads_->sandbox().impressions());
}

playtest::HarnessSettings Game::HarnessSettings() const {
    return {.autopilot = options_.autopilot,
            .skill = options_.skill,
            .record = options_.record,
            .simulate = options_.simulate,
            .report = options_.report,
            .economy = options_.economy,
            .scene = options_.scene,
            .ads = options_.ads,
            .offline = options_.offline,
            .adsPolicy = options_.adsPolicyFile,
            .adsPolicySettings = options_.adsPolicy ? options_.adsPolicy->ToJson() : std::string()};
}

bool Game::LoadInputs(std::optional<services::ads::AdPlan>* plan) {
    if (!options_.replay.empty()) {
        // A replay runs as its recording did, on a copy of the save in memory.
        if (!harness_.LoadReplay(options_.replay, &inputError_)) return false;
        const playtest::SessionStart& s = harness_.replay()->start();
        options_.seed = s.seed;
        options_.ads = s.ads;
        options_.adsPolicy.reset();  // checked when the session was read
        if (!s.adsPolicy.empty()) options_.adsPolicy = game::AdsPolicy::FromJson(s.adsPolicy, &inputError_);
        options_.offline = s.offline;
        options_.scene = s.scene;
        options_.width = s.width;
        options_.height = s.height;
    }
    *plan = services::ads::AdPlan::FromArgument(options_.ads, &inputError_);
    if (!*plan) return false;
    // The scenes are known only to an engine they are registered with: one that runs nothing.
    engine::Engine known(0);
    scenes::RegisterScenes(known);
    const std::string first = options_.scene.empty() ? scenes::kFirstScene : options_.scene;
    if (!known.HasScene(first)) inputError_ = "Unknown scene " + engine::Log::Quote(first);
    return inputError_.empty();
}

// No output may go over the player's files, however its path is spelled: the check comes before the
// save is opened, and the run is refused rather than the file lost.
bool Game::CheckOutputs(const std::string& savePath) {
    namespace fs = std::filesystem;
    ProtectedFiles kept;
    kept.AddSave(savePath);
    // A replay or a simulation plays on a save of its own, and leaves the one named alone all the same.
    if (options_.store != savePath) kept.AddSave(options_.store);
    const auto& presets = services::ads::AdPlan::kPresets;
    if (std::find(presets.begin(), presets.end(), options_.ads) == presets.end()) kept.Add(options_.ads, "the ad plan");
    if (!options_.replay.empty()) kept.Add(options_.replay, "the replayed session");
    if (!options_.adsPolicyFile.empty()) kept.Add(options_.adsPolicyFile, "the ads policy");
    if (!options_.comparePolicyFile.empty()) kept.Add(options_.comparePolicyFile, "the compared ads policy");
    std::vector<std::pair<const char*, std::string>> outputs;
    if (!options_.record.empty()) outputs.emplace_back("--record", options_.record);
    if (!options_.screenshot.empty()) outputs.emplace_back("--screenshot", options_.screenshot);
    if (!options_.report.empty()) {
        std::error_code ec;
        if (fs::exists(options_.report, ec) && !fs::is_directory(options_.report, ec)) {
            inputError_ = "--report " + options_.report + " is a file: name a folder for the report";
            return false;
        }
        for (const std::string& name : playtest::ReportFileNames())
            outputs.emplace_back("--report", (fs::path(options_.report) / name).string());
    }
    for (const auto& [option, file] : outputs) {
        if (const auto hit = kept.Hit(file)) {
            inputError_ = std::string(option) + " " + file + " would write over " + *hit + ": name another file";
            return false;
        }
        // Found out only once the run ends, a missing folder would cost the whole run; the report's is made.
        const fs::path folder = fs::path(file).parent_path();
        std::error_code ec;
        if (std::string_view(option) != "--report" && !folder.empty() && !fs::is_directory(folder, ec)) {
            inputError_ = std::string(option) + " " + engine::Log::Quote(file) + ": there is no folder " +
                          engine::Log::Quote(folder.string());
            return false;
        }
    }
    return true;
}

Game::~Game() {
    engine_.reset();
    analytics_.Shutdown();
    store_.reset();
}

bool Game::OpenWindow() {
    engine::Window& window = AddDrawingModules(*engine_);
    const bool visible = !options_.headless && engine::Window::DisplayAvailable();
    if (!window.Open(KITEDUEL_PRODUCT_NAME, options_.width, options_.height, visible)) return false;
    // Sound only for a real window; screenshots and headless runs keep the silent backend.
    if (visible)
        if (auto mixer = engine::MixerBackend::Open()) engine_->module<engine::Audio>().UseBackend(std::move(mixer));
    return true;
}

int Game::Run() {
    if (!inputError_.empty()) {
        engine::Log::Error(inputError_);
        return 2;
    }
    if (!store_) return 1;
    if (drawing_ && !OpenWindow()) return 1;
    // Headless runs have no drawing, but the ad overlay still takes the back key and touches.
    engine_->module<services::AdOverlay>();
    if (!harness_.Begin()) return 2;
    if (const std::string warning = scenes::TestAdSettingsWarning(); !warning.empty())
        engine::Log::Info("Warning: " + warning);
    engine_->LoadScene(options_.scene.empty() ? scenes::kFirstScene : options_.scene);
    // The load happens at the end of a frame: step one empty frame so the scene is live. Nothing
    // of that frame is shown, so it is not drawn either.
    engine_->SetHeadless(true);
    harness_.Frame(0.0f);
    engine_->SetHeadless(!drawing_);
    Loop();
    if (const int status = harness_.Finish(); status != 0) return status;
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
        float delta = engine::kHeadlessFrameTime;
        if (!fixedStep) {
            delta = float(double(start - last) / double(SDL_GetPerformanceFrequency()));
            // A long stall (a dragged window) must not fling the kite: cap one frame's time.
            if (frame == 0 || delta > 0.1f) delta = frame == 0 ? engine::kHeadlessFrameTime : 0.1f;
        }
        last = start;
        if (harness_.Done()) break;
        if (frameLog_) frameLog_->BeginFrame(frame);
        harness_.Frame(delta);
        // A replay or a balancing run without --frames ends with its last frame, as a quit does.
        const bool lastFrame =
            engine_->quitRequested() || (options_.frames >= 0 && frame + 1 == options_.frames) || harness_.Done();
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

}  // namespace app
