#pragma once
#include "engine/Scene.h"

namespace scenes {

// Builds the persistent "SAVE_NOTICE" (SaveNotice and its call-out at the top of the screen) into a
// scene. Every scene that may be the first one of a run calls it; the copies in later scenes remove
// themselves.
void AddSaveNotice(engine::Scene& scene);

}  // namespace scenes
