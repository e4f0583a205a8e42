/*
 * Drives the ways a stored counter can rise, each from a value at or just below INT_MAX. A row
 * names the key, its starting value and an action; the loop stores the value, opens the home
 * screen, runs the action and reads the key back. Some actions leave the scene early, so payments
 * made during teardown are covered too.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "game/ads/AIO_Ads_Manager.h"
#include "game/common/StoreKeys.h"
#include "support/HomeFixture.h"

namespace game {
namespace {

// Every counter the front end raises stops at the integer limit instead of wrapping to a negative.
class StoredCountersTest : public testsupport::HomeFixture {
protected:
    void LeaveHome() {
        engine.LoadScene("Loading");
        run.Frames(1);
    }
};

TEST_F(StoredCountersTest, RaisedCountersStopAtTheIntegerLimit) {
    struct Case {
        const char* what;
        const char* key;
        int stored;
        std::function<void()> raise;
    } cases[] = {
        {"daily-bonus claim", keys::kTotalCoins, 2147483600,
         [&] {
             // The stored 2147483600 is 47 below the limit, so a bonus above 47 would overflow
             // without the stop.
             ASSERT_TRUE(Click("Bonus_Claim_Button"));
             run.Seconds(1.0);
         }},
        {"coin credit paid as the home screen goes", keys::kTotalCoins, INT_MAX - 10,
         [&] {
             home().Give_MONEY_Increase(200);
             LeaveHome();
         }},
        {"wheel payment", keys::kTotalCoins, INT_MAX - 5,
         [&] {
             ASSERT_TRUE(Click("Wheel_Spin_Button"));
             run.Seconds(12.0);
         }},
        {"wheel payment as the wheel goes", keys::kTotalCoins, INT_MAX - 5,
         [&] {
             ASSERT_TRUE(Click("Wheel_Spin_Button"));
             // Leaves after 3 s, where the row above gives the wheel 12 s to pay.
             run.Seconds(3.0);
             LeaveHome();
         }},
        {"rewarded-ad count", keys::kRewardValue, INT_MAX,
         [&] {
             ASSERT_NE(AIO_Ads_Manager::instance, nullptr);
             AIO_Ads_Manager::instance->AIO_RWD_VIDEO_SUCCESS();
         }},
        {"free spin for a watched video", keys::kTotalSpin, INT_MAX,
         [&] {
             store->SetInt(keys::kRewardVideoCall, 1);
             store->SetInt(keys::kVideoCompleted, 1);
             run.Frames(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->SetString(keys::kAcceptDay, "Sunday");  // the bonus is due on the fixture's Monday
        store->SetInt(keys::kTotalSpin, 1);
        // Written last because the free-spin row uses kTotalSpin too, and its INT_MAX must replace
        // the 1 stored above.
        store->SetInt(c.key, c.stored);
        OpenHome();
        ASSERT_TRUE(Click("Wheel_Button"));
        run.Frames(1);
        c.raise();
        EXPECT_EQ(store->GetInt(c.key), INT_MAX);
    }
}

}  // namespace
}  // namespace game
