#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "engine/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Widget.h"
#include "game/common/StoreKeys.h"
#include "game/flight/FollowKite.h"
#include "game/flight/Kite_Fly.h"
#include "game/level/PlayArea.h"
#include "scenes/Scenes.h"
#include "support/HeadlessRunner.h"
#include "support/Pilot.h"

namespace {

// The play scene drawn in software at a window size, flown by the pilot. With
// KITEDUEL_SHOTS set to a folder, each moment looked at is also saved there as a PNG.
class DrawnPlay {
public:
    DrawnPlay(int width, int height, int sky) {
        // The dummy driver's software renderer draws the same frames; a GL context per window
        // (the offscreen driver) leaks inside the system's GL driver, which the sanitizer build reports.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        store_->SetInt(game::keys::kLevelNo, 40);
        store_->SetInt("SelectedSKY_ID", sky);
        engine.Provide<engine::ProgressStore>(store_.get());
        window_ = &engine.module<engine::Window>();
        engine.module<engine::TextureCache>();
        engine.module<engine::TextCache>();
        engine.module<engine::SceneRenderer>();
        engine.module<engine::UiRenderer>();
        ok = window_->Open("looks", width, height, false);
        engine.SetHeadless(false);
        scenes::RegisterScenes(engine);
        engine.LoadScene("Kite_Fly");
        testsupport::HeadlessRunner(engine).Frames(1);
        name_ = std::to_string(width) + "x" + std::to_string(height);
    }
    ~DrawnPlay() { window_->Present(); }

    // The colour drawn at a point of the last frame.
    SDL_Color Pixel(glm::vec2 at) {
        Uint32 p = 0;
        const SDL_Rect one{int(at.x), int(at.y), 1, 1};
        SDL_RenderReadPixels(window_->renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &p, 4);
        return SDL_Color{Uint8(p >> 16), Uint8(p >> 8), Uint8(p), 255};
    }
    // Draws one more frame and keeps it for Pixel (saved when asked for).
    void Save(const std::string& moment) {
        window_->Present();
        engine.SetHeadless(false);  // the pilot's runner flies headless
        engine.Step(engine::kHeadlessFrameTime);
        if (const char* folder = std::getenv("KITEDUEL_SHOTS"))
            window_->SaveScreenshot(std::string(folder) + "/" + moment + "_" + name_ + ".png");
    }
    // The whole last frame, ARGB.
    std::vector<Uint32> Frame() {
        std::vector<Uint32> pixels(size_t(window_->width()) * size_t(window_->height()));
        SDL_RenderReadPixels(window_->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             window_->width() * 4);
        return pixels;
    }
    glm::vec2 CentreOf(const std::string& object) {
        const float scale = float(window_->height()) / 1080.0f;
        return engine.Find(object)->GetComponent<engine::Widget>()->CanvasRect().center() * scale;
    }

