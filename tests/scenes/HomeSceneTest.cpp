/*
 * Clicks through a newcomer's session on an in-memory store and a fake clock, checking the stored
 * values on the way. Each step feeds the next: the bonus pays for kite 2, selecting that kite
 * leads into play, and the return home must find the bonus claimed and the kite still chosen.
 */
#include <gtest/gtest.h>

#include "engine/ProgressStore.h"
#include "engine/ui/Button.h"
#include "game/common/StoreKeys.h"
#include "game/frontend/FortuneWheelManager.h"
#include "game/frontend/HomeScreen.h"
#include "game/level/PlayArea.h"
#include "scenes/HomeScene.h"
#include "scenes/Scenes.h"
#include "services/DeviceClock.h"
#include "support/HeadlessRunner.h"

namespace scenes {
namespace {

// A newcomer's first session over the real scenes: bonus, garage, a purchase, play and back, the wheel.
TEST(HomeScene, FirstSessionFromBonusToWheel) {
    auto store = engine::ProgressStore::InMemory();
    // With a fake date, a run around midnight cannot make the second visit home fall on a new day.
    services::FakeClock clock(services::ToLocalSeconds(2026, 12, 21, 18, 30));
    engine::Engine engine;
    engine.Provide<engine::ProgressStore>(store.get());
    engine.Provide<services::DeviceClock>(&clock);
    RegisterScenes(engine);
    testsupport::HeadlessRunner run(engine);
    // Looks the button up by name at each click, as panels come and go; a missing one gives false
    // and fails that step.
    auto click = [&](const char* name) {
        engine::GameObject* object = engine.Find(name);
        return object != nullptr && object->GetComponent<engine::Button>()->Click();
    };
    ASSERT_STREQ(kFirstScene, "Home");
    engine.LoadScene(kFirstScene);
    run.Frames(2);

    ASSERT_TRUE(click("Info_Dialog_Yes"));
    run.Frames(1);
    ASSERT_TRUE(click("Bonus_Claim_Button"));
    run.Seconds(2.0);
    const int reward = store->GetInt(game::keys::kTotalCoins);
    ASSERT_GE(reward, 105);
    ASSERT_TRUE(click("Garage_Button"));
    ASSERT_TRUE(click("Kite_Next_Button"));  // kite 2, the cheapest for sale
    // 105 is the least bonus accepted above, so the purchase is affordable whatever was paid.
    ASSERT_LE(KitePrice(2), 105);
    ASSERT_TRUE(click("Kite_Buy_Button"));
    ASSERT_TRUE(click("Buy_Yes_Button"));
    EXPECT_EQ(store->GetInt(game::keys::KiteBuyKey(2)), 1);
    EXPECT_EQ(store->GetInt(game::keys::kTotalCoins), reward - KitePrice(2));
    ASSERT_TRUE(click("Kite_Select_Button"));
    EXPECT_EQ(store->GetInt(game::keys::kSelectedKite), 2);
    ASSERT_TRUE(run.Until([&] { return engine.scene().name() == "Kite_Fly"; }, 600));

    run.Frames(30);
    engine.Find("PlayArea")->GetComponent<game::PlayArea>()->BT_HOME();
    run.Frames(2);
    ASSERT_EQ(engine.scene().name(), "Home");
    EXPECT_FALSE(engine.Find("DailyBonus_Panel")) << "claimed today already";
    EXPECT_EQ(game::HomeScreen::instance->kiteIndex(), 2);
    // Read after the flight, so that only the wheel's winnings count in the difference below.
    const int before = store->GetInt(game::keys::kTotalCoins);
    ASSERT_TRUE(click("Wheel_Button"));
    run.Frames(1);
    ASSERT_TRUE(click("Wheel_Spin_Button"));
    run.Seconds(12.0);
    EXPECT_EQ(store->GetInt(game::keys::kTotalSpin), 0);
    EXPECT_GE(store->GetInt(game::keys::kTotalCoins) - before, 10);
    EXPECT_TRUE(click("Wheel_Back_Button"));
}

}  // namespace
}  // namespace scenes
