/*
 * Pairs each scene name with the function that builds that scene.
 */
#include "scenes/Scenes.h"

#include "scenes/HomeScene.h"
#include "scenes/KiteFlyScene.h"
#include "scenes/LoadingScene.h"

namespace scenes {

void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene(kLoadingScene, BuildLoading);
    engine.RegisterScene("Kite_Fly", BuildKiteFly);
    // The same text as kFirstScene, so the two must change together.
    engine.RegisterScene("Home", BuildHome);
}

}  // namespace scenes
