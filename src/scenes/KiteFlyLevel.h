#pragma once
#include "engine/Scene.h"
#include "scenes/KiteFlyScene.h"

namespace game {
class PlayArea;
}

namespace scenes {

// The level part of the play scene: the level controller with its targets, skies, scenery and tracks,
// the level HUD (level text, target bar, pause button) and the pause, result and rate panels.
game::PlayArea& BuildKiteFlyLevel(engine::Scene& scene, const KiteFlyObjects& flight);

}  // namespace scenes
