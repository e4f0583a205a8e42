#pragma once
#include <optional>
#include <string>

namespace game {

// A publisher's safeguards on when ads may come, read from one JSON file (--ads-policy FILE). Every
// rule is off in the default value, which is what a run without a file gets: the ads behave as the
// game was designed. The orchestrator applies the rules and logs one line each time a rule holds an
// ad back. docs/ads-policy-recommended.json is the recommended set, with the reason for each value.
struct AdsPolicy {
    // Interstitial and app-open ads wait this long after the last full-screen ad began (any format).
    // Rewarded ads, which the player asks for, are never held but count as the last full-screen ad.
    float minSecondsBetweenFullScreen = 0.0f;
    bool noAppOpenOnFirstLaunch = false;
    // No interstitial until the player has completed this many levels and played this many minutes
    // since the app started.
    int interstitialAfterLevels = 0;
    float interstitialAfterMinutes = 0.0f;
    bool oneBanner = false;  // at most one network's banner on the screen
    // The interstitial of a level's end is kept by the orchestrator, so leaving the scene does not
    // drop it; it is shown as soon as a network has one ready, for up to this many seconds.
    float levelEndInterstitialWindow = 0.0f;
    bool doubleCoinsButton = false;  // the level-complete panel offers a rewarded video for double coins

    bool any() const;
    static std::optional<AdsPolicy> FromJson(const std::string& text, std::string* error);
    std::string ToJson() const;  // every setting, as FromJson reads it back
    // A regular file of at most kMaxFileBytes; the error names the file, for the option to lead.
    static std::optional<AdsPolicy> FromFile(const std::string& path, std::string* error);
    static constexpr long kMaxFileBytes = 64 * 1024;
};

}  // namespace game
