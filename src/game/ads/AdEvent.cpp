#include "game/ads/AdEvent.h"

namespace game {

// The game has no analytics sender yet, so there is never one to send through: every event is
// skipped, exactly as when the sender is absent from the scenes.
void SendAdEvent(engine::Engine& /*engine*/, std::string_view /*name*/) {}
void SendAdEvent(engine::Engine& /*engine*/, std::string_view /*name*/, std::string_view /*placement*/) {}

}  // namespace game
