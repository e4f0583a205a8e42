#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/ProgressStore.h"
#include "game/flight/Kite_Fly.h"
#include "game/level/PlayArea.h"
#include "support/FakeDevice.h"
#include "support/HeadlessRunner.h"

namespace game::testing {

// An engine with a store and a counting vibration motor, and the shared level values at their start.
class FlightFixture : public ::testing::Test {
protected:
    static constexpr float kDt = engine::kHeadlessFrameTime;

    FlightFixture() {
        engine.Provide<engine::ProgressStore>(store.get());
        engine.Provide<services::Vibration>(&vibration);
        Kite_Fly::Kite_Patch = 0.0f;
        Kite_Fly::Cut_PlayerKite = 0;
        PlayArea::Cut_Kites = 0.0f;
        PlayArea::IS_Gameover = 0;
        PlayArea::IS_Comp_Fail = false;
    }
    ~FlightFixture() override { PlayArea::IS_Comp_Fail = false; }

    engine::GameObject& Object(const char* name, glm::vec3 at = glm::vec3(0.0f)) {
        engine::GameObject& o = engine.scene().CreateObject(name);
        o.transform().SetPosition(at);
        return o;
    }
    // Puts `kite` at `metres` displayed on the string and returns how far one frame moved it.
    glm::vec3 MovedInOneFrame(engine::GameObject& kite, float metres) {
        const glm::vec3 at{0.0f, 0.0f, metres / 20.0f};
        kite.transform().SetPosition(at);
        run.Frames(1);
        return kite.transform().position() - at;
    }

    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    testsupport::FakeVibration vibration;
    engine::Engine engine{3};
    testsupport::HeadlessRunner run{engine};
};

}  // namespace game::testing
