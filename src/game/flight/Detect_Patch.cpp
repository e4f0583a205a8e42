/*
 * Runs the tapping duel as one timed routine. A trigger contact resets the tap count, raises the
 * shared Kite_Patch flag and starts the countdown; Decide compares the taps once the four beats
 * are over and lowers the flag again. That flag gates the button, its pulse and the time left, so
 * it has to change together with the routine. The outcome leaves through other shared state:
 * Cut_Kites and the opponent's Cut_AIKite on a win, Cut_PlayerKite on a loss.
 */
#include "game/flight/Detect_Patch.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "game/common/OneShotSound.h"
#include "game/common/Progress.h"
#include "game/common/StoreKeys.h"
#include "game/flight/AI_Kite.h"
#include "game/flight/Kite_Fly.h"
#include "game/flight/Look_Kite.h"
#include "game/frontend/Scale_Animation.h"
#include "game/level/PlayArea.h"
#include "services/Vibration.h"

namespace game {

namespace {
constexpr float kBeat = Detect_Patch::kDuelSeconds / 4.0f;           // four beats make the duel
// With kWinningTaps at 4 this is 3, so 3 taps lose and the fourth wins.
constexpr float kTapsToWin = float(Detect_Patch::kWinningTaps - 1);  // more than this wins
constexpr float kFillPerTap = 0.25f;
constexpr int kHintDuels = 3;
}  // namespace

void Detect_Patch::Start() { Patch_Tap_Val = 0.0f; }

void Detect_Patch::Update() {
    // Taps beyond the fourth still count; the bar just stays full.
    if (engine::Image* bar = Patch_FillBar.get()) bar->fillAmount = std::min(1.0f, Patch_Tap_Val * kFillPerTap);
    if (Scale_Animation* pulse = Patch_BT.get()) pulse->SetEnabled(Kite_Fly::Kite_Patch == 1.0f);
}

// A duel begun at 10.0 s and asked about at 10.4 s has 1.2 s left. The clamp holds the result at 0
// when the last beat resumes a little late.
float Detect_Patch::DuelTimeLeft() const {
    if (Kite_Fly::Kite_Patch != 1.0f) return 0.0f;
    return std::clamp(kDuelSeconds - float(engine().time().time() - duelStart_), 0.0f, kDuelSeconds);
}

void Detect_Patch::Patch_Button() {
    if (Kite_Fly::Kite_Patch == 1.0f) Patch_Tap_Val += 1.0f;
}

void Detect_Patch::OnTriggerEnter(engine::BoxCollider& other) {
    if (PlayArea::IS_Comp_Fail || !other.gameObject().CompareTag("AI_Kite_Dori")) return;
    engine::Log::Info("Patch Enter");
    Patch_Tap_Val = 0.0f;
    Kite_Fly::Kite_Patch = 1.0f;
    Vibrate();
    // Cleared first, so a contact that leads to no kite leaves no opponent instead of the previous
    // one.
    AI_Script = nullptr;
    if (auto* look = other.gameObject().GetComponent<Look_Kite>())
        if (engine::GameObject* kite = look->Look_Obj.get()) AI_Script = kite->GetComponent<AI_Kite>();
    // A duel under way ends here without an outcome; the new one takes its place.
    StopAllRoutines();
    duelStart_ = engine().time().time();
    // Must follow StopAllRoutines, which would otherwise end this countdown too; an old one left
    // running would decide a second time.
    StartRoutine(Delay_AI_PAtching());
    ShowHintInFirstDuels();
}

void Detect_Patch::ShowHintInFirstDuels() {
    engine::ProgressStore& store = Progress(engine());
    const int shown = store.GetInt(keys::kTapTapHint);
    // The third duel finds 2 and stores 3; from the fourth on this returns.
    if (shown >= kHintDuels) return;
    if (engine::GameObject* hint = Tap_tap_Hint_Obj.get()) hint->SetActive(true);
    store.SetInt(keys::kTapTapHint, shown + 1);
}

engine::Routine Detect_Patch::Delay_AI_PAtching() {
    co_await Wait(kBeat);
    Vibrate();
    co_await Wait(kBeat);
    Vibrate();
    co_await Wait(kBeat);
    Vibrate();
    co_await Wait(kBeat);
    Decide();
}

void Detect_Patch::Decide() {
    if (Patch_Tap_Val > kTapsToWin) {
        CutOpponent();
        PlayArea::Cut_Kites += 1.0f;
        Kaipoche_Sound();
    } else {
        Kite_Fly::Cut_PlayerKite = 1;
        Playercut_Sound();
    }
    Patch_Tap_Val = 0.0f;
    // Lowered only after the comparison; from here taps are ignored and the time left reads 0.
    Kite_Fly::Kite_Patch = 0.0f;
    if (engine::GameObject* hint = Tap_tap_Hint_Obj.get()) hint->SetActive(false);
}

void Detect_Patch::CutOpponent() {
    AI_Kite* opponent = AI_Script.get();
    if (!opponent) return;  // already gone: the win still counts
    opponent->Cut_AIKite = 1;
    // A body with the defaults (gravity on) makes it fall.
    if (!opponent->gameObject().GetComponent<engine::RigidBody>())
        opponent->gameObject().AddComponent<engine::RigidBody>();
    opponent->AI_CUT_Dance_Animation();
}

void Detect_Patch::Kaipoche_Sound() {
    // An object named "Sound" in the scene also keeps the cry from playing.
    if (!KaipoChe || engine().Find("Sound") != nullptr) return;
    if (All_Cut_Sound.empty()) {
        engine::Log::Error("No cut cries to pick from");
        return;
    }
    const int pick = engine().random().RangeExclusive(0, int(All_Cut_Sound.size()));
    if (!All_Cut_Sound[size_t(pick)]) return;
    // An unset pick has returned before this: storing it would make the check at the top silence
    // every later cut.
    KaipoChe = All_Cut_Sound[size_t(pick)];
    PlayOneShot(engine(), KaipoChe);
}

void Detect_Patch::Playercut_Sound() { PlayOneShot(engine(), PlayerCut_Audio); }

void Detect_Patch::Vibrate() {
    if (Progress(engine()).GetInt(keys::kVibration) != 1) return;
    if (auto* motor = engine().service<services::Vibration>()) motor->Vibrate();
}

}  // namespace game
