#include "scenes/Scenes.h"

#include "scenes/HomeScene.h"
#include "scenes/KiteFlyScene.h"
#include "scenes/LoadingScene.h"

namespace scenes {

namespace {
// Until the play scene exists: a kite on its string against the sky, drawn by the app.
void BuildPlaceholder(engine::Scene& scene) {
    engine::GameObject& kite = scene.CreateObject("Kite");
    kite.transform().SetPosition({0.0f, 3.0f, 10.0f});
    scene.CreateObject("Anchor").transform().SetPosition({0.0f, -3.0f, 10.0f});
}
}  // namespace

void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene("Placeholder", BuildPlaceholder);
    engine.RegisterScene(kLoadingScene, BuildLoading);
    engine.RegisterScene("Kite_Fly", BuildKiteFly);
    engine.RegisterScene("Home", BuildHome);
}

}  // namespace scenes
