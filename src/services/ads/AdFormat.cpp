/*
 * Holds the one table that links formats and labels, read in both directions, and the two
 * groupings of formats.
 */
#include "services/ads/AdFormat.h"

#include <array>
#include <utility>

namespace services::ads {

namespace {
// A new format needs a row here and a matching array size; without a row it reads as "unknown" and
// its label is not found.
constexpr std::array<std::pair<AdFormat, const char*>, 6> kLabels{{
    {AdFormat::Interstitial, "interstitial"},
    {AdFormat::Rewarded, "rewarded"},
    {AdFormat::RewardedInterstitial, "rewarded_interstitial"},
    {AdFormat::AppOpen, "app_open"},
    {AdFormat::Banner, "banner"},
    {AdFormat::NativeOverlay, "native"},
}};
}  // namespace

const char* FormatLabel(AdFormat format) {
    for (const auto& [f, label] : kLabels)
        if (f == format) return label;
    return "unknown";
}

std::optional<AdFormat> FormatFromLabel(std::string_view label) {
    for (const auto& [f, name] : kLabels)
        if (label == name) return f;
    return std::nullopt;
}

// Defined by exclusion, so a format added to the enumeration counts as full-screen.
bool IsFullScreen(AdFormat format) { return format != AdFormat::Banner && format != AdFormat::NativeOverlay; }

bool IsRewarded(AdFormat format) { return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial; }

}  // namespace services::ads
