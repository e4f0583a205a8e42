#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Projection.h"
#include "engine/render/Renderer.h"
#include "support/HeadlessRunner.h"

namespace engine {
namespace {

// A camera at the origin looking down +Z with a 90° vertical field on a 200 × 100 screen: one unit
// up at depth 1 is the top edge (50 pixels above the centre).
Projection Straight() { return Projection({0, 0, 0}, glm::quat(1, 0, 0, 0), 90.0f, 0.5f, 200, 100); }

TEST(Projection, MapsViewPointsToPixels) {
    struct Case {
        glm::vec3 world;
        glm::vec2 pixel;
    };
    const Case cases[] = {
        {{0, 0, 5}, {100, 50}},    // straight ahead: the centre
        {{0, 1, 1}, {100, 0}},     // top edge of the field of view
        {{0, -2, 2}, {100, 100}},  // bottom edge
        {{1, 0, 2}, {125, 50}},    // right of centre, farther away: smaller offset
        {{-3, 3, 6}, {75, 25}},
    };
    const Projection p = Straight();
    for (const Case& c : cases) {
        auto s = p.WorldToScreen(c.world);
        ASSERT_TRUE(s.has_value());
        EXPECT_NEAR(s->x, c.pixel.x, 1e-3f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s->y, c.pixel.y, 1e-3f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_FLOAT_EQ(s->z, c.world.z);
    }
    EXPECT_FALSE(p.WorldToScreen({0, 0, 0.2f}).has_value());  // inside the near plane
    EXPECT_FALSE(p.WorldToScreen({0, 0, -4}).has_value());    // behind the camera
}

TEST(Projection, FollowsTheCameraTransform) {
    // Turned to face −X (yaw 270°) and moved: a point ahead of it lands in the centre.
    Engine engine;
    GameObject& cam = engine.scene().CreateObject("Cam");
    cam.transform().SetPosition({10, 2, 0});
    cam.transform().SetEulerAngles({0, 270, 0});
    auto* camera = cam.AddComponent<Camera>();
    const Projection p = Projection::Of(*camera, 640, 480);
    auto s = p.WorldToScreen({4, 2, 0});
    ASSERT_TRUE(s.has_value());
    EXPECT_NEAR(s->x, 320.0f, 1e-2f);
    EXPECT_NEAR(s->y, 240.0f, 1e-2f);
    EXPECT_NEAR(s->z, 6.0f, 1e-4f);
}

TEST(Projection, ClipsPolygonsAtTheNearPlane) {
    const Projection p = Straight();
    auto v = [](float x, float z, float u) { return ViewVertex{{x, 0, z}, {u, 0}, glm::vec4(1)}; };
    struct Case {
        std::vector<ViewVertex> polygon;
        size_t corners;
    };
    const Case cases[] = {
        {{v(-1, 2, 0), v(1, 2, 1), v(1, 4, 1), v(-1, 4, 0)}, 4},    // all in front: kept as is
        {{v(-1, 0.1f, 0), v(1, 0.1f, 1), v(0, 0.2f, 0)}, 0},        // all behind: gone
        {{v(-1, -1, 0), v(1, -1, 1), v(1, 2, 1), v(-1, 2, 0)}, 4},  // half behind: two corners cut
        {{v(0, -1, 0), v(1, 3, 1), v(-1, 3, 0)}, 4},                // one corner behind: it becomes two
        {{v(0, -1, 0), v(1, 1, 1), v(0, 3, 1), v(-1, 1, 0)}, 5},    // a quad's corner: the most a drawn shape holds
    };
    for (const Case& c : cases) {
        auto out = p.ClipNear(c.polygon);
        ASSERT_EQ(out.size(), c.corners);
        for (const ViewVertex& corner : out) EXPECT_GE(corner.position.z, p.nearClip() - 1e-5f);
        // The same cut into the corners a draw item holds in place.
        Corners held;
        for (const ViewVertex& corner : c.polygon) held.push_back(corner);
        const Corners cut = p.ClipNear(held);
        ASSERT_EQ(cut.size(), c.corners);
        for (size_t i = 0; i < cut.size(); ++i) EXPECT_EQ(cut[i].position, out[i].position);
    }
    // The cut corners carry interpolated texture coordinates.
    auto out = p.ClipNear(cases[2].polygon);
    EXPECT_NEAR(out[0].uv.x, 1.0f, 1e-5f);
    EXPECT_NEAR(out[0].position.z, 0.5f, 1e-5f);
}

GameObject& Kite(Scene& scene, const char* name, glm::vec3 at, const char* texture) {
    GameObject& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    auto* r = o.AddComponent<Renderer>();
    r->shape = Renderer::Shape::Diamond;
    r->SetMaterial(Material::Make(name, texture));
    return o;
}

TEST(DrawList, SortsFarToNearAndSkipsWhatIsHidden) {
    Engine engine;
    Scene& scene = engine.scene();
    scene.CreateObject("Cam").AddComponent<Camera>();
    Kite(scene, "Near", {0, 0, 5}, "near.png");
    Kite(scene, "Far", {0, 0, 30}, "far.png");
    Kite(scene, "Middle", {1, 1, 12}, "middle.png");
    Kite(scene, "Behind", {0, 0, -5}, "behind.png");
    Kite(scene, "Off", {0, 0, 8}, "off.png").SetActive(false);
    Kite(scene, "Disabled", {0, 0, 9}, "disabled.png").GetComponent<Renderer>()->SetEnabled(false);

    Camera* camera = FindCamera(engine);
    ASSERT_NE(camera, nullptr);
    auto items = CollectDrawItems(engine, Projection::Of(*camera, 800, 600));
    std::vector<std::string> order;
    for (const DrawItem& item : items) order.push_back(*item.texture);
    EXPECT_EQ(order, (std::vector<std::string>{"far.png", "middle.png", "near.png"}));
    // A unit diamond at depth 5 spans its size in pixels: 600 / 2 / tan(30°) / 5 ≈ 104 px tall.
    const DrawItem& nearKite = items.back();
    ASSERT_EQ(nearKite.corners.size(), 4u);
    EXPECT_NEAR(nearKite.corners[2].position.y - nearKite.corners[0].position.y, 103.9f, 0.5f);
}

// Drawing goes by the engine's kept list of renderers: it must see each change made between frames.
TEST(DrawList, FollowsRenderersAddedHiddenAndDestroyed) {
    Engine engine;
    testsupport::HeadlessRunner run(engine);
    Scene& scene = engine.scene();
    scene.CreateObject("Cam").AddComponent<Camera>();
    GameObject& parent = scene.CreateObject("Parent");
    Kite(scene, "Far", {0, 0, 30}, "far.png").transform().SetParent(&parent.transform());
    auto drawn = [&] {
        std::vector<std::string> out;
        for (const DrawItem& item : CollectDrawItems(engine, Projection::Of(*FindCamera(engine), 800, 600)))
            out.push_back(*item.texture);
        return out;
    };
    EXPECT_EQ(drawn(), (std::vector<std::string>{"far.png"}));
    GameObject& near = Kite(scene, "Near", {0, 0, 5}, "near.png");
    EXPECT_EQ(drawn(), (std::vector<std::string>{"far.png", "near.png"}));
    near.GetComponent<Renderer>()->SetEnabled(false);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"far.png"}));
    near.GetComponent<Renderer>()->SetEnabled(true);
    parent.SetActive(false);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"near.png"}));
    parent.SetActive(true);
    engine.Destroy(&near);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"far.png"})) << "a destroy due is not drawn";
    run.Frames(1);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"far.png"}));
    // A camera that is switched off gives way to the next one.
    Camera* first = FindCamera(engine);
    auto* second = scene.CreateObject("Cam2").AddComponent<Camera>();
    first->SetEnabled(false);
    EXPECT_EQ(FindCamera(engine), second);
}

