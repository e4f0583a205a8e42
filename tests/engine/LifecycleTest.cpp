/*
 * Checks when components wake, start, update, stop and die, by comparing a list of hook names with
 * the exact order expected. Hooks that answer a call directly are compared before a frame is run;
 * those that belong to a frame are compared after the runner has stepped it. The destroy tests
 * watch through handles instead, because the objects are gone by the time they are checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/HeadlessRunner.h"

namespace engine {
namespace {

// Pushes "<name>.<hook>" into a shared list on every hook.
class Recorder : public Component {
public:
    // The list is borrowed, not owned: it must live longer than the component, whose last hooks
    // still write to it.
    Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}

protected:
    void Awake() override { Push("Awake"); }
    void OnEnable() override { Push("OnEnable"); }
    void Start() override { Push("Start"); }
    void Update() override { Push("Update"); }
    void OnDisable() override { Push("OnDisable"); }
    void OnDestroy() override { Push("OnDestroy"); }

private:
    void Push(const char* hook) { log_->push_back(name_ + "." + hook); }
    std::vector<std::string>* log_;
    std::string name_;
};

using Lines = std::vector<std::string>;

TEST(Lifecycle, HooksRunInOrderFromAwakeToDestroy) {
    Lines log;  // outlives the engine, whose teardown still records
    Engine engine;
    testsupport::HeadlessRunner run(engine);
    GameObject& obj = engine.scene().CreateObject("A");
    obj.AddComponent<Recorder>(&log, "a");
    // On an active object in a live scene both hooks run inside AddComponent; Start waits for the
    // first frame.
    EXPECT_EQ(log, (Lines{"a.Awake", "a.OnEnable"}));
    run.Frames(2);
    // The object still gets its update in the coming frame and goes at its end, hence three
    // updates in the list: two from the frames before and one from this one.
    engine.Destroy(&obj);
    run.Frames(1);
    EXPECT_EQ(log, (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update", "a.Update", "a.OnDisable",
                          "a.OnDestroy"}));
}

TEST(Lifecycle, SceneBuilderComponentsWakeTogetherWhenTheSceneGoesLive) {
    Lines log;  // outlives the engine, whose teardown still records
    Engine engine;
    testsupport::HeadlessRunner run(engine);
    // The builder is stored and runs later, during the load. "built" comes before both Awakes, so
    // no component wakes while the scene is half made.
    engine.RegisterScene("S", [&](Scene& s) {
        s.CreateObject("A").AddComponent<Recorder>(&log, "a");
        s.CreateObject("B").AddComponent<Recorder>(&log, "b");
        log.push_back("built");
    });
    engine.LoadScene("S");
    EXPECT_TRUE(log.empty()) << "a direct load happens at the end of the frame";
    run.Frames(1);
    EXPECT_EQ(log, (Lines{"built", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    run.Frames(1);
    EXPECT_EQ(log.back(), "b.Update");
}

TEST(Lifecycle, DeactivationDisablesAndReactivationEnablesWithoutSecondStart) {
    Lines log;  // outlives the engine, whose teardown still records
    Engine engine;
    testsupport::HeadlessRunner run(engine);
    GameObject& parent = engine.scene().CreateObject("P");
    GameObject& child = engine.scene().CreateObject("C", &parent);
    child.AddComponent<Recorder>(&log, "c");
    run.Frames(1);
    // Drops the first round of hooks, so that a second Awake or Start would show in the final
    // list.
    log.clear();
    // Switching the parent off reaches the child's component, and the two frames that follow add
    // no update.
    parent.SetActive(false);
    run.Frames(2);
    parent.SetActive(true);
    run.Frames(1);
    EXPECT_EQ(log, (Lines{"c.OnDisable", "c.OnEnable", "c.Update"}));
}

TEST(Lifecycle, ComponentOnInactiveObjectWakesOnFirstActivation) {
    Lines log;  // outlives the engine, whose teardown still records
    Engine engine;
    testsupport::HeadlessRunner run(engine);
    GameObject& obj = engine.scene().CreateObject("A");
    // Must come before AddComponent, which would wake the component at once on an active object.
    obj.SetActive(false);
    obj.AddComponent<Recorder>(&log, "a");
    run.Frames(1);
    EXPECT_TRUE(log.empty());
    obj.SetActive(true);
    EXPECT_EQ(log, (Lines{"a.Awake", "a.OnEnable"}));
}

TEST(Lifecycle, HandlesReadEmptyAfterDestroyAndDelayedDestroyWaitsInGameTime) {
    Engine engine;
    testsupport::HeadlessRunner run(engine);
    GameObject& obj = engine.scene().CreateObject("A");
    GameObject& child = engine.scene().CreateObject("Child", &obj);
    Ref<GameObject> ref(&obj);
    Ref<GameObject> childRef(&child);
    // 0.5 s is 30 frames of 1/60 s. The 60 frozen frames count for nothing, 29 running ones leave
    // the object alive and the 30th removes it.
    engine.Destroy(&obj, 0.5f);
    engine.time().SetTimeScale(0.0f);
    run.Frames(60);
    EXPECT_TRUE(ref) << "a delayed destroy stands still while time is frozen";
    engine.time().SetTimeScale(1.0f);
    run.Frames(29);
    EXPECT_TRUE(ref);
    run.Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_EQ(engine.Find("A"), nullptr);
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    Engine engine;
    testsupport::HeadlessRunner run(engine);
    struct SelfDestroyer : Component {
        int updates = 0;
        void Update() override {
            ++updates;
            // Asks for the object's end from inside its own update, so the component has to stay
            // alive until the hook has returned.
            engine().Destroy(&gameObject());
        }
    };
    auto* c = engine.scene().CreateObject("A").AddComponent<SelfDestroyer>();
    // The handle is what gets checked after the frame, as `c` then points to a freed component.
    Ref<Component> ref(c);
    run.Frames(1);
    EXPECT_FALSE(ref);
    run.Frames(3);  // a freed component must not be updated again (ASan would see it)
}

}  // namespace
}  // namespace engine
