#pragma once
#include <cstdint>

#include "engine/Component.h"

namespace game {

// The player's kite. The two shared level values live here; the flight behaviour builds on them.
class Kite_Fly : public engine::Component {
public:
    static inline float Kite_Patch = 0.0f;     // 1 while a duel is under way
    static inline int32_t Cut_PlayerKite = 0;  // 1 once the player's kite has been cut
};

}  // namespace game
