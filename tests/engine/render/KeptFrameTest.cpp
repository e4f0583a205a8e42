#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "FramePixel.h"
#include "engine/GameObject.h"
#include "engine/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/KeptFrame.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Ui.h"

namespace engine {
namespace {

// The game's drawing modules at 320 × 180 (six canvas units a pixel) and a sky of one colour; false
// if no window opened.
bool OpenScreen(Engine& engine, Window*& window, glm::vec4 sky) {
    window = &engine.module<Window>();
    engine.module<TextureCache>();
    engine.module<TextCache>();
    engine.module<SceneRenderer>();
    engine.module<UiRenderer>();
    const bool opened = window->Open("test", 320, 180, false);
    engine.SetHeadless(false);
    engine.renderSettings().skybox = Material::Make("Sky", "", sky);
    engine.scene().CreateObject("Camera").AddComponent<Camera>();
    return opened;
}

// A blue sky, a moving red kite in the middle of the view, and a white UI square over the middle of
// the screen.
class KeptFrameTest : public ::testing::Test {
protected:
    KeptFrameTest() {
        opened = OpenScreen(engine, window, {0.0f, 0.0f, 1.0f, 1.0f});
        GameObject& kite = engine.scene().CreateObject("Kite");
        kite.transform().SetPosition({0.0f, 0.0f, 10.0f});
        this->kite = kite.AddComponent<Renderer>();
        this->kite->size = {6.0f, 6.0f};  // about 90 pixels
        this->kite->SetMaterial(Material::Make("Red", "", {1.0f, 0.0f, 0.0f, 1.0f}));
        square = engine.scene().CreateObject("Square").AddComponent<Image>();
        square->size = {240.0f, 240.0f};  // 40 pixels, over the kite's middle
    }

    Uint32 Rgb(int x, int y) { return FramePixel(engine, *window, x, y) & 0xFFFFFF; }
    KeptFrame& kept() { return engine.module<KeptFrame>(); }

