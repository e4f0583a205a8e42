#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/SingleInstance.h"

namespace game {

// The home scene's controller: first-run defaults, the level, coin and cut-kite texts, the kite
// garage (carousel, buying, selecting), play, settings, the quit and rate dialogs, and the coin credit
// that the daily bonus and rewarded ads pay through. Exists while the home scene is loaded.
class HomeScreen : public SingleInstance<HomeScreen> {
public:
    static constexpr int kFirstFreeKite = 55;  // kites from this number on are owned by everyone
    static constexpr float kCoinCreditDelay = 0.9f;

    engine::Ref<engine::GameObject> Quit_Dialog;
    engine::Ref<engine::GameObject> Info_Dialog;
    engine::Ref<engine::GameObject> Rate_Dialog;
    engine::Ref<engine::GameObject> HomeScree_Pannel;
    engine::Ref<engine::GameObject> KiteSelect_Pannel;
    engine::Ref<engine::GameObject> WatchVideo_Dialog;
    engine::Ref<engine::GameObject> Buy_Conf_Dialog;
    engine::Ref<engine::GameObject> Setting_Dialog;
    engine::Ref<engine::GameObject> DailyBonus_Pannel;
    engine::Ref<engine::Text> TotalCoin_TXT;
    engine::Ref<engine::Text> TotalCoin_TXT2;
    engine::Ref<engine::Text> TotalCoin_TXT3;
    engine::Ref<engine::Text> TotalCoin_TXT4;
    engine::Ref<engine::Text> Current_Level_TXT;
    engine::Ref<engine::Text> Current_Total_Kite_TXT;  // may be unset
    engine::AudioClipRef ClickSound;
    engine::Ref<engine::RawImage> Kite;   // the selected kite
    engine::Ref<engine::RawImage> Kite2;  // the kite the carousel shows
    std::vector<std::string> All_Kite;    // one picture per kite: their number is the number of kites
    engine::Ref<engine::Button> K_NXT;
    engine::Ref<engine::Button> K_PREV;
    std::vector<int> Kite_Price_Value;        // kite k costs entry k - 1
    std::vector<std::string> Kite_Names;      // kite k is called entry k - 1; one past the list goes by its number
    engine::Ref<engine::Text> Kite_Name_TXT;  // may be unset; names the kite the carousel shows
    engine::Ref<engine::GameObject> Kite_Buy_Obj;
    engine::Ref<engine::GameObject> Main_NEXT_BT;
    engine::Ref<engine::Text> Kite_Buy_Price_TXT;
    engine::Ref<engine::GameObject> Vibrate_ON;
    engine::Ref<engine::GameObject> Vibrate_Off;
    engine::Ref<engine::Slider> Volume_Slider;
    engine::Ref<engine::ParticleSystem> BUY_Particle;  // may be unset
    engine::AudioClipRef Buy_Sound;
    engine::Ref<engine::Text> Money_GET_Animation_TXT;  // may be unset
    engine::Ref<engine::Text> CutKite_Score_TXT;
    engine::Ref<engine::GameObject> Lock_Icon;     // may be unset; shown with the buy control
    engine::Ref<engine::Text> Buy_Question_TXT;    // may be unset; names the kite and its price
    engine::Ref<engine::GameObject> Flying_Badge;  // may be unset; stands for the select control on the kite flown

    void Give_MONEY_Increase(int amount);  // shows "+amount" now, pays it 0.9 s later

    void BT_PlayClick();
    void Mode1();
    void Mode2();
    void HomeScreen_To_KiteSELECT_Click();
    void Kite_Next();
    void Kite_Prev();
    void Kite_SELECT_And_Next();
    void Kite_Buy_Button();
    void Kite_Buy_YES();
    void Sound_Volume();  // the volume slider's value changed
    void Vibration_On_OFF();
    void BT_Quit();
    void BT_Leaderboard() {}
    void Check_Rate_Dialog();
    void BT_PlaySound();
    void BT_BuySound();

    int kiteIndex() const { return Kite_INDEX; }
    int kiteCount() const { return int(All_Kite.size()); }
    std::string KiteName(int kite) const;
    bool Owned(int kite) const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void FirstRunDefaults();
    void ApplyVibrationIcons(bool on);
    void Check_Buy_OR_NOT();
    void ShowSelectControl(bool owned);
    bool PriceOf(int kite, int* price) const;
    bool AnyDialogOpen() const;
    void ShowCoins(int coins);
    void PlayScene(const char* how);
    void ShowCarouselEnds();
    void BonusAfterWelcome();
    engine::Routine Wait_For_Coin_INC(int amount);

    int LVL_NO = 0;
    int Kite_INDEX = 1;
    std::deque<int> pendingCredits_;  // credits shown but not yet paid, oldest first
    bool bonusWaiting_ = false;       // the daily bonus opens once the welcome card is closed
};

}  // namespace game
