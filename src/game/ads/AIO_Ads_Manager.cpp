#include "game/ads/AIO_Ads_Manager.h"

#include <iterator>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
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
    if (!Claim(true)) gameObject().SetActive(false);
}

void AIO_Ads_Manager::Start() {
    engine().time().SetTargetFrameRate(60);
    engine().time().SetNeverSleep(true);
}

// ---- Waterfalls

void AIO_Ads_Manager::AIO_Show_INS() {
    if (auto* admob = ADS_GoogleMobileAdsController::instance) admob->ADMOB_ShowInterstitialAd();
    // The adapters hand the request on among themselves; the whole chain has run when this returns.
    SendAdEvent("AAA_INS_ADS_CALL");
}

void AIO_Ads_Manager::AIO_Show_RWD() {
    // A video the wheel did not ask for must not grant the wheel's free spin when it completes.
    DropFreeSpinMark("another rewarded video was asked for");
    RunRewardedWaterfall();
}

void AIO_Ads_Manager::ShowRewardedForFreeSpin() {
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
    SendAdEvent("AAA_INS_ADS_DONE");
    if (const char* event = SlotEvent(kInsShown, val)) SendAdEvent(event);
}

void AIO_Ads_Manager::INS_ADS_FAIL_TRACK(int val) {
    if (const char* event = SlotEvent(kInsFailed, val)) SendAdEvent(event);
}

void AIO_Ads_Manager::RWD_ADS_DONE_TRACK(int val) {
    if (const char* event = SlotEvent(kRwdShown, val)) SendAdEvent(event);
}

}  // namespace game
