/*
 * Runs the home screen and its garage on top of the progress store. Start fills in first-run
 * values, repairs what cannot be used and applies the settings; Update then redraws coins, kite
 * names and pictures from the store, so a change there shows without any notice. `Kite_INDEX` is
 * the kite being looked at in the carousel, while the stored selected kite is the one flown.
 * Earned coins are first owed in the store, then paid after a delay or when the screen is
 * disabled.
 */
#include "game/frontend/HomeScreen.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "game/ads/ADS_GoogleMobileAdsController.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/common/OneShotSound.h"
#include "game/common/OwedCoins.h"
#include "game/common/Progress.h"
#include "game/common/Shown.h"
#include "game/common/StoreKeys.h"
#include "services/Vibration.h"

namespace game {

namespace {
// The play button, both modes and the first kite choice all go through this scene.
constexpr const char* kLoadingScene = "Loading";
}  // namespace

void HomeScreen::Start() {
    engine().time().SetTimeScale(1.0f);
    // Must run before the reads below: it writes the selected kite, volume and vibration they use.
    // Without it a first start would fail the range check and log an error.
    FirstRunDefaults();
    engine::ProgressStore& store = Progress(engine());

    const int selected = store.GetInt(keys::kSelectedKite);
    if (selected < 1 || selected > kiteCount()) {
        engine::Log::Error("HomeScreen: stored SELECTED_KITE " + std::to_string(selected) +
                           " is not a kite of the garage (1 to " + std::to_string(kiteCount()) +
                           "); kite 1 is selected instead");
        store.SetInt(keys::kSelectedKite, 1);
    }
    if (int(Kite_Price_Value.size()) < kiteCount())
        engine::Log::Error("HomeScreen: " + std::to_string(kiteCount()) + " kites but only " +
                           std::to_string(Kite_Price_Value.size()) + " prices; the kites without one cannot be bought");
    // Read again after the repair, so the carousel opens on a kite that exists.
    Kite_INDEX = store.GetInt(keys::kSelectedKite);
    ShowCarouselEnds();
    Check_Buy_OR_NOT();

    const float volume = store.GetFloat(keys::kVolume);
    // The slider's full range maps to half the master volume: the first-run 0.7 plays at 0.35.
    // Sound_Volume uses the same factor and must stay in step with it.
    engine().module<engine::Audio>().SetMasterVolume(volume * 0.5f);
    if (auto* slider = Volume_Slider.get()) slider->SetValue(volume);
    ApplyVibrationIcons(store.GetInt(keys::kVibration) != 0);

    engine().time().SetNeverSleep(true);
    engine().time().SetTargetFrameRate(60);
    LVL_NO = StoredLevel(store, "HomeScreen");
    SetText(Current_Level_TXT, "LEVEL - " + std::to_string(LVL_NO));
    SetText(CutKite_Score_TXT, std::to_string(StoredCount(store, keys::kTotalCutKiteCount, "HomeScreen")));
    // Shown every frame from the store; a tampered save is repaired once, here.
    StoredCount(store, keys::kTotalCoins, "HomeScreen");
    // Settles coins that were owed but never paid, such as when the game closed during a payment
    // delay.
    PayAllOwedCoins(store, "HomeScreen");
    Check_Rate_Dialog();
    if (auto* admob = ADS_GoogleMobileAdsController::instance) admob->ADMOB_NATIVE_HideAd();
}

// Each group of defaults has its own marker, so losing one resets only that group. Losing the
// default-kite marker, for example, puts back kite 1, the volume and the vibration, but leaves the
// level and the other kites' purchases alone.
void HomeScreen::FirstRunDefaults() {
    engine::ProgressStore& store = Progress(engine());
    if (store.GetInt(keys::kFirstTimeSetLvl) == 0) {
        // A lost or tampered marker beside a level already played must not send the player back to 1.
        if (store.GetInt(keys::kLevelNo) < 1)
            store.SetInt(keys::kLevelNo, 1);
        else
            engine::Log::Error("HomeScreen: first-run marker FirstTime_Set_LVL is missing but level " +
                               std::to_string(store.GetInt(keys::kLevelNo)) + " is stored; keeping it");
        store.SetInt(keys::kFirstTimeSetLvl, keys::kFirstRunDone);
    }
    if (store.GetInt(keys::kFirstTimeOpen) == 0) {
        SetShown(Info_Dialog, true);
        store.SetInt(keys::kFirstTimeOpen, keys::kFirstRunDone);
    }
    if (store.GetInt(keys::kFirstTimeDefaultKite) == 0) {
        store.SetInt(keys::kSelectedKite, 1);
        store.SetFloat(keys::kVolume, 0.7f);
        store.SetInt(keys::kVibration, 1);
        store.SetInt(keys::KiteBuyKey(1), 1);
        store.SetInt(keys::kFirstTimeDefaultKite, keys::kFirstRunDone);
    }
}

void HomeScreen::Update() {
    engine::ProgressStore& store = Progress(engine());
    // Comes before the back button test, so a daily bonus brought back in this frame already
    // counts as an open dialog.
    BonusAfterWelcome();
    if (engine().input().backPressed() && Shown(HomeScree_Pannel) && !AnyDialogOpen()) {
        SetShown(Quit_Dialog, true);
        BT_PlaySound();
    }
    ShowCoins(store.GetInt(keys::kTotalCoins));
    SetText(Current_Total_Kite_TXT, std::to_string(Kite_INDEX) + "/" + std::to_string(kiteCount()));
    SetText(Kite_Name_TXT, KiteName(Kite_INDEX));
    // Kites are numbered from 1 and the list from 0, so kite 3 uses entry 2; the range test keeps
    // the index inside the list.
    if (auto* picture = Kite2.get(); picture && Kite_INDEX >= 1 && Kite_INDEX <= kiteCount())
        picture->texture = All_Kite[size_t(Kite_INDEX - 1)];
    const int selected = store.GetInt(keys::kSelectedKite);
    if (auto* picture = Kite.get(); picture && selected >= 1 && selected <= kiteCount())
        picture->texture = All_Kite[size_t(selected - 1)];
}

// On the very first start the welcome card and the daily bonus would open together; the bonus waits
// until the card is closed. Only the look changes: the bonus has recorded its start already.
void HomeScreen::BonusAfterWelcome() {
    if (Shown(Info_Dialog) && Shown(DailyBonus_Pannel)) {
        SetShown(DailyBonus_Pannel, false);
        // Remembers that the bonus was hidden here; without it, closing the welcome card could
        // open a bonus that was never due.
        bonusWaiting_ = true;
    } else if (bonusWaiting_ && !Shown(Info_Dialog)) {
        SetShown(DailyBonus_Pannel, true);
        bonusWaiting_ = false;
    }
}

bool HomeScreen::AnyDialogOpen() const {
    return Shown(Rate_Dialog) || Shown(WatchVideo_Dialog) || Shown(Setting_Dialog) || Shown(Info_Dialog) ||
           Shown(DailyBonus_Pannel);
}

void HomeScreen::ShowCoins(int coins) {
    const std::string text = std::to_string(coins);
    for (const auto* label : {&TotalCoin_TXT, &TotalCoin_TXT2, &TotalCoin_TXT3, &TotalCoin_TXT4}) SetText(*label, text);
}

void HomeScreen::Awake() {
    // An object that fails to claim the single instance leaves before it can take over the coin
    // credit.
    if (!Claim(false)) return;
    // A reward pays its coins here while this screen is loaded (the ad objects come before it).
    if (auto* ads = AIO_Ads_Manager::instance)
        ads->SetCoinCredit(this, [this](int coins) { Give_MONEY_Increase(coins); });
}

void HomeScreen::OnDestroy() {
    // The credit callback captures this object, so it must be withdrawn before the object is gone.
    if (auto* ads = AIO_Ads_Manager::instance) ads->ClearCoinCredit(this);
    SingleInstance::OnDestroy();
}

// Emptying the queue also stops a later double payment: a credit routine that wakes to an empty
// queue leaves without paying.
void HomeScreen::OnDisable() {
    // Coins the player has already been shown are paid even when the scene goes before the wait ends.
    engine::ProgressStore& store = Progress(engine());
    for (int amount : pendingCredits_) PayOwedCoins(store, amount);
    pendingCredits_.clear();
}

// Credits may overlap. With 50 and then 100 inside one delay, the label changes to +100, both
// amounts are queued and paid separately, and the label goes only after the second payment.
void HomeScreen::Give_MONEY_Increase(int amount) {
    if (auto* label = Money_GET_Animation_TXT.get()) {
        label->text = std::string("+").append(std::to_string(amount));
        label->gameObject().SetActive(true);
    }
    // Owed in the store at once, with whatever earned it when the caller batches the two.
    OweCoins(Progress(engine()), amount);
    pendingCredits_.push_back(amount);
    StartRoutine(Wait_For_Coin_INC(amount));
}

engine::Routine HomeScreen::Wait_For_Coin_INC(int amount) {
    co_await Wait(kCoinCreditDelay);
    // Every credit waits equally long, so the oldest pending one is this one.
    if (pendingCredits_.empty()) co_return;
    pendingCredits_.pop_front();
    // The amount is the routine's own copy, so the entry can be taken off the queue first.
    PayOwedCoins(Progress(engine()), amount);
    // The amount label goes once the coins it announced have all arrived.
    if (auto* label = Money_GET_Animation_TXT.get(); label && pendingCredits_.empty())
        label->gameObject().SetActive(false);
}

void HomeScreen::PlayScene(const char* how) {
    engine::Log::Info(std::string("HomeScreen: ") + how + ", loading the play scene");
    engine().LoadScene(kLoadingScene);
}

// The stored stage is 0 before the garage has been visited, 1 while the first kite is being chosen
// and 2 once that is over. Pressing play at stage 1 ends the choosing and flies the kite already
// selected.
void HomeScreen::BT_PlayClick() {
    engine::ProgressStore& store = Progress(engine());
    if (store.GetInt(keys::kFirstTimeKiteSelect) != 0) {
        store.SetInt(keys::kFirstTimeKiteSelect, 2);
        PlayScene("play");
        return;
    }
    // The very first play goes through the garage.
    SetShown(KiteSelect_Pannel, true);
    SetShown(HomeScree_Pannel, false);
    // Must be stored before ShowSelectControl, which reads it: at stage 1 even the current kite
    // gets a select button, so a new player can confirm it.
    store.SetInt(keys::kFirstTimeKiteSelect, 1);
    ShowSelectControl(Owned(Kite_INDEX));
}

void HomeScreen::Mode1() {
    Progress(engine()).SetInt(keys::kSelectedMode, 1);
    PlayScene("mode 1");
}

void HomeScreen::Mode2() {
    Progress(engine()).SetInt(keys::kSelectedMode, 2);
    PlayScene("mode 2");
}

void HomeScreen::HomeScreen_To_KiteSELECT_Click() {
    engine::ProgressStore& store = Progress(engine());
    // Opening the garage directly also begins the first choice, so the first select there goes on
    // to play. Later stages are left as they are.
    if (store.GetInt(keys::kFirstTimeKiteSelect) == 0) store.SetInt(keys::kFirstTimeKiteSelect, 1);
    ShowSelectControl(Owned(Kite_INDEX));
}

// Does not test ownership itself; it relies on ShowSelectControl showing the select button only
// for an owned kite.
void HomeScreen::Kite_SELECT_And_Next() {
    BT_PlaySound();
    engine::ProgressStore& store = Progress(engine());
    store.SetInt(keys::kSelectedKite, Kite_INDEX);
    if (store.GetInt(keys::kFirstTimeKiteSelect) == 1) {
        store.SetInt(keys::kFirstTimeKiteSelect, 2);
        PlayScene("first kite chosen");
    }
    // Runs after the kite and the stage are stored, so the kite just chosen now counts as flying
    // and its button gives way to the badge.
    ShowSelectControl(Owned(Kite_INDEX));
}

// The arrows show from the start whether the carousel can go on; afterwards Next and Prev set them.
void HomeScreen::ShowCarouselEnds() {
    if (auto* next = K_NXT.get()) next->interactable = Kite_INDEX < kiteCount();
    if (auto* prev = K_PREV.get()) prev->interactable = Kite_INDEX > 1;
}

// A press at the last kite leaves the index alone. With 5 kites, going from 4 to 5 turns the next
// arrow off and the previous arrow on.
void HomeScreen::Kite_Next() {
    BT_PlaySound();
    if (Kite_INDEX < kiteCount()) ++Kite_INDEX;
    if (auto* next = K_NXT.get()) next->interactable = Kite_INDEX != kiteCount();
    if (auto* prev = K_PREV.get()) prev->interactable = true;
    Check_Buy_OR_NOT();
}

void HomeScreen::Kite_Prev() {
    BT_PlaySound();
    if (Kite_INDEX >= 2) --Kite_INDEX;
    if (auto* next = K_NXT.get()) next->interactable = true;
    if (auto* prev = K_PREV.get()) prev->interactable = Kite_INDEX != 1;
    Check_Buy_OR_NOT();
}

// A missing or empty name falls back to the number, such as "kite 7".
std::string HomeScreen::KiteName(int kite) const {
    if (kite >= 1 && kite <= int(Kite_Names.size()) && !Kite_Names[size_t(kite - 1)].empty())
        return Kite_Names[size_t(kite - 1)];
    return "kite " + std::to_string(kite);
}

// Kites from kFirstFreeKite upwards need no purchase. Those below it need a stored 1, which the
// first-run defaults write for kite 1.
bool HomeScreen::Owned(int kite) const {
    return kite >= kFirstFreeKite || Progress(engine()).GetInt(keys::KiteBuyKey(kite)) == 1;
}

// On false, `price` is left untouched, so callers must test the result. With 10 prices, kite 11
// has none: it shows "-" and cannot be bought, rather than passing as free.
bool HomeScreen::PriceOf(int kite, int* price) const {
    if (kite < 1 || kite > int(Kite_Price_Value.size())) return false;
    *price = Kite_Price_Value[size_t(kite - 1)];
    return true;
}

void HomeScreen::Check_Buy_OR_NOT() {
    const bool owned = Owned(Kite_INDEX);
    SetShown(Kite_Buy_Obj, !owned);
    ShowSelectControl(owned);
    SetShown(Lock_Icon, !owned);
    int price = 0;
    SetText(Kite_Buy_Price_TXT, PriceOf(Kite_INDEX, &price) ? std::to_string(price) : std::string("-"));
}

// The kite already flying offers no select, except to the first play, which starts by choosing.
void HomeScreen::ShowSelectControl(bool owned) {
    engine::ProgressStore& store = Progress(engine());
    // With kite 3 selected and in view, stage 2 shows the badge and stage 1 the select button. A
    // kite not owned shows neither.
    const bool flying =
        Kite_INDEX == store.GetInt(keys::kSelectedKite) && store.GetInt(keys::kFirstTimeKiteSelect) != 1;
    SetShown(Main_NEXT_BT, owned && !flying);
    SetShown(Flying_Badge, owned && flying);
}

void HomeScreen::Kite_Buy_Button() {
    BT_PlaySound();
    int price = 0;
    // With too few coins only the click is heard and no dialog opens. Coins equal to the price are
    // enough.
    if (!PriceOf(Kite_INDEX, &price) || Progress(engine()).GetInt(keys::kTotalCoins) < price) return;
    SetText(Buy_Question_TXT, "Buy " + KiteName(Kite_INDEX) + "\nfor " + std::to_string(price) + " coins?");
    SetShown(Buy_Conf_Dialog, true);
}

// Buying does not select the kite. The refresh at the end removes the lock and offers the select
// button, and it also runs when the purchase is refused.
void HomeScreen::Kite_Buy_YES() {
    engine::ProgressStore& store = Progress(engine());
    int price = 0;
    // The coins are tested again: they may have changed while the dialog was open.
    if (PriceOf(Kite_INDEX, &price) && store.GetInt(keys::kTotalCoins) >= price) {
        if (auto* burst = BUY_Particle.get()) burst->Play();
        store.SetInt(keys::KiteBuyKey(Kite_INDEX), 1);
        BT_BuySound();
        // The price is widened before it is negated, so the negation cannot overflow for any int.
        AddToStored(store, keys::kTotalCoins, -static_cast<long long>(price));
    }
    Check_Buy_OR_NOT();
}

void HomeScreen::Sound_Volume() {
    auto* slider = Volume_Slider.get();
    if (slider == nullptr) return;
    Progress(engine()).SetFloat(keys::kVolume, slider->value());
    engine().module<engine::Audio>().SetMasterVolume(slider->value() * 0.5f);
}

void HomeScreen::ApplyVibrationIcons(bool on) {
    SetShown(Vibrate_ON, on);
    SetShown(Vibrate_Off, !on);
}

void HomeScreen::Vibration_On_OFF() {
    engine::ProgressStore& store = Progress(engine());
    const bool turnOn = store.GetInt(keys::kVibration) != 1;
    store.SetInt(keys::kVibration, turnOn ? 1 : 0);
    ApplyVibrationIcons(turnOn);
    // Vibrates once as a sample when switched on; a platform without the service is passed over.
    if (auto* motor = engine().service<services::Vibration>(); motor && turnOn) motor->Vibrate();
}

void HomeScreen::BT_Quit() { engine().Quit(); }

void HomeScreen::Check_Rate_Dialog() {
    engine::ProgressStore& store = Progress(engine());
    // The open flag is a request for one showing, cleared as the dialog appears, so it must be set
    // to 1 again for another. Once the rate click is recorded, a request is ignored and stays set.
    if (store.GetInt(keys::kRateUsClick) == 0 && store.GetInt(keys::kRateDialogOpen) == 1) {
        SetShown(Rate_Dialog, true);
        store.SetInt(keys::kRateDialogOpen, 0);
    }
}

void HomeScreen::BT_PlaySound() { PlayOneShot(engine(), ClickSound); }

void HomeScreen::BT_BuySound() { PlayOneShot(engine(), Buy_Sound); }

}  // namespace game
