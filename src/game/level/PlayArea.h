#pragma once
#include <cstdint>

#include "engine/Component.h"

namespace game {

// The level controller. The four shared level values live here; the level flow builds on them.
class PlayArea : public engine::Component {
public:
    static inline float Cut_Kites = 0.0f;      // opponents cut in this level
    static inline int32_t IS_Gameover = 0;     // 1: the player's kite is lost
    static inline int32_t IS_LVLComplete = 0;  // completion signal (nobody raises it)
    static inline bool IS_Comp_Fail = false;   // the level has ended, won or lost
};

}  // namespace game
