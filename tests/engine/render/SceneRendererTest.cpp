#include <gtest/gtest.h>

#include "FramePixel.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Window.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// Real frames offscreen: a camera looking down +Z at a red static quad on a blue sky colour.
class SceneRendererTest : public ::testing::Test {
protected:
    SceneRendererTest() {
        window = &engine.module<Window>();
        engine.module<TextureCache>();
        engine.module<SceneRenderer>();
        opened = window->Open("test", 320, 180, false);
        engine.SetHeadless(false);
        engine.renderSettings().skybox = Material::Make("Sky", "", {0.0f, 0.0f, 1.0f, 1.0f});
        engine.scene().CreateObject("Camera").AddComponent<Camera>();
        GameObject& wall = engine.scene().CreateObject("Wall");
        wall.transform().SetPosition({0.0f, 0.0f, 10.0f});
        scenery = wall.AddComponent<Renderer>();
        scenery->size = {2.0f, 2.0f};
        scenery->isStatic = true;
        scenery->SetMaterial(Material::Make("Red", "", {1.0f, 0.0f, 0.0f, 1.0f}));
    }

    // Red and blue of a pixel after one more frame.
    glm::ivec2 RedBlue(int x, int y) {
        const Uint32 pixel = FramePixel(engine, *window, x, y);
        return {int((pixel >> 16) & 0xFF), int(pixel & 0xFF)};
    }

    Engine engine;
    Window* window = nullptr;
    Renderer* scenery = nullptr;
    bool opened = false;
};

TEST_F(SceneRendererTest, CachedSceneryFollowsMovesOfTheSceneryAndOfTheCamera) {
    ASSERT_TRUE(opened);
    EXPECT_EQ(RedBlue(160, 90), glm::ivec2(255, 0));
    EXPECT_EQ(RedBlue(160, 90), glm::ivec2(255, 0)) << "the kept background, drawn again";
    EXPECT_EQ(RedBlue(20, 90), glm::ivec2(0, 255));

    scenery->transform().SetPosition({-7.0f, 0.0f, 10.0f});
    EXPECT_EQ(RedBlue(160, 90), glm::ivec2(0, 255)) << "a moved wall is not left behind";

    engine.Find("Camera")->transform().SetPosition({-7.0f, 0.0f, 0.0f});
    EXPECT_EQ(RedBlue(160, 90), glm::ivec2(255, 0)) << "a moved camera sees it again";

    scenery->material()->color = {0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(RedBlue(160, 90), glm::ivec2(0, 0)) << "a wall painted over";
    EXPECT_EQ(RedBlue(160, 90), glm::ivec2(0, 0)) << "... and kept so";

    scenery->SetEnabled(false);
    EXPECT_EQ(RedBlue(160, 90), glm::ivec2(0, 255)) << "hidden scenery goes from the background";
    engine.renderSettings().skybox->color = {1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(RedBlue(160, 90), glm::ivec2(255, 0)) << "a new sky colour";
}

TEST_F(SceneRendererTest, MovingShapesAreDrawnOverTheScenery) {
    ASSERT_TRUE(opened);
    GameObject& kite = engine.scene().CreateObject("Kite");
    kite.transform().SetPosition({0.0f, 0.0f, 20.0f});  // behind the wall, yet drawn over it
    auto* shape = kite.AddComponent<Renderer>();
    shape->size = {2.0f, 2.0f};
    shape->SetMaterial(Material::Make("Green", "", {0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(RedBlue(160, 90), glm::ivec2(0, 0));
}

}  // namespace
}  // namespace engine
