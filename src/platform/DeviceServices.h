#pragma once
#include "engine/Engine.h"
#include "services/AppIdentity.h"
#include "services/Reachability.h"
#include "services/ShareSheet.h"
#include "services/UrlOpener.h"
#include "services/Vibration.h"

namespace platform {

// The device services of one platform, handed to the engine: who the app is (the build's settings),
// and the platform's share sheet, URL handler, rumble and network reachability (offline when told).
template <typename Share, typename Urls, typename Rumble, typename Network>
class DeviceServices {
public:
    void ProvideTo(engine::Engine& engine) {
        engine.Provide<services::AppIdentity>(&identity_);
        engine.Provide<services::ShareSheet>(&shareSheet_);
        engine.Provide<services::UrlOpener>(&urlOpener_);
        engine.Provide<services::Vibration>(&vibration_);
        engine.Provide<services::Reachability>(&reachability_);
    }
    void SetOffline(bool offline) { reachability_.SetOffline(offline); }
    const services::Reachability& reachability() const { return reachability_; }

private:
    services::AppIdentity identity_ = services::AppIdentity::FromBuild();
    Share shareSheet_;
    Urls urlOpener_;
    Rumble vibration_;
    Network reachability_;
};

}  // namespace platform
