#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "game/ads/ADS_GoogleMobileAdsController.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "scenes/AdObjects.h"
#include "scenes/AnalyticsSender.h"
#include "services/DeviceClock.h"
#include "support/FakeAnalytics.h"
#include "support/HeadlessRunner.h"
#include "support/ScriptedAdMob.h"

namespace testsupport {

// The persistent ad objects and the analytics sender on a scripted AdMob network, a fake clock and
// an in-memory store. Each slot has a unit id of its own, so the network's call list names the slot.
class AdMobFixture : public ::testing::Test {
protected:
    using Fill = ScriptedAdMob::Fill;
    using Names = std::vector<std::string>;

    AdMobFixture() {
        engine.Provide<engine::ProgressStore>(store.get());
        engine.Provide<services::DeviceClock>(&clock);
        engine.Provide<services::admob::MobileAds>(&net);
        engine.Provide<services::Analytics>(&analytics);
        engine.RegisterScene("Menu", [](engine::Scene& s) {
            scenes::AddAnalyticsSender(s);
            scenes::AddAdObjects(s);
            auto* admob = s.Find("ADMOB_ADS")->GetComponent<game::ADS_GoogleMobileAdsController>();
            admob->adUnitId_INST = "ins-1";
            admob->adUnitId_INS_2 = "ins-2";
            admob->adUnitId_INS_3 = "ins-3";
            admob->adUnitId_RWD_Video = "rwd";
            admob->adUnitId_RWD_INS = "rwd-ins";
            admob->adUnitId_AppOpen = "app-open";
            admob->_adUnitId_NATIVE = "native";
            admob->adUnitId_Banner = "banner";
        });
        engine.RegisterScene("Other", [](engine::Scene&) {});
    }

    // Loads the scene and runs its first frame: the adapter has started, its start-up routine is at 0 s.
    void Open() {
        engine.LoadScene("Menu");
        run.Frames(2);
    }
    // Opens and runs the whole start-up (7.5 s), then answers every load: each slot holds what its
    // unit's fill says. Calls, events and lines are cleared.
    void Settle() {
        Open();
        run.Seconds(7.6);
        net.Deliver();
        Clear();
    }
    void Clear() {
        net.calls.clear();
        analytics.events.clear();
        log.reset();  // captures nest: the old one must close before the new one opens
        log = std::make_unique<engine::Log::Capture>();
    }
    game::ADS_GoogleMobileAdsController& admob() { return *game::ADS_GoogleMobileAdsController::instance; }
    game::AIO_Ads_Manager& ads() { return *game::AIO_Ads_Manager::instance; }
    Names lines() const {
        Names out;
        for (const auto& l : log->lines()) out.push_back(l.text);
        return out;
    }
    Names errorLines() const {
        Names out;
        for (const auto& l : log->lines())
            if (l.error) out.push_back(l.text);
        return out;
    }
    bool Shown(const char* name) const { return engine.Find(name) != nullptr; }

    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    services::FakeClock clock;
    ScriptedAdMob net;
    FakeAnalytics analytics;
    std::unique_ptr<engine::Log::Capture> log = std::make_unique<engine::Log::Capture>();
    engine::Engine engine;
    testsupport::HeadlessRunner run{engine};
};

}  // namespace testsupport
