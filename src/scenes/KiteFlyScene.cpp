#include "scenes/KiteFlyScene.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/LineRenderer.h"
#include "engine/Renderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Widget.h"
#include "game/flight/Kite_Fly.h"
#include "scenes/KiteFlyLevel.h"

namespace scenes {

namespace {

// The camera stands behind and a little above the player's anchor, looking down the field, so that
// the kite, which is let out along the line from the camera through it, keeps its place on screen
// at every string length; only steering moves it across the screen.
engine::GameObject& AddCamera(engine::Scene& scene, KiteFlyObjects& out) {
    engine::GameObject& cam = scene.CreateObject("Main Camera");
    cam.transform().SetPosition({0.0f, 1.0f, -6.0f});
    cam.transform().SetEulerAngles({350.0f, 0.0f, 0.0f});
    cam.AddComponent<engine::Camera>();
    out.camera = &cam;
    return cam;
}

// The anchor sits just below and in front of the camera (the player's hands); the kite starts 2 units
// in front of the world origin, inside the push-out range, so it climbs out on its own at start.
void AddPlayer(engine::Scene& scene, engine::GameObject& cam, KiteFlyObjects& out) {
    engine::GameObject& anchor = scene.CreateObject("Player_StartPOS");
    anchor.transform().SetPosition({0.0f, -1.0f, 0.0f});
    auto* volume = anchor.AddComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    volume->size = {0.1f, 0.1f, 0.0f};

    engine::GameObject& kite = scene.CreateObject("Player_Kite");
    auto* body = kite.AddComponent<engine::RigidBody>();
    body->useGravity = false;
    auto* look = kite.AddComponent<engine::Renderer>();
    look->shape = engine::Renderer::Shape::Diamond;
    look->size = {1.2f, 1.2f};

    engine::GameObject& string = scene.CreateObject("Player_Line");
    auto* line = string.AddComponent<engine::LineRenderer>();

    auto* fly = kite.AddComponent<game::Kite_Fly>();
    fly->Cam = &cam;
    fly->StartPOS = &anchor;
    fly->Kite_LINE = line;

    out.playerKite = &kite;
    out.kiteFly = fly;
    out.playerAnchor = &anchor;
}

void AddCanvas(engine::Scene& scene, KiteFlyObjects& out) {
    engine::GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Widget>()->stretch = true;
    engine::GameObject& hud = scene.CreateObject("HUD", &canvas);
    hud.AddComponent<engine::Widget>()->stretch = true;
    out.canvas = &canvas;
    out.hud = &hud;
}

}  // namespace

KiteFlyObjects BuildKiteFlyFlight(engine::Scene& scene) {
    KiteFlyObjects out;
    out.world = &scene.CreateObject("World");
    engine::GameObject& cam = AddCamera(scene, out);
    AddPlayer(scene, cam, out);
    AddCanvas(scene, out);
    return out;
}

void BuildKiteFly(engine::Scene& scene) { BuildKiteFlyLevel(scene, BuildKiteFlyFlight(scene)); }

}  // namespace scenes
