#pragma once
#include <memory>

#include "engine/Engine.h"
#include "platform/desktop/DesktopReachability.h"
#include "platform/desktop/DesktopShareSheet.h"
#include "platform/desktop/DesktopUrlOpener.h"
#include "platform/desktop/DesktopVibration.h"
#include "services/AppIdentity.h"

namespace platform {

// The device services of a desktop run: who the app is, the share sheet, the URL handler, the rumble,
// the network reachability (online unless --offline).
class DesktopDevice {
public:
    void ProvideTo(engine::Engine& engine);
    void SetOffline(bool offline) { reachability_.SetOffline(offline); }
    const services::Reachability& reachability() const { return reachability_; }

private:
    services::AppIdentity identity_ = services::AppIdentity::FromBuild();
    DesktopShareSheet shareSheet_;
    DesktopUrlOpener urlOpener_;
    DesktopVibration vibration_;
    DesktopReachability reachability_;
};

}  // namespace platform
