#pragma once
#include <string>

namespace scenes {

// Build settings (cmake -DKITEDUEL_…), each overridden by the environment variable of the same name.
bool AskConsentOnFirstRun();     // KITEDUEL_ASK_CONSENT: "1" or "ON" shows the consent card on a first run
std::string PrivacyPolicyUrl();  // KITEDUEL_PRIVACY_URL: the page Settings' "Privacy policy" opens

}  // namespace scenes
