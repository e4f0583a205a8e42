#include "game/flight/Kite_Fly.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/PlayArea.h"

namespace game {

namespace {
// Displayed metres per world unit.
constexpr float kMetres = 20.0f;
constexpr float kPullDrift = 1.0f;
constexpr float kLetOutDrift = 0.3f;
}  // namespace

void Kite_Fly::Start() {
    Kite_Patch = 0.0f;
    Cut_PlayerKite = 0;
    Kite_RESET();
}

void Kite_Fly::Restart() { engine().LoadScene("Kite_Fly"); }

void Kite_Fly::Kite_RESET() {
    transform().SetPosition({0.0f, 0.0f, 2.0f});
    transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
    // Kinematic and straight back: the body forgets any speed it had.
    if (auto* body = gameObject().GetComponent<engine::RigidBody>()) {
        body->SetKinematic(true);
        body->SetKinematic(false);
    }
}

void Kite_Fly::Update() {
    engine::GameObject* anchor = StartPOS.get();
    Distance_Val = anchor ? glm::distance(anchor->transform().position(), transform().position()) : 0.0f;
    const float metres = kMetres * Distance_Val;
    ShowDistance();
    if (Cut_PlayerKite == 1) {
        FallWhenCut();
        return;
    }
    MoveAlongString(metres);
    StretchStringVolume();
    FaceCamera();
    Steer();
    ApplySliderRule(metres);
}

void Kite_Fly::ShowDistance() {
    if (engine::Text* text = Distance_TXT.get())
        text->text = std::to_string(long(std::lround(kMetres * Distance_Val))) + "<size=20>mtr</size>";
}

void Kite_Fly::FallWhenCut() {
    if (PlayArea::IS_Comp_Fail) return;
    const float dt = engine().time().deltaTime();
    transform().Translate({0.0f, 0.0f, -Speed * dt});
    if (engine::GameObject* anchor = StartPOS.get())
        if (auto* box = anchor->GetComponent<engine::BoxCollider>()) {
            box->size = glm::vec3(0.0f);
            box->center = glm::vec3(0.0f);
        }
    if (engine::LineRenderer* line = Kite_LINE.get()) line->SetEnabled(false);
    if (auto* body = gameObject().GetComponent<engine::RigidBody>()) body->useGravity = true;
    PlayArea::IS_Gameover = 1;
}

void Kite_Fly::MoveAlongString(float metres) {
    const float dt = engine().time().deltaTime();
    const bool free = Kite_Patch == 0.0f;
    engine::Transform& t = transform();
    if (Kite_Forward && metres > 100.0f) {
        t.Translate({0.0f, 0.0f, Speed * dt});
        if (free) t.Translate({0.0f, kPullDrift * dt, 0.0f});
    }
    // Letting out, and the push-out that keeps a short string from collapsing, move alike.
    const int letOuts = int(Kite_Backward && metres <= 2000.0f) + int(metres < 120.0f);
    for (int i = 0; i < letOuts; ++i) {
        t.Translate({0.0f, 0.0f, -Speed * dt});
        if (free) t.Translate({0.0f, kLetOutDrift * dt, 0.0f});
    }
}

void Kite_Fly::StretchStringVolume() {
    engine::GameObject* anchor = StartPOS.get();
    if (!anchor) return;
    if (auto* box = anchor->GetComponent<engine::BoxCollider>()) {
        box->size = {0.1f, 0.1f, Distance_Val};
        box->center = {0.0f, 0.0f, 0.5f * Distance_Val};
    }
}

void Kite_Fly::FaceCamera() {
    engine::GameObject* cam = Cam.get();
    if (!cam) return;
    engine::Transform& t = transform();
    const glm::vec3 facing =
        engine::Transform::ToEuler(engine::Transform::LookRotation(cam->transform().position() - t.position()));
    t.SetEulerAngles({facing.x, facing.y, t.eulerAngles().z});
}

void Kite_Fly::Steer() {
    const engine::Input& input = engine().input();
    const bool pushed = input.GetAxis(moveHorzAxis) != 0.0f || input.GetAxis(moveVertAxis) != 0.0f;
    if (!pushed || Kite_Patch != 0.0f) return;
    const float theta = Joystic_Rotation ? Joystic_Rotation->transform().eulerAngles().z : 0.0f;
    engine::Transform& t = transform();
    const glm::vec3 euler = t.eulerAngles();
    t.SetEulerAngles({euler.x, euler.y, -theta});
    t.Translate({0.0f, Speed * engine().time().deltaTime(), 0.0f});
}

void Kite_Fly::ApplySliderRule(float metres) {
    const float wanted = KiteFly_Slider ? KiteFly_Slider->value() : metres;
    if (metres < 1998.0f && wanted > metres + 1.0f) {
        Kite_Forward = false;
        Kite_Backward = true;
    } else if (metres > 125.0f && wanted < metres - 1.0f) {
        Kite_Forward = true;
        Kite_Backward = false;
    } else {
        Kite_Forward = false;
        Kite_Backward = false;
    }
}

}  // namespace game
