#pragma once
#include <string>
#include <vector>

#include "services/ads/AdImpression.h"

namespace playtest {

// The ads one balancing run saw: every impression the networks counted, and how long the run was.
struct AdRun {
    std::string label;            // how the report names the run: "no policy", "policy FILE"
    long levels = 0;              // levels played
    double sessionSeconds = 0.0;  // the run's length, ads included (the impressions' clock)
    std::vector<services::ads::AdImpression> impressions;
};

}  // namespace playtest
