#include "platform/web/WebDevice.h"

namespace platform::web {

void WebDevice::ProvideTo(engine::Engine& engine) {
    engine.Provide<services::AppIdentity>(&identity_);
    engine.Provide<services::ShareSheet>(&shareSheet_);
    engine.Provide<services::UrlOpener>(&urlOpener_);
    engine.Provide<services::Vibration>(&vibration_);
    engine.Provide<services::Reachability>(&reachability_);
}

}  // namespace platform::web
