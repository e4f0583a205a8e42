/*
 * Passes the name on through the sender's shared instance pointer, looked up afresh on each call.
 */
#include "game/ads/AdEvent.h"

#include "game/analytics/GameAnalytics_INIT_Script.h"

namespace game {

void SendAdEvent(const std::string& name) {
    if (auto* sender = GameAnalytics_INIT_Script::instance) sender->SendAdShow(name);
}

}  // namespace game
