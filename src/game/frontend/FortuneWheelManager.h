#pragma once
#include <array>
#include <deque>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

// The fortune wheel: a free spin turns the wheel 20 turns plus a random sector in 10 s, the prize
// label counts to the sector's prize and the coins are paid 1.5 s after the stop.
class FortuneWheelManager : public engine::Component {
public:
    static constexpr int kSectors = 8;
    static constexpr float kSpinSeconds = 10.0f;
    static constexpr float kCountSeconds = 0.5f;
    static constexpr float kPaymentDelay = 1.5f;
    static constexpr float kFullTurns = 7200.0f;

    engine::Ref<engine::Button> TurnButton;  // its object carries the button's image
    engine::Ref<engine::GameObject> Circle;  // the wheel graphic, turned about z
    engine::Ref<engine::Text> CoinsDeltaText;
    engine::Ref<engine::Text> CurrentCoinsText;
    int CurrentCoinsAmount = 1000;
    int PreviousCoinsAmount = 0;
    engine::Ref<engine::Button> WatchVideo_BT;
    engine::Ref<engine::Text> Total_SPIN_Text;
    engine::Ref<engine::Text> TotalCoin_TXT;
    engine::Ref<engine::GameObject> Back_Enable;
    engine::Ref<engine::ParticleSystem> Coin_Particle;  // may be unset
    engine::Ref<engine::AudioSource> Spin_Audio;
    engine::Ref<engine::AudioSource> Spin_Collect_audio;
    // The prize labels painted on the wheel, children of Circle: entry s sits on the wheel's sector s,
    // which is centred 45 × s degrees clockwise from the top while the wheel is at rest at 0.
    std::array<engine::Ref<engine::Text>, kSectors> Prize_Labels;
    float Label_Radius = 150.0f;

    void TurnWheel();
    void WatchVideo_FreeSpin();
    void GiveAwardByAngle();
    void RewardCoins(int awardCoins);

    // The prize of a resting angle (degrees, truncated), by the sector table; any other angle pays 10.
    static int PrizeAt(int restingAngle);
    // The prize painted on sector s: the one paid when the wheel rests with s under the top pointer.
    static int PrizeOfSector(int sector);
    static float Smootherstep(float t);

    bool spinning() const { return _isStarted; }
    float wheelAngle() const { return angle_; }  // degrees, counter-clockwise positive
    int unpaidCoins() const;                     // prizes of spins already spent and not paid yet

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void ShowStock();
    void SetWheelAngle(float degrees);
    void EndSpin();
    void SoundPlayerPrizeCounted();
    engine::Routine UpdateCoinsAmount();
    engine::Routine HideCoinsDelta();

    bool _isStarted = false;
    std::vector<float> _sectorsAngles;
    float _finalAngle = 0.0f;
    float _startAngle = 0.0f;
    float _currentLerpRotationTime = 0.0f;
    float angle_ = 0.0f;
    std::deque<int> unpaid_;  // prizes of spins started and not paid yet, oldest first
};

}  // namespace game
