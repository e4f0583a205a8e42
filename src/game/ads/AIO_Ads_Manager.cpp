#include "game/ads/AIO_Ads_Manager.h"

#include <iterator>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/ads/ADS_AppLovin_Manager.h"
#include "game/ads/ADS_GoogleMobileAdsController.h"
#include "game/ads/AD_IronSourceAds_Manager.h"
#include "game/ads/AD_OrvoAds_Manager.h"
#include "game/ads/AdEvent.h"
#include "game/common/Progress.h"
#include "game/common/Shown.h"
#include "game/common/StoreKeys.h"
#include "services/UrlOpener.h"

namespace game {

namespace {
// Events of the interstitial-type slots, by slot number 1 … 10: shown, not ready.
constexpr const char* kInsShown[] = {
    "AAA_INS_SHOW_1_Admob",       "AAA_INS_SHOW_2_Applovon",   "AAA_INS_SHOW_3_Ironsource", "AAA_INS_SHOW_4_Orvo",
    "AAA_INS_SHOW_5_Admob_extra", "AAA_INS_SHOW_6_Orvo_Extra", "AAA_INS_SHOW_7_Meta",       "AAA_INS_SHOW_8_APLO_LAST",
    "AAA_INS_SHOW_9_Admob_2",     "AAA_INS_SHOW_10_Admob_3"};
constexpr const char* kInsFailed[] = {"FF_INS_FAIL_1_Admob",   "FF_INS_FAIL_2_Applovon",    "FF_INS_FAIL_3_Ironsource",
                                      "FF_INS_FAIL_4_Orvo",    "FF_INS_FAIL_5_Admob_extra", "FF_INS_FAIL_6_Orvo_Extra",
                                      "FF_INS_FAIL_7_Meta",    "FF_INS_FAIL_8_APLO_LAST",   "FF_INS_FAIL_9_Admob_2",
                                      "FF_INS_FAIL_10_Admob_3"};
// Rewarded slots 5 and 6 carry the names numbered 7 and 8.
constexpr const char* kRwdShown[] = {"R_RWD_SHOW_1_Admob", "R_RWD_SHOW_2_Applovon", "R_RWD_SHOW_3_Ironsource",
                                     "R_RWD_SHOW_4_Orvo",  "R_RWD_SHOW_7_Meta",     "R_RWD_SHOW_8_APLO_LAST"};

// The slot's event, or nothing for a number outside the table.
template <size_t N>
const char* SlotEvent(const char* const (&table)[N], int slot) {
    return slot >= 1 && slot <= int(N) ? table[slot - 1] : nullptr;
}
}  // namespace

void AIO_Ads_Manager::Awake() {
    // A copy in a later scene goes dark at once, so it never starts and never runs a request.
    if (!Claim(true)) {
        gameObject().SetActive(false);
        return;
    }
    engine::ProgressStore& store = Progress(engine());
    // Read before the home screen writes its first-run defaults.
    firstLaunch_ = store.GetInt(keys::kFirstTimeSetLvl) != keys::kFirstRunDone;
    // A double-coins claim left by a run that ended during its video is not paid in a later one.
    DropDoubleCoinsClaim();
}

void AIO_Ads_Manager::Start() {
    engine().time().SetTargetFrameRate(60);
    engine().time().SetNeverSleep(true);
}

// ---- Waterfalls

void AIO_Ads_Manager::AIO_Show_INS() {
    if (HoldsInterstitial()) {
        // A held request is still a request: the call event goes out as ever.
        SendAdEvent("AAA_INS_ADS_CALL");
        return;
    }
    if (auto* admob = ADS_GoogleMobileAdsController::instance) admob->ADMOB_ShowInterstitialAd();
    // The adapters hand the request on among themselves; the whole chain has run when this returns.
    SendAdEvent("AAA_INS_ADS_CALL");
}

void AIO_Ads_Manager::AIO_Show_RWD() {
    // A video the wheel did not ask for must not grant the wheel's free spin when it completes.
    DropFreeSpinMark("another rewarded video was asked for");
    DropDoubleCoinsClaim();
    RunRewardedWaterfall();
}

void AIO_Ads_Manager::ShowRewardedForFreeSpin() {
    DropDoubleCoinsClaim();
    if (!RunRewardedWaterfall()) DropFreeSpinMark("no rewarded video could be shown");
}

void AIO_Ads_Manager::RewardedAdShown() { rewardedShown_ = true; }

// The adapters hand the request on among themselves and show at once, so the whole chain has run, and
// any show has been reported, when this returns.
bool AIO_Ads_Manager::RunRewardedWaterfall() {
    rewardedShown_ = false;
    if (auto* admob = ADS_GoogleMobileAdsController::instance) admob->ADMOB_ShowRewardedAd();
    return rewardedShown_;
}

void AIO_Ads_Manager::DropFreeSpinMark(const char* why) {
    engine::ProgressStore& store = Progress(engine());
    if (store.GetInt(keys::kRewardVideoCall) == 0) return;
    store.SetInt(keys::kRewardVideoCall, 0);
    engine::Log::Info(std::string("AIO_Ads_Manager: the free-spin video request is dropped: ") + why);
}

// ---- Banner

void AIO_Ads_Manager::AIO_Show_Banner() { StartRoutine(Banner_Show_Delay()); }

engine::Routine AIO_Ads_Manager::Banner_Show_Delay() {
    co_await Wait(kBannerDelay);
    engine::Log::Info("Call_ Show Banner");
    if (auto* admob = ADS_GoogleMobileAdsController::instance) admob->Show_Banner_ADS();
}

void AIO_Ads_Manager::Show_Baanner_Canvas_Object() { SetShown(Banner_Canvas_Obj, true); }

void AIO_Ads_Manager::AIO_Hide_Banner() {
    engine::Log::Info("Call_ Hide Banner");
    SetShown(Banner_Canvas_Obj, false);
    if (auto* admob = ADS_GoogleMobileAdsController::instance) admob->Hide_Banner_ADS();
    if (auto* ironSource = AD_IronSourceAds_Manager::instance) ironSource->HideBanner_ADS();
    if (auto* orvo = AD_OrvoAds_Manager::instance) orvo->OrvoADS_HideBanner();
}

// ---- Dialogs

void AIO_Ads_Manager::ADS_Coming_Dialog_Show() {
    // A network's ad follows the dialog within moments: it counts from now.
    FullScreenShowing();
    SetShown(ADS_Loading_Dialog, true);
    StartRoutine(Close_After(&AIO_Ads_Manager::ADS_Loading_Dialog, kAdComingSeconds));
}

void AIO_Ads_Manager::PleaseWait_Dialog_Show_for_appopen() {
    SetShown(Pls_Wait_Dialog_2, true);
    StartRoutine(Close_After(&AIO_Ads_Manager::Pls_Wait_Dialog_2, kPleaseWaitSeconds));
}

engine::Routine AIO_Ads_Manager::Close_After(engine::Ref<engine::GameObject> AIO_Ads_Manager::*dialog, float seconds) {
    co_await Wait(seconds);
    // Read when the wait is over: the field is whatever the dialog is by then.
    SetShown(this->*dialog, false);
}

// ---- Reward

void AIO_Ads_Manager::AIO_RWD_VIDEO_SUCCESS() {
    engine::ProgressStore& store = Progress(engine());
    // The counter, the spin's mark and the coins owed are saved together or not at all.
    engine::ProgressStore::Batch together(store);
    AddToStored(store, keys::kRewardValue, 1);
    // The fortune wheel's free spin waits for this mark of a completed video.
    store.SetInt(keys::kVideoCompleted, 1);
    if (coinCredit_) coinCredit_(kRewardCoins);
    PayDoubleCoins();
}

void AIO_Ads_Manager::SetCoinCredit(const void* owner, CoinCredit credit) {
    creditOwner_ = owner;
    coinCredit_ = std::move(credit);
}

void AIO_Ads_Manager::ClearCoinCredit(const void* owner) {
    if (owner != creditOwner_) return;
    creditOwner_ = nullptr;
    coinCredit_ = nullptr;
}

// ---- Promotion panels

void AIO_Ads_Manager::SetPanelsShown(bool shown) {
    for (const auto& panel : ADS_Canvas_Obj) SetShown(panel, shown);
}

void AIO_Ads_Manager::BT_Show_App_Promotion() {
    if (ADS_Canvas_Obj.empty()) return;
    SetPanelsShown(false);
    const int pick = engine().random().RangeExclusive(0, int(ADS_Canvas_Obj.size()));
    SetShown(ADS_Canvas_Obj[size_t(pick)], true);
}

void AIO_Ads_Manager::BT_ADS_CLIK() {
    // Scene data or not, only a web address goes to the system's opener.
    if (!services::IsWebUrl(Promotion_URL))
        engine::Log::Error("AIO_Ads_Manager: promotion link '" + Promotion_URL +
                           "' is not an http or https address; not opened");
    else if (auto* opener = engine().service<services::UrlOpener>())
        opener->Open(Promotion_URL);
    SetPanelsShown(false);
}

// ---- Tracking

void AIO_Ads_Manager::INS_ADS_DONE_TRACK(int val) {
    FullScreenShowing();
    SendAdEvent("AAA_INS_ADS_DONE");
    if (const char* event = SlotEvent(kInsShown, val)) SendAdEvent(event);
}

void AIO_Ads_Manager::INS_ADS_FAIL_TRACK(int val) {
    if (const char* event = SlotEvent(kInsFailed, val)) SendAdEvent(event);
}

void AIO_Ads_Manager::RWD_ADS_DONE_TRACK(int val) {
    FullScreenShowing();
    if (const char* event = SlotEvent(kRwdShown, val)) SendAdEvent(event);
}

}  // namespace game

