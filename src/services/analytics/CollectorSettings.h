#pragma once
#include <string>

namespace services {

// The analytics service's account and address. Build settings (KITEDUEL_ANALYTICS_GAME_KEY,
// KITEDUEL_ANALYTICS_SECRET_KEY, KITEDUEL_ANALYTICS_URL, KITEDUEL_ANALYTICS_BUILD), each overridden by
// the environment variable of the same name. The keys are never logged.
struct CollectorSettings {
    std::string gameKey;
    std::string secretKey;
    std::string collectorUrl;  // "https://host[:port]", no trailing slash
    std::string build;

    static CollectorSettings FromBuildAndEnvironment();
    bool sending() const { return !gameKey.empty() && !secretKey.empty() && !collectorUrl.empty(); }
};

}  // namespace services
