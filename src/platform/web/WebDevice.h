#pragma once
#include "engine/Engine.h"
#include "platform/web/WebReachability.h"
#include "platform/web/WebShareSheet.h"
#include "platform/web/WebUrlOpener.h"
#include "platform/web/WebVibration.h"
#include "services/AppIdentity.h"

namespace platform::web {

// The device services of the page: who the app is, the browser's share sheet, new tabs for URLs,
// navigator.vibrate, and the browser's online state (offline when told to play offline).
class WebDevice {
public:
    void ProvideTo(engine::Engine& engine);
    void SetOffline(bool offline) { reachability_.SetOffline(offline); }
    const services::Reachability& reachability() const { return reachability_; }

private:
    services::AppIdentity identity_ = services::AppIdentity::FromBuild();
    WebShareSheet shareSheet_;
    WebUrlOpener urlOpener_;
    WebVibration vibration_;
    WebReachability reachability_;
};

}  // namespace platform::web
