#pragma once

namespace engine {
class GameObject;
}

namespace game {

// Displayed metres per world unit: every string length shown or compared is in displayed metres.
inline constexpr float kMetresPerUnit = 20.0f;
// How fast a kite rises (world units a second) while pulled in, and while let out or pushed out.
inline constexpr float kPullDrift = 1.0f;
inline constexpr float kLetOutDrift = 0.3f;

// The thin trigger box on a string anchor that covers the string from the anchor to its kite
// (the anchor faces the kite, so the box lies along its own forward axis).
void StretchStringVolume(engine::GameObject* anchor, float length);
// A cut string touches nothing any more.
void CollapseStringVolume(engine::GameObject* anchor);
// One frame of a kite on its string, in the kite's own axes: a pull moves it forward and lifts it
// by `pullDrift`; each let-out (the wanted one, and the push-out of a too short string) moves it back
// and lifts it by `letOutDrift`. Rates are per second.
struct StringMove {
    bool pull = false;
    int letOuts = 0;
    float speed = 5.0f;
    float pullDrift = 0.0f;
    float letOutDrift = 0.0f;
};
void MoveOnString(engine::GameObject& kite, const StringMove& move, float deltaTime);
// Pitch and yaw that face `target`, keeping the object's own roll.
void FaceKeepingRoll(engine::GameObject& object, const engine::GameObject* target);

}  // namespace game
