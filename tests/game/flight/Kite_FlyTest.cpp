#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/flight/FlightFixture.h"
#include "game/flight/Kite_Fly.h"
#include "game/level/PlayArea.h"

namespace game {
namespace {

// The anchor at the origin, the camera straight behind it on the string's line, so that the kite's
// forward axis (towards the camera) is exactly world −Z and its up axis world +Y.
class KiteFlyTest : public testing::FlightFixture {
protected:
    KiteFlyTest() {
        engine::GameObject& cam = Object("Cam", {0.0f, 0.0f, -10.0f});
        anchor = &Object("Anchor");
        volume = anchor->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        kite = &Object("Kite");
        body = kite->AddComponent<engine::RigidBody>();
        body->useGravity = false;
        line = Object("Line").AddComponent<engine::LineRenderer>();
        indicator = &Object("Indicator");
        fly = kite->AddComponent<Kite_Fly>();
        fly->Cam = &cam;
        fly->StartPOS = anchor;
        fly->Kite_LINE = line;
        fly->Joystic_Rotation = indicator;
        run.Frames(1);  // starts: the kite is put at (0, 0, 2)
    }
    glm::vec3 OneFrameFrom(float metres) { return MovedInOneFrame(*kite, metres); }

    engine::GameObject* anchor = nullptr;
    engine::GameObject* kite = nullptr;
    engine::GameObject* indicator = nullptr;
    engine::BoxCollider* volume = nullptr;
    engine::RigidBody* body = nullptr;
    engine::LineRenderer* line = nullptr;
    Kite_Fly* fly = nullptr;
};

TEST_F(KiteFlyTest, StartsAtItsPlaceWithTheSharedValuesCleared) {
    EXPECT_EQ(Kite_Fly::Kite_Patch, 0.0f);
    EXPECT_EQ(Kite_Fly::Cut_PlayerKite, 0);
    // Put at (0, 0, 2) unturned and inside the push-out range: the first frame pushes it along its
    // unturned back axis (−Z), then turns it to the camera; from then on it is pushed away from it.
    EXPECT_NEAR(kite->transform().position().z, 2.0f - 5.0f * kDt, 1e-5f);
    EXPECT_NEAR(kite->transform().eulerAngles().y, 180.0f, 1e-3f);
    run.Frames(1);
    EXPECT_NEAR(kite->transform().position().z, 2.0f, 1e-5f);
}

// Along the string (z: + is let out) and upwards (y), per frame, at the thresholds.
TEST_F(KiteFlyTest, PullLetOutAndPushOutAtTheirThresholds) {
    enum Hold { kNone, kPull, kLetOut };
    struct Case {
        float metres;
        Hold hold;
        float duel;
        float along;  // world units per second along the string
        float up;
    } cases[] = {
        {100.0f, kPull, 0.0f, 5.0f, 0.3f},  // pulling does nothing at 100; the push-out acts
        {110.0f, kPull, 0.0f, 0.0f, 1.3f},  // pull and push-out cancel, the drifts add up
        {119.0f, kNone, 0.0f, 5.0f, 0.3f},  // pushed out whatever the flags
        {120.0f, kNone, 0.0f, 0.0f, 0.0f},  // no push-out at 120
        {500.0f, kPull, 0.0f, -5.0f, 1.0f},
        {500.0f, kLetOut, 0.0f, 5.0f, 0.3f},
        {2000.0f, kLetOut, 0.0f, 5.0f, 0.3f},  // still lets out at exactly 2000
        {2001.0f, kLetOut, 0.0f, 0.0f, 0.0f},
        {500.0f, kPull, 1.0f, -5.0f, 0.0f},  // in a duel the string moves but the kite does not rise
        {500.0f, kLetOut, 1.0f, 5.0f, 0.0f},
        {110.0f, kNone, 1.0f, 5.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.metres << " m, hold " << c.hold << ", duel " << c.duel);
        kite->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
        Kite_Fly::Kite_Patch = c.duel;
        if (c.hold == kPull) fly->BT_Khech_Down();
        if (c.hold == kLetOut) fly->BT_Dhil_Down();
        const glm::vec3 moved = OneFrameFrom(c.metres);
        EXPECT_NEAR(moved.z, c.along * kDt, 1e-4f);
        EXPECT_NEAR(moved.y, c.up * kDt, 1e-4f);
        EXPECT_FALSE(fly->Kite_Forward || fly->Kite_Backward) << "without a slider the length is held";
    }
}

TEST_F(KiteFlyTest, SliderRuleSetsBothFlagsEveryFrame) {
    auto* slider = Object("Slider").AddComponent<engine::Slider>();
    slider->minValue = 0.0f;
    slider->maxValue = 5000.0f;
    fly->KiteFly_Slider = slider;
    struct Case {
        float metres, wanted;
        bool pull, letOut;
    } cases[] = {
        {500.0f, 502.0f, false, true}, {500.0f, 501.0f, false, false},  {500.0f, 499.0f, false, false},
        {500.0f, 498.0f, true, false}, {1997.0f, 4000.0f, false, true}, {1998.0f, 4000.0f, false, false},
        {126.0f, 0.0f, true, false},   {125.0f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.metres << " m wanting " << c.wanted);
        slider->SetValue(c.wanted);
        // A hold button acts only until the rule runs again.
        fly->BT_Khech_Down();
        fly->BT_Dhil_Down();
        kite->transform().SetPosition({0.0f, 0.0f, c.metres / 20.0f});
        run.Frames(1);
        EXPECT_EQ(fly->Kite_Forward, c.pull);
        EXPECT_EQ(fly->Kite_Backward, c.letOut);
    }
}

TEST_F(KiteFlyTest, ReadoutShowsRoundedMetresWithTheUnit) {
    auto* text = Object("Readout").AddComponent<engine::Text>();
    fly->Distance_TXT = text;
    struct Case {
        float metres;
        const char* shown;
    } cases[] = {{500.0f, "500<size=20>mtr</size>"},
                 {500.4f, "500<size=20>mtr</size>"},
                 {500.6f, "501<size=20>mtr</size>"},
                 {1234.0f, "1234<size=20>mtr</size>"}};
    for (const Case& c : cases) {
        OneFrameFrom(c.metres);
        EXPECT_EQ(text->text, c.shown);
    }
}

// Steering moves the kite 5 units a second the way the indicator points, however small the push.
TEST_F(KiteFlyTest, SteersAtFullRateTheWayTheIndicatorPoints) {
    struct Case {
        float indicatorRoll;
        glm::vec2 push;
        glm::vec3 way;  // on screen the camera looks down +Z: right is +X
    } cases[] = {
        {0.0f, {0.0f, 0.001f}, {0, 1, 0}},
        {90.0f, {-0.001f, 0.0f}, {-1, 0, 0}},
        {180.0f, {0.0f, -1.0f}, {0, -1, 0}},
        {270.0f, {0.002f, 0.0f}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indicatorRoll);
        indicator->transform().SetEulerAngles({0.0f, 0.0f, c.indicatorRoll});
        engine.input().SetAxis("Horizontal", c.push.x);
        engine.input().SetAxis("Vertical", c.push.y);
        kite->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
        const glm::vec3 moved = OneFrameFrom(500.0f);
        EXPECT_NEAR(moved.x, c.way.x * 5.0f * kDt, 1e-4f);
        EXPECT_NEAR(moved.y, c.way.y * 5.0f * kDt, 1e-4f);
    }
    // Let go, the kite keeps its roll; in a duel the stick does nothing.
    const float roll = kite->transform().eulerAngles().z;
    engine.input().SetAxis("Horizontal", 0.0f);
    engine.input().SetAxis("Vertical", 0.0f);
    EXPECT_EQ(OneFrameFrom(500.0f), glm::vec3(0.0f));
    EXPECT_NEAR(kite->transform().eulerAngles().z, roll, 1e-3f);
    engine.input().SetAxis("Horizontal", 1.0f);
    Kite_Fly::Kite_Patch = 1.0f;
    EXPECT_EQ(OneFrameFrom(500.0f), glm::vec3(0.0f));
}

TEST_F(KiteFlyTest, StringVolumeCoversTheString) {
    OneFrameFrom(600.0f);
    EXPECT_NEAR(volume->size.z, 30.0f, 1e-4f);
    EXPECT_FLOAT_EQ(volume->size.x, 0.1f);
    EXPECT_NEAR(volume->center.z, 15.0f, 1e-4f);
}

TEST_F(KiteFlyTest, CutKiteFallsLosesItsStringAndEndsTheLevelOnce) {
    OneFrameFrom(600.0f);
    Kite_Fly::Cut_PlayerKite = 1;
    const glm::vec3 moved = OneFrameFrom(600.0f);
    EXPECT_NEAR(moved.z, 5.0f * kDt, 1e-4f) << "moved back";
    EXPECT_EQ(volume->size, glm::vec3(0.0f));
    EXPECT_FALSE(line->enabled());
    EXPECT_TRUE(body->useGravity);
    EXPECT_EQ(PlayArea::IS_Gameover, 1);

    // Once the level has ended the kite is left to fall; the readout follows it down.
    auto* text = Object("Readout").AddComponent<engine::Text>();
    fly->Distance_TXT = text;
    PlayArea::IS_Comp_Fail = true;
    PlayArea::IS_Gameover = 0;
    const glm::vec3 at = kite->transform().position();
    run.Frames(30);
    const glm::vec3 fell = kite->transform().position() - at;
    EXPECT_NEAR(fell.z, 0.0f, 1e-4f);
    EXPECT_LT(fell.y, -0.5f);
    EXPECT_EQ(PlayArea::IS_Gameover, 0);
    EXPECT_NE(text->text, "600<size=20>mtr</size>");
}

TEST_F(KiteFlyTest, ACutAfterTheLevelEndedChangesNothing) {
    OneFrameFrom(600.0f);
    PlayArea::IS_Comp_Fail = true;
    Kite_Fly::Cut_PlayerKite = 1;
    EXPECT_EQ(OneFrameFrom(600.0f), glm::vec3(0.0f));
    EXPECT_NEAR(volume->size.z, 30.0f, 1e-4f);
    EXPECT_TRUE(line->enabled());
    EXPECT_FALSE(body->useGravity);
    EXPECT_EQ(PlayArea::IS_Gameover, 0);
}

TEST_F(KiteFlyTest, PausedNothingMoves) {
    fly->BT_Dhil_Down();
    engine.time().SetTimeScale(0.0f);
    engine.input().SetAxis("Vertical", 1.0f);
    EXPECT_EQ(OneFrameFrom(110.0f), glm::vec3(0.0f));
}

}  // namespace
}  // namespace game
