#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Projection.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "game/common/StoreKeys.h"
#include "game/flight/AI_Kite.h"
#include "game/flight/Detect_Patch.h"
#include "game/flight/Kite_Fly.h"
#include "game/flight/RivalArrows.h"
#include "game/level/PlayArea.h"
#include "scenes/KiteFlyScene.h"
#include "scenes/Scenes.h"
#include "support/HeadlessRunner.h"
#include "support/Pilot.h"

namespace scenes {
namespace {

using testsupport::Pilot;

// The play scene at a screen size (1080 high, so canvas units are pixels), a late level so that it
// lasts the whole flight.
class PilotRun {
public:
    explicit PilotRun(int width) : engine(7), width_(width) {
        engine.Provide<engine::ProgressStore>(store.get());
        store->SetInt(game::keys::kLevelNo, 40);
        engine.module<engine::Ui>().SetScreenSize(width, 1080);
        RegisterScenes(engine);
        engine.LoadScene("Kite_Fly");
        testsupport::HeadlessRunner(engine).Frames(1);
    }
    engine::Projection View() {
        engine::GameObject* cam = engine.Find("Main Camera");
        return engine::Projection::Of(*cam->GetComponent<engine::Camera>(), width_, 1080);
    }

    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    engine::Engine engine;

private:
    int width_;
};

bool Overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(KiteFlyPilot, CrossesStringsAndFightsDuelsWithinTwoMinutes) {
    engine::Engine engine(7);
    auto store = engine::ProgressStore::InMemory();
    engine.Provide<engine::ProgressStore>(store.get());
    // A late level asks for many cut kites, so the level lasts the whole flight.
    store->SetInt(game::keys::kLevelNo, 40);
    engine.module<engine::Ui>();
    RegisterScenes(engine);
    engine.LoadScene("Kite_Fly");
    testsupport::HeadlessRunner(engine).Frames(1);
    engine::Log::Capture log;
    Pilot pilot(engine);
    pilot.SetLength(1200.0f);
    pilot.Sweep(120.0f);
    EXPECT_GE(log.Count("Patch Enter"), 3);
    EXPECT_GE(game::PlayArea::Cut_Kites, 2.0f) << "fast taps win duels";
    EXPECT_EQ(game::Kite_Fly::Cut_PlayerKite, 0);
    // The sweep stayed on screen: a 60 degree high view at 16:9 is about 92 degrees wide.
    EXPECT_LT(pilot.widest(), 44.0f);
}

}  // namespace
}  // namespace scenes

