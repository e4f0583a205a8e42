#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/Autopilot.h"
#include "app/DesktopAds.h"
#include "app/DesktopAnalytics.h"
#include "app/DesktopDevice.h"
#include "app/Options.h"
#include "app/PlayLog.h"
#include "app/Session.h"
#include "engine/Engine.h"
#include "engine/FramePacer.h"
#include "engine/ProgressStore.h"
#include "services/SystemClock.h"

namespace engine {
class Window;
}

namespace app {

// The whole program for one run: services built here and handed in, then the frame loop.
class Game {
public:
    explicit Game(const Options& options);
    ~Game();
    int Run();  // exit status: 1 when the game cannot start, 2 when the screenshot asked for was not saved,
                // the --ads plan is bad or a session file cannot be read or written, 3 when a replay parted
                // from its recording

    const PlayLog* playLog() const { return playLog_.get(); }
    const Autopilot* autopilot() const { return autopilot_.get(); }

private:
    bool OpenWindow();
    void Loop();
    bool SetUpSession();
    void Frame(float delta);
    void WaitForNextFrame(engine::Window* window);
    int FinishSession();
    bool Done() const;

    Options options_;
    std::unique_ptr<engine::ProgressStore> store_;
    DesktopDevice device_;
    std::unique_ptr<DesktopAds> ads_;  // outlives the engine: components free their ads as it goes
    DesktopAnalytics analytics_;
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
    std::string adsError_;
    // Autopilot, recorded and replayed sessions, the balancing run: all absent in a plain run.
    uint64_t seed_ = 0;
    services::LocalSeconds clockStart_ = 0;  // where a frame clock starts
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<PlayLog> playLog_;
    std::unique_ptr<SessionRecorder> recorder_;
    std::optional<SessionReplay> replay_;
    std::string sessionError_;
    long sessionFrame_ = 0;  // frames stepped, the first empty one included
    long partedAt_ = -1;     // the first frame a replay's state differed from the recording's
    glm::ivec2 screen_{0};
    engine::AppState appState_ = engine::AppState::Foreground;
};

// Where the save file lives: --store, then KITEDUEL_STORE, then the per-user save folder.
std::string StorePath(const Options& options);

}  // namespace app
