/*
 * Turns JSON text or a file into ad rules and back, refusing the whole input at the first thing
 * wrong with it. FromFile bounds the size and hands the text to FromJson, which bounds the nesting
 * and passes each entry to ReadKey; that picks the field and the reader that checks type and
 * range. A failure travels back as false or an empty optional, with the message in `error`, which
 * must point to a string.
 */
#include "game/ads/AdsPolicy.h"

#include <nlohmann/json.hpp>

#include "engine/InputFile.h"
#include "services/ShallowJson.h"

namespace game {

namespace {
using nlohmann::json;

// The settings, and beneath them the reasons of "why": nothing a policy holds goes deeper.
constexpr int kDeepestPolicy = 2;

bool Fail(std::string* error, const std::string& key, const std::string& what) {
    *error = "\"" + key + "\" " + what;
    return false;
}

bool ReadSeconds(const json& value, const std::string& key, float most, float* out, std::string* error) {
    // The type test has to come first, since get<double>() throws on a text such as "30". Both
    // ends of the range are accepted.
    if (!value.is_number() || value.get<double>() < 0.0 || value.get<double>() > most)
        return Fail(error, key, "needs a number from 0 to " + std::to_string(int(most)));
    *out = value.get<float>();
    return true;
}

bool ReadCount(const json& value, const std::string& key, int* out, std::string* error) {
    // A number written as 3.0 is refused, as it is not stored as an integer. The range is tested
    // before narrowing to int, so 4294967297 is refused instead of turning into 1.
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 100000)
        return Fail(error, key, "needs a whole number from 0 to 100000");
    *out = value.get<int>();
    return true;
}

bool ReadSwitch(const json& value, const std::string& key, bool* out, std::string* error) {
    if (!value.is_boolean()) return Fail(error, key, "needs true or false");
    *out = value.get<bool>();
    return true;
}

// An unknown key is an error, so a misspelt setting cannot silently leave its rule off.
bool ReadKey(const std::string& key, const json& value, AdsPolicy* p, std::string* error) {
    if (key == "min_seconds_between_full_screen")
        return ReadSeconds(value, key, 3600.0f, &p->minSecondsBetweenFullScreen, error);
    if (key == "no_app_open_on_first_launch") return ReadSwitch(value, key, &p->noAppOpenOnFirstLaunch, error);
    if (key == "interstitial_after_levels") return ReadCount(value, key, &p->interstitialAfterLevels, error);
    // ReadSeconds only checks a range and knows no unit, so it serves for minutes too: here up to
    // 600.
    if (key == "interstitial_after_minutes")
        return ReadSeconds(value, key, 600.0f, &p->interstitialAfterMinutes, error);
    if (key == "one_banner") return ReadSwitch(value, key, &p->oneBanner, error);
    if (key == "level_end_interstitial_window")
        return ReadSeconds(value, key, 60.0f, &p->levelEndInterstitialWindow, error);
    if (key == "double_coins_button") return ReadSwitch(value, key, &p->doubleCoinsButton, error);
    // The reasons for the values: read by people, not by the game.
    if (key == "why") return value.is_object() || Fail(error, key, "needs an object of reasons");
    return Fail(error, key, "is not a setting of the ads policy");
}
}  // namespace

bool AdsPolicy::any() const {
    return minSecondsBetweenFullScreen > 0.0f || noAppOpenOnFirstLaunch || interstitialAfterLevels > 0 ||
           interstitialAfterMinutes > 0.0f || oneBanner || levelEndInterstitialWindow > 0.0f || doubleCoinsButton;
}

std::optional<AdsPolicy> AdsPolicy::FromJson(const std::string& text, std::string* error) {
    bool tooDeep = false;
    const json root = services::ParseShallowJson(text, kDeepestPolicy, &tooDeep);
    if (tooDeep || root.is_discarded() || !root.is_object()) {
        *error = tooDeep ? "nested deeper than " + std::to_string(kDeepestPolicy) + " levels" : "not a JSON object";
        return std::nullopt;
    }
    AdsPolicy policy;
    // A key that is absent keeps its default, so "{}" gives a policy with every rule off. On a bad
    // entry the partly filled policy is dropped.
    for (const auto& [key, value] : root.items())
        if (!ReadKey(key, value, &policy, error)) return std::nullopt;
    return policy;
}

// The reasons under "why" are not kept in the policy, so they are missing from this text.
std::string AdsPolicy::ToJson() const {
    return json{{"min_seconds_between_full_screen", minSecondsBetweenFullScreen},
                {"no_app_open_on_first_launch", noAppOpenOnFirstLaunch},
                {"interstitial_after_levels", interstitialAfterLevels},
                {"interstitial_after_minutes", interstitialAfterMinutes},
                {"one_banner", oneBanner},
                {"level_end_interstitial_window", levelEndInterstitialWindow},
                {"double_coins_button", doubleCoinsButton}}
        .dump();
}

std::optional<AdsPolicy> AdsPolicy::FromFile(const std::string& path, std::string* error) {
    // Checked before anything is read: a FIFO opened for reading would wait for a writer for ever.
    std::string text, why;
    // One byte more than the limit is asked for, so that a file of exactly 65536 bytes passes
    // while a longer one shows itself by its 65537th.
    if (!engine::InputFile::Read(path, std::size_t(kMaxFileBytes) + 1, &text, &why)) {
        *error = "needs a readable JSON file, not '" + path + "' (" + why + ")";
        return std::nullopt;
    }
    if (text.size() > std::size_t(kMaxFileBytes)) {
        *error = path + ": larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
        return std::nullopt;
    }
    auto policy = FromJson(text, error);
    if (!policy) *error = path + ": " + *error;
    return policy;
}

}  // namespace game
