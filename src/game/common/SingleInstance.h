#pragma once
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace game {

// The single shared instance of a component class: `T::instance` is set while one exists.
// A persistent one survives scene switches; a later copy destroys its own object at once.
//   class Sound_Manager : public SingleInstance<Sound_Manager> { void Awake() override { Claim(true); } };
template <typename T>
class SingleInstance : public engine::Component {
public:
    static inline T* instance = nullptr;

protected:
    // True when this component became the instance; false when another one already is.
    bool Claim(bool persistent) {
        if (instance != nullptr && instance != this) {
            engine().Destroy(&gameObject());
            return false;
        }
        instance = static_cast<T*>(this);
        if (persistent) engine().MarkPersistent(gameObject());
        return true;
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

}  // namespace game
