/*
 * Checks the fortune wheel on an opened Home scene: what a spin takes from the stock, where the
 * wheel stops, what it pays and when. The tests set the stored values, open the panel, click or
 * call the wheel, run game time forward and then compare the stored coins with the labels on
 * screen. A spin lasts ten seconds and its prize reaches the balance one and a half seconds after
 * the stop, so the waits are chosen around those two moments. The prize table and the easing curve
 * are checked on their own, without a scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/common/StoreKeys.h"
#include "game/frontend/PrizeCelebration.h"
#include "support/HomeFixture.h"

namespace game {
namespace {

// Puts the wheel's start state on top of the home fixture and reads the prize off the painted
// labels, independently of the amount the wheel says it pays.
class FortuneWheelTest : public testsupport::HomeFixture {
protected:
    // Home with the bonus already claimed today, the wheel panel open.
    void OpenWheel(int spins) {
        // The values must be stored before OpenHome, because the screen reads them as it opens.
        store->SetInt(keys::kFirstTimeOpen, 100);
        store->SetString(keys::kAcceptDay, "Monday");
        store->SetInt(keys::kTotalSpin, spins);
        OpenHome();
        ASSERT_TRUE(Click("Wheel_Button"));
        run.Frames(1);
    }
    std::string TextOf(const std::string& name) { return engine.Find(name)->GetComponent<engine::Text>()->text; }
    // The painted prize nearest the pointer at the top of the wheel.
    int PrizeUnderPointer() {
        int best = -1;
        float top = 1e9f;
        // A smaller y is higher on the canvas, so the label with the least y is the one at the
        // top. The label texts must be bare numbers for stoi.
        for (const auto& label : wheel().Prize_Labels)
            if (label->position.y < top) {
                top = label->position.y;
                best = std::stoi(label->text);
            }
        return best;
    }
};

TEST(FortuneWheelSectors, RestingAnglesPayTheirPrizes) {
    struct Case {
        int sectorAngle;
        int prize;
    } cases[] = {{45, 100}, {90, 200}, {135, 30}, {180, 150}, {225, 40}, {270, 20}, {315, 10}, {360, 50}};
    for (const Case& c : cases) {
        // The wheel turns twenty full rounds (7200 degrees) plus the sector angle, backwards. fmod
        // keeps the sign: 90 gives -7290, which leaves -90 and pays 200, while 360 leaves 0 and
        // pays 50.
        const float resting = std::fmod(-(float(c.sectorAngle) + 7200.0f), 360.0f);
        EXPECT_EQ(FortuneWheelManager::PrizeAt(int(resting)), c.prize) << c.sectorAngle;
    }
    // The table matches exact angles. A near miss such as -44, a positive 45 or an unreduced -360
    // falls through to 10, so callers must reduce the angle first.
    for (int other : {-1, -44, 45, 90, -360, 7}) EXPECT_EQ(FortuneWheelManager::PrizeAt(other), 10) << other;
    EXPECT_FLOAT_EQ(FortuneWheelManager::Smootherstep(0.5f), 0.5f);
    // With 6t^5 - 15t^4 + 10t^3 at t = 1/4 the sum is (6 - 60 + 160) / 1024 = 106/1024 = 53/512.
    EXPECT_FLOAT_EQ(FortuneWheelManager::Smootherstep(0.25f), 53.0f / 512.0f);
    // Progress beyond the end is clamped, so a late last frame cannot carry the wheel past its
    // stop.
    EXPECT_FLOAT_EQ(FortuneWheelManager::Smootherstep(1.2f), 1.0f);
}

TEST_F(FortuneWheelTest, EveryStopPaysThePrizeShownUnderThePointer) {
    OpenWheel(100);
    std::set<int> seen;
    // The sectors are drawn at random, so the loop spins until all eight prizes have turned up.
    // The 100 spins in stock outlast the limit of 80.
    for (int spin = 0; spin < 80 && seen.size() < 8; ++spin) {
        const int before = coins();
        ASSERT_TRUE(Click("Wheel_Spin_Button"));
        ASSERT_TRUE(run.Until([&] { return !wheel().spinning(); }, 700));
        // The prize is credited 1.5 s after the stop, so reading the balance any earlier would
        // give a payment of 0.
        run.Seconds(1.6);
        const int paid = coins() - before;
        EXPECT_EQ(paid, PrizeUnderPointer()) << "spin " << spin << " rests at " << wheel().wheelAngle();
        seen.insert(paid);
    }
    EXPECT_EQ(seen, (std::set<int>{10, 20, 30, 40, 50, 100, 150, 200}));
}

// Each stop is celebrated: the prize under the pointer, the one paid, lights up and a call-out
// names it; the next spin puts the light out until its own stop.
TEST_F(FortuneWheelTest, EveryStopCelebratesThePrizeItPays) {
    OpenWheel(100);
    auto* party = engine.Find("Wheel_Panel")->GetComponent<PrizeCelebration>();
    ASSERT_NE(party, nullptr);
    std::set<int> seen;
    int spins = 0;
    // The count of spins is kept outside the loop because it is compared with the number of
    // celebrations at the end.
    for (int spin = 0; spin < 80 && seen.size() < 8; ++spin, ++spins) {
        SCOPED_TRACE(testing::Message() << "spin " << spin);
        const int before = coins();
        ASSERT_TRUE(Click("Wheel_Spin_Button"));
        run.Frames(1);
        // A value of -1 means no sector is lit. The frame before this check lets the new spin
        // clear the light of the previous stop.
        EXPECT_EQ(party->litSector(), -1);
        EXPECT_FALSE(Shown("Wheel_Prize_Callout"));
        ASSERT_TRUE(run.Until([&] { return !wheel().spinning(); }, 700));
        run.Frames(1);
        // This has to be a fatal check, since the sector is used as an index into the labels right
        // after it.
        ASSERT_GE(party->litSector(), 0);
        const engine::Text& lit = *wheel().Prize_Labels[size_t(party->litSector())];
        EXPECT_EQ(lit.color, party->litColour);
        ASSERT_TRUE(Shown("Wheel_Prize_Callout"));
        // The text is copied at the stop and compared only after the payment, which shows that the
        // call-out named the right amount beforehand.
        const std::string callout = TextOf("Wheel_Prize_Callout");
        const glm::vec2 wheelAt = engine.Find("Wheel_Circle")->GetComponent<engine::Widget>()->CanvasRect().center();
        const glm::vec2 calloutAt =
            engine.Find("Wheel_Prize_Callout")->GetComponent<engine::Widget>()->CanvasRect().center();
        EXPECT_NEAR(calloutAt.x, wheelAt.x, 1.0f) << "the call-out stands over the wheel";
        run.Seconds(1.6);
        const int paid = coins() - before;
        EXPECT_EQ(lit.text, std::to_string(paid));
        EXPECT_EQ(callout, std::string("+").append(std::to_string(paid)).append(" COINS!"));
        seen.insert(paid);
    }
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(party->celebrations(), spins) << "once a stop";
}

TEST_F(FortuneWheelTest, SpinEasesInAndOutOverTenSeconds) {
    OpenWheel(1);
    // A seed whose first draw is sector 1 (90 degrees), so the spin runs from rest at 0 to -7290.
    uint64_t seed = 1;
    // Tries seeds until the first draw is 1. Draw n stands for the angle (n + 1) * 45, so 1 gives
    // 90 degrees.
    for (;; ++seed) {
        engine.random().Seed(seed);
        if (engine.random().RangeInclusive(0, 7) == 1) break;
    }
    // The trial draw has used up the first number, so the generator is seeded again for the spin
    // to draw it.
    engine.random().Seed(seed);
    ASSERT_TRUE(Click("Wheel_Spin_Button"));
    run.Seconds(2.5);
    EXPECT_NEAR(wheel().wheelAngle(), -7290.0f * 53.0f / 512.0f, 0.05f);  // about -754.6
    run.Seconds(2.5);
    // Half the time is half the way on this symmetric curve: -7290 / 2 = -3645.
    EXPECT_NEAR(wheel().wheelAngle(), -3645.0f, 0.05f);
    ASSERT_TRUE(run.Until([&] { return !wheel().spinning(); }, 400));
    EXPECT_FLOAT_EQ(wheel().wheelAngle(), -7290.0f);
    EXPECT_EQ(wheel().CurrentCoinsAmount, 200);
    // The graphic itself rests a quarter turn clockwise.
    EXPECT_NEAR(engine.Find("Wheel_Circle")->transform().eulerAngles().z, 270.0f, 0.05f);
}

TEST_F(FortuneWheelTest, LastSpinLeavesTheButtonUnusableAndPaysOneAndAHalfSecondsAfterTheStop) {
    OpenWheel(1);
    ASSERT_TRUE(Click("Wheel_Spin_Button"));
    run.Frames(1);
    // The spin is taken from the stock at the press, not at the stop.
    EXPECT_EQ(store->GetInt(keys::kTotalSpin), 0);
    EXPECT_EQ(TextOf("Wheel_Spins"), "FREE SPIN - 0");
    EXPECT_FALSE(ButtonOf("Wheel_Spin_Button").interactable);
    EXPECT_FALSE(Shown("Wheel_Back_Button")) << "no way out while the prize is open";
    ASSERT_TRUE(run.Until([&] { return !wheel().spinning(); }, 700));
    const int prize = wheel().CurrentCoinsAmount;
    EXPECT_EQ(TextOf("Wheel_Prize_Delta"), std::string("+").append(std::to_string(prize)));
    // The waits add up from the stop: 0.55 s, then 1.4 s with nothing paid, then 1.55 s with the
    // prize in the balance.
    run.Seconds(0.55);
    EXPECT_EQ(TextOf("Wheel_Prize_Count"), std::to_string(prize)) << "counting done 0.5 s after the stop";
    EXPECT_EQ(coins(), 0);
    run.Seconds(0.85);
    EXPECT_EQ(coins(), 0) << "1.4 s after the stop";
    run.Seconds(0.15);
    EXPECT_EQ(coins(), prize);
    EXPECT_TRUE(Shown("Wheel_Back_Button"));
    EXPECT_FALSE(Shown("Wheel_Prize_Delta"));
    EXPECT_FALSE(ButtonOf("Wheel_Spin_Button").interactable);
    auto* image = engine.Find("Wheel_Spin_Button")->GetComponent<engine::Image>();
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
}

TEST_F(FortuneWheelTest, SecondSpinDuringThePaymentLeavesItAlone) {
    OpenWheel(2);
    ASSERT_TRUE(Click("Wheel_Spin_Button"));
    ASSERT_TRUE(run.Until([&] { return !wheel().spinning(); }, 700));
    const int first = wheel().CurrentCoinsAmount;
    // The second press comes 0.6 s after the first stop, while the first prize is still unpaid.
    // One second later that prize must have arrived although the wheel is turning again.
    run.Seconds(0.6);
    ASSERT_TRUE(Click("Wheel_Spin_Button"));
    run.Seconds(1.0);
    EXPECT_EQ(coins(), first);
    ASSERT_TRUE(run.Until([&] { return !wheel().spinning(); }, 700));
    const int second = wheel().CurrentCoinsAmount;
    run.Seconds(1.6);
    EXPECT_EQ(coins(), first + second);
    EXPECT_EQ(wheel().unpaidCoins(), 0);
}

TEST_F(FortuneWheelTest, PrizeLabelCountsDownFromTheInitialThousand) {
    OpenWheel(0);
    // Called directly, so the count can be watched without a spin and with a known prize.
    wheel().RewardCoins(10);
    std::vector<int> shown;
    // The count lasts 0.5 s, which is 30 frames at 60 a second, so 40 samples also cover its end.
    for (int frame = 0; frame < 40; ++frame) {
        shown.push_back(std::stoi(TextOf("Wheel_Prize_Count")));
        run.Frames(1);
    }
    EXPECT_EQ(shown.front(), 1000);
    EXPECT_EQ(shown.back(), 10);
    // Sorted when read backwards means that the values never rise when read forwards.
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend())) << "never goes up on the way down";
    EXPECT_NEAR(shown[15], 1000 - 990 * 0.5, 20) << "half-way after 0.25 s";
    EXPECT_EQ(wheel().PreviousCoinsAmount, 10);
}

TEST_F(FortuneWheelTest, VideoButtonWaitsForTheCooldown) {
    OpenWheel(0);
    for (int left : {150, 1, 0}) {
        store->SetInt(keys::kEnableTime, left);
        run.Frames(1);
        EXPECT_EQ(ButtonOf("Wheel_Video_Button").interactable, left == 0) << left;
    }
    // Called without the button and its dialog, the method leaves the mark at 1.
    wheel().WatchVideo_FreeSpin();
    EXPECT_EQ(store->GetInt(keys::kRewardVideoCall), 1);
    // With no ad network no video shows, so the press's mark does not outlive its request.
    ASSERT_TRUE(Click("Wheel_Video_Button"));
    ASSERT_TRUE(Click("WatchVideo_Dialog_Yes"));
    EXPECT_EQ(store->GetInt(keys::kRewardVideoCall), 0);
}

TEST_F(FortuneWheelTest, NegativeSpinStockIsRepairedAndSpinsNothing) {
    // The capture must exist before the wheel opens, because the repair is logged during opening.
    engine::Log::Capture log;
    OpenWheel(-5);
    EXPECT_EQ(log.Count("TOTAL_SPIN -5"), 1);
    EXPECT_EQ(store->GetInt(keys::kTotalSpin), 0);
    EXPECT_EQ(TextOf("Wheel_Spins"), "FREE SPIN - 0");
    EXPECT_FALSE(Click("Wheel_Spin_Button"));
    // Goes round the disabled button, so that the empty stock itself has to refuse the spin and
    // stay at 0.
    wheel().TurnWheel();
    run.Frames(1);
    EXPECT_FALSE(wheel().spinning());
    EXPECT_EQ(store->GetInt(keys::kTotalSpin), 0);
}

TEST_F(FortuneWheelTest, PrizeOfASpinCutShortIsPaidWhenTheWheelGoes) {
    // The same seed before the same press stops on the same sector: learn its prize in a full run first.
    OpenWheel(1);
    // Seeded after the panel is open, so that numbers drawn while opening cannot shift the sector.
    engine.random().Seed(7);
    ASSERT_TRUE(Click("Wheel_Spin_Button"));
    run.Seconds(12.0);
    const int fullPrize = coins();
    ASSERT_GT(fullPrize, 0);
    struct Case {
        const char* when;
        // The stop comes at 10 s and the payment at 11.5 s, so 3.0 leaves in mid-spin and 10.6
        // between the two.
        double leaveAfter;
    } cases[] = {{"during the spin", 3.0}, {"after the stop, before the payment", 10.6}};
    for (const Case& c : cases) {
        store->SetInt(keys::kTotalCoins, 0);
        OpenWheel(1);
        engine.random().Seed(7);
        ASSERT_TRUE(Click("Wheel_Spin_Button"));
        run.Seconds(c.leaveAfter);
        EXPECT_EQ(coins(), 0) << c.when;
        engine.LoadScene("Loading");
        run.Frames(1);
        EXPECT_EQ(coins(), fullPrize) << c.when;
        // Long enough for the ordinary payment to have fallen due as well, which would show up as
        // a doubled balance.
        run.Seconds(3.0);
        EXPECT_EQ(coins(), fullPrize) << c.when << ": paid once";
    }
}

}  // namespace
}  // namespace game
