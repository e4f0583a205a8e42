#include "game/flight/AI_Kite.h"

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "game/flight/KiteString.h"
#include "game/flight/Kite_Fly.h"

namespace game {

namespace {
// A cut opponent lingers this long before its tree goes.
constexpr float kRemoveAfterCut = 3.0f;
}  // namespace

void AI_Kite::Start() { StartRoutine(Delay_AI_Flying()); }

void AI_Kite::Rotate_AI(float z) {
    const glm::vec3 euler = transform().eulerAngles();
    transform().SetEulerAngles({euler.x, euler.y, z});
}

void AI_Kite::AI_CUT_Dance_Animation() {
    if (engine::Animation* anim = AI_Anim_Obj.get()) anim->Play("HipHop");
}

void AI_Kite::SetFlags(bool forward, bool backward) {
    Kite_Forward = forward;
    Kite_Backward = backward;
}

engine::WaitSeconds AI_Kite::Hold(int fromSeconds, int toSecondsExcluded) {
    RR = engine().random().RangeExclusive(fromSeconds, toSecondsExcluded);
    return Wait(float(RR));
}

engine::Routine AI_Kite::Delay_AI_Flying() {
    // One pass is a whole cycle; the pattern repeats for as long as the opponent exists.
    for (;;) {
        co_await Hold(2, 4);
        SetFlags(false, true);
        co_await Hold(5, 8);
        SetFlags(false, false);
        co_await Hold(5, 9);
        SetFlags(false, true);
        co_await Hold(3, 5);
        // Upside down, a pull dives towards the anchor.
        Rotate_AI(180.0f);
        SetFlags(true, false);
        co_await Hold(5, 9);
        Rotate_AI(0.0f);
        SetFlags(false, false);
        co_await Hold(5, 9);
        Rotate_AI(0.0f);
        SetFlags(true, false);
        co_await Hold(2, 5);
        Rotate_AI(0.0f);
        SetFlags(false, false);
    }
}

void AI_Kite::Update() {
    engine::GameObject* anchor = StartPOS.get();
    Distance_Val = anchor ? glm::distance(anchor->transform().position(), transform().position()) : 0.0f;
    if (Cut_AIKite == 1) {
        DriftAway();
        return;
    }
    MoveAlongString(kMetresPerUnit * Distance_Val);
    StretchStringVolume(StartPOS.get(), Distance_Val);
    FaceKeepingRoll(gameObject(), StartPOS.get());
}

void AI_Kite::DriftAway() {
    transform().Translate({0.0f, 0.0f, -Speed * engine().time().deltaTime()});
    CollapseStringVolume(StartPOS.get());
    if (engine::LineRenderer* line = AI_LINE.get()) line->SetEnabled(false);
    // Asked every frame; the engine keeps the first time, 3 s after the first cut frame.
    engine().Destroy(&transform().root()->gameObject(), kRemoveAfterCut);
}

void AI_Kite::MoveAlongString(float metres) {
    // While the player is in a duel every opponent holds its length.
    if (Kite_Fly::Kite_Patch != 0.0f) return;
    StringMove move;
    move.pull = metres > 100.0f && Kite_Forward;
    move.letOuts = int(Kite_Backward && metres <= 2000.0f) + int(metres < 250.0f);
    move.speed = Speed;
    move.pullDrift = kPullDrift;
    move.letOutDrift = kLetOutDrift;
    MoveOnString(gameObject(), move, engine().time().deltaTime());
}

}  // namespace game
