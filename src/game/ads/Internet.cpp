/*
 * Asks the engine's reachability service; a run without that service counts as online.
 */
#include "game/ads/Internet.h"

#include "services/Reachability.h"

namespace game {

bool HasInternet(engine::Engine& engine) {
    auto* reachability = engine.service<services::Reachability>();
    return reachability == nullptr || reachability->online();
}

}  // namespace game
