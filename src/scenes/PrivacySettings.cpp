#include "scenes/PrivacySettings.h"

#include <cstdlib>

namespace scenes {

namespace {
// The built value (CMake passes them to this file only), or the environment's when it is set.
std::string Setting(const char* variable, const char* built) {
    const char* env = std::getenv(variable);
    return env && *env ? env : built;
}
}  // namespace

bool AskConsentOnFirstRun() {
    const std::string v = Setting("KITEDUEL_ASK_CONSENT", KITEDUEL_ASK_CONSENT);
    return v == "1" || v == "ON" || v == "on" || v == "YES" || v == "yes" || v == "TRUE" || v == "true";
}

std::string PrivacyPolicyUrl() { return Setting("KITEDUEL_PRIVACY_URL", KITEDUEL_PRIVACY_URL); }

}  // namespace scenes
