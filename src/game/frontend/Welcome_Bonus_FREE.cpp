/*
 * Offers a coin bonus along a cycle of kCycleDays days. Start repairs the stored day, draws the
 * reward and shows the panel if the bonus is on offer. Update reads the clock and the store again
 * each frame, so the button and the day marks follow both a new date and a claim. BT_RewardAccept
 * moves the cycle on and stores today's weekday, which is what ends the offer; a delayed routine
 * then closes the panel.
 */
#include "game/frontend/Welcome_Bonus_FREE.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/analytics/GameAnalytics_INIT_Script.h"
#include "game/common/Progress.h"
#include "game/common/StoreKeys.h"
#include "game/frontend/HomeScreen.h"

namespace game {

namespace {
const glm::vec4 kDayDone{0.45f, 0.85f, 0.35f, 1.0f};
const glm::vec4 kDayToday{1.0f, 0.8f, 0.15f, 1.0f};
const glm::vec4 kDayLater{1.0f, 1.0f, 1.0f, 0.55f};

// Called for the day texts every frame, so a label is written only when its text really changes.
void Put(engine::Text* label, const std::string& text) {
    if (label && label->text != text) label->text = text;
}
}  // namespace

services::LocalDateTime Welcome_Bonus_FREE::Today() {
    if (auto* clock = engine().service<services::DeviceClock>()) return clock->Now();
    // ownClock_ is created once and kept, so the error is logged once and not on every frame's
    // call.
    if (!ownClock_) {
        engine::Log::Error("Welcome_Bonus_FREE: no device clock was provided; the system clock is used");
        ownClock_.emplace();
    }
    return ownClock_->Now();
}

void Welcome_Bonus_FREE::Start() {
    engine::ProgressStore& store = Progress(engine());
    const services::LocalDateTime today = Today();
    engine::Log::Info("Current Day :" + today.WeekdayName());
    engine::Log::Info("Current Date :" + today.ShortDate());
    const int day = FirstRunDay(store);
    if (day < 1 || day > kCycleDays) {
        engine::Log::Error("Welcome_Bonus_FREE: stored INC_VALUE " + std::to_string(day) +
                           " is not a day of the seven-day cycle; the cycle starts again at day 1");
        store.SetInt(keys::kIncValue, 1);
    }
    const std::string_view accepted = store.PeekString(keys::kAcceptDay);
    if (!accepted.empty() && !services::IsWeekdayName(accepted))
        engine::Log::Error("Welcome_Bonus_FREE: stored ACCEPT_DAY " + engine::Log::Quote(accepted) +
                           " is not a weekday name; the bonus is on offer");
    // offered() looks only at the members ReadDays fills, so this has to follow the repair of the
    // stored day and come before the panel is shown or hidden.
    ReadDays();
    if (auto* panel = DailyReward_Canvas.get()) panel->SetActive(offered());
    // Drawn once per Start: the same number is shown on today's mark and paid by the claim.
    _xpRewardValue = engine().random().RangeInclusive(kLeastReward, kMostReward);
    if (auto* label = Reward_Value_TXT.get()) label->text = std::to_string(_xpRewardValue);
    ShowDayMarks();
}

// The first run starts the cycle at day 1. A lost or tampered marker beside a day already reached keeps
// that day: it is the player's progress through the cycle.
int Welcome_Bonus_FREE::FirstRunDay(engine::ProgressStore& store) {
    if (store.GetInt(keys::kFirstTimeSet) == 0) {
        // With the marker missing, a stored 4 stays 4, while a stored 0 or 9 becomes 1.
        const int stored = store.GetInt(keys::kIncValue);
        if (stored >= 1 && stored <= kCycleDays)
            engine::Log::Error("Welcome_Bonus_FREE: first-run marker FIRSTTIME_SET is missing but day " +
                               std::to_string(stored) + " is stored; keeping it");
        else
            store.SetInt(keys::kIncValue, 1);
        store.SetInt(keys::kFirstTimeSet, keys::kFirstRunDone);
    }
    // With the marker present the value is returned unchecked; Start does the range check.
    return store.GetInt(keys::kIncValue);
}

void Welcome_Bonus_FREE::ReadDays() {
    engine::ProgressStore& store = Progress(engine());
    Current_Day = Today().WeekdayName();
    // Read every frame, so the stored text is looked at, not copied; one far too long is no weekday.
    std::string_view accepted = store.PeekString(keys::kAcceptDay);
    // An overlong text is treated as no accepted day, so it matches no weekday and the bonus stays
    // on offer.
    if (accepted.size() > keys::kLongestText) accepted = {};
    if (Accept_Day != accepted) Accept_Day.assign(accepted);
    Increse_Val = store.GetInt(keys::kIncValue);
}

bool Welcome_Bonus_FREE::offered() const { return Increse_Val > 0 && Current_Day != Accept_Day; }

void Welcome_Bonus_FREE::Update() {
    ReadDays();
    if (auto* holder = CLIMB_BT.get())
        if (auto* button = holder->GetComponent<engine::Button>()) button->interactable = offered();
    ShowDayMarks();
}

// While the bonus is on offer today is the day of the next claim; once claimed, the day just claimed.
int Welcome_Bonus_FREE::TodaysDay() const {
    if (offered()) return Increse_Val;
    // A claim has already moved the stored day on, so this steps back: after claiming day 3 the
    // store holds 4 and today is 3; after day 7 it holds 1 and today is 7.
    return Increse_Val <= 1 ? kCycleDays : Increse_Val - 1;
}

void Welcome_Bonus_FREE::ShowDayMarks() const {
    const int today = TodaysDay();
    // Day_Marks sets how many days are visited, even where a mark itself is unset; labels and
    // amounts beyond its length are not written.
    for (size_t i = 0; i < Day_Marks.size(); ++i) {
        const int day = int(i) + 1;
        if (auto* mark = Day_Marks[i].get())
            mark->color = day == today ? kDayToday : day < today ? kDayDone : kDayLater;
        ShowDayTexts(day, today);
    }
}

void Welcome_Bonus_FREE::ShowDayTexts(int day, int today) const {
    const size_t i = size_t(day - 1);
    if (i < Day_Labels.size()) Put(Day_Labels[i].get(), day == today ? "TODAY" : "DAY " + std::to_string(day));
    if (i >= Day_Amounts.size()) return;
    // The range is the default for days to come. With day 3 on offer, days 1 and 2 read CLAIMED,
    // day 3 shows the drawn reward and day 4 onwards keeps the range; once day 3 is claimed it
    // reads CLAIMED too.
    std::string amount = std::to_string(kLeastReward) + "-" + std::to_string(kMostReward);
    if (day < today || (day == today && !offered())) amount = "CLAIMED";
    if (day == today && offered()) amount = std::to_string(_xpRewardValue);
    Put(Day_Amounts[i].get(), amount);
}

void Welcome_Bonus_FREE::BT_RewardAccept() {
    engine::ProgressStore& store = Progress(engine());
    if (auto* sound = Collect_audio.get()) sound->Play();
    if (auto* burst = Coin_Particle.get()) burst->Play();
    // Read before the count is raised below: the first two claims see 0 and 1, the third sees 2.
    // The count is not raised past that point, as it only has to tell early claims from later
    // ones.
    const bool laterClaim = store.GetInt(keys::kWelcomeBonusCount) >= 2;
    {
        // The claim and the coins it owes are saved together: a kill never keeps one without the other.
        engine::ProgressStore::Batch together(store);
        store.SetInt(keys::kIncValue, Increse_Val >= kCycleDays ? 1 : Increse_Val + 1);
        store.SetString(keys::kAcceptDay, Today().WeekdayName());
        // Increse_Val still holds the day being claimed, since ReadDays refreshes it only on a
        // later call. Claiming day 7 therefore stores 1 as the next day and 7 here.
        store.SetInt(keys::kTickVal, Increse_Val);
        if (auto* home = HomeScreen::instance) home->Give_MONEY_Increase(_xpRewardValue);
        if (!laterClaim) store.SetInt(keys::kWelcomeBonusCount, store.GetInt(keys::kWelcomeBonusCount) + 1);
        store.SetInt(keys::kTotalSpin, 1);
    }
    if (laterClaim) {
        // From the third claim on: an interstitial, then the click event.
        if (auto* ads = AIO_Ads_Manager::instance) ads->AIO_Show_INS();
        if (auto* sender = GameAnalytics_INIT_Script::instance)
            sender->Click_Tracking("WELCOME_BONUS", "WELCOME_BONUS");
    }
    StartRoutine(WaitClose_Dialog());
}

// The ad choice at the close rests on kFirstTimeInstall and not on the claim count, so a later
// claim can ask for an interstitial both at the click and again here.
engine::Routine Welcome_Bonus_FREE::WaitClose_Dialog() {
    co_await Wait(kCloseDelay);
    if (auto* panel = DailyReward_Canvas.get()) panel->SetActive(false);
    if (auto* label = Reward_Value_TXT.get()) label->text = std::string("+").append(std::to_string(_xpRewardValue));
    engine::ProgressStore& store = Progress(engine());
    // No ad after the very first claim; an interstitial at every later close.
    if (store.GetInt(keys::kFirstTimeInstall) == 0)
        store.SetInt(keys::kFirstTimeInstall, keys::kFirstRunDone);
    else if (auto* ads = AIO_Ads_Manager::instance)
        ads->AIO_Show_INS();
}

}  // namespace game
