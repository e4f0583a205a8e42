#pragma once
#include <vector>

#include "engine/Scene.h"

namespace game {
class Kite_Fly;
}

namespace scenes {

// The objects of the play scene that the level part hangs its own things on.
struct KiteFlyObjects {
    engine::GameObject* camera = nullptr;        // engine::Camera, looking down the field
    engine::GameObject* playerKite = nullptr;    // Kite_Fly, RigidBody, Renderer
    game::Kite_Fly* kiteFly = nullptr;           // the player's kite controller
    engine::GameObject* playerAnchor = nullptr;  // the player's string volume with Detect_Patch
    engine::GameObject* world = nullptr;         // parent for scenery (environments, ground)
    engine::GameObject* canvas = nullptr;        // UI root, stretched over the screen: panels go here
    engine::GameObject* hud = nullptr;           // the flight controls under the canvas
    std::vector<engine::GameObject*> spawners;   // the opponent slots
};

// The flight and duel part of "Kite_Fly": camera, kites, strings, controls and opponent slots.
KiteFlyObjects BuildKiteFlyFlight(engine::Scene& scene);

// The whole play scene.
void BuildKiteFly(engine::Scene& scene);

}  // namespace scenes
