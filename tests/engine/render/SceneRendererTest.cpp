#include <gtest/gtest.h>

#include <vector>

#include "FramePixel.h"
#include "engine/GameObject.h"
#include "engine/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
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

// While the camera keeps moving, the sky picture is stretched once and copied: every frame shows the
// same sky as a straight stretch does, and no scenery of an earlier view.
TEST_F(SceneRendererTest, AMovingViewShowsTheSkyPictureAndNoOlderScenery) {
    ASSERT_TRUE(opened);
    engine.renderSettings().skybox = Material::Make("Sky", "sky/sky_1.png");
    Transform& camera = engine.Find("Camera")->transform();
    auto frame = [&](float x) {
        camera.SetPosition({x, 0.0f, 0.0f});
        return FramePixel(engine, *window, 160, 90) & 0xFFFFFFu;
    };
    const Uint32 red = 0xFF0000u;
    EXPECT_EQ(frame(0.0f), red);
    const Uint32 sky = frame(-7.0f);  // the view has changed once: the sky stretched straight
    EXPECT_NE(sky, red);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frame(0.0f), red);
        const Uint32 copied = frame(-7.0f);
        for (int shift : {0, 8, 16}) EXPECT_NEAR(int((copied >> shift) & 0xFF), int((sky >> shift) & 0xFF), 2);
    }
    EXPECT_EQ(frame(-7.0f), frame(-7.0f)) << "held again: kept";
    EXPECT_EQ(frame(0.0f), red);
    EXPECT_EQ(frame(0.0f), red);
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

// While the view moves, the sky is drawn only above the rows that opaque scenery covers whole (here
// two quads meeting in the middle, the lower half of the view); every pixel is still drawn. (A
// software renderer, which may leave cracks where shapes meet, draws the whole sky.)
TEST_F(SceneRendererTest, AMovingViewDrawsNoSkyUnderOpaqueSceneryAndLeavesNoPixelUnset) {
    ASSERT_TRUE(opened);
    scenery->gameObject().SetActive(false);
    for (float x : {-20.0f, 20.0f}) {
        GameObject& ground = engine.scene().CreateObject("Ground");
        ground.transform().SetPosition({x, -5.0f, 10.0f});
        auto* half = ground.AddComponent<Renderer>();
        half->size = {40.0f, 10.0f};
        half->isStatic = true;
        half->SetMaterial(Material::Make("Green", "", {0.0f, 1.0f, 0.0f, 1.0f}));
    }
    Transform& camera = engine.Find("Camera")->transform();
    SDL_Renderer* r = window->renderer();
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(r, &info), 0);
    const bool cut = info.flags & SDL_RENDERER_ACCELERATED;
    for (int frame = 0; frame < 4; ++frame) {
        camera.SetPosition({0.01f * float(frame % 2), 0.0f, 0.0f});
        SDL_SetRenderDrawColor(r, 255, 0, 255, 255);  // what an unset pixel would show
        SDL_RenderClear(r);
        engine.Step(1.0f / 60.0f);
        std::vector<Uint32> pixels(320 * 180);
        ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 320 * 4), 0);
        window->Present();
        int unset = 0;
        for (Uint32 p : pixels) unset += (p & 0xFFFFFF) == 0xFF00FFu;
        EXPECT_EQ(unset, 0) << "frame " << frame;
        EXPECT_EQ(pixels[10 * 320 + 160] & 0xFFFFFF, 0x0000FFu) << "the sky above";
        EXPECT_EQ(pixels[170 * 320 + 160] & 0xFFFFFF, 0x00FF00u) << "the ground below";
        const int rows = engine.module<SceneRenderer>().skyRows();
        if (cut)
            EXPECT_TRUE(rows > 88 && rows < 96) << rows << " rows of sky: none under the ground";
        else
            EXPECT_EQ(rows, 180);
    }
}

}  // namespace
}  // namespace engine
