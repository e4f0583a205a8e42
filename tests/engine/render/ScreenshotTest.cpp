#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureCache.h"
#include "support/HeadlessRunner.h"
#include "support/TempDir.h"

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
    string->SetPosition(0, anchor.transform().position());
    string->SetPosition(1, kite.transform().position());
    string->startColor = string->endColor = {1.0f, 1.0f, 1.0f, 1.0f};
}

// The placeholder scene has a sky, a ground, a kite and its string: a drawn frame shows many colours,
// the kite's among them, in the middle of the picture. Drawn as a --screenshot run draws it: the scene
// loads, 30 frames are drawn in a window no one sees, and the last one is saved.
TEST(Screenshot, DrawsTheSceneWithNoDisplay) {
    // The dummy driver's software renderer: no display, and no GL context for the sanitizer build to blame.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::Engine engine;
    auto& window = engine.module<engine::Window>();
    engine.module<engine::TextureCache>();
    engine.module<engine::SceneRenderer>();
    if (!window.Open("shot", 640, 360, false)) GTEST_SKIP() << "no offscreen window";
    engine.RegisterScene("Placeholder", BuildPlaceholder);
    engine.LoadScene("Placeholder");
    testsupport::HeadlessRunner(engine).Frames(1);
    engine.SetHeadless(false);
    for (int frame = 0; frame < 30; ++frame) {
        if (frame > 0) window.Present();
        engine.Step(engine::kHeadlessFrameTime);
    }
    testsupport::TempDir dir;
    const std::string png = dir.File("shot.png");
    ASSERT_TRUE(window.SaveScreenshot(png));

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 360);
    std::set<Uint32> colours;
    bool skyBlue = false, kiteWarm = false;
    const auto* pixels = static_cast<const Uint8*>(shot->pixels);
    for (int y = 0; y < shot->h; y += 2)
        for (int x = 0; x < shot->w; x += 2) {
            const Uint8* p = pixels + y * shot->pitch + x * 4;
            colours.insert(Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | p[2]);
            if (y < 40 && p[2] > 150 && p[2] > p[0] + 40) skyBlue = true;
            if (y > 90 && y < 170 && x > 300 && x < 380 && p[0] > 200 && p[2] < 140) kiteWarm = true;
        }
    SDL_FreeSurface(shot);
    EXPECT_GT(colours.size(), 500u);
    EXPECT_TRUE(skyBlue);
    EXPECT_TRUE(kiteWarm);
}

}  // namespace
