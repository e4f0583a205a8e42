#pragma once
#include <optional>
#include <string_view>

namespace services::ads {

// The ad formats any of the game's networks serves.
enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner, NativeOverlay };

// The plan's and the test creative's name of a format: "interstitial", "rewarded",
// "rewarded_interstitial", "app_open", "banner", "native".
const char* FormatLabel(AdFormat format);
std::optional<AdFormat> FormatFromLabel(std::string_view label);
bool IsFullScreen(AdFormat format);  // everything but banners and native overlays
bool IsRewarded(AdFormat format);    // rewarded and rewarded interstitial

// Where a banner or native panel sits on the screen.
enum class ScreenCorner { TopLeft, TopCenter, TopRight, Center, BottomLeft, BottomCenter, BottomRight };

}  // namespace services::ads
