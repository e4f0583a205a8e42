#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ProgressStore.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/DeviceClock.h"
#include "services/SystemClock.h"

namespace game {

// The daily bonus panel: a coin reward on offer whenever today's weekday name differs from the one
// of the last claim, with a day number that runs through a seven-day cycle.
class Welcome_Bonus_FREE : public engine::Component {
public:
    static constexpr int kCycleDays = 7;
    static constexpr float kCloseDelay = 1.5f;
    static constexpr int kLeastReward = 105;
    static constexpr int kMostReward = 399;

    engine::Ref<engine::GameObject> CLIMB_BT;           // carries the claim button
    engine::Ref<engine::ParticleSystem> Coin_Particle;  // may be unset
    engine::Ref<engine::Text> Reward_Value_TXT;
    engine::Ref<engine::GameObject> DailyReward_Canvas;
    engine::Ref<engine::AudioSource> Collect_audio;
    // One tile per day of the cycle: today's is lit and named so, the days before it ticked. Each
    // tile may carry its label and its amount: today's the reward on offer, a later day's the range.
    std::vector<engine::Ref<engine::Image>> Day_Marks;
    std::vector<engine::Ref<engine::Text>> Day_Labels;
    std::vector<engine::Ref<engine::Text>> Day_Amounts;

    void BT_RewardAccept();

    int reward() const { return _xpRewardValue; }
    bool offered() const;

protected:
    void Start() override;
    void Update() override;

private:
    int FirstRunDay(engine::ProgressStore& store);
    void ReadDays();
    int TodaysDay() const;
    void ShowDayMarks() const;
    void ShowDayTexts(int day, int today) const;
    services::LocalDateTime Today();
    engine::Routine WaitClose_Dialog();

    std::string Current_Day;
    std::string Accept_Day;
    int Increse_Val = 1;
    int _xpRewardValue = 500;
    std::optional<services::SystemClock> ownClock_;  // when the run provides no device clock
};

}  // namespace game
