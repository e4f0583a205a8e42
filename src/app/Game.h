#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/FramePacer.h"
#include "engine/ProgressStore.h"
#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopDevice.h"
#include "playtest/SessionHarness.h"
#include "sandbox/SandboxAds.h"
#include "services/SystemClock.h"

namespace engine {
class Window;
}

namespace app {

uint64_t ClockSeed();  // a run's seed when none is given

// The whole program for one run: services built here and handed in, then the frame loop.
class Game {
public:
    explicit Game(const Options& options);
    ~Game();
    int Run();  // exit status: 1 when the game cannot start, 2 when the screenshot asked for was not saved,
                // the --ads plan is bad or a session file cannot be read or written, 3 when a replay parted
                // from its recording

    const playtest::PlayLog* playLog() const { return harness_.playLog(); }
    // A balancing run: the ads it saw, and another run's to show beside them in its report.
    playtest::AdRun adsSeen() const { return harness_.Ads(); }
    void CompareWith(playtest::AdRun other) { harness_.CompareWith(std::move(other)); }
    const playtest::Autopilot* autopilot() const { return harness_.autopilot(); }

private:
    bool LoadInputs(std::optional<services::ads::AdPlan>* plan);
    bool CheckOutputs(const std::string& savePath);
    bool OpenWindow();
    void Loop();
    playtest::HarnessSettings HarnessSettings() const;
    void WaitForNextFrame(engine::Window* window);

    Options options_;
    std::unique_ptr<engine::ProgressStore> store_;
    platform::DesktopDevice device_;
    std::unique_ptr<services::ads::SandboxAds> ads_;  // outlives the engine: components free their ads as it goes
    platform::DesktopAnalytics analytics_;
    std::unique_ptr<services::DeviceClock> clock_;
    std::unique_ptr<engine::Engine> engine_;
    engine::FramePacer pacer_;
    std::unique_ptr<engine::FrameLog> frameLog_ = engine::FrameLog::FromEnvironment();
    // Time between presented frames, for the pacing line logged at the end of a windowed run.
    struct Pacing {
        uint64_t last = 0;
        long frames = 0, over33 = 0, still = 0;
        double longest = 0.0;
        void Presented(uint64_t counter);
        void Skipped() { last = 0, ++still; }  // a still frame: the next present is not late after it
        std::string Summary() const;
    } pacing_;
    long stillFrames_ = 0;  // in a row
    bool drawing_ = false;
    bool screenshotTried_ = false;
    bool screenshotSaved_ = false;
    std::string inputError_;  // a file or value the command line names cannot be used
    // Autopilot, recorded and replayed sessions, the balancing run: idle in a plain run.
    playtest::SessionHarness harness_;
};

}  // namespace app
