#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ProgressStore.h"
#include "playtest/Autopilot.h"
#include "playtest/PlayLog.h"
#include "playtest/Session.h"

namespace playtest {

// What the command line asks of the tools; everything empty or off is a plain run.
struct HarnessSettings {
    bool autopilot = false;
    std::string skill;   // the autopilot's, already checked
    std::string record;  // write the session to this file
    long simulate = 0;   // levels of a balancing run
    std::string report;  // the balancing report's folder
    std::string economy;
    // Where the session starts, for the recording.
    std::string scene, ads;
    bool offline = false;
    std::string adsPolicy;          // the --ads-policy file, or none
    std::string adsPolicySettings;  // its settings as JSON, for the recording
};

// The autopilot, the recorded and replayed sessions and the balancing run around the program's frames:
// what they hand in before a frame and note after it. In a plain run it only steps the engine.
class SessionHarness {
public:
    // Reads the session of --replay; false, with *error set, when it cannot be used.
    bool LoadReplay(const std::string& path, std::string* error);
    const SessionReplay* replay() const { return replay_ ? &*replay_ : nullptr; }

    // The run's engine and save; a replay's save is filled with its recording's start.
    void Attach(engine::Engine& engine, engine::ProgressStore& store, const HarnessSettings& settings, uint64_t seed);
    // The device clock of a recorded, replayed or simulated run (from `now`, or the replay's start);
    // nothing for a plain run, which keeps the system clock.
    std::unique_ptr<services::DeviceClock> MakeFrameClock(const std::string& now);
    // The autopilot and its log, and the input they and the recorder see; after the scenes are registered.
    // `impressions`: the ad networks' count, for the balancing report.
    void StartTools(const std::vector<services::ads::AdImpression>* impressions = nullptr);
    // The balancing report shows this run's ads beside another's (the same run under another policy).
    void CompareWith(AdRun other) { compared_.push_back(std::move(other)); }
    AdRun Ads() const;  // the ads of a balancing run so far

    bool Begin();             // before the first frame; false when the recording cannot be opened
    void Frame(float delta);  // one frame of the engine, with the tools around it
    bool Done() const;        // a replay or a balancing run has played out
    int Finish();             // the run's exit status from the tools: 0, 2 or 3

    const PlayLog* playLog() const { return playLog_.get(); }
    const Autopilot* autopilot() const { return autopilot_.get(); }

private:
    engine::Engine* engine_ = nullptr;
    engine::ProgressStore* store_ = nullptr;
    HarnessSettings settings_;
    uint64_t seed_ = 0;
    services::LocalSeconds clockStart_ = 0;  // where a frame clock starts
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<PlayLog> playLog_;
    std::vector<AdRun> compared_;
    std::unique_ptr<SessionRecorder> recorder_;
    std::optional<SessionReplay> replay_;
    std::string sessionError_;
    long sessionFrame_ = 0;  // frames stepped, the first empty one included
    long partedAt_ = -1;     // the first frame a replay's state differed from the recording's
    glm::ivec2 screen_{0};
    engine::AppState appState_ = engine::AppState::Foreground;
};

}  // namespace playtest
