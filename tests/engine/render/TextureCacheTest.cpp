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

    // Kites and UI pictures share the atlas; each keeps its own size and place in it.
    const TextureRegion kite = cache.Region("kites/kite_01.png");
    const TextureRegion button = cache.Region("ui/button.png");
    ASSERT_NE(kite.texture, nullptr);
    EXPECT_FALSE(cache.IsPlaceholder(kite.texture));
    EXPECT_EQ(kite.texture, button.texture);
    EXPECT_EQ(kite.width, 128);
    EXPECT_EQ(kite.height, 128);
    EXPECT_EQ(button.width, 256);
    EXPECT_GT(kite.uv.z, kite.uv.x);
    EXPECT_TRUE(kite.uv.z <= button.uv.x || button.uv.z <= kite.uv.x || kite.uv.w <= button.uv.y ||
                button.uv.w <= kite.uv.y);  // no overlap
    EXPECT_EQ(cache.White().texture, kite.texture);
    // A big picture shown on one screen keeps a texture of its own, freed with the scene.
    const TextureRegion logo = cache.Region("ui/logo.png");
    EXPECT_NE(logo.texture, kite.texture);
    EXPECT_FALSE(cache.IsPlaceholder(logo.texture));
    EXPECT_EQ(logo.width, 1024);
    // A missing picture in an atlas folder still shows the placeholder, after its one error line.
    EXPECT_TRUE(cache.IsPlaceholder(cache.Region("ui/no_such_icon.png").texture));
    EXPECT_EQ(log.Count("no_such_icon.png"), 1);
    // Files outside the atlas folders get a texture of their own.
    const TextureRegion sky = cache.Region("sky/sky_1.png");
    EXPECT_NE(sky.texture, kite.texture);
    EXPECT_EQ(sky.width, 512);
    // Smaller copies for far surfaces: each level halves the picture; a missing file has none.
    const TextureRegion quarter = cache.Region("sky/sky_1.png", 2);
    EXPECT_NE(quarter.texture, sky.texture);
    EXPECT_EQ(quarter.width, 128);
    EXPECT_EQ(quarter.height, 64);
    EXPECT_EQ(cache.Region("sky/sky_1.png", 2).texture, quarter.texture);
    EXPECT_TRUE(cache.IsPlaceholder(cache.Get("env/none.png", 1)));
    EXPECT_EQ(log.Count("env/none.png"), 1);
    EXPECT_EQ(log.lines().size(), 3u);
}

// A new scene loads again the pictures it shows: the last scene's own textures are freed, the
// atlas and the placeholders of missing files stay, and kept frames hear that pixels changed.
TEST(TextureCache, ANewSceneFreesTheLastOnesOwnTextures) {
    Engine engine;
    ASSERT_TRUE(engine.module<Window>().Open("test", 64, 64, false));
    TextureCache& cache = engine.module<TextureCache>();
    Log::Capture log;
    const TextureRegion kite = cache.Region("kites/kite_01.png");
    ASSERT_NE(cache.Get("sky/sky_1.png"), nullptr);
    ASSERT_NE(cache.Get("sky/sky_1.png", 2), nullptr);
    cache.Get("env/none.png");
    EXPECT_EQ(cache.ownTextures(), 3u);
    const unsigned revision = cache.revision();
    cache.SceneChanged();
    EXPECT_EQ(cache.ownTextures(), 1u) << "the placeholder of the missing file";
    EXPECT_NE(cache.revision(), revision);
    EXPECT_EQ(cache.Region("kites/kite_01.png").texture, kite.texture);
    EXPECT_FALSE(cache.IsPlaceholder(cache.Get("sky/sky_1.png")));
    cache.Get("env/none.png");
    EXPECT_EQ(log.Count("env/none.png"), 1) << "a missing file still says so once";
}

// A picture prepared ahead is read on a worker: the frame that shows it only takes its texture, which
// outlives scene changes (an ad may show on any screen). A missing one still shows the placeholder.
TEST(TextureCache, APreparedPictureIsReadyAtTheNextFrameAndOutlivesScenes) {
    Engine engine;
    ASSERT_TRUE(engine.module<Window>().Open("test", 64, 64, false));
    TextureCache& cache = engine.module<TextureCache>();
    Log::Capture log;
    cache.Prepare("ads/interstitial.png");
    cache.Prepare("ads/no_such_ad.png");
    EXPECT_EQ(cache.ownTextures(), 0u);
    for (int i = 0; i < 200 && cache.ownTextures() < 2; ++i) {
        SDL_Delay(5);
        cache.PlatformEvents();
    }
    ASSERT_EQ(cache.ownTextures(), 2u) << "both reads came back without a Get";
    SDL_Texture* ad = cache.Get("ads/interstitial.png");
    int w = 0, h = 0;
    ASSERT_EQ(SDL_QueryTexture(ad, nullptr, nullptr, &w, &h), 0);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 540);
    EXPECT_TRUE(cache.IsPlaceholder(cache.Get("ads/no_such_ad.png")));
    EXPECT_EQ(log.Count("no_such_ad.png"), 1);
    cache.Get("sky/sky_1.png");
    cache.SceneChanged();
    EXPECT_EQ(cache.Get("ads/interstitial.png"), ad) << "kept over the scene change";
    EXPECT_EQ(cache.ownTextures(), 2u) << "the sky went with its scene";
    // Prepared and asked for at once: Get waits for the worker rather than reading the file again.
    cache.Prepare("ads/rewarded.png");
    EXPECT_FALSE(cache.IsPlaceholder(cache.Get("ads/rewarded.png")));
}

}  // namespace
}  // namespace engine
