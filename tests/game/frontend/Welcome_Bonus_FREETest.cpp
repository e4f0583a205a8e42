/*
 * Follows the daily bonus from the home scene through offer, claim, payout and closing, with a
 * clock the tests set themselves. The offer depends on the stored name of the last claimed
 * weekday, while a separate stored number walks through the seven-day cycle. A claim updates both
 * at the click, and the coins and the closing of the panel follow over the next two seconds. Other
 * tests feed in damaged store values, watch the analytics events and read the seven day tiles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "game/analytics/GameAnalytics_INIT_Script.h"
#include "game/common/StoreKeys.h"
#include "support/Allocations.h"
#include "support/FakeAnalytics.h"
#include "support/HomeFixture.h"

namespace game {
namespace {

constexpr int64_t kDay = 86400;

class DailyBonusTest : public testsupport::HomeFixture {
protected:
    bool ClaimUsable() { return bonus().CLIMB_BT->GetComponent<engine::Button>()->interactable; }
    // Opens home, claims the bonus on offer and lets the panel close.
    void ClaimToday() {
        OpenHome();
        // A failed ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_TRUE(Shown("DailyBonus_Panel"));
        ASSERT_TRUE(Click("Bonus_Claim_Button"));
        // Long enough for the whole sequence: the coins are in after about one second and the
        // panel is gone about 0.6 s later.
        run.Seconds(2.0);
    }
};

TEST_F(DailyBonusTest, FirstClaimPaysLaterGrantsOneSpinAndClosesWithoutAnAd) {
    // Starts above one, so the check below can tell setting the spins to 1 from adding one, which
    // would give 4.
    store->SetInt(keys::kTotalSpin, 3);
    OpenHome();
    ASSERT_TRUE(Shown("DailyBonus_Panel"));
    // Read before the click, because the text on the panel and the coins paid later are both
    // compared with this amount.
    const int reward = bonus().reward();
    EXPECT_GE(reward, 105);
    EXPECT_LE(reward, 399);
    EXPECT_EQ(engine.Find("Bonus_Reward")->GetComponent<engine::Text>()->text, std::to_string(reward));
    ASSERT_TRUE(Click("Bonus_Claim_Button"));
    // No frame has run since the click, so the day, the counters and the spin are stored by the
    // click itself. Only the coins and the install marker wait.
    EXPECT_EQ(store->GetInt(keys::kIncValue), 2);
    EXPECT_EQ(store->GetString(keys::kAcceptDay), "Monday");
    EXPECT_EQ(store->GetInt(keys::kTickVal), 1);
    EXPECT_EQ(store->GetInt(keys::kWelcomeBonusCount), 1);
    EXPECT_EQ(store->GetInt(keys::kTotalSpin), 1) << "set to one, not added";
    EXPECT_EQ(coins(), 0);
    run.Frames(1);
    EXPECT_FALSE(ClaimUsable());
    run.Seconds(1.0);
    EXPECT_EQ(coins(), reward);
    EXPECT_TRUE(Shown("DailyBonus_Panel"));
    // The install marker changes only when the panel closes: still 0 while it is open, 100
    // afterwards.
    EXPECT_EQ(store->GetInt(keys::kFirstTimeInstall), 0);
    run.Seconds(0.6);
    EXPECT_FALSE(Shown("DailyBonus_Panel"));
    EXPECT_EQ(store->GetInt(keys::kFirstTimeInstall), 100);
}

TEST_F(DailyBonusTest, OfferFollowsTheWeekdayName) {
    struct Case {
        const char* when;
        // Only the weekday name is stored, not the date. Seven days later it is Monday again and
        // nothing is offered, while six days later, on Sunday, the bonus is available.
        int64_t after;  // seconds after Monday 10:00, the claim
        bool offered;
    } cases[] = {{"same day later", 8 * 3600, false},
                 {"next Monday", 7 * kDay, false},
                 {"Tuesday", kDay, true},
                 {"next Sunday", 6 * kDay, true}};
    for (const Case& c : cases) {
        // Forgets the claim of the case before. The clock goes back to Monday, and a stored
        // "Monday" would withhold the offer that ClaimToday needs.
        store->SetString(keys::kAcceptDay, "");
        clock.Set(kMonday);
        ClaimToday();
        clock.Set(kMonday + c.after);
        OpenHome();
        EXPECT_EQ(Shown("DailyBonus_Panel"), c.offered) << c.when;
        EXPECT_EQ(ClaimUsable(), c.offered) << c.when;
    }
}

TEST_F(DailyBonusTest, ClaimAtOneMinuteToMidnightComesBackAtMidnight) {
    // This date is a Monday. Adding 59 seconds gives 23:59:59, still the claimed day, and adding
    // 60 gives Tuesday 00:00.
    const services::LocalSeconds lateMonday = services::ToLocalSeconds(2026, 12, 21, 23, 59);
    clock.Set(lateMonday);
    ClaimToday();
    ASSERT_TRUE(engine.Find("DailyBonus_Panel") == nullptr);
    engine.Find("Bonus_Button")->GetComponent<engine::Button>()->Click();  // the gift reopens the panel
    run.Frames(1);
    EXPECT_FALSE(ClaimUsable());
    clock.Set(lateMonday + 59);
    run.Frames(1);
    EXPECT_FALSE(ClaimUsable());
    clock.Set(lateMonday + 60);
    // The button is updated by a frame, not by setting the clock, so each change of time needs one
    // before the check.
    run.Frames(1);
    EXPECT_TRUE(ClaimUsable()) << "Tuesday began while the panel was open";
}

TEST_F(DailyBonusTest, DayNumberRunsASevenDayCycleAndClaimCountStopsAtTwo) {
    // The next day is the claimed day modulo 7, plus 1: claiming day 3 stores 4, and claiming day
    // 7 stores 1. The eighth claim is day 1 again and stores 2.
    const int expectedNext[] = {2, 3, 4, 5, 6, 7, 1, 2};
    for (int claim = 0; claim < 8; ++claim) {
        clock.Set(kMonday + claim * kDay);
        ClaimToday();
        EXPECT_EQ(store->GetInt(keys::kIncValue), expectedNext[claim]) << claim;
        EXPECT_EQ(store->GetInt(keys::kTickVal), claim % 7 + 1) << claim;
        EXPECT_EQ(store->GetInt(keys::kWelcomeBonusCount), claim == 0 ? 1 : 2) << claim;
    }
}

// A day number outside the cycle counts as day 1, so the claim stores 2. An unknown weekday text
// only means that nothing was claimed today: day 3 is kept and the claim stores 4. Weekday names
// are case-sensitive, so "monday" is unknown as well.
TEST_F(DailyBonusTest, TamperedDayValuesStillGiveASaneBonus) {
    struct Case {
        const char* what;
        int day;
        const char* accepted;
        bool logged;
        int nextDay;
        bool markerLost = false;
    } cases[] = {{"INC_VALUE 0", 0, "", true, 2},
                 {"INC_VALUE 99", 99, "", true, 2},
                 {"INC_VALUE -4", -4, "", true, 2},
                 {"ACCEPT_DAY text", 3, "yesterday!", true, 4},
                 {"ACCEPT_DAY lower case", 5, "monday", true, 6},
                 // The day reached stays when only the first-run marker went bad.
                 {"FIRSTTIME_SET lost beside day 5", 5, "", true, 6, true},
                 {"FIRSTTIME_SET lost beside day 0", 0, "", false, 2, true}};
    for (const Case& c : cases) {
        // The marker normally holds the integer 100; a text under the same key makes it unreadable
        // as that number.
        if (c.markerLost)
            store->SetString(keys::kFirstTimeSet, "tampered");
        else
            store->SetInt(keys::kFirstTimeSet, 100);
        store->SetInt(keys::kIncValue, c.day);
        // Also overwrites the "Monday" left by the previous case, which would otherwise hide the
        // panel.
        store->SetString(keys::kAcceptDay, c.accepted);
        // Starts after the store has been prepared, so it counts only what opening home logs.
        engine::Log::Capture log;
        OpenHome();
        EXPECT_EQ(log.Count("Welcome_Bonus_FREE:"), c.logged ? 1 : 0) << c.what;
        EXPECT_TRUE(Shown("DailyBonus_Panel")) << c.what;
        ASSERT_TRUE(Click("Bonus_Claim_Button")) << c.what;
        EXPECT_EQ(store->GetInt(keys::kIncValue), c.nextDay) << c.what;
        EXPECT_EQ(store->GetString(keys::kAcceptDay), "Monday") << c.what;
    }
}

TEST_F(DailyBonusTest, BonusClickIsReportedFromTheThirdClaimOn) {
    testsupport::FakeAnalytics analytics;
    engine.Provide<services::Analytics>(&analytics);
    // Running totals, since the fake keeps every event: the first two claims report nothing, the
    // third brings the total to 1 and the fourth to 2.
    const size_t expected[] = {0, 0, 1, 2};
    for (int claim = 0; claim < 4; ++claim) {
        clock.Set(kMonday + claim * kDay);
        ClaimToday();
        // Only the click: the ad events of the same moments are the ad code's.
        size_t clicks = 0;
        for (const auto& e : analytics.events) clicks += e.action == services::AdAction::Clicked;
        EXPECT_EQ(clicks, expected[claim]) << "claim " << claim + 1;
    }
    const auto clicked = testsupport::FakeAnalytics::Ad(services::AdAction::Clicked, "WELCOME_BONUS", "WELCOME_BONUS");
    EXPECT_NE(std::find(analytics.events.begin(), analytics.events.end(), clicked), analytics.events.end());
}

// From the third claim on the click follows the claim's interstitial request.
TEST_F(DailyBonusTest, BonusClickFollowsTheInterstitialRequest) {
    testsupport::FakeAnalytics analytics;
    engine.Provide<services::Analytics>(&analytics);
    // With two claims already counted, the next one behaves as the third and reports its click.
    store->SetInt(keys::kWelcomeBonusCount, 2);
    ClaimToday();
    // Kept in one local vector, because both searches must return iterators into the same sequence
    // to be comparable.
    const std::vector<std::string> names = analytics.names();
    const auto request = std::find(names.begin(), names.end(), "AAA_INS_ADS_CALL");
    const auto click = std::find(names.begin(), names.end(), "WELCOME_BONUS");
    ASSERT_NE(click, names.end());
    // Fails for a missing request too: the search would then return end(), which is not before the
    // click.
    EXPECT_LT(request, click) << "the interstitial request comes first";
}

TEST_F(DailyBonusTest, WithoutTheSenderAClaimSendsNothingAndStillPays) {
    testsupport::FakeAnalytics analytics;
    engine.Provide<services::Analytics>(&analytics);
    // Switches the sender's object off in the scene, so its instance stays null although the
    // analytics service itself is provided. That the event list stays empty is therefore due to
    // the sender alone.
    tamper = [](engine::Scene& scene) { scene.Find("GameAnalytics")->SetActive(false); };
    store->SetInt(keys::kWelcomeBonusCount, 2);
    ClaimToday();
    ASSERT_EQ(GameAnalytics_INIT_Script::instance, nullptr);
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_EQ(store->GetString(keys::kAcceptDay), "Monday");
    EXPECT_GT(coins(), 0);
}

// Every day of the cycle pays from the same range, so no day's tile promises more than another's.
TEST_F(DailyBonusTest, NoDayLooksRicherThanTheOthers) {
    OpenHome();
    const std::string gift = engine.Find("Day_1_Gift")->GetComponent<engine::Image>()->texture;
    for (int day = 2; day <= Welcome_Bonus_FREE::kCycleDays; ++day)
        EXPECT_EQ(engine.Find("Day_" + std::to_string(day) + "_Gift")->GetComponent<engine::Image>()->texture, gift)
            << day;
}

// Every tile carries its amount; today's is lit and named, and stays today's after its claim rather
// than handing the light to tomorrow's tile.
TEST_F(DailyBonusTest, TilesShowEachDaysAmountAndMarkToday) {
    // Days count from 1 and the lists from 0. The tuple holds a tile's label, amount and mark
    // colour, so a tile can be compared in one step.
    auto tile = [&](int day) {
        const size_t i = size_t(day - 1);
        return std::make_tuple(bonus().Day_Labels[i]->text, bonus().Day_Amounts[i]->text, bonus().Day_Marks[i]->color);
    };
    OpenHome();
    const std::string range = "105-399";
    // The colour is compared with itself here, as the lit colour is not known yet. It is taken
    // from this tile below and used from then on.
    EXPECT_EQ(tile(1), std::make_tuple(std::string("TODAY"), std::to_string(bonus().reward()), std::get<2>(tile(1))));
    for (int day = 2; day <= Welcome_Bonus_FREE::kCycleDays; ++day) {
        EXPECT_EQ(std::get<0>(tile(day)), "DAY " + std::to_string(day));
        EXPECT_EQ(std::get<1>(tile(day)), range) << day;
    }
    const glm::vec4 lit = std::get<2>(tile(1)), later = std::get<2>(tile(2));
    EXPECT_NE(lit, later);

    ASSERT_TRUE(Click("Bonus_Claim_Button"));
    run.Frames(1);
    EXPECT_EQ(tile(1), std::make_tuple(std::string("TODAY"), std::string("CLAIMED"), lit));
    EXPECT_EQ(tile(2), std::make_tuple(std::string("DAY 2"), range, later)) << "tomorrow is not lit as today";

    // On Tuesday the light moves on: day 1 keeps its CLAIMED text but loses the colour, and day 2
    // shows the newly drawn amount instead of the range.
    clock.Set(kMonday + kDay);
    OpenHome();
    EXPECT_EQ(std::get<0>(tile(1)), "DAY 1");
    EXPECT_EQ(std::get<1>(tile(1)), "CLAIMED");
    EXPECT_NE(std::get<2>(tile(1)), lit);
    EXPECT_EQ(tile(2), std::make_tuple(std::string("TODAY"), std::to_string(bonus().reward()), lit));
}

// A huge stored day, with bytes among it that are no text, is no weekday: the bonus is on offer, the
// log names it in one short printable line, and no frame copies it.
TEST_F(DailyBonusTest, HugeStoredDayIsBadInputLoggedShortAndNotCopiedEachFrame) {
    // 8 shifted left by 20 is 8388608 bytes, the size the log line has to report. The two replaced
    // bytes would make a raw copy in the log unprintable and split it over two lines.
    std::string huge(8u << 20, 'M');
    huge[1] = '\xff';
    huge[2] = '\n';
    store->SetString(keys::kAcceptDay, huge);
    engine::Log::Capture log;
    OpenHome();
    EXPECT_EQ(log.Count("ACCEPT_DAY"), 1);
    for (const engine::Log::Line& line : log.lines()) {
        EXPECT_LT(line.text.size(), 200u) << line.text.substr(0, 80);
        // Where char is signed, bytes from 0x80 up are negative and caught by the first
        // comparison; where it is unsigned, the second one catches them.
        EXPECT_EQ(std::count_if(line.text.begin(), line.text.end(), [](char ch) { return ch < 0x20 || ch >= 0x7f; }),
                  0);
    }
    EXPECT_TRUE(log.Contains("'M\\xFF\\x0AMMM"));
    EXPECT_TRUE(log.Contains("(8388608 bytes)"));
    EXPECT_TRUE(Shown("DailyBonus_Panel"));
    // Measured after home has opened, so the work of the first reading is left out. Ten frames
    // together must allocate less than one copy of the text.
    const std::size_t before = testsupport::BytesAllocated();
    run.Frames(10);
    EXPECT_LT(testsupport::BytesAllocated() - before, huge.size()) << "a frame copied the stored text";
    EXPECT_TRUE(ClaimUsable());
    ASSERT_TRUE(Click("Bonus_Claim_Button"));
    EXPECT_EQ(store->GetString(keys::kAcceptDay), "Monday");
}

}  // namespace
}  // namespace game
