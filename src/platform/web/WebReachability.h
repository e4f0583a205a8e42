#pragma once
#include "services/Reachability.h"

namespace platform::web {

// The browser's own idea of the network (navigator.onLine), or offline when told to play offline.
class WebReachability : public services::Reachability {
public:
    void SetOffline(bool offline) { offline_ = offline; }
    services::NetworkReachability internetReachability() const override;

private:
    bool offline_ = false;
};

}  // namespace platform::web
