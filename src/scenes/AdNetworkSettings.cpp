/*
 * Resolves ad network keys and unit ids from three sources and reports which networks still run on
 * test values. AdNetworkValue finds a setting by name in the list from AdNetworkSettings, and
 * value() then picks the environment, the built value or the test value. The built values sit in a
 * separate table joined by variable name, so a new setting needs an entry in both.
 */
#include "scenes/AdNetworkSettings.h"

#include <cstdlib>
#include <cstring>

namespace scenes {

namespace {
// The built values, compiled into this file only (CMake passes them here).
struct Built {
    const char* variable;
    const char* value;
};
// Stringizing with # keeps the macro's own name as text, while the plain name expands to the value
// CMake defined for it, so each line yields a name and its value. An undefined macro fails to
// compile.
#define KITEDUEL_BUILT(name) \
    { #name, name }
constexpr Built kBuilt[] = {
    KITEDUEL_BUILT(KITEDUEL_ADMOB_BANNER),
    KITEDUEL_BUILT(KITEDUEL_ADMOB_INTERSTITIAL),
    KITEDUEL_BUILT(KITEDUEL_ADMOB_INTERSTITIAL_2),
    KITEDUEL_BUILT(KITEDUEL_ADMOB_INTERSTITIAL_3),
    KITEDUEL_BUILT(KITEDUEL_ADMOB_REWARDED),
    KITEDUEL_BUILT(KITEDUEL_ADMOB_REWARDED_INTERSTITIAL),
    KITEDUEL_BUILT(KITEDUEL_ADMOB_APP_OPEN),
    KITEDUEL_BUILT(KITEDUEL_ADMOB_NATIVE),
    KITEDUEL_BUILT(KITEDUEL_ADMOB_TEST_DEVICE),
    KITEDUEL_BUILT(KITEDUEL_MAX_SDK_KEY),
    KITEDUEL_BUILT(KITEDUEL_MAX_REWARDED_INTERSTITIAL),
    KITEDUEL_BUILT(KITEDUEL_MAX_REWARDED),
    KITEDUEL_BUILT(KITEDUEL_MAX_INTERSTITIAL),
    KITEDUEL_BUILT(KITEDUEL_MAX_BANNER),
    KITEDUEL_BUILT(KITEDUEL_IRONSOURCE_APP_KEY),
    KITEDUEL_BUILT(KITEDUEL_ORVO_GAME_ID),
    KITEDUEL_BUILT(KITEDUEL_ORVO_INTERSTITIAL),
    KITEDUEL_BUILT(KITEDUEL_ORVO_REWARDED),
    KITEDUEL_BUILT(KITEDUEL_ORVO_BANNER),
};
#undef KITEDUEL_BUILT

const char* BuiltValue(const char* variable) {
    for (const Built& b : kBuilt)
        if (std::strcmp(b.variable, variable) == 0) return b.value;
    // A name missing from the table looks the same as one built with no value, so value() falls
    // through to the test value.
    return "";
}
}  // namespace

std::string AdNetworkSetting::value() const {
    const char* env = std::getenv(variable);
    // An environment variable that is set but empty counts as unset, so it can't blank out a built
    // value.
    const char* chosen = env && *env ? env : BuiltValue(variable);
    return *chosen ? chosen : testValue;
}

const std::vector<AdNetworkSetting>& AdNetworkSettings() {
    static const std::vector<AdNetworkSetting> settings = {
        {"KITEDUEL_ADMOB_BANNER", "AdMob", "ca-app-pub-3940256099942544/6300978111"},
        {"KITEDUEL_ADMOB_INTERSTITIAL", "AdMob", "ca-app-pub-3940256099942544/1033173712"},
        {"KITEDUEL_ADMOB_INTERSTITIAL_2", "AdMob", "ca-app-pub-3940256099942544/1033173712"},
        {"KITEDUEL_ADMOB_INTERSTITIAL_3", "AdMob", "ca-app-pub-3940256099942544/1033173712"},
        {"KITEDUEL_ADMOB_REWARDED", "AdMob", "ca-app-pub-3940256099942544/5224354917"},
        {"KITEDUEL_ADMOB_REWARDED_INTERSTITIAL", "AdMob", "ca-app-pub-3940256099942544/5354046379"},
        {"KITEDUEL_ADMOB_APP_OPEN", "AdMob", "ca-app-pub-3940256099942544/9257395921"},
        {"KITEDUEL_ADMOB_NATIVE", "AdMob", "ca-app-pub-3940256099942544/2247696110"},
        // The developer's own phone: no test value, so it never counts as one.
        {"KITEDUEL_ADMOB_TEST_DEVICE", "AdMob", ""},
        {"KITEDUEL_MAX_SDK_KEY", "AppLovin MAX", "sandbox0max0sdk0key"},
        {"KITEDUEL_MAX_REWARDED_INTERSTITIAL", "AppLovin MAX", "5a1c3e9b7d2f4a61"},
        {"KITEDUEL_MAX_REWARDED", "AppLovin MAX", "5a1c3e9b7d2f4a62"},
        {"KITEDUEL_MAX_INTERSTITIAL", "AppLovin MAX", "5a1c3e9b7d2f4a63"},
        {"KITEDUEL_MAX_BANNER", "AppLovin MAX", "5a1c3e9b7d2f4a64"},
        {"KITEDUEL_IRONSOURCE_APP_KEY", "ironSource", "85460dcd"},
        {"KITEDUEL_ORVO_GAME_ID", "Orvo Ads", "5012345"},
        {"KITEDUEL_ORVO_INTERSTITIAL", "Orvo Ads", "Android_Interstitial"},
        {"KITEDUEL_ORVO_REWARDED", "Orvo Ads", "Android_Rewarded"},
        {"KITEDUEL_ORVO_BANNER", "Orvo Ads", "banner"},
    };
    return settings;
}

std::string AdNetworkValue(const char* variable) {
    for (const AdNetworkSetting& s : AdNetworkSettings())
        if (std::strcmp(s.variable, variable) == 0) return s.value();
    return "";
}

std::string TestAdSettingsWarning() {
    std::string networks;
    for (const AdNetworkSetting& s : AdNetworkSettings()) {
        // Skips settings without a test value, settings that were given another value, and
        // networks already listed, so several AdMob units on test values add "AdMob" once. The
        // check is a substring search, so no network name may be contained in another.
        if (!*s.testValue || !s.usesTestValue() || networks.find(s.network) != std::string::npos) continue;
        networks += (networks.empty() ? "" : ", ") + std::string(s.network);
    }
    if (networks.empty()) return "";
    return "This build ships test ad units or sandbox keys (" + networks +
           "): set the KITEDUEL_ADMOB_*, KITEDUEL_MAX_*, KITEDUEL_IRONSOURCE_* and KITEDUEL_ORVO_* settings before "
           "publishing";
}

}  // namespace scenes
