/*
 * Switches between menu and play-scene music mostly by volume, plays effects when the sound
 * setting allows, and turns a finished reward video into a free spin. The video result arrives
 * through flags in the progress store, which Update polls. The cooldown lives in the store too,
 * and a routine counts it down once a second.
 */
#include "game/frontend/Sound_Manager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/common/Progress.h"
#include "game/common/StoreKeys.h"

namespace game {

void Sound_Manager::Awake() {
    // A copy in a reloaded scene goes dark at once: its sources must not start the music a second
    // time, and its start must not reset the cooldown of the running instance.
    if (!Claim(true)) gameObject().SetActive(false);
}

void Sound_Manager::Start() {
    BG_Play();
    // Clears a cooldown left over from an earlier run, whose countdown routine is gone.
    Progress(engine()).SetInt(keys::kEnableTime, 0);
}

void Sound_Manager::Update() { GrantFreeSpin(); }

void Sound_Manager::BG_Play() {
    if (auto* bg = BG_Sound.get()) bg->SetVolume(kMenuMusicVolume);
    if (auto* play = Playarea_BG.get()) play->SetVolume(0.0f);
}

void Sound_Manager::BG_Stop() {
    if (auto* bg = BG_Sound.get()) bg->SetVolume(0.0f);
}

void Sound_Manager::PlayareaBG_Sound() {
    auto* play = Playarea_BG.get();
    // A stored 0 means music is on; another value skips the track but still reaches BG_Stop below.
    if (Progress(engine()).GetInt(keys::kMusic) == 0 && play != nullptr) {
        if (Playarea_Clip.empty()) {
            engine::Log::Error("Sound_Manager: no play-scene tracks are set; the play scene stays quiet");
        } else {
            // The upper bound is excluded, so the pick is a valid index; the empty list was
            // handled above.
            const int pick = engine().random().RangeExclusive(0, int(Playarea_Clip.size()));
            play->clip = Playarea_Clip[size_t(pick)];
            play->SetVolume(kPlayMusicVolume);
            play->Play();
        }
    }
    BG_Stop();
}

void Sound_Manager::PlayEffect(const engine::Ref<engine::AudioSource>& source) {
    // As with music, 0 means on.
    if (Progress(engine()).GetInt(keys::kSound) != 0) return;
    if (auto* s = source.get()) s->Play();
}

void Sound_Manager::BT_CLICK_Sound() { PlayEffect(BT_Sound); }
void Sound_Manager::Alert_Open_Sound() { PlayEffect(BT_Sound_2); }
void Sound_Manager::BT_BUY_CLICK_Sound() { PlayEffect(BT_Buy_Sound); }
void Sound_Manager::BT_Spin_CLICK_Sound() { PlayEffect(BT_SpinWheel); }
void Sound_Manager::LVL_Complete_Sound() { PlayEffect(LVL_Complete); }
void Sound_Manager::GameOver_Sound() { PlayEffect(GAME_OVER); }
void Sound_Manager::PointCollect_Sound() { PlayEffect(POINT_Collect_S); }
void Sound_Manager::Horn_Sound() { PlayEffect(Horn_S); }
void Sound_Manager::ClockAlert_Sound() { PlayEffect(Clock); }

void Sound_Manager::GrantFreeSpin() {
    engine::ProgressStore& store = Progress(engine());
    if (store.GetInt(keys::kVideoCompleted) != 1) return;
    // Cleared before the next check, so a completed video with no reward call pending is used up
    // without a spin.
    store.SetInt(keys::kVideoCompleted, 0);
    if (store.GetInt(keys::kRewardVideoCall) != 1) return;
    store.SetInt(keys::kRewardVideoCall, 0);
    AddToStored(store, keys::kTotalSpin, 1);
    // A grant during a running countdown refills the stored seconds, and that routine goes on from
    // the new value.
    store.SetInt(keys::kEnableTime, kVideoCooldownSeconds);
    // One countdown at a time: a second would count the seconds down twice as fast.
    if (engine().routines().runningFor(this) == 0) StartRoutine(Enable_Delay());
}

engine::Routine Sound_Manager::Enable_Delay() {
    for (;;) {
        co_await Wait(1.0f);
        engine::ProgressStore& store = Progress(engine());
        const int left = store.GetInt(keys::kEnableTime);
        // From 150, the first 150 waits bring the value to 0 and the next one ends the loop.
        if (left < 1) break;
        store.SetInt(keys::kEnableTime, left - 1);
    }
    Progress(engine()).SetInt(keys::kEnableTime, 0);
}

}  // namespace game
