#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/ProgressStore.h"
#include "platform/web/WebAnalytics.h"
#include "platform/web/WebDevice.h"
#include "playtest/SessionHarness.h"
#include "sandbox/SandboxAds.h"
#include "services/SystemClock.h"

namespace app {

// The whole program in a browser tab: services built here and handed in, then the frames, which the
// browser drives (one per animation frame). Lives as long as the page.
class WebGame {
public:
    explicit WebGame(const Options& options);
    bool Start();  // false when the game cannot start (the page says why); true: frames follow

    engine::Engine* engine() { return engine_.get(); }
    engine::ProgressStore* store() { return store_.get(); }

private:
    bool OpenWindow();
    void Frame();
    void PageEvent(const SDL_Event& e);
    static void FrameThunk(void* self) { static_cast<WebGame*>(self)->Frame(); }
    static int WatchEvents(void* self, SDL_Event* e);

    Options options_;
    std::unique_ptr<engine::ProgressStore> store_;
    platform::web::WebDevice device_;
    // The sandbox networks and drawn test ads, as on the desktop; outlives the engine, whose
    // components free their ads as it goes.
    std::unique_ptr<services::ads::SandboxAds> ads_;
    platform::web::WebAnalytics analytics_;
    std::unique_ptr<services::SystemClock> clock_;
    std::unique_ptr<engine::Engine> engine_;
    playtest::SessionHarness harness_;  // the autopilot and its log with ?autopilot; else it only steps
    double last_ = 0.0;                 // ms on the page's clock at the last frame
    long frames_ = 0;
};

}  // namespace app
