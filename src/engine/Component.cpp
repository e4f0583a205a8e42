#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (awoken_) RunEnableState();
}

void Component::StartRoutine(Routine routine) {
    // A routine cannot run on an object that is not active (as on a phone engine): drop it.
    if (!owner_->activeInHierarchy()) return;
    engine().routines().Start(this, std::move(routine));
}

void Component::StopAllRoutines() { engine().routines().StopAll(this); }

void Component::RunAwake() {
    if (awoken_) return;
    awoken_ = true;
    Awake();
}

void Component::RunEnableState() {
    bool shouldRun = isActiveAndEnabled();
    if (shouldRun == running_) return;
    running_ = shouldRun;
    if (shouldRun)
        OnEnable();
    else
        OnDisable();
}

}  // namespace engine
