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
// The latest event time taken as a clock's: later stamps (and any before 1970) are damage.
inline constexpr int64_t kLatestClientTs = 253402300799;  // 9999-12-31 23:59:59
inline bool IsClientTs(int64_t seconds) { return seconds >= 0 && seconds <= kLatestClientTs; }

// The events request for a run of queued rows: a JSON array of the events, each stamped with its
// client_ts moved by the offset the collector's clock showed (held to plus or minus kLatestClientTs).
// A row that cannot be sent as it is (not a JSON object, no event_uuid, a time out of range) is left
// out and named in `refused`, so the caller can drop it: sent, it could never be matched to an answer.
struct EventsBatch {
    struct Refused {
        int64_t id;
        const char* why;
    };
    std::string body;
    std::vector<int64_t> ids;        // the rows in the body, in order
    std::vector<std::string> uuids;  // their event_uuid, in the same order
    std::vector<Refused> refused;
};
EventsBatch EventsBody(const std::vector<EventQueue::Row>& rows, int64_t clockOffset);

}  // namespace services
