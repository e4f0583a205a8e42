/*
 * Steps the engine frame by frame with optional tools around each step: an autopilot, a recorder,
 * a replay and a balancing run. The calls build on each other: LoadReplay comes before Attach so
 * the recorded save can be restored, MakeFrameClock fixes the start time that Begin writes into a
 * recording, and StartTools makes the autopilot and play log used later. Frame then repeats until
 * Done, and Finish turns what was noted into an exit status. sessionFrame_ links them, as both the
 * index into the recording and the count of frames stepped.
 */
#include "playtest/SessionHarness.h"

#include "engine/Log.h"
#include "engine/ui/Ui.h"
#include "playtest/Report.h"

namespace playtest {

bool SessionHarness::LoadReplay(const std::string& path, std::string* error) {
    replay_ = SessionReplay::Load(path, error);
    return replay_.has_value();
}

void SessionHarness::Attach(engine::Engine& engine, engine::ProgressStore& store, const HarnessSettings& settings,
                            uint64_t seed) {
    engine_ = &engine;
    store_ = &store;
    settings_ = settings;
    seed_ = seed;
    if (replay_) RestoreStore(store, replay_->start().store);
}

std::unique_ptr<services::DeviceClock> SessionHarness::MakeFrameClock(const std::string& now) {
    // An autopilot alone does not count here: without a recording, a replay or a simulation it
    // stays on the system clock.
    if (!replay_ && settings_.record.empty() && settings_.simulate == 0) return nullptr;
    clockStart_ = replay_ ? replay_->start().clock : FrameClock::StartFor(now);
    return std::make_unique<FrameClock>(*engine_, clockStart_);
}

void SessionHarness::StartTools(const std::vector<services::ads::AdImpression>* impressions) {
    if (settings_.autopilot) {
        std::string ignored;  // checked with the command line
        autopilot_ = std::make_unique<Autopilot>(*engine_, PilotSkill::Parse(settings_.skill, &ignored).value(), seed_);
        playLog_ = std::make_unique<PlayLog>(*engine_, *store_, *autopilot_, impressions);
    }
    if (autopilot_ || !settings_.record.empty())
        engine_->input().SetListener([this](const engine::InputEvent& e) {
            // Both are tested when an event arrives, because Begin opens the recorder only after
            // this listener is set.
            if (autopilot_) autopilot_->Notice(e);
            if (recorder_) recorder_->Event(e);
        });
}

bool SessionHarness::Begin() {
    auto& ui = engine_->module<engine::Ui>();
    // The recorded size is applied before screen_ is read, so recording a replay starts from that
    // size and its first frame notes no false change.
    if (replay_) ui.SetScreenSize(replay_->start().width, replay_->start().height);
    screen_ = ui.screenSize();
    appState_ = engine_->lifecycle().state();
    if (settings_.record.empty()) return true;
    SessionStart start;
    start.seed = seed_;
    start.clock = clockStart_;
    start.width = screen_.x;
    start.height = screen_.y;
    start.scene = settings_.scene;
    start.ads = settings_.ads;
    start.adsPolicy = settings_.adsPolicySettings;
    start.offline = settings_.offline;
    start.store = store_->Snapshot();
    recorder_ = SessionRecorder::Open(settings_.record, start, &sessionError_);
    if (!recorder_) engine::Log::Error(sessionError_);
    return recorder_ != nullptr;
}

// One frame, with what the autopilot or the replay hands in before it and what the recording and the
// balancing run note after it.
void SessionHarness::Frame(float delta) {
    // The recorded time step replaces the caller's. With 3 recorded frames, calls 0 to 2 take
    // theirs from the recording and a fourth call keeps the caller's.
    if (replay_ && sessionFrame_ < long(replay_->frames().size())) delta = replay_->Apply(sessionFrame_, *engine_);
    if (autopilot_) autopilot_->BeforeFrame();
    engine_->Step(delta);
    if (playLog_) playLog_->AfterFrame();
    if (recorder_ || replay_) {
        const uint64_t hash = StateHash(*engine_, *store_);
        // Only the first difference is kept, since later frames usually differ as a result of it.
        // A frame beyond the recording's end counts as a difference too.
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
    // Counted last, so that Apply, the hash comparison and partedAt_ all mean the same frame.
    ++sessionFrame_;
}

AdRun SessionHarness::Ads() const {
    const std::string label = settings_.adsPolicy.empty() ? "no policy" : "policy " + settings_.adsPolicy;
    return playLog_ ? playLog_->Ads(label) : AdRun{label, 0, 0.0, {}};
}

bool SessionHarness::Done() const {
    if (replay_) return sessionFrame_ >= long(replay_->frames().size());
    // A pilot stuck somewhere (a panel it does not know) must not run for ever: an hour of game time per level.
    if (settings_.simulate > 0)
        return long(playLog_->levels().size()) >= settings_.simulate ||
               engine_->time().unscaledTime() > 3600.0 * double(settings_.simulate);
    return false;
}

int SessionHarness::Finish() {
    // The recording is closed before a replay is judged, so a run doing both keeps its file even
    // when the replay differs. A failed write returns 2 and skips the verdict.
    if (recorder_) {
        if (!recorder_->Finish(store_->ContentHash(), &sessionError_)) {
            engine::Log::Error(sessionError_);
            return 2;
        }
        engine::Log::Info("Session recorded to " + settings_.record + " (" + std::to_string(sessionFrame_) +
                          " frames)");
    }
    if (replay_) {
        const long frames = long(replay_->frames().size());
        // An empty optional equals no value, so a recording that did not end cleanly can never
        // match here.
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
    if (settings_.simulate > 0) {
        // Getting stuck is logged but does not change the exit status; the report is still written
        // from the levels that were played.
        if (long(playLog_->levels().size()) < settings_.simulate)
            engine::Log::Error("The autopilot got stuck: " + std::to_string(playLog_->levels().size()) + " of " +
                               std::to_string(settings_.simulate) + " levels played; the report shows those");
        if (settings_.report.empty()) return 0;  // a run in-process that only wants the figures
        std::string error;
        const EconomyRates rates =
            settings_.economy.empty() ? EconomyRates() : EconomyRates::Parse(settings_.economy, &error).value();
        // This run's ads come first, followed by those handed to CompareWith in the order they
        // were added.
        std::vector<AdRun> ads{Ads()};
        ads.insert(ads.end(), compared_.begin(), compared_.end());
        const ReportRun run{*playLog_, autopilot_->skill(), settings_.skill, seed_, rates, ads, settings_.ads};
        if (!WriteReport(settings_.report, run, &error)) {
            engine::Log::Error(error);
            return 2;
        }
        engine::Log::Info("Balancing report written to " + settings_.report + "/report.md");
    }
    return 0;
}

}  // namespace playtest
