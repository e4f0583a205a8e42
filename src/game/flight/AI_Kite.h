#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Animation;
class GameObject;
class LineRenderer;
}  // namespace engine

namespace game {

// An opponent kite: an endless flight routine of letting out, holding, diving and pulling in, turned
// into movement by the frame step with the player's movement rules. Once cut it drifts off, loses its
// string and its whole tree goes 3 s later.
class AI_Kite : public engine::Component {
public:
    bool Kite_Forward = false;                 // pull in: towards its own anchor
    bool Kite_Backward = false;                // let out
    engine::Ref<engine::GameObject> StartPOS;  // its anchor, carrying its string volume
    engine::Ref<engine::LineRenderer> AI_LINE;
    int Cut_AIKite = 0;
    engine::Ref<engine::Animation> AI_Anim_Obj;  // plays "HipHop" when cut; may be unset

    void Rotate_AI(float z);  // roll in degrees, keeping pitch and yaw
    void BT_Khech_Down() { Kite_Forward = true; }
    void BT_Khech_UP() { Kite_Forward = false; }
    void BT_Dhil_Down() { Kite_Backward = true; }
    void BT_Dhil_UP() { Kite_Backward = false; }
    void AI_CUT_Dance_Animation();

    int rr() const { return RR; }
    float distance() const { return Distance_Val; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine Delay_AI_Flying();
    engine::WaitSeconds Hold(int fromSeconds, int toSecondsExcluded);
    void SetFlags(bool forward, bool backward);
    void DriftAway();
    void MoveAlongString(float metres);

    float Speed = 5.0f;
    float Distance_Val = 0.0f;
    int RR = 0;
};

}  // namespace game
