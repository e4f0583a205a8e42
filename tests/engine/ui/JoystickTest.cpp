/*
 * Drives an on-screen stick through direct pushes, a key and a dragging finger, then reads back
 * what follows from it: the two input axes, the roll of a child arrow and the place of a child
 * knob. A push shows in all of these at once, while the key and finger tests run frames before
 * they read the result.
 */
#include <gtest/gtest.h>

#include "engine/ui/Joystick.h"
#include "engine/ui/Ui.h"
#include "support/HeadlessRunner.h"

namespace engine {
namespace {

class JoystickTest : public ::testing::Test {
protected:
    JoystickTest() {
        GameObject& o = engine.scene().CreateObject("Stick");
        stick = o.AddComponent<Joystick>();
        // With y growing downwards on a canvas 1080 high, this puts the centre at (200, 880),
        // where the finger test presses.
        stick->anchor = {0.0f, 1.0f};
        stick->position = {200.0f, -200.0f};
        stick->size = {300.0f, 300.0f};
        arrow = &engine.scene().CreateObject("Arrow", &o);
        stick->indicator = arrow;
        run.Frames(1);
    }
    float Roll() const { return arrow->transform().localEulerAngles().z; }
    float Axis(const char* name) { return engine.input().GetAxis(name); }

    Engine engine;
    // Must stay declared after the engine, as members are built in this order and the runner is
    // given the engine.
    testsupport::HeadlessRunner run{engine};
    Joystick* stick = nullptr;
    GameObject* arrow = nullptr;
};

TEST_F(JoystickTest, ArrowPointsTheWayTheStickIsPushed) {
    struct Case {
        glm::vec2 push;
        float roll;
    } cases[] = {{{0, 1}, 0}, {{-1, 0}, 90}, {{0, -1}, 180}, {{1, 0}, 270}, {{-0.01f, 0.01f}, 45}};
    // Roll counts counterclockwise from up, so left is 90 and right is 270. The tiny last push
    // still turns the arrow, and its 45 is what the release below must keep.
    for (const Case& c : cases) {
        stick->Push(c.push);
        EXPECT_NEAR(Roll(), c.roll, 1e-3f) << c.push.x << "," << c.push.y;
        EXPECT_FLOAT_EQ(Axis("Horizontal"), c.push.x);
        EXPECT_FLOAT_EQ(Axis("Vertical"), c.push.y);
    }
    stick->Push({0, 0});
    EXPECT_NEAR(Roll(), 45.0f, 1e-3f) << "let go, the arrow keeps its way";
}

TEST_F(JoystickTest, APushHoldsUntilUndoneAndKeysRecentreOnlyWhatTheyPushed) {
    stick->Push({0.5f, 0.0f});
    run.Frames(5);
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 0.5f);
    engine.input().PressKey(Key::Up);
    run.Frames(1);
    // The key takes over both axes, so the held 0.5 drops to 0.
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Axis("Vertical"), 1.0f);
    engine.input().ReleaseKey(Key::Up);
    run.Frames(1);
    EXPECT_FLOAT_EQ(Axis("Vertical"), 0.0f);
}

TEST_F(JoystickTest, AFingerDragsTheStickAndLiftingRecentresIt) {
    engine.module<Ui>();
    const glm::vec2 centre{200.0f, 1080.0f - 200.0f};
    engine.input().PointerDown(1, centre);
    run.Frames(1);
    // 150 units is half the stick's size of 300, hence a full -1.
    engine.input().PointerMove(1, centre + glm::vec2(-150.0f, 0.0f));
    run.Frames(3);
    EXPECT_FLOAT_EQ(Axis("Horizontal"), -1.0f);
    EXPECT_NEAR(Roll(), 90.0f, 1e-3f);
    engine.input().PointerUp(1, centre);
    run.Frames(1);
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 0.0f);
}

// The knob goes with the finger as far as a full deflection, and no further.
TEST_F(JoystickTest, TheKnobTravelsTheHandleRange) {
    auto* knob = engine.scene().CreateObject("Knob", &stick->gameObject()).AddComponent<Widget>();
    stick->handle = &knob->gameObject();
    struct Case {
        float range;
        // Expected place is push × 150 × range with y flipped: 0.6 pushed up gives -90.
        glm::vec2 push, at;
    } cases[] = {{1.0f, {1, 0}, {150, 0}},
                 {0.6f, {1, 0}, {90, 0}},
                 {0.6f, {0, 1}, {0, -90}},
                 {0.6f, {-0.5f, 0}, {-45, 0}},
                 {0.6f, {0, 0}, {0, 0}}};
    for (const Case& c : cases) {
        stick->handleRange = c.range;
        stick->Push(c.push);
        EXPECT_NEAR(knob->position.x, c.at.x, 1e-3f) << c.range << ": " << c.push.x << "," << c.push.y;
        EXPECT_NEAR(knob->position.y, c.at.y, 1e-3f) << c.range << ": " << c.push.x << "," << c.push.y;
    }
}

}  // namespace
}  // namespace engine
