#pragma once
#include "engine/Scene.h"

namespace scenes {

// Builds the persistent analytics sender "GameAnalytics" into a scene. Every scene that may be the
// first one of a run calls it, so the sender exists from the first frame; later copies remove themselves.
void AddAnalyticsSender(engine::Scene& scene);

}  // namespace scenes
