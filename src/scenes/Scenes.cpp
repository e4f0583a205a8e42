/*
 * Gives the engine a builder function for each scene name, and holds one builder of its own: a
 * still scene put together from fixed positions, with no game components, so nothing here steers
 * the kite or moves the string.
 */
#include "scenes/Scenes.h"

#include "engine/Camera.h"
#include "engine/LineRenderer.h"
#include "engine/Renderer.h"
#include "scenes/HomeScene.h"
#include "scenes/KiteFlyScene.h"
#include "scenes/LoadingScene.h"

namespace scenes {

namespace {
// A still scene for drawing checks: a kite on its string against the sky, over the rooftops.
void BuildPlaceholder(engine::Scene& scene) {
    scene.engine().renderSettings().skybox = engine::Material::Make("Sky", "sky/sky_1.png");
    engine::GameObject& cam = scene.CreateObject("Main Camera");
    cam.transform().SetPosition({0.0f, 1.0f, -6.0f});
    cam.AddComponent<engine::Camera>();

    engine::GameObject& ground = scene.CreateObject("Ground");
    ground.transform().SetPosition({0.0f, -2.0f, 40.0f});
    ground.transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    auto* floor = ground.AddComponent<engine::Renderer>();
    floor->size = {120.0f, 100.0f};
    floor->SetMaterial(engine::Material::Make("Ground", "env/env_1_ground.png"));
    // One picture covers 10 by 10 units: 120 / 12 across and 100 / 10 in depth. Change the tiling
    // along with the size, or the picture stretches; it is set on the renderer's material, so
    // SetMaterial comes first.
    floor->material()->tiling = {12.0f, 10.0f};

    engine::GameObject& kite = scene.CreateObject("Kite");
    kite.transform().SetPosition({1.5f, 4.0f, 14.0f});
    kite.transform().SetEulerAngles({0.0f, 0.0f, 10.0f});
    auto* look = kite.AddComponent<engine::Renderer>();
    look->shape = engine::Renderer::Shape::Diamond;
    look->size = {2.0f, 2.0f};
    look->SetMaterial(engine::Material::Make("Kite", "kites/kite_01.png"));

    engine::GameObject& anchor = scene.CreateObject("Anchor");
    anchor.transform().SetPosition({0.0f, -1.0f, 0.0f});
    auto* string = anchor.AddComponent<engine::LineRenderer>();
    // The ends are read from the transforms once, so anchor and kite must be placed before this;
    // the play scene adds a Drow_Line to its strings, this one does not.
    string->SetPosition(0, anchor.transform().position());
    string->SetPosition(1, kite.transform().position());
    string->startColor = string->endColor = {1.0f, 1.0f, 1.0f, 1.0f};
}
}  // namespace

void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene("Placeholder", BuildPlaceholder);
    // Shares its name constant with LoadingScene.h; the other names are literals here.
    engine.RegisterScene(kLoadingScene, BuildLoading);
    engine.RegisterScene("Kite_Fly", BuildKiteFly);
    engine.RegisterScene("Home", BuildHome);
}

}  // namespace scenes
