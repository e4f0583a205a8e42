/*
 * Walks a new player through String, Steer and Duel, one cue at a time. Start picks the first step
 * from the save, Update moves on from the slider, the shared duel value and the level's end flag,
 * and Go applies each change. Finish stores the done mark and ends in Off, whether the player
 * skipped or played through.
 */
#include "game/level/FirstRunCoach.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/common/Progress.h"
#include "game/common/StoreKeys.h"
#include "game/flight/Kite_Fly.h"
#include "game/level/PlayArea.h"

namespace game {

namespace {
void Shown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (auto* o = object.get()) o->SetActive(shown);
}
}  // namespace

void FirstRunCoach::Start() {
    engine::ProgressStore& store = Progress(engine());
    // Only a save on its first level that has never seen the coach; a bare scene (level 0) is no newcomer.
    const bool newcomer = store.GetInt(keys::kCoachDone) == 0 && store.GetInt(keys::kLevelNo) == 1;
    if (auto* slider = String_Slider.get()) startLength_ = slider->value();
    Go(newcomer ? Step::String : Step::Off);
    if (newcomer) engine::Log::Info("First-run coach: on");
}

void FirstRunCoach::Update() {
    const bool duel = Kite_Fly::Kite_Patch == 1.0f;
    switch (step_) {
        case Step::Off:
            return;
        case Step::String:
            // The distance counts both ways: from a start of 100, either 140 or 60 ends this step.
            if (auto* slider = String_Slider.get(); slider && std::abs(slider->value() - startLength_) >= kLetOutMetres)
                Go(Step::Steer);
            // Steer's checks run in this step too, so a duel or the level's end is noticed even if
            // the slider was never touched.
            [[fallthrough]];
        case Step::Steer:
            if (duel) Go(Step::Duel);
            if (!duel && PlayArea::IS_Comp_Fail) Finish();
            return;
        case Step::Duel:
            if (!duel) Finish();
            return;
    }
}

void FirstRunCoach::Go(Step step) {
    step_ = step;
    ShowCues();
    // Only a game running at its own pace is slowed, so a pause (time scale 0) is never undone.
    engine::Time& time = engine().time();
    if (step == Step::Duel && time.timeScale() == 1.0f) {
        time.SetTimeScale(kDuelTimeScale);
        slowed_ = true;
    }
}

void FirstRunCoach::Finish() {
    // A skip while the coach is off stores nothing.
    if (step_ == Step::Off) return;
    engine::Time& time = engine().time();
    // Normal speed returns only if the coach slowed the game and its 0.5 still stands, so a pause
    // at 0 stays.
    if (slowed_ && time.timeScale() == kDuelTimeScale) time.SetTimeScale(1.0f);
    slowed_ = false;
    Progress(engine()).SetInt(keys::kCoachDone, keys::kFirstRunDone);
    engine::Log::Info("First-run coach: done");
    Go(Step::Off);
}

void FirstRunCoach::ShowCues() const {
    Shown(Slider_Cue, step_ == Step::String);
    Shown(Stick_Cue, step_ == Step::Steer);
    Shown(Patch_Cue, step_ == Step::Duel);
    Shown(Skip_Button, step_ != Step::Off);
}

}  // namespace game
