#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Window.h"
#include "engine/render/TextCache.h"

namespace engine {
namespace {

// Text prepared on a worker comes back between frames and is the piece the frame would have rendered.
TEST(TextCache, TextPreparedOnAWorkerMatchesTextRenderedInTheFrame) {
    Engine engine;
    ASSERT_TRUE(engine.module<Window>().Open("test", 64, 64, false));
    SDL_Renderer* renderer = engine.module<Window>().renderer();
    TextCache& text = engine.module<TextCache>();
    const TextCache::Piece inFrame = text.Get(renderer, "Ad ends in 5 s", 52, 3, 0xFFFFFF);
    ASSERT_NE(inFrame.region.texture, nullptr);
    EXPECT_TRUE(text.Prepare(renderer, "Ad ends in 5 s", 52, 3, 0xFFFFFF)) << "rendered already";
    EXPECT_TRUE(text.Prepare(renderer, "", 52)) << "nothing to wait for";

    EXPECT_FALSE(text.Prepare(renderer, "Ad ends in 4 s", 52, 3, 0xFFFFFF));
    EXPECT_FALSE(text.Prepare(renderer, "Ad ends in 4 s", 52, 3, 0xFFFFFF)) << "one worker per piece";
    const size_t before = text.pieceCount();
    for (int i = 0; i < 400 && text.pieceCount() == before; ++i) {
        SDL_Delay(5);
        text.PlatformEvents();
    }
    ASSERT_EQ(text.pieceCount(), before + 1);
    EXPECT_TRUE(text.Prepare(renderer, "Ad ends in 4 s", 52, 3, 0xFFFFFF));
    const TextCache::Piece prepared = text.Get(renderer, "Ad ends in 4 s", 52, 3, 0xFFFFFF);
    EXPECT_EQ(prepared.height, inFrame.height);
    EXPECT_EQ(prepared.rim, inFrame.rim);
    EXPECT_EQ(prepared.width, inFrame.width) << "the digits are all one width";
    // Asked for before the worker is done, the frame waits for it rather than rendering twice.
    text.Prepare(renderer, "Reward earned", 40);
    EXPECT_NE(text.Get(renderer, "Reward earned", 40).region.texture, nullptr);
}

}  // namespace
}  // namespace engine