// ---- Publisher safeguards

namespace game {

namespace {
const AdsPolicy kNoPolicy;
constexpr float kReadyPoll = 0.25f;
std::string Seconds(double s) { return std::to_string(int(s + 0.5)) + " s"; }
}  // namespace

const AdsPolicy& AIO_Ads_Manager::policy() const {
    const AdsPolicy* p = engine().service<AdsPolicy>();
    return p ? *p : kNoPolicy;
}

void AIO_Ads_Manager::FullScreenShowing() { lastFullScreenAt_ = engine().time().unscaledTime(); }

bool AIO_Ads_Manager::WithinFullScreenInterval() const {
    return engine().time().unscaledTime() - lastFullScreenAt_ < policy().minSecondsBetweenFullScreen;
}

bool AIO_Ads_Manager::Holds(const std::string& what, const std::string& rule) {
    engine::Log::Info("Ads policy: " + rule + " holds the " + what + " back");
    return true;
}

bool AIO_Ads_Manager::HoldsInterstitial() {
    const AdsPolicy& p = policy();
    const int completed = std::max(0, Progress(engine()).GetInt(keys::kLevelNo) - 1);
    if (completed < p.interstitialAfterLevels)
        return Holds("interstitial", "interstitial_after_levels (" + std::to_string(completed) + " of " +
                                         std::to_string(p.interstitialAfterLevels) + " completed)");
    const double minutes = engine().time().unscaledTime() / 60.0;
    if (minutes < p.interstitialAfterMinutes)
        return Holds("interstitial", "interstitial_after_minutes (" + Seconds(minutes * 60.0) + " played)");
    if (WithinFullScreenInterval())
        return Holds("interstitial", "min_seconds_between_full_screen (" +
                                         Seconds(engine().time().unscaledTime() - lastFullScreenAt_) +
                                         " since the last)");
    return false;
}

bool AIO_Ads_Manager::AllowsAppOpen() {
    if (policy().noAppOpenOnFirstLaunch && firstLaunch_) return !Holds("app-open ad", "no_app_open_on_first_launch");
    if (WithinFullScreenInterval())
        return !Holds("app-open ad", "min_seconds_between_full_screen (" +
                                         Seconds(engine().time().unscaledTime() - lastFullScreenAt_) +
                                         " since the last)");
    return true;
}

bool AIO_Ads_Manager::HoldsStartUpBanner() {
    return policy().oneBanner && Holds("AppLovin MAX start-up banner", "one_banner");
}

void AIO_Ads_Manager::KeepOneBanner(BannerNetwork shown) {
    if (!policy().oneBanner) return;
    bool hid = false;
    auto hide = [&](BannerNetwork network, bool present, auto&& doHide) {
        if (network == shown || !present) return;
        doHide();
        hid = true;
    };
    auto* admob = ADS_GoogleMobileAdsController::instance;
    auto* max = ADS_AppLovin_Manager::instance;
    auto* ironSource = AD_IronSourceAds_Manager::instance;
    auto* orvo = AD_OrvoAds_Manager::instance;
    hide(BannerNetwork::AdMob, admob != nullptr, [&] { admob->Hide_Banner_ADS(); });
    hide(BannerNetwork::AppLovin, max != nullptr, [&] { max->AppLovin_Banner_Hide(); });
    hide(BannerNetwork::IronSource, ironSource != nullptr, [&] { ironSource->HideBanner_ADS(); });
    hide(BannerNetwork::Orvo, orvo != nullptr, [&] { orvo->OrvoADS_HideBanner(); });
    if (hid) engine::Log::Info("Ads policy: one_banner holds the other networks' banners back");
}

bool AIO_Ads_Manager::KeepsLevelEndInterstitial() const { return policy().levelEndInterstitialWindow > 0.0f; }

void AIO_Ads_Manager::ShowLevelEndInterstitial(float delay) { StartRoutine(Level_End_Interstitial(delay)); }

engine::Routine AIO_Ads_Manager::Level_End_Interstitial(float delay) {
    co_await Wait(delay);
    // The request lives here, not in the play scene: a fast Next no longer drops it.
    for (float waited = 0.0f; waited < policy().levelEndInterstitialWindow && !AnyInterstitialReady();
         waited += kReadyPoll)
        co_await Wait(kReadyPoll);
    AIO_Show_INS();
}

bool AIO_Ads_Manager::AnyInterstitialReady() {
    auto* admob = ADS_GoogleMobileAdsController::instance;
    auto* max = ADS_AppLovin_Manager::instance;
    auto* ironSource = AD_IronSourceAds_Manager::instance;
    auto* orvo = AD_OrvoAds_Manager::instance;
    return (admob && admob->HasInterstitialReady()) || (max && max->HasInterstitialReady()) ||
           (ironSource && ironSource->HasInterstitialReady()) || (orvo && orvo->IS_Loaded_INS);
}

bool AIO_Ads_Manager::AnyRewardedReady() {
    auto* admob = ADS_GoogleMobileAdsController::instance;
    auto* max = ADS_AppLovin_Manager::instance;
    auto* ironSource = AD_IronSourceAds_Manager::instance;
    auto* orvo = AD_OrvoAds_Manager::instance;
    // Only what the rewarded waterfall would reach: each hand-over needs the next adapter, and
    // offline the chain ends at ironSource.
    if (!admob) return false;
    if (admob->HasRewardedReady()) return true;
    if (!max) return false;
    if (max->HasRewardedReady()) return true;
    if (!ironSource || !ironSource->Online()) return false;
    return ironSource->HasRewardedReady() || (orvo && orvo->IS_Loaded_RWD);
}

void AIO_Ads_Manager::AskDoubleCoins(int coins) {
    if (coins <= 0) return;
    // Kept in the store from the ask, so the grant pays it even when the scene has gone meanwhile.
    DropFreeSpinMark("another rewarded video was asked for");
    Progress(engine()).SetInt(keys::kDoubleCoinsOwed, coins);
    doubleCoinsAskedAt_ = engine().time().unscaledTime();
    if (!RunRewardedWaterfall()) DropDoubleCoinsClaim();
}

// A claim is good for its own video only: one skipped or never shown pays nothing with a later one.
void AIO_Ads_Manager::DropDoubleCoinsClaim() {
    engine::ProgressStore& store = Progress(engine());
    if (store.GetInt(keys::kDoubleCoinsOwed) != 0) store.SetInt(keys::kDoubleCoinsOwed, 0);
}

void AIO_Ads_Manager::PayDoubleCoins() {
    engine::ProgressStore& store = Progress(engine());
    const int owed = store.GetInt(keys::kDoubleCoinsOwed);
    if (owed <= 0) return;
    // A claim is good for the video it asked for, not for one watched much later.
    if (engine().time().unscaledTime() - doubleCoinsAskedAt_ <= kDoubleCoinsClaimSeconds) {
        AddToStored(store, keys::kTotalCoins, std::min(owed, kMostDoubleCoins));
        engine::Log::Info("Double coins paid: " + std::to_string(std::min(owed, kMostDoubleCoins)));
    }
    store.SetInt(keys::kDoubleCoinsOwed, 0);
}

}  // namespace game
