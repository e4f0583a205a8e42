/*
 * Checks the packed picture sheet against the picture files, pixel by pixel, and checks what
 * happens when the two no longer agree. The first test reads the real assets and changes nothing.
 * The others work on a temporary copy that they damage on purpose: one expects PackedAtlas::Open
 * to refuse it with a reason, the other runs an engine on it and expects the changed picture to be
 * drawn all the same.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Window.h"
#include "engine/audio/Audio.h"
#include "engine/render/PackedAtlas.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
const std::vector<std::string> kFolders = {"ui", "kites", "sky", "env"};

// A picture file decoded, in the renderer's layout; nullptr if unreadable.
SDL_Surface* FileAsArgb(const std::string& file) {
    // The decoded surface is freed once converted, so the caller owns just the result and must
    // free it. A failed conversion gives nullptr too.
    SDL_Surface* loaded = IMG_Load(AssetPath(file).c_str());
    if (!loaded) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return argb;
}

// The committed sheet holds every picture as the files have it: a picture changed without running
// tools/pack_atlas.py fails here, not as a slow start.
TEST(PackedAtlas, TheCommittedSheetHoldsEveryPictureAsItsFileHasIt) {
    std::string why;
    const auto atlas = PackedAtlas::Open(AssetPath("atlas"), AssetPath("."), kFolders, &why);
    ASSERT_TRUE(atlas) << why << ": run python3 tools/pack_atlas.py";
    std::ifstream in(AssetPath("atlas/atlas.bgra"), std::ios::binary);
    // On a little-endian machine an ARGB8888 value lies in memory as the bytes B, G, R, A, so the
    // raw file is read straight into Uint32 and compared as whole numbers. A file shorter than
    // width x height x 4 bytes fails the read.
    std::vector<Uint32> sheet(size_t(atlas->width()) * size_t(atlas->height()));
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(sheet.data()), std::streamsize(sheet.size() * 4)));
    size_t files = 0;
    for (const auto& folder : kFolders)
        for (const auto& entry : fs::directory_iterator(AssetPath(folder))) files += entry.path().extension() == ".png";
    // The loops below walk the atlas's own lists, so a file missing from both would go unnoticed
    // there; the total catches it.
    EXPECT_EQ(atlas->pictures().size() + atlas->own().size(), files);
    for (const PackedAtlas::Picture& p : atlas->pictures()) {
        SCOPED_TRACE(p.file);
        SDL_Surface* argb = FileAsArgb(p.file);
        ASSERT_NE(argb, nullptr);
        ASSERT_EQ(argb->w, p.at.w);
        ASSERT_EQ(argb->h, p.at.h);
        int wrong = 0, shownOutside = 0;
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x) {
                // The pitch is in bytes and may include padding at the end of a row, so it is
                // divided by 4 to step in pixels rather than using the width.
                const Uint32 file = static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
                wrong += sheet[size_t(p.at.y + y) * size_t(atlas->width()) + size_t(p.at.x + x)] != file;
                const SDL_Point at{x, y};
                // The shown rectangle is relative to the picture's own corner, not to the sheet. A
                // pixel with any alpha at all has to lie inside it, or it would be lost when
                // drawing is limited to that rectangle.
                shownOutside += (file >> 24) != 0 && !SDL_PointInRect(&at, &p.shown);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(shownOutside, 0);
        SDL_FreeSurface(argb);
    }
    // Pictures with textures of their own: their raw rows as well.
    EXPECT_FALSE(atlas->own().empty());
    for (const PackedAtlas::Own& p : atlas->own()) {
        SCOPED_TRACE(p.file);
        SDL_Surface* argb = FileAsArgb(p.file);
        ASSERT_NE(argb, nullptr);
        ASSERT_EQ(argb->w, p.width);
        ASSERT_EQ(argb->h, p.height);
        std::ifstream raw(p.pixels, std::ios::binary);
        std::vector<Uint32> rows(size_t(p.width) * size_t(p.height));
        ASSERT_TRUE(raw.read(reinterpret_cast<char*>(rows.data()), std::streamsize(rows.size() * 4)));
        int wrong = 0;
        bool opaque = true;
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x) {
                const Uint32 file = static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
                wrong += rows[size_t(y) * size_t(p.width) + size_t(x)] != file;
                // A single pixel with alpha 254 is enough to make the picture not opaque.
                opaque = opaque && (file >> 24) == 255;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(p.opaque, opaque);
        SDL_FreeSurface(argb);
    }
}

// Gives each test a private copy of the sheet and the picture folders, removed afterwards. The
// process id in the directory name keeps test processes running side by side out of each other's
// copy.
class StaleAtlas : public ::testing::Test {
protected:
    StaleAtlas() : root_(fs::temp_directory_path() / ("atlas-test-" + std::to_string(::getpid()))) { Fresh(); }
    void Fresh() {
        // Clearing first matters: copying alone would leave behind files a case had added, such as
        // ui/star_2.png, and fs::copy reports an error for files that already exist.
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const std::string sub : {"atlas", "ui", "kites", "sky", "env"})
            fs::copy(AssetPath(sub), root_ / sub, fs::copy_options::recursive);
    }
    ~StaleAtlas() override { fs::remove_all(root_); }
    std::optional<PackedAtlas> Open(std::string* why) {
        return PackedAtlas::Open((root_ / "atlas").string(), root_.string(), kFolders, why);
    }
    fs::path root_;
};

TEST_F(StaleAtlas, IsRefusedNamingWhatDiffers) {
    std::string why;
    // The untouched copy must open, otherwise the refusals below would prove nothing about the
    // changes.
    ASSERT_TRUE(Open(&why)) << why;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
        const char* named;
    };
    const Case cases[] = {
        {"a picture changed", [](const fs::path& r) { std::ofstream(r / "ui/coin.png", std::ios::app) << 'x'; },
         "ui/coin.png changed"},
        {"a picture gone", [](const fs::path& r) { fs::remove(r / "kites/kite_07.png"); }, "kites/kite_07.png"},
        {"a picture added", [](const fs::path& r) { fs::copy_file(r / "ui/star.png", r / "ui/star_2.png"); },
         "ui/star_2.png is not in it"},
        {"the pixels cut short", [](const fs::path& r) { fs::resize_file(r / "atlas/atlas.bgra", 4096); },
         "atlas.bgra is not"},
        {"a big picture's pixels cut short", [](const fs::path& r) { fs::resize_file(r / "atlas/ui/logo.bgra", 4096); },
         "logo.bgra is not"},
        {"no index", [](const fs::path& r) { fs::remove(r / "atlas/atlas.txt"); }, "no packed sheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a new copy, so the reason found belongs to its own change and not to
        // an earlier one.
        Fresh();
        c.change(root_);
        EXPECT_FALSE(Open(&why));
        EXPECT_NE(why.find(c.named), std::string::npos) << why;
    }
}

// An artist's picture dropped in without packing still shows: the sheet is packed at start instead.
TEST_F(StaleAtlas, TheGamePacksAtStartWithALogLineAndShowsTheNewPicture) {
    fs::copy_file(root_ / "ui/star.png", root_ / "ui/coin.png", fs::copy_options::overwrite_existing);
    const char* before = std::getenv("KITEDUEL_ASSETS");
    // Copied because setenv may invalidate the text getenv returned; afterwards the pointer only
    // tells whether the variable was set.
    const std::string saved = before ? before : "";
    setenv("KITEDUEL_ASSETS", root_.c_str(), 1);
    {
        // The inner scope ends the engine before the variable is put back and before the fixture
        // removes the directory it reads from.
        Engine engine;
        ASSERT_TRUE(engine.module<Window>().Open("test", 64, 64, false));
        // Capturing starts before the first Region call, so a line logged while that call gets the
        // sheet ready is counted.
        Log::Capture log;
        const TextureRegion coin = engine.module<TextureCache>().Region("ui/coin.png");
        EXPECT_FALSE(engine.module<TextureCache>().IsPlaceholder(coin.texture));
        EXPECT_EQ(coin.texture, engine.module<TextureCache>().White().texture);  // in the sheet all the same
        EXPECT_NE(engine.module<TextureCache>().Region("ui/logo.png").texture, coin.texture) << "big: its own";
        EXPECT_EQ(log.Count("ui/coin.png changed since packing"), 1);
    }
    // The environment belongs to the whole process, so later tests would see the change. A
    // variable that was not set is removed again, since an empty value is not the same as none.
    if (before)
        setenv("KITEDUEL_ASSETS", saved.c_str(), 1);
    else
        unsetenv("KITEDUEL_ASSETS");
}

}  // namespace
}  // namespace engine
