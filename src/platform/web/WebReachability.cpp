#include "platform/web/WebReachability.h"

#include <emscripten.h>

namespace platform::web {

namespace {
EM_JS(int, BrowserOnline, (), { return navigator.onLine ? 1 : 0; });
}

services::NetworkReachability WebReachability::internetReachability() const {
    if (offline_ || !BrowserOnline()) return services::NetworkReachability::NotReachable;
    return services::NetworkReachability::ReachableViaLocalAreaNetwork;
}

}  // namespace platform::web
