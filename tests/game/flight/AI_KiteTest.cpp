#include <gtest/gtest.h>

#include <vector>

#include "engine/Animation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "game/flight/AI_Kite.h"
#include "game/flight/FlightFixture.h"

namespace game {
namespace {

// One opponent: its set at the origin, the anchor there, the kite straight up the +Z axis from it,
// so that its forward axis (towards the anchor) is world −Z and its up axis world +Y.
class AIKiteTest : public testing::FlightFixture {
protected:
    AIKiteTest() {
        set = &Object("Set");
        anchor = &engine.scene().CreateObject("Anchor", set);
        volume = anchor->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        kite = &engine.scene().CreateObject("Kite", set);
        kite->transform().SetPosition({0.0f, 0.0f, 25.0f});
        line = engine.scene().CreateObject("Line", set).AddComponent<engine::LineRenderer>();
        ai = kite->AddComponent<AI_Kite>();
        ai->StartPOS = anchor;
        ai->AI_LINE = line;
        run.Frames(1);
    }
    glm::vec3 OneFrameFrom(float metres) { return MovedInOneFrame(*kite, metres); }

    engine::GameObject* set = nullptr;
    engine::GameObject* anchor = nullptr;
    engine::GameObject* kite = nullptr;
    engine::BoxCollider* volume = nullptr;
    engine::LineRenderer* line = nullptr;
    AI_Kite* ai = nullptr;
};

// The routine's first wait (2 s at least) leaves the flags as the test sets them.
TEST_F(AIKiteTest, PullLetOutAndPushOutAtTheirThresholds) {
    enum Hold { kNone, kPull, kLetOut };
    struct Case {
        float metres;
        Hold hold;
        float roll;
        float duel;
        float along, up;  // per second: along the string (+ is out), upwards
    } cases[] = {
        {100.0f, kPull, 0.0f, 0.0f, 5.0f, 0.3f},  // no pull at 100; pushed out
        {200.0f, kPull, 0.0f, 0.0f, 0.0f, 1.3f},  // pull and push-out cancel, drifts add
        {249.0f, kNone, 0.0f, 0.0f, 5.0f, 0.3f},  // pushed out whatever the flags
        {250.0f, kNone, 0.0f, 0.0f, 0.0f, 0.0f},  // not at 250
        {500.0f, kPull, 0.0f, 0.0f, -5.0f, 1.0f},
        {500.0f, kPull, 180.0f, 0.0f, -5.0f, -1.0f},  // upside down a pull dives
        {200.0f, kPull, 180.0f, 0.0f, 0.0f, -1.3f},
        {2000.0f, kLetOut, 0.0f, 0.0f, 5.0f, 0.3f},
        {2001.0f, kLetOut, 0.0f, 0.0f, 0.0f, 0.0f},
        {500.0f, kPull, 0.0f, 1.0f, 0.0f, 0.0f},  // the player's duel freezes every opponent
        {200.0f, kNone, 0.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.metres << " m, hold " << c.hold << ", roll " << c.roll);
        ai->Kite_Forward = c.hold == kPull;
        ai->Kite_Backward = c.hold == kLetOut;
        Kite_Fly::Kite_Patch = c.duel;
        kite->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
        ai->Rotate_AI(c.roll);
        const glm::vec3 moved = OneFrameFrom(c.metres);
        EXPECT_NEAR(moved.z, c.along * kDt, 1e-4f);
        EXPECT_NEAR(moved.y, c.up * kDt, 1e-4f);
        // It faces its anchor and keeps its roll; its volume lies along its string.
        EXPECT_NEAR(kite->transform().eulerAngles().z, c.roll, 1e-3f);
        EXPECT_NEAR(volume->size.z, c.metres / 20.0f, 1e-3f);
        EXPECT_NEAR(volume->center.z, c.metres / 40.0f, 1e-3f);
    }
    EXPECT_LT(engine.time().time(), 2.0) << "the routine's first wait must still be running";
}

TEST_F(AIKiteTest, FlightRoutineRunsItsPatternWithDrawnWaits) {
    struct State {
        bool pull, letOut;
        float roll;
        int minWait, maxWait;
    };
    // The first entry is the state at start (step 1 keeps the flags as they are).
    const std::vector<State> pattern = {
        {false, false, 0.0f, 2, 3}, {false, true, 0.0f, 5, 7},   {false, false, 0.0f, 5, 8},
        {false, true, 0.0f, 3, 4},  {true, false, 180.0f, 5, 8}, {false, false, 0.0f, 5, 8},
        {true, false, 0.0f, 2, 4},  {false, false, 0.0f, 2, 3},  // step 8 holds, step 1 of the next cycle waits
        {false, true, 0.0f, 5, 7},
    };
    // Far from its anchor, so no push-out or limit changes what the flags do.
    size_t index = 0;
    double enteredAt = 0.0;
    int wait = ai->rr();
    EXPECT_GE(wait, 2);
    EXPECT_LE(wait, 3);
    auto same = [&](const State& s) {
        return ai->Kite_Forward == s.pull && ai->Kite_Backward == s.letOut &&
               std::abs(kite->transform().eulerAngles().z - s.roll) < 1e-2f;
    };
    for (int frame = 0; frame < 60 * 60 && index + 1 < pattern.size(); ++frame) {
        kite->transform().SetPosition({0.0f, 0.0f, 50.0f});
        run.Frames(1);
        if (same(pattern[index])) continue;
        ++index;
        SCOPED_TRACE(index);
        ASSERT_TRUE(same(pattern[index])) << "unexpected flags or roll";
        EXPECT_NEAR(engine.time().time() - enteredAt, wait, 0.02) << "the previous wait was RR seconds";
        enteredAt = engine.time().time();
        wait = ai->rr();
        EXPECT_GE(wait, pattern[index].minWait);
        EXPECT_LE(wait, pattern[index].maxWait);
    }
    EXPECT_EQ(index + 1, pattern.size()) << "the whole cycle and the start of the next one ran";
}

TEST_F(AIKiteTest, CutOpponentDriftsLosesItsStringAndGoesThreeSecondsLater) {
    ai->AI_CUT_Dance_Animation();  // unset: skipped
    auto* dance = engine.scene().CreateObject("Body", kite).AddComponent<engine::Animation>();
    dance->AddClip("HipHop", {{{0.0f}, {1.0f}}, true});
    ai->AI_Anim_Obj = dance;
    ai->AI_CUT_Dance_Animation();
    EXPECT_EQ(dance->playingName(), "HipHop");

    engine::Ref<engine::GameObject> root(set);
    ai->Cut_AIKite = 1;
    const glm::vec3 moved = OneFrameFrom(500.0f);
    EXPECT_NEAR(moved.z, 5.0f * kDt, 1e-4f);
    EXPECT_EQ(volume->size, glm::vec3(0.0f));
    EXPECT_FALSE(line->enabled());
    run.Frames(3 * 60 - 2);
    EXPECT_TRUE(root) << "still there just before 3 s";
    run.Frames(2);
    EXPECT_FALSE(root) << "the whole set is gone 3 s after the first cut frame";
}

TEST_F(AIKiteTest, PausedItNeitherMovesNorAdvancesItsRoutine) {
    engine.time().SetTimeScale(0.0f);
    const glm::vec3 at = kite->transform().position();
    const bool letOut = ai->Kite_Backward;
    run.Frames(60 * 20);
    EXPECT_EQ(kite->transform().position(), at);
    EXPECT_EQ(ai->Kite_Backward, letOut);
    engine.time().SetTimeScale(1.0f);
    run.Frames(60 * 4);
    EXPECT_TRUE(ai->Kite_Backward) << "after its first wait it lets out";
}

}  // namespace
}  // namespace game
