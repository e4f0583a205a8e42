/*
 * Drives the persistent sound player through its three jobs: playing effects and music according
 * to the stored switches, turning a completed reward video into a free spin, and counting down the
 * cooldown that follows. Tests and player talk mostly through store keys: a test sets a key, runs
 * a frame and reads the result. In both kSound and kMusic, 0 means on and 1 means off. The player
 * has to be loaded and given a frame before its instance is used.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ProgressStore.h"
#include "game/common/StoreKeys.h"
#include "game/frontend/Sound_Manager.h"
#include "scenes/SoundPlayer.h"
#include "support/HeadlessRunner.h"

namespace game {
namespace {

// Sets only the length. Each call returns a separate clip, so a test can tell by the pointer which
// one a source holds.
engine::AudioClipRef Clip(float length) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->length = length;
    return clip;
}

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() {
        engine.Provide<engine::ProgressStore>(store.get());
        engine.RegisterScene("Menu", scenes::AddSoundPlayer);
        engine.LoadScene("Menu");
        // Lets the player start before the test body runs. Its start sets the cooldown to 0, so a
        // cooldown stored earlier than this would be lost.
        run.Frames(1);
    }
    Sound_Manager& sound() { return *Sound_Manager::instance; }
    // Looks in the current scene and in the persistent one, because the surviving player lives in
    // the latter while a reload adds a copy to the former. An inactive copy is not counted.
    int ActiveSoundPlayers() {
        int count = 0;
        for (engine::Scene* s : {&engine.scene(), &engine.persistentScene()})
            for (const auto& o : s->objects()) count += o->name() == "SOUND" && o->activeInHierarchy();
        return count;
    }

    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    engine::Engine engine;
    testsupport::HeadlessRunner run{engine};
};

TEST_F(SoundManagerTest, OnePlayerSurvivesReloadsAndKeepsItsCooldownRunning) {
    Sound_Manager* first = Sound_Manager::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(engine.IsPersistent(first->gameObject()));
    // A request together with a completed video is what grants the spin and starts the 150-second
    // cooldown.
    store->SetInt(keys::kRewardVideoCall, 1);
    store->SetInt(keys::kVideoCompleted, 1);
    run.Frames(1);
    ASSERT_EQ(store->GetInt(keys::kEnableTime), 150);
    // Each reload builds the menu with another SOUND object in it. Within two frames only the
    // first player may be left active.
    for (int reload = 0; reload < 3; ++reload) {
        engine.LoadScene("Menu");
        run.Frames(2);
        EXPECT_EQ(ActiveSoundPlayers(), 1);
    }
    EXPECT_EQ(Sound_Manager::instance, first);
    // Two seconds of countdown went by in the reloads; the copies did not reset it to 0.
    run.Seconds(10.0);
    EXPECT_EQ(store->GetInt(keys::kEnableTime), 150 - 10);
}

TEST_F(SoundManagerTest, FreeSpinGrantConsumesTheCompletedVideo) {
    struct Case {
        int videoCompleted, videoCall;
        int spins, enableTime;
    } cases[] = {
        {1, 1, 1, 150},  // the wheel asked for this video: one spin and the cooldown
        {1, 0, 0, 0},    // not asked for: consumed without a grant
        {0, 1, 0, 0},    // no completed video yet: the request stays pending
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "completed " << c.videoCompleted << " call " << c.videoCall);
        store->SetInt(keys::kTotalSpin, 0);
        // The first case leaves 150 here, which would make the later cases, expecting 0, fail.
        store->SetInt(keys::kEnableTime, 0);
        store->SetInt(keys::kVideoCompleted, c.videoCompleted);
        store->SetInt(keys::kRewardVideoCall, c.videoCall);
        run.Frames(1);
        EXPECT_EQ(store->GetInt(keys::kTotalSpin), c.spins);
        EXPECT_EQ(store->GetInt(keys::kEnableTime), c.enableTime);
        EXPECT_EQ(store->GetInt(keys::kVideoCompleted), 0);
        // A grant clears the request. Without one the request keeps its value, so in the third
        // case it is still 1 and can be met by a later video.
        EXPECT_EQ(store->GetInt(keys::kRewardVideoCall), c.spins == 1 ? 0 : c.videoCall);
        run.Frames(1);
        EXPECT_EQ(store->GetInt(keys::kTotalSpin), c.spins) << "granted once only";
        store->SetInt(keys::kRewardVideoCall, 0);
    }
}

TEST_F(SoundManagerTest, CooldownCountsDownOncePerSecondOfGameTimeToZero) {
    store->SetInt(keys::kRewardVideoCall, 1);
    store->SetInt(keys::kVideoCompleted, 1);
    run.Frames(1);
    // 60 frames make one second of game time, so the cooldown goes from 150 to 149.
    run.Frames(60);
    EXPECT_EQ(store->GetInt(keys::kEnableTime), 149);
    engine.time().SetTimeScale(0.0f);
    run.Seconds(5.0);
    EXPECT_EQ(store->GetInt(keys::kEnableTime), 149) << "game time stands still while paused";
    engine.time().SetTimeScale(1.0f);
    // 148 more seconds take 149 down to 1. The last second is run separately to catch the step to
    // 0.
    run.Frames(60 * 148);
    EXPECT_EQ(store->GetInt(keys::kEnableTime), 1);
    run.Frames(60);
    EXPECT_EQ(store->GetInt(keys::kEnableTime), 0);
    // Two further seconds give the countdown routine time to finish. A routine still running here
    // would have outlived its cooldown.
    run.Frames(120);
    EXPECT_EQ(engine.routines().runningFor(&sound()), 0) << "the countdown has ended";
}

// Works without the fixture, because the old cooldown of 90 has to be in the store before the
// player starts, and the fixture loads the scene in its constructor.
TEST(SoundManager, StartResetsACooldownLeftByAnEarlierRun) {
    auto store = engine::ProgressStore::InMemory();
    store->SetInt(keys::kEnableTime, 90);
    engine::Engine engine;
    testsupport::HeadlessRunner run(engine);
    engine.Provide<engine::ProgressStore>(store.get());
    engine.RegisterScene("Menu", scenes::AddSoundPlayer);
    engine.LoadScene("Menu");
    run.Frames(2);
    EXPECT_EQ(store->GetInt(keys::kEnableTime), 0);
}

TEST_F(SoundManagerTest, EffectsPlayTheirSourceOnlyWhileTheSoundSwitchIsOn) {
    using Op = void (Sound_Manager::*)();
    // Pairs each effect method with the source it must play, as member pointers, so one loop
    // covers them all. A method wired to another source fails in its own row.
    struct Case {
        Op op;
        engine::Ref<engine::AudioSource> Sound_Manager::*source;
    } cases[] = {
        {&Sound_Manager::BT_CLICK_Sound, &Sound_Manager::BT_Sound},
        {&Sound_Manager::Alert_Open_Sound, &Sound_Manager::BT_Sound_2},
        {&Sound_Manager::BT_BUY_CLICK_Sound, &Sound_Manager::BT_Buy_Sound},
        {&Sound_Manager::BT_Spin_CLICK_Sound, &Sound_Manager::BT_SpinWheel},
        {&Sound_Manager::LVL_Complete_Sound, &Sound_Manager::LVL_Complete},
        {&Sound_Manager::GameOver_Sound, &Sound_Manager::GAME_OVER},
        {&Sound_Manager::PointCollect_Sound, &Sound_Manager::POINT_Collect_S},
        {&Sound_Manager::Horn_Sound, &Sound_Manager::Horn_S},
        {&Sound_Manager::ClockAlert_Sound, &Sound_Manager::Clock},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        engine::AudioSource& source = *(sound().*cases[i].source);
        source.clip = Clip(1.0f);
        // The off case comes first, while the source is silent; after a successful play
        // isPlaying() could no longer show that the switch was obeyed.
        store->SetInt(keys::kSound, 1);
        (sound().*cases[i].op)();
        EXPECT_FALSE(source.isPlaying());
        store->SetInt(keys::kSound, 0);
        (sound().*cases[i].op)();
        EXPECT_TRUE(source.isPlaying());
        source.Stop();
    }
}

TEST_F(SoundManagerTest, MusicSwitchesBetweenMenuAndPlayScene) {
    engine::AudioSource& menu = *sound().BG_Sound;
    engine::AudioSource& play = *sound().Playarea_BG;
    // Every slot gets its own clip, since the player may pick any of them. The check further down
    // accepts whichever was chosen, as long as it comes from this list.
    for (auto& clip : sound().Playarea_Clip) clip = Clip(30.0f);
    EXPECT_FLOAT_EQ(menu.volume, 0.7f);

    store->SetInt(keys::kMusic, 1);
    sound().PlayareaBG_Sound();
    EXPECT_FALSE(play.isPlaying()) << "music off: no track";
    EXPECT_FLOAT_EQ(menu.volume, 0.0f) << "the menu music goes quiet in every case";

    store->SetInt(keys::kMusic, 0);
    sound().PlayareaBG_Sound();
    EXPECT_TRUE(play.isPlaying());
    EXPECT_FLOAT_EQ(play.volume, 0.3f);
    EXPECT_NE(std::find(sound().Playarea_Clip.begin(), sound().Playarea_Clip.end(), play.clip),
              sound().Playarea_Clip.end());

    // Going back to the menu reverses the volumes: the menu track returns to 0.7 and the play
    // track drops to 0.
    sound().BG_Play();
    EXPECT_FLOAT_EQ(menu.volume, 0.7f);
    EXPECT_FLOAT_EQ(play.volume, 0.0f);
}

}  // namespace
}  // namespace game
