#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "game/level/SceneryTint.h"
#include "support/HeadlessRunner.h"

namespace game {
namespace {

class SceneryTintTest : public ::testing::Test {
protected:
    SceneryTintTest() {
        tint = engine.scene().CreateObject("World").AddComponent<SceneryTint>();
        tint->Scenery = {roof, wall, nullptr};
        tint->Tints = {{"day.png", glm::vec4(1.0f)}, {"dusk.png", {0.5f, 0.5f, 1.0f, 1.0f}}};
    }
    void ShowSky(const char* picture) {
        engine.renderSettings().skybox = engine::Material::Make("Sky", picture);
        run.Frames(1);
    }
    engine::Engine engine{1};
    testsupport::HeadlessRunner run{engine};
    engine::MaterialRef roof = engine::Material::Make("Roof", "roof.png", {0.8f, 0.6f, 0.4f, 1.0f});
    engine::MaterialRef wall = engine::Material::Make("Wall", "roof.png", {1.0f, 1.0f, 1.0f, 0.5f});
    SceneryTint* tint = nullptr;
};

// The sky may be set after the tint has started, changed back and forth, or be one without a tint:
// each time the scenery wears its own colours times the sky's tint, never a tint on top of a tint.
TEST_F(SceneryTintTest, SceneryWearsItsOwnColoursTimesTheSkysTint) {
    run.Frames(1);
    struct Case {
        const char* sky;
        glm::vec4 roof, wall;
    } cases[] = {
        {"dusk.png", {0.4f, 0.3f, 0.4f, 1.0f}, {0.5f, 0.5f, 1.0f, 0.5f}},
        {"dusk.png", {0.4f, 0.3f, 0.4f, 1.0f}, {0.5f, 0.5f, 1.0f, 0.5f}},
        {"day.png", {0.8f, 0.6f, 0.4f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.5f}},
        {"dusk.png", {0.4f, 0.3f, 0.4f, 1.0f}, {0.5f, 0.5f, 1.0f, 0.5f}},
        {"storm.png", {0.8f, 0.6f, 0.4f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.5f}},
        {"", {0.8f, 0.6f, 0.4f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sky);
        ShowSky(c.sky);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(roof->color[i], c.roof[i]);
            EXPECT_FLOAT_EQ(wall->color[i], c.wall[i]);
        }
    }
}

}  // namespace
}  // namespace game
