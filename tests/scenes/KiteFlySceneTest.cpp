#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/common/StoreKeys.h"
#include "game/flight/AI_Kite.h"
#include "game/flight/AI_Spawing.h"
#include "game/flight/Detect_Patch.h"
#include "game/flight/Drow_Line.h"
#include "game/flight/Kite_Fly.h"
#include "game/level/PlayArea.h"
#include "scenes/KiteFlyScene.h"
#include "scenes/Scenes.h"
#include "support/HeadlessRunner.h"

namespace scenes {
namespace {

TEST(KiteFlyScene, ExposesTheObjectsTheLevelPartBuildsOn) {
    engine::Engine engine;
    engine::Scene scene(engine, "Kite_Fly");
    const KiteFlyObjects objects = BuildKiteFlyFlight(scene);
    ASSERT_NE(objects.camera, nullptr);
    EXPECT_NE(objects.camera->GetComponent<engine::Camera>(), nullptr);
    ASSERT_NE(objects.playerKite, nullptr);
    EXPECT_EQ(objects.playerKite->GetComponent<game::Kite_Fly>(), objects.kiteFly);
    EXPECT_NE(objects.playerAnchor->GetComponent<game::Detect_Patch>(), nullptr);
    EXPECT_NE(objects.world, nullptr);
    ASSERT_NE(objects.canvas, nullptr);
    EXPECT_EQ(objects.hud->parent(), objects.canvas);
    EXPECT_GE(objects.spawners.size(), 3u);
    for (engine::GameObject* s : objects.spawners) EXPECT_TRUE(s->GetComponent<game::AI_Spawing>()->prefab);
}

// The play scene as the game runs it, with a store the test can fill first.
class FlightSceneTest : public ::testing::Test {
protected:
    FlightSceneTest() {
        engine.Provide<engine::ProgressStore>(store.get());
        RegisterScenes(engine);
    }
    void Load() {
        engine.LoadScene("Kite_Fly");
        run.Frames(2);
        kite = engine.Find("Player_Kite");
        fly = kite->GetComponent<game::Kite_Fly>();
    }
    // Where the kite is seen from the camera: degrees right of and above the middle of the view.
    glm::vec2 Seen() {
        const engine::Transform& cam = engine.Find("Main Camera")->transform();
        const glm::vec3 d = glm::inverse(cam.rotation()) * (kite->transform().position() - cam.position());
        return {glm::degrees(std::atan2(d.x, d.z)), glm::degrees(std::atan2(d.y, d.z))};
    }
    // Sets the string length and flies for some seconds, fighting off crossings, with the kite in the
    // view (60 degrees high, 16:9) on every frame.
    void FlyInView(float metres, int seconds) {
        auto* patch = engine.Find("Patch_BT")->GetComponent<engine::Button>();
        engine.Find("KiteFly_Slider")->GetComponent<engine::Slider>()->SetValue(metres);
        for (int f = 0; f < seconds * 60; ++f) {
            run.Frames(1);
            if (game::Kite_Fly::Kite_Patch == 1.0f && f % 10 == 0) patch->Click();
            const glm::vec2 seen = Seen();
            ASSERT_LT(std::abs(seen.x), 45.0f);
            ASSERT_LT(std::abs(seen.y), 29.0f);
        }
    }

