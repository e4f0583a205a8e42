#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
class ProgressStore;
}

namespace game {

// The level controller of the play scene: prepares the level, fills the target bar, turns a loss or a
// full bar into the results (coins, level number, rate dialog, scenery), and carries pause, the result
// buttons and the in-level settings. Every level starts with a fresh scene and a fresh controller.
class PlayArea : public engine::Component {
public:
    static constexpr int kLossPayMin = 20, kLossPayMax = 29;  // coins per cut kite after a loss
    static constexpr int kWinPayMin = 70, kWinPayMax = 89;    // coins per cut kite after a win
    static constexpr float kPanelDelay = 2.0f;                // seconds from the outcome to the panel
    static constexpr float kAfterPanelDelay = 1.0f;
    static constexpr int kEnvironmentCount = 3;  // the stored scenery index cycles 0, 1, 2

    // The four shared level values; the level start resets them, and so does the building of a play
    // scene, so that no component of a new scene sees the last level's end, whichever starts first.
    static inline float Cut_Kites = 0.0f;      // opponents cut in this level
    static inline int32_t IS_Gameover = 0;     // 1: the player's kite is lost
    static inline int32_t IS_LVLComplete = 0;  // completion signal (nobody raises it)
    static inline bool IS_Comp_Fail = false;   // the level has ended, won or lost
    static void ClearLevelValues();

    engine::Ref<engine::GameObject> Pause_Can;
    engine::Ref<engine::GameObject> GameOver_Can;
    engine::Ref<engine::GameObject> LevelUP_Can;
    engine::Ref<engine::GameObject> Double_Coins_BT;  // the publisher's rewarded double coins (off by default)
    engine::Ref<engine::GameObject> Rate_Dialog;
    engine::Ref<engine::Image> Target_FillBar;
    engine::Ref<engine::Text> Current_Level_TXT;
    engine::Ref<engine::Text> LVL_EarnCoin_TXT;
    engine::Ref<engine::Text> GameOver_EarnCoin_TXT;  // may be unset; what the loss paid
    std::vector<float> LVL_Kite_Target;  // entry i: cut kites needed in level i + 1; the last serves beyond
    engine::AudioClipRef Gameover_audio;
    engine::AudioClipRef LevelUp_audio;
    std::vector<engine::MaterialRef> Sky;  // one per play-scene start, in turn
    engine::Ref<engine::GameObject> Vibrate_ON;
    engine::Ref<engine::GameObject> Vibrate_Off;
    engine::Ref<engine::Slider> Volume_Slider;
    engine::Ref<engine::AudioSource> Gameplay_Audio;
    std::vector<engine::AudioClipRef> All_GameplayBG;
    std::vector<engine::Ref<engine::GameObject>> All_Envi;  // exactly one is shown

    void BT_Pause();
    void BT_Resume();
    void BT_Restart();
    void BT_Next();
    void BT_Double_Coins();  // asks for a rewarded video that pays the level's coins once more
    void BT_HOME();
    void Check_Rate_Dialog();
    void Sound_Volume();  // the volume slider moved
    void Vibration_On_OFF();
    void GameOver_Sound();
    void LVL_UP_Sound();

    int level() const { return LVL_NO; }
    bool paused() const { return paused_; }
    // The target of a level (level 1's for a stored number below 1); 0 when there are no targets.
    float TargetFor(int level) const;

protected:
    void Start() override;
    void Update() override;

private:
    void OfferDoubleCoins(int earned);
    int earnedThisLevel_ = 0;
    engine::ProgressStore& store() const;
    void ApplySky();
    void PlayBackgroundTrack();
    void ReadLevel();
    void ApplySettings();
    void ApplyEnvironment();
    bool UpdateTargetBar();  // true when the bar is full
    void TakeOutcome(bool lost);
    void PrepareComingPanel();
    int PayForCutKites(int minPerKite, int maxPerKite);
    static void ShowEarned(const engine::Ref<engine::Text>& label, int earned);
    int ShowResult(const engine::Ref<engine::GameObject>& panel, const engine::Ref<engine::Text>& earnedLabel,
                   int minPerKite, int maxPerKite, void (PlayArea::*sound)());
    void AdvanceLevel();
    void ShowVibrationIcons(bool on);
    void SetMasterVolumeFromSetting();
    bool RateDialogDue() const;
    void LoadNextPlayScene();
    void HandleBackKey();
    engine::Routine Delay_GameOver();
    engine::Routine Delay_LevelComplete();
    bool HandLevelEndInterstitialOver();  // true when the orchestrator keeps the result's interstitial
    void GET_Envi();

    int LVL_NO = 0;
    bool paused_ = false;
    engine::Ref<engine::GameObject> comingPanel_;  // the result panel while its wait runs
};

}  // namespace game
