/*
 * Puts a component that sleeps through its update into a frame with a limit of 5 and reads the
 * line written when the frame ends. With the object switched off, the same step must end quietly.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/FrameLog.h"
#include "engine/GameObject.h"

namespace engine {
namespace {

struct Dawdler : Component {
    // Sleeps at least 6 ms, so the frame is sure to pass the limit.
    void Update() override { std::this_thread::sleep_for(std::chrono::milliseconds(6)); }
};

// A slow frame's line names the steps that took the time, the slowest update and what was logged;
// a quick frame writes nothing.
TEST(FrameLog, ASlowFrameSaysWhatRanInIt) {
    Engine engine;
    FrameLog frames(5.0);
    engine.SetFrameLog(&frames);
    engine.scene().CreateObject("dawdler").AddComponent<Dawdler>();
    Log::Capture log;
    frames.BeginFrame(7);
    engine.Step(1.0f / 60);
    // Logged between BeginFrame and EndFrame, so it belongs to frame 7.
    Log::Info("Loading something.");
    EXPECT_TRUE(frames.EndFrame());
    ASSERT_EQ(log.Count("Slow frame 7: "), 1);
    // Relies on the slow-frame line being the last one logged.
    const std::string& line = log.lines().back().text;
    EXPECT_NE(line.find(" update "), std::string::npos) << line;
    EXPECT_NE(line.find("slowest update engine::(anonymous namespace)::Dawdler"), std::string::npos) << line;
    EXPECT_NE(line.find("logged: Loading something."), std::string::npos) << line;
    EXPECT_EQ(line.find("physics"), std::string::npos) << "steps under half a millisecond are left out: " << line;

    // An inactive object gets no Update, so frame 8 has no sleep in it.
    engine.scene().Find("dawdler")->SetActive(false);
    frames.BeginFrame(8);
    engine.Step(1.0f / 60);
    EXPECT_FALSE(frames.EndFrame());
    EXPECT_EQ(log.Count("Slow frame 8"), 0);
}

}  // namespace
}  // namespace engine