    engine::Engine engine{7};
    bool ok = false;

private:
    std::unique_ptr<engine::ProgressStore> store_ = engine::ProgressStore::InMemory();
    engine::Window* window_ = nullptr;
    std::string name_;
};

// Flies until `moment` holds after a frame (at most `seconds`); true if it came.
bool FlyUntil(testsupport::Pilot& pilot, const std::function<bool()>& moment, float seconds) {
    bool came = false;
    pilot.everyFrame = [&] { came = came || moment(); };
    for (float t = 0.0f; t < seconds && !came; t += 0.5f) pilot.Sweep(0.5f);
    pilot.everyFrame = [] {};
    return came;
}

// At 4:3, 16:9 and 21:9: in a duel the rival's mark is drawn red over it; a cut shows its gold
// call-out; a loss tints the world red and shows its own call-out.
TEST(PlayLooks, DuelCutAndLossShowOnScreenAtEveryShape) {
    for (glm::ivec2 size : {glm::ivec2(1440, 1080), glm::ivec2(1920, 1080), glm::ivec2(2520, 1080)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        DrawnPlay play(size.x, size.y, 0);
        if (!play.ok) GTEST_SKIP() << "no offscreen window";
        testsupport::Pilot pilot(play.engine, float(size.x));
        pilot.SetLength(1200.0f);
        ASSERT_TRUE(FlyUntil(
            pilot, [&] { return play.engine.Find("Rival_Mark") != nullptr; }, 60.0f));
        play.Save("duel");
        const glm::vec2 mark = play.CentreOf("Rival_Mark");
        const float radius = 0.5f * play.engine.Find("Rival_Mark")->GetComponent<engine::Widget>()->CanvasRect().w;
        bool red = false;
        for (float a = 0.0f; a < 6.3f; a += 0.1f) {
            const SDL_Color c = play.Pixel(mark + glm::vec2(std::cos(a), std::sin(a)) * radius * 0.81f);
            red = red || (c.r > 200 && c.g < 90 && c.b < 90);
        }
        EXPECT_TRUE(red) << "the rival is ringed in red";

        ASSERT_TRUE(FlyUntil(
            pilot, [&] { return play.engine.Find("Cut_Callout") != nullptr; }, 30.0f));
        pilot.Sweep(0.2f);
        play.Save("cut");
        EXPECT_NE(play.engine.Find("Cut_Burst"), nullptr) << "a burst where the strings met";
        EXPECT_NE(play.engine.Find("Cut_String"), nullptr) << "the cut string falls in halves";

        pilot.tapping = false;
        ASSERT_TRUE(FlyUntil(
            pilot, [&] { return play.engine.Find("Loss_Callout") != nullptr; }, 60.0f));
        pilot.Sweep(0.3f);
        play.Save("loss");
        const SDL_Color tinted = play.Pixel({size.x * 0.5f, size.y * 0.9f});
        EXPECT_GT(int(tinted.r), int(tinted.b) + 40) << "the world flashes red";
    }
}

// Each sky of the level, and the camera turned well to a side, at the three shapes of screen.
// The scenery is lit for each sky: an evening warmer than the day, dusk darker and bluer, a storm darker.
TEST(PlayLooks, EverySkyAndATurnedCameraAtEveryShape) {
    float dayBright = 0.0f, dayWarm = 0.0f;
    for (glm::ivec2 size : {glm::ivec2(1440, 1080), glm::ivec2(1920, 1080), glm::ivec2(2520, 1080)})
        for (int sky = 0; sky < 4; ++sky) {
            SCOPED_TRACE(testing::Message() << size.x << "x" << size.y << " sky " << sky);
            DrawnPlay play(size.x, size.y, sky);
            if (!play.ok) GTEST_SKIP() << "no offscreen window";
            // Past the start-up's please-wait card, so the sky is seen as it plays.
            testsupport::HeadlessRunner(play.engine).Frames(360);
            play.Save("sky" + std::to_string(sky + 1));
            // The roof before the player's feet, left of the string, lit for the sky.
            glm::vec3 roof{0.0f};
            for (int y = int(size.y * 0.93f); y < size.y; y += 4)
                for (int x = int(size.x * 0.42f); x < int(size.x * 0.48f); x += 4) {
                    const SDL_Color c = play.Pixel({float(x), float(y)});
                    roof += glm::vec3(c.r, c.g, c.b);
                }
            const float bright = roof.r + roof.g + roof.b, warm = roof.r / roof.b;
            if (sky == 1) {
                EXPECT_GT(warm, dayWarm * 1.15f) << "an evening is warmer";
            }
            if (sky == 2) {
                EXPECT_LT(bright, dayBright * 0.75f) << "dusk is darker";
                EXPECT_LT(warm, dayWarm * 0.8f) << "… and bluer";
            }
            if (sky == 3) {
                EXPECT_LT(bright, dayBright * 0.85f) << "a storm is darker";
            }
            if (sky != 0) continue;
            dayBright = bright, dayWarm = warm;
            // The kite carried far out to the left and up: the camera turns after it as far as it may.
            auto* follow = play.engine.Find("Main Camera")->GetComponent<game::FollowKite>();
            play.engine.Find("Player_Kite")->transform().SetPosition({-55.0f, 30.0f, -2.0f});
            testsupport::HeadlessRunner(play.engine).Frames(3 * 60);
            play.Save("turned");
            const glm::vec2 aim = follow->aim();
            EXPECT_GT(std::abs(aim.x), 20.0f) << "the camera turned";
        }
}

// The camera turned as far as it may each way (and a cut's nudge beyond), at 4:3, 16:9 and 21:9:
// wherever the view looks below the horizon it sees scenery, never the sky (a plain green here)
// through a gap or past an end of the scenery. Above it the sky shows between the skyline's towers.
TEST(PlayLooks, SceneryHasNoEdgeWhereverTheCameraLooks) {
    constexpr float kNudge = 5.0f;  // more than any cut or loss shakes the view
    for (glm::ivec2 size : {glm::ivec2(1440, 1080), glm::ivec2(1920, 1080), glm::ivec2(2520, 1080)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        DrawnPlay play(size.x, size.y, 0);
        if (!play.ok) GTEST_SKIP() << "no offscreen window";
        testsupport::HeadlessRunner(play.engine).Frames(2);
        engine::GameObject* camera = play.engine.Find("Main Camera");
        auto* follow = camera->GetComponent<game::FollowKite>();
        follow->SetEnabled(false);
        play.engine.renderSettings().skybox = engine::Material::Make("Green", "", {0.0f, 1.0f, 0.0f, 1.0f});
        const float fov = camera->GetComponent<engine::Camera>()->fieldOfView;
        const float focal = 0.5f * float(size.y) / std::tan(glm::radians(fov * 0.5f));
        const glm::vec2 lo = follow->rest - glm::vec2(follow->reach.x + kNudge, kNudge);
        const glm::vec2 hi = follow->rest + follow->reach + glm::vec2(kNudge);
        for (float yaw : {lo.x, lo.x * 0.5f, 0.0f, hi.x * 0.5f, hi.x})
            for (float pitch : {lo.y, 0.5f * (lo.y + hi.y), hi.y}) {
                SCOPED_TRACE(testing::Message() << "yaw " << yaw << " pitch " << pitch);
                camera->transform().SetEulerAngles({360.0f - pitch, std::fmod(360.0f + yaw, 360.0f), 0.0f});
                play.Save("edges_" + std::to_string(int(yaw)) + "_" + std::to_string(int(pitch)));
                const std::vector<Uint32> frame = play.Frame();
                const glm::quat turn = camera->transform().rotation();
                // The sky's green, dimmed or not by whatever panel is up.
                auto sky = [&](int x, int y) {
                    const Uint32 p = frame[size_t(y) * size_t(size.x) + size_t(x)];
                    const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                    return g > 40 && g > 3 * (r + b);
                };
                int gaps = 0;
                for (int y = 1; y < size.y - 1; y += 6)
                    for (int x = 1; x < size.x - 1; x += 6) {
                        const glm::vec3 ray =
                            turn * glm::vec3((x - 0.5f * size.x) / focal, (0.5f * size.y - y) / focal, 1.0f);
                        const float up = glm::degrees(std::atan2(ray.y, std::hypot(ray.x, ray.z)));
                        // A gap is wider than the pixel-wide cracks software drawing leaves between tiles.
                        bool gap = up < 0.0f;
                        for (int dy = -1; dy <= 1 && gap; ++dy)
                            for (int dx = -1; dx <= 1 && gap; ++dx) gap = sky(x + dx, y + dy);
                        if (gap && gaps++ < 3)
                            ADD_FAILURE() << "sky seen at " << x << "," << y << ", " << up << " degrees up";
                    }
            }
    }
}

// Relative luminance of a drawn colour, for a contrast ratio as screens are judged by.
float Luminance(SDL_Color c) {
    auto lin = [](Uint8 v) {
        const float f = v / 255.0f;
        return f <= 0.04045f ? f / 12.92f : std::pow((f + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

// In a duel at 720p, at 4:3, 16:9 and 21:9 and over every sky: the tap count beside the crossing is at
// least 48 pixels high, and its white figures stand out from the card behind them at a contrast of 4.5
// or more, whatever sky shows through.
TEST(PlayLooks, TheTapCountReadsLargeOverEverySkyAt720p) {
    for (glm::ivec2 size : {glm::ivec2(960, 720), glm::ivec2(1280, 720), glm::ivec2(1680, 720)})
        for (int sky = 0; sky < 4; ++sky) {
            SCOPED_TRACE(testing::Message() << size.x << "x" << size.y << " sky " << sky);
            DrawnPlay play(size.x, size.y, sky);
            if (!play.ok) GTEST_SKIP() << "no offscreen window";
            testsupport::Pilot pilot(play.engine, float(size.x) * 1080.0f / float(size.y), float(size.y) / 1080.0f);
            pilot.SetLength(1200.0f);
            pilot.tapping = false;
            ASSERT_TRUE(FlyUntil(
                pilot, [&] { return play.engine.Find("Patch_Tap_Count") != nullptr; }, 60.0f));
            play.Save("count_sky" + std::to_string(sky + 1));
            const float scale = float(size.y) / 1080.0f;
            const engine::Rect text = play.engine.Find("Patch_Tap_Count")->GetComponent<engine::Widget>()->CanvasRect();
            const engine::Rect card = play.engine.Find("Patch_Tap_Card")->GetComponent<engine::Widget>()->CanvasRect();
            int top = size.y, bottom = -1;
            for (int y = int(text.y * scale); y < int((text.y + text.h) * scale); ++y)
                for (int x = int(text.x * scale); x < int((text.x + text.w) * scale); x += 2) {
                    const SDL_Color c = play.Pixel({float(x), float(y)});
                    if (c.r > 235 && c.g > 235 && c.b > 235) top = std::min(top, y), bottom = std::max(bottom, y);
                }
            EXPECT_GE(bottom - top + 1, 48) << "the figures' height in pixels";
            // The card as drawn over the sky, just inside its left end, level with the figures.
            const SDL_Color behind = play.Pixel(glm::vec2(card.x + 14.0f, text.y + 0.5f * text.h) * scale);
            EXPECT_GE(1.05f / (Luminance(behind) + 0.05f), 4.5f)
                << "card drawn as " << int(behind.r) << "," << int(behind.g) << "," << int(behind.b);
        }
}

}  // namespace
