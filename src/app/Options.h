#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/ads/AdsPolicy.h"

namespace app {

// The command line of build/kiteduel.
struct Options {
    bool headless = false;
    long frames = -1;              // stop after this many frames; -1 runs until quit
    std::string screenshot;        // PNG of the last frame
    std::string scene;             // empty: the game's first scene
    std::string store;             // empty: KITEDUEL_STORE, then the per-user save folder
    std::optional<uint64_t> seed;  // empty: from the clock
    std::string now;               // "YYYY-MM-DD HH:MM" local start time of the device clock
    int width = 1280;              // window size in pixels (--size WxH)
    int height = 720;
    std::string ads = "test";                  // the ad sandbox's plan: a preset or a JSON file
    bool offline = false;                      // the device reports no internet
    std::string adsPolicyFile;                 // --ads-policy: the publisher's safeguards
    std::optional<game::AdsPolicy> adsPolicy;  // read and checked while parsing: before anything opens
    bool autopilot = false;                    // the autopilot plays (--autopilot[=SKILL]); a touch takes over
    std::string skill = "middling";            // the autopilot's skill (see PilotSkill::Parse)
    std::string record;                        // write the session to this file
    std::string replay;                        // play this recorded session back
    long simulate = 0;                         // levels to play headless for the balancing report
    std::string report;                        // the report's folder
    std::string economy;                       // the report's rates of bonus, wheel and ads (see EconomyRates::Parse)
    std::string comparePolicyFile;             // --compare-policy: a second balancing run under this policy
    std::optional<game::AdsPolicy> comparePolicy;
    bool help = false;
};

// Parses argv; on a bad option returns nothing and fills *error with one line.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);
std::string UsageText();

}  // namespace app
