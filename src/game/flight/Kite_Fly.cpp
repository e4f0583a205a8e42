/*
 * Measures the string each frame, then either drops a cut kite or moves, turns and steers a flying
 * one. The length is taken once, before any movement, and the later steps share it. The slider is
 * read last, so the pull and let-out flags it sets act in the next frame's move.
 */
#include "game/flight/Kite_Fly.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/flight/KiteString.h"
#include "game/level/PlayArea.h"

namespace game {

void Kite_Fly::ClearLevelValues() {
    Kite_Patch = 0.0f;
    Cut_PlayerKite = 0;
}

void Kite_Fly::Start() {
    // Static values outlive the scene, so a restarted level would otherwise begin with the kite
    // still cut.
    ClearLevelValues();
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
    const float metres = kMetresPerUnit * Distance_Val;
    ShowDistance();
    if (Cut_PlayerKite == 1) {
        FallWhenCut();
        return;
    }
    MoveAlongString(metres);
    StretchStringVolume(StartPOS.get(), Distance_Val);
    FaceKeepingRoll(gameObject(), Cam.get());
    Steer();
    ApplySliderRule(metres);
}

void Kite_Fly::ShowDistance() {
    if (engine::Text* text = Distance_TXT.get())
        text->text = std::to_string(long(std::lround(kMetresPerUnit * Distance_Val))) + "<size=20>mtr</size>";
}

// Runs every frame after the cut. With IS_Comp_Fail set it returns before touching the kite or
// IS_Gameover, which KiteSway also needs before it tumbles the player's kite.
void Kite_Fly::FallWhenCut() {
    if (PlayArea::IS_Comp_Fail) return;
    const float dt = engine().time().deltaTime();
    transform().Translate({0.0f, 0.0f, -Speed * dt});
    CollapseStringVolume(StartPOS.get());
    if (engine::LineRenderer* line = Kite_LINE.get()) line->SetEnabled(false);
    if (auto* body = gameObject().GetComponent<engine::RigidBody>()) body->useGravity = true;
    PlayArea::IS_Gameover = 1;
}

void Kite_Fly::MoveAlongString(float metres) {
    // In a duel the string still moves, but the kite no longer rises.
    const bool free = Kite_Patch == 0.0f;
    StringMove move;
    // Pulling works down to 100 metres (5 world units), but below 120 the push-out already works
    // against it. At 110 metres while letting out, both terms count and letOuts is 2.
    move.pull = Kite_Forward && metres > 100.0f;
    // Letting out, and the push-out that keeps a short string from collapsing, move alike.
    move.letOuts = int(Kite_Backward && metres <= 2000.0f) + int(metres < 120.0f);
    move.speed = Speed;
    move.pullDrift = free ? kPullDrift : 0.0f;
    move.letOutDrift = free ? kLetOutDrift : 0.0f;
    MoveOnString(gameObject(), move, engine().time().deltaTime());
}

void Kite_Fly::Steer() {
    const engine::Input& input = engine().input();
    const bool pushed = input.GetAxis(moveHorzAxis) != 0.0f || input.GetAxis(moveVertAxis) != 0.0f;
    if (!pushed || Kite_Patch != 0.0f) return;
    const float theta = Joystic_Rotation ? Joystic_Rotation->transform().eulerAngles().z : 0.0f;
    engine::Transform& t = transform();
    const glm::vec3 euler = t.eulerAngles();
    // Only the roll changes here; FaceKeepingRoll sets pitch and yaw and leaves this roll alone.
    // An indicator at 30 degrees gives a roll of -30.
    t.SetEulerAngles({euler.x, euler.y, -theta});
    t.Translate({0.0f, Speed * engine().time().deltaTime(), 0.0f});
}

// Rewrites both flags on each call, so a button's value lasts only until then. At 500 metres a
// slider at 600 lets out until the length is within a metre of it; without a slider both flags
// clear.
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
