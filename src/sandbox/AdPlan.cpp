/*
 * Turns a preset name or a JSON file into settings for each ad network and format: chances,
 * delays, values and start-up behaviour. FromArgument tries the presets before reading a file, and
 * both routes end in FromJson. That checks the keys of a level before applying its values, then
 * layers the values from broad to narrow, each layer overwriting the one before. The finished plan
 * holds a full set per network, so For and Init are plain lookups. A refused plan comes back as
 * nullopt, with the path of the offending key in the error text where there is one.
 */
#include "sandbox/AdPlan.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/InputFile.h"
#include "engine/Log.h"
#include "services/ShallowJson.h"

namespace services::ads {

namespace {
using nlohmann::json;

// A plan is a few hundred bytes, four levels deep at most (plan.networks.admob.banner.latency): a file
// far beyond that is a mistake, and a deep one would cost a level of the stack per level when shown.
constexpr std::size_t kLargestPlan = 4 * 1024 * 1024;
constexpr int kDeepestPlan = 8;

// Uniform and FromJson loop over this list, and For uses at(), which throws on a missing key. A
// new format has to be added here as well.
constexpr std::array<AdFormat, 6> kFormats{AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                                           AdFormat::AppOpen,      AdFormat::Banner,   AdFormat::NativeOverlay};

// The presets are plans like any other, written in the same JSON a publisher would write.
const char* PresetJson(std::string_view name) {
    // Knobs a preset leaves out keep the defaults of FormatPlan and InitPlan. The null for an
    // unknown name makes FromArgument go on to a file and FromJson refuse a base.
    if (name == "test") return R"({"fill": 0.9, "error": 0.02, "latency": [0.5, 2.0]})";
    if (name == "ready") return R"({"fill": 1, "error": 0, "latency": 0})";
    if (name == "empty") return R"({"fill": 0, "error": 0, "latency": [0.2, 0.6]})";
    if (name == "flaky") return R"({"fill": 0.5, "error": 0.25, "latency": [0.5, 6.0], "show_fail": 0.2})";
    return nullptr;
}

// Keep this list in step with ApplyKnob. A key found only here ends as a "bad value", and one
// found only there is refused as unknown by CheckKeys.
bool IsKnob(const std::string& key) {
    static const char* const kKnobs[] = {"fill",  "error",    "latency",     "show_fail",
                                         "value", "currency", "close_after", "length"};
    return std::any_of(std::begin(kKnobs), std::end(kKnobs), [&](const char* k) { return key == k; });
}

bool IsInitKnob(const std::string& key) { return key == "init_latency" || key == "init_fails"; }

// A refused value as an error line shows it: the start of its JSON, quoted.
std::string Shown(const json& v) { return engine::Log::Quote(v.dump(-1, ' ', false, json::error_handler_t::replace)); }

// Always false, so a checker can return it directly; FromJson discards the result and returns
// nullopt. The error pointer must not be null.
bool Fail(std::string* error, const std::string& where, const std::string& what) {
    *error = where + ": " + what;
    return false;
}

// Both 0 and 1 are allowed, and a refused value leaves *out as it was.
bool Chance(const json& v, double* out) {
    if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 1.0) return false;
    *out = v.get<double>();
    return true;
}

bool Seconds(const json& v, double* out) {
    if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 3600.0) return false;
    *out = v.get<double>();
    return true;
}

// A number, or [min, max] with min <= max.
template <typename T, typename Check>
bool Range(const json& v, T* min, T* max, Check check) {
    // [0.5, 2.0] gives 0.5 and 2.0, a plain 0.5 gives both ends 0.5, and [2, 0.5] or [1] is
    // refused. The checks stand before get, which throws on a value of the wrong type.
    if (v.is_array()) {
        if (v.size() != 2 || !check(v[0]) || !check(v[1]) || v[0].get<T>() > v[1].get<T>()) return false;
        *min = v[0].get<T>();
        *max = v[1].get<T>();
        return true;
    }
    if (!check(v)) return false;
    *min = *max = v.get<T>();
    return true;
}

