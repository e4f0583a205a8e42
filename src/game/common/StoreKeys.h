#pragma once
#include <cstddef>
#include <string>

// Every key of the progress store, in one place, so a typo cannot start a second key.
namespace game::keys {

// Progress
inline constexpr const char* kLevelNo = "M_LEVEL_NO";
inline constexpr const char* kTotalCoins = "M_TOTAL_COINS";
// Coins earned and shown but not yet added to "M_TOTAL_COINS" (game/common/OwedCoins.h).
inline constexpr const char* kPendingCoins = "PENDING_COINS";
inline constexpr const char* kTotalCutKiteCount = "TOTAL_CUT_KITE_COUNT";
inline constexpr const char* kSelectedKite = "SELECTED_KITE";
inline constexpr const char* kSelectedMode = "SelectedMode";
// "M_KITE_<n>_BUY": kite n (1-based) is owned when it holds 1.
inline std::string KiteBuyKey(int kiteNumber) { return "M_KITE_" + std::to_string(kiteNumber) + "_BUY"; }

// First-run markers (written as 100) and first-play stages
inline constexpr int kFirstRunDone = 100;
inline constexpr const char* kFirstTimeSetLvl = "FirstTime_Set_LVL";
inline constexpr const char* kFirstTimeOpen = "FirstTime_Open";
inline constexpr const char* kFirstTimeDefaultKite = "FirstTime_DEFAULT_KITE";
inline constexpr const char* kFirstTimeKiteSelect = "FIRSTTIME_KITE_SELECT";
inline constexpr const char* kTapTapHint = "TAP_TAP_HINT";
// The first level's coach has been shown to its end or skipped (game/level/FirstRunCoach.h).
inline constexpr const char* kCoachDone = "COACH_DONE";

// Settings
inline constexpr const char* kVolume = "Set_Volume_Value";
inline constexpr const char* kVibration = "GAME_VIBRATION";
inline constexpr const char* kMusic = "MUSIC";
inline constexpr const char* kSound = "SOUND";

// Rating
inline constexpr const char* kChkRateUs = "CHK_RATEUS";
inline constexpr const char* kRateDialogOpen = "RateDialog_Open";
inline constexpr const char* kRateUsClick = "RateUS_Click";

// Environment cycle of the play scene
inline constexpr const char* kSelectedSky = "SelectedSKY_ID";
inline constexpr const char* kEnvironment = "Get_Envi_ID";
inline constexpr const char* kEnvironmentChanges = "CHK_ENVI_CHANGES";

// Daily bonus
inline constexpr const char* kAcceptDay = "ACCEPT_DAY";  // a weekday name
// The longest text the game stores is a weekday name; a stored text beyond this is bad input.
inline constexpr std::size_t kLongestText = 32;
inline constexpr const char* kIncValue = "INC_VALUE";
inline constexpr const char* kFirstTimeSet = "FIRSTTIME_SET";
inline constexpr const char* kTickVal = "TICK_VAL";
inline constexpr const char* kWelcomeBonusCount = "TOTAL_WECOME_BONUS_COUNT";
inline constexpr const char* kFirstTimeInstall = "FIRSTTIME_INSTALL";

// Fortune wheel and rewarded video
inline constexpr const char* kTotalSpin = "TOTAL_SPIN";
inline constexpr const char* kRewardVideoCall = "RWD_VIDEO_CALL";
inline constexpr const char* kVideoCompleted = "VIDEO_COMPLETED_CHK";
inline constexpr const char* kEnableTime = "ENABLE_TIME";
inline constexpr const char* kRewardValue = "REWARD_VALUE";
inline constexpr const char* kChkHome = "CHK_HOME";
// Coins a double-coins video will pay when its grant comes (0: no claim).
inline constexpr const char* kDoubleCoinsOwed = "DoubleCoinsOwed";

// The player's privacy choice (all 0 until chosen: personalised ads and analytics, as before any choice)
inline constexpr const char* kConsentAsked = "ConsentAsked";                        // 1 once the card was answered
inline constexpr const char* kPersonalisedAdsDeclined = "PersonalisedAdsDeclined";  // 1: non-personalised ads
inline constexpr const char* kAnalyticsDeclined = "AnalyticsDeclined";              // 1: no analytics at all

}  // namespace game::keys
