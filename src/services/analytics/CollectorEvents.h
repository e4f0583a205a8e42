#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "services/Analytics.h"
#include "services/analytics/EventQueue.h"

namespace services {

// What the collector is told about the device and the build in every event and in the init request.
struct CollectorDevice {
    std::string sdkVersion = "rest api v2";
    std::string osVersion;     // "linux 6.1"
    std::string manufacturer;  // "unknown" where the machine does not say
    std::string device;
    std::string platform;  // "linux", "windows", "mac_osx", "android", "ios"
    std::string build;

    static CollectorDevice OfThisMachine(std::string build);
};

// Who and which session an event belongs to.
struct CollectorSession {
    std::string userId;
    std::string sessionId;  // lowercase UUID
    int64_t sessionNum = 0;
};

// The collector takes only lowercase letters and digits as an ad SDK name: "AAA_INS_ADS_CALL" is sent
// as "aaainsadscall" (the name as given goes in the placement).
std::string CollectorSdkName(std::string_view name);
inline constexpr size_t kMaxPlacementLength = 64;

// The category fields of each kind of event.
nlohmann::json UserEvent();
nlohmann::json SessionEndEvent(int64_t lengthSeconds);
nlohmann::json AdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement);
nlohmann::json ProgressionEvent(ProgressionStatus status, std::string_view progression);

// The event with the fields every event carries (all but client_ts, which is set when it is sent).
nlohmann::json WithCommonFields(nlohmann::json event, const CollectorDevice& device, const CollectorSession& session,
                                std::string_view eventUuid);
// The init request's body.
std::string InitBody(const CollectorDevice& device);
// The events request's body: a JSON array of the queued events, each stamped with its client_ts moved
// by the offset the collector's clock showed. Rows whose JSON is not an event are left out and named
// in *unreadable, so the caller can drop them.
std::string EventsBody(const std::vector<EventQueue::Row>& rows, int64_t clockOffset,
                       std::vector<int64_t>* unreadable = nullptr);

}  // namespace services
