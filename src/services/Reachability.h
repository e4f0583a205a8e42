#pragma once

namespace services {

// How the device reaches the internet, as the phone's engine reports it.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The device's network reachability. Only NotReachable counts as offline.
class Reachability {
public:
    virtual ~Reachability() = default;
    virtual NetworkReachability internetReachability() const = 0;
    bool online() const { return internetReachability() != NetworkReachability::NotReachable; }
};

}  // namespace services
