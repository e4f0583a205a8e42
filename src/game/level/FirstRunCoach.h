#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/Slider.h"

namespace game {

// The first level of a new save, coached: a cue at the string slider until the string is let out, one
// at the stick until the first duel, and one at PATCH through that duel, which runs slowed so a
// newcomer can learn to tap. Once that duel ends, the level ends or the player skips, the save's mark
// is stored and the coach never shows again.
class FirstRunCoach : public engine::Component {
public:
    static constexpr float kDuelTimeScale = 0.5f;
    static constexpr float kLetOutMetres = 40.0f;  // a slider moved this far has been found

    engine::Ref<engine::Slider> String_Slider;
    engine::Ref<engine::GameObject> Slider_Cue;
    engine::Ref<engine::GameObject> Stick_Cue;
    engine::Ref<engine::GameObject> Patch_Cue;
    engine::Ref<engine::GameObject> Skip_Button;  // shown while the coach is on

    enum class Step { Off, String, Steer, Duel };
    Step step() const { return step_; }
    void Skip() { Finish(); }

protected:
    void Start() override;
    void Update() override;

private:
    void Go(Step step);
    void Finish();
    void ShowCues() const;

    Step step_ = Step::Off;
    float startLength_ = 0.0f;
    bool slowed_ = false;
};

}  // namespace game
