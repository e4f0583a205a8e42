/*
 * Checks how FarKiteSize scales a kite's renderer with its distance from the viewer, which stays
 * at the origin so that the kite's z is the distance.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "game/flight/FarKiteSize.h"
#include "support/HeadlessRunner.h"

namespace game {
namespace {

TEST(FarKiteSize, AFarKiteIsDrawnBiggerUpToItsLimit) {
    engine::Engine engine;
    engine::GameObject& cam = engine.scene().CreateObject("Cam");
    engine::GameObject& kite = engine.scene().CreateObject("Kite");
    auto* shape = kite.AddComponent<engine::Renderer>();
    auto* far = kite.AddComponent<FarKiteSize>();
    far->Viewer = &cam;
    testsupport::HeadlessRunner run(engine);
    // Up to 40 the size stays 3, then it grows in proportion: 3 * 60 / 40 = 4.5 at 60, and 6 at
    // 80, where it stops.
    struct Case {
        float distance, drawn;
    } cases[] = {{5.0f, 3.0f}, {40.0f, 3.0f}, {60.0f, 4.5f}, {80.0f, 6.0f}, {500.0f, 6.0f}};
    for (const Case& c : cases) {
        kite.transform().SetPosition({0.0f, 0.0f, c.distance});
        run.Frames(1);
        EXPECT_FLOAT_EQ(shape->size.x, c.drawn) << c.distance;
        EXPECT_FLOAT_EQ(shape->size.y, c.drawn) << c.distance;
    }
    far->Viewer = nullptr;
    // With a viewer, 10 away would give 3.
    kite.transform().SetPosition({0.0f, 0.0f, 10.0f});
    run.Frames(1);
    EXPECT_FLOAT_EQ(shape->size.x, 6.0f) << "with no viewer the size stays as it was";
}

}  // namespace
}  // namespace game