bool ApplyKnob(const std::string& key, const json& v, FormatPlan* plan) {
    // The same limits as in Seconds; change both together.
    auto seconds = [](const json& x) { return x.is_number() && x.get<double>() >= 0.0 && x.get<double>() <= 3600.0; };
    // Whole numbers only: 1500 passes, while 1500.0 is a float to the JSON library and is refused.
    auto micros = [](const json& x) { return x.is_number_integer() && x.get<int64_t>() >= 0; };
    if (key == "fill") return Chance(v, &plan->fill);
    if (key == "error") return Chance(v, &plan->error);
    if (key == "show_fail") return Chance(v, &plan->showFail);
    if (key == "latency") return Range(v, &plan->minLatency, &plan->maxLatency, seconds);
    if (key == "value") return Range(v, &plan->minValueMicros, &plan->maxValueMicros, micros);
    if (key == "close_after") return Seconds(v, &plan->closeAfter);
    if (key == "length") return Seconds(v, &plan->length);
    if (key == "currency") {
        if (!v.is_string() || v.get<std::string>().size() != 3) return false;
        plan->currency = v.get<std::string>();
        return true;
    }
    return false;
}

// Any key but init_latency is taken as init_fails, so the caller must have tested IsInitKnob
// first.
bool ApplyInit(const std::string& key, const json& v, InitPlan* init) {
    if (key == "init_latency") return Seconds(v, &init->latency);
    if (v.is_boolean()) init->fails = v.get<bool>();
    return v.is_boolean();
}

// The knobs of one level onto a format plan (and its start-up, when given); format objects and
// networks are read by the caller.
bool ApplyLevel(const json& level, const std::string& where, FormatPlan* plan, InitPlan* init, std::string* error) {
    for (const auto& [key, v] : level.items()) {
        // A key that is neither kind of knob passes untouched, and so does a start-up knob when
        // init is null. Unknown keys are therefore not caught here: CheckKeys has to run first. A
        // failure can leave the plan half changed, so callers must drop it.
        const bool ok = IsKnob(key) ? ApplyKnob(key, v, plan) : !IsInitKnob(key) || !init || ApplyInit(key, v, init);
        if (!ok) return Fail(error, where + "." + key, "bad value " + Shown(v));
    }
    return true;
}

// The flags say which level this is. A format object is checked with both false, so
// plan.banner.fill passes but plan.banner.init_latency does not. The content of "networks" is not
// entered here; FromJson checks it network by network.
bool CheckKeys(const json& level, const std::string& where, bool top, bool network, std::string* error) {
    if (!level.is_object()) return Fail(error, where, "must be an object");
    for (const auto& [key, v] : level.items()) {
        const bool format = FormatFromLabel(key).has_value();
        const bool known = IsKnob(key) || (IsInitKnob(key) && (top || network)) || (format && (top || network)) ||
                           (top && (key == "networks" || key == "base"));
        if (!known) return Fail(error, where, "unknown key " + engine::Log::Quote(key));
        if (format && !CheckKeys(v, where + "." + key, false, false, error)) return false;
    }
    return true;
}
}  // namespace

AdPlan::AdPlan() : defaults_(Uniform(FormatPlan{}, InitPlan{})) {
    for (std::string_view name : kNetworks) networks_.emplace(std::string(name), defaults_);
}

// Gives every format an entry, which For depends on.
AdPlan::Network AdPlan::Uniform(const FormatPlan& plan, const InitPlan& init) {
    Network n;
    n.init = init;
    for (AdFormat f : kFormats) n.formats[f] = plan;
    return n;
}

std::optional<AdPlan> AdPlan::Preset(std::string_view name) {
    const char* text = PresetJson(name);
    if (!text) return std::nullopt;
    std::string error;
    auto plan = FromJson(text, &error);
    // Replaces the name "custom" that FromJson gives every plan.
    if (plan) plan->name_ = std::string(name);
    return plan;
}

std::optional<AdPlan> AdPlan::FromArgument(const std::string& presetOrPath, std::string* error) {
    // Presets win over files: a file called ready is reached only by a path such as ./ready.
    if (auto preset = Preset(presetOrPath)) return preset;
    std::string text, why;
    if (!engine::InputFile::Read(presetOrPath, kLargestPlan, &text, &why)) {
        *error = "--ads needs a preset (test, ready, empty, flaky) or a readable JSON file, not '" + presetOrPath +
                 "' (" + why + ")";
        return std::nullopt;
    }
    auto plan = FromJson(text, error);
    // Puts the argument before the key's path, as in "--ads my.json: plan.banner.fill: bad value"
    // and then the value.
    if (!plan) *error = "--ads " + presetOrPath + ": " + *error;
    if (plan) plan->name_ = presetOrPath;
    return plan;
}

