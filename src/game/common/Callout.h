#pragma once

namespace engine {
class GameObject;
}

namespace game {

// A call-out `age` seconds into its `seconds` on screen: it pops in larger than its size, settles,
// and fades at the end; `shake` rocks its text sideways about the middle at first (reference pixels;
// 0 leaves it where it stands). Shown only while its time lasts; does nothing without an object.
void PopCallout(engine::GameObject* callout, float age, float seconds, float shake = 0.0f);

}  // namespace game
