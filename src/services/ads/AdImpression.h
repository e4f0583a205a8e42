#pragma once
#include <cmath>
#include <cstdint>
#include <string>

#include "services/ads/AdFormat.h"

namespace services::ads {

// One ad seen by the player, as the network that served it records it: what a publisher is paid for.
struct AdImpression {
    std::string network;  // the plan's name: "admob", "applovin", "ironsource", "orvo"
    AdFormat format = AdFormat::Interstitial;
    double at = 0.0;          // seconds since the run began, ads included (the engine's unscaled time)
    int64_t valueMicros = 0;  // paid value, micro-units of the plan's currency
    bool reported = true;     // false: the network reports no value; valueMicros is its plan's mean
};

// A value in units of a currency (as MAX and ironSource report it) in micro-units.
inline int64_t ToMicros(double units) { return std::llround(units * 1e6); }

}  // namespace services::ads
