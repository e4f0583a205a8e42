#include "game/level/PlayArea.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "engine/audio/Audio.h"
#include "engine/render/UiRenderer.h"
#include "game/ads/ADS_GoogleMobileAdsController.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/analytics/GameAnalytics_INIT_Script.h"
#include "game/common/OneShotSound.h"
#include "game/common/Progress.h"
#include "game/common/Shown.h"
#include "game/common/StoreKeys.h"
#include "game/frontend/Sound_Manager.h"
#include "services/Vibration.h"

namespace game {

namespace {
constexpr const char* kLoadingScene = "Loading";
constexpr const char* kHomeScene = "Home";
}  // namespace

engine::ProgressStore& PlayArea::store() const { return Progress(engine()); }

// ---- Level start

void PlayArea::ClearLevelValues() {
    Cut_Kites = 0.0f;
    IS_Gameover = 0;
    IS_LVLComplete = 0;
    IS_Comp_Fail = false;
}

void PlayArea::Start() {
    // BT_Restart loads a scene without undoing the zero time scale of BT_Pause, so the level start
    // does it.
    engine().time().SetTimeScale(1.0f);
    engine().time().SetTargetFrameRate(60);
    if (auto* admob = ADS_GoogleMobileAdsController::instance) admob->ADMOB_NATIVE_HideAd();
    ApplySky();
    PlayBackgroundTrack();
    ClearLevelValues();
    ReadLevel();
    if (auto* ads = AIO_Ads_Manager::instance) ads->AIO_Show_Banner();
    // Also brings back the master volume that a pause had set to 0.
    ApplySettings();
    ApplyEnvironment();
}

void PlayArea::ApplySky() {
    engine::ProgressStore& s = store();
    const int count = int(Sky.size());
    int index = s.GetInt(keys::kSelectedSky);
    if (count == 0) {
        s.SetInt(keys::kSelectedSky, 0);
        return;
    }
    if (index < 0 || index >= count) {
        engine::Log::Error("PlayArea: stored sky " + std::to_string(index) + " is not one of the " +
                           std::to_string(count) + " skies; showing the first");
        index = 0;
    }
    engine().renderSettings().skybox = Sky[size_t(index)];
    // Stores the sky for the next level start: with three skies the order is 0, 1, 2, 0. After a
    // bad index this also repairs the stored value, to 1 if there is more than one sky.
    s.SetInt(keys::kSelectedSky, index < count - 1 ? index + 1 : 0);
}

void PlayArea::PlayBackgroundTrack() {
    auto* source = Gameplay_Audio.get();
    // Leaving here also skips BG_Stop, so with no track to play the menu music keeps its volume.
    if (source == nullptr || All_GameplayBG.empty()) return;
    source->clip = All_GameplayBG[size_t(engine().random().RangeExclusive(0, int(All_GameplayBG.size())))];
    source->Play();
    // The play scene has its own track: the menu music of the sound player goes quiet meanwhile.
    if (auto* sound = Sound_Manager::instance) sound->BG_Stop();
}

void PlayArea::ReadLevel() {
    LVL_NO = StoredLevel(store(), "PlayArea");
    if (auto* text = Current_Level_TXT.get()) text->text = "LEVEL - " + std::to_string(LVL_NO);
}

void PlayArea::ApplySettings() {
    SetMasterVolumeFromSetting();
    if (auto* slider = Volume_Slider.get()) slider->SetValue(store().GetFloat(keys::kVolume));
    ShowVibrationIcons(store().GetInt(keys::kVibration) != 0);
}

void PlayArea::ApplyEnvironment() {
    const int index = store().GetInt(keys::kEnvironment);
    if (index < 0 || index >= int(All_Envi.size())) {
        engine::Log::Error("PlayArea: stored scenery " + std::to_string(index) + " is not one of the " +
                           std::to_string(All_Envi.size()) + "; the scene's own stays");
        return;
    }
    // Hiding comes first, so an object listed more than once still ends up shown.
    for (const auto& envi : All_Envi) SetShown(envi, false);
    SetShown(All_Envi[size_t(index)], true);
}

// ---- Frame step

float PlayArea::TargetFor(int level) const {
    const int n = int(LVL_Kite_Target.size());
    if (n == 0) return 0.0f;
    // Levels past the list keep its last target: with targets 5, 8 and 12, level 2 asks for 8 and
    // level 9 for 12. A level below 1 gets the first.
    const int index = level < 1 ? 0 : std::min(level - 1, n - 1);
    return LVL_Kite_Target[size_t(index)];
}

void PlayArea::Update() {
    LVL_NO = store().GetInt(keys::kLevelNo);
    const bool full = UpdateTargetBar();
    // A loss is looked at first: a lost duel in the frame that fills the bar is still a loss.
    if (IS_Gameover == 1 && !IS_Comp_Fail) TakeOutcome(true);
    if (IS_LVLComplete == 1 && !IS_Comp_Fail) TakeOutcome(false);
    if (full && !IS_Comp_Fail) TakeOutcome(false);
    PrepareComingPanel();
    HandleBackKey();
}

bool PlayArea::UpdateTargetBar() {
    // Without this, TargetFor's 0 for an empty list would count as a full bar and win the level at
    // once. Such a level ends through the outcome flags alone.
    if (LVL_Kite_Target.empty()) return false;
    const float target = TargetFor(LVL_NO);
    // A level that asks for no kites is full from the start.
    const float fill = target > 0.0f ? std::clamp(Cut_Kites / target, 0.0f, 1.0f) : 1.0f;
    if (auto* bar = Target_FillBar.get()) bar->fillAmount = fill;
    return fill >= 1.0f;
}

void PlayArea::TakeOutcome(bool lost) {
    IS_Comp_Fail = true;
    comingPanel_ = lost ? GameOver_Can : LevelUP_Can;
    StartRoutine(lost ? Delay_GameOver() : Delay_LevelComplete());
}

// The panel's texts are rendered aside during the wait: rendered in its first frame they took ~10 ms.
void PlayArea::PrepareComingPanel() {
    engine::GameObject* panel = comingPanel_.get();
    if (panel == nullptr) return;
    if (panel->activeSelf()) {
        comingPanel_ = nullptr;
        return;
    }
    if (auto* ui = engine().findModule<engine::UiRenderer>()) ui->PrepareTexts(*panel);
}

void PlayArea::HandleBackKey() {
    if (!engine().input().backPressed()) return;
    // The same key leaves the pause again; with a result panel up it does nothing.
    if (paused_)
        BT_Resume();
    else if (!Shown(GameOver_Can) && !Shown(LevelUP_Can))
        BT_Pause();
}

// ---- Results

int PlayArea::PayForCutKites(int minPerKite, int maxPerKite) {
    // A fraction of a kite is dropped: 2.9 counts as 2.
    const int cut = int(Cut_Kites);
    // One draw per result: the whole count is paid at the same rate.
    const int rate = engine().random().RangeInclusive(minPerKite, maxPerKite);
    // Widened before multiplying, so a large count cannot overflow int. The store is given the
    // full amount; the clamp below is for the label's number.
    const long long earned = (long long)rate * cut;
    AddToStored(store(), keys::kTotalCoins, earned);
    AddToStored(store(), keys::kTotalCutKiteCount, cut);
    return int(std::clamp<long long>(earned, INT_MIN, INT_MAX));
}

void PlayArea::ShowEarned(const engine::Ref<engine::Text>& label, int earned) {
    SetText(label, "EARNED COINS : " + std::to_string(earned));
}

// What both results do once their wait is over: the scenery steps on, the cut kites are paid at the
// result's rate, and its panel comes up with its sound and the native ad beside it. Returns the pay.
int PlayArea::ShowResult(const engine::Ref<engine::GameObject>& panel, const engine::Ref<engine::Text>& earnedLabel,
                         int minPerKite, int maxPerKite, void (PlayArea::*sound)()) {
    GET_Envi();
    const int earned = PayForCutKites(minPerKite, maxPerKite);
    ShowEarned(earnedLabel, earned);
    SetShown(panel, true);
    (this->*sound)();
    if (auto* admob = ADS_GoogleMobileAdsController::instance) admob->ADMOB_NATIVE_ShowAd();
    return earned;
}

engine::Routine PlayArea::Delay_GameOver() {
    co_await Wait(kPanelDelay);
    ShowResult(GameOver_Can, GameOver_EarnCoin_TXT, kLossPayMin, kLossPayMax, &PlayArea::GameOver_Sound);
    if (HandLevelEndInterstitialOver()) co_return;
    co_await Wait(kAfterPanelDelay);
    if (auto* ads = AIO_Ads_Manager::instance) ads->AIO_Show_INS();
}

engine::Routine PlayArea::Delay_LevelComplete() {
    co_await Wait(kPanelDelay);
    OfferDoubleCoins(ShowResult(LevelUP_Can, LVL_EarnCoin_TXT, kWinPayMin, kWinPayMax, &PlayArea::LVL_UP_Sound));
    // The event carries the level just completed: the stored number before it advances.
    if (auto* sender = GameAnalytics_INIT_Script::instance) sender->LEVEL_Comp_Count(store().GetInt(keys::kLevelNo));
    AdvanceLevel();
    if (HandLevelEndInterstitialOver()) co_return;
    co_await Wait(kAfterPanelDelay);
    if (auto* ads = AIO_Ads_Manager::instance) ads->AIO_Show_INS();
}

void PlayArea::OfferDoubleCoins(int earned) {
    auto* ads = AIO_Ads_Manager::instance;
    earnedThisLevel_ = earned;
    // Never offered without a video to watch: a button that does nothing would be a broken promise.
    SetShown(Double_Coins_BT, ads && ads->policy().doubleCoinsButton && earned > 0 && ads->AnyRewardedReady());
}

void PlayArea::BT_Double_Coins() {
    // Once per level: the button goes as it is pressed.
    if (!Shown(Double_Coins_BT)) return;
    SetShown(Double_Coins_BT, false);
    if (auto* ads = AIO_Ads_Manager::instance) ads->AskDoubleCoins(earnedThisLevel_);
}

bool PlayArea::HandLevelEndInterstitialOver() {
    auto* ads = AIO_Ads_Manager::instance;
    // With the publisher's rule the orchestrator keeps the request, so a fast Next does not drop it.
    if (!ads || !ads->KeepsLevelEndInterstitial()) return false;
    ads->ShowLevelEndInterstitial(kAfterPanelDelay);
    return true;
}

void PlayArea::AdvanceLevel() {
    engine::ProgressStore& s = store();
    AddToStored(s, keys::kLevelNo, 1);
    // Goes 0, 1, 2 and then raises the dialog flag and restarts, so every third completed level
    // asks for the rate dialog. RateDialogDue ignores the flag once the player has pressed the
    // rate button.
    const int sinceArmed = s.GetInt(keys::kChkRateUs);
    if (sinceArmed >= 2) {
        s.SetInt(keys::kChkRateUs, 0);
        s.SetInt(keys::kRateDialogOpen, 1);
    } else {
        s.SetInt(keys::kChkRateUs, sinceArmed + 1);
    }
}

void PlayArea::GET_Envi() {
    engine::ProgressStore& s = store();
    // The scenery moves on at every second result: the first raises the count to 1, the second
    // resets it and advances the index. The change shows when ApplyEnvironment next runs.
    if (s.GetInt(keys::kEnvironmentChanges) >= 1) {
        s.SetInt(keys::kEnvironmentChanges, 0);
        const int envi = s.GetInt(keys::kEnvironment);
        // A tampered index (negative, huge) comes back into the cycle at its start.
        s.SetInt(keys::kEnvironment, envi >= 0 && envi < kEnvironmentCount - 1 ? envi + 1 : 0);
    } else {
        s.SetInt(keys::kEnvironmentChanges, s.GetInt(keys::kEnvironmentChanges) + 1);
    }
}

// ---- Buttons and controls

void PlayArea::BT_Pause() {
    // Sound_Volume reads this to keep the game silent while the slider moves.
    paused_ = true;
    engine().time().SetTimeScale(0.0f);
    engine().module<engine::Audio>().SetMasterVolume(0.0f);
    SetShown(Pause_Can, true);
    if (auto* admob = ADS_GoogleMobileAdsController::instance) admob->ADMOB_NATIVE_ShowAd();
}

void PlayArea::BT_Resume() {
    paused_ = false;
    engine().time().SetTimeScale(1.0f);
    SetShown(Pause_Can, false);
    if (auto* admob = ADS_GoogleMobileAdsController::instance) admob->ADMOB_NATIVE_HideAd();
    // Read from the store instead of a value saved at the pause, as the slider may have changed it
    // meanwhile.
    SetMasterVolumeFromSetting();
}

bool PlayArea::RateDialogDue() const {
    return store().GetInt(keys::kRateUsClick) == 0 && store().GetInt(keys::kRateDialogOpen) == 1;
}

void PlayArea::Check_Rate_Dialog() {
    if (!RateDialogDue()) return;
    SetShown(Rate_Dialog, true);
    if (auto* sound = Sound_Manager::instance) sound->Alert_Open_Sound();
    // Lowered once shown, so the next press of restart or next loads the scene instead of opening
    // the dialog again.
    store().SetInt(keys::kRateDialogOpen, 0);
}

void PlayArea::LoadNextPlayScene() {
    // When the dialog is due, this press opens it and the current scene stays loaded.
    if (RateDialogDue())
        Check_Rate_Dialog();
    else
        engine().LoadScene(kLoadingScene);
}

// Restart and next can share one path, because the stored level number decides what is played and
// has already advanced after a win.
void PlayArea::BT_Restart() { LoadNextPlayScene(); }
void PlayArea::BT_Next() { LoadNextPlayScene(); }

void PlayArea::BT_HOME() {
    engine().LoadScene(kHomeScene);
    // The home screen has no track of its own: the menu music that the level start silenced returns.
    if (auto* sound = Sound_Manager::instance) sound->BG_Play();
    // Asked for after the load: the ad objects outlive this scene and show it over the next one.
    if (auto* ads = AIO_Ads_Manager::instance) ads->AIO_Show_INS();
}

void PlayArea::Sound_Volume() {
    auto* slider = Volume_Slider.get();
    if (slider == nullptr) return;
    store().SetFloat(keys::kVolume, slider->value());
    // The slider sits on the pause panel: the game stays silent until it resumes.
    if (!paused_) SetMasterVolumeFromSetting();
}

void PlayArea::SetMasterVolumeFromSetting() {
    float setting = store().GetFloat(keys::kVolume);
    if (!(setting >= 0.0f)) setting = 0.0f;  // negative or not a number
    // The full setting maps to half the engine's volume: 1.0 gives 0.5 and 0.6 gives 0.3.
    engine().module<engine::Audio>().SetMasterVolume(std::min(setting, 1.0f) * 0.5f);
}

void PlayArea::Vibration_On_OFF() {
    const bool wasOn = store().GetInt(keys::kVibration) == 1;
    store().SetInt(keys::kVibration, wasOn ? 0 : 1);
    ShowVibrationIcons(!wasOn);
    // Switching on gives one buzz as a sample; switching off stays still.
    if (!wasOn)
        if (auto* vibration = engine().service<services::Vibration>()) vibration->Vibrate();
}

void PlayArea::ShowVibrationIcons(bool on) {
    SetShown(Vibrate_ON, on);
    SetShown(Vibrate_Off, !on);
}

void PlayArea::GameOver_Sound() { PlayOneShot(engine(), Gameover_audio); }
void PlayArea::LVL_UP_Sound() { PlayOneShot(engine(), LevelUp_audio); }

}  // namespace game
