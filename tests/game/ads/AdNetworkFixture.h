/*
 * Gives the ad network tests a ready scene in which the orchestrator and its adapters talk to
 * fakes. A test sets the adapter flags and scripts the fakes first, then calls Open, which builds
 * the scene and runs the adapters' start. After that it drives the orchestrator through aio() and
 * reads the results from the fakes, the store and the visibility helpers, which need the scene to
 * be open.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "game/ads/ADS_AppLovin_Manager.h"
#include "game/ads/AD_IronSourceAds_Manager.h"
#include "game/ads/AD_OrvoAds_Manager.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/analytics/GameAnalytics_INIT_Script.h"
#include "game/common/Shown.h"
#include "game/common/StoreKeys.h"
#include "support/FakeAdNetworks.h"
#include "support/FakeAnalytics.h"
#include "support/HeadlessRunner.h"

namespace testsupport {

// The orchestrator with a dialog, one promotion panel and a banner backdrop, the analytics sender and
// the three adapters on their own objects, each network a scripted fake.
class AdNetworkFixture : public ::testing::Test {
protected:
    AdNetworkFixture() {
        engine::Log::SetQuiet(true);
        engine.Provide<engine::ProgressStore>(store.get());
        engine.Provide<services::Analytics>(&analytics);
        engine.Provide<services::max::MaxSdk>(&max);
        engine.Provide<services::ironsource::IronSource>(&ironSource);
        engine.Provide<services::orvo::OrvoAds>(&orvo);
        engine.Provide<services::Reachability>(&reachability);
        // Only registered here: Build runs when Open loads the scene, so it sees flags the test
        // has changed in between.
        engine.RegisterScene("Ads", [this](engine::Scene& scene) { Build(scene); });
    }
    // The quiet setting is static and would otherwise carry over into later tests.
    ~AdNetworkFixture() override { engine::Log::SetQuiet(false); }

    void Build(engine::Scene& scene) {
        engine::GameObject& root = scene.CreateObject("ADS_MANAGER");
        auto* aio = root.AddComponent<game::AIO_Ads_Manager>();
        aio->ADS_Loading_Dialog = &Child(scene, root, "ADS_Loading_Dialog");
        aio->Banner_Canvas_Obj = &Child(scene, root, "Banner_Backdrop");
        aio->ADS_Canvas_Obj.push_back(&Child(scene, root, "Promotion_Panel"));
        scene.CreateObject("GameAnalytics").AddComponent<game::GameAnalytics_INIT_Script>();
        // The ids are assigned while the scene is being built, before any frame runs, so the
        // adapter has them when it starts.
        if (withMax) {
            auto* m = scene.CreateObject("APPLOVIN_ADS").AddComponent<game::ADS_AppLovin_Manager>();
            m->MaxSdkKey = "max-key";
            m->RewardedInterstitialAdUnitId = "max-rwd-inter";
            m->RewardedAdUnitId = "max-rwd";
            m->InterstitialAdUnitId_Last_Extra = "max-inter";
            m->BannerAdUnitId = "max-banner";
        }
        if (withIronSource)
            scene.CreateObject("IRONSOURCE_ADS").AddComponent<game::AD_IronSourceAds_Manager>()->appKey = "is-key";
        if (withOrvo)
            scene.CreateObject("ORVO_ADS").AddComponent<game::AD_OrvoAds_Manager>()->OrvoAds_gameId = "orvo-game";
    }
    static engine::GameObject& Child(engine::Scene& scene, engine::GameObject& parent, const std::string& name) {
        engine::GameObject& o = scene.CreateObject(name, &parent);
        // Starts hidden, so a dialog, panel or backdrop seen later was opened by the code under
        // test.
        o.SetActive(false);
        return o;
    }

    // Loads the scene and runs its first frames: every adapter has started.
    void Open() {
        engine.LoadScene("Ads");
        run.Frames(2);
    }
    void Offline() { reachability.state = services::NetworkReachability::NotReachable; }

    game::AIO_Ads_Manager& aio() { return *game::AIO_Ads_Manager::instance; }
    bool DialogShown() { return game::Shown(aio().ADS_Loading_Dialog); }
    bool PanelShown() { return game::Shown(aio().ADS_Canvas_Obj[0]); }
    void HidePanel() { game::SetShown(aio().ADS_Canvas_Obj[0], false); }
    bool BackdropShown() { return game::Shown(aio().Banner_Canvas_Obj); }
    int Rewards() { return store->GetInt(game::keys::kRewardValue); }
    // Drops the calls and events recorded so far, typically those from start-up. The store is left
    // alone, so Rewards() keeps its count.
    void ClearCalls() {
        max.Clear();
        ironSource.Clear();
        orvo.Clear();
        analytics.events.clear();
    }

    // Read once by Build; changing a flag after Open does not add or remove an adapter.
    bool withMax = true, withIronSource = true, withOrvo = true;
    // The store and fakes come before the engine so that they are destroyed after it, while
    // adapters being torn down can still reach them.
    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    FakeAnalytics analytics;
    FakeMaxSdk max;
    FakeIronSource ironSource;
    FakeOrvoAds orvo;
    FakeReachability reachability;
    engine::Engine engine;
    testsupport::HeadlessRunner run{engine};
};

}  // namespace testsupport
