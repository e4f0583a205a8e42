#pragma once
#include <memory>

#include "engine/Engine.h"
#include "services/AppIdentity.h"
#include "services/desktop/DesktopReachability.h"
#include "services/desktop/DesktopShareSheet.h"
#include "services/desktop/DesktopUrlOpener.h"
#include "services/desktop/DesktopVibration.h"

namespace app {

// The device services of a desktop run: who the app is, the share sheet, the URL handler, the rumble,
// the network reachability (online unless --offline).
class DesktopDevice {
public:
    void ProvideTo(engine::Engine& engine);
    void SetOffline(bool offline) { reachability_.SetOffline(offline); }
    const services::Reachability& reachability() const { return reachability_; }

private:
    services::AppIdentity identity_ = services::AppIdentity::FromBuild();
    services::DesktopShareSheet shareSheet_;
    services::DesktopUrlOpener urlOpener_;
    services::DesktopVibration vibration_;
    services::DesktopReachability reachability_;
};

}  // namespace app
