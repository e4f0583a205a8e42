#pragma once
#include <string_view>

#include "engine/Engine.h"

namespace game {

// An ad event as the ad code sends it: action Show, type Banner, the name as both SDK name and
// placement. Sent only while the analytics sender exists; otherwise skipped.
void SendAdEvent(engine::Engine& engine, std::string_view name);
// The same with a placement of its own.
void SendAdEvent(engine::Engine& engine, std::string_view name, std::string_view placement);

}  // namespace game
