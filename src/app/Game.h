#pragma once
#include <memory>

#include "app/DesktopAds.h"
#include "app/DesktopAnalytics.h"
#include "app/DesktopDevice.h"
#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/FramePacer.h"
#include "engine/ProgressStore.h"
#include "services/SystemClock.h"

namespace app {

// The whole program for one run: services built here and handed in, then the frame loop.
class Game {
public:
    explicit Game(const Options& options);
    ~Game();
    int Run();  // exit status: 1 when the game cannot start, 2 when the screenshot asked for was not saved
                // or the --ads plan is bad

private:
    bool OpenWindow();
    void Loop();

    Options options_;
    std::unique_ptr<engine::ProgressStore> store_;
    DesktopDevice device_;
    std::unique_ptr<DesktopAds> ads_;  // outlives the engine: components free their ads as it goes
    DesktopAnalytics analytics_;
    std::unique_ptr<services::SystemClock> clock_;
    std::unique_ptr<engine::Engine> engine_;
    engine::FramePacer pacer_;
    bool drawing_ = false;
    bool screenshotTried_ = false;
    bool screenshotSaved_ = false;
    std::string adsError_;
};

// Where the save file lives: --store, then KITEDUEL_STORE, then the per-user save folder.
std::string StorePath(const Options& options);

}  // namespace app
