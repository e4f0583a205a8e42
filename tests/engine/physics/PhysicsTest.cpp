/*
 * Places boxes and bodies in a headless engine, runs frames and checks which trigger enters are
 * heard, what the physics module still counts and where falling bodies end up. The tests change
 * transforms, layers and switches directly, and the physics takes the changes up when the next
 * frame runs, so a frame stands between each change and its check. Most of them build their boxes
 * through one helper, which puts a counter beside the collider to hear its enters.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "support/HeadlessRunner.h"

namespace engine {
namespace {

// Counts the enters it hears and remembers who it met.
class EnterCounter : public Component {
public:
    int enters = 0;
    GameObject* last = nullptr;

protected:
    // The argument is the other side's collider, so each box of a pair records its partner; a
    // later enter overwrites the earlier one.
    void OnTriggerEnter(BoxCollider& other) override {
        ++enters;
        last = &other.gameObject();
    }
};

// Plain pointers to one test object and its parts, which the scene owns; they must not be used
// once the object has been destroyed.
struct Box {
    GameObject* object;
    BoxCollider* collider;
    EnterCounter* counter;
};

class PhysicsTest : public ::testing::Test {
protected:
    // The size is the full extent, so a box of size 1 reaches 0.5 to each side of its position.
    // Boxes are triggers unless told otherwise, which lets two of them make a pair by default.
    Box AddBox(const char* name, glm::vec3 position, glm::vec3 size, bool trigger = true) {
        GameObject& o = engine.scene().CreateObject(name);
        o.transform().SetPosition(position);
        auto* c = o.AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return {&o, c, o.AddComponent<EnterCounter>()};
    }
    Engine engine;
    testsupport::HeadlessRunner run{engine};
};

TEST_F(PhysicsTest, OverlapBeginningIsReportedOnceToBothSides) {
    Box a = AddBox("A", {0, 0, 0}, {1, 1, 1});
    Box b = AddBox("B", {3, 0, 0}, {1, 1, 1});
    run.Frames(2);
    EXPECT_EQ(a.counter->enters, 0);
    // The half sizes add up to 1, so at 0.8 apart the boxes overlap by 0.2; at 3 there was a gap
    // of 2. Five frames of the same overlap must still give one enter.
    b.object->transform().SetPosition({0.8f, 0, 0});
    run.Frames(5);
    EXPECT_EQ(a.counter->enters, 1);
    EXPECT_EQ(b.counter->enters, 1);
    EXPECT_EQ(a.counter->last, b.object);
    EXPECT_EQ(b.counter->last, a.object);
    // Apart and together again: a new enter.
    b.object->transform().SetPosition({3, 0, 0});
    // This frame spent apart ends the first overlap; without it the boxes would never be seen
    // separated.
    run.Frames(1);
    b.object->transform().SetPosition({0.5f, 0, 0});
    run.Frames(1);
    EXPECT_EQ(a.counter->enters, 2);
}

// Thin string-like boxes: they meet only where they really cross, turned and off-centre as the strings are.
TEST_F(PhysicsTest, ThinTurnedBoxesMeetWhereTheyCross) {
    struct Case {
        glm::vec3 secondPosition;
        bool meets;
    };
    // Across z the half thicknesses add up to 0.05 + 0.05 = 0.1, so 0.08 meets and 0.3 misses.
    // Raised by 6, the upright box spans y 1 to 11 and clears the first one, which lies at y 0.
    const Case cases[] = {{{0, 0, 0}, true}, {{0, 0, 0.08f}, true}, {{0, 0, 0.3f}, false}, {{0, 6, 0}, false}};
    for (const Case& c : cases) {
        // A fresh engine for each case, so that boxes of an earlier case cannot add enters.
        Engine e;
        testsupport::HeadlessRunner r(e);
        GameObject& a = e.scene().CreateObject("A");
        auto* ca = a.AddComponent<BoxCollider>();
        ca->isTrigger = true;
        ca->size = {0.1f, 0.1f, 10.0f};
        // Half the length forward, so the box starts at its object's origin and runs 10 along its
        // own forward axis, as a string does from its end.
        ca->center = {0, 0, 5};
        a.transform().SetPosition({-5, 0, 0});
        a.transform().LookAt({5, 0, 0});  // lies along +X, from -5 to 5
        GameObject& b = e.scene().CreateObject("B");
        auto* cb = b.AddComponent<BoxCollider>();
        cb->isTrigger = true;
        cb->size = {0.1f, 10.0f, 0.1f};  // upright, 10 high, centred on its object
        b.transform().SetPosition(c.secondPosition);
        auto* counter = b.AddComponent<EnterCounter>();
        r.Frames(1);
        EXPECT_EQ(counter->enters, c.meets ? 1 : 0)
            << "second box at z " << c.secondPosition.z << " y " << c.secondPosition.y;
    }
}

TEST_F(PhysicsTest, EmptyBoxesIgnoredLayersAndSolidPairsMeetNothing) {
    Box trigger = AddBox("Trigger", {0, 0, 0}, {1, 1, 1});
    // Its centre lies inside the trigger, but a box without size must not meet it.
    Box empty = AddBox("Empty", {0, 0, 0}, {0, 0, 0});
    Box solidA = AddBox("SolidA", {10, 0, 0}, {1, 1, 1}, false);
    Box solidB = AddBox("SolidB", {10, 0, 0}, {1, 1, 1}, false);
    run.Frames(2);
    EXPECT_EQ(trigger.counter->enters, 0);
    EXPECT_EQ(empty.counter->enters, 0);
    EXPECT_EQ(solidA.counter->enters, 0) << "two solid boxes are no trigger pair";
    // A trigger meeting a solid box is one.
    solidB.object->transform().SetPosition({0.5f, 0, 0});
    run.Frames(1);
    EXPECT_EQ(trigger.counter->enters, 1);
    EXPECT_EQ(solidB.counter->enters, 1);
    // Out of the trigger's way again, so the layer checks below concern just the trigger and the
    // new box.
    solidB.object->transform().SetPosition({10, 0, 0});

    Box other = AddBox("Other", {0, 0, 0}, {1, 1, 1});
    // Both layers and the ignore are set before a frame runs; on the default layer the two would
    // meet in the first one.
    trigger.collider->layer = 3;
    other.collider->layer = 3;
    engine.module<Physics>().IgnoreLayerCollision(3, 3);
    run.Frames(2);
    EXPECT_EQ(other.counter->enters, 0);
    // The boxes have not moved: lifting the ignore is enough for the overlap to begin and be
    // reported.
    engine.module<Physics>().IgnoreLayerCollision(3, 3, false);
    run.Frames(1);
    EXPECT_EQ(other.counter->enters, 1);

    Log::Capture log;
    other.collider->layer = 99;
    run.Frames(3);
    // Three frames with the bad layer give one line in the log, not one a frame.
    EXPECT_EQ(log.Count("outside 0"), 1);
    // The five include the empty box, which is counted although it meets nothing.
    EXPECT_EQ(engine.module<Physics>().colliderCount(), 5) << "kept, on layer 0";
}

TEST_F(PhysicsTest, DestroyedAndDisabledCollidersLeaveTheWorld) {
    Box a = AddBox("A", {0, 0, 0}, {1, 1, 1});
    Box b = AddBox("B", {0, 0, 0}, {1, 1, 1});
    run.Frames(1);
    EXPECT_EQ(engine.module<Physics>().colliderCount(), 2);
    // One overlap for the pair, not one for each side.
    EXPECT_EQ(engine.module<Physics>().overlapCount(), 1);
    b.collider->SetEnabled(false);
    run.Frames(1);
    EXPECT_EQ(engine.module<Physics>().overlapCount(), 0);
    b.collider->SetEnabled(true);
    run.Frames(1);
    EXPECT_EQ(a.counter->enters, 2) << "switched back on, it meets again";
    // The box's collider and counter go with the object, so the checks after this ask the module
    // instead.
    engine.Destroy(b.object);
    run.Frames(1);
    EXPECT_EQ(engine.module<Physics>().colliderCount(), 1);
    EXPECT_EQ(engine.module<Physics>().overlapCount(), 0);
}

TEST_F(PhysicsTest, BodiesFallWithGravityOnlyAndStandStillWhilePaused) {
    GameObject& faller = engine.scene().CreateObject("Faller");
    auto* falling = faller.AddComponent<RigidBody>();
    EXPECT_TRUE(falling->useGravity) << "a body added at run time falls";
    GameObject& floater = engine.scene().CreateObject("Floater");
    floater.AddComponent<RigidBody>()->useGravity = false;
    GameObject& held = engine.scene().CreateObject("Held");
    // Gravity is left on here; being kinematic is what must hold the body in place.
    held.AddComponent<RigidBody>()->SetKinematic(true);

    run.Frames(60);
    // One second of free fall: about g/2, a little more with the per-step integration.
    EXPECT_NEAR(faller.transform().position().y, -0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(falling->velocity.y, -9.81f, 0.05f);
    EXPECT_EQ(floater.transform().position(), glm::vec3(0.0f));
    EXPECT_EQ(held.transform().position(), glm::vec3(0.0f));

    engine.time().SetTimeScale(0.0f);
    const glm::vec3 at = faller.transform().position();
    run.Frames(30);
    EXPECT_EQ(faller.transform().position(), at);

    // The game moves a body through its transform; the fall goes on from there.
    engine.time().SetTimeScale(1.0f);
    faller.transform().SetPosition({5, 100, 0});
    // Switching to kinematic and back must drop the speed gained so far: at 9.81 a frame of 1/60 s
    // would fall about 0.16, beyond the 0.01 allowed below, while from rest it falls about 0.003.
    falling->SetKinematic(true);
    falling->SetKinematic(false);
    run.Frames(1);
    EXPECT_NEAR(faller.transform().position().y, 100.0f, 0.01f);
    EXPECT_FLOAT_EQ(faller.transform().position().x, 5.0f);
}

// A falling body with a solid box comes to rest on a solid floor, from any height it falls; a
// trigger floor, a floor on an ignored layer or a body without a solid box of its own falls through.
TEST_F(PhysicsTest, SolidBodiesComeToRestOnSolidFloors) {
    struct Case {
        const char* what;
        float from;
        bool triggerFloor;
        bool ignoredLayer;
        bool solidBody;
        bool rests;
    } cases[] = {{"a short drop", 2.0f, false, false, true, true},
                 {"a long drop", 200.0f, false, false, true, true},
                 {"trigger floor", 2.0f, true, false, true, false},
                 {"floor on an ignored layer", 2.0f, false, true, true, false},
                 {"body with a trigger box", 2.0f, false, false, false, false}};
    // Set once for all cases; the other cases keep both boxes on layer 0, so it does not touch
    // them.
    engine.module<Physics>().IgnoreLayerCollision(2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box floor = AddBox("Floor", {0.0f, -2.0f, 0.0f}, {50.0f, 4.0f, 50.0f}, c.triggerFloor);  // top at 0
        floor.collider->layer = c.ignoredLayer ? 3 : 0;
        Box kite = AddBox("Kite", {0.0f, c.from, 0.0f}, {3.0f, 3.0f, 0.2f}, !c.solidBody);
        kite.collider->layer = c.ignoredLayer ? 2 : 0;
        auto* body = kite.object->AddComponent<RigidBody>();
        // Long enough for the long drop: the kite's lower edge starts at 198.5, which takes about
        // 6.4 s to fall and leaves over a second to settle.
        run.Seconds(8.0);
        const float y = kite.object->transform().position().y;
        if (c.rests) {
            // The kite is 3 high and the floor's top is at 0, so its centre rests at 1.5.
            EXPECT_NEAR(y, 1.5f, 0.05f) << "its lowest point on the floor's top";
            EXPECT_NEAR(body->velocity.y, 0.0f, 0.5f);
        } else {
            // Eight seconds of free fall cover over 300 units, so a body that was not stopped is
            // far below this.
            EXPECT_LT(y, -50.0f);
        }
        // The engine is shared by the cases, so the boxes must be gone, with a frame run, before
        // the next pair is placed in the same spot.
        engine.Destroy(floor.object);
        engine.Destroy(kite.object);
        run.Frames(1);
    }
}

}  // namespace
}  // namespace engine
