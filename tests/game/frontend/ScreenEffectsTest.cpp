/*
 * Steps a pulsing scale and a spinning image through exact frame counts and compares the transform
 * after each stretch. Frames last a sixtieth of a second, so the 0.4 s half of a pulse is 24
 * frames. Each test adds its component to an object in the engine's current scene.
 */
#include <gtest/gtest.h>

#include "game/frontend/Rotate_Image.h"
#include "game/frontend/Scale_Animation.h"
#include "support/HeadlessRunner.h"

namespace game {
namespace {

class ScreenEffectsTest : public ::testing::Test {
protected:
    engine::Engine engine;
    testsupport::HeadlessRunner run{engine};
    engine::GameObject& object = engine.scene().CreateObject("Button");
    float Scale() const { return object.transform().localScale().x; }
};

TEST_F(ScreenEffectsTest, PulseSwellsForHalfTheBeatThenShrinks) {
    auto* pulse = object.AddComponent<Scale_Animation>();
    run.Frames(1);
    EXPECT_TRUE(pulse->scaling());
    // The first frame covers 5 % of the distance from 1.0 to 1.2, which gives 1.01.
    EXPECT_FLOAT_EQ(Scale(), 1.0f + 0.2f * 0.05f) << "5 % of the way to 1.2 each frame";
    // Frame 23 is still inside the first half, frame 25 is past its end at 24, and the 23 frames
    // after that reach 48, where the next swell begins.
    run.Frames(22);
    EXPECT_TRUE(pulse->scaling());
    const float top = Scale();
    EXPECT_GT(top, 1.1f);
    run.Frames(2);
    EXPECT_FALSE(pulse->scaling()) << "0.4 s on, it shrinks";
    EXPECT_LT(Scale(), top);
    run.Frames(23);
    EXPECT_TRUE(pulse->scaling()) << "0.8 s on, it swells again";
}

TEST_F(ScreenEffectsTest, StopEasesBackToOneAndStaysUntilStarted) {
    auto* pulse = object.AddComponent<Scale_Animation>();
    run.Frames(10);
    pulse->Scale_Ani_Stop();
    run.Frames(300);
    EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
    EXPECT_FALSE(pulse->scaling());
    pulse->Scale_Ani_Start();
    // Ten frames from 1.0 at 5 % each reach about 1.08, clear of the 1.05 limit.
    run.Frames(10);
    EXPECT_GT(Scale(), 1.05f);
}

TEST_F(ScreenEffectsTest, DisabledItKeepsItsScaleAndEnabledItPulsesAgain) {
    auto* pulse = object.AddComponent<Scale_Animation>();
    run.Frames(10);
    pulse->SetEnabled(false);
    const float held = Scale();
    run.Frames(60);
    // Compared exactly, because a disabled pulse must not touch the scale at all.
    EXPECT_EQ(Scale(), held);
    pulse->SetEnabled(true);
    run.Frames(1);
    EXPECT_TRUE(pulse->scaling());
    EXPECT_GT(Scale(), held);
}

// Paused, the halves stand still while the per-frame easing goes on towards the current target.
TEST_F(ScreenEffectsTest, PausedThePulseHalfHoldsButEasingGoesOn) {
    auto* pulse = object.AddComponent<Scale_Animation>();
    run.Frames(5);
    engine.time().SetTimeScale(0.0f);
    run.Frames(600);
    EXPECT_TRUE(pulse->scaling());
    EXPECT_NEAR(Scale(), 1.2f, 1e-3f);
}

TEST_F(ScreenEffectsTest, SpinTurnsTwoDegreesAFrame) {
    // Left wins when both flags are set: the expected turn is 2 degrees, the same as for Left
    // alone, not 0.
    struct Case {
        bool left, right;
        float perFrame;
    } cases[] = {{false, true, -2.0f}, {true, false, 2.0f}, {true, true, 2.0f}, {false, false, 0.0f}};
    for (const Case& c : cases) {
        engine::GameObject& image = engine.scene().CreateObject("Image");
        auto* spin = image.AddComponent<Rotate_Image>();
        spin->Left = c.left;
        spin->Right = c.right;
        run.Frames(10);
        float z = image.transform().localEulerAngles().z;
        // An angle of -20 may be read back as 340, so values above 180 are brought into the range
        // around zero before comparing.
        if (z > 180.0f) z -= 360.0f;
        EXPECT_NEAR(z, 10.0f * c.perFrame, 1e-3f) << c.left << c.right;
        image.SetActive(false);
        run.Frames(5);
        float still = image.transform().localEulerAngles().z;
        if (still > 180.0f) still -= 360.0f;
        EXPECT_NEAR(still, z, 1e-3f) << "only while active";
    }
}

}  // namespace
}  // namespace game
