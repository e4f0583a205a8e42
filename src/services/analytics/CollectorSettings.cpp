/*
 * Fills the collector settings, taking each from the environment first and from the build's value
 * otherwise.
 */
#include "services/analytics/CollectorSettings.h"

#include <cstdlib>

namespace services {

namespace {
std::string Setting(const char* variable, const char* built) {
    // A variable that is set but empty still wins over the built-in value, so an empty key in the
    // environment turns sending off.
    if (const char* env = std::getenv(variable)) return env;
    return built;
}
}  // namespace

CollectorSettings CollectorSettings::FromBuildAndEnvironment() {
    CollectorSettings s;
    s.gameKey = Setting("KITEDUEL_ANALYTICS_GAME_KEY", KITEDUEL_ANALYTICS_GAME_KEY);
    s.secretKey = Setting("KITEDUEL_ANALYTICS_SECRET_KEY", KITEDUEL_ANALYTICS_SECRET_KEY);
    s.collectorUrl = Setting("KITEDUEL_ANALYTICS_URL", KITEDUEL_ANALYTICS_URL);
    while (!s.collectorUrl.empty() && s.collectorUrl.back() == '/') s.collectorUrl.pop_back();
    s.build = Setting("KITEDUEL_ANALYTICS_BUILD", KITEDUEL_ANALYTICS_BUILD);
    return s;
}

}  // namespace services