    Engine engine;
    Window* window = nullptr;
    Renderer* kite = nullptr;
    Image* square = nullptr;
    bool opened = false;
};

// Every change to the UI or what moves shows in the very next frame, and a still frame is one copy.
TEST_F(KeptFrameTest, EveryChangeShowsInTheNextFrame) {
    ASSERT_TRUE(opened);
    EXPECT_EQ(Rgb(160, 90), 0xFFFFFFu);
    EXPECT_EQ(Rgb(125, 90), 0xFF0000u) << "the kite around the square";
    EXPECT_EQ(Rgb(160, 90), 0xFFFFFFu);
    EXPECT_EQ(kept().redrawnShare(), 0.0f) << "nothing changed: nothing drawn afresh";

    struct Case {
        const char* what;
        std::function<void()> change;
        int x, y;
        Uint32 rgb;
    };
    GameObject* extra = nullptr;
    const Case cases[] = {
        {"new colour",
         [&] {
             square->color = {0.0f, 1.0f, 0.0f, 1.0f};
         },
         160, 90, 0x00FF00u},
        {"moved",
         [&] {
             square->position = {300.0f, 0.0f};
         },
         210, 90, 0x00FF00u},
        {"... and gone from where it was", [] {}, 160, 90, 0xFF0000u},
        {"a shape added over it",
         [&] {
             extra = &engine.scene().CreateObject("Extra");
             auto* image = extra->AddComponent<Image>();
             image->size = {60.0f, 60.0f};
             image->position = {300.0f, 0.0f};
             image->color = {0.0f, 0.0f, 0.0f, 1.0f};
         },
         210, 90, 0x000000u},
        {"the shape hidden", [&] { extra->SetActive(false); }, 210, 90, 0x00FF00u},
        {"hidden", [&] { square->gameObject().SetActive(false); }, 210, 90, 0x0000FFu},
        {"the kite moved",
         [&] {
             kite->transform().SetPosition({-3.0f, 0.0f, 10.0f});
         },
         160, 90, 0x0000FFu},
        {"the sky painted",
         [&] {
             engine.renderSettings().skybox->color = {0.0f, 0.0f, 0.0f, 1.0f};
         },
         300, 20, 0x000000u},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(Rgb(c.x, c.y), c.rgb) << c.what;
    }
    Rgb(0, 0);  // the new sky is kept once it has held for a frame
    Rgb(0, 0);
    EXPECT_EQ(kept().redrawnShare(), 0.0f) << "still again";
    square->gameObject().SetActive(true);
    Rgb(0, 0);
    EXPECT_GT(kept().redrawnShare(), 0.0f);
    EXPECT_LT(kept().redrawnShare(), 0.3f) << "a small change redraws a small part";
}

// With still frames skipped (windowed play), a frame that would show the same pixels is neither copied
// nor presented; a screenshot of it still holds the frame; the next change is shown at once.
TEST_F(KeptFrameTest, AStillFrameIsNeitherDrawnNorPresentedUntilSomethingChanges) {
    ASSERT_TRUE(opened);
    window->SetSkipsStillFrames(true);
    auto frame = [&] {
        engine.Step(1.0f / 60.0f);
        window->Present();
        return !window->frameSkipped();
    };
    EXPECT_TRUE(frame()) << "the first frame";
    EXPECT_TRUE(frame()) << "the sky and scenery kept once the view has held for a frame";
    EXPECT_FALSE(frame());
    EXPECT_FALSE(frame());
    const std::string shot = ::testing::TempDir() + "still.png";
    engine.Step(1.0f / 60.0f);
    ASSERT_TRUE(window->SaveScreenshot(shot));
    SDL_Surface* saved = IMG_Load(shot.c_str());
    ASSERT_NE(saved, nullptr);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_ARGB8888, 0);
    const Uint32 middle = static_cast<const Uint32*>(argb->pixels)[90 * (argb->pitch / 4) + 160] & 0xFFFFFF;
    SDL_FreeSurface(argb);
    SDL_FreeSurface(saved);
    EXPECT_EQ(middle, 0xFFFFFFu) << "the screenshot of a still frame shows the square";
    window->Present();
    EXPECT_FALSE(window->frameSkipped()) << "the screenshot's frame was drawn, so it is shown";
    EXPECT_FALSE(frame());
    square->color = {0.0f, 1.0f, 0.0f, 1.0f};
    EXPECT_TRUE(frame()) << "a change is shown in the very next frame";
    Uint32 pixel = 0;
    const SDL_Rect one{160, 90, 1, 1};
    SDL_RenderReadPixels(window->renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    EXPECT_EQ(pixel & 0xFFFFFF, 0x00FF00u);
    EXPECT_FALSE(frame());
    kite->transform().SetPosition({-3.0f, 0.0f, 10.0f});
    EXPECT_TRUE(frame()) << "what moves in the scene counts as well";
}

// What moves under the UI stays under it, and is drawn afresh around it.
TEST_F(KeptFrameTest, AShapeMovingUnderTheUiStaysUnderIt) {
    ASSERT_TRUE(opened);
    for (float x : {0.3f, 0.6f, 0.9f, 1.2f}) {
        kite->transform().SetPosition({x, 0.0f, 10.0f});
        EXPECT_EQ(Rgb(160, 90), 0xFFFFFFu) << x;
        EXPECT_EQ(Rgb(190, 90), 0xFF0000u) << x;
    }
    kite->transform().SetPosition({0.0f, 30.0f, 10.0f});  // out of the view
    EXPECT_EQ(Rgb(190, 90), 0x0000FFu);
    EXPECT_EQ(Rgb(125, 90), 0x0000FFu);
}

// A thin slanted line that moves redraws a band of tiles along it, not its whole box (which is most
// of the window here), and shows where it went and not where it was.
TEST_F(KeptFrameTest, AThinSlantedLineRedrawsABandAlongIt) {
    ASSERT_TRUE(opened);
    square->gameObject().SetActive(false);
    kite->gameObject().SetActive(false);
    auto* line = engine.scene().CreateObject("Line").AddComponent<Image>();
    line->size = {1800.0f, 24.0f};  // 300 × 4 pixels
    line->transform().Rotate({0.0f, 0.0f, 30.0f});
    EXPECT_EQ(Rgb(160, 90), 0xFFFFFFu);
    line->position = {48.0f, 0.0f};  // 8 pixels to the right: 4 across the line
    EXPECT_EQ(Rgb(168, 90), 0xFFFFFFu);
    EXPECT_EQ(Rgb(160, 90), 0x0000FFu);
    line->position = {0.0f, 0.0f};
    Rgb(0, 0);
    EXPECT_GT(kept().redrawnShare(), 0.0f);
    EXPECT_LT(kept().redrawnShare(), 0.4f);
    EXPECT_EQ(Rgb(168, 90), 0x0000FFu);
    EXPECT_EQ(Rgb(160, 90), 0xFFFFFFu);
}

// Two dialogs, each with a veil over the whole screen: the screen is dimmed once, not twice.
TEST_F(KeptFrameTest, StackedVeilsDimOnce) {
    ASSERT_TRUE(opened);
    auto veil = [&](const char* name) {
        auto* image = engine.scene().CreateObject(name).AddComponent<Image>();
        image->stretch = true;
        image->color = {0.0f, 0.0f, 0.0f, 0.5f};
        return image;
    };
    veil("Veil_1");
    const int once = int(Rgb(20, 20) & 0xFF);
    EXPECT_NEAR(once, 128, 2);
    veil("Veil_2");
    EXPECT_EQ(int(Rgb(20, 20) & 0xFF), once);
}

// A module made after the UI's draws over the finished frame, and is not kept in it.
TEST_F(KeptFrameTest, AnOverlayDrawnAfterTheUiStaysOnTop) {
    ASSERT_TRUE(opened);
    struct Overlay : Module {
        explicit Overlay(Engine& e) : engine(e) {}
        void Render() override {
            if (!shown) return;
            SDL_Renderer* r = engine.module<Window>().renderer();
            const SDL_Rect strip{0, 80, 320, 20};
            SDL_SetRenderDrawColor(r, 0, 255, 255, 255);
            SDL_RenderFillRect(r, &strip);
        }
        Engine& engine;
        bool shown = true;
    };
    Overlay& overlay = engine.module<Overlay>();
    EXPECT_EQ(Rgb(160, 90), 0x00FFFFu);
    EXPECT_EQ(Rgb(160, 90), 0x00FFFFu) << "over a still frame too";
    overlay.shown = false;
    EXPECT_EQ(Rgb(160, 90), 0xFFFFFFu) << "and gone with it";
}

// Translucent panels, some turned, and a veil that move, grow, fade and hide at random over a sky: every frame
// drawn from what changed looks exactly as the same screen drawn whole. A shape blended twice where
// two redrawn places overlap, or drawn out of them over what was kept, would show here.
TEST(KeptFrameRandomTest, EveryFrameLooksAsIfDrawnWhole) {
    struct Panel {
        glm::vec2 position, size;
        float roll;
        glm::vec4 color;
        bool shown;
    };
    struct Screen {
        Engine engine;
        Window* window = nullptr;
        std::vector<Image*> images;
        bool opened = false;
        explicit Screen(size_t panels) {
            opened = OpenScreen(engine, window, {0.2f, 0.4f, 0.9f, 1.0f});
            for (size_t k = 0; k < panels; ++k)
                images.push_back(engine.scene().CreateObject("Panel").AddComponent<Image>());
            images[1]->stretch = true;  // a veil over the whole screen
        }
        void Show(const std::vector<Panel>& panels) {
            for (size_t k = 0; k < panels.size(); ++k) {
                Image& image = *images[k];
                image.position = panels[k].position;
                image.size = panels[k].size;
                image.color = panels[k].color;
                image.transform().SetLocalEulerAngles({0.0f, 0.0f, panels[k].roll});
                image.gameObject().SetActive(panels[k].shown);
            }
        }
        std::vector<Uint32> Frame() {
            engine.Step(1.0f / 60.0f);
            std::vector<Uint32> pixels(320 * 180);
            SDL_RenderReadPixels(window->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 320 * 4);
            return pixels;
        }
    };
    std::mt19937 random(11);
    auto between = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto shuffle = [&](Panel& p) {
        p.position = {between(-900.0f, 900.0f), between(-500.0f, 500.0f)};
        const bool line = between(0.0f, 1.0f) < 0.4f;  // thin and slanted, as a kite's string
        p.size = line ? glm::vec2(between(400.0f, 1600.0f), between(12.0f, 40.0f))
                      : glm::vec2(between(30.0f, 700.0f), between(20.0f, 400.0f));
        p.roll = line ? between(-60.0f, 60.0f) : 0.0f;
        p.color = {between(0.0f, 1.0f), between(0.0f, 1.0f), between(0.0f, 1.0f), between(0.3f, 1.0f)};
        p.shown = between(0.0f, 1.0f) < 0.85f;
    };
    std::vector<Panel> panels(14);
    for (Panel& p : panels) shuffle(p);
    Screen kept(panels.size());
    ASSERT_TRUE(kept.opened);
    for (int frame = 0; frame < 60; ++frame) {
        // A few panels change a little or a lot; the rest hold still.
        for (int changes = 1 + int(random() % 6); changes > 0; --changes) {
            Panel& p = panels[random() % panels.size()];
            if (between(0.0f, 1.0f) < 0.5f)
                p.position += glm::vec2(between(-60.0f, 60.0f), between(-60.0f, 60.0f));
            else
                shuffle(p);
        }
        kept.Show(panels);
        const std::vector<Uint32> drawn = kept.Frame();
        Screen whole(panels.size());
        ASSERT_TRUE(whole.opened);
        whole.Show(panels);
        const std::vector<Uint32> expected = whole.Frame();
        size_t wrong = 0;
        for (size_t i = 0; i < drawn.size(); ++i) wrong += (drawn[i] & 0xFFFFFF) != (expected[i] & 0xFFFFFF);
        EXPECT_EQ(wrong, 0u) << "frame " << frame << ", redrawn share "
                             << kept.engine.module<KeptFrame>().redrawnShare();
        if (frame == 10) {
            // Something changed every frame so far; a frame where nothing does is one copy.
            const std::vector<Uint32> still = kept.Frame();
            EXPECT_EQ(kept.engine.module<KeptFrame>().redrawnShare(), 0.0f);
            EXPECT_EQ(still, drawn);
        }
    }
}

}  // namespace
}  // namespace engine
