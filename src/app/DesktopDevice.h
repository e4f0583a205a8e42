#pragma once
#include <memory>

#include "engine/Engine.h"
#include "services/AppIdentity.h"
#include "services/desktop/DesktopShareSheet.h"
#include "services/desktop/DesktopUrlOpener.h"

namespace app {

// The device services of a desktop run: who the app is, the share sheet and the URL handler.
class DesktopDevice {
public:
    void ProvideTo(engine::Engine& engine);

private:
    services::AppIdentity identity_ = services::AppIdentity::FromBuild();
    services::DesktopShareSheet shareSheet_;
    services::DesktopUrlOpener urlOpener_;
};

}  // namespace app
