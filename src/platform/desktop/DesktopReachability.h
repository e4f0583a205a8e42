#pragma once
#include "services/Reachability.h"

namespace platform {

// The desktop is on the local network unless told to play offline (--offline).
class DesktopReachability : public services::Reachability {
public:
    explicit DesktopReachability(bool offline = false) : offline_(offline) {}
    void SetOffline(bool offline) { offline_ = offline; }
    services::NetworkReachability internetReachability() const override {
        return offline_ ? services::NetworkReachability::NotReachable
                        : services::NetworkReachability::ReachableViaLocalAreaNetwork;
    }

private:
    bool offline_ = false;
};

}  // namespace platform
