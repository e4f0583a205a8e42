/*
 * Plays out the string duel that Detect_Patch runs on the player's anchor. When an opponent's
 * string volume meets the player's, Kite_Fly::Kite_Patch becomes 1, taps through Patch_Button
 * gather in Patch_Tap_Val, and 1.6 s later the count decides who is cut: the opponent through its
 * AI_Kite and PlayArea::Cut_Kites, or the player through Kite_Fly::Cut_PlayerKite. These values
 * are static, so the fixture resets them before a test, while the hint count and the vibration
 * switch sit in the store. Time passes only through run.Frames, which makes exact frame counts
 * possible.
 */
#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "game/common/StoreKeys.h"
#include "game/flight/AI_Kite.h"
#include "game/flight/Detect_Patch.h"
#include "game/flight/FlightFixture.h"
#include "game/flight/Look_Kite.h"
#include "game/frontend/Scale_Animation.h"

namespace game {
namespace {

constexpr int kDuelFrames = 96;  // 1.6 s

// The player's string volume lies along X through the origin. Each opponent's string stands upright;
// an opponent crosses when its set is moved to x = 0 and leaves when moved away.
class DetectPatchTest : public testing::FlightFixture {
protected:
    DetectPatchTest() {
        engine::GameObject& player = Object("Player_StartPOS");
        auto* box = player.AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        // Reaches from x = -20 to 20, so an opponent's set parked at x = 100 stays clear of it.
        box->size = {40.0f, 0.1f, 0.1f};
        detect = player.AddComponent<Detect_Patch>();
        bar = Object("Bar").AddComponent<engine::Image>();
        pulse = Object("Button").AddComponent<Scale_Animation>();
        hint = &Object("Hint");
        hint->SetActive(false);
        detect->Patch_FillBar = bar;
        detect->Patch_BT = pulse;
        detect->Tap_tap_Hint_Obj = hint;
        run.Frames(1);
    }

    struct Opponent {
        engine::GameObject* set;
        AI_Kite* ai;
    };
    Opponent AddOpponent(const char* tag = "AI_Kite_Dori") {
        engine::GameObject& set = Object("Set", {100.0f, 0.0f, 0.0f});
        engine::GameObject& anchor = engine.scene().CreateObject("AI_StartPOS", &set);
        // The anchor 5 below and the kite 8 above make the string pass through height 0 when the
        // set is at the origin. Its 13 units are 260 displayed metres, just beyond the 250 below
        // which AI_Kite pushes out.
        anchor.transform().SetLocalPosition({0.0f, -5.0f, 0.0f});
        // The tag goes on the anchor because that object carries the string volume the player's
        // volume meets.
        anchor.SetTag(tag);
        anchor.AddComponent<engine::BoxCollider>()->isTrigger = true;
        engine::GameObject& kite = engine.scene().CreateObject("AI_Kite", &set);
        kite.transform().SetLocalPosition({0.0f, 8.0f, 0.0f});
        anchor.AddComponent<Look_Kite>()->Look_Obj = &kite;
        auto* ai = kite.AddComponent<AI_Kite>();
        ai->StartPOS = &anchor;
        run.Frames(1);  // started: its string volume is stretched, far from the player's
        return {&set, ai};
    }
    // Moves the opponent's string over the player's and steps the frame in which they meet; the duel
    // is decided 96 frames after that one.
    void Cross(const Opponent& o) {
        o.set->transform().SetPosition({0.0f, 0.0f, 0.0f});
        run.Frames(1);
    }
    void Leave(const Opponent& o) { o.set->transform().SetPosition({100.0f, 0.0f, 0.0f}); }
    void Tap(int times) {
        for (int i = 0; i < times; ++i) detect->Patch_Button();
    }

