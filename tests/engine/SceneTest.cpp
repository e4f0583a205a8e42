/*
 * Drives scene loads through a headless engine and checks when the old scene goes, when the new
 * one goes live and what is carried across. The fixture registers two builders, and a component
 * that counts its own updates shows how many frames an object has lived. A requested load takes
 * effect at the end of a frame, so the tests run a frame between asking for a scene and looking
 * into it.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"
#include "support/HeadlessRunner.h"

namespace engine {
namespace {

struct Counter : Component {
    int* builds = nullptr;
    int updates = 0;
    void Update() override { ++updates; }
};

struct SceneFixture : ::testing::Test {
    Engine engine;
    // Declared after the engine because it is built from a reference to it, and members are
    // initialised in order of declaration.
    testsupport::HeadlessRunner run{engine};
    int builds = 0;
    void SetUp() override {
        // The builder runs again for each load of the scene, not at registration, so the count
        // tells a rebuild from a reuse.
        engine.RegisterScene("Level", [this](Scene& s) {
            ++builds;
            s.CreateObject("Kite").AddComponent<Counter>();
        });
        engine.RegisterScene("Other", [](Scene& s) { s.CreateObject("Thing"); });
    }
};

TEST_F(SceneFixture, DirectLoadOfTheSameSceneRebuildsIt) {
    engine.LoadScene("Level");
    run.Frames(1);
    // A Ref turns false when its object is destroyed, so it can still be asked after the switch,
    // when a plain pointer would dangle.
    Ref<GameObject> first(engine.Find("Kite"));
    ASSERT_TRUE(first);
    run.Frames(5);
    engine.LoadScene("Level");
    EXPECT_TRUE(first) << "the switch waits for the end of the frame";
    run.Frames(1);
    EXPECT_FALSE(first);
    GameObject* second = engine.Find("Kite");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(builds, 2);
    run.Frames(1);
    // The old counter had run 5 + 1 frames by the switch, so carried-over state would show 7 here.
    EXPECT_EQ(second->GetComponent<Counter>()->updates, 1) << "fresh state, not the old scene's";
}

TEST_F(SceneFixture, BackgroundLoadWaitsForRelease) {
    engine.LoadScene("Other");
    run.Frames(1);
    auto load = engine.LoadSceneAsync("Level");
    // The builder has already run inside the call, before any frame; what waits is the activation.
    EXPECT_EQ(builds, 1);
    run.Frames(10);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(engine.scene().name(), "Other");
    EXPECT_EQ(engine.Find("Kite"), nullptr) << "a staged scene is not live";
    load->allowSceneActivation = true;
    run.Frames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(engine.scene().name(), "Level");
    EXPECT_NE(engine.Find("Kite"), nullptr);
}

TEST_F(SceneFixture, UnknownSceneIsRefusedWithAnErrorLine) {
    engine.LoadScene("Other");
    run.Frames(1);
    Log::Capture capture;
    engine.LoadScene("Nope");
    run.Frames(1);
    EXPECT_EQ(engine.scene().name(), "Other");
    EXPECT_TRUE(capture.Contains("'Nope' is not registered"));
}

TEST_F(SceneFixture, PersistentObjectsSurviveLoadsWithTheirChildren) {
    engine.LoadScene("Other");
    run.Frames(1);
    GameObject& keeper = engine.scene().CreateObject("Keeper");
    GameObject& child = engine.scene().CreateObject("KeeperChild", &keeper);
    auto* counter = child.AddComponent<Counter>();
    // The mark goes on the child alone, yet the parent must survive too.
    engine.MarkPersistent(child);
    Ref<GameObject> keeperRef(&keeper);
    Ref<GameObject> thing(engine.Find("Thing"));
    engine.LoadScene("Level");
    run.Frames(3);
    EXPECT_FALSE(thing);
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(engine.IsPersistent(child));
    EXPECT_EQ(engine.Find("KeeperChild"), &child);
    // One frame in the old scene, switched at its end, and two in the new: updates go on without a
    // gap or a reset.
    EXPECT_EQ(counter->updates, 3);
}

// The engine's kept lists of components by type must follow every change of what exists and where.
TEST_F(SceneFixture, ComponentsOfFollowsComponentsAsTheyComeGoAndMove) {
    engine.LoadScene("Level");
    run.Frames(1);
    auto names = [this] {
        std::vector<std::string> out;
        for (Counter* c : engine.ComponentsOf<Counter>()) out.push_back(c->gameObject().name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Kite"}));
    engine.Find("Kite")->AddComponent<Counter>();
    EXPECT_EQ(names(), (std::vector<std::string>{"Kite", "Kite"}));
    GameObject& extra = engine.scene().CreateObject("Extra");
    extra.AddComponent<Counter>();
    extra.AddComponent<Counter>();
    GameObject& keeper = engine.scene().CreateObject("Keeper");
    keeper.AddComponent<Counter>()->SetEnabled(false);
    keeper.SetActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Kite", "Kite", "Extra", "Extra", "Keeper"}))
        << "scene order, disabled and inactive ones included";
    engine.MarkPersistent(keeper);
    engine.scene().CreateObject("Late").AddComponent<Counter>();
    EXPECT_EQ(names(), (std::vector<std::string>{"Kite", "Kite", "Extra", "Extra", "Late", "Keeper"}))
        << "the persistent objects come after the scene's";
    // Both of its counters must leave the list with the object.
    engine.Destroy(&extra);
    run.Frames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Kite", "Kite", "Late", "Keeper"}));
    engine.LoadScene("Other");
    run.Frames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Keeper"}));
    EXPECT_TRUE(engine.ComponentsOf<Renderer>().empty());
}

}  // namespace
}  // namespace engine
