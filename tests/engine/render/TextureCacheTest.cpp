#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Window.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

TEST(TextureCache, MissingFileLogsOnceAndShowsThePlaceholder) {
    Engine engine;
    ASSERT_TRUE(engine.module<Window>().Open("test", 64, 64, false));
    TextureCache& cache = engine.module<TextureCache>();
    Log::Capture log;
    SDL_Texture* missing = cache.Get("kites/no_such_kite.png");
    EXPECT_TRUE(cache.IsPlaceholder(missing));
    EXPECT_EQ(cache.Get("kites/no_such_kite.png"), missing);
    EXPECT_EQ(log.Count("no_such_kite.png"), 1);
    EXPECT_TRUE(log.lines().at(0).error);

    SDL_Texture* kite = cache.Get("kites/kite_01.png");
    ASSERT_NE(kite, nullptr);
    EXPECT_FALSE(cache.IsPlaceholder(kite));
    int w = 0, h = 0;
    SDL_QueryTexture(kite, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 128);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace engine
