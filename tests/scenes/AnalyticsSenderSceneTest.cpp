#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "game/analytics/GameAnalytics_INIT_Script.h"
#include "scenes/Scenes.h"
#include "services/DeviceClock.h"
#include "support/FakeAnalytics.h"
#include "support/HeadlessRunner.h"

namespace scenes {
namespace {

// Whichever scene a run starts in, the sender is there after the first frame and has started the service;
// going through the other scenes keeps that one sender.
TEST(AnalyticsSenderScenes, EveryFirstSceneCarriesTheOneSender) {
    engine::Log::SetQuiet(true);
    for (const char* first : {"Home", "Loading", "Kite_Fly"}) {
        SCOPED_TRACE(first);
        auto store = engine::ProgressStore::InMemory();
        services::FakeClock clock;
        testsupport::FakeAnalytics analytics;
        engine::Engine engine(3);
        testsupport::HeadlessRunner run(engine);
        engine.Provide<engine::ProgressStore>(store.get());
        engine.Provide<services::DeviceClock>(&clock);
        engine.Provide<services::Analytics>(&analytics);
        RegisterScenes(engine);
        engine.LoadScene(first);
        run.Frames(2);
        game::GameAnalytics_INIT_Script* sender = game::GameAnalytics_INIT_Script::instance;
        ASSERT_NE(sender, nullptr);
        EXPECT_EQ(analytics.initializations, 1);
        for (const char* next : {"Home", "Loading", "Kite_Fly", "Home"}) {
            engine.LoadScene(next);
            run.Frames(3);
        }
        EXPECT_EQ(game::GameAnalytics_INIT_Script::instance, sender);
        EXPECT_EQ(analytics.initializations, 1);
    }
    engine::Log::SetQuiet(false);
}

}  // namespace
}  // namespace scenes
