#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/AppLifecycle.h"
#include "engine/FrameLog.h"
#include "engine/Input.h"
#include "engine/MainThreadQueue.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Engine;

// A part of the engine that takes part in the frame (physics, UI events, audio, drawing).
// Modules are created on first use and called in the order they were created.
class Module {
public:
    virtual ~Module() = default;
    virtual void PlatformEvents() {}              // step 1: input and UI events
    virtual void PhysicsStep(float) {}            // step 2: physics with the frame time
    virtual void EndOfFrame() {}                  // after destroys and scene loads
    virtual void Render() {}                      // step 7, windowed or screenshot runs only
    virtual void ObjectDestroyed(GameObject&) {}  // before an object is freed
    virtual void SceneChanged() {}                // after a scene load
    virtual void ApplicationPause(bool) {}        // the application was paused (true) or resumed
};

// A background scene load: built at once, switched to only once released.
class SceneLoad {
public:
    bool allowSceneActivation = false;  // release the switch
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.9f; }
    const std::string& sceneName() const { return name_; }

private:
    friend class Engine;
    std::string name_;
    std::unique_ptr<Scene> staged_;
    bool done_ = false;
};

// The frame loop and everything it owns. One thread; see DESIGN.md for the frame order.
class Engine {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    explicit Engine(uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    RoutineScheduler& routines() { return routines_; }
    RenderSettings& renderSettings() { return renderSettings_; }
    MainThreadQueue& mainThread() { return mainThread_; }  // work for the main thread, between frames
    AppLifecycle& lifecycle() { return lifecycle_; }       // foreground / background
    // Times the steps of each frame when set (not owned); see FrameLog.
    void SetFrameLog(FrameLog* log) { frameLog_ = log; }
    FrameLog* frameLog() const { return frameLog_; }
    bool headless() const { return headless_; }
    void SetHeadless(bool headless) { headless_ = headless; }

    // Scenes
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    void LoadScene(std::string_view name);  // replaces the scene at the end of this frame
    void LoadScene(int buildIndex);         // by registration order, from 0
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);
    Scene& scene() { return *scene_; }
    Scene& persistentScene() { return *persistent_; }
    int sceneLoads() const { return sceneLoads_; }

    // Objects
    GameObject* Find(std::string_view name) const;                // active objects, scene and persistent
    void Destroy(GameObject* object, float delaySeconds = 0.0f);  // at the end of the frame (or later)
    void MarkPersistent(GameObject& object);                      // survives scene loads; moves the whole tree
    bool IsPersistent(const GameObject& object) const;

    // Application pause, as a phone pauses an app behind a full-screen ad or in the background: no
    // physics, Start, Update, routines, destroys or scene loads, game time stands still; platform
    // events, the main-thread queue and drawing go on. Each holder names its reason; the application
    // is paused while any reason is held. Changes take effect at the start of the next frame, where
    // components hear OnApplicationPause and modules ApplicationPause.
    void HoldPause(std::string_view reason, bool hold);
    bool applicationPaused() const { return paused_; }

    // Frame
    void Step(float unscaledDelta);  // one whole frame
    // Wall seconds until a routine or a queued call is next due (0: at the next frame; infinity:
    // nothing waits). A still screen may sleep that long; input and components' updates aside.
    double SecondsToNextDue() const;
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Modules the engine owns, and services handed in from outside (not owned).
    template <typename T>
    T& module() {
        auto it = moduleIndex_.find(typeid(T));
        if (it != moduleIndex_.end()) return static_cast<T&>(*modules_[it->second]);
        auto m = std::make_unique<T>(*this);
        T& ref = *m;
        moduleIndex_[typeid(T)] = modules_.size();
        modules_.push_back(std::move(m));
        return ref;
    }
    template <typename T>
    T* findModule() const {
        auto it = moduleIndex_.find(typeid(T));
        return it == moduleIndex_.end() ? nullptr : static_cast<T*>(modules_[it->second].get());
    }
    template <typename T>
    void Provide(T* service) {
        services_[typeid(T)] = service;
    }
    template <typename T>
    T* service() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Every component of type T in the scene, then in the persistent objects, in scene order (objects
    // as created, components as added), disabled ones and those on inactive objects included. Found
    // with one walk and kept until an object or component comes or goes, so that drawing and searches
    // need not look at every component each frame. The list is rebuilt after such a change: copy it
    // before a loop that may create or destroy anything.
    template <typename T>
    const std::vector<T*>& ComponentsOf() {
        std::unique_ptr<TypedListBase>& slot = typedLists_[typeid(T)];
        if (!slot) slot = std::make_unique<TypedList<T>>();
        auto& list = static_cast<TypedList<T>&>(*slot);
        if (list.layout == layout_) return list.items;
        list.items.clear();
        for (Scene* scene : {scene_.get(), persistent_.get()})
            for (const auto& object : scene->objects())
                for (const auto& c : object->components())
                    if (auto* t = dynamic_cast<T*>(c.get())) list.items.push_back(t);
        list.layout = layout_;
        return list.items;
    }

    // Component bookkeeping (called by GameObject and Scene).
    void Register(Component* c);
    void NotifyDestroyed(GameObject& object);
    void LayoutChanged() { ++layout_; }  // objects or components came, went or moved between scenes

private:
    struct TypedListBase {
        virtual ~TypedListBase() = default;
        uint64_t layout = ~uint64_t(0);  // the layout it was found in
    };
    template <typename T>
    struct TypedList : TypedListBase {
        std::vector<T*> items;
    };

    void StartNewComponents();
    void UpdateComponents();
    void FlushDestroys();
    void FlushSceneLoad();
    void DestroyNow(GameObject& object);
    void DestroyScene(Scene& scene);
    std::unique_ptr<Scene> Build(const std::string& name);
    void CompactComponents();
    void ApplyPause();
    void GameSteps();
    void Mark(std::string_view step) {
        if (frameLog_) frameLog_->Mark(step);
    }
    void TimedUpdates();

    Time time_;
    Random random_;
    Input input_;
    RoutineScheduler routines_{time_};
    RenderSettings renderSettings_;
    MainThreadQueue mainThread_;
    AppLifecycle lifecycle_;
    std::set<std::string, std::less<>> pauseReasons_;
    bool paused_ = false;
    bool headless_ = true;
    FrameLog* frameLog_ = nullptr;
    bool quitRequested_ = false;

    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::vector<std::string> buildOrder_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> scene_;
    std::string pendingLoad_;
    std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
    int sceneLoads_ = 0;

    std::vector<Ref<Component>> components_;  // creation order
    std::vector<Ref<Component>> unstarted_;   // creation order; those not started yet
    uint64_t layout_ = 0;
    std::unordered_map<std::type_index, std::unique_ptr<TypedListBase>> typedLists_;
    uint64_t nextOrder_ = 0;
    size_t deadComponents_ = 0;
    bool destroyQueued_ = false;

    std::vector<std::unique_ptr<Module>> modules_;
    std::unordered_map<std::type_index, size_t> moduleIndex_;
    std::unordered_map<std::type_index, void*> services_;
};

}  // namespace engine
