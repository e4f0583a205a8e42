#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/audio/AudioClip.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

class AI_Kite;
class Scale_Animation;

// The patch duel. Sits on the player's string volume: when it meets an opponent's string a 1.6 s duel
// starts in which the player taps the patch button; more than 3 taps cut the opponent, 3 or fewer cut
// the player's kite. A crossing during a duel starts the duel afresh against the newer opponent, so
// every duel has exactly one outcome.
class Detect_Patch : public engine::Component {
public:
    static constexpr float kDuelSeconds = 1.6f;
    static constexpr int kWinningTaps = 4;  // at least this many within the duel cut the opponent

    float Patch_Tap_Val = 0.0f;                // taps in the current duel
    engine::Ref<AI_Kite> AI_Script;            // the opponent of the latest crossing
    engine::Ref<engine::Image> Patch_FillBar;  // 4 taps fill it
    engine::Ref<Scale_Animation> Patch_BT;     // the button's pulse, on during a duel
    engine::AudioClipRef KaipoChe;             // unset: no cut cry plays
    engine::AudioClipRef PlayerCut_Audio;
    std::vector<engine::AudioClipRef> All_Cut_Sound;
    engine::Ref<engine::GameObject> Tap_tap_Hint_Obj;  // shown in the first three duels; may be unset

    void Patch_Button();  // the patch button's tap
    void Kaipoche_Sound();
    void Playercut_Sound();
    void Vibrate();
    // Seconds of the duel under way still to run (0 outside a duel).
    float DuelTimeLeft() const;

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::BoxCollider& other) override;

private:
    engine::Routine Delay_AI_PAtching();
    void Decide();
    void CutOpponent();
    void ShowHintInFirstDuels();
    double duelStart_ = 0.0;  // game time of the latest crossing
};

}  // namespace game