// The kept background is drawn anew only when the scenery watch says so: it must see every change of a
// static renderer, however it is made, and nothing else.
TEST(DrawList, SceneryWatchSeesEveryChangeOfTheSceneryAndNothingElse) {
    Engine engine;
    testsupport::HeadlessRunner run(engine);
    Scene& scene = engine.scene();
    GameObject& world = scene.CreateObject("World");
    GameObject& group = scene.CreateObject("Group", &world);
    GameObject& wall = scene.CreateObject("Wall", &group);
    auto* r = wall.AddComponent<Renderer>();
    r->isStatic = true;
    r->SetMaterial(Material::Make("Wall", "wall.png"));
    GameObject& kite = scene.CreateObject("Kite");
    kite.AddComponent<Renderer>();
    GameObject& other = scene.CreateObject("Other");
    SceneryWatch watch;
    uint64_t last = watch.Version(engine);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool seen;
    } cases[] = {
        {"nothing", [] {}, false},
        {"a moving renderer moves",
         [&] {
             kite.transform().Translate({1, 0, 0});
         },
         false},
        {"the wall is put where it is",
         [&] {
             wall.transform().SetLocalPosition({0, 0, 0});
         },
         false},
        {"the wall moves",
         [&] {
             wall.transform().Translate({0, 1, 0});
         },
         true},
        {"a grandparent turns",
         [&] {
             world.transform().Rotate({0, 10, 0});
         },
         true},
        {"a parent grows",
         [&] {
             group.transform().SetLocalScale({2, 2, 2});
         },
         true},
        {"the group moves under another parent", [&] { group.transform().SetParent(&other.transform()); }, true},
        {"the old grandparent moves",
         [&] {
             world.transform().Translate({5, 0, 0});
         },
         false},
        {"the new one moves",
         [&] {
             other.transform().Translate({5, 0, 0});
         },
         true},
        {"a new size",
         [&] {
             r->size = {3, 1};
         },
         true},
        {"a new shape", [&] { r->shape = Renderer::Shape::Diamond; }, true},
        {"a sway",
         [&] {
             r->drawEuler = {0, 0, 5};
         },
         true},
        {"painted over",
         [&] {
             r->material()->color = {1, 0, 0, 1};
         },
         true},
        {"another picture", [&] { r->material()->texture = "brick.png"; }, true},
        {"tiled",
         [&] {
             r->material()->tiling = {4, 4};
         },
         true},
        {"a look-alike material", [&] { r->SetMaterial(std::make_shared<Material>(*r->material())); }, false},
        {"no material", [&] { r->SetMaterials({}); }, true},
        {"hidden", [&] { r->SetEnabled(false); }, true},
        {"shown", [&] { r->SetEnabled(true); }, true},
        {"its parent switched off", [&] { group.SetActive(false); }, true},
        {"and on", [&] { group.SetActive(true); }, true},
        {"the kite becomes scenery", [&] { kite.GetComponent<Renderer>()->isStatic = true; }, true},
        {"a second piece added", [&] { kite.AddComponent<Renderer>()->isStatic = true; }, true},
        {"the kite destroyed",
         [&] {
             engine.Destroy(&kite);
             run.Frames(1);
         },
         true},
    };
    for (const Case& c : cases) {
        c.change();
        const uint64_t now = watch.Version(engine);
        EXPECT_EQ(now != last, c.seen) << c.what;
        EXPECT_EQ(watch.Version(engine), now) << c.what << ", looked at again";
        last = now;
    }
}

