#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/ProgressStore.h"
#include "engine/ui/Button.h"
#include "game/frontend/FortuneWheelManager.h"
#include "game/frontend/HomeScreen.h"
#include "game/frontend/Welcome_Bonus_FREE.h"
#include "scenes/HomeScene.h"
#include "services/DeviceClock.h"
#include "support/HeadlessRunner.h"

namespace testsupport {

// The home scene on a fake clock and an in-memory store, with an empty "Loading" scene to go to.
class HomeFixture : public ::testing::Test {
protected:
    // Monday 21 December 2026, ten in the morning.
    static constexpr services::LocalSeconds kMonday = 1797847200;

    HomeFixture() {
        engine.Provide<engine::ProgressStore>(store.get());
        engine.Provide<services::DeviceClock>(&clock);
        engine.RegisterScene("Home", [this](engine::Scene& scene) {
            scenes::BuildHome(scene);
            if (tamper) tamper(scene);
        });
        engine.RegisterScene("Loading", [](engine::Scene&) {});
    }

    // Loads "Home" and runs its first frame (every start has happened). The welcome card of a first
    // start is then closed, as a player would close it, unless the test looks at it.
    void OpenHome(bool keepWelcome = false) {
        engine.LoadScene("Home");
        run.Frames(2);
        if (!keepWelcome && Click("Info_Dialog_Yes")) run.Frames(1);
    }
    bool Click(const std::string& button) {
        engine::GameObject* object = engine.Find(button);
        if (object == nullptr) return false;
        auto* b = object->GetComponent<engine::Button>();
        return b != nullptr && b->Click();
    }
    bool Shown(const std::string& name) const { return engine.Find(name) != nullptr; }
    engine::Button& ButtonOf(const std::string& name) {
        engine::GameObject* object = engine.Find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object->GetComponent<engine::Button>();
    }
    game::HomeScreen& home() { return *game::HomeScreen::instance; }
    game::FortuneWheelManager& wheel() {
        return *engine.Find("Home_Controllers")->GetComponent<game::FortuneWheelManager>();
    }
    game::Welcome_Bonus_FREE& bonus() {
        return *engine.Find("Home_Controllers")->GetComponent<game::Welcome_Bonus_FREE>();
    }
    int coins() const { return store->GetInt("M_TOTAL_COINS"); }

    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    services::FakeClock clock{kMonday};
    std::function<void(engine::Scene&)> tamper;  // changes the built scene before it goes live
    engine::Engine engine;
    testsupport::HeadlessRunner run{engine};
};

}  // namespace testsupport
