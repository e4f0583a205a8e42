#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/flight/FollowKite.h"
#include "support/HeadlessRunner.h"

namespace game {
namespace {

// Resting 15 degrees up, a band of 32 x 18 degrees, turning at most 60 to a side and 60 up.
TEST(FollowKite, TurnsOnlyAsFarAsTheKiteLeavesTheBand) {
    FollowKite follow;
    follow.rest = {0.0f, 15.0f};
    follow.band = {32.0f, 18.0f};
    follow.reach = {60.0f, 60.0f};
    struct Case {
        glm::vec2 aim, kite, wanted;
    } cases[] = {
        {{0, 15}, {10, 25}, {0, 15}},     // inside the band: still
        {{0, 15}, {0, 40}, {0, 22}},      // above it: just enough to bring it back to the edge
        {{0, 15}, {-50, 15}, {-18, 15}},  // to the left
        {{0, 40}, {0, 36}, {0, 40}},      // turned up and the kite still in the band: holds
        {{0, 40}, {0, 30}, {0, 15}},      // back inside the resting band: back to rest
        {{30, 15}, {5, 15}, {0, 15}},     // and sideways
        {{0, 15}, {0, 120}, {0, 75}},     // never more than 60 up
        {{0, 15}, {170, 15}, {60, 15}},   // nor more than 60 to a side
        {{0, 15}, {0, -40}, {0, 15}},     // never below its rest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.aim.x << "," << c.aim.y << " kite " << c.kite.x << "," << c.kite.y);
        const glm::vec2 wanted = follow.Wanted(c.aim, c.kite);
        EXPECT_FLOAT_EQ(wanted.x, c.wanted.x);
        EXPECT_FLOAT_EQ(wanted.y, c.wanted.y);
    }
}

TEST(FollowKite, TurnsTheCameraTowardsAHighKiteAtItsRate) {
    engine::Engine engine;
    engine::Scene& scene = engine.scene();
    engine::GameObject& cam = scene.CreateObject("Cam");
    engine::GameObject& kite = scene.CreateObject("Kite");
    kite.transform().SetPosition({10.0f, 100.0f, 10.0f});
    auto* follow = cam.AddComponent<FollowKite>();
    follow->Kite = &kite;
    testsupport::HeadlessRunner run(engine);
    run.Frames(30);
    EXPECT_NEAR(follow->aim().y, 45.0f, 0.5f) << "60 degrees a second for half a second";
    EXPECT_NEAR(follow->aim().x, 45.0f - follow->band.x, 0.5f) << "just far enough to bring it into the band";
    glm::vec3 look = cam.transform().forward();
    EXPECT_GT(look.x, 0.0f);
    EXPECT_GT(look.y, 0.5f);
    engine.time().SetTimeScale(0.0f);
    run.Frames(60);
    EXPECT_NEAR(follow->aim().y, 45.0f, 0.5f) << "paused, it holds";
}

}  // namespace
}  // namespace game
