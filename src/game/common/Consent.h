#pragma once
#include "engine/Engine.h"

namespace game {

// What the player chose about personalised ads and analytics, as stored; both allowed until declined.
bool PersonalisedAdsAllowed(engine::Engine& engine);
bool AnalyticsAllowed(engine::Engine& engine);

}  // namespace game
