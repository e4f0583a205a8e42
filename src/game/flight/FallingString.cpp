#include "game/flight/FallingString.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/LineRenderer.h"

namespace game {

namespace {
constexpr float kDrag = 1.5f;     // share of its speed a loose end loses a second
constexpr float kFadeFor = 0.6f;  // seconds at the end of its life in which it fades out
}  // namespace

void FallingString::Start() {
    length_ = glm::distance(a, b);
    if (auto* line = gameObject().GetComponent<engine::LineRenderer>()) colour_ = line->startColor;
    engine().Destroy(&gameObject(), life);
}

void FallingString::Update() {
    auto* line = gameObject().GetComponent<engine::LineRenderer>();
    const float dt = engine().time().deltaTime();
    if (!line || dt <= 0.0f) return;
    age_ += dt;
    auto move = [&](glm::vec3& p, glm::vec3& v, const engine::Ref<engine::GameObject>& tie) {
        if (engine::GameObject* o = tie.get()) {
            p = o->transform().position();
            return;
        }
        v.y -= gravity * dt;
        v *= std::max(0.0f, 1.0f - kDrag * dt);
        p += v * dt;
    };
    move(a, va_, Tied_A);
    move(b, vb_, Tied_B);
    // A slack string: the nearer its ends come, the deeper it hangs.
    const float span = glm::distance(a, b);
    line->SetPosition(0, a);
    line->SetPosition(1, b);
    line->sag = 0.5f * std::max(0.0f, length_ - span) + 0.06f * span;
    glm::vec4 c = colour_;
    c.a *= std::clamp((life - age_) / kFadeFor, 0.0f, 1.0f);
    line->startColor = line->endColor = c;
}

}  // namespace game
