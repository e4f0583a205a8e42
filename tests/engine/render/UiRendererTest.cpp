#include <SDL_image.h>
#include <gtest/gtest.h>

#include <vector>

#include "FramePixel.h"
#include "engine/GameObject.h"
#include "engine/Window.h"
#include "engine/audio/Audio.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"

namespace engine {
namespace {

// Draws real frames offscreen at the canvas's own size (one pixel per canvas unit) and reads pixels.
class UiRendererTest : public ::testing::Test {
protected:
    UiRendererTest() {
        window = &engine.module<Window>();
        engine.module<TextureCache>();
        engine.module<TextCache>();
        engine.module<UiRenderer>();
        opened = window->Open("test", 1920, 1080, false);
        engine.SetHeadless(false);
    }

    // A white square of 400 units in the middle of the canvas.
    Image& Square(glm::vec2 size = {400, 400}) {
        auto* image = engine.scene().CreateObject("Square").AddComponent<Image>();
        image->size = size;
        return *image;
    }
    int Red(int x, int y) { return int((FramePixel(engine, *window, x, y) >> 16) & 0xFF); }

    Engine engine;
    Window* window = nullptr;
    bool opened = false;
};

// A burst on the UI shows where its widget is, also one that comes after the first frames.
TEST_F(UiRendererTest, UiParticlesShowAtTheirWidget) {
    ASSERT_TRUE(opened);
    auto burst = [&](glm::vec2 at) {
        GameObject& object = engine.scene().CreateObject("Burst");
        object.AddComponent<Widget>()->position = at;
        auto* system = object.AddComponent<ParticleSystem>();
        system->uiSpace = true;
        system->speed = 0.0f;
        system->gravity = 0.0f;
        system->size = 120.0f;
        system->colors = {{1.0f, 0.0f, 0.0f, 1.0f}};
        system->Play();
        return system;
    };
    burst({-400.0f, 0.0f});
    EXPECT_GT(Red(560, 540), 200);
    EXPECT_LT(Red(1360, 540), 50);
    burst({400.0f, 0.0f});
    EXPECT_GT(Red(1360, 540), 200);
    EXPECT_GT(Red(560, 540), 200);
}

TEST_F(UiRendererTest, FillAmountsShowThePartThatIsFilled) {
    ASSERT_TRUE(opened);
    Image& image = Square();
    struct Case {
        Image::Fill fill;
        float amount;
        glm::ivec2 lit, dark;  // offsets from the centre
    };
    const Case cases[] = {
        {Image::Fill::None, 0.3f, {190, 190}, {0, 210}},
        {Image::Fill::Horizontal, 0.5f, {-100, 0}, {100, 0}},     // from the left
        {Image::Fill::Vertical, 0.25f, {0, 150}, {0, 0}},         // from the bottom
        {Image::Fill::Radial, 0.25f, {100, -100}, {100, 100}},    // clockwise from the top
        {Image::Fill::Radial, 0.25f, {100, -100}, {-100, -100}},  // ... and not yet round to the left
        {Image::Fill::Horizontal, 0.0f, {-150, 0}, {-150, 0}},
    };
    for (const Case& c : cases) {
        image.fill = c.fill;
        image.fillAmount = c.amount;
        if (c.amount > 0.0f) {
            EXPECT_GT(Red(960 + c.lit.x, 540 + c.lit.y), 250) << int(c.fill) << " " << c.amount;
        }
        EXPECT_LT(Red(960 + c.dark.x, 540 + c.dark.y), 5) << int(c.fill) << " " << c.amount;
    }
}

TEST_F(UiRendererTest, ButtonsLookPressedAndUnusable) {
    ASSERT_TRUE(opened);
    Image& image = Square();
    auto* button = image.gameObject().AddComponent<Button>();
    button->size = image.size;
    const int normal = Red(960, 540);
    EXPECT_GT(Red(960 + 195, 540), 250);  // the edge of the full size

    engine.input().PointerDown(1, {960, 540});
    const int pressed = Red(960, 540);
    EXPECT_TRUE(button->pressed());
    EXPECT_LT(pressed, normal - 30);
    EXPECT_LT(Red(960 + 195, 540), 5);  // a little smaller while held
    engine.input().PointerUp(1, {960, 540});

    button->interactable = false;
    const int unusable = Red(960, 540);
    EXPECT_LT(unusable, pressed);
    EXPECT_GT(unusable, 40);
}

TEST_F(UiRendererTest, RollTurnsTheImage) {
    ASSERT_TRUE(opened);
    Image& bar = Square({400, 60});
    EXPECT_GT(Red(960 + 150, 540), 250);
    bar.transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_LT(Red(960 + 150, 540), 5);
    EXPECT_GT(Red(960, 540 - 150), 250);
}

// Pictures are drawn without their clear margins; nothing that shows may be cut away with them.
TEST_F(UiRendererTest, TrimmedPicturesKeepEveryPixelThatShows) {
    ASSERT_TRUE(opened);
    Image& image = Square();
    for (const char* file : {"ui/joystick_arrow.png", "ui/icon_pause.png", "ui/star.png"}) {
        SDL_Surface* loaded = IMG_Load(AssetPath(file).c_str());
        ASSERT_NE(loaded, nullptr) << file;
        SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        const int w = picture->w, h = picture->h;
        image.texture = file;
        image.size = {float(w), float(h)};  // one pixel per texel
        FramePixel(engine, *window, 0, 0);
        std::vector<Uint32> frame(size_t(w) * h);
        const SDL_Rect area{960 - w / 2, 540 - h / 2, w, h};
        ASSERT_EQ(SDL_RenderReadPixels(window->renderer(), &area, SDL_PIXELFORMAT_ARGB8888, frame.data(), w * 4), 0);
        int solid = 0, lost = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Uint32 p = static_cast<const Uint32*>(picture->pixels)[y * picture->pitch / 4 + x];
                if ((p >> 24) < 200 || (p & 0xFFFFFF) == 0) continue;
                ++solid;
                if ((frame[size_t(y) * w + x] & 0xFFFFFF) == 0) ++lost;
            }
        SDL_FreeSurface(picture);
        EXPECT_GT(solid, 300) << file;
        EXPECT_EQ(lost, 0) << file;
    }
}

// A counter renders no new text as it counts: its digits are pieces of their own.
TEST_F(UiRendererTest, ACounterReusesItsDigits) {
    ASSERT_TRUE(opened);
    auto* counter = engine.scene().CreateObject("Counter").AddComponent<Text>();
    counter->size = {600, 100};
    counter->text = "<size=30>mtr</size>";
    FramePixel(engine, *window, 0, 0);
    const size_t before = engine.module<TextCache>().pieceCount();
    for (int value = 100; value < 400; value += 7) {
        counter->text = std::to_string(value) + "<size=30>mtr</size>";
        FramePixel(engine, *window, 0, 0);
    }
    EXPECT_LE(engine.module<TextCache>().pieceCount(), before + 10);
}

// Text pieces live in the atlas's spare room. When new text fills it up, the room is cleared between
// frames and the pieces in use are placed again: text on screen never shows what was written over it.
TEST_F(UiRendererTest, TextStaysRightWhileNewTextFillsTheAtlas) {
    ASSERT_TRUE(opened);
    auto* block = engine.scene().CreateObject("Block").AddComponent<Text>();
    block->text = "\u2588";  // a full block: solid where the glyph is
    block->fontSize = 160;
    block->outline = false;
    block->size = {400, 400};
    TextCache& texts = engine.module<TextCache>();
    TextureCache& textures = engine.module<TextureCache>();
    EXPECT_GT(Red(960, 540), 250);
    const TextCache::Piece shown = texts.Get(window->renderer(), block->text, 160);
    EXPECT_EQ(shown.region.texture, textures.White().texture);

    // Blue fillers, so that a block drawn from a stale place would show no red.
    int next = 0;
    auto fillers = [&](bool* ownTexture) {
        for (int i = 0; i < 20; ++i) {
            const TextCache::Piece piece =
                texts.Get(window->renderer(), "filler " + std::to_string(next++), 150, 4, 0x0000FF);
            ASSERT_NE(piece.region.texture, nullptr);
            *ownTexture = *ownTexture || piece.region.texture != textures.White().texture;
        }
    };
    const unsigned before = textures.placedGeneration();
    bool ownTexture = false;
    for (int frame = 0; frame < 40 && textures.placedGeneration() == before; ++frame) {
        fillers(&ownTexture);
        EXPECT_GT(Red(960, 540), 250) << "frame " << frame;
    }
    EXPECT_TRUE(ownTexture);  // the room ran out, so the last fillers had textures of their own
    ASSERT_NE(textures.placedGeneration(), before);
    // New text now fills the cleared room from its start, where the block first lay.
    bool unused = false;
    fillers(&unused);
    EXPECT_GT(Red(960, 540), 250);
    EXPECT_EQ(texts.Get(window->renderer(), block->text, 160).region.texture, textures.White().texture);
    block->text.clear();
    EXPECT_LT(Red(960, 540), 5);
}

// A hidden panel's texts are rendered aside before it shows, its number's digits too, so the frame
// that shows it (with the number changed meanwhile) renders no piece of its own.
TEST_F(UiRendererTest, PreparedPanelShowsWithoutRenderingText) {
    ASSERT_TRUE(opened);
    GameObject& panel = engine.scene().CreateObject("Panel");
    panel.AddComponent<Widget>();
    GameObject& label = engine.scene().CreateObject("Label", &panel);
    auto* text = label.AddComponent<Text>();
    text->text = "WON : <size=30>0</size>";
    text->size = {600, 80};
    panel.SetActive(false);
    TextCache& texts = engine.module<TextCache>();
    UiRenderer& ui = engine.module<UiRenderer>();
    bool ready = ui.PrepareTexts(panel);
    EXPECT_FALSE(ready) << "rendered on workers, not at once";
    for (int frame = 0; frame < 400 && !ready; ++frame) {
        SDL_Delay(5);
        engine.Step(1.0f / 60.0f);
        ready = ui.PrepareTexts(panel);
    }
    ASSERT_TRUE(ready);
    const size_t prepared = texts.pieceCount();
    EXPECT_EQ(prepared, 11u) << "the caption and ten digits";
    text->text = "WON : <size=30>907</size>";
    panel.SetActive(true);
    EXPECT_GT(Red(960, 540), 200) << "the label shows";
    EXPECT_EQ(texts.pieceCount(), prepared);
}

}  // namespace
}  // namespace engine
