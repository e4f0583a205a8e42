/*
 * Draws a prize at the moment a spin is paid for, then turns the wheel to the angle that shows it.
 * TurnWheel takes the spin and records the prize both in the store and in `unpaid_`; Update eases
 * the wheel round until EndSpin works the same prize out again from the resting angle. From there
 * one routine counts the label while another waits and pays. `unpaid_` holds the debts still open,
 * so OnDisable can settle them when the wheel goes away early.
 */
#include "game/frontend/FortuneWheelManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "game/common/OwedCoins.h"
#include "game/common/Progress.h"
#include "game/common/Shown.h"
#include "game/common/StoreKeys.h"
#include "game/frontend/Sound_Manager.h"

namespace game {

// Resting angles are zero or negative: `_finalAngle` is negative and fmod keeps its sign.
int FortuneWheelManager::PrizeAt(int restingAngle) {
    switch (restingAngle) {
        case -45:
            return 100;
        case -90:
            return 200;
        case -135:
            return 30;
        case -180:
            return 150;
        case -225:
            return 40;
        case -270:
            return 20;
        case -315:
            return 10;
        case 0:
            return 50;
        default:
            return 10;
    }
}

int FortuneWheelManager::PrizeOfSector(int sector) {
    // Resting at -a turns the wheel a degrees clockwise, which brings the sector centred a degrees
    // anticlockwise of the top under the pointer.
    const int s = ((sector % kSectors) + kSectors) % kSectors;
    // Sector 1 gives -(7 * 45) = -315, so its label reads 10; sector 0 gives 0 and reads 50. The
    // outer modulo keeps sector 0 from asking for -360, which is not in the table.
    return PrizeAt(-(((kSectors - s) % kSectors) * 45));
}

float FortuneWheelManager::Smootherstep(float t) {
    // The slope is zero at both ends, so the wheel starts and stops gently: t = 0.5 gives 0.125 *
    // 4 = 0.5, and t = 1 gives exactly 1.
    const float e = t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
    return std::clamp(e, 0.0f, 1.0f);
}

void FortuneWheelManager::Awake() {
    PreviousCoinsAmount = CurrentCoinsAmount;
    SetText(CurrentCoinsText, std::to_string(CurrentCoinsAmount));
    for (int s = 0; s < kSectors; ++s) SetText(Prize_Labels[size_t(s)], std::to_string(PrizeOfSector(s)));
    SetWheelAngle(0.0f);
}

void FortuneWheelManager::Start() {
    // Both are shown every frame; a tampered save is repaired once, here.
    engine::ProgressStore& store = Progress(engine());
    StoredCount(store, keys::kTotalSpin, "FortuneWheelManager");
    StoredCount(store, keys::kTotalCoins, "FortuneWheelManager");
}

void FortuneWheelManager::ShowStock() {
    engine::ProgressStore& store = Progress(engine());
    const int spins = store.GetInt(keys::kTotalSpin);
    SetText(TotalCoin_TXT, std::to_string(store.GetInt(keys::kTotalCoins)));
    SetText(Total_SPIN_Text, "FREE SPIN - " + std::to_string(spins));
    if (auto* video = WatchVideo_BT.get()) video->interactable = store.GetInt(keys::kEnableTime) < 1;
    if (auto* turn = TurnButton.get()) {
        // The button is dead during a spin, but TurnWheel does not test for that itself; a call
        // from elsewhere restarts the spin.
        const bool usable = !_isStarted && spins > 0;
        turn->interactable = usable;
        if (auto* image = turn->gameObject().GetComponent<engine::Image>())
            image->color = glm::vec4(1.0f, 1.0f, 1.0f, usable ? 1.0f : 0.5f);
    }
}

void FortuneWheelManager::TurnWheel() {
    engine::ProgressStore& store = Progress(engine());
    if (store.GetInt(keys::kTotalSpin) < 1) return;
    _currentLerpRotationTime = 0.0f;
    _sectorsAngles = {45, 90, 135, 180, 225, 270, 315, 360};
    const int index = engine().random().RangeInclusive(0, kSectors - 1);
    const bool restarted = _isStarted;
    _isStarted = true;
    PreviousCoinsAmount = CurrentCoinsAmount;
    // Index 1 gives -(90 + 7200) = -7290. The full turns drop out in fmod, leaving -90, which pays
    // 200. The last entry, 360, leaves 0 and pays 50.
    _finalAngle = -(_sectorsAngles[size_t(index)] + kFullTurns);
    // The spin is paid for now, so its prize is owed from now on, saved with the spin it used; a spin
    // started over a running one takes that one's place.
    const int prize = PrizeAt(int(std::fmod(_finalAngle, 360.0f)));
    const bool replaces = restarted && !unpaid_.empty();
    {
        engine::ProgressStore::Batch together(store);
        store.SetInt(keys::kTotalSpin, store.GetInt(keys::kTotalSpin) - 1);
        // A replaced spin adjusts the debt by the difference: with 200 owed for the running spin
        // and a new prize of 30, -170 is passed, so only the new prize remains owed.
        OweCoins(store, replaces ? prize - unpaid_.back() : prize);
    }
    if (replaces)
        unpaid_.back() = prize;
    else
        unpaid_.push_back(prize);
    if (auto* sound = Spin_Audio.get()) sound->Play();
    // The way back stays hidden until HideCoinsDelta has paid the prize.
    SetShown(Back_Enable, false);
}

void FortuneWheelManager::WatchVideo_FreeSpin() { Progress(engine()).SetInt(keys::kRewardVideoCall, 1); }

void FortuneWheelManager::Update() {
    ShowStock();
    if (!_isStarted) return;
    _currentLerpRotationTime += engine().time().deltaTime();
    // EndSpin sets the time back to exactly kSpinSeconds, so a long last frame still gives t = 1
    // and the wheel lands on `_finalAngle`.
    if (_currentLerpRotationTime > kSpinSeconds) EndSpin();
    const float t = _currentLerpRotationTime / kSpinSeconds;
    SetWheelAngle(_startAngle + (_finalAngle - _startAngle) * Smootherstep(t));
}

void FortuneWheelManager::EndSpin() {
    _isStarted = false;
    _currentLerpRotationTime = kSpinSeconds;
    // Must come before the award, which reads its prize from `_startAngle`. It is also where the
    // next spin begins: -7290 becomes -90, the same pose without the full turns.
    _startAngle = std::fmod(_finalAngle, 360.0f);
    GiveAwardByAngle();
    StartRoutine(HideCoinsDelta());
}

void FortuneWheelManager::SetWheelAngle(float degrees) {
    angle_ = degrees;
    if (auto* wheel = Circle.get()) wheel->transform().SetEulerAngles({0.0f, 0.0f, degrees});
    // The labels ride on the wheel: each keeps its place on its sector as the wheel turns.
    for (int s = 0; s < kSectors; ++s) {
        auto* label = Prize_Labels[size_t(s)].get();
        if (label == nullptr) continue;
        // Canvas y grows downwards, hence the minus on the cosine. With radius 150, sector 2 sits
        // at (150, 0), the right side, while the wheel is at 0; at -90 degrees its angle is 180
        // and it sits at (0, 150), the bottom.
        const float clockwise = glm::radians(45.0f * float(s) - degrees);
        label->position = {Label_Radius * std::sin(clockwise), -Label_Radius * std::cos(clockwise)};
    }
}

void FortuneWheelManager::GiveAwardByAngle() { RewardCoins(PrizeAt(int(_startAngle))); }

void FortuneWheelManager::RewardCoins(int awardCoins) {
    // This is the figure the prize label counts to, not the player's balance, which is kept in the
    // store.
    CurrentCoinsAmount = awardCoins;
    if (auto* delta = CoinsDeltaText.get()) {
        delta->text = std::string("+").append(std::to_string(awardCoins));
        delta->gameObject().SetActive(true);
    }
    StartRoutine(UpdateCoinsAmount());
}

engine::Routine FortuneWheelManager::UpdateCoinsAmount() {
    float elapsed = 0.0f;
    while (elapsed < kCountSeconds) {
        const float share = std::min(1.0f, elapsed / kCountSeconds);
        // Counts from the previous prize to the new one, downwards too: from 200 to 30, halfway
        // through, it shows 115.
        const float shown = float(PreviousCoinsAmount) + float(CurrentCoinsAmount - PreviousCoinsAmount) * share;
        SetText(CurrentCoinsText, std::to_string(int(std::floor(shown))));
        elapsed += engine().time().deltaTime();
        co_await NextFrame();
    }
    SoundPlayerPrizeCounted();
    PreviousCoinsAmount = CurrentCoinsAmount;
    // The loop ends before the share reaches 1, so the exact prize is written here.
    SetText(CurrentCoinsText, std::to_string(CurrentCoinsAmount));
}

void FortuneWheelManager::SoundPlayerPrizeCounted() {
    if (auto* holder = engine().Find("SOUND"))
        if (auto* sound = holder->GetComponent<Sound_Manager>()) sound->BT_BUY_CLICK_Sound();
}

engine::Routine FortuneWheelManager::HideCoinsDelta() {
    if (auto* sound = Spin_Audio.get()) sound->Stop();
    if (auto* sound = Spin_Collect_audio.get()) sound->Play();
    if (auto* burst = Coin_Particle.get()) burst->Play();
    co_await Wait(kPaymentDelay);
    if (auto* delta = CoinsDeltaText.get()) delta->gameObject().SetActive(false);
    // The amount is read after the wait, which relies on a spin lasting longer than kPaymentDelay:
    // the next spin's prize must not replace this one first.
    PayOwedCoins(Progress(engine()), CurrentCoinsAmount);
    // Each payment waits equally long, so the front entry is the one just paid.
    if (!unpaid_.empty()) unpaid_.pop_front();
    SetShown(Back_Enable, true);
}

int FortuneWheelManager::unpaidCoins() const {
    int owed = 0;
    for (int prize : unpaid_) owed += prize;
    return owed;
}

// Stopping the routines first keeps a waiting HideCoinsDelta from paying again what is paid below.
void FortuneWheelManager::OnDisable() {
    // Leaving during a spin or before its payment still pays what was spun for. Other objects may be
    // going away with this one, so only the store is touched here.
    StopAllRoutines();
    _isStarted = false;
    // The next spin then starts from where this one would have come to rest.
    _startAngle = std::fmod(_finalAngle, 360.0f);
    if (unpaid_.empty()) return;
    const int owed = unpaidCoins();
    unpaid_.clear();
    PayOwedCoins(Progress(engine()), owed);
    engine::Log::Info("FortuneWheelManager: the wheel went away with " + std::to_string(owed) +
                      " coins unpaid; paid now");
}

}  // namespace game
