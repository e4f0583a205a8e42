#pragma once
#include "engine/Scene.h"

namespace scenes {

// Builds the persistent sound player "SOUND" (Sound_Manager and its sources) into a scene. Every scene
// that may be the first one of a run calls it; the copies in later scenes remove themselves.
void AddSoundPlayer(engine::Scene& scene);

}  // namespace scenes
