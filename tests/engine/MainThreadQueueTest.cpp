/*
 * Checks that work posted to the engine waits for a frame, runs there ahead of the updates and
 * always on the thread that steps the engine. The first test notes the frame number of each step;
 * the second posts from four threads at once and counts what arrives.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "support/HeadlessRunner.h"

namespace engine {
namespace {

// Records the frame step in which posted work ran, next to the component's updates.
class StepLog : public Component {
public:
    // Borrows the list, so the test declares it before the engine.
    explicit StepLog(std::vector<std::string>* log) : log_(log) {}
    void Update() override { log_->push_back("Update " + std::to_string(engine().time().frameCount())); }

private:
    std::vector<std::string>* log_;
};

TEST(MainThreadQueue, PostedWorkRunsAtTheNextFramesEventStepBeforeUpdates) {
    std::vector<std::string> log;
    Engine engine;
    testsupport::HeadlessRunner run(engine);
    engine.scene().CreateObject("A").AddComponent<StepLog>(&log);
    run.Frames(1);
    engine.mainThread().Post([&] {
        log.push_back("posted " + std::to_string(engine.time().frameCount()));
        // Work posted while draining waits for the frame after.
        engine.mainThread().Post([&] { log.push_back("chained " + std::to_string(engine.time().frameCount())); });
    });
    EXPECT_TRUE(log.size() == 1) << "nothing runs inside Post";
    run.Frames(2);
    // The first call is posted after frame 1, so it runs in frame 2 before that frame's update.
    // The call it posts itself runs in frame 3.
    EXPECT_EQ(log, (std::vector<std::string>{"Update 1", "posted 2", "Update 2", "chained 3", "Update 3"}));
}

TEST(MainThreadQueue, WorkFromOtherThreadsAllArrivesOnTheMainThread) {
    Engine engine;
    testsupport::HeadlessRunner run(engine);
    const auto mainId = std::this_thread::get_id();
    // Plain variables without a lock: the posted calls touch them from run.Frames, after the
    // posting threads have ended.
    int ran = 0;
    bool allOnMain = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                engine.mainThread().Post([&] {
                    ++ran;
                    allOnMain = allOnMain && std::this_thread::get_id() == mainId;
                });
        });
    // Joining first means that all 4 x 250 = 1000 calls are queued before the one frame that must
    // drain them.
    for (auto& t : threads) t.join();
    EXPECT_EQ(ran, 0);
    run.Frames(1);
    EXPECT_EQ(ran, 1000);
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(engine.mainThread().pending(), 0u);
}

}  // namespace
}  // namespace engine