// One drawn piece of a string, seen across: the centre and the half width (fringe included) at its
// two ends. A piece is the run of items at one depth: fringe, core (when wider than the fringes), fringe.
struct Piece {
    glm::vec2 centreA, centreB;
    float halfA, halfB;
    float coreAlpha, edgeAlpha;
};

std::vector<Piece> Pieces(const std::vector<DrawItem>& items) {
    std::vector<Piece> pieces;
    for (size_t i = 0; i < items.size();) {
        size_t j = i;
        while (j < items.size() && items[j].depth == items[i].depth) ++j;
        const DrawItem& left = items[i];
        const DrawItem& right = items[j - 1];
        EXPECT_GE(j - i, 2u);
        auto xy = [](const ViewVertex& v) { return glm::vec2(v.position); };
        pieces.push_back(Piece{(xy(left.corners[0]) + xy(right.corners[3])) * 0.5f,
                               (xy(left.corners[1]) + xy(right.corners[2])) * 0.5f,
                               glm::distance(xy(left.corners[0]), xy(right.corners[3])) * 0.5f,
                               glm::distance(xy(left.corners[1]), xy(right.corners[2])) * 0.5f, left.corners[3].color.a,
                               left.corners[0].color.a});
        i = j;
    }
    return pieces;
}

// Each piece ends where the next nearer one starts, at the same width: no break, no offset.
void ExpectContinuous(const std::vector<Piece>& pieces) {
    for (size_t k = 1; k < pieces.size(); ++k) {
        EXPECT_NEAR(glm::distance(pieces[k].centreB, pieces[k - 1].centreA), 0.0f, 1e-2f) << "after piece " << k;
        EXPECT_NEAR(pieces[k].halfB, pieces[k - 1].halfA, 1e-2f) << "after piece " << k;
    }
}

