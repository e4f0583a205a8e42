#pragma once
#include "engine/Scene.h"
#include "game/ads/ADS_GoogleMobileAdsController.h"

namespace scenes {

// How far right of the canvas centre a screen that shows the native overlay ad centres its content:
// in the room between the ad (the top-left 768 units) and the level's string slider (the right
// 180 units), whatever the canvas width. Loading, pause and the results show the ad.
inline constexpr float kBesideNativeAd = (game::ADS_GoogleMobileAdsController::kNativeWidth - 180.0f) / 2.0f;

// Builds the persistent ad objects into a scene: the orchestrator "ADS_MANAGER" with its dialogs,
// promotion panels and banner backdrop, and the adapters "ADMOB_ADS", "APPLOVIN_ADS", "IRONSOURCE_ADS"
// and "ORVO_ADS" with their keys and unit ids. Every scene that may be
// the first one of a run calls it; the copies in later scenes remove themselves.
void AddAdObjects(engine::Scene& scene);

}  // namespace scenes
