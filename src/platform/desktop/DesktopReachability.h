#pragma once
#include "services/Reachability.h"

namespace platform {

using services::NetworkReachability;

// The desktop is on the local network unless told to play offline (--offline).
class DesktopReachability : public services::Reachability {
public:
    explicit DesktopReachability(bool offline = false) : offline_(offline) {}
    void SetOffline(bool offline) { offline_ = offline; }
    NetworkReachability internetReachability() const override {
        return offline_ ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
    }

private:
    bool offline_ = false;
};

}  // namespace platform
