/*
 * Drives an engine frame by frame through a headless runner and compares counters taken before a
 * pause with those after it. A hold on the pause is a request under a reason's name: the next
 * frame applies it, and the pause lasts until no reason is left. The component on the object
 * supplies the evidence, since its updates, its routine and its pause hook each leave a trace. The
 * last test needs no engine and checks the listeners of the app's state by themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/HeadlessRunner.h"

namespace engine {
namespace {

// Counts updates and routine ticks, and records what the pause hook heard.
class Paused : public Component {
public:
    int updates = 0;
    int ticks = 0;
    std::vector<bool> heard;
    void Start() override { StartRoutine(Tick()); }
    void Update() override { ++updates; }
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }

private:
    // Suspends before each count, so every frame that resumes routines adds one tick. The loop has
    // no end of its own.
    Routine Tick() {
        for (;;) {
            co_await Wait(0.0f);
            ++ticks;
        }
    }
};

struct PauseFixture : ::testing::Test {
    Engine engine;
    testsupport::HeadlessRunner run{engine};
    // Members are built in declaration order, so the engine and its runner must stay above this
    // line.
    Paused* c = engine.scene().CreateObject("A").AddComponent<Paused>();
};

TEST_F(PauseFixture, PauseStopsUpdatesRoutinesAndGameTimeButNotWallTimeOrTheQueue) {
    run.Frames(10);
    const int updates = c->updates;
    const int ticks = c->ticks;
    const double gameTime = engine.time().time();
    const double wallTime = engine.time().unscaledTime();
    engine.HoldPause("ad", true);
    EXPECT_FALSE(engine.applicationPaused()) << "takes effect at the next frame";
    int drained = 0;
    // The comma makes one loop body of both calls: post, then run the frame that should deliver
    // it.
    for (int i = 0; i < 60; ++i) engine.mainThread().Post([&] { ++drained; }), run.Frames(1);
    EXPECT_TRUE(engine.applicationPaused());
    EXPECT_EQ(c->updates, updates);
    EXPECT_EQ(c->ticks, ticks);
    EXPECT_DOUBLE_EQ(engine.time().time(), gameTime);
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), 0.0f);
    // 60 frames of 1/60 s make one second of wall time.
    EXPECT_NEAR(engine.time().unscaledTime() - wallTime, 1.0, 1e-4);
    EXPECT_EQ(drained, 60) << "main-thread work is delivered while paused";
    engine.HoldPause("ad", false);
    run.Frames(1);
    // One frame gives one update: the 60 paused frames are not caught up.
    EXPECT_EQ(c->updates, updates + 1);
    EXPECT_EQ(c->ticks, ticks + 1);
    EXPECT_EQ(c->heard, (std::vector<bool>{true, false}));
}

TEST_F(PauseFixture, EachReasonHoldsThePauseUntilItsOwnerLetsGo) {
    run.Frames(1);
    engine.HoldPause("ad", true);
    engine.HoldPause("background", true);
    run.Frames(1);
    engine.HoldPause("ad", false);
    // Letting go of a reason nobody holds must not release the others.
    engine.HoldPause("unknown", false);
    run.Frames(1);
    EXPECT_TRUE(engine.applicationPaused()) << "still in the background";
    engine.HoldPause("background", false);
    run.Frames(1);
    EXPECT_FALSE(engine.applicationPaused());
    EXPECT_EQ(c->heard, (std::vector<bool>{true, false})) << "one pause and one resume, not one per reason";
}

TEST(AppLifecycle, ListenersHearOnlyChangesAndMayUnsubscribeWhileTold) {
    AppLifecycle lifecycle;
    std::vector<std::string> heard;
    // Declared before the lambda, which reads the id by reference when it is called, after
    // Subscribe has returned it.
    int self = 0;
    self = lifecycle.Subscribe([&](AppState s) {
        heard.push_back(std::string("a:") + AppStateName(s));
        lifecycle.Unsubscribe(self);
    });
    lifecycle.Subscribe([&](AppState s) { heard.push_back(std::string("b:") + AppStateName(s)); });
    // Reports nothing, because the state is Foreground from the start.
    lifecycle.Change(AppState::Foreground);
    lifecycle.Change(AppState::Background);
    lifecycle.Change(AppState::Background);
    lifecycle.Change(AppState::Foreground);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Background", "b:Background", "b:Foreground"}));
}

}  // namespace
}  // namespace engine
