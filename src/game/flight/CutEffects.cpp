/*
 * Polls once a frame for kites that have been cut and turns a new cut into visuals and sound.
 * Watch drives it all: it collects rivals newly marked as cut, hands them to RivalCut, checks for
 * the player's loss, then lets Animate age the call-outs and the flash. RivalCut and PlayerCut
 * share Snap and Burst, and start their call-out by setting cutAge_ or lossAge_ to 0. seen_ and
 * lossShown_ keep a cut from being shown twice.
 */
#include "game/flight/CutEffects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/Callout.h"
#include "game/flight/AI_Kite.h"
#include "game/flight/Detect_Patch.h"
#include "game/flight/FallingString.h"
#include "game/flight/FlightView.h"
#include "game/flight/FollowKite.h"
#include "game/flight/Kite_Fly.h"
#include "game/level/PlayArea.h"

namespace game {

namespace {
constexpr float kCutNudge = 1.2f, kCutNudgeSeconds = 0.35f;  // degrees, seconds
constexpr float kLossNudge = 3.0f, kLossNudgeSeconds = 0.8f;
constexpr float kFlashAlpha = 0.55f, kFlashSeconds = 1.2f;
constexpr float kBurstSeconds = 1.5f;

// An unset object counts as the world origin, so a missing reference moves an effect but does not
// stop it.
glm::vec3 At(const engine::GameObject* o) { return o ? o->transform().position() : glm::vec3(0.0f); }

}  // namespace

void CutEffects::Start() {
    StartRoutine(AfterEveryMove([this] { Watch(); }));
}

void CutEffects::Watch() {
    // References to destroyed kites read as null; dropping them keeps the list from growing with
    // each respawned opponent.
    std::erase_if(seen_, [](const engine::Ref<AI_Kite>& r) { return !r; });
    std::vector<AI_Kite*> fresh;
    for (AI_Kite* ai : engine().ComponentsOf<AI_Kite>()) {
        // A cut kite falls in view; hidden scenery (the other environments) is passed over.
        if (ai->Cut_AIKite != 1 || &ai->gameObject().scene() != &engine().scene()) continue;
        // A kite passed over here is not put in seen_, so it is still shown if it becomes active
        // while marked as cut.
        if (!ai->gameObject().activeInHierarchy()) continue;
        if (std::any_of(seen_.begin(), seen_.end(), [&](const engine::Ref<AI_Kite>& r) { return r.get() == ai; }))
            continue;
        fresh.push_back(ai);
    }
    // Apart from the search: showing a cut adds objects, which renews the engine's list.
    for (AI_Kite* ai : fresh) {
        // The kite stays marked as cut in later frames; without this entry its effects would start
        // again each frame.
        seen_.emplace_back(ai);
        RivalCut(*ai);
    }
    // The kite is lost only once the kite itself takes the cut (not after the level has ended).
    if (!lossShown_ && Kite_Fly::Cut_PlayerKite == 1 && PlayArea::IS_Gameover == 1) PlayerCut();
    // Last, so a cut found in this frame already has its call-out and flash updated in the same
    // frame.
    Animate();
}

void CutEffects::RivalCut(const AI_Kite& rival) {
    ++cutsShown_;
    engine::GameObject* anchor = rival.StartPOS.get();
    const glm::vec3 meet =
        StringsMeet(At(Player_Anchor.get()), At(Player_Kite.get()), At(anchor), rival.transform().position());
    const engine::LineRenderer* line = rival.AI_LINE.get();
    const glm::vec4 colour = line ? line->startColor : glm::vec4(1.0f);
    Snap(anchor, meet, &rival.gameObject(), colour);
    Burst(meet, colour);
    if (engine::Text* count = Cut_Count.get()) {
        const PlayArea* area = Area.get();
        const float target = area ? area->TargetFor(area->level()) : 0.0f;
        // The target is left out when there is no area or it is 0: 3 cuts read "3 / 5" with a
        // target of 5, else just "3".
        count->text =
            std::to_string(long(PlayArea::Cut_Kites)) + (target > 0.0f ? " / " + std::to_string(long(target)) : "");
    }
    cutAge_ = 0.0f;
    if (FollowKite* view = View.get()) view->Nudge(kCutNudge, kCutNudgeSeconds);
    if (engine::AudioSource* snap = Snap_Sound.get()) snap->Play();
}

void CutEffects::PlayerCut() {
    // Nothing here sets this back, so one component shows at most one loss.
    lossShown_ = true;
    engine::GameObject* anchor = Player_Anchor.get();
    engine::GameObject* kite = Player_Kite.get();
    // Where the rival's string met it, when that rival is still there; else the middle of the string.
    glm::vec3 meet = (At(anchor) + At(kite)) * 0.5f;
    if (const Detect_Patch* duel = Duel.get())
        if (const AI_Kite* rival = duel->AI_Script.get())
            meet = StringsMeet(At(anchor), At(kite), At(rival->StartPOS.get()), rival->transform().position());
    const engine::LineRenderer* line = Player_Line.get();
    const glm::vec4 colour = line ? line->startColor : glm::vec4(1.0f);
    Snap(anchor, meet, kite, colour);
    Burst(meet, {1.0f, 0.25f, 0.2f, 1.0f});
    lossAge_ = 0.0f;
    // An age far past calloutSeconds counts as finished. Watch handles rivals first, so this also
    // ends the call-out of a rival cut in the same frame.
    cutAge_ = 1e9f;  // the loss has the screen to itself
    if (FollowKite* view = View.get()) view->Nudge(kLossNudge, kLossNudgeSeconds);
    if (engine::AudioSource* sound = Loss_Sound.get()) sound->Play();
}

// Replaces the string by two separate objects, anchor to cut point and cut point to kite, each
// with its own line and FallingString. The end at the cut point is tied to nothing and so falls.
void CutEffects::Snap(engine::GameObject* anchor, glm::vec3 at, engine::GameObject* kite, glm::vec4 colour) {
    const glm::vec3 ends[2][2] = {{At(anchor), at}, {at, At(kite)}};
    for (int half = 0; half < 2; ++half) {
        engine::GameObject& o = engine().scene().CreateObject("Cut_String");
        auto* line = o.AddComponent<engine::LineRenderer>();
        line->startWidth = line->endWidth = 0.025f;
        line->startColor = line->endColor = colour;
        line->SetPosition(0, ends[half][0]);
        line->SetPosition(1, ends[half][1]);
        // FallingString's Start measures the string from a and b and takes the colour it fades
        // from the line, so the line is coloured first and the ends are filled in at once.
        auto* fall = o.AddComponent<FallingString>();
        fall->a = ends[half][0];
        fall->b = ends[half][1];
        // The anchor keeps its half; the other half goes with the kite.
        (half == 0 ? fall->Tied_A : fall->Tied_B) = half == 0 ? anchor : kite;
    }
}

void CutEffects::Burst(glm::vec3 at, glm::vec4 colour) {
    engine::GameObject& o = engine().scene().CreateObject("Cut_Burst");
    o.transform().SetPosition(at);
    auto* burst = o.AddComponent<engine::ParticleSystem>();
    burst->ownRandom = true;
    burst->burstCount = 40;
    burst->speed = 5.0f;
    burst->size = 0.45f;
    burst->lifetime = 1.0f;
    burst->colors = burstColours;
    burst->colors.push_back(colour);
    burst->Play();
    // Longer than the particles' lifetime of 1, so the object is not removed while they still
    // show.
    engine().Destroy(&o, kBurstSeconds);
}

void CutEffects::Animate() {
    const float dt = engine().time().deltaTime();
    // Both ages run on game time, so the call-outs and the flash slow down with the game.
    cutAge_ += dt;
    lossAge_ += dt;
    PopCallout(Cut_Callout.get(), cutAge_, calloutSeconds, 0.0f);
    PopCallout(Loss_Callout.get(), lossAge_, calloutSeconds + 0.5f, 18.0f);
    if (engine::Image* flash = Loss_Flash.get()) {
        const bool on = lossAge_ < kFlashSeconds;
        flash->gameObject().SetActive(on);
        // Fades in a straight line: 0.6 s after the loss the alpha is 0.55 * (1 - 0.6 / 1.2) =
        // 0.275.
        if (on) flash->color.a = kFlashAlpha * (1.0f - lossAge_ / kFlashSeconds);
    }
}

}  // namespace game
