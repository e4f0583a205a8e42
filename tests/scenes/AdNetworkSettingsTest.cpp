#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Engine.h"
#include "game/ads/ADS_AppLovin_Manager.h"
#include "game/ads/AD_OrvoAds_Manager.h"
#include "scenes/AdNetworkSettings.h"
#include "scenes/AdObjects.h"

namespace scenes {
namespace {

// Sets every setting in the environment for the test's length, and clears it after.
class AdNetworkSettingsTest : public ::testing::Test {
protected:
    ~AdNetworkSettingsTest() override {
        for (const AdNetworkSetting& s : AdNetworkSettings()) unsetenv(s.variable);
    }
};

TEST_F(AdNetworkSettingsTest, TheEnvironmentOverridesTheBuildAndReachesTheAdapters) {
    setenv("KITEDUEL_MAX_SDK_KEY", "realmaxkey", 1);
    setenv("KITEDUEL_ORVO_GAME_ID", "7654321", 1);
    engine::Engine engine(1);
    engine.RegisterScene("Menu", [](engine::Scene& s) { AddAdObjects(s); });
    engine.LoadScene("Menu");
    engine.Step(1.0f / 60.0f);
    ASSERT_NE(game::ADS_AppLovin_Manager::instance, nullptr);
    EXPECT_EQ(game::ADS_AppLovin_Manager::instance->MaxSdkKey, "realmaxkey");
    EXPECT_EQ(game::ADS_AppLovin_Manager::instance->BannerAdUnitId, "5a1c3e9b7d2f4a64");  // unset: the test unit
    EXPECT_EQ(game::AD_OrvoAds_Manager::instance->OrvoAds_gameId, "7654321");
}

// The start-up warning names the networks still on test values, and goes once every one is set.
TEST_F(AdNetworkSettingsTest, TheWarningNamesTheNetworksThatStillShipTestValues) {
    const std::string all = TestAdSettingsWarning();
    for (const char* network : {"AdMob", "AppLovin MAX", "ironSource", "Orvo Ads"})
        EXPECT_NE(all.find(network), std::string::npos) << network;
    for (const AdNetworkSetting& s : AdNetworkSettings())
        if (std::string(s.network) != "ironSource") setenv(s.variable, "x1", 1);
    EXPECT_EQ(TestAdSettingsWarning().find("AdMob"), std::string::npos);
    EXPECT_NE(TestAdSettingsWarning().find("ironSource"), std::string::npos);
    setenv("KITEDUEL_IRONSOURCE_APP_KEY", "real", 1);
    EXPECT_EQ(TestAdSettingsWarning(), "");
}

}  // namespace
}  // namespace scenes
