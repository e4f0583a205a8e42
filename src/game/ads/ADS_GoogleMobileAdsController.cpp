/*
 * Loads AdMob ads into slots, shows them on request and refills the slots afterwards. LoadSlot
 * asks the network for an ad, and its completion stores the ad and attaches the event handlers;
 * the closing handler then starts the next load where the slot's EventLines name one. A show
 * method that finds its slot empty or unready starts a load for a later attempt, and most of them
 * hand over to another slot or network. Start sends the settings and consent before Initialize,
 * which launches the staggered first loads of StartUp. Ads being shown are also held in onScreen_,
 * so ownership of a shown ad does not depend on its slot.
 */
#include "game/ads/ADS_GoogleMobileAdsController.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/ads/ADS_AppLovin_Manager.h"
#include "game/ads/AD_IronSourceAds_Manager.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/ads/AdEvent.h"
#include "game/common/Consent.h"

namespace game {

using namespace services::admob;
using engine::Log;

// The fixed lines of one slot's loading.
struct ADS_GoogleMobileAdsController::SlotLines {
    const char* destroy;  // nullptr: the slot has none
    const char* loading;
    const char* errorPrefix;  // error line, followed by the error
    const char* unexpected;   // error line: neither ad nor error
    const char* loaded;
    bool loadedWithResponse;  // the loaded line is followed by the response information
};

// The lines of a held ad's events, and what its closing does.
struct ADS_GoogleMobileAdsController::EventLines {
    std::string paidPrefix, paidSuffix;  // around "<value> <currency>"
    std::string impression, clicked, opened, closed;
    std::string failedPrefix;  // error line, followed by the error; empty: no handler
    // Run by the closing handler after the shown ad is released. With nullptr, closing only
    // releases the ad and logs.
    void (ADS_GoogleMobileAdsController::*onClosed)() = nullptr;
    // True puts onClosed ahead of the closed line, so the loading lines it writes come first in
    // the log.
    bool actionBeforeClosedLine = false;
};

namespace {
using Self = ADS_GoogleMobileAdsController;

// These tables must live as long as the program: LoadSlot's completion captures them by reference
// and the event handlers by pointer, and both run long after the call that passed them. A table
// built on the stack would dangle.
const Self::SlotLines kInterstitial1{"Destroying interstitial ad.",
                                     "Loading interstitial ad.",
                                     "Interstitial ad failed to load an ad with error : ",
                                     "Unexpected error: Interstitial load event fired with null ad and null error.",
                                     "Interstitial ad loaded with response : ",
                                     true};
// Slots 2 and 3 are emptied without a log line, and their loaded line stands alone without
// response information.
const Self::SlotLines kInterstitial2{nullptr,
                                     "Loading Interstitial_2 ad...",
                                     "Interstitial_2 load failed: ",
                                     "Interstitial_2 load event null ad.",
                                     "Interstitial_2 loaded.",
                                     false};
const Self::SlotLines kInterstitial3{nullptr,
                                     "Loading Interstitial_3 ad...",
                                     "Interstitial_3 load failed: ",
                                     "Interstitial_3 load event null ad.",
                                     "Interstitial_3 loaded.",
                                     false};
const Self::SlotLines kRewarded{"Destroying rewarded ad.",
                                "Loading rewarded ad.",
                                "Rewarded ad failed to load an ad with error : ",
                                "Unexpected error: Rewarded load event fired with null ad and null error.",
                                "Rewarded ad loaded with response : ",
                                true};
const Self::SlotLines kRewardedInterstitial{
    "Destroying rewarded interstitial ad.",
    "Loading rewarded interstitial ad.",
    "Rewarded interstitial ad failed to load an ad with error : ",
    "Unexpected error: Rewarded interstitial load event fired with null ad and null error.",
    "Rewarded interstitial ad loaded with response : ",
    true};
// The two spaces after "with" are the network's own wording.
const Self::SlotLines kAppOpen{"Destroying app open ad.",
                               "Loading app open ad.",
                               "App open ad failed to load an ad with error : ",
                               "Unexpected error: App open ad load event fired with  null ad and null error.",
                               "App open ad loaded with response : ",
                               true};
const Self::SlotLines kNative{"Destroying Native Overlay ad.",
                              "Loading native overlay ad.",
                              "Native Overlay ad failed to load an ad with error : ",
                              "Unexpected error: Native Overlay ad load event fired with  null ad and null error.",
                              "Native Overlay ad loaded with response : ",
                              true};

// The braces fill EventLines in the order its fields are declared, so a field added or moved there
// must be matched here and in NumberedInterstitialLines. Most of the fields are strings, and a
// swap would compile and only show up as wrong log text.
Self::EventLines FullScreenLines(const std::string& name, void (Self::*onClosed)(), bool actionFirst = false) {
    return {name + " paid ",
            ".",
            name + " recorded an impression.",
            name + " was clicked.",
            name + " full screen content opened.",
            name + " full screen content closed.",
            name + " failed to open full screen content with error : ",
            onClosed,
            actionFirst};
}
// For slot 2 the name becomes "Interstitial_2", giving lines such as "Interstitial_2 clicked." The
// paid suffix is empty, so this paid line ends with the currency code and no full stop.
Self::EventLines NumberedInterstitialLines(int slot, void (Self::*onClosed)()) {
    const std::string name = "Interstitial_" + std::to_string(slot);
    return {name + " paid ",
            "",
            name + " impression recorded.",
            name + " clicked.",
            name + " opened.",
            name + " closed — reloading...",
            name + " failed to open: ",
            onClosed,
            false};
}
// Closing this ad tops up all three preload slots, not just its own.
const Self::EventLines kInterstitial1Events = FullScreenLines("Interstitial ad", &Self::Call_For_Ads_Preload, true);
// The numbered interstitials reload their own slot directly on closing, since Call_For_Ads_Preload
// does not cover them.
const Self::EventLines kInterstitial2Events = NumberedInterstitialLines(2, &Self::LoadAd_INS_2);
const Self::EventLines kInterstitial3Events = NumberedInterstitialLines(3, &Self::LoadAd_INS_3);
const Self::EventLines kRewardedEvents = FullScreenLines("Rewarded ad", &Self::Call_For_Ads_Preload);
const Self::EventLines kRewardedInterstitialEvents =
    FullScreenLines("Rewarded interstitial ad", &Self::Call_For_Ads_Preload);
// The app-open slot is also outside the preload group and reloads only itself.
const Self::EventLines kAppOpenEvents = FullScreenLines("App open ad", &Self::LoadAd_AppOpen);
// Built from the common lines with two differences: closing starts no load, and the cleared
// failedPrefix makes RegisterEvents install no failure handler.
const Self::EventLines kNativeEvents = [] {
    Self::EventLines lines = FullScreenLines("Native Overlay ad", nullptr);
    lines.failedPrefix.clear();
    return lines;
}();

// The amount is printed in micros as received, not scaled to currency units. With valueMicros 1500
// and currency USD, the first interstitial logs "Interstitial ad paid 1500 USD."
std::string Paid(const Self::EventLines& lines, const AdValue& value) {
    return lines.paidPrefix + std::to_string(value.valueMicros) + " " + value.currencyCode + lines.paidSuffix;
}

// One reward per show, however often the network calls back: a doubled callback pays nothing more.
std::function<void(const Reward&)> OncePerShow(std::function<void(const Reward&)> grant) {
    // The flag sits behind a shared_ptr because a std::function may be copied, and every copy must
    // see the same flag. Each call of OncePerShow makes a fresh one, so the wrapper has to be
    // built anew for each Show.
    auto paid = std::make_shared<bool>(false);
    return [paid, grant = std::move(grant)](const Reward& reward) {
        if (*paid) {
            Log::Error("AdMob: a second reward callback for one shown ad is ignored");
            return;
        }
        *paid = true;
        // The flag is already set here, so a callback arriving while grant is still running is
        // refused as well.
        grant(reward);
    };
}

// Shortens the six decimals of std::to_string. 10 becomes "10.000000", then "10." and finally
// "10"; 2.5 becomes "2.500000" and then "2.5". Zeros before the decimal point survive because the
// search from the end stops at the point.
std::string Amount(double amount) {
    std::string text = std::to_string(amount);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}
}  // namespace

// ---- Creation and start

void ADS_GoogleMobileAdsController::Awake() {
    // A copy in a later scene goes dark at once: it never starts, so it never subscribes or loads.
    if (!Claim(true)) gameObject().SetActive(false);
}

// Can be called again when the stored choice changes. The second value is the negated consent: it
// is false when personalised ads are allowed. Without a network the call does nothing.
void ADS_GoogleMobileAdsController::ApplyConsent() {
    if (MobileAds* ads = network()) ads->SetRequestConfiguration({TestDeviceIds, !PersonalisedAdsAllowed(engine())});
}

// The order matters: the event thread setting and the consent reach the network before Initialize,
// and so before the first ad request. Without a network Initialize is still called, so the
// start-up sequence can run with loads that only log.
void ADS_GoogleMobileAdsController::Start() {
    MobileAds* ads = network();
    if (ads != nullptr) {
        ads->SetiOSAppPauseOnBackground(true);
        ads->SetRaiseAdEventsOnMainThread(true);
    }
    ApplyConsent();
    Initialize();
    if (ads == nullptr) return;
    // The subscription can fire after this object is gone, so it captures a handle and looks the
    // object up on each call. The returned id is kept for OnDestroy, where 0 stands for no
    // subscription.
    Handle self(this);
    appStateSubscription_ = ads->SubscribeAppStateChanged([self](engine::AppState state) {
        if (auto* me = self.get()) me->OnAppStateChanged(state);
    });
}

void ADS_GoogleMobileAdsController::OnDestroy() {
    // A copy whose claim failed skips this block. Otherwise its destruction would reset the static
    // _isInitialized while the claimed adapter is still running.
    if (instance == this) {
        if (appStateSubscription_ != 0)
            if (MobileAds* ads = network()) ads->UnsubscribeAppStateChanged(appStateSubscription_);
        appStateSubscription_ = 0;
        // The run ends with its adapter: a next run (a new engine) initialises again.
        _isInitialized.reset();
    }
    SingleInstance::OnDestroy();
}

// Asks the engine for the service on each call and may return nullptr, which callers must test.
// The flag keeps the notice to one line per adapter, however many loads are attempted.
MobileAds* ADS_GoogleMobileAdsController::network() {
    MobileAds* ads = engine().service<MobileAds>();
    if (ads == nullptr && !missingNetworkLogged_) {
        missingNetworkLogged_ = true;
        // A run without ads (a test of another part); nothing is wrong with the game.
        Log::Info("ADS_GoogleMobileAdsController: this run has no AdMob network; no AdMob ad will load");
    }
    return ads;
}

void ADS_GoogleMobileAdsController::Initialize() {
    // Blocks a second start both while one is under way (false) and after it has completed (true).
    // Only the absent state passes, and a failed initialization returns to it, so a later call can
    // try again.
    if (_isInitialized.has_value()) return;
    _isInitialized = false;
    Log::Info("Google Mobile Ads Initializing.");
    // The callback captures nothing and touches only static state and the log, so it needs no
    // handle to the adapter.
    if (MobileAds* ads = network())
        ads->Initialize([](const InitializationStatus* status) {
            if (status == nullptr) {
                Log::Error("Google Mobile Ads initialization failed.");
                _isInitialized.reset();
                return;
            }
            for (const auto& [className, adapter] : status->adapterStatusMap)
                Log::Info("Adapter " + className + " is " + StateName(adapter.initializationState));
            Log::Info("Google Mobile Ads initialization complete.");
            _isInitialized = true;
        });
    // The start-up does not wait for the network.
    StartRoutine(StartUp());
}

engine::Routine ADS_GoogleMobileAdsController::StartUp() {
    co_await Wait(kPleaseWaitAt);
    if (auto* ads = AIO_Ads_Manager::instance) ads->PleaseWait_Dialog_Show_for_appopen();
    co_await Wait(1.0f);
    LoadAd_INS();
    LoadAd_RWD_INS();
    LoadAd_RWD();
    LoadAd_NATIVE();
    co_await Wait(0.5f);
    LoadAd_AppOpen();
    co_await Wait(3.5f);
    SendEvent("AAA_appOpenAd_CALL_AT_STARTING");
    // If the app-open ad has not arrived by now, this attempt shows nothing and requests another
    // one. Both requests may then complete, which LoadSlot's completion handles.
    ShowAd_AppOpen();
    co_await Wait(1.0f);
    LoadAd_INS_2();
    co_await Wait(1.0f);
    LoadAd_INS_3();
}

void ADS_GoogleMobileAdsController::SendEvent(const char* name) { SendAdEvent(name); }

// Both sides of the app-open expiry test come from this function, so they share one clock and one
// scale. An engine with a DeviceClock service decides the time.
services::LocalSeconds ADS_GoogleMobileAdsController::Now() {
    if (auto* clock = engine().service<services::DeviceClock>()) {
        const services::LocalDateTime t = clock->Now();
        return services::ToLocalSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second);
    }
    // The fallback clock is made on first need and then kept, so an engine with its own clock
    // service never creates it.
    if (!ownClock_) ownClock_.emplace();
    const services::LocalDateTime t = ownClock_->Now();
    return services::ToLocalSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// ---- Slots

template <typename Ad>
void ADS_GoogleMobileAdsController::DestroySlot(Slot<Ad> slot, const SlotLines& lines) {
    // slot is a pointer to member, so this one template serves every slot and works on the real
    // field, not on a copy.
    std::shared_ptr<Ad>& held = this->*slot;
    // An empty slot produces neither a log line nor a network call, which lets LoadSlot call this
    // unconditionally.
    if (held == nullptr) return;
    if (lines.destroy != nullptr) Log::Info(lines.destroy);
    held->Destroy();
    // Drops only the slot's share. An ad that KeepWhileShown has put in onScreen_ remains owned
    // there.
    held.reset();
}

// Empties the slot first, so nothing can be shown from it until the new ad arrives; callers that
// want to keep a ready ad must check before calling. load makes the one network request that
// differs between ad types. It runs inside this call, while the completion passed to it may run
// much later.
template <typename Ad, typename Load>
void ADS_GoogleMobileAdsController::LoadSlot(Slot<Ad> slot, const SlotLines& lines, const EventLines& events,
                                             Load load) {
    DestroySlot(slot, lines);
    Log::Info(lines.loading);
    MobileAds* ads = network();
    if (ads == nullptr) return;
    Handle self(this);
    load(*ads, [self, slot, &lines, &events](std::shared_ptr<Ad> ad, const LoadAdError* error) {
        auto* me = self.get();
        if (me == nullptr) {
            // Nobody holds it any more: give it back to the network.
            if (ad) ad->Destroy();
            return;
        }
        // A failed load is logged and not retried here. The slot keeps its current content, and
        // the next show or preload that finds it unready asks again.
        if (error != nullptr) {
            Log::Error(lines.errorPrefix + error->ToString());
            return;
        }
        if (ad == nullptr) {
            Log::Error(lines.unexpected);
            return;
        }
        Log::Info(lines.loadedWithResponse ? lines.loaded + ad->GetResponseInfo().ToString() : lines.loaded);
        // Read again at completion, because the slot may have been filled since LoadSlot emptied
        // it.
        std::shared_ptr<Ad>& held = me->*slot;
        // Two loads of one slot in flight: the later completion replaces the earlier ad.
        if (held != nullptr && held != ad) held->Destroy();
        held = ad;
        me->RegisterEvents(*ad, events);
        // Only app-open ads carry an expiry, counted from the completed load and not from the
        // request. If Now() gives 36000 here, _expireTime is 36000 + 14400 = 50400. ShowAd_AppOpen
        // compares with <, so at exactly 50400 the ad counts as expired.
        if constexpr (std::is_same_v<Ad, AppOpenAd>) me->_expireTime = me->Now() + kAppOpenTimeoutSeconds;
    });
}

// The handlers are stored in the ad itself, so they must not capture its shared_ptr: the ad would
// then own itself and never be freed. They capture a handle to the adapter and a pointer to the
// static line table.
template <typename Ad>
void ADS_GoogleMobileAdsController::RegisterEvents(Ad& ad, const EventLines& lines) {
    Handle self(this);
    const EventLines* l = &lines;
    ad.OnAdPaid = [self, l](const AdValue& value) {
        if (self) Log::Info(Paid(*l, value));
    };
    ad.OnAdImpressionRecorded = [self, l] {
        if (self) Log::Info(l->impression);
    };
    ad.OnAdClicked = [self, l] {
        if (self) Log::Info(l->clicked);
    };
    ad.OnAdFullScreenContentOpened = [self, l] {
        if (self) Log::Info(l->opened);
    };
    // The address serves only as an identity for ReleaseShown and is not dereferenced.
    const void* key = &ad;
    ad.OnAdFullScreenContentClosed = [self, l, key] {
        auto* me = self.get();
        if (me == nullptr) return;
        me->ReleaseShown(key);
        // Exactly one of the two calls runs, depending on actionBeforeClosedLine; both are skipped
        // when onClosed is null.
        if (l->actionBeforeClosedLine && l->onClosed) (me->*(l->onClosed))();
        Log::Info(l->closed);
        if (!l->actionBeforeClosedLine && l->onClosed) (me->*(l->onClosed))();
    };
    // The requires test lets this template compile for an ad type that lacks the failure event.
    // Where the event exists, an empty failedPrefix still leaves it unset.
    if constexpr (requires { ad.OnAdFullScreenContentFailed; }) {
        if (!lines.failedPrefix.empty())
            ad.OnAdFullScreenContentFailed = [self, l, key](const AdError& error) {
                auto* me = self.get();
                if (me == nullptr) return;
                // A failed opening must release the ad too, since no closing may follow. It does
                // not run onClosed, so the slot is refilled by a later show or preload that finds
                // it unready.
                me->ReleaseShown(key);
                Log::Error(l->failedPrefix + error.ToString());
            };
    }
}

// The lambda may capture this directly because LoadSlot runs it before returning. The part that
// outlives the call is done, and that holds a handle. The unit id is read at each load, so a
// changed id takes effect from the next one.
void ADS_GoogleMobileAdsController::LoadAd_INS() {
    LoadSlot(&Self::_interstitialAd, kInterstitial1, kInterstitial1Events,
             [this](MobileAds& ads, auto done) { ads.LoadInterstitial(adUnitId_INST, AdRequest{}, std::move(done)); });
}
void ADS_GoogleMobileAdsController::LoadAd_INS_2() {
    LoadSlot(&Self::_interstitialAd_2, kInterstitial2, kInterstitial2Events,
             [this](MobileAds& ads, auto done) { ads.LoadInterstitial(adUnitId_INS_2, AdRequest{}, std::move(done)); });
}
void ADS_GoogleMobileAdsController::LoadAd_INS_3() {
    LoadSlot(&Self::_interstitialAd_3, kInterstitial3, kInterstitial3Events,
             [this](MobileAds& ads, auto done) { ads.LoadInterstitial(adUnitId_INS_3, AdRequest{}, std::move(done)); });
}
void ADS_GoogleMobileAdsController::LoadAd_RWD() {
    LoadSlot(&Self::_rewardedAd, kRewarded, kRewardedEvents,
             [this](MobileAds& ads, auto done) { ads.LoadRewarded(adUnitId_RWD_Video, AdRequest{}, std::move(done)); });
}
void ADS_GoogleMobileAdsController::LoadAd_RWD_INS() {
    LoadSlot(&Self::_rewardedInterstitialAd, kRewardedInterstitial, kRewardedInterstitialEvents,
             [this](MobileAds& ads, auto done) {
                 ads.LoadRewardedInterstitial(adUnitId_RWD_INS, AdRequest{}, std::move(done));
             });
}
void ADS_GoogleMobileAdsController::LoadAd_AppOpen() {
    LoadSlot(&Self::_appOpenAd, kAppOpen, kAppOpenEvents,
             [this](MobileAds& ads, auto done) { ads.LoadAppOpen(adUnitId_AppOpen, AdRequest{}, std::move(done)); });
}
// The native request also passes Option, which fixes the media shape and the AdChoices corner at
// load time; Style is applied later, in RenderAd.
void ADS_GoogleMobileAdsController::LoadAd_NATIVE() {
    LoadSlot(&Self::_nativeOverlayAd, kNative, kNativeEvents, [this](MobileAds& ads, auto done) {
        ads.LoadNativeOverlay(_adUnitId_NATIVE, AdRequest{}, Option, std::move(done));
    });
}

// The DestroyAd methods empty a slot without starting a new load. A repeated call finds the slot
// empty and does nothing.
void ADS_GoogleMobileAdsController::DestroyAd_INS() { DestroySlot(&Self::_interstitialAd, kInterstitial1); }
void ADS_GoogleMobileAdsController::DestroyAd_INS_2() { DestroySlot(&Self::_interstitialAd_2, kInterstitial2); }
void ADS_GoogleMobileAdsController::DestroyAd_INS_3() { DestroySlot(&Self::_interstitialAd_3, kInterstitial3); }
void ADS_GoogleMobileAdsController::DestroyAd_RWD() { DestroySlot(&Self::_rewardedAd, kRewarded); }
void ADS_GoogleMobileAdsController::DestroyAd_RWD_INS() {
    DestroySlot(&Self::_rewardedInterstitialAd, kRewardedInterstitial);
}
void ADS_GoogleMobileAdsController::DestroyAd_AppOpen() { DestroySlot(&Self::_appOpenAd, kAppOpen); }
void ADS_GoogleMobileAdsController::DestroyAd() { DestroySlot(&Self::_nativeOverlayAd, kNative); }

// Called just before Show, so the ad has a second owner before anything can reload its slot.
// shared_ptr<void> lets one list hold the different ad types and still destroys each with its own
// deleter.
void ADS_GoogleMobileAdsController::KeepWhileShown(std::shared_ptr<void> ad) {
    // One full-screen ad is up at a time; a few waiting for their close or failure is the most there can be.
    constexpr size_t kMostOnScreen = 8;
    // With 8 ads held, the ninth pushes out the oldest. This bounds the list even if some ads
    // report neither closing nor failure.
    if (onScreen_.size() >= kMostOnScreen) onScreen_.erase(onScreen_.begin());
    onScreen_.push_back(std::move(ad));
}

// Removes every entry with this address. An address not in the list is harmless: the native
// overlay, which is never kept, also arrives here on closing.
void ADS_GoogleMobileAdsController::ReleaseShown(const void* ad) {
    std::erase_if(onScreen_, [ad](const std::shared_ptr<void>& held) { return held.get() == ad; });
}

// Ready ads are left alone, because LoadSlot would destroy them before requesting new ones.
// CanShow is also false for an empty slot, so missing and unusable ads are treated alike.
void ADS_GoogleMobileAdsController::Call_For_Ads_Preload() {
    if (!CanShow(_interstitialAd)) LoadAd_INS();
    if (!CanShow(_rewardedAd)) LoadAd_RWD();
    if (!CanShow(_rewardedInterstitialAd)) LoadAd_RWD_INS();
}

// ---- Interstitial waterfall steps

bool ADS_GoogleMobileAdsController::ShowInterstitialSlot(Slot<InterstitialAd> slot, const char* showing,
                                                         const char* notReady, void (Self::*load)(), int track) {
    // A reference to the slot itself. KeepWhileShown takes its own share of the ad by value.
    std::shared_ptr<InterstitialAd>& ad = this->*slot;
    if (CanShow(ad)) {
        Log::Info(showing);
        KeepWhileShown(ad);
        ad->Show();
        if (auto* ads = AIO_Ads_Manager::instance) ads->INS_ADS_DONE_TRACK(track);
        return true;
    }
    // The ad requested here is for a later attempt and is not shown when it arrives. Returning
    // false lets the caller move on to its next step at once.
    Log::Error(notReady);
    (this->*load)();
    if (auto* ads = AIO_Ads_Manager::instance) ads->INS_ADS_FAIL_TRACK(track);
    return false;
}

// The rewarded interstitial counts because ADMOB_RWD_INS_ShowAd shows it as an interstitial step.
// The rewarded and app-open ads do not count here.
bool ADS_GoogleMobileAdsController::HasInterstitialReady() const {
    return CanShow(_interstitialAd) || CanShow(_rewardedInterstitialAd) || CanShow(_interstitialAd_2) ||
           CanShow(_interstitialAd_3);
}

bool ADS_GoogleMobileAdsController::HasRewardedReady() const { return CanShow(_rewardedAd); }

void ADS_GoogleMobileAdsController::ADMOB_ShowInterstitialAd() {
    if (ShowInterstitialSlot(&Self::_interstitialAd, "Showing interstitial ad.", "Interstitial ad is not ready yet.",
                             &Self::LoadAd_INS, 1))
        return;
    // Reached only when nothing was shown. The AdMob slot is already reloading while IronSource
    // takes this request.
    if (auto* ironSource = AD_IronSourceAds_Manager::instance) ironSource->ShowInterstitial();
}

void ADS_GoogleMobileAdsController::ADMOB_RWD_INS_ShowAd() {
    if (CanShow(_rewardedInterstitialAd)) {
        KeepWhileShown(_rewardedInterstitialAd);
        // This reward is only logged: the ad serves as an interstitial step, so nothing is granted
        // to the player.
        _rewardedInterstitialAd->Show(OncePerShow(
            [](const Reward& reward) { Log::Info("Rewarded interstitial ad rewarded : " + Amount(reward.amount)); }));
        if (auto* ads = AIO_Ads_Manager::instance) ads->INS_ADS_DONE_TRACK(5);
        return;
    }
    Log::Error("Rewarded interstitial ad is not ready yet.");
    LoadAd_RWD_INS();
    // The next steps run before this step's failure is tracked. With all three slots unready, the
    // failure tracks arrive in the order 9, 10, 5; with Interstitial_2 ready, a done track 9 comes
    // before the failure 5.
    ADMOB_ShowAd_INS_2();
    if (auto* ads = AIO_Ads_Manager::instance) ads->INS_ADS_FAIL_TRACK(5);
}

void ADS_GoogleMobileAdsController::ADMOB_ShowAd_INS_2() {
    if (!ShowInterstitialSlot(&Self::_interstitialAd_2, "Showing Interstitial_2.",
                              "Interstitial_2 not ready, reloading...", &Self::LoadAd_INS_2, 9))
        ADMOB_ShowAd_INS_3();
}

// The end of this chain: the result is dropped, and an unready slot means that nothing is shown
// for this request.
void ADS_GoogleMobileAdsController::ADMOB_ShowAd_INS_3() {
    ShowInterstitialSlot(&Self::_interstitialAd_3, "Showing Interstitial_3.", "Interstitial_3 not ready, reloading...",
                         &Self::LoadAd_INS_3, 10);
}

// ---- Rewarded

void ADS_GoogleMobileAdsController::ADMOB_ShowRewardedAd() {
    if (CanShow(_rewardedAd)) {
        Log::Info("Showing rewarded ad.");
        KeepWhileShown(_rewardedAd);
        Handle self(this);
        // The reward comes later than this call, so the callback goes through a handle and looks
        // up the manager afresh. It is granted only if both still exist at that moment.
        _rewardedAd->Show(OncePerShow([self](const Reward& reward) {
            if (!self) return;
            Log::Info("Rewarded ad granted a reward: " + Amount(reward.amount) + " " + reward.type);
            if (auto* ads = AIO_Ads_Manager::instance) ads->AIO_RWD_VIDEO_SUCCESS();
        }));
        if (auto* ads = AIO_Ads_Manager::instance) {
            // Shown and done are reported as soon as Show has been called and say nothing about
            // the reward, which is reported separately by the callback.
            ads->RewardedAdShown();
            ads->RWD_ADS_DONE_TRACK(1);
        }
        return;
    }
    Log::Error("Rewarded ad is not ready yet.");
    LoadAd_RWD();
    // AppLovin takes the current request while the AdMob slot reloads for a later one.
    if (auto* max = ADS_AppLovin_Manager::instance) max->Applovin_ShowRewardedAd();
}

// ---- Banner

void ADS_GoogleMobileAdsController::CreateBannerView() {
    Log::Info("Creating banner view.");
    // At most one view is held, so an existing one is destroyed before a new one is made. This
    // also happens when there is no network to create a replacement.
    if (_bannerView) DestroyAd_Banner();
    MobileAds* ads = network();
    if (ads == nullptr) return;
    _bannerView = ads->CreateBannerView(adUnitId_Banner, AdSize::Banner(), AdPosition::BottomRight);
    // The handlers are attached before any load, because LoadAd_Banner calls LoadAd only after
    // this method returns.
    if (_bannerView) RegisterBanner(*_bannerView);
    Log::Info("Banner view created.");
}

void ADS_GoogleMobileAdsController::DestroyAd_Banner() {
    if (!_bannerView) return;
    Log::Info("Destroying banner view.");
    _bannerView->Destroy();
    _bannerView.reset();
}

void ADS_GoogleMobileAdsController::LoadAd_Banner() {
    // The view is created on first need and reused by later loads. Without a network it stays null
    // and the request below is skipped.
    if (!_bannerView) CreateBannerView();
    Log::Info("Loading banner ad.");
    if (_bannerView) _bannerView->LoadAd(AdRequest{});
}

// Successive calls alternate between loading and showing. The first finds no view and loads; once
// OnBannerAdLoaded has set the flag, the second shows the banner and clears it; the third then
// loads again into the same view.
void ADS_GoogleMobileAdsController::Show_Banner_ADS() {
    if (_bannerView && IS_Banner_Loaded) {
        _bannerView->Show();
        IS_Banner_Loaded = false;
        Log::Info("Showing banner view.");
        if (auto* ads = AIO_Ads_Manager::instance) {
            ads->KeepOneBanner(AIO_Ads_Manager::BannerNetwork::AdMob);
            ads->Show_Baanner_Canvas_Object();
        }
        return;
    }
    LoadAd_Banner();
}

// Hides the view but keeps it and its loaded flag, so a banner not yet used up can still be shown
// later.
void ADS_GoogleMobileAdsController::Hide_Banner_ADS() {
    if (!_bannerView) return;
    Log::Info("Hiding banner view.");
    _bannerView->Hide();
}

void ADS_GoogleMobileAdsController::RegisterBanner(BannerView& view) {
    Handle self(this);
    BannerView* v = &view;
    view.OnBannerAdLoaded = [self, v] {
        auto* me = self.get();
        // A replaced view may still report back. Comparing its address with the current view
        // ignores such late events, and v is used only once it is known to be the view held now.
        if (me == nullptr || me->_bannerView.get() != v) return;
        const auto info = v->GetResponseInfo();
        Log::Info("Banner view loaded an ad with response : " + (info ? info->ToString() : std::string()));
        me->IS_Banner_Loaded = true;
        if (auto* ads = AIO_Ads_Manager::instance) {
            ads->KeepOneBanner(AIO_Ads_Manager::BannerNetwork::AdMob);
            ads->Show_Baanner_Canvas_Object();
        }
    };
    view.OnBannerAdLoadFailed = [self, v](const LoadAdError& error) {
        auto* me = self.get();
        // The same test stops an old view's failure from clearing the current view's flag and
        // calling the next network.
        if (me == nullptr || me->_bannerView.get() != v) return;
        Log::Error("Banner view failed to load an ad with error : " + error.ToString());
        me->FAil_TO_NextBanner_Show();
    };
    // This handler and the ones below only write to the log, so they check the adapter but not
    // which view is current.
    view.OnAdPaid = [self](const AdValue& value) {
        if (self) Log::Info("Banner view paid " + std::to_string(value.valueMicros) + " " + value.currencyCode + ".");
    };
    view.OnAdImpressionRecorded = [self] {
        if (self) Log::Info("Banner view recorded an impression.");
    };
    view.OnAdClicked = [self] {
        if (self) Log::Info("Banner view was clicked.");
    };
    view.OnAdFullScreenContentOpened = [self] {
        if (self) Log::Info("Banner view full screen content opened.");
    };
    view.OnAdFullScreenContentClosed = [self] {
        if (self) Log::Info("Banner view full screen content closed.");
    };
}

// Clears the flag so that the next Show_Banner_ADS loads again, then passes the request to
// IronSource if that manager exists.
void ADS_GoogleMobileAdsController::FAil_TO_NextBanner_Show() {
    IS_Banner_Loaded = false;
    Log::Info("Banner Fail .. Next ADS Call");
    if (auto* ironSource = AD_IronSourceAds_Manager::instance) ironSource->Show_Banner_ADS();
}

// ---- App-open

void ADS_GoogleMobileAdsController::OnAppStateChanged(engine::AppState state) {
    Log::Info(std::string("App State changed to : ") + engine::AppStateName(state));
    // Returning to the foreground is the only state change that attempts an app-open ad.
    if (state == engine::AppState::Foreground) ShowAd_AppOpen();
}

void ADS_GoogleMobileAdsController::ShowAd_AppOpen() {
    // Sent for every attempt, including those that are skipped or held back, so the CALL count can
    // exceed SHOW and FAIL together.
    SendEvent("AAA_appOpenAd_CALL");
    auto* ads = AIO_Ads_Manager::instance;
    if (!IS_AppOPEN_ADS_CAN_Disable) {
        // An expired ad is treated like a missing one: the load in the else branch destroys it and
        // requests a fresh one.
        if (CanShow(_appOpenAd) && Now() < _expireTime) {
            // A publisher's rule may hold it; the loaded ad waits for the next attempt.
            if (ads && !ads->AllowsAppOpen()) {
                IS_AppOPEN_ADS_CAN_Disable = false;
                return;
            }
            // The manager is told before the ad goes up.
            if (ads) ads->FullScreenShowing();
            Log::Info("Showing app open ad.");
            KeepWhileShown(_appOpenAd);
            _appOpenAd->Show();
            SendEvent("AAA_appOpenAd_SHOW");
        } else {
            LoadAd_AppOpen();
            SendEvent("AAA_appOpenAd_FAIL");
        }
    }
    // Clears the flag after a skipped, shown or failed attempt, so it costs one attempt at most.
    // If it is set before a return to the foreground, that return shows nothing and the next one
    // is handled normally.
    IS_AppOPEN_ADS_CAN_Disable = false;
}

// ---- Native overlay

void ADS_GoogleMobileAdsController::ADMOB_NATIVE_ShowAd() {
    if (_nativeOverlayAd) {
        // The template is rendered again before each Show, so changes to Style apply from the next
        // showing.
        RenderAd();
        Log::Info("Showing Native Overlay ad.");
        _nativeOverlayAd->Show();
        SendEvent("AAA_NATIVE_ADMOB_SHOW");
        return;
    }
    // The overlay requested here is not shown on arrival; a later call has to show it.
    LoadAd_NATIVE();
    SendEvent("AAA_NATIVE_ADMOB_FAIL");
}

void ADS_GoogleMobileAdsController::RenderAd() {
    if (!_nativeOverlayAd) return;
    Log::Info("Rendering Native Overlay ad with custom rect.");
    // Uses the template in Style with a size of 768 by 750, placed at offset 0, 0.
    _nativeOverlayAd->RenderTemplate(Style, AdSize{kNativeWidth, kNativeHeight}, 0, 0);
}

// The overlay stays loaded in its slot, so ADMOB_NATIVE_ShowAd can show it again without a new
// request.
void ADS_GoogleMobileAdsController::ADMOB_NATIVE_HideAd() {
    if (!_nativeOverlayAd) return;
    Log::Info("Hiding Native Overlay ad.");
    _nativeOverlayAd->Hide();
}

// ---- Diagnostics

void ADS_GoogleMobileAdsController::OpenAdInspector() {
    Log::Info("Opening ad Inspector.");
    MobileAds* ads = network();
    if (ads == nullptr) return;
    // A null error means success. The callback only logs and captures nothing, so it may outlive
    // the adapter.
    ads->OpenAdInspector([](const AdError* error) {
        if (error != nullptr)
            Log::Info("Ad Inspector failed to open with error: " + error->ToString());
        else
            Log::Info("Ad Inspector opened successfully.");
    });
}

namespace {
// Silent for an empty slot. The banner has its own version because its response information can be
// absent even when the view exists.
template <typename Ad>
void LogResponse(const std::shared_ptr<Ad>& ad) {
    if (ad) Log::Info(ad->GetResponseInfo().ToString());
}
}  // namespace

void ADS_GoogleMobileAdsController::LogResponseInfo_INS() { LogResponse(_interstitialAd); }
void ADS_GoogleMobileAdsController::LogResponseInfo_RWD() { LogResponse(_rewardedAd); }
void ADS_GoogleMobileAdsController::LogResponseInfo_RWD_INS() { LogResponse(_rewardedInterstitialAd); }
void ADS_GoogleMobileAdsController::LogResponseInfo() { LogResponse(_appOpenAd); }
void ADS_GoogleMobileAdsController::LogResponseInfo_Banner() {
    if (!_bannerView) return;
    if (const auto info = _bannerView->GetResponseInfo()) Log::Info(info->ToString());
}

}  // namespace game
