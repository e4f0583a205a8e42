#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "game/ads/AdsPolicy.h"
#include "game/common/SingleInstance.h"

namespace game {

// The one place the game's screens ask for interstitial, rewarded and banner ads. Each request walks
// a fixed waterfall through the network adapters that exist; the orchestrator itself holds no ad
// state, only the screen furniture around ads, the reward grant and the tracking events.
class AIO_Ads_Manager : public SingleInstance<AIO_Ads_Manager> {
public:
    static constexpr float kBannerDelay = 0.2f;
    static constexpr float kAdComingSeconds = 1.2f;
    static constexpr float kPleaseWaitSeconds = 5.0f;
    static constexpr int kRewardCoins = 200;

    engine::Ref<engine::GameObject> Banner_Canvas_Obj;            // backdrop behind a network banner
    std::vector<engine::Ref<engine::GameObject>> ADS_Canvas_Obj;  // house promotion panels
    std::string Promotion_URL;
    engine::Ref<engine::GameObject> ADS_Loading_Dialog;  // "ad coming" before a network's full-screen ad
    engine::Ref<engine::GameObject> Pls_Wait_Dialog_2;   // start-up please-wait while the app-open ad loads

    void AIO_Show_INS();  // interstitial waterfall, then "AAA_INS_ADS_CALL"
    void AIO_Show_RWD();  // rewarded waterfall; not the wheel's, so its free-spin mark goes
    // The wheel's free-spin video: the rewarded waterfall, keeping the mark only while a video shows.
    void ShowRewardedForFreeSpin();
    void RewardedAdShown();                     // an adapter showed a rewarded ad for the request under way
    void AIO_Show_Banner();                     // banner routine: 0.2 s, then the first banner network
    void Show_Baanner_Canvas_Object();          // a network's banner went up
    void AIO_Hide_Banner();                     // every network banner and the backdrop
    void ADS_Coming_Dialog_Show();              // the ad-coming dialog for 1.2 s
    void PleaseWait_Dialog_Show_for_appopen();  // the please-wait dialog for 5 s
    void AIO_RWD_VIDEO_SUCCESS();               // the one reward grant of every network
    void BT_Show_App_Promotion();               // one promotion panel, chosen at random
    void BT_ADS_CLIK();                         // opens the promotion link, closes the panels

    void INS_ADS_DONE_TRACK(int val);  // an interstitial-type slot showed
    void INS_ADS_FAIL_TRACK(int val);  // an interstitial-type slot was not ready
    void RWD_ADS_DONE_TRACK(int val);  // a rewarded slot showed

    // How a reward's coins reach the player: the screen that shows them arriving (the home screen)
    // sets its credit while it is loaded and clears it when it goes; with none, a reward pays no coins.
    using CoinCredit = std::function<void(int coins)>;
    void SetCoinCredit(const void* owner, CoinCredit credit);
    void ClearCoinCredit(const void* owner);  // only the owner's own credit

    // The publisher's safeguards: the engine's AdsPolicy, or every rule off (no file).
    enum class BannerNetwork { AdMob, AppLovin, IronSource, Orvo };
    const AdsPolicy& policy() const;
    void FullScreenShowing();           // an adapter's full-screen ad goes up now (any format)
    bool AllowsAppOpen();               // false, with one log line, when a rule holds it back
    bool HoldsStartUpBanner();          // AppLovin MAX's own banner at start, when one banner is the rule
    void KeepOneBanner(BannerNetwork);  // a network's banner went up: the others are hidden
    bool KeepsLevelEndInterstitial() const;
    void ShowLevelEndInterstitial(float delay);  // after delay, when a network has one, within the window
    bool AnyInterstitialReady();
    bool AnyRewardedReady();
    // The level-complete panel's double coins: a rewarded video whose grant pays coins once more.
    void AskDoubleCoins(int coins);

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine Banner_Show_Delay();
    engine::Routine Close_After(engine::Ref<engine::GameObject> AIO_Ads_Manager::*dialog, float seconds);
    void SetPanelsShown(bool shown);
    bool RunRewardedWaterfall();  // whether an adapter showed an ad
    void DropFreeSpinMark(const char* why);
    bool HoldsInterstitial();
    bool Holds(const std::string& what, const std::string& rule);
    bool WithinFullScreenInterval() const;
    engine::Routine Level_End_Interstitial(float delay);
    void PayDoubleCoins();
    void DropDoubleCoinsClaim();

    static constexpr double kDoubleCoinsClaimSeconds = 180.0;
    static constexpr int kMostDoubleCoins = 100000;  // a tampered claim pays no more than a level can

    bool rewardedShown_ = false;
    const void* creditOwner_ = nullptr;
    CoinCredit coinCredit_;
    bool firstLaunch_ = false;          // the save had never been through the home screen
    double lastFullScreenAt_ = -1.0e9;  // wall time the last full-screen ad began (or was announced)
    double doubleCoinsAskedAt_ = -1.0e9;
};

}  // namespace game
