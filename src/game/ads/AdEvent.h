#pragma once
#include <string>

namespace game {

// An ad event as the ad code sends it (action Show, type Banner, the name as SDK name and placement),
// only while the analytics sender exists; otherwise it is skipped.
void SendAdEvent(const std::string& name);

}  // namespace game
