/*
 * Checks when routines run, wait, resume and end, by the frame numbers that one routine writes
 * down. Waits are in game time, so the time scale stretches or stops them, while calls queued with
 * a due time go by wall time. Frames last 1/60 s, which turns each wait into an exact number of
 * frames to run.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/Engine.h"
#include "support/HeadlessRunner.h"

namespace engine {
namespace {

// Marks the frame at which each step of its routine ran.
class Timed : public Component {
public:
    std::vector<long> marks;
    bool finished = false;
    // The number of marks tells how far the routine got: one when started, two after the wait,
    // three a frame later.
    Routine WaitThenMark(float seconds) {
        marks.push_back(engine().time().frameCount());
        co_await Wait(seconds);
        marks.push_back(engine().time().frameCount());
        co_await NextFrame();
        marks.push_back(engine().time().frameCount());
        finished = true;
    }
};

// The engine has to be declared first, because the members after it are built from it.
struct RoutineFixture : ::testing::Test {
    Engine engine;
    testsupport::HeadlessRunner run{engine};
    GameObject& obj = engine.scene().CreateObject("Owner");
    Timed* timed = obj.AddComponent<Timed>();
};

TEST_F(RoutineFixture, RunsToFirstWaitAtOnceThenResumesAfterGameTime) {
    run.Frames(1);
    timed->StartRoutine(timed->WaitThenMark(1.6f));
    // The first mark is made inside StartRoutine, with no frame run since.
    ASSERT_EQ(timed->marks, (std::vector<long>{1}));
    run.Frames(95);
    EXPECT_EQ(timed->marks.size(), 1u) << "1.6 s is 96 frames of 1/60 s";
    run.Frames(1);
    // Started in frame 1 with a wait of 96 frames, so it resumes in frame 97.
    EXPECT_EQ(timed->marks, (std::vector<long>{1, 97}));
    run.Frames(1);
    EXPECT_EQ(timed->marks, (std::vector<long>{1, 97, 98}));
    EXPECT_EQ(engine.routines().running(), 0);
}

TEST_F(RoutineFixture, TimeScaleZeroHoldsTheWait) {
    timed->StartRoutine(timed->WaitThenMark(0.5f));
    engine.time().SetTimeScale(0.0f);
    // 300 frames are 5 s of wall time, ten times the wait, yet none of it counts. Afterwards the
    // full 30 frames of 0.5 s are still to go.
    run.Frames(300);
    EXPECT_EQ(timed->marks.size(), 1u);
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), 0.0f);
    EXPECT_GT(engine.time().unscaledTime(), 4.9);
    engine.time().SetTimeScale(1.0f);
    run.Frames(29);
    EXPECT_EQ(timed->marks.size(), 1u);
    run.Frames(1);
    EXPECT_EQ(timed->marks.size(), 2u);
}

// How long a still screen may sleep: until the first routine's wait is over at the time scale now, or
// the first queued call is due; at once for a frame's wait; for ever when nothing waits or game time stands.
TEST_F(RoutineFixture, TheEngineSaysWhenTheNextRoutineOrQueuedCallIsDue) {
    EXPECT_EQ(engine.SecondsToNextDue(), std::numeric_limits<double>::infinity());
    timed->StartRoutine(timed->WaitThenMark(1.0f));
    EXPECT_NEAR(engine.SecondsToNextDue(), 1.0, 1e-6);
    engine.time().SetTimeScale(0.5f);
    // 1 s of game time at half speed takes 2 s of wall time.
    EXPECT_NEAR(engine.SecondsToNextDue(), 2.0, 1e-6) << "game time runs at half speed";
    engine.time().SetTimeScale(0.0f);
    EXPECT_EQ(engine.SecondsToNextDue(), std::numeric_limits<double>::infinity());
    engine.mainThread().PostAt(engine.time().unscaledTime() + 0.25, [] {});
    EXPECT_NEAR(engine.SecondsToNextDue(), 0.25, 1e-6) << "wall time runs on";
    engine.mainThread().Post([] {});
    // A call posted without a time is due at once and comes before the one due in 0.25 s.
    EXPECT_EQ(engine.SecondsToNextDue(), 0.0);
    // Delivers the posted call while the scale is still 0, so the routine's wait stays at a full
    // second for the 60 frames below.
    run.Frames(1);
    engine.time().SetTimeScale(1.0f);
    run.Frames(60);
    EXPECT_EQ(timed->marks.size(), 2u);
    EXPECT_EQ(engine.SecondsToNextDue(), 0.0) << "waiting for the next frame";
}

TEST(Routine, EndsWhenOwnerIsDestroyedDeactivatedOrStopped) {
    enum class Ending { Destroy, Deactivate, Stop };
    for (Ending ending : {Ending::Destroy, Ending::Deactivate, Ending::Stop}) {
        SCOPED_TRACE(static_cast<int>(ending));
        Engine engine;
        testsupport::HeadlessRunner run(engine);
        GameObject& obj = engine.scene().CreateObject("Owner");
        Timed* timed = obj.AddComponent<Timed>();
        timed->StartRoutine(timed->WaitThenMark(0.1f));
        EXPECT_EQ(engine.routines().running(), 1);
        // The object goes at the end of the next frame, so the count is checked after one has run.
        if (ending == Ending::Destroy) engine.Destroy(&obj);
        if (ending == Ending::Deactivate) obj.SetActive(false);
        if (ending == Ending::Stop) timed->StopAllRoutines();
        run.Frames(1);
        EXPECT_EQ(engine.routines().running(), 0);
        // After a destroy `timed` and `obj` are gone and must not be touched.
        if (ending != Ending::Destroy) {
            obj.SetActive(true);
            // The wait of 0.1 s is 6 frames, so 20 leave ample time for a routine that was wrongly
            // kept to show itself.
            run.Frames(20);
            EXPECT_EQ(timed->marks.size(), 1u) << "an ended routine never resumes";
        }
    }
}

TEST_F(RoutineFixture, RoutinesResumeInTheOrderTheyStarted) {
    std::vector<int> order;
    struct Orderer : Component {
        std::vector<int>* order;
        Routine Mark(int id) {
            co_await Wait(0.1f);
            order->push_back(id);
        }
    };
    auto* o = obj.AddComponent<Orderer>();
    o->order = &order;
    // All three waits end in the same frame. The ids are out of order so that the start order
    // cannot be mistaken for sorting by number.
    for (int id : {3, 1, 2}) o->StartRoutine(o->Mark(id));
    run.Frames(10);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}

TEST_F(RoutineFixture, RoutineCannotStartOnInactiveObject) {
    obj.SetActive(false);
    timed->StartRoutine(timed->WaitThenMark(0.1f));
    // Not even the part before the first wait has run.
    EXPECT_TRUE(timed->marks.empty());
    EXPECT_EQ(engine.routines().running(), 0);
}

}  // namespace
}  // namespace engine
