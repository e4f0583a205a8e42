#pragma once
#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"

namespace game {

// Plays a clip once on a temporary object named "Sound" (volume 1), destroyed when the clip has run
// its length. Skipped when the clip is unset or a "Sound" object exists already, so at most one such
// sound plays at a time. True when it played.
bool PlayOneShot(engine::Engine& engine, const engine::AudioClipRef& clip);

}  // namespace game