TEST(DrawList, StringsAreSoftEdgedStripsWiderThanAPixel) {
    Engine engine;
    Scene& scene = engine.scene();
    scene.CreateObject("Cam").AddComponent<Camera>();
    auto* line = scene.CreateObject("String").AddComponent<LineRenderer>();
    line->SetPosition(0, {0, -1, 2});
    line->SetPosition(1, {30, 5, 80});  // far and slanting: thinner than a pixel without the least width
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    auto items = CollectDrawItems(engine, Projection::Of(*FindCamera(engine), 800, 600));
    const std::vector<Piece> pieces = Pieces(items);
    ASSERT_EQ(pieces.size(), 8u);  // in pieces along its length
    for (const Piece& piece : pieces) {
        // A solid middle fading to clear over a pixel each side: every pixel it crosses gets some of it.
        EXPECT_GE(piece.halfA, 1.09f);
        EXPECT_GE(piece.halfB, 1.09f);
        EXPECT_FLOAT_EQ(piece.coreAlpha, 1.0f);
        EXPECT_FLOAT_EQ(piece.edgeAlpha, 0.0f);
    }
    ExpectContinuous(pieces);
    // The near end is a wide strip with a solid core between its fringes.
    size_t nearest = 0;
    while (nearest < items.size() && items[nearest].depth != items.back().depth) ++nearest;
    EXPECT_EQ(items.size() - nearest, 3u);
    // Colours run from the start colour (near the camera, drawn last) to the end colour.
    EXPECT_NEAR(items.back().corners[3].color.r, 1.0f, 1e-5f);
    EXPECT_NEAR(items.front().corners[2].color.b, 1.0f, 1e-5f);
}

// A hanging string bows below its chord by its sag in the middle, keeps both ends where they are, and
// stays whole; a string hanging straight down has nothing to bow across.
TEST(DrawList, HangingStringBowsBelowItsChordBetweenItsEnds) {
    Engine engine;
    Scene& scene = engine.scene();
    scene.CreateObject("Cam").AddComponent<Camera>();
    auto* line = scene.CreateObject("String").AddComponent<LineRenderer>();
    line->SetPosition(0, {-10, 0, 20});
    line->SetPosition(1, {10, 0, 40});
    line->sag = 2.0f;
    const Projection view = Projection::Of(*FindCamera(engine), 800, 600);
    const std::vector<Piece> pieces = Pieces(CollectDrawItems(engine, view));
    ASSERT_EQ(pieces.size(), 8u);
    ExpectContinuous(pieces);
    float lowest = -1e9f;
    for (const Piece& p : pieces) lowest = std::max({lowest, p.centreA.y, p.centreB.y});
    EXPECT_NEAR(lowest, view.WorldToScreen({0, -2, 30})->y, 1.5f) << "the middle hangs by the sag";
    const glm::vec3 near = *view.WorldToScreen({-10, 0, 20}), far = *view.WorldToScreen({10, 0, 40});
    EXPECT_NEAR(glm::distance(pieces.back().centreA, glm::vec2(near)), 0.0f, 0.5f);
    EXPECT_NEAR(glm::distance(pieces.front().centreB, glm::vec2(far)), 0.0f, 0.5f);

    line->SetPosition(0, {0, 0, 20});
    line->SetPosition(1, {0, 10, 20.5f});
    for (const Piece& p : Pieces(CollectDrawItems(engine, view))) EXPECT_NEAR(p.centreA.x, 400.0f, 0.5f);
}

