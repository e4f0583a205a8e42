/*
 * Builds the JSON the collector receives. An event starts as its category fields, WithCommonFields
 * adds device, session and uuid, and the resulting text waits in the queue without a time of
 * sending. EventsBody later joins queued rows into one request body, adding client_ts to each as
 * text, and reports the rows it had to leave out. The functions share no state, so the caller
 * supplies device, session and clock offset.
 */
#include "services/analytics/CollectorEvents.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>

namespace services {

CollectorDevice CollectorDevice::OfThisMachine(std::string build) {
    CollectorDevice d;
    d.build = std::move(build);
    d.manufacturer = "unknown";
    d.device = "desktop";
#if defined(_WIN32)
    d.platform = "windows";
#elif defined(__APPLE__)
    d.platform = "mac_osx";
#else
    d.platform = "linux";
#endif
    // The collector wants "<platform> <major>.<minor>".
    std::string release = "0.0";
    utsname name{};
    if (uname(&name) == 0) {
        release = name.release;
        // Keeps the leading digits and dots, then cuts at the second dot: "6.1.0-13-amd64" becomes
        // "6.1.0", then "6.1". With no dot at all, npos + 1 wraps to 0, the second search finds
        // nothing either, and the text stays whole.
        size_t end = release.find_first_not_of("0123456789.");
        if (end != std::string::npos) release.resize(end);
        if (size_t second = release.find('.', release.find('.') + 1); second != std::string::npos)
            release.resize(second);
    }
    d.osVersion = d.platform + " " + release;
    return d;
}

std::string CollectorSdkName(std::string_view name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c))) out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

nlohmann::json UserEvent() { return {{"category", "user"}}; }

nlohmann::json SessionEndEvent(int64_t lengthSeconds) {
    // A clock set back during the session would give a negative length; it is sent as 0.
    return {{"category", "session_end"}, {"length", lengthSeconds < 0 ? 0 : lengthSeconds}};
}

nlohmann::json AdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement) {
    return {{"category", "ads"},
            {"ad_action", CollectorName(action)},
            {"ad_type", CollectorName(type)},
            {"ad_sdk_name", CollectorSdkName(sdkName)},
            {"ad_placement", placement.substr(0, kMaxPlacementLength)}};
}

nlohmann::json ProgressionEvent(ProgressionStatus status, std::string_view progression) {
    return {{"category", "progression"},
            {"event_id", std::string(CollectorName(status)) + ":" + std::string(progression)}};
}

nlohmann::json WithCommonFields(nlohmann::json event, const CollectorDevice& device, const CollectorSession& session,
                                std::string_view eventUuid) {
    event["v"] = 2;
    event["event_uuid"] = eventUuid;
    event["user_id"] = session.userId;
    event["session_id"] = session.sessionId;
    event["session_num"] = session.sessionNum;
    event["sdk_version"] = device.sdkVersion;
    event["os_version"] = device.osVersion;
    event["manufacturer"] = device.manufacturer;
    event["device"] = device.device;
    event["platform"] = device.platform;
    event["build"] = device.build;
    return event;
}

std::string InitBody(const CollectorDevice& device) {
    return nlohmann::json{
        {"platform", device.platform}, {"os_version", device.osVersion}, {"sdk_version", device.sdkVersion}}
        .dump();
}

namespace {

// Why a stored row cannot go as it is, or null when it can; its event_uuid lands in *uuid.
const char* RefusalOf(const EventQueue::Row& row, std::string* uuid) {
    if (!IsClientTs(row.clientTs)) return "its time is out of range";
    // With exceptions off, broken text parses to a discarded value, which is_object() turns down
    // along with arrays and plain values.
    const nlohmann::json event = nlohmann::json::parse(row.body, nullptr, false);
    if (!event.is_object()) return "not a JSON object";
    const auto it = event.find("event_uuid");
    if (it == event.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return "no event_uuid";
    *uuid = it->get<std::string>();
    return nullptr;
}

}  // namespace

EventsBatch EventsBody(const std::vector<EventQueue::Row>& rows, int64_t clockOffset) {
    // Both terms of the later sum stay within kLatestClientTs of zero, so adding them cannot
    // overflow.
    const int64_t offset = std::clamp(clockOffset, -kLatestClientTs, kLatestClientTs);
    EventsBatch batch;
    batch.body = "[";
    for (const EventQueue::Row& row : rows) {
        std::string uuid;
        if (const char* why = RefusalOf(row, &uuid)) {
            batch.refused.push_back({row.id, why});
            continue;
        }
        batch.ids.push_back(row.id);
        batch.uuids.push_back(std::move(uuid));
        // The stored text is one JSON object with members: the stamp goes in as its first, no dump.
        if (batch.body.size() > 1) batch.body += ',';
        batch.body += "{\"client_ts\":" + std::to_string(row.clientTs + offset) + ",";
        // RefusalOf has proved the row an object holding at least event_uuid, so a member always
        // follows the comma. With time 100 and offset 5, {"event_uuid":"u1"} becomes
        // {"client_ts":105,"event_uuid":"u1"}; the closing brace comes from the stored text.
        batch.body.append(row.body, row.body.find('{') + 1, std::string::npos);
    }
    // If no row was accepted the body is "[]", so look at ids, not body, to see whether there is
    // anything to send.
    batch.body += ']';
    return batch;
}

}  // namespace services