    Detect_Patch* detect = nullptr;
    engine::Image* bar = nullptr;
    Scale_Animation* pulse = nullptr;
    engine::GameObject* hint = nullptr;
};

TEST_F(DetectPatchTest, MoreThanThreeTapsCutTheOpponentOtherwiseThePlayer) {
    // Each tap fills a quarter of the bar: 3 taps give 0.75 and still lose, 4 give 1.0 and win,
    // and 7 win with the bar held at 1.0.
    struct Case {
        int taps;
        float fill;
        bool won;
    } cases[] = {{0, 0.0f, false}, {3, 0.75f, false}, {4, 1.0f, true}, {7, 1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        // A lost case leaves this at 1 and a won one leaves Cut_Kites at 1, so both are cleared
        // for the next round.
        Kite_Fly::Cut_PlayerKite = 0;
        PlayArea::Cut_Kites = 0.0f;
        Opponent o = AddOpponent();
        engine::Log::Capture log;
        Cross(o);
        EXPECT_TRUE(log.Contains("Patch Enter"));
        EXPECT_EQ(Kite_Fly::Kite_Patch, 1.0f);
        run.Frames(1);
        EXPECT_TRUE(pulse->enabled()) << "the button pulses during the duel";
        Tap(c.taps);
        // With the frame above this makes 1 + 94 = 95 frames since the crossing, one short of the
        // decision.
        run.Frames(kDuelFrames - 2);
        EXPECT_FLOAT_EQ(bar->fillAmount, c.fill);
        EXPECT_EQ(Kite_Fly::Kite_Patch, 1.0f) << "not decided before 1.6 s";
        run.Frames(1);
        EXPECT_EQ(Kite_Fly::Kite_Patch, 0.0f);
        EXPECT_EQ(detect->Patch_Tap_Val, 0.0f);
        EXPECT_EQ(o.ai->Cut_AIKite, c.won ? 1 : 0);
        EXPECT_EQ(o.ai->gameObject().GetComponent<engine::RigidBody>() != nullptr, c.won) << "a falling body";
        EXPECT_EQ(PlayArea::Cut_Kites, c.won ? 1.0f : 0.0f);
        EXPECT_EQ(Kite_Fly::Cut_PlayerKite, c.won ? 0 : 1);
        run.Frames(1);
        EXPECT_FALSE(pulse->enabled());
        // Takes the old string off the player's, so the next case has only its own opponent there.
        engine.Destroy(o.set);
        run.Frames(1);
    }
}

TEST_F(DetectPatchTest, TapsOutsideADuelDoNotCount) {
    Opponent o = AddOpponent();
    // If these five counted, the two taps in the duel would make seven and win it instead of
    // losing.
    Tap(5);
    EXPECT_EQ(detect->Patch_Tap_Val, 0.0f);
    Cross(o);
    Tap(2);
    run.Frames(kDuelFrames);
    Tap(5);
    EXPECT_EQ(detect->Patch_Tap_Val, 0.0f);
    EXPECT_EQ(Kite_Fly::Cut_PlayerKite, 1) << "two taps in the duel lose it";
}

TEST_F(DetectPatchTest, OnlyOpponentStringsStartADuel) {
    Opponent stranger = AddOpponent("Untagged");
    Opponent own = AddOpponent("Player");
    engine::Log::Capture log;
    Cross(stranger);
    Cross(own);
    // Nobody taps, so a duel started by mistake would be lost within this time and show up in
    // Cut_PlayerKite.
    run.Frames(kDuelFrames);
    EXPECT_FALSE(log.Contains("Patch Enter"));
    EXPECT_EQ(Kite_Fly::Kite_Patch, 0.0f);
    EXPECT_EQ(Kite_Fly::Cut_PlayerKite, 0);
}

TEST_F(DetectPatchTest, HintShowsInTheFirstThreeDuelsOfAllTime) {
    for (int duel = 1; duel <= 5; ++duel) {
        SCOPED_TRACE(duel);
        Opponent o = AddOpponent();
        Cross(o);
        EXPECT_EQ(hint->activeSelf(), duel <= 3);
        // The stored count stops at 3: duels 4 and 5 neither raise it nor show the hint.
        EXPECT_EQ(store->GetInt(keys::kTapTapHint), std::min(duel, 3));
        Tap(4);
        run.Frames(kDuelFrames);
        EXPECT_FALSE(hint->activeSelf()) << "hidden at the duel's end";
    }
}

TEST_F(DetectPatchTest, VibratesFourTimesPerDuelOnlyWhenSwitchedOn) {
    // Only the value 1 switches vibration on; a missing key, 0 and 2 all leave it off. The missing
    // key has to come first, since later cases write to the same store.
    struct Case {
        bool stored;
        int value;
        int buzzes;
    } cases[] = {{false, 0, 0}, {true, 0, 0}, {true, 1, 4}, {true, 2, 0}};
    Opponent o = AddOpponent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.stored) store->SetInt(keys::kVibration, c.value);
        vibration.buzzes = 0;
        Cross(o);
        run.Frames(kDuelFrames);
        EXPECT_EQ(vibration.buzzes, c.buzzes);
        // The same opponent is used in every case, so its string must part from the player's for a
        // frame before it can cross again.
        Leave(o);
        run.Frames(1);
    }
    // No motor at all: nothing to do, nothing breaks.
    engine.Provide<services::Vibration>(nullptr);
    Cross(o);
    run.Frames(kDuelFrames);
    EXPECT_EQ(Kite_Fly::Kite_Patch, 0.0f);
}

// A crossing during a duel starts the duel afresh against the newer opponent; the first duel ends
// without an outcome, so the player is never cut by a timer that outlived its taps.
TEST_F(DetectPatchTest, CrossingDuringADuelRestartsIt) {
    store->SetInt(keys::kVibration, 1);
    Opponent first = AddOpponent();
    Opponent second = AddOpponent();
    Cross(first);
    Tap(2);
    run.Frames(47);  // 0.8 s in: two beats have buzzed
    EXPECT_EQ(vibration.buzzes, 2);
    Cross(second);
    EXPECT_EQ(detect->Patch_Tap_Val, 0.0f);
    EXPECT_EQ(detect->AI_Script.get(), second.ai);
    Tap(4);
    // The second crossing came 48 frames after the first, so the first timer runs out 48 frames
    // into these 95, while the second still has one frame to go.
    run.Frames(kDuelFrames - 1);
    EXPECT_EQ(Kite_Fly::Kite_Patch, 1.0f) << "the first timer ended without deciding";
    EXPECT_EQ(Kite_Fly::Cut_PlayerKite, 0);
    run.Frames(1);
    EXPECT_EQ(Kite_Fly::Kite_Patch, 0.0f);
    EXPECT_EQ(second.ai->Cut_AIKite, 1);
    EXPECT_EQ(first.ai->Cut_AIKite, 0);
    EXPECT_EQ(PlayArea::Cut_Kites, 1.0f);
    EXPECT_EQ(vibration.buzzes, 2 + 4) << "the new duel's four beats";
    // Two more duel lengths give any leftover timer time to add a second outcome.
    run.Frames(kDuelFrames * 2);
    EXPECT_EQ(Kite_Fly::Cut_PlayerKite, 0) << "exactly one outcome";
    EXPECT_EQ(PlayArea::Cut_Kites, 1.0f);
}

TEST_F(DetectPatchTest, AfterTheLevelEndsNoDuelStartsButARunningOneFinishes) {
    Opponent first = AddOpponent();
    Opponent second = AddOpponent();
    Cross(first);
    Tap(4);
    PlayArea::IS_Comp_Fail = true;
    Leave(first);
    Cross(second);
    // Still naming the first opponent shows that the second crossing was ignored and did not take
    // over the running duel.
    EXPECT_EQ(detect->AI_Script.get(), first.ai);
    run.Frames(kDuelFrames);
    EXPECT_EQ(first.ai->Cut_AIKite, 1);
    EXPECT_EQ(second.ai->Cut_AIKite, 0);
}

TEST_F(DetectPatchTest, PausedTheDuelWaits) {
    Opponent o = AddOpponent();
    Cross(o);
    run.Frames(30);
    engine.time().SetTimeScale(0.0f);
    run.Frames(10 * 60);
    EXPECT_EQ(Kite_Fly::Kite_Patch, 1.0f);
    engine.time().SetTimeScale(1.0f);
    // The 30 frames before the pause and these 65 make 95; the 600 paused frames add nothing.
    run.Frames(kDuelFrames - 31);
    EXPECT_EQ(Kite_Fly::Kite_Patch, 1.0f);
    run.Frames(1);
    EXPECT_EQ(Kite_Fly::Kite_Patch, 0.0f) << "1.6 s of game time after the crossing";
}

TEST_F(DetectPatchTest, OutcomeSoundsPlayOneAtATime) {
    auto cry = std::make_shared<engine::AudioClip>();
    cry->length = 1.0f;
    auto lost = std::make_shared<engine::AudioClip>();
    lost->length = 1.0f;
    // With a single cry in the list, the clip to expect is known.
    detect->All_Cut_Sound = {cry};
    detect->PlayerCut_Audio = lost;

    detect->Kaipoche_Sound();
    EXPECT_EQ(engine.Find("Sound"), nullptr) << "no cut cry while KaipoChe is unset";
    detect->KaipoChe = std::make_shared<engine::AudioClip>();
    detect->Kaipoche_Sound();
    ASSERT_NE(engine.Find("Sound"), nullptr);
    EXPECT_EQ(engine.Find("Sound")->GetComponent<engine::AudioSource>()->clip, cry);
    EXPECT_EQ(detect->KaipoChe, cry) << "the cry played becomes the switch";
    detect->Playercut_Sound();
    EXPECT_EQ(engine.Find("Sound")->GetComponent<engine::AudioSource>()->clip, cry) << "one sound at a time";
    // The cry lasts 1 s, or 60 frames, so after 61 the next sound may play.
    run.Frames(61);
    detect->Playercut_Sound();
    EXPECT_EQ(engine.Find("Sound")->GetComponent<engine::AudioSource>()->clip, lost);
}

}  // namespace
}  // namespace game
