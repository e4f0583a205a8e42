#pragma once
#include "engine/Scene.h"
#include "game/ads/ADS_GoogleMobileAdsController.h"

namespace scenes {

// How far right of the canvas centre a screen that shows the native overlay ad centres its content:
// in the room between the ad (the top-left 768 units) and the level's string slider (the right
// 180 units), whatever the canvas width. Loading, pause and the results show the ad.
inline constexpr float kBesideNativeAd = (game::ADS_GoogleMobileAdsController::kNativeWidth - 180.0f) / 2.0f;

// A tap meant for the game that lands on an ad is an invalid click, which networks punish: every
// control keeps this far from every banner position and from the native overlay.
inline constexpr float kAdMargin = 48.0f;
// The top of the strip along the bottom that the banners (50 high, at the corners and the middle) and
// their margin take: no control reaches below it.
inline constexpr float kAboveBanners = 50.0f + kAdMargin;
// A panel that comes up with the native overlay centres this far right of the canvas centre, in the
// room right of the ad and its margin, and is at most this wide, so that on a 4:3 canvas (1440 wide)
// it still stands clear of the ad.
inline constexpr float kRightOfNativeAd = (game::ADS_GoogleMobileAdsController::kNativeWidth + kAdMargin) / 2.0f;
inline constexpr float kPanelWidthBesideNativeAd =
    1440.0f - game::ADS_GoogleMobileAdsController::kNativeWidth - kAdMargin - 24.0f;

// Builds the persistent ad objects into a scene: the orchestrator "ADS_MANAGER" with its dialogs,
// promotion panels and banner backdrop, and the adapters "ADMOB_ADS", "APPLOVIN_ADS", "IRONSOURCE_ADS"
// and "ORVO_ADS" with their keys and unit ids. Every scene that may be
// the first one of a run calls it; the copies in later scenes remove themselves.
void AddAdObjects(engine::Scene& scene);

}  // namespace scenes
