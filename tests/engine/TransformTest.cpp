#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {
namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class TransformTest : public ::testing::Test {
protected:
    Transform& Make(const char* name, Transform* parent = nullptr) {
        GameObject& o = engine.scene().CreateObject(name, parent ? &parent->gameObject() : nullptr);
        return o.transform();
    }
    Engine engine;
};

// +Z forward, +Y up, +X right; positive yaw turns right, positive pitch looks down, positive roll
// tips the top to the left; the three are applied Z, then X, then Y.
TEST_F(TransformTest, EulerAnglesTurnTheAxesTheEngineWay) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 of;
        glm::vec3 becomes;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 1}},    {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 0, 90}, {0, 1, 0}, {-1, 0, 0}},  {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},  // z: x→y, x: y→z, y: z→x
        {{90, 90, 90}, {0, 1, 0}, {0, 0, 1}},  // z: y→−x, x: keeps it, y: −x→z
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        ExpectNear(Transform::FromEuler(c.euler) * c.of, c.becomes);
    }
}

TEST_F(TransformTest, EulerAnglesReadBackWithinZeroTo360) {
    struct Case {
        glm::vec3 set;
        glm::vec3 read;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{-30, 370, 45}, {330, 10, 45}},  {{10, 200, -90}, {10, 200, 270}},
        {{80, 45, 181}, {80, 45, 181}}, {{359.5f, 0, 0}, {359.5f, 0, 0}}, {{0, 0, -180}, {0, 0, 180}},
    };
    for (const Case& c : cases) {
        Transform& t = Make("T");
        t.SetEulerAngles(c.set);
        const glm::vec3 read = t.eulerAngles();
        SCOPED_TRACE(::testing::Message() << read.x << " " << read.y << " " << read.z);
        ExpectNear(read, c.read, 2e-3f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(read[i], 0.0f);
            EXPECT_LT(read[i], 360.0f);
        }
    }
    // Straight up or down the yaw and roll are one: the angles read back still give the same turn.
    for (glm::vec3 set : {glm::vec3(90, 30, 20), glm::vec3(-90, 10, 70)}) {
        const glm::quat q = Transform::FromEuler(set);
        const glm::quat back = Transform::FromEuler(Transform::ToEuler(q));
        ExpectNear(back * glm::vec3(0, 0, 1), q * glm::vec3(0, 0, 1), 2e-3f);
        ExpectNear(back * glm::vec3(0, 1, 0), q * glm::vec3(0, 1, 0), 2e-3f);
    }
}

TEST_F(TransformTest, LookRotationPointsForwardWithUpAsNearTheHintAsItCan) {
    struct Case {
        glm::vec3 forward, up, right;
    } cases[] = {
        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {{0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
        {{0, 1, 1}, {0, 0.70710678f, -0.70710678f}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const glm::quat q = Transform::LookRotation(c.forward);
        ExpectNear(q * glm::vec3(0, 0, 1), glm::normalize(c.forward));
        ExpectNear(q * glm::vec3(0, 1, 0), c.up);
        ExpectNear(q * glm::vec3(1, 0, 0), c.right);
    }
    // Along the hint itself any upright turn will do, but it must be a proper rotation facing there.
    const glm::quat up = Transform::LookRotation({0, 1, 0});
    ExpectNear(up * glm::vec3(0, 0, 1), {0, 1, 0});
    EXPECT_NEAR(glm::length(up), 1.0f, 1e-5f);
    EXPECT_EQ(Transform::LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0));
}

TEST_F(TransformTest, TranslateGoesAlongOwnAxesOrTheWorlds) {
    Transform& t = Make("T");
    t.SetPosition({1, 2, 3});
    t.SetEulerAngles({0, 90, 0});  // facing +X
    t.Translate({0, 0, 2});
    ExpectNear(t.position(), {3, 2, 3});
    t.Translate({0, 0, 2}, Space::World);
    ExpectNear(t.position(), {3, 2, 5});
    t.Rotate({0, 0, 90});  // roll about its own forward: its top tips to its left (world +Z)
    ExpectNear(t.up(), {0, 0, 1});
    ExpectNear(t.forward(), {1, 0, 0});
}

TEST_F(TransformTest, ChildrenFollowTheirParent) {
    Transform& parent = Make("Parent");
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Make("Child", &parent);
    child.SetLocalPosition({0, 0, 1});
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});
    child.SetPosition({10, 4, 0});
    ExpectNear(child.localPosition(), {0, 2, 0});
    ExpectNear(child.position(), {10, 4, 0});
    EXPECT_EQ(child.root(), &parent);
    // A step of a child is in world units whatever its parent's scale and turn; a zero step is none.
    child.Translate({0, 0, 1});
    ExpectNear(child.position(), {11, 4, 0});
    child.Translate({0, 3, 0}, Space::World);
    ExpectNear(child.position(), {11, 7, 0});
    const glm::vec3 local = child.localPosition();
    child.Translate({0, 0, 0});
    EXPECT_EQ(child.localPosition(), local);
    // Moved to another parent, it keeps its place in the world.
    Transform& other = Make("Other");
    other.SetPosition({-5, 0, 0});
    child.SetParent(&other);
    ExpectNear(child.position(), {11, 7, 0});
    ExpectNear(child.forward(), {1, 0, 0});
    EXPECT_TRUE(parent.children().empty());
}

}  // namespace
}  // namespace engine