namespace scenes {
namespace {

// The box on screen of everything the player's kite draws.
engine::Rect KiteBox(const engine::Projection& view, engine::GameObject& kite) {
    auto* shape = kite.GetComponent<engine::Renderer>();
    const glm::mat4 m = shape->DrawMatrix();
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (glm::vec2 c : {glm::vec2(0.5f, 0.0f), glm::vec2(-0.5f, 0.0f), glm::vec2(0.0f, 0.5f), glm::vec2(0.0f, -0.5f)}) {
        const auto s = view.WorldToScreen(glm::vec3(m * glm::vec4(c * shape->size, 0.0f, 1.0f)));
        if (!s) return {-1e6f, -1e6f, 2e6f, 2e6f};  // behind the eye: counts as under everything
        lo = glm::min(lo, glm::vec2(*s));
        hi = glm::max(hi, glm::vec2(*s));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Every visible control and readout of the play screen's two HUD layers.
std::vector<engine::Widget*> HudElements(engine::Engine& engine) {
    std::vector<engine::Widget*> out;
    for (const char* layer : {"HUD", "Level_HUD"})
        for (engine::GameObject* child : engine.Find(layer)->children())
            if (auto* w = child->GetComponent<engine::Widget>(); w && child->activeInHierarchy()) out.push_back(w);
    return out;
}

// Over minutes of flying at each shape of screen: on every frame the nearest rival is in view (below
// the level banner) or an arrow at the edge points its way with its distance, and the player's kite
// never lies under a HUD element.
TEST(KiteFlyPilot, RivalsAreSeenOrPointedAtAndTheKiteStaysClearOfTheHud) {
    struct Screen {
        int width;  // 1080 high: 4:3, 16:9, 21:9
        float seconds;
    } screens[] = {{1920, 180.0f}, {1440, 90.0f}, {2520, 90.0f}};
    int pointed = 0;
    for (const Screen& screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.width << " x 1080");
        PilotRun run(screen.width);
        engine::GameObject* kite = run.engine.Find("Player_Kite");
        int frames = 0, turned = 0, underHud = 0, lost = 0;
        Pilot pilot(run.engine, float(screen.width));
        pilot.everyFrame = [&] {
            ++frames;
            const engine::Projection view = run.View();
            const engine::Rect box = KiteBox(view, *kite);
            for (engine::Widget* w : HudElements(run.engine))
                if (Overlaps(box, w->CanvasRect())) {
                    if (underHud++ < 3)
                        ADD_FAILURE() << "frame " << frames << ": kite under " << w->gameObject().name();
                }
            if (std::abs(run.engine.Find("Main Camera")->transform().eulerAngles().y) > 1.0f) ++turned;
            // The nearest rival still flying.
            const game::AI_Kite* nearest = nullptr;
            float best = 1e30f;
            for (const auto& o : run.engine.scene().objects())
                if (auto* ai = o->GetComponent<game::AI_Kite>(); ai && ai->Cut_AIKite == 0 && !o->destroying()) {
                    const float d = glm::distance(o->transform().position(), kite->transform().position());
                    if (d < best) best = d, nearest = ai;
                }
            if (!nearest) return;
            const auto seen = view.WorldToScreen(nearest->transform().position());
            const float w = float(screen.width);
            if (seen && seen->x >= 60.0f && seen->x <= w - 60.0f && seen->y >= 200.0f && seen->y <= 1020.0f) return;
            // Out of view: an arrow on screen points from the middle towards it and gives its distance.
            const glm::vec3 v = view.ToView(nearest->transform().position());
            const glm::vec2 towards = seen ? glm::vec2(seen->x - w * 0.5f, seen->y - 540.0f) : glm::vec2(v.x, -v.y);
            const std::string metres = std::to_string(long(std::lround(best * 20.0f))) + " m";
            for (int i = 1; i <= 4; ++i) {
                engine::GameObject* arrow = run.engine.Find("Rival_Arrow_" + std::to_string(i));
                if (!arrow) continue;
                const glm::vec2 at =
                    arrow->GetComponent<engine::Widget>()->CanvasRect().center() - glm::vec2(w * 0.5f, 540.0f);
                const float cosine = glm::dot(glm::normalize(at), glm::normalize(towards));
                auto* text = arrow->children()[1]->GetComponent<engine::Text>();
                if (cosine > 0.995f && text->text == metres) {
                    ++pointed;
                    return;
                }
            }
            if (lost++ < 3) ADD_FAILURE() << "frame " << frames << ": the nearest rival is neither seen nor pointed at";
        };
        pilot.SetLength(1200.0f);
        pilot.Sweep(screen.seconds);
        EXPECT_EQ(underHud, 0);
        EXPECT_EQ(lost, 0);
        EXPECT_GT(turned, 0) << "the camera turned";
        EXPECT_GE(game::PlayArea::Cut_Kites, 1.0f) << "duels were fought and won";
    }
    EXPECT_GT(pointed, 0) << "some rivals were out of view and shown by arrows";
}

}  // namespace
}  // namespace scenes

namespace scenes {
namespace {

// Through the duels of a flight: while one is on, the rival and the crossing are marked, the ring round
// the button empties with the time left, the taps show against the four needed and the button is lit;
// between duels none of that shows and the button is dimmed. The target reads as a count all along.
TEST(KiteFlyPilot, DuelsAreMarkedWhileTheyLast) {
    PilotRun run(1920);
    auto* duel = run.engine.Find("Player_StartPOS")->GetComponent<game::Detect_Patch>();
    auto* look = run.engine.Find("Patch_BT")->GetComponent<engine::Image>();
    int duelFrames = 0, frames = 0;
    float lastRing = 2.0f, cutBefore = 0.0f;
    bool duelBefore = false;
    Pilot pilot(run.engine);
    pilot.everyFrame = [&] {
        ++frames;
        engine::GameObject* mark = run.engine.Find("Rival_Mark");
        engine::GameObject* ring = run.engine.Find("Patch_Timer_Ring");
        engine::GameObject* count = run.engine.Find("Patch_Tap_Count");
        const std::string target = run.engine.Find("Target_Count_TXT")->GetComponent<engine::Text>()->text;
        // Counted with the bar, so a cut decided late in a frame may show in the next one.
        const std::string now = std::to_string(long(game::PlayArea::Cut_Kites)) + " / 10";  // level 40
        EXPECT_TRUE(target == now || target == std::to_string(long(cutBefore)) + " / 10") << target;
        cutBefore = game::PlayArea::Cut_Kites;
        const bool on = game::Kite_Fly::Kite_Patch == 1.0f && duel->AI_Script;
        const bool wasOn = std::exchange(duelBefore, on);
        // A duel decided late in a frame takes its marks away in the next.
        if (!on && !wasOn) {
            EXPECT_FALSE(mark || ring || count || run.engine.Find("Crossing_Mark")) << "frame " << frames;
            EXPECT_LT(look->color.r, 0.8f) << "dimmed between duels";
            lastRing = 2.0f;
            return;
        }
        if (!on) return;
        ++duelFrames;
        ASSERT_TRUE(mark && ring && count && run.engine.Find("Crossing_Mark")) << "frame " << frames;
        EXPECT_EQ(look->color, glm::vec4(1.0f)) << "lit";
        const auto at = run.View().WorldToScreen(duel->AI_Script->transform().position());
        ASSERT_TRUE(at);
        EXPECT_NEAR(glm::distance(mark->GetComponent<engine::Widget>()->CanvasRect().center(), glm::vec2(*at)), 0.0f,
                    1.0f);
        const float fill = ring->GetComponent<engine::Image>()->fillAmount;
        EXPECT_NEAR(fill, duel->DuelTimeLeft() / 1.6f, 1e-4f);
        EXPECT_LE(fill, lastRing);
        lastRing = fill;
        EXPECT_EQ(count->GetComponent<engine::Text>()->text, std::to_string(long(duel->Patch_Tap_Val)) + " / 4");
    };
    pilot.SetLength(1200.0f);
    pilot.Sweep(60.0f);
    EXPECT_GT(duelFrames, 60) << "duels were fought";
}

}  // namespace
}  // namespace scenes

namespace scenes {
namespace {

// Rivals out of view in much the same direction each get an arrow that can be read: the arrows and their
// distance figures stand apart along the edge, and the nearest rival's arrow still points straight at it.
// Far to the right the arrows stack along a side edge; high above they stand along the top, where the
// figures beside them are wide.
TEST(KiteFlyPilot, ArrowsOfRivalsInOneDirectionStandApart) {
    const struct {
        const char* where;
        glm::vec3 first, step;
    } kCases[] = {
        {"far right", {80.0f, 12.0f, 20.0f}, {8.0f, 1.0f, 2.0f}},
        {"high above", {-3.0f, 150.0f, 40.0f}, {2.0f, 6.0f, 2.0f}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.where);
        PilotRun run(1440);
        testsupport::HeadlessRunner(run.engine).Seconds(6.0);  // the rivals are up
        std::vector<engine::GameObject*> rivals;
        for (const auto& o : run.engine.scene().objects())
            if (o->GetComponent<game::AI_Kite>() && !o->destroying()) rivals.push_back(o.get());
        ASSERT_GE(rivals.size(), 3u);
        // One behind the other as seen from the player.
        for (size_t i = 0; i < rivals.size(); ++i) rivals[i]->transform().SetPosition(c.first + float(i) * c.step);
        testsupport::HeadlessRunner(run.engine).Frames(1);
        std::vector<glm::vec2> at;
        std::vector<engine::Rect> figures;
        for (const auto& p : run.engine.Find("Markers")->GetComponent<game::RivalArrows>()->Pointers)
            if (p.root->activeSelf()) {
                at.push_back(p.root->GetComponent<engine::Widget>()->CanvasRect().center());
                figures.push_back(p.distance->CanvasRect());
            }
        ASSERT_GE(at.size(), 3u);
        for (size_t a = 0; a < at.size(); ++a)
            for (size_t b = a + 1; b < at.size(); ++b) {
                EXPECT_GE(glm::distance(at[a], at[b]), 99.0f) << "arrows " << a + 1 << " and " << b + 1;
                EXPECT_FALSE(Overlaps(figures[a], figures[b])) << "figures " << a + 1 << " and " << b + 1;
            }
        const engine::Projection view = run.View();
        const glm::vec3 v = view.ToView(rivals[0]->transform().position());
        const auto seen = view.WorldToScreen(rivals[0]->transform().position());
        const glm::vec2 towards = seen ? glm::vec2(seen->x - 720.0f, seen->y - 540.0f) : glm::vec2(v.x, -v.y);
        EXPECT_GT(glm::dot(glm::normalize(at[0] - glm::vec2(720.0f, 540.0f)), glm::normalize(towards)), 0.995f);
    }
}

}  // namespace
}  // namespace scenes
