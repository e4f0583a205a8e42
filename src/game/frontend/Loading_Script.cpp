/*
 * Start lifts any pause and restores the menu music if its stored flag is 0, then runs a
 * background scene load beside a routine of 99 short waits, whose end lets the loaded scene
 * activate.
 */
#include "game/frontend/Loading_Script.h"

#include "engine/GameObject.h"
#include "engine/audio/Audio.h"
#include "game/ads/ADS_GoogleMobileAdsController.h"
#include "game/common/Progress.h"
#include "game/common/StoreKeys.h"
#include "game/frontend/Sound_Manager.h"

namespace game {

void Loading_Script::Start() {
    engine::Engine& e = engine();
    engine::ProgressStore& store = Progress(e);
    // A restart from the pause panel arrives here with the game still stopped.
    e.time().SetTimeScale(1.0f);
    if (store.GetInt(keys::kMusic) == 0) {
        e.module<engine::Audio>().SetMasterVolume(store.GetFloat(keys::kVolume) * 0.5f);
        if (engine::GameObject* player = e.Find("SOUND"))
            if (auto* sound = player->GetComponent<Sound_Manager>()) sound->BG_Play();
    }
    if (auto* admob = ADS_GoogleMobileAdsController::instance) admob->ADMOB_NATIVE_ShowAd();
    store.SetInt(keys::kChkHome, 0);
    // The routine starts before async is assigned. That order works because it waits first and
    // reads async only after its last tick.
    StartRoutine(LoadNewScene());
    async = e.LoadSceneAsync(kPlayScene);
}

engine::Routine Loading_Script::LoadNewScene() {
    for (;;) {
        co_await Wait(kTickSeconds);
        counter += 1.0f;
        if (counter >= kTicks) break;
    }
    if (async) async->allowSceneActivation = true;
}

}  // namespace game
