/*
 * Plays the level controller headlessly, frame by frame, and checks how a level ends, pays,
 * advances, pauses and reports itself. The fixture builds a small play scene around one PlayArea;
 * tests steer it through its static values, its buttons and the in-memory store, then read back
 * the store, the volume and the objects shown. A level start clears the statics, so they are set
 * after StartLevel unless that reset is under test. The store lasts for the whole test, so
 * progress carries over from one StartLevel to the next.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "engine/Random.h"
#include "engine/audio/Audio.h"
#include "game/analytics/GameAnalytics_INIT_Script.h"
#include "game/common/StoreKeys.h"
#include "game/level/PlayArea.h"
#include "support/FakeAnalytics.h"
#include "support/FakeDevice.h"
#include "support/HeadlessRunner.h"

namespace game {
namespace {

// At 60 frames a second the 2 s are 120 frames, which with the first frame makes 121. Tests look
// at both sides of this limit, so a panel one frame early or late fails.
constexpr int kFramesToPanel = 121;  // the frame that sees the outcome, then the 2 s to its panel

// A play scene with just the level controller and what it points at.
class PlayAreaTest : public ::testing::Test {
protected:
    // The seed fixes the engine's random stream, so a test can predict the draw behind a payment.
    // No play scene is loaded yet, which leaves time to change stored values and targets before
    // StartLevel.
    explicit PlayAreaTest(uint64_t seed = 7) : engine(seed) {
        engine.Provide<engine::ProgressStore>(store.get());
        engine.Provide<services::Vibration>(&vibration);
        for (int i = 0; i < 4; ++i) skies.push_back(engine::Material::Make("sky" + std::to_string(i)));
        engine.RegisterScene("Kite_Fly", [this](engine::Scene& s) { Build(s); });
        engine.RegisterScene("Loading", [](engine::Scene& s) { s.CreateObject("Loading_Script"); });
        engine.RegisterScene("Home", [](engine::Scene& s) { s.CreateObject("Home"); });
        store->SetInt(keys::kLevelNo, 1);
        store->SetFloat(keys::kVolume, 0.7f);
        store->SetInt(keys::kVibration, 1);
    }

    // Runs at each load of Kite_Fly, so every StartLevel brings a new PlayArea and pointers into
    // the earlier scene must not be kept.
    void Build(engine::Scene& s) {
        auto hidden = [&s](const char* name) -> engine::GameObject& {
            engine::GameObject& o = s.CreateObject(name);
            o.SetActive(false);
            return o;
        };
        auto* area = s.CreateObject("PlayArea").AddComponent<PlayArea>();
        area->Pause_Can = &hidden("Pause_Can");
        area->GameOver_Can = &hidden("GameOver_Can");
        area->LevelUP_Can = &hidden("LevelUP_Can");
        area->Rate_Dialog = &hidden("Rate_Dialog");
        area->Target_FillBar = s.CreateObject("Bar").AddComponent<engine::Image>();
        area->Target_FillBar->fillAmount = 0.5f;  // so an untouched bar shows
        area->Current_Level_TXT = s.CreateObject("LevelText").AddComponent<engine::Text>();
        area->LVL_EarnCoin_TXT = s.CreateObject("CoinText").AddComponent<engine::Text>();
        area->LVL_Kite_Target = targets;
        area->Sky = skies;
        area->Gameover_audio = jingle;
        area->LevelUp_audio = jingle;
        area->Vibrate_ON = &s.CreateObject("Vibrate_ON");
        area->Vibrate_Off = &s.CreateObject("Vibrate_Off");
        auto* slider = s.CreateObject("Volume").AddComponent<engine::Slider>();
        slider->onValueChanged.push_back([area](float) { area->Sound_Volume(); });
        area->Volume_Slider = slider;
        // As a scene would leave them: the first scenery shown, the others hidden.
        for (int i = 0; i < 3; ++i)
            area->All_Envi.push_back(i == 0 ? &s.CreateObject("Envi_0")
                                            : &hidden(("Envi_" + std::to_string(i)).c_str()));
    }

    // Loads a fresh play scene and runs its level start.
    void StartLevel() {
        // The two frames let the load take effect and the controller start. A failed ASSERT leaves
        // this helper but not the test that called it.
        engine.LoadScene("Kite_Fly");
        run.Frames(2);
        ASSERT_EQ(engine.scene().name(), "Kite_Fly");
    }
    PlayArea& area() { return *engine.scene().Find("PlayArea")->GetComponent<PlayArea>(); }
    // Relies on Find passing over inactive objects. A hidden object and one that does not exist
    // both count as not shown, so a misspelt name reads as hidden.
    bool shown(const char* name) { return engine.scene().Find(name) != nullptr; }
    float bar() { return area().Target_FillBar->fillAmount; }
    // Gives -1 unless exactly one environment is shown, so scenery left on beside the right one
    // fails the comparison: with Envi_0 and Envi_2 both shown, index is 2 but count is 2 as well,
    // and the result is -1.
    int shownEnvironment() {
        int index = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (shown(("Envi_" + std::to_string(i)).c_str())) index = i, ++count;
        return count == 1 ? index : -1;
    }
    // Ends the level as a loss and runs its results to the end.
    void LoseLevel() {
        // The 61 frames after the panel give the results routine another second to finish before a
        // test reads the store.
        PlayArea::IS_Gameover = 1;
        run.Frames(kFramesToPanel + 61);
    }
    void WinLevel() {
        // Fills the bar exactly, whatever level earlier wins have led to: 3 kites on level 1, 5 on
        // the later ones.
        PlayArea::Cut_Kites = area().TargetFor(area().level());
        run.Frames(kFramesToPanel + 61);
    }

    // Members are destroyed in reverse order, so the runner and the engine go before the store and
    // the vibration, to which the engine holds plain pointers. Keep engine below what it is given,
    // and run below engine.
    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    testsupport::FakeVibration vibration;
    std::vector<float> targets{3.0f, 5.0f};
    std::vector<engine::MaterialRef> skies;
    engine::AudioClipRef jingle = std::make_shared<engine::AudioClip>(engine::AudioClip{"jingle", "", 1.5f, nullptr});
    engine::Engine engine;
    testsupport::HeadlessRunner run{engine};
};

TEST_F(PlayAreaTest, LevelStartResetsTheSharedValuesAndShowsTheLevel) {
    // The statics survive a scene load, and a paused game leaves the time scale at 0. The start
    // has to undo both, or the new level would begin already ended and standing still.
    PlayArea::Cut_Kites = 4.0f;
    PlayArea::IS_Gameover = 1;
    PlayArea::IS_LVLComplete = 1;
    PlayArea::IS_Comp_Fail = true;
    engine.time().SetTimeScale(0.0f);
    store->SetInt(keys::kLevelNo, 12);
    StartLevel();
    EXPECT_EQ(PlayArea::Cut_Kites, 0.0f);
    EXPECT_EQ(PlayArea::IS_Gameover, 0);
    EXPECT_EQ(PlayArea::IS_LVLComplete, 0);
    EXPECT_FALSE(PlayArea::IS_Comp_Fail);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_EQ(area().Current_Level_TXT->text, "LEVEL - 12");
    // The master volume is half the stored setting, 0.7 * 0.5 = 0.35, while the slider shows the
    // setting itself.
    EXPECT_FLOAT_EQ(engine.module<engine::Audio>().masterVolume(), 0.35f);
    EXPECT_FLOAT_EQ(area().Volume_Slider->value(), 0.7f);
}

// The targets are {3, 5}, picked by level and held at the last entry: level 9 with 4 cut fills 4 /
// 5 = 0.8. IS_Comp_Fail turns true in the very frame that fills the bar, long before the panel.
TEST_F(PlayAreaTest, BarFollowsTheCutKitesAgainstTheLevelsTarget) {
    struct Case {
        int level;
        float cut;
        float fill;
        bool ends;
    } cases[] = {
        {1, 1.0f, 1.0f / 3.0f, false}, {1, 2.0f, 2.0f / 3.0f, false},
        {1, 3.0f, 1.0f, true},         {2, 3.0f, 0.6f, false},  // level 2 asks for 5
        {2, 5.0f, 1.0f, true},         {9, 4.0f, 0.8f, false},  // levels beyond the list use the last target
        {1, 7.0f, 1.0f, true},                                  // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " cut " << c.cut);
        store->SetInt(keys::kLevelNo, c.level);
        StartLevel();
        PlayArea::Cut_Kites = c.cut;
        run.Frames(1);
        EXPECT_FLOAT_EQ(bar(), c.fill);
        EXPECT_EQ(PlayArea::IS_Comp_Fail, c.ends);
    }
}

// The list is emptied before the load because Build hands it to the controller. The bar then keeps
// the 0.5 that Build gave it and 50 cut kites complete nothing, but a loss still counts.
TEST_F(PlayAreaTest, WithoutTargetsTheBarStaysAndOnlyALossEndsTheLevel) {
    targets.clear();
    StartLevel();
    PlayArea::Cut_Kites = 50.0f;
    run.Frames(3);
    EXPECT_FLOAT_EQ(bar(), 0.5f);
    EXPECT_FALSE(PlayArea::IS_Comp_Fail);
    LoseLevel();
    EXPECT_TRUE(shown("GameOver_Can"));
}

// The two outcomes, each paid with one seeded draw times the kites cut.
struct Outcome {
    const char* what;
    bool lost;
    int completionSignal;
    float cut;
    uint64_t seed;
};

// GoogleTest finds this function by the argument's type and prints the description when a case
// fails, instead of the raw bytes of the struct.
void PrintTo(const Outcome& o, std::ostream* out) { *out << o.what; }

class PlayAreaOutcomeTest : public PlayAreaTest, public ::testing::WithParamInterface<Outcome> {
protected:
    PlayAreaOutcomeTest() : PlayAreaTest(GetParam().seed) {}
};

TEST_P(PlayAreaOutcomeTest, PaysTheDrawnRatePerCutKiteAndShowsItsPanel) {
    const Outcome& o = GetParam();
    store->SetInt(keys::kTotalCoins, 1000);
    store->SetInt(keys::kTotalCutKiteCount, 40);
    StartLevel();
    // The draw the results routine will make: nothing else in this scene draws.
    engine::Random same(o.seed);
    // Both ends are included: a loss pays 20 to 29 coins a kite, a win 70 to 89. This must be the
    // first draw from the seed and use the controller's own bounds, or the expected rate no longer
    // matches.
    const int rate = o.lost ? same.RangeInclusive(20, 29) : same.RangeInclusive(70, 89);
    // Truncates, so 4.5 cut pays the rate times 4 and adds 4 to the kite total.
    const int cut = int(o.cut);
    const int earned = rate * cut;

    PlayArea::Cut_Kites = o.cut;
    PlayArea::IS_Gameover = o.lost ? 1 : 0;
    PlayArea::IS_LVLComplete = o.completionSignal;
    // Stops one frame short of the panel. The level has ended by then, but the coins are paid
    // together with the panel, so the store still holds 1000.
    run.Frames(kFramesToPanel - 1);
    EXPECT_TRUE(PlayArea::IS_Comp_Fail);
    EXPECT_FALSE(shown("GameOver_Can") || shown("LevelUP_Can")) << "the panel waits 2 s";
    EXPECT_EQ(store->GetInt(keys::kTotalCoins), 1000);
    run.Frames(1);
    EXPECT_EQ(shown("GameOver_Can"), o.lost);
    EXPECT_EQ(shown("LevelUP_Can"), !o.lost);
    EXPECT_EQ(store->GetInt(keys::kTotalCoins), 1000 + earned);
    EXPECT_EQ(store->GetInt(keys::kTotalCutKiteCount), 40 + cut);
    EXPECT_EQ(store->GetInt(keys::kLevelNo), o.lost ? 1 : 2);
    if (!o.lost) {
        EXPECT_EQ(area().LVL_EarnCoin_TXT->text, "EARNED COINS : " + std::to_string(earned));
    }
    EXPECT_NE(engine.Find("Sound"), nullptr) << "the panel's jingle";

    // A second outcome in the same level is never taken.
    PlayArea::IS_Gameover = 1;
    run.Frames(kFramesToPanel + 60);
    EXPECT_EQ(store->GetInt(keys::kTotalCoins), 1000 + earned);
    EXPECT_EQ(shown("LevelUP_Can"), !o.lost);
}

// Level 1 asks for 3 kites. In the third case 4 are cut and the kite is lost in the same frame,
// and the loss takes precedence. The last case pays 0 with none cut, yet still advances the level.
// Names come from the index because the descriptions contain spaces, which test names may not.
INSTANTIATE_TEST_SUITE_P(Results, PlayAreaOutcomeTest,
                         ::testing::Values(Outcome{"loss with none cut pays nothing", true, 0, 0.0f, 3},
                                           Outcome{"loss with two cut", true, 0, 2.0f, 11},
                                           Outcome{"loss and full bar in one frame is a loss", true, 0, 4.0f, 5},
                                           Outcome{"win at the target", false, 0, 3.0f, 9},
                                           Outcome{"win with a fractional count pays whole kites", false, 0, 4.5f, 21},
                                           Outcome{"completion signal ends the level as a win", false, 1, 0.0f, 2}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(PlayAreaTest, PaymentsStayInsideTheirRangesOverManySeeds) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        engine.random().Seed(seed);
        const int before = store->GetInt(keys::kTotalCoins);
        // An even seed wins and moves the stored level to 2, whose target of 5 the 4 kites would
        // not reach. Without this reset the next even seed would not end its level.
        store->SetInt(keys::kLevelNo, 1);
        StartLevel();
        PlayArea::Cut_Kites = 4.0f;  // 4 cut, and in odd seeds the kite lost as well
        PlayArea::IS_Gameover = int(seed % 2);
        run.Frames(kFramesToPanel);
        const int paid = store->GetInt(keys::kTotalCoins) - before;
        SCOPED_TRACE(seed);
        // One whole rate is drawn and multiplied by the 4 kites, so the payment divides by 4. A
        // separate draw for each kite would soon fail here.
        EXPECT_EQ(paid % 4, 0);
        if (seed % 2) {
            EXPECT_GE(paid, 4 * 20);
            EXPECT_LE(paid, 4 * 29);
        } else {
            EXPECT_GE(paid, 4 * 70);
            EXPECT_LE(paid, 4 * 89);
        }
    }
}

TEST_F(PlayAreaTest, CompletionAdvancesTheLevelBeforeNextAndTheBarFollowsTheNewTarget) {
    StartLevel();
    PlayArea::Cut_Kites = 3.0f;
    run.Frames(kFramesToPanel);
    EXPECT_EQ(store->GetInt(keys::kLevelNo), 2);
    // The store moves to level 2 in the panel's frame, and the controller and its bar follow one
    // frame later. The bar dropping from full to 3 / 5 must not upset the finished level.
    run.Frames(1);
    EXPECT_EQ(area().level(), 2);
    EXPECT_FLOAT_EQ(bar(), 0.6f) << "3 of level 2's 5";
    EXPECT_FALSE(shown("GameOver_Can"));
    area().BT_Next();
    run.Frames(1);
    EXPECT_EQ(engine.scene().name(), "Loading");
}

TEST_F(PlayAreaTest, SceneryAdvancesOnEverySecondResultAndShowsAtTheNextStart) {
    // The change counter runs 1, 0, 1, 0 and the scenery steps whenever it returns to 0: results 2
    // and 4 give 1 and 2, and result 6 wraps to 0 after the third environment. Losses and wins
    // alternate, as both count.
    const int expectedEnvi[] = {0, 1, 1, 2, 2, 0};
    for (int result = 0; result < 6; ++result) {
        SCOPED_TRACE(result + 1);
        StartLevel();
        EXPECT_EQ(shownEnvironment(), store->GetInt(keys::kEnvironment));
        if (result % 2)
            WinLevel();
        else
            LoseLevel();
        EXPECT_EQ(store->GetInt(keys::kEnvironment), expectedEnvi[result]);
        EXPECT_EQ(store->GetInt(keys::kEnvironmentChanges), result % 2 == 0 ? 1 : 0);
    }
}

TEST_F(PlayAreaTest, SkiesTakeTurnsOnePerStart) {
    for (int start : {0, 1, 2, 3, 0, 1}) {
        StartLevel();
        EXPECT_EQ(engine.renderSettings().skybox, skies[size_t(start)]);
    }
}

TEST_F(PlayAreaTest, RateDialogArmsOnEveryThirdCompletionAndHoldsOneNextPress) {
    for (int level = 1; level <= 3; ++level) {
        StartLevel();
        WinLevel();
        EXPECT_EQ(store->GetInt(keys::kRateDialogOpen), level == 3 ? 1 : 0);
        EXPECT_EQ(store->GetInt(keys::kChkRateUs), level == 3 ? 0 : level);
        // The third round stays on its results panel, so that the press after the loop meets the
        // armed dialog.
        if (level < 3) {
            area().BT_Next();
            run.Frames(1);
            EXPECT_EQ(engine.scene().name(), "Loading");
        }
    }
    area().BT_Next();
    run.Frames(1);
    EXPECT_EQ(engine.scene().name(), "Kite_Fly") << "the first press shows the dialog instead";
    EXPECT_TRUE(shown("Rate_Dialog"));
    // Showing the dialog disarms it, so the following press, here Restart, leaves the scene.
    EXPECT_EQ(store->GetInt(keys::kRateDialogOpen), 0);
    area().BT_Restart();
    run.Frames(1);
    EXPECT_EQ(engine.scene().name(), "Loading");
}

TEST_F(PlayAreaTest, AfterRatingTheDialogNeverShows) {
    // The dialog is armed and the rating already given; the rating has to win, both in the direct
    // check and behind a button.
    store->SetInt(keys::kRateUsClick, 1);
    store->SetInt(keys::kRateDialogOpen, 1);
    StartLevel();
    area().Check_Rate_Dialog();
    EXPECT_FALSE(shown("Rate_Dialog"));
    area().BT_Restart();
    run.Frames(1);
    EXPECT_EQ(engine.scene().name(), "Loading");
}

TEST_F(PlayAreaTest, PauseHoldsTheResultsRoutineAndSilencesTheGame) {
    StartLevel();
    PlayArea::IS_Gameover = 1;
    // The pause begins after 60 of the 121 frames, and the 10 s spent in it do not count. After
    // the resume 60 more frames make 120, with the panel still hidden, and one more shows it.
    run.Frames(60);
    area().BT_Pause();
    EXPECT_TRUE(shown("Pause_Can"));
    EXPECT_FLOAT_EQ(engine.module<engine::Audio>().masterVolume(), 0.0f);
    run.Seconds(10.0);
    EXPECT_FALSE(shown("GameOver_Can"));
    // Moving the volume slider on the pause panel stores the setting but keeps the game silent.
    area().Volume_Slider->SetValue(0.4f);
    EXPECT_FLOAT_EQ(store->GetFloat(keys::kVolume), 0.4f);
    EXPECT_FLOAT_EQ(engine.module<engine::Audio>().masterVolume(), 0.0f);
    area().BT_Resume();
    EXPECT_FALSE(shown("Pause_Can"));
    EXPECT_FLOAT_EQ(engine.module<engine::Audio>().masterVolume(), 0.2f);
    run.Frames(60);
    EXPECT_FALSE(shown("GameOver_Can"));
    run.Frames(1);
    EXPECT_TRUE(shown("GameOver_Can"));
}

TEST_F(PlayAreaTest, BackKeyPausesAndResumes) {
    StartLevel();
    engine.input().PressKey(engine::Key::Escape);
    run.Frames(1);
    engine.input().ReleaseKey(engine::Key::Escape);
    EXPECT_TRUE(area().paused());
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.0f);
    engine.input().PressKey(engine::Key::Escape);
    run.Frames(1);
    EXPECT_FALSE(area().paused());
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
}

TEST_F(PlayAreaTest, HomeLoadsTheHomeSceneDirectly) {
    StartLevel();
    area().BT_HOME();
    run.Frames(1);
    EXPECT_EQ(engine.scene().name(), "Home");
}

TEST_F(PlayAreaTest, VibrationToggleFlipsTheSettingAndBuzzesWhenSwitchedOn) {
    // Build leaves both icons active, and the start hides the one that does not match the stored
    // setting of 1. Switching off stays silent; switching on buzzes once.
    StartLevel();
    EXPECT_TRUE(shown("Vibrate_ON"));
    EXPECT_FALSE(shown("Vibrate_Off"));
    area().Vibration_On_OFF();
    EXPECT_EQ(store->GetInt(keys::kVibration), 0);
    EXPECT_FALSE(shown("Vibrate_ON"));
    EXPECT_TRUE(shown("Vibrate_Off"));
    EXPECT_EQ(vibration.buzzes, 0);
    area().Vibration_On_OFF();
    EXPECT_EQ(store->GetInt(keys::kVibration), 1);
    EXPECT_TRUE(shown("Vibrate_ON"));
    EXPECT_EQ(vibration.buzzes, 1);
}

TEST_F(PlayAreaTest, TamperedStoredIndicesPickValidEntries) {
    struct Case {
        const char* key;
        int stored;
        int expectSky, expectEnvi;  // -1: the environments as the scene has them (the first shown)
        float expectTarget;
    } cases[] = {
        {keys::kSelectedSky, -1, 0, 0, 3.0f},      {keys::kSelectedSky, 4, 0, 0, 3.0f},
        {keys::kSelectedSky, INT_MAX, 0, 0, 3.0f}, {keys::kSelectedSky, INT_MIN, 0, 0, 3.0f},
        {keys::kEnvironment, -1, 0, 0, 3.0f},      {keys::kEnvironment, 3, 0, 0, 3.0f},
        {keys::kEnvironment, INT_MIN, 0, 0, 3.0f}, {keys::kLevelNo, 0, 0, 0, 3.0f},
        {keys::kLevelNo, -7, 0, 0, 3.0f},          {keys::kLevelNo, INT_MIN, 0, 0, 3.0f},
        {keys::kLevelNo, INT_MAX, 0, 0, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        // The store outlives each case, so all three keys are put back before the one under test
        // is overwritten.
        store->SetInt(keys::kSelectedSky, 0);
        store->SetInt(keys::kEnvironment, 0);
        store->SetInt(keys::kLevelNo, 1);
        store->SetInt(c.key, c.stored);
        engine::Log::Capture log;
        StartLevel();
        EXPECT_EQ(engine.renderSettings().skybox, skies[size_t(c.expectSky)]);
        EXPECT_EQ(shownEnvironment(), c.expectEnvi);
        EXPECT_FLOAT_EQ(area().TargetFor(area().level()), c.expectTarget);
        // An index out of range falls back to the first entry and logs one line. A level of
        // INT_MAX is in range, since levels have no upper end: it takes the last target, 5, and
        // logs nothing.
        EXPECT_EQ(log.Count("PlayArea"), c.stored == INT_MAX && c.key == keys::kLevelNo ? 0 : 1);
        // The level plays on and ends normally; by the second result the scenery is back in its cycle.
        WinLevel();
        EXPECT_TRUE(shown("LevelUP_Can"));
        StartLevel();
        LoseLevel();
        EXPECT_GE(store->GetInt(keys::kEnvironment), 0);
        EXPECT_LT(store->GetInt(keys::kEnvironment), 3);
    }
}

TEST_F(PlayAreaTest, TamperedTotalsStopAtTheIntegerRangeInsteadOfWrapping) {
    store->SetInt(keys::kTotalCoins, INT_MAX - 10);
    store->SetInt(keys::kTotalCutKiteCount, INT_MAX - 1);
    store->SetInt(keys::kLevelNo, INT_MAX);
    StartLevel();
    // The last target is 5 kites, so the win pays at least 5 * 70 = 350 coins where 10 still fit,
    // and adds 5 kites where 1 fits. These sums and the next level number all have to stop at
    // INT_MAX.
    WinLevel();
    EXPECT_TRUE(shown("LevelUP_Can"));
    EXPECT_EQ(store->GetInt(keys::kTotalCoins), INT_MAX);
    EXPECT_EQ(store->GetInt(keys::kTotalCutKiteCount), INT_MAX);
    EXPECT_EQ(store->GetInt(keys::kLevelNo), INT_MAX);
}

// Reads the stored level number at the moment the level event arrives.
struct LevelAtEvent : testsupport::FakeAnalytics {
    engine::ProgressStore* store = nullptr;
    std::vector<int> storedLevel;
    // Reads the store first and then passes the event on, as the base class keeps the list that
    // the test compares.
    void AddProgressionEvent(services::ProgressionStatus status, std::string_view name) override {
        storedLevel.push_back(store->GetInt(keys::kLevelNo));
        FakeAnalytics::AddProgressionEvent(status, name);
    }
};

TEST_F(PlayAreaTest, CompletionReportsTheLevelJustPlayedBeforeItAdvancesAndALossReportsNothing) {
    LevelAtEvent analytics;
    analytics.store = store.get();
    engine.Provide<services::Analytics>(&analytics);
    engine.scene().CreateObject("GameAnalytics").AddComponent<GameAnalytics_INIT_Script>();
    store->SetInt(keys::kLevelNo, 7);
    StartLevel();
    // The loss leaves the store at level 7, so the second start plays it again. Its win must be
    // reported while the store still says 7; advancing first would send the wrong level.
    LoseLevel();
    EXPECT_TRUE(analytics.events.empty());
    StartLevel();
    WinLevel();
    EXPECT_EQ(analytics.events,
              std::vector{testsupport::FakeAnalytics::Progression(services::ProgressionStatus::Complete, "LEVEL_7")});
    EXPECT_EQ(analytics.storedLevel, std::vector{7});
    EXPECT_EQ(store->GetInt(keys::kLevelNo), 8);
}

TEST_F(PlayAreaTest, WithoutTheSenderACompletionSendsNothingAndStillAdvances) {
    testsupport::FakeAnalytics analytics;
    engine.Provide<services::Analytics>(&analytics);
    store->SetInt(keys::kLevelNo, 7);
    StartLevel();
    // The service is there but nothing passes events to it. The pointer is static, so this also
    // makes sure that no sender is left over from another test.
    ASSERT_EQ(GameAnalytics_INIT_Script::instance, nullptr);
    WinLevel();
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_EQ(store->GetInt(keys::kLevelNo), 8);
}

}  // namespace
}  // namespace game
