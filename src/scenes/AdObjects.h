#pragma once
#include "engine/Scene.h"

namespace scenes {

// Builds the persistent ad objects into a scene: the orchestrator "ADS_MANAGER" with its dialogs,
// promotion panels and banner backdrop, and the adapters "ADMOB_ADS", "APPLOVIN_ADS", "IRONSOURCE_ADS"
// and "ORVO_ADS" with their keys and unit ids. Every scene that may be
// the first one of a run calls it; the copies in later scenes remove themselves.
void AddAdObjects(engine::Scene& scene);

}  // namespace scenes
