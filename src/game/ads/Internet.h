#pragma once
#include "engine/Engine.h"

namespace game {

// The device reaches the internet by carrier data or local network; only "not reachable" counts as offline.
bool HasInternet(engine::Engine& engine);

}  // namespace game
