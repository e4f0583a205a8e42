/*
 * Exercises a slot that builds an opponent from a template and replaces it once it is gone. The
 * fixture's template counts its builds, which tells a replacement from an opponent that simply
 * lived on. Tests remove the current opponent through clone_TEMP, then step frames at 60 a second
 * past the slot's next check.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/flight/AI_Spawing.h"
#include "game/flight/FlightFixture.h"

namespace game {
namespace {

class AISpawingTest : public testing::FlightFixture {
protected:
    AISpawingTest() {
        engine::GameObject& slot = Object("Slot", {3.0f, -1.0f, 12.0f});
        slot.transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
        spawner = slot.AddComponent<AI_Spawing>();
        spawner->prefab = [this](engine::Scene& scene) -> engine::GameObject& {
            ++built;
            engine::GameObject& root = scene.CreateObject("Opponent");
            scene.CreateObject("Opponent_Kite", &root).transform().SetLocalPosition({0.0f, 5.0f, 12.0f});
            return root;
        };
    }
    int Opponents() {
        int n = 0;
        // Matches the root's exact name, so the child Opponent_Kite is not counted as a second
        // opponent.
        for (const auto& o : engine.scene().objects()) n += o->name() == "Opponent" ? 1 : 0;
        return n;
    }

    AI_Spawing* spawner = nullptr;
    int built = 0;
};

TEST_F(AISpawingTest, OneOpponentPerSlotAtTheSlotsPlace) {
    run.Frames(1);
    ASSERT_TRUE(spawner->clone_TEMP);
    engine::Transform& t = spawner->clone_TEMP->transform();
    EXPECT_EQ(t.position(), glm::vec3(3.0f, -1.0f, 12.0f));
    EXPECT_NEAR(t.eulerAngles().y, 30.0f, 1e-3f);
    run.Frames(60 * 60);  // many checks, the opponent still flying
    EXPECT_EQ(Opponents(), 1);
    EXPECT_EQ(built, 1);
}

// A removed opponent comes back at the slot's next check, 10 to 14 s on, exactly once.
TEST_F(AISpawingTest, ReplacesARemovedOpponentAtTheNextCheck) {
    run.Frames(1);
    for (int round = 0; round < 3; ++round) {
        engine.Destroy(spawner->clone_TEMP.get());
        run.Frames(1);
        EXPECT_EQ(Opponents(), 0);
        // The limit of 15 s lies just above the longest wait of 14 s, so a check must fall within
        // it.
        ASSERT_TRUE(run.Until([&] { return Opponents() > 0; }, 15 * 60));
        EXPECT_EQ(Opponents(), 1);
    }
    // One build at the start and one for each of the three removals.
    EXPECT_EQ(built, 4);
}

TEST_F(AISpawingTest, StopsRespawningOnceTheLevelHasEnded) {
    run.Frames(1);
    engine.Destroy(spawner->clone_TEMP.get());
    PlayArea::IS_Comp_Fail = true;
    // The wait already running may still bring one more; no check follows it.
    run.Frames(15 * 60);
    const int after = built;
    // The first opponent and at most one replacement from the wait that was already running.
    EXPECT_LE(after, 2);
    engine.Destroy(spawner->clone_TEMP.get());
    run.Frames(60 * 60);
    EXPECT_EQ(built, after);
}

TEST_F(AISpawingTest, PausedTheSlotWaits) {
    run.Frames(1);
    engine.Destroy(spawner->clone_TEMP.get());
    engine.time().SetTimeScale(0.0f);
    // A minute of frames at time scale 0 is over four times the longest wait, so a slot counting
    // real frames would have respawned.
    run.Frames(60 * 60);
    EXPECT_EQ(Opponents(), 0);
    engine.time().SetTimeScale(1.0f);
    EXPECT_TRUE(run.Until([&] { return Opponents() == 1; }, 15 * 60));
}

TEST_F(AISpawingTest, WithoutATemplateItLogsAndMakesNothing) {
    // Cleared before the first frame, so the slot never gets to build an opponent.
    spawner->prefab = nullptr;
    engine::Log::Capture log;
    run.Frames(15 * 60);
    EXPECT_TRUE(log.Contains("has no opponent template"));
    EXPECT_FALSE(spawner->clone_TEMP);
}

}  // namespace
}  // namespace game
