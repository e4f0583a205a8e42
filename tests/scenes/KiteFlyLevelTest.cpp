/*
 * Drives the play scene through its buttons, the Enter key and the game's static state, and checks
 * panels, scene changes, sound and stored values. Play enters by way of the loading scene, and
 * Press clicks a button by name and runs one frame. To end a level, a test sets the cut count, the
 * game-over flag or the cut player kite once the scene is running, waits 2.5 seconds for the
 * result and goes on from there.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "game/common/StoreKeys.h"
#include "game/flight/AI_Kite.h"
#include "game/flight/AI_Spawing.h"
#include "game/flight/Kite_Fly.h"
#include "game/frontend/Sound_Manager.h"
#include "game/level/PlayArea.h"
#include "scenes/HomeScene.h"
#include "scenes/KiteFlyLevel.h"
#include "scenes/Scenes.h"
#include "support/HeadlessRunner.h"

namespace scenes {
namespace {

namespace keys = game::keys;

// The whole game's scenes, entered through the loading scene as a player would.
class PlaySceneTest : public ::testing::Test {
protected:
    PlaySceneTest() {
        engine::Log::SetQuiet(true);
        engine.Provide<engine::ProgressStore>(store.get());
        store->SetInt(keys::kLevelNo, 1);
        // The music test expects this same 0.7 back on the menu track.
        store->SetFloat(keys::kVolume, 0.7f);
        RegisterScenes(engine);
        // Registered after the real scenes so that it takes the place of the real home screen. A
        // test that needs that screen registers BuildHome over it again.
        engine.RegisterScene("Home", [](engine::Scene& s) { s.CreateObject("Home_Stand_In"); });
    }
    ~PlaySceneTest() override { engine::Log::SetQuiet(false); }

    // Can be called again from any scene. The two extra frames let the new scene settle before a
    // test looks at it.
    void Play() {
        engine.LoadScene("Loading");
        ASSERT_TRUE(run.Until([this] { return engine.scene().name() == "Kite_Fly"; }, 200));
        run.Frames(2);
    }
    // The frame after the click lets its effect show, so callers can check panels and scene names
    // at once. A failed ASSERT leaves only this helper, not the test.
    void Press(const char* name) {
        engine::GameObject* object = engine.Find(name);
        ASSERT_NE(object, nullptr) << name << " is not on screen";
        ASSERT_TRUE(object->GetComponent<engine::Button>()->Click()) << name;
        run.Frames(1);
    }
    bool Shown(const char* name) { return engine.Find(name) != nullptr; }

    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    engine::Engine engine{17};
    testsupport::HeadlessRunner run{engine};
};

TEST_F(PlaySceneTest, PauseResumeAndTheLossPanelThroughTheButtons) {
    Play();
    EXPECT_EQ(engine.Find("Current_Level_TXT")->GetComponent<engine::Text>()->text, "LEVEL - 1");
    Press("BT_Pause");
    EXPECT_TRUE(Shown("Pause_Can"));
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.0f);
    Press("BT_Resume");
    EXPECT_FALSE(Shown("Pause_Can"));
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);

    // The loss is set by hand, with time running again after the resume.
    game::PlayArea::IS_Gameover = 1;
    run.Seconds(2.5);
    EXPECT_TRUE(Shown("GameOver_Can"));
    EXPECT_FALSE(Shown("LevelUP_Can"));
    Press("GameOver_Restart");
    EXPECT_EQ(engine.scene().name(), "Loading");
}

// A cut kite falls onto the rooftops and lies there: the string-length readout settles instead of
// climbing on, and an opponent cut in the same level lands as well.
TEST_F(PlaySceneTest, CutKitesComeToRestOnTheRooftops) {
    Play();
    run.Seconds(8.0);  // the kite well out over the roofs
    engine::GameObject* opponent = engine.Find("AI_Spawner_1")->GetComponent<game::AI_Spawing>()->clone_TEMP.get();
    ASSERT_NE(opponent, nullptr);
    engine::GameObject& rival = opponent->GetComponentInChildren<game::AI_Kite>()->gameObject();
    // The rival may be destroyed while time runs, which would leave the plain reference dangling.
    // The Ref turns false in that case, so it is checked before the rival is read again.
    engine::Ref<engine::GameObject> rivalRef(&rival);
    rival.GetComponent<game::AI_Kite>()->Cut_AIKite = 1;
    rival.AddComponent<engine::RigidBody>();  // as the duel does
    game::Kite_Fly::Cut_PlayerKite = 1;
    auto readout = [this] { return engine.Find("Distance_TXT")->GetComponent<engine::Text>()->text; };
    engine::GameObject* kite = engine.Find("Player_Kite");
    // The rival is looked at early because a cut opponent is removed after a while; the player's
    // kite gets 12 seconds more to settle.
    run.Seconds(2.5);
    ASSERT_TRUE(rivalRef);
    EXPECT_GT(rival.transform().position().y, -2.5f) << "the rival lies on the roof until it is taken away";
    run.Seconds(12.0);
    const std::string settled = readout();
    const float y = kite->transform().position().y;
    run.Seconds(10.0);
    EXPECT_EQ(readout(), settled);
    EXPECT_GT(y, -2.5f);
    // The readout has to match exactly after ten more seconds, while the height may still shift by
    // up to 0.05.
    EXPECT_NEAR(kite->transform().position().y, y, 0.05f);
}

TEST_F(PlaySceneTest, TheLossPanelShowsWhatTheLossPaid) {
    store->SetInt(keys::kLevelNo, 6);  // asks for more than two kites
    store->SetInt(keys::kTotalCoins, 100);
    Play();
    // Two cuts stay below level 6's target, so the level ends as a loss that still has kites to
    // pay for.
    game::PlayArea::Cut_Kites = 2.0f;
    game::PlayArea::IS_Gameover = 1;
    run.Seconds(2.5);
    ASSERT_TRUE(Shown("GameOver_Can"));
    // Starting from 100 coins separates the payment from the total: with 145 in the store, the
    // panel must say 45 and not 145. The lower bound is 40, 20 for each of the two kites.
    const int paid = store->GetInt(keys::kTotalCoins) - 100;
    EXPECT_GE(paid, 2 * 20);
    engine::GameObject* earned = engine.Find("GameOver_EarnCoin_TXT");
    ASSERT_NE(earned, nullptr);
    EXPECT_EQ(earned->GetComponent<engine::Text>()->text, "EARNED COINS : " + std::to_string(paid));
}

TEST_F(PlaySceneTest, WinningGoesOnThroughNextToTheNextLevel) {
    Play();
    game::PlayArea::Cut_Kites = 1.0f;  // level 1 asks for one kite
    run.Seconds(2.5);
    ASSERT_TRUE(Shown("LevelUP_Can"));
    // No coins were stored before, so the whole total is this level's earnings.
    EXPECT_EQ(engine.Find("LVL_EarnCoin_TXT")->GetComponent<engine::Text>()->text,
              "EARNED COINS : " + std::to_string(store->GetInt(keys::kTotalCoins)));
    Press("LevelUP_Next");
    ASSERT_TRUE(run.Until([this] { return engine.scene().name() == "Kite_Fly"; }, 200));
    run.Frames(2);
    EXPECT_EQ(engine.Find("Current_Level_TXT")->GetComponent<engine::Text>()->text, "LEVEL - 2");
    EXPECT_FALSE(Shown("LevelUP_Can"));
}

// Enter presses the main button of what is on top: nothing in play, the rate dialog before the
// results under it, then Next; on a loss, Try again.
TEST_F(PlaySceneTest, EnterPressesTheMainButtonOfTheTopPanel) {
    // Holds the key for one frame and releases it for another, so that each call counts as a new
    // press.
    auto enter = [this] {
        engine.input().PressKey(engine::Key::Enter);
        run.Frames(1);
        engine.input().ReleaseKey(engine::Key::Enter);
        run.Frames(1);
    };
    // With this value the rate dialog is due at the next win. It opens when Next is pressed, not
    // together with the win panel.
    store->SetInt(keys::kChkRateUs, 2);
    Play();
    enter();
    EXPECT_FALSE(Shown("Pause_Can"));
    EXPECT_EQ(engine.scene().name(), "Kite_Fly");
    game::PlayArea::Cut_Kites = 1.0f;
    run.Seconds(2.5);
    ASSERT_TRUE(Shown("LevelUP_Can"));
    enter();
    ASSERT_TRUE(Shown("Rate_Dialog"));
    enter();
    EXPECT_FALSE(Shown("Rate_Dialog"));
    EXPECT_EQ(store->GetInt(keys::kRateUsClick), 1);
    EXPECT_EQ(engine.scene().name(), "Kite_Fly") << "the key pressed the dialog's button only";
    // The dialog is gone, so this press reaches Next on the results beneath it.
    enter();
    ASSERT_TRUE(run.Until([this] { return engine.scene().name() == "Kite_Fly" && Shown("HUD"); }, 200));
    run.Frames(2);
    EXPECT_EQ(engine.Find("Current_Level_TXT")->GetComponent<engine::Text>()->text, "LEVEL - 2");

    game::PlayArea::IS_Gameover = 1;
    run.Seconds(2.5);
    ASSERT_TRUE(Shown("GameOver_Can"));
    enter();
    EXPECT_EQ(engine.scene().name(), "Loading");
}

TEST_F(PlaySceneTest, RateDialogComesUpOnceOnNextAndRateNowSilencesIt) {
    store->SetInt(keys::kChkRateUs, 2);
    Play();
    game::PlayArea::Cut_Kites = 1.0f;
    run.Seconds(2.5);
    // The first Next opens the dialog and stays in the scene; only the second one, after Rate_Now,
    // leaves it.
    Press("LevelUP_Next");
    EXPECT_TRUE(Shown("Rate_Dialog"));
    EXPECT_TRUE(engine.Find("Alert")->GetComponent<engine::AudioSource>()->isPlaying())
        << "the dialog opens with a chime";
    EXPECT_EQ(engine.scene().name(), "Kite_Fly");
    Press("Rate_Now");
    EXPECT_FALSE(Shown("Rate_Dialog"));
    EXPECT_EQ(store->GetInt(keys::kRateUsClick), 1);
    Press("LevelUP_Next");
    EXPECT_EQ(engine.scene().name(), "Loading");
}

TEST_F(PlaySceneTest, EachStartShowsTheNextSkyAndTheStoredScenery) {
    // Four skies take turns, so the fifth start is back at the first.
    const char* skies[] = {"sky/sky_1.png", "sky/sky_2.png", "sky/sky_3.png", "sky/sky_4.png", "sky/sky_1.png"};
    for (int start = 0; start < 5; ++start) {
        SCOPED_TRACE(start);
        store->SetInt(keys::kEnvironment, start % 3);
        Play();
        ASSERT_NE(engine.renderSettings().skybox, nullptr);
        EXPECT_EQ(engine.renderSettings().skybox->texture, skies[start]);
        // Exactly one scenery may show, numbered one above the stored value. Start 4 stores 4 % 3
        // = 1, so Environment_2 shows under sky_1.
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(Shown(("Environment_" + std::to_string(n)).c_str()), n - 1 == start % 3) << n;
    }
}

TEST_F(PlaySceneTest, OneSoundPlayerAcrossLoadingAndPlay) {
    Play();
    game::Sound_Manager* first = game::Sound_Manager::instance;
    ASSERT_NE(first, nullptr);
    // Restarts while the time scale is 0, which must not carry over into the next play scene.
    Press("BT_Pause");
    Press("Pause_Restart");
    Play();
    EXPECT_EQ(game::Sound_Manager::instance, first);
    int players = 0;
    // A player that outlives its scene may sit in the persistent scene and a duplicate in the
    // current one, so both are searched. Inactive objects do not count.
    for (engine::Scene* s : {&engine.scene(), &engine.persistentScene()})
        for (const auto& o : s->objects()) players += o->name() == "SOUND" && o->activeInHierarchy();
    EXPECT_EQ(players, 1);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f) << "a restart from the pause panel plays on";
}

TEST_F(PlaySceneTest, PlayHasItsOwnTrackAndHomeBringsTheMenuMusicBack) {
    Play();
    // Held across the scene change, which works because the sound player survives it.
    engine::AudioSource& menu = *game::Sound_Manager::instance->BG_Sound;
    EXPECT_FLOAT_EQ(menu.volume, 0.0f);
    EXPECT_TRUE(engine.Find("Gameplay_Audio")->GetComponent<engine::AudioSource>()->clip != nullptr);
    game::PlayArea::IS_Gameover = 1;
    run.Seconds(2.5);
    Press("GameOver_Home");
    EXPECT_EQ(engine.scene().name(), "Home");
    EXPECT_FLOAT_EQ(menu.volume, 0.7f);
}

// Every level ends with the level's end flag set. However the next play scene is reached, a cut
// opponent there is replaced as in the first.
TEST_F(PlaySceneTest, CutOpponentsComeBackInEveryLaterLevel) {
    engine.RegisterScene("Home", BuildHome);
    store->SetInt(keys::kFirstTimeKiteSelect, 2);  // Play goes straight to the loading scene
    // Found anew on each call, since every play scene builds its own spawner.
    auto slot = [this] { return engine.Find("AI_Spawner_1")->GetComponent<game::AI_Spawing>(); };
    // Waits for the slot to empty before waiting for a new opponent; otherwise the cut one would
    // pass for its own replacement. It gives false when there is no opponent to cut, when the cut
    // one stays longer than 240 frames or when none follows within 960.
    auto cutOpponentReplaced = [&] {
        engine::GameObject* set = slot()->clone_TEMP.get();
        if (set == nullptr) return false;
        set->GetComponentInChildren<game::AI_Kite>()->Cut_AIKite = 1;
        if (!run.Until([&] { return !slot()->clone_TEMP; }, 4 * 60)) return false;
        return run.Until([&] { return bool(slot()->clone_TEMP); }, 16 * 60);
    };
    struct Way {
        const char* name;
        bool win;
        const char* button;
    } ways[] = {{"restart after a loss", false, "GameOver_Restart"},
                {"next after a win", true, "LevelUP_Next"},
                {"home, then play", false, "GameOver_Home"}};
    Play();
    // The ways run as one chain in the same engine, each starting in the play scene that the one
    // before it reached.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (way.win)
            game::PlayArea::Cut_Kites = 100.0f;
        else
            game::Kite_Fly::Cut_PlayerKite = 1;
        run.Seconds(2.5);
        // Makes sure the end flag really is set on leaving; without it the check in the next scene
        // would prove little.
        ASSERT_TRUE(game::PlayArea::IS_Comp_Fail);
        Press(way.button);
        // Only the way through home stops there and needs a press to go on; the other two reach
        // play by themselves.
        if (engine.scene().name() == "Home") Press("Play_Button");
        ASSERT_TRUE(run.Until([this] { return engine.scene().name() == "Kite_Fly"; }, 300));
        run.Frames(2);
        EXPECT_TRUE(cutOpponentReplaced());
    }
}

}  // namespace
}  // namespace scenes
