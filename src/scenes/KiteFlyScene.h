#pragma once
#include <vector>

#include "engine/Scene.h"

namespace game {
class FollowKite;
class Kite_Fly;
}  // namespace game

namespace scenes {

// Solid boxes: the kites' own, and the rooftops a cut kite comes to rest on. Kites never bump each other
// or the strings; the rooftops meet nothing but kites.
inline constexpr int kKiteLayer = 2;
inline constexpr int kRoofLayer = 3;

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
    game::FollowKite* follow = nullptr;          // the camera's turning
    engine::GameObject* markers = nullptr;       // marks over the world, under the HUD
};

// The flight and duel part of "Kite_Fly": camera, kites, strings, controls and opponent slots.
KiteFlyObjects BuildKiteFlyFlight(engine::Scene& scene);

// The camera keeps the player's kite from under every control of the HUD and of the level's HUD.
void KeepFlightAreaClear(engine::Scene& scene, const KiteFlyObjects& flight);

// The whole play scene.
void BuildKiteFly(engine::Scene& scene);

}  // namespace scenes
