#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The values the AdMob client library hands around, as its real SDK shapes them.
namespace services::admob {

// A failed load, show or inspector open: the network's own code, domain and message.
struct AdError {
    int code = 0;
    std::string domain = "com.google.android.gms.ads";
    std::string message;
    std::string ToString() const;  // one line for the log: code, domain and message
};

// Which network served an ad (AdMob itself or a mediated one), for logging.
struct ResponseInfo {
    std::string responseId;
    std::string mediationAdapterClassName;
    std::string ToString() const;  // one line for the log
};

// A failed load also says what the network answered.
struct LoadAdError : AdError {
    ResponseInfo responseInfo;
};

// Revenue of one paid event: micro-units of the currency (1 000 000 = one unit).
struct AdValue {
    enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
    int64_t valueMicros = 0;
    std::string currencyCode;
    Precision precision = Precision::Unknown;
};

// What a watched rewarded ad pays, as configured for the unit.
struct Reward {
    double amount = 0.0;
    std::string type;
};

// One mediation adapter's state after initialisation.
struct AdapterStatus {
    enum class State { NotReady, Ready };
    State initializationState = State::NotReady;
    std::string description;
    int latencyMillis = 0;
};
const char* StateName(AdapterStatus::State state);  // "NotReady" or "Ready"

// The answer to Initialize: every mediation adapter by class name.
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapterStatusMap;
};

// A fresh request for each load; the sandbox reads nothing from it but the network would.
struct AdRequest {
    std::vector<std::string> keywords;
};

// Request configuration: devices that receive test ads.
struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
    bool nonPersonalizedAds = false;  // the player declined personalised ads: every request asks for "npa"
};

// Banner sizes in the network's density-independent units.
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {320, 50}; }  // the standard banner
};

// Where a banner or native template sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// Options of a native ad load.
struct NativeAdOptions {
    enum class MediaAspectRatio { Any, Landscape, Portrait, Square };
    enum class AdChoicesPlacement { TopLeft, TopRight, BottomRight, BottomLeft };
    MediaAspectRatio mediaAspectRatio = MediaAspectRatio::Any;
    AdChoicesPlacement adChoicesPlacement = AdChoicesPlacement::TopRight;
};

// The look of a native overlay: a template ("small" or "medium") and its colours.
struct NativeTemplateStyle {
    std::string templateId = "medium";
    uint32_t mainBackgroundColor = 0xFFFFFFFF;  // RGBA
};

}  // namespace services::admob
