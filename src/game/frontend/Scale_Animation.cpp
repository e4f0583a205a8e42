#include "game/frontend/Scale_Animation.h"

#include "engine/Engine.h"
#include "engine/Transform.h"

namespace game {

namespace {
constexpr float kEase = 0.05f;  // of the way to the target, per frame
constexpr float kHalf = 0.4f;
}  // namespace

void Scale_Animation::OnEnable() { StartRoutine(Delay_Scale()); }

// Switched off, the pulse stops with it, so switching it on again never runs two pulses out of step.
void Scale_Animation::OnDisable() { StopAllRoutines(); }

void Scale_Animation::Start() {
    Start_Stop = false;
    // OnEnable has started the pulse unless it was stopped since; a second one would only run in step.
    if (engine().routines().runningFor(this) == 0) StartRoutine(Delay_Scale());
}

void Scale_Animation::Scale_Ani_Start() {
    if (!Start_Stop) return;
    Start_Stop = false;
    StartRoutine(Delay_Scale());
}

void Scale_Animation::Scale_Ani_Stop() {
    Start_Stop = true;
    StopAllRoutines();
    Scaling = false;
}

engine::Routine Scale_Animation::Delay_Scale() {
    for (;;) {
        Scaling = true;
        co_await Wait(kHalf);
        Scaling = false;
        co_await Wait(kHalf);
    }
}

void Scale_Animation::Update() {
    const float target = Scaling ? kSwell : 1.0f;
    const glm::vec3 scale = transform().localScale();
    transform().SetLocalScale(scale + (glm::vec3(target) - scale) * kEase);
}

}  // namespace game
