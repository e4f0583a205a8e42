#pragma once
#include <cstdint>
#include <string_view>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class BoxCollider;
class Engine;
class GameObject;
class Transform;

// Base of every behaviour. Hook order for one component:
//   Awake -> OnEnable -> Start -> Update ... -> OnDisable -> OnDestroy
// Within a frame: trigger events, then Start of new components, then Update (creation order), then routines.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);  // OnEnable/OnDisable when this changes what runs
    bool isActiveAndEnabled() const;

    void StartRoutine(Routine routine);  // runs it at once up to its first wait
    void StopAllRoutines();

protected:
    Component() = default;

    // When the component first exists on an active object (fields of a scene builder are already set).
    // Other components of the scene may not have woken yet: look them up, do not call them.
    virtual void Awake() {}
    // Each time the component starts running: enabled, on an active object.
    virtual void OnEnable() {}
    // Each time it stops running; also just before OnDestroy.
    virtual void OnDisable() {}
    // Once, at the start of the first frame in which it runs, before its first Update.
    virtual void Start() {}
    // Every frame while it runs.
    virtual void Update() {}
    // A trigger volume of this object began to overlap another one (delivered to both sides).
    virtual void OnTriggerEnter(BoxCollider& /*other*/) {}
    // The application was paused (true: a full-screen ad is up, or the app went to the background) or
    // resumed (false). Runs at the start of a frame, before platform events; Update and routines stand
    // still until it resumes. Keep it short: save state, stop what must not run on.
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The object is going away. Other objects of the scene may already be gone: do not reach for them.
    virtual void OnDestroy() {}

    static WaitSeconds Wait(float seconds) { return WaitSeconds{seconds}; }  // game time
    static WaitNextFrame NextFrame() { return {}; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;

    void RunAwake();
    void RunEnableState();  // calls OnEnable/OnDisable to match isActiveAndEnabled()

    GameObject* owner_ = nullptr;
    uint64_t order_ = 0;  // creation order: Update runs in it
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool running_ = false;  // OnEnable has been called and OnDisable not yet
};

}  // namespace engine