    std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::InMemory();
    engine::Engine engine{5};
    testsupport::HeadlessRunner run{engine};
    engine::GameObject* kite = nullptr;
    game::Kite_Fly* fly = nullptr;
};

// Let out from the start to any length the slider offers, or let right out and pulled right back
// in, the kite stays in the view and settles at the length asked for.
TEST_F(FlightSceneTest, KiteStaysInViewAtEveryStringLength) {
    const std::vector<std::vector<float>> flights = {{1990.0f}, {1000.0f}, {150.0f}, {1990.0f, 150.0f}};
    for (const auto& lengths : flights) {
        Load();
        auto* slider = engine.Find("KiteFly_Slider")->GetComponent<engine::Slider>();
        EXPECT_EQ(slider->minValue, 150.0f);
        EXPECT_EQ(slider->maxValue, 1990.0f);
        for (float wanted : lengths) {
            SCOPED_TRACE(wanted);
            ASSERT_NO_FATAL_FAILURE(FlyInView(wanted, 30));
            EXPECT_NEAR(20.0f * fly->distance(), wanted, 2.0f);
        }
        EXPECT_EQ(game::Kite_Fly::Cut_PlayerKite, 0);
    }
}

// A long flight with nobody on the stick: every pull and let-out lifts the kite a little, so after a
// few sweeps of the slider it has climbed far above where it started, yet the camera keeps it in view.
TEST_F(FlightSceneTest, UnsteeredKiteStaysInViewOverALongFlight) {
    Load();
    for (int sweep = 0; sweep < 3; ++sweep)
        for (float wanted : {1990.0f, 150.0f, 800.0f, 400.0f}) {
            SCOPED_TRACE(testing::Message() << "sweep " << sweep << " to " << wanted);
            ASSERT_NO_FATAL_FAILURE(FlyInView(wanted, 25));
        }
    EXPECT_EQ(game::Kite_Fly::Cut_PlayerKite, 0);
}

// Started straight into play (no home screen has written the first-run values): level 1, no error.
TEST_F(FlightSceneTest, AFreshStoreStartsAtLevelOneQuietly) {
    engine::Log::Capture log;
    Load();
    EXPECT_EQ(store->GetInt(game::keys::kLevelNo), 1);
    for (const engine::Log::Line& line : log.lines()) EXPECT_FALSE(line.error) << line.text;
}

// Tampered stored values: the kite number outside the garage dresses the kite as kite 1, odd
// counters and switches change nothing else, and the scene runs.
TEST_F(FlightSceneTest, StoredValuesNeverBreakTheScene) {
    struct Case {
        int selected;
        const char* texture;
    } cases[] = {{0, "kites/kite_01.png"},       {1, "kites/kite_01.png"},      {5, "kites/kite_05.png"},
                 {60, "kites/kite_60.png"},      {61, "kites/kite_01.png"},     {-1, "kites/kite_01.png"},
                 {INT_MAX, "kites/kite_01.png"}, {INT_MIN, "kites/kite_01.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        store->SetInt(game::keys::kSelectedKite, c.selected);
        store->SetInt(game::keys::kTapTapHint, c.selected);
        store->SetInt(game::keys::kVibration, c.selected);
        Load();
        run.Frames(60);
        EXPECT_EQ(kite->GetComponent<engine::Renderer>()->material()->texture, c.texture);
    }
}

TEST_F(FlightSceneTest, RestartFliesAFreshKite) {
    Load();
    run.Frames(120);
    game::Kite_Fly::Kite_Patch = 1.0f;
    game::Kite_Fly::Cut_PlayerKite = 1;
    const int loads = engine.sceneLoads();
    engine::Ref<engine::GameObject> old(kite);
    fly->Restart();
    run.Frames(2);
    EXPECT_EQ(engine.sceneLoads(), loads + 1);
    EXPECT_FALSE(old);
    EXPECT_EQ(game::Kite_Fly::Kite_Patch, 0.0f);
    EXPECT_EQ(game::Kite_Fly::Cut_PlayerKite, 0);
    EXPECT_EQ(engine.scene().name(), "Kite_Fly");
}

TEST_F(FlightSceneTest, SpaceTapsThePatchButton) {
    Load();
    auto* detect = engine.Find("Player_StartPOS")->GetComponent<game::Detect_Patch>();
    game::Kite_Fly::Kite_Patch = 1.0f;
    engine.input().PressKey(engine::Key::Space);
    run.Frames(1);
    engine.input().ReleaseKey(engine::Key::Space);
    run.Frames(1);
    EXPECT_EQ(detect->Patch_Tap_Val, 1.0f);
    engine.time().SetTimeScale(0.0f);
    engine.input().PressKey(engine::Key::Space);
    run.Frames(1);
    engine.input().ReleaseKey(engine::Key::Space);
    EXPECT_EQ(detect->Patch_Tap_Val, 1.0f) << "not while paused";
    engine.time().SetTimeScale(1.0f);
    game::Kite_Fly::Kite_Patch = 0.0f;
}

// Paused, nothing in the air moves and no timer runs: the opponents' flight routines hold their
// waits, and a slot's respawn wait stands still.
TEST_F(FlightSceneTest, PauseFreezesEveryKiteAndTimer) {
    Load();
    run.Frames(3 * 60);
    std::vector<std::pair<engine::GameObject*, glm::vec3>> kites;
    std::vector<int> waits;
    for (const auto& o : engine.scene().objects())
        if (auto* ai = o->GetComponent<game::AI_Kite>()) {
            kites.emplace_back(o.get(), o->transform().position());
            waits.push_back(ai->rr());
        }
    ASSERT_FALSE(kites.empty());
    kites.emplace_back(kite, kite->transform().position());
    engine.time().SetTimeScale(0.0f);
    run.Frames(60 * 60);
    for (auto& [object, at] : kites) EXPECT_EQ(object->transform().position(), at) << object->name();
    size_t i = 0;
    for (const auto& o : engine.scene().objects())
        if (auto* ai = o->GetComponent<game::AI_Kite>()) {
            EXPECT_EQ(ai->rr(), waits[i++]);
        }
    engine.time().SetTimeScale(1.0f);
    run.Frames(1);
    EXPECT_NE(kite->transform().position(), kites.back().second) << "and it flies on when resumed";
}

}  // namespace
}  // namespace scenes

namespace scenes {
namespace {

// The drawn strings hang, more when long, yet every string volume stays the straight box from its
// anchor to its kite: the duel meets strings exactly where it did before they hung.
TEST_F(FlightSceneTest, StringsHangWhenDrawnWhileTheirVolumesStayStraight) {
    Load();
    engine.Find("KiteFly_Slider")->GetComponent<engine::Slider>()->SetValue(1500.0f);
    int hanging = 0;
    for (int f = 0; f < 20 * 60; ++f) {
        run.Frames(1);
        for (const auto& o : engine.scene().objects()) {
            auto* line = o->GetComponent<engine::LineRenderer>();
            auto* draw = o->GetComponent<game::Drow_Line>();
            if (!line || !draw || !line->enabled() || !draw->Start_POS || !draw->End_POS) continue;
            engine::GameObject* anchor = draw->Start_POS.get();
            auto* box = anchor->GetComponent<engine::BoxCollider>();
            const glm::vec3 chord = draw->End_POS->transform().position() - anchor->transform().position();
            const float length = glm::length(chord);
            if (length < 10.0f || !box || box->size.z == 0.0f) continue;
            if (line->sag > 0.02f * length) ++hanging;
            // Along the straight chord from the anchor, as long as it, as thin as ever.
            ASSERT_NEAR(box->size.z, length, 0.12f) << o->name();
            EXPECT_FLOAT_EQ(box->size.x, 0.1f);
            EXPECT_FLOAT_EQ(box->size.y, 0.1f);
            EXPECT_NEAR(box->center.z, 0.5f * box->size.z, 1e-4f);
            EXPECT_GT(glm::dot(anchor->transform().forward(), chord / length), 0.999f) << o->name();
        }
    }
    EXPECT_GT(hanging, 20 * 60) << "the player's string and the rivals' hang as drawn";
}

}  // namespace
}  // namespace scenes

#include "engine/ui/Widget.h"
#include "game/level/FirstRunCoach.h"
#include "support/Pilot.h"

namespace scenes {
namespace {

// A fresh save's first level is coached: the slider's cue until the string is let out, the stick's
// until the first duel, PATCH's through that duel, which runs slowed, then never again on that save.
TEST_F(FlightSceneTest, TheFirstLevelIsCoachedOnceWithItsFirstDuelSlowed) {
    using Step = game::FirstRunCoach::Step;
    Load();
    auto* coach = engine.Find("Coach")->GetComponent<game::FirstRunCoach>();
    EXPECT_EQ(coach->step(), Step::String);
    EXPECT_TRUE(engine.Find("Coach_String_Cue") && engine.Find("Coach_Skip"));
    testsupport::Pilot pilot(engine);
    pilot.SetLength(1200.0f);
    run.Frames(1);
    EXPECT_EQ(coach->step(), Step::Steer);
    EXPECT_TRUE(engine.Find("Coach_Steer_Cue") && !engine.Find("Coach_String_Cue"));

    float slowest = 1.0f;
    bool cueInDuel = true;
    int duels = 0;
    bool wasOn = false;
    pilot.everyFrame = [&] {
        const bool on = game::Kite_Fly::Kite_Patch == 1.0f;
        duels += on && !wasOn ? 1 : 0;
        wasOn = on;
        slowest = std::min(slowest, engine.time().timeScale());
        if (on && duels == 1) cueInDuel = cueInDuel && engine.Find("Coach_Patch_Cue") != nullptr;
    };
    for (int i = 0; i < 600 && (duels == 0 || wasOn); ++i) pilot.Sweep(0.1f);
    ASSERT_EQ(duels, 1);
    EXPECT_EQ(slowest, game::FirstRunCoach::kDuelTimeScale);
    EXPECT_TRUE(cueInDuel);
    EXPECT_EQ(engine.time().timeScale(), 1.0f) << "the game runs at its own pace once the duel is over";
    EXPECT_EQ(coach->step(), Step::Off);
    EXPECT_FALSE(engine.Find("Coach_Skip"));
    EXPECT_EQ(store->GetInt(game::keys::kCoachDone), game::keys::kFirstRunDone);

    store->SetInt(game::keys::kLevelNo, 1);
    Load();
    EXPECT_EQ(engine.Find("Coach")->GetComponent<game::FirstRunCoach>()->step(), Step::Off);
    EXPECT_FALSE(engine.Find("Coach_String_Cue"));
}

// Skipped, the coach goes for good; a pause during the slowed duel is never undone by it; a save past
// level 1 is never coached.
TEST_F(FlightSceneTest, TheCoachCanBeSkippedAndLeavesPauseAlone) {
    Load();
    auto* coach = engine.Find("Coach")->GetComponent<game::FirstRunCoach>();
    ASSERT_TRUE(engine.Find("Coach_Skip")->GetComponent<engine::Button>()->Click());
    run.Frames(1);
    EXPECT_EQ(coach->step(), game::FirstRunCoach::Step::Off);
    EXPECT_FALSE(engine.Find("Coach_String_Cue"));
    EXPECT_EQ(store->GetInt(game::keys::kCoachDone), game::keys::kFirstRunDone);

    store->SetInt(game::keys::kCoachDone, 0);
    Load();
    coach = engine.Find("Coach")->GetComponent<game::FirstRunCoach>();
    game::Kite_Fly::Kite_Patch = 1.0f;
    run.Frames(1);
    EXPECT_EQ(engine.time().timeScale(), game::FirstRunCoach::kDuelTimeScale);
    engine.time().SetTimeScale(0.0f);  // paused
    game::Kite_Fly::Kite_Patch = 0.0f;
    run.Frames(1);
    EXPECT_EQ(engine.time().timeScale(), 0.0f);

    store->SetInt(game::keys::kCoachDone, 0);
    store->SetInt(game::keys::kLevelNo, 2);
    engine.time().SetTimeScale(1.0f);
    Load();
    EXPECT_EQ(engine.Find("Coach")->GetComponent<game::FirstRunCoach>()->step(), game::FirstRunCoach::Step::Off);
}

}  // namespace
}  // namespace scenes

#include "game/flight/FlightView.h"
#include "game/flight/FollowKite.h"
#include "game/flight/OwnKiteMarker.h"
#include "game/flight/RivalArrows.h"

namespace scenes {
namespace {

// Every rival out of view for long: their arrows grow, and after 8 s "rival over here" stands by the
// nearest one's arrow for a few seconds.
TEST_F(FlightSceneTest, RivalsLongOutOfViewGetGrowingArrowsAndACue) {
    store->SetInt(game::keys::kLevelNo, 5);
    Load();
    auto* arrows = engine.Find("Markers")->GetComponent<game::RivalArrows>();
    engine.Find("Main Camera")->GetComponent<game::FollowKite>()->SetEnabled(false);
    engine.Find("Main Camera")->transform().SetEulerAngles({300.0f, 180.0f, 0.0f});  // looking back and up
    float biggest = 0.0f;
    bool cued = false;
    for (int f = 0; f < 12 * 60; ++f) {
        run.Frames(1);
        if (engine::GameObject* arrow = engine.Find("Rival_Arrow_Picture"))
            biggest = std::max(biggest, arrow->transform().localScale().x);
        cued = cued || engine.Find("Rival_Over_Here") != nullptr;
        if (f == 7 * 60) {
            EXPECT_FALSE(cued) << "not before 8 s";
        }
    }
    EXPECT_GT(arrows->unseenSeconds(), 11.0f);
    EXPECT_GT(biggest, 1.5f);
    EXPECT_TRUE(cued);
    EXPECT_FALSE(engine.Find("Rival_Over_Here")) << "a short cue";
}

// The kite under a control the camera does not turn it clear of is ringed over the HUD, and only then.
TEST_F(FlightSceneTest, TheKiteUnderTheHudIsMarked) {
    Load();
    engine.Find("Main Camera")->GetComponent<game::FollowKite>()->SetEnabled(false);
    auto* own = engine.Find("Own_Kite_Layer")->GetComponent<game::OwnKiteMarker>();
    run.Frames(2);
    EXPECT_FALSE(own->marking());
    EXPECT_FALSE(engine.Find("Own_Kite_Marker"));
    const auto view = game::FlightView::Of(engine, *engine.Find("Main Camera"));
    const auto box = game::KiteCanvasBox(view, *kite);
    ASSERT_TRUE(box);
    auto* stick = engine.Find("Joystick")->GetComponent<engine::Widget>();
    const glm::vec2 was = stick->position;
    stick->anchor = {0.0f, 0.0f};
    stick->position = box->center();
    run.Frames(1);
    EXPECT_TRUE(own->marking());
    ASSERT_TRUE(engine.Find("Own_Kite_Marker"));
    const glm::vec2 at = engine.Find("Own_Kite_Marker")->GetComponent<engine::Widget>()->CanvasRect().center();
    EXPECT_LT(glm::distance(at, game::KiteCanvasBox(view, *kite)->center()), 20.0f);
    stick->anchor = {0.0f, 1.0f};
    stick->position = was;
    run.Frames(1);
    EXPECT_FALSE(own->marking());
}

}  // namespace
}  // namespace scenes

#include "game/flight/DuelMarks.h"

namespace scenes {
namespace {

// In a duel the card counts the taps against the four needed, pops at each tap and turns from the
// rival's tint to the player's at the fourth.
TEST_F(FlightSceneTest, TheDuelCardCountsPopsAndShowsWhoIsAhead) {
    store->SetInt(game::keys::kLevelNo, 5);
    Load();
    auto* marks = engine.Find("Markers")->GetComponent<game::DuelMarks>();
    auto* duel = engine.Find("Player_StartPOS")->GetComponent<game::Detect_Patch>();
    game::Kite_Fly::Kite_Patch = 1.0f;
    run.Frames(1);
    ASSERT_TRUE(engine.Find("Patch_Tap_Card"));
    EXPECT_EQ(marks->Tap_Card->color, marks->behind);
    for (int tap = 1; tap <= 4; ++tap) {
        duel->Patch_Button();
        run.Frames(1);
        EXPECT_EQ(marks->Tap_Count->text, std::to_string(tap) + " / 4");
        EXPECT_GT(marks->Tap_Count->transform().localScale().x, 1.2f) << "a pop at tap " << tap;
        run.Frames(20);
        EXPECT_FLOAT_EQ(marks->Tap_Count->transform().localScale().x, 1.0f);
        EXPECT_EQ(marks->Tap_Card->color, tap >= 4 ? marks->ahead : marks->behind) << tap;
    }
    game::Kite_Fly::Kite_Patch = 0.0f;
    run.Frames(1);
    EXPECT_FALSE(engine.Find("Patch_Tap_Card"));
}

}  // namespace
}  // namespace scenes
