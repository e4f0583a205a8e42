/*
 * Runs the game binary through the shell with the display variables unset, then decodes the PNG it
 * saved and samples its pixels to check that the scene was really drawn.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <set>
#include <string>

#include "support/TempDir.h"

namespace {

// The placeholder scene has a sky, a ground, a kite and its string: a drawn frame shows many colours,
// the kite's among them, in the middle of the picture.
TEST(Screenshot, DrawsTheSceneWithNoDisplay) {
    testsupport::TempDir dir;
    const std::string png = dir.File("shot.png");
    const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + KITEDUEL_BINARY +
                            " --scene Placeholder --frames 30 --size 640x360 --screenshot " + png + " --store " +
                            dir.File("p.db") + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The decoded layout depends on the PNG; RGBA32 fixes the byte order as R, G, B, A, which the
    // p[0] to p[2] reads below rely on.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 360);
    std::set<Uint32> colours;
    bool skyBlue = false, kiteWarm = false;
    const auto* pixels = static_cast<const Uint8*>(shot->pixels);
    for (int y = 0; y < shot->h; y += 2)
        for (int x = 0; x < shot->w; x += 2) {
            // Rows may be padded, so they are stepped by pitch, not by w * 4.
            const Uint8* p = pixels + y * shot->pitch + x * 4;
            colours.insert(Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | p[2]);
            // The margin over red rules out greys and white: (200, 200, 200) fails, (100, 160,
            // 220) passes.
            if (y < 40 && p[2] > 150 && p[2] > p[0] + 40) skyBlue = true;
            // These bounds are pixels of the 640x360 picture and must change with --size.
            if (y > 90 && y < 170 && x > 300 && x < 380 && p[0] > 200 && p[2] < 140) kiteWarm = true;
        }
    SDL_FreeSurface(shot);
    EXPECT_GT(colours.size(), 500u);
    EXPECT_TRUE(skyBlue);
    EXPECT_TRUE(kiteWarm);
}

}  // namespace
