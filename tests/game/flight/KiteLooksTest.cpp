/*
 * Checks how kites and their strings are dressed: Drow_Line colours a line and stretches it
 * between two objects, Texture_Change and Material_AI_Player put a material from a list into the
 * renderer's first slot, and Look_Kite turns the anchor to its kite. The player's choice comes
 * from the store and other kites draw at random. The components get their lists and targets right
 * after AddComponent, and the next run.Frames lets them act on these.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "game/common/StoreKeys.h"
#include "game/flight/Drow_Line.h"
#include "game/flight/FlightFixture.h"
#include "game/flight/KiteMaterial.h"
#include "game/flight/Look_Kite.h"
#include "game/flight/Material_AI_Player.h"
#include "game/flight/Texture_Change.h"

namespace game {
namespace {

using Materials = std::vector<engine::MaterialRef>;

Materials Numbered(int count) {
    Materials list;
    for (int i = 0; i < count; ++i) list.push_back(engine::Material::Make(std::to_string(i)));
    return list;
}

class KiteLooksTest : public testing::FlightFixture {
protected:
    // Each call makes a new object, so one test can dress many kites. The second slot is there to
    // show that dressing leaves it alone.
    engine::Renderer& Kite() {
        auto* r = Object("Kite").AddComponent<engine::Renderer>();
        r->SetMaterials({original, extra});
        return *r;
    }
    engine::MaterialRef original = engine::Material::Make("Original");
    engine::MaterialRef extra = engine::Material::Make("Second slot");
};

TEST_F(KiteLooksTest, StringColoursAreTheTableWithGreyTwice) {
    const glm::vec4 table[] = {{0, 0, 0, 1},          {0, 0, 1, 1}, {0, 1, 1, 1},
                               {0.5f, 0.5f, 0.5f, 1}, {0, 1, 0, 1}, {0.5f, 0.5f, 0.5f, 1},
                               {1, 0, 1, 1},          {1, 1, 1, 1}, {1, 0.92156863f, 0.015686275f, 1},
                               {1, 0, 0, 1}};
    for (int n = 0; n < 10; ++n) {
        const glm::vec4 c = Drow_Line::Colour(n);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[i], table[n][i], 1e-6f) << "colour " << n;
    }
    engine::Log::Capture log;
    // A number past the table gives black, its first entry, and logs a message.
    EXPECT_EQ(Drow_Line::Colour(10), table[0]);
    EXPECT_TRUE(log.Contains("is not one of 0"));
}

TEST_F(KiteLooksTest, LineIsOneColourBetweenItsTwoEnds) {
    engine::GameObject& a = Object("A", {1, 2, 3});
    engine::GameObject& b = Object("B", {-4, 5, 6});
    std::vector<Drow_Line*> lines;
    for (int i = 0; i < 12; ++i) {
        engine::GameObject& o = Object("Line");
        o.AddComponent<engine::LineRenderer>();
        auto* draw = o.AddComponent<Drow_Line>();
        draw->Start_POS = &a;
        draw->End_POS = &b;
        lines.push_back(draw);
    }
    run.Frames(1);
    // Moved after the first frame, so a line drawn just once would still end at (-4, 5, 6).
    b.transform().SetPosition({7, 8, 9});
    run.Frames(1);
    bool differ = false;
    for (Drow_Line* d : lines) {
        engine::LineRenderer& l = *d->l;
        EXPECT_EQ(l.startColor, l.endColor);
        EXPECT_EQ(l.startColor, d->startColour());
        EXPECT_EQ(l.material->shader, "Sprites/Default");
        EXPECT_FLOAT_EQ(l.startWidth, 0.025f);
        EXPECT_FLOAT_EQ(l.endWidth, 0.025f);
        EXPECT_EQ(l.GetPosition(0), glm::vec3(1, 2, 3));
        EXPECT_EQ(l.GetPosition(1), glm::vec3(7, 8, 9)) << "redrawn every frame";
        differ = differ || d->startColour() != lines.front()->startColour();
    }
    EXPECT_TRUE(differ) << "colours are drawn at random";
}

TEST_F(KiteLooksTest, MaterialNumberRule) {
    // Stored numbers count from 1 and list indices from 0: 60 becomes 59, while 1, 0 and negative
    // numbers all become 0.
    const int ks[] = {-3, 0, 1, 2, 3, 60};
    const int indices[] = {0, 0, 0, 1, 2, 59};
    for (size_t i = 0; i < std::size(ks); ++i) EXPECT_EQ(MaterialIndex(ks[i]), indices[i]) << ks[i];
}

// Tampered or odd stored values never break the player's kite: outside the list it wears the first.
TEST_F(KiteLooksTest, PlayerKiteWearsTheSelectedKiteWhateverIsStored) {
    // Past the end of the list the first material is worn, not the last: 61 with 60 materials
    // gives index 0. The lowest int is included because subtracting 1 from it would overflow. The
    // case without a stored value must run first, as the key stays in the store afterwards.
    struct Case {
        bool stored;
        int selected;
        int index;
    } cases[] = {{false, 0, 0}, {true, 0, 0},          {true, 1, 0},
                 {true, 3, 2},  {true, 60, 59},        {true, -7, 0},
                 {true, 61, 0}, {true, 2147483647, 0}, {true, -2147483647 - 1, 0}};
    const Materials garage = Numbered(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        if (c.stored) store->SetInt(keys::kSelectedKite, c.selected);
        engine::Renderer& kite = Kite();
        auto* dress = kite.gameObject().AddComponent<Texture_Change>();
        dress->PlayerKite = true;
        dress->Kite_Mat = garage;
        run.Frames(1);
        EXPECT_EQ(kite.material(), garage[size_t(c.index)]);
        ASSERT_EQ(kite.materials().size(), 2u) << "only the first slot changes";
        EXPECT_EQ(kite.materials()[1], extra);
        EXPECT_EQ(dress->mats, kite.materials());
    }
}

TEST_F(KiteLooksTest, EmptyListOrNoRendererLeavesTheKiteAsItIs) {
    engine::Log::Capture log;
    engine::Renderer& kite = Kite();
    kite.gameObject().AddComponent<Texture_Change>()->PlayerKite = true;
    engine::Renderer& opponent = Kite();
    opponent.gameObject().AddComponent<Material_AI_Player>();
    // This one has a list but nothing to put it on, so it logs the missing renderer and not an
    // empty list.
    Object("Bare").AddComponent<Texture_Change>()->Kite_Mat = Numbered(3);
    run.Frames(2);
    EXPECT_EQ(kite.material(), original);
    EXPECT_EQ(opponent.material(), original);
    // One message for each of the two kites with an empty list, although two frames ran: the
    // complaint is not repeated every frame.
    EXPECT_EQ(log.Count("no materials to choose from"), 2);
    EXPECT_TRUE(log.Contains("has no renderer"));
}

// Random draws: with n materials index 0 comes up twice as often, the last never.
TEST_F(KiteLooksTest, RandomMaterialsFavourTheFirstAndNeverTheLast) {
    // The outcome is as if a number from 0 to count - 1 went through MaterialIndex. With 4
    // materials, 0, 1, 2, 3 become 0, 0, 1, 2, so about 200, 100 and 100 of 400 kites; with 2,
    // both numbers become 0 and every kite wears the first.
    struct Case {
        int count;
        bool opponent;
    } cases[] = {{2, true}, {2, false}, {4, true}, {4, false}};
    for (const Case& c : cases) {
        const Materials list = Numbered(c.count);
        std::vector<int> seen(size_t(c.count), 0);
        for (int i = 0; i < 400; ++i) {
            engine::Renderer& kite = Kite();
            if (c.opponent)
                kite.gameObject().AddComponent<Material_AI_Player>()->AI_Mat = list;
            else
                kite.gameObject().AddComponent<Texture_Change>()->Kite_Mat = list;
            run.Frames(1);
            for (int m = 0; m < c.count; ++m) seen[size_t(m)] += kite.material() == list[size_t(m)] ? 1 : 0;
            engine.Destroy(&kite.gameObject());
        }
        SCOPED_TRACE(::testing::Message() << c.count << (c.opponent ? " opponent" : " kite"));
        EXPECT_EQ(seen.back(), 0);
        // Adding up to 400 also proves that no kite kept its original material.
        EXPECT_EQ(seen.front() + (c.count > 2 ? seen[1] + seen[2] : 0), 400);
        if (c.count > 2) {
            // About 200 against 100 is expected; asking for more than one and a half times leaves
            // room for chance.
            EXPECT_GT(seen[0], seen[1] * 3 / 2) << "the first twice as often";
        }
    }
}

TEST_F(KiteLooksTest, LookKiteKeepsTheAnchorFacingItsKite) {
    engine::GameObject& kite = Object("Kite", {0, 10, 10});
    engine::GameObject& anchor = Object("Anchor");
    anchor.AddComponent<Look_Kite>()->Look_Obj = &kite;
    run.Frames(1);
    const glm::vec3 f = anchor.transform().forward();
    // The kite is 10 up and 10 ahead, a 45 degree climb, so both parts of the unit direction are
    // the root of one half, about 0.707.
    EXPECT_NEAR(f.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-5f);
    engine.Destroy(&kite);
    run.Frames(2);  // its kite gone, it just stays turned
    EXPECT_NEAR(anchor.transform().forward().y, std::sqrt(0.5f), 1e-5f);
}

}  // namespace
}  // namespace game
