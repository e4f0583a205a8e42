#pragma once
#include "engine/Component.h"

namespace game {

// A marker on animated scenery; it has no fields and does nothing.
class Move_Anim : public engine::Component {};

}  // namespace game