std::optional<AdPlan> AdPlan::FromJson(const std::string& text, std::string* error) {
    if (text.size() > kLargestPlan) {
        *error = "larger than " + std::to_string(kLargestPlan / (1024 * 1024)) + " MB";
        return std::nullopt;
    }
    bool tooDeep = false;
    const json root = services::ParseShallowJson(text, kDeepestPlan, &tooDeep);
    if (tooDeep || root.is_discarded()) {
        *error = tooDeep ? "nested deeper than " + std::to_string(kDeepestPlan) + " levels" : "not valid JSON";
        return std::nullopt;
    }
    // Also makes sure the root is an object, since value() on the next line throws on anything
    // else.
    if (!CheckKeys(root, "plan", true, false, error)) return std::nullopt;
    const json networks = root.value("networks", json::object());
    if (!networks.is_object()) return Fail(error, "plan.networks", "must be an object"), std::nullopt;
    for (const auto& [name, level] : networks.items()) {
        if (std::find(kNetworks.begin(), kNetworks.end(), name) == kNetworks.end())
            return Fail(error, "plan.networks", "unknown network " + engine::Log::Quote(name)), std::nullopt;
        if (!CheckKeys(level, "plan.networks." + name, false, true, error)) return std::nullopt;
    }

    // The base: built-in defaults, or a preset (which may not itself name a base).
    FormatPlan base;
    InitPlan init;
    if (root.contains("base")) {
        // On a const json, operator[] needs the key to exist, hence the contains test around it.
        const json& b = root["base"];
        const char* preset = b.is_string() ? PresetJson(b.get<std::string>()) : nullptr;
        if (!preset) return Fail(error, "plan.base", "unknown preset " + Shown(b)), std::nullopt;
        ApplyLevel(json::parse(preset), "base", &base, &init, error);
    }
    // Comes after the preset so the file's own knobs win: with base "ready" and fill 0.5, error
    // and latency stay 0 and only the fill changes.
    if (!ApplyLevel(root, "plan", &base, &init, error)) return std::nullopt;

    AdPlan plan;
    plan.name_ = "custom";
    plan.defaults_ = Uniform(base, init);
    for (AdFormat f : kFormats)
        if (root.contains(FormatLabel(f)) && !ApplyLevel(root[FormatLabel(f)], std::string("plan.") + FormatLabel(f),
                                                         &plan.defaults_.formats[f], nullptr, error))
            return std::nullopt;
    // The constructor has already filled the map, and emplace does not replace an existing key;
    // without this the settings built below would be dropped.
    plan.networks_.clear();
    for (std::string_view name : kNetworks) {
        Network n = plan.defaults_;
        const std::string key(name);
        if (networks.contains(key)) {
            const json& level = networks[key];
            const std::string where = "plan.networks." + key;
            for (AdFormat f : kFormats) {
                // The network's knobs go over the copied defaults, even those from a root format
                // object. With banner fill 0.2 at the root and fill 0.7 under admob, admob's
                // banners get 0.7 and the other networks' keep 0.2, unless a narrower entry sets
                // them. The start-up values are rewritten for each format, to the same result.
                if (!ApplyLevel(level, where, &n.formats[f], &n.init, error)) return std::nullopt;
                if (level.contains(FormatLabel(f)) &&
                    !ApplyLevel(level[FormatLabel(f)], where + "." + FormatLabel(f), &n.formats[f], nullptr, error))
                    return std::nullopt;
            }
        }
        plan.networks_.emplace(key, std::move(n));
    }
    return plan;
}

// A network the plan does not know gets the defaults. The reference points into the plan, so it
// must not outlive it, and a later SetAll changes what it shows.
const FormatPlan& AdPlan::For(std::string_view network, AdFormat format) const {
    auto it = networks_.find(network);
    const Network& n = it == networks_.end() ? defaults_ : it->second;
    return n.formats.at(format);
}

const InitPlan& AdPlan::Init(std::string_view network) const {
    auto it = networks_.find(network);
    return it == networks_.end() ? defaults_.init : it->second.init;
}

// Networks hold their own copies, so writing the defaults alone would change nothing for the known
// ones.
void AdPlan::SetAll(AdFormat format, const FormatPlan& plan) {
    defaults_.formats[format] = plan;
    for (auto& [name, n] : networks_) n.formats[format] = plan;
}

}  // namespace services::ads
