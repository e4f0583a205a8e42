#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/HeadlessRunner.h"
#include "engine/ProgressStore.h"
#include "game/flight/Kite_Fly.h"
#include "scenes/KiteFlyScene.h"
#include "scenes/Scenes.h"

namespace scenes {
namespace {

TEST(KiteFlyScene, ExposesTheObjectsTheLevelPartBuildsOn) {
    engine::Engine engine;
    engine::Scene scene(engine, "Kite_Fly");
    const KiteFlyObjects objects = BuildKiteFlyFlight(scene);
    ASSERT_NE(objects.camera, nullptr);
    EXPECT_NE(objects.camera->GetComponent<engine::Camera>(), nullptr);
    ASSERT_NE(objects.playerKite, nullptr);
    EXPECT_EQ(objects.playerKite->GetComponent<game::Kite_Fly>(), objects.kiteFly);
    EXPECT_NE(objects.playerAnchor, nullptr);
    EXPECT_NE(objects.world, nullptr);
    ASSERT_NE(objects.canvas, nullptr);
    EXPECT_EQ(objects.hud->parent(), objects.canvas);
}

TEST(KiteFlyScene, LoadsByNameAndRuns) {
    engine::Engine engine;
    auto store = engine::ProgressStore::InMemory();
    engine.Provide<engine::ProgressStore>(store.get());
    RegisterScenes(engine);
    engine::HeadlessRunner run(engine);
    engine.LoadScene("Kite_Fly");
    run.Frames(60);
    EXPECT_EQ(engine.scene().name(), "Kite_Fly");
    EXPECT_NE(engine.Find("Player_Kite"), nullptr);
}

}  // namespace
}  // namespace scenes
