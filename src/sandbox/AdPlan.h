#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "services/ads/AdFormat.h"

namespace services::ads {

// How a sandbox network behaves for one format. Times are wall seconds (a paused game does not
// stop them).
struct FormatPlan {
    double fill = 0.9;        // chance that a valid load while online fills
    double error = 0.02;      // chance that a load fails with the network's internal error instead
    double minLatency = 0.5;  // a load completes after a latency drawn from [min, max]
    double maxLatency = 2.0;
    double showFail = 0.0;          // chance that a show fails to open
    int64_t minValueMicros = 2000;  // paid value of one impression, micro-units, drawn from [min, max]
    int64_t maxValueMicros = 40000;
    std::string currency = "USD";
    double closeAfter = 3.0;  // seconds before a full-screen ad's close button works
    double length = 5.0;      // countdown of a full-screen ad; a rewarded ad pays when it reaches 0
};

// Start-up of one network.
struct InitPlan {
    double latency = 0.3;  // seconds until the initialisation callback
    bool fails = false;    // the callback reports failure (AdMob: no status)
};

// The desktop sandbox's plan: per network and format, fill rate, latency, failures and the
// full-screen timings. `--ads PLAN` names a preset or a JSON file.
//
// JSON, every key optional, general to specific (each level overrides the one before):
//   { "base": "test",                         a preset to start from (default "test")
//     "fill": 0.9, "error": 0.02,            chances per load (0 … 1)
//     "latency": [0.5, 2.0],                 seconds, or one number for a fixed latency
//     "show_fail": 0.0,                      chance per show
//     "value": [2000, 40000], "currency": "USD",   paid value in micro-units
//     "close_after": 3, "length": 5,         full-screen: close usable after, countdown
//     "init_latency": 0.3, "init_fails": false,
//     "rewarded": { "fill": 0.5 },           any format label: the knobs for that format on every network
//     "networks": { "admob": { "fill": 1, "banner": { "latency": 1 } } } }   per network, then per format
// Format labels: interstitial, rewarded, rewarded_interstitial, app_open, banner, native.
// Networks: admob, applovin, ironsource, orvo. A new network is one more name in kNetworks; its
// sandbox then asks For("name", format) and Init("name"). Unknown keys, networks or formats and
// out-of-range values are errors, so a typo in a plan never passes unnoticed.
class AdPlan {
public:
    static constexpr std::array<std::string_view, 4> kNetworks{"admob", "applovin", "ironsource", "orvo"};
    static constexpr std::array<std::string_view, 4> kPresets{"test", "ready", "empty", "flaky"};

    AdPlan();  // the "test" preset

    // A preset by name, or a JSON file; nothing (with *error set) when neither.
    static std::optional<AdPlan> FromArgument(const std::string& presetOrPath, std::string* error);
    static std::optional<AdPlan> Preset(std::string_view name);
    static std::optional<AdPlan> FromJson(const std::string& text, std::string* error);

    const std::string& name() const { return name_; }
    const FormatPlan& For(std::string_view network, AdFormat format) const;  // unknown networks: the defaults
    const InitPlan& Init(std::string_view network) const;

    // Changes every network's plan for a format (tests tune a preset this way).
    void SetAll(AdFormat format, const FormatPlan& plan);

private:
    struct Network {
        InitPlan init;
        std::map<AdFormat, FormatPlan> formats;
    };
    static Network Uniform(const FormatPlan& plan, const InitPlan& init);

    std::string name_ = "test";
    Network defaults_;
    std::map<std::string, Network, std::less<>> networks_;
};

}  // namespace services::ads