TEST(DrawList, StringThroughTheNearPlaneIsOneStripEndingAtTheCut) {
    Engine engine;
    Scene& scene = engine.scene();
    scene.CreateObject("Cam").AddComponent<Camera>();  // at the origin, near plane at 0.3
    auto* line = scene.CreateObject("String").AddComponent<LineRenderer>();
    const glm::vec3 behind{0.5f, -2.0f, -3.0f}, ahead{2.0f, 3.0f, 16.0f};
    line->SetPosition(0, behind);
    line->SetPosition(1, ahead);
    line->startWidth = 0.02f;
    line->endWidth = 0.2f;
    const Projection projection = Projection::Of(*FindCamera(engine), 800, 600);
    const std::vector<Piece> pieces = Pieces(CollectDrawItems(engine, projection));
    // The first eighth lies wholly behind the camera; the second is cut.
    ASSERT_EQ(pieces.size(), 7u);
    ExpectContinuous(pieces);
    const float t = (projection.nearClip() - behind.z) / (ahead.z - behind.z);
    const glm::vec3 cut = projection.ToScreen(glm::mix(behind, ahead, t));
    EXPECT_NEAR(pieces.back().centreA.x, cut.x, 0.05f);
    EXPECT_NEAR(pieces.back().centreA.y, cut.y, 0.05f);
    // Its width there is the string's at that depth, fringe included.
    const float half =
        glm::mix(line->startWidth, line->endWidth, t) * 0.5f * projection.pixelsPerUnitAt(projection.nearClip());
    EXPECT_NEAR(pieces.back().halfA, half + 0.5f, 0.05f);
    // The far end is where the string ends.
    const glm::vec3 end = projection.ToScreen(projection.ToView(ahead));
    EXPECT_NEAR(pieces.front().centreB.x, end.x, 0.05f);
    EXPECT_NEAR(pieces.front().centreB.y, end.y, 0.05f);
}

TEST(DrawList, TiledGroundIsCutIntoOneCellPerRepeat) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject& cam = scene.CreateObject("Cam");
    cam.transform().SetPosition({0, 50, -10});
    cam.transform().SetEulerAngles({60, 0, 0});  // looking down steeply: little depth change per cell
    cam.AddComponent<Camera>();
    GameObject& ground = scene.CreateObject("Ground");
    ground.transform().SetEulerAngles({90, 0, 0});
    ground.transform().SetPosition({0, 0, 20});
    auto* r = ground.AddComponent<Renderer>();
    r->size = {4, 4};
    r->SetMaterial(Material::Make("Ground", "ground.png"));
    r->material()->tiling = {2, 2};
    auto items = CollectDrawItems(engine, Projection::Of(*FindCamera(engine), 800, 600));
    ASSERT_EQ(items.size(), 4u);
    for (const DrawItem& cell : items)
        for (const ViewVertex& v : cell.corners) {
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.x, 1.0f);
        }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

DrawItem Box(float x, float y) {
    DrawItem item;
    for (glm::vec2 d : {glm::vec2(0, 0), glm::vec2(10, 0), glm::vec2(10, 10), glm::vec2(0, 10)})
        item.corners.push_back(ViewVertex{{x + d.x, y + d.y, 1}, {0, 0}, glm::vec4(1)});
    return item;
}

TEST(DrawList, SameTextureGathersOnlyWhereNothingBetweenIsCovered) {
    const int a = 0, b = 0;
    struct Case {
        std::vector<glm::vec2> boxes;
        std::vector<const void*> keys;
        std::vector<size_t> order;
    };
    const Case cases[] = {
        // The middle box of another texture lies apart: the two "a" boxes go together.
        {{{0, 0}, {50, 0}, {100, 0}}, {&a, &b, &a}, {0, 2, 1}},
        // It lies under the last box: that one must still be drawn after it.
        {{{0, 0}, {95, 0}, {100, 0}}, {&a, &b, &a}, {0, 1, 2}},
        // A run further back is reached past runs that are not touched.
        {{{0, 0}, {50, 0}, {80, 0}, {200, 0}}, {&a, &b, &b, &a}, {0, 3, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<DrawItem> items;
        for (glm::vec2 p : c.boxes) items.push_back(Box(p.x, p.y));
        EXPECT_EQ(BatchOrder(items, c.keys), c.order);
    }
}

}  // namespace
}  // namespace engine
