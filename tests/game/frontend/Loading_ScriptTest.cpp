/*
 * Runs the loading scene frame by frame on an in-memory store. One test checks that the play scene
 * is built at once in the background but shown only after a fixed number of ticks. The other
 * checks that entering the loading scene brings back time scale and sound after a paused level.
 * The fixture counts builds of the play scene, so building it twice would be noticed.
 */
#include <gtest/gtest.h>

#include "engine/ProgressStore.h"
#include "engine/audio/Audio.h"
#include "game/common/StoreKeys.h"
#include "game/frontend/Loading_Script.h"
#include "game/frontend/Sound_Manager.h"
#include "scenes/LoadingScene.h"
#include "support/HeadlessRunner.h"

namespace game {
namespace {

class LoadingTest : public ::testing::Test {
protected:
    LoadingTest() {
        engine.Provide<engine::ProgressStore>(store.get());
        engine.RegisterScene("Loading", scenes::BuildLoading);
        engine.RegisterScene("Kite_Fly", [this](engine::Scene& s) {
            ++playBuilds;
            s.CreateObject("Play");
        });
    }
    void EnterLoading() {
        engine.LoadScene("Loading");
        run.Frames(1);
        ASSERT_EQ(engine.scene().name(), "Loading");
    }

    // Declared before the engine, so the store outlives the engine that was given its raw pointer.
    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    engine::Engine engine;
    testsupport::HeadlessRunner run{engine};
    int playBuilds = 0;
};

TEST_F(LoadingTest, HoldsThePlaySceneBackFor99Ticks) {
    EnterLoading();
    // EnterLoading ran one frame already. This frame and the next 98 make 100, when ticks() reads
    // 98; one more frame brings the switch.
    run.Frames(1);
    EXPECT_EQ(playBuilds, 1) << "the play scene is built in the background at once";
    run.Frames(98);
    EXPECT_EQ(engine.scene().name(), "Loading");
    EXPECT_FLOAT_EQ(engine.scene().Find("Loading_Script")->GetComponent<Loading_Script>()->ticks(), 98.0f);
    run.Frames(1);
    EXPECT_EQ(engine.scene().name(), "Kite_Fly");
    EXPECT_EQ(playBuilds, 1) << "the switch uses the scene built in the background";
}

TEST_F(LoadingTest, StartRestoresTimeAndSoundAfterAPausedLevel) {
    struct Case {
        int music;
        // A kMusic of 0 means on: the stored volume 0.4 is halved, giving a master volume of 0.2.
        // With 1 the master stays at 0.
        float masterAfter;
    } cases[] = {{1, 0.0f}, {0, 0.4f * 0.5f}};
    EnterLoading();
    run.Frames(1);  // the sound player exists from here on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        store->SetInt(keys::kMusic, c.music);
        store->SetFloat(keys::kVolume, 0.4f);
        store->SetInt(keys::kChkHome, 7);
        // As the pause panel leaves it.
        engine.time().SetTimeScale(0.0f);
        engine.module<engine::Audio>().SetMasterVolume(0.0f);
        EnterLoading();
        if (Sound_Manager::instance) Sound_Manager::instance->BG_Stop();
        run.Frames(1);
        EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
        EXPECT_FLOAT_EQ(engine.module<engine::Audio>().masterVolume(), c.masterAfter);
        EXPECT_EQ(store->GetInt(keys::kChkHome), 0);
        ASSERT_NE(Sound_Manager::instance, nullptr);
        EXPECT_FLOAT_EQ(Sound_Manager::instance->BG_Sound->volume, c.music == 0 ? 0.7f : 0.0f);
    }
}

}  // namespace
}  // namespace game
