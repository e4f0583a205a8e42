#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "engine/ui/Button.h"
#include "game/common/StoreKeys.h"
#include "game/frontend/PrivacyChoice.h"
#include "platform/desktop/DesktopReachability.h"
#include "sandbox/AdOverlay.h"
#include "sandbox/SandboxAds.h"
#include "scenes/HomeScene.h"
#include "services/UrlOpener.h"
#include "support/FakeAnalytics.h"
#include "support/HeadlessRunner.h"

namespace {

constexpr const char* kNetworks[] = {"admob", "applovin", "ironsource", "orvo"};

struct RecordingOpener : services::UrlOpener {
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// The home scene over the four sandbox networks; `ask` is the build's first-run consent setting.
class PrivacyChoiceTest : public ::testing::Test {
protected:
    PrivacyChoiceTest() {
        engine::Log::SetQuiet(true);
        std::string error;
        ads.emplace(engine, *services::ads::AdPlan::FromJson(R"({"base": "ready"})", &error), reachability, 2);
        ads->ProvideTo(engine);
        engine.Provide<engine::ProgressStore>(store.get());
        engine.Provide<services::Analytics>(&analytics);
        engine.Provide<services::Reachability>(&reachability);
        engine.Provide<services::UrlOpener>(&opener);
        engine.RegisterScene("Home", [this](engine::Scene& scene) {
            scenes::BuildHome(scene);
            auto* privacy = scene.Find("Home_Controllers")->GetComponent<game::PrivacyChoice>();
            privacy->Ask_On_First_Run = ask;
            privacy->Policy_URL = policy;
        });
        engine.RegisterScene("Loading", [](engine::Scene&) {});
    }
    ~PrivacyChoiceTest() override { engine::Log::SetQuiet(false); }

    void OpenHome() {
        engine.LoadScene("Home");
        run.Frames(3);
    }
    bool Click(const std::string& name) {
        engine::GameObject* o = engine.Find(name);
        return o && o->GetComponent<engine::Button>()->Click();
    }
    bool CardUp() { return engine.Find("Privacy_Dialog") != nullptr; }

    bool ask = false;
    std::string policy = "https://example.com/privacy";
    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    testsupport::FakeAnalytics analytics;
    platform::DesktopReachability reachability;
    RecordingOpener opener;
    std::optional<services::ads::SandboxAds> ads;
    engine::Engine engine{2};
    testsupport::HeadlessRunner run{engine};
};

TEST_F(PrivacyChoiceTest, ByDefaultTheFirstRunAsksNothingAndEverythingStaysAllowed) {
    OpenHome();
    EXPECT_FALSE(CardUp());
    for (const char* network : kNetworks) EXPECT_TRUE(ads->sandbox().personalised(network)) << network;
    EXPECT_TRUE(analytics.collectionAllowed);
    EXPECT_EQ(store->GetInt(game::keys::kConsentAsked), 0);
}

TEST_F(PrivacyChoiceTest, TheFirstRunCardStoresTheChoiceAndTellsEveryNetworkAndTheAnalytics) {
    ask = true;
    OpenHome();
    ASSERT_TRUE(CardUp());
    ASSERT_TRUE(Click("Privacy_Ads_Button"));
    ASSERT_TRUE(Click("Privacy_Analytics_Button"));
    ASSERT_TRUE(Click("Privacy_Done_Button"));
    run.Frames(1);
    EXPECT_FALSE(CardUp());
    EXPECT_EQ(store->GetInt(game::keys::kPersonalisedAdsDeclined), 1);
    EXPECT_EQ(store->GetInt(game::keys::kAnalyticsDeclined), 1);
    EXPECT_EQ(store->GetInt(game::keys::kConsentAsked), 1);
    for (const char* network : kNetworks) {
        EXPECT_FALSE(ads->sandbox().personalised(network)) << network;
        EXPECT_NE(services::AdOverlay::PersonalisationNote(ads->sandbox(), network), "") << network;
    }
    EXPECT_FALSE(analytics.collectionAllowed);

    // The next start asks no more, and tells the networks the stored choice as they start.
    engine.LoadScene("Home");
    run.Frames(3);
    EXPECT_FALSE(CardUp());
    EXPECT_FALSE(ads->sandbox().personalised("admob"));
}

TEST_F(PrivacyChoiceTest, SettingsOpensTheCardToChangeItBackAndThePolicyOnlyWhenAWebAddress) {
    store->SetInt(game::keys::kPersonalisedAdsDeclined, 1);
    store->SetInt(game::keys::kAnalyticsDeclined, 1);
    OpenHome();
    // A stored choice reaches the networks and the analytics service as they start.
    EXPECT_FALSE(ads->sandbox().personalised("orvo"));
    EXPECT_FALSE(analytics.collectionAllowed);
    ASSERT_TRUE(Click("Settings_Button"));
    run.Frames(1);
    ASSERT_TRUE(Click("Settings_Privacy_Button"));
    run.Frames(1);
    ASSERT_TRUE(CardUp());
    ASSERT_TRUE(Click("Privacy_Ads_Button"));
    EXPECT_EQ(store->GetInt(game::keys::kPersonalisedAdsDeclined), 0);
    for (const char* network : kNetworks) EXPECT_TRUE(ads->sandbox().personalised(network)) << network;

    ASSERT_TRUE(Click("Privacy_Policy_Button"));
    auto* privacy = engine.Find("Home_Controllers")->GetComponent<game::PrivacyChoice>();
    for (const char* refused : {"", "file:///etc/passwd", "javascript:alert(1)"}) {
        privacy->Policy_URL = refused;
        privacy->BT_Privacy_Policy();
    }
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://example.com/privacy"});
}

}  // namespace
