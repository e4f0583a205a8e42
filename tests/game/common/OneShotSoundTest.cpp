/*
 * Checks that a sound plays through a temporary "Sound" object, which blocks a second sound until
 * the clip ends, and that a null clip is refused.
 */
#include <gtest/gtest.h>

#include "game/common/OneShotSound.h"
#include "support/HeadlessRunner.h"

namespace game {
namespace {

TEST(OneShotSound, PlaysOnceAtATimeAndGoesAwayAfterTheClip) {
    engine::Engine engine;
    testsupport::HeadlessRunner run(engine);
    auto clip = std::make_shared<engine::AudioClip>();
    clip->length = 0.5f;
    EXPECT_FALSE(PlayOneShot(engine, nullptr));
    EXPECT_TRUE(PlayOneShot(engine, clip));
    EXPECT_FALSE(PlayOneShot(engine, clip)) << "a \"Sound\" object exists already";
    // At 60 frames a second the 0.5 s clip lasts 30 frames.
    run.Frames(29);
    EXPECT_NE(engine.Find("Sound"), nullptr);
    run.Frames(1);
    EXPECT_EQ(engine.Find("Sound"), nullptr);
    EXPECT_TRUE(PlayOneShot(engine, clip));
}

}  // namespace
}  // namespace game
