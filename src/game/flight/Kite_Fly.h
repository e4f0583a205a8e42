#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class LineRenderer;
class Slider;
class Text;
}  // namespace engine

namespace game {

// The player's kite: string length from the slider, steering from the joystick, facing the camera,
// the player's string volume stretched along the string, and the fall once the kite is cut.
// The two shared level values live here.
class Kite_Fly : public engine::Component {
public:
    static inline float Kite_Patch = 0.0f;     // 1 while a duel is under way
    static inline int32_t Cut_PlayerKite = 0;  // 1 once the player's kite has been cut
    static void ClearLevelValues();            // both back to 0, as a fresh level has them

    bool Kite_Forward = false;   // pull in: along the kite's own forward axis (towards the camera)
    bool Kite_Backward = false;  // let out: along its own back axis
    engine::Ref<engine::GameObject> Cam;
    engine::Ref<engine::GameObject> StartPOS;  // the ground anchor, carrying the string volume
    std::string moveHorzAxis = "Horizontal";
    std::string moveVertAxis = "Vertical";
    engine::Ref<engine::GameObject> Joystic_Rotation;  // the joystick's direction indicator
    engine::Ref<engine::Text> Distance_TXT;
    engine::Ref<engine::Slider> KiteFly_Slider;  // wanted string length in displayed metres
    engine::Ref<engine::LineRenderer> Kite_LINE;

    void BT_Khech_Down() { Kite_Forward = true; }
    void BT_Khech_UP() { Kite_Forward = false; }
    void BT_Dhil_Down() { Kite_Backward = true; }
    void BT_Dhil_UP() { Kite_Backward = false; }
    void Restart();
    void Kite_RESET();

    float distance() const { return Distance_Val; }

protected:
    void Start() override;
    void Update() override;

private:
    void ShowDistance();
    void FallWhenCut();
    void MoveAlongString(float metres);
    void Steer();
    void ApplySliderRule(float metres);

    float Speed = 5.0f;
    float Distance_Val = 0.0f;
};

}  // namespace game
