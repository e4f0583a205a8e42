#include "services/analytics/AnalyticsClient.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "engine/Log.h"
#include "services/analytics/CollectorConnection.h"
#include "services/analytics/Signing.h"

namespace services {

namespace {

using nlohmann::json;

// Kept values in the queue file.
constexpr const char* kUserId = "user_id";
constexpr const char* kSessionNum = "session_num";
constexpr const char* kOpenSession = "open_session";  // JSON: the session a crash would leave open

// How often an open session notes that it is still alive, so a crash's session_end has a length.
constexpr int64_t kAliveNoteSeconds = 10;

std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// A field of what the queue file or the collector handed back, or `fallback` when it is absent or of
// another kind: json::value() would throw there, and either source may hold anything.
template <typename T>
T Field(const json& object, const char* key, T fallback) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    if constexpr (std::is_same_v<T, std::string>)
        return it->is_string() ? it->template get<std::string>() : fallback;
    else if constexpr (std::is_same_v<T, bool>)
        return it->is_boolean() ? it->template get<bool>() : fallback;
    else
        return it->is_number_integer() ? it->template get<T>() : fallback;
}

std::string Text(const json& object, const char* key) { return Field(object, key, std::string()); }

// "<uuid> (<category> <event id or placement>)": enough to find an event, whatever its size.
std::string Describe(const json& event) {
    if (!event.is_object()) return "(unreadable)";
    return Text(event, "event_uuid") + " (" + Text(event, "category") + " " +
           Field(event, "event_id", Text(event, "ad_placement")) + ")";
}

int64_t ParseInt(const std::string& text) {
    const json value = json::parse(text, nullptr, false);
    return value.is_number_integer() ? value.get<int64_t>() : 0;
}

}  // namespace

AnalyticsClient::AnalyticsClient(Options options)
    : options_(std::move(options)),
      device_(CollectorDevice::OfThisMachine(options_.settings.build)),
      random_(std::random_device{}()),
      batchLimit_(std::max<size_t>(1, options_.maxBatch)),
      sizeLimit_(batchLimit_) {
    queue_ = EventQueue::Open(options_.queuePath, options_.limits);
    if (!sending() && !options_.logPath.empty()) {
        localLog_ = std::fopen(options_.logPath.c_str(), "a");
        if (localLog_ == nullptr) engine::Log::Error("Analytics: cannot write the local event log " + options_.logPath);
    }
    session_.userId = queue_->Value(kUserId);
    if (session_.userId.empty()) {
        session_.userId = NewUuid();
        queue_->SetValue(kUserId, session_.userId);
    }
    session_.sessionNum = ParseInt(queue_->Value(kSessionNum));
    // Before any add of this run can open a session of its own.
    CloseCrashedSession();
}

AnalyticsClient::~AnalyticsClient() {
    Shutdown();
    if (localLog_ != nullptr) std::fclose(localLog_);
}

int64_t AnalyticsClient::Now() const {
    if (options_.clock) return options_.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A random (version 4) UUID in lowercase.
std::string AnalyticsClient::NewUuid() {
    const uint64_t hi = (random_() & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
    const uint64_t lo = (random_() & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    char text[40];
    std::snprintf(text, sizeof text, "%08llx-%04llx-%04llx-%04llx-%012llx", (unsigned long long)(hi >> 32),
                  (unsigned long long)((hi >> 16) & 0xffff), (unsigned long long)(hi & 0xffff),
                  (unsigned long long)(lo >> 48), (unsigned long long)(lo & 0xffffffffffffULL));
    return text;
}

// ---- Main thread: events and sessions

void AnalyticsClient::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    if (sending())
        // The address and keys stay out of the log: they are the build's settings, not the player's.
        engine::Log::Info("Analytics: sending to the collector; " + std::to_string(queue_->size()) +
                          " events wait in the queue");
    else
        engine::Log::Info("Analytics: no keys set, nothing is sent; events are written to " +
                          (options_.logPath.empty() ? std::string("no log") : options_.logPath));
    if (!sessionOpen_) StartSession();
    if (sending() && !options_.threadless) sender_ = std::thread([this] { SenderLoop(); });
}

void AnalyticsClient::RequestTrackingAuthorization(TrackingAuthorizationListener& listener) {
    // Only iOS asks the player; everywhere else the answer is known at once.
    listener.TrackingNotDetermined();
}

void AnalyticsClient::AddAdEvent(AdAction action, AdType type, std::string_view adSdkName,
                                 std::string_view adPlacement) {
    Add(AdEvent(action, type, adSdkName, adPlacement));
}

void AnalyticsClient::AddProgressionEvent(ProgressionStatus status, std::string_view progression) {
    Add(ProgressionEvent(status, progression));
}

void AnalyticsClient::Add(json event) {
    // An event before the service started still belongs to a session.
    if (!sessionOpen_ && !stopping_) StartSession();
    const int64_t now = Now();
    Keep(WithCommonFields(std::move(event), device_, session_, NewUuid()), now);
    NoteSessionAlive(now);
}

void AnalyticsClient::Keep(const json& event, int64_t clientTs) {
    if (sending()) {
        queue_->Add(clientTs, Dump(event));
        return;
    }
    if (localLog_ == nullptr) return;
    json line = event;
    line["client_ts"] = clientTs;
    const std::string text = Dump(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), localLog_);
    // Flushed at once: the log is read while the game runs, and a killed process keeps its lines.
    std::fflush(localLog_);
}

void AnalyticsClient::CloseCrashedSession() {
    const json open = json::parse(queue_->Value(kOpenSession), nullptr, false);
    if (!open.is_object()) return;
    CollectorSession crashed = session_;
    crashed.sessionId = Text(open, "session_id");
    crashed.sessionNum = Field(open, "session_num", int64_t(0));
    const int64_t start = Field(open, "start", int64_t(0));
    const int64_t last = std::max(start, Field(open, "last", start));
    if (crashed.sessionId.empty()) {
        engine::Log::Error(
            "Analytics: the open session kept in the queue file has no readable session_id; "
            "no end is sent for it");
    } else {
        engine::Log::Info("Analytics: the last run ended without closing its session; sending its end now");
        Keep(WithCommonFields(SessionEndEvent(last - start), device_, crashed, NewUuid()), last);
    }
    queue_->SetValue(kOpenSession, "");
}

void AnalyticsClient::StartSession() {
    session_.sessionId = NewUuid();
    session_.sessionNum += 1;
    sessionStart_ = Now();
    sessionOpen_ = true;
    queue_->SetValue(kSessionNum, std::to_string(session_.sessionNum));
    newSession_ = true;
    lastAliveNote_ = 0;
    NoteSessionAlive(sessionStart_);
    Keep(WithCommonFields(UserEvent(), device_, session_, NewUuid()), sessionStart_);
}

void AnalyticsClient::NoteSessionAlive(int64_t now) {
    if (!sessionOpen_ || (lastAliveNote_ != 0 && now - lastAliveNote_ < kAliveNoteSeconds)) return;
    lastAliveNote_ = now;
    queue_->SetValue(kOpenSession, Dump({{"session_id", session_.sessionId},
                                         {"session_num", session_.sessionNum},
                                         {"start", sessionStart_},
                                         {"last", now}}));
}

void AnalyticsClient::EndSession() {
    if (!sessionOpen_) return;
    const int64_t now = Now();
    Keep(WithCommonFields(SessionEndEvent(now - sessionStart_), device_, session_, NewUuid()), now);
    sessionOpen_ = false;
    queue_->SetValue(kOpenSession, "");
}

void AnalyticsClient::OnBackground() {
    if (!initialized_) return;
    EndSession();
    SendNow();
}

void AnalyticsClient::OnForeground() {
    if (!initialized_ || sessionOpen_) return;
    StartSession();
    SendNow();
}

void AnalyticsClient::Shutdown() {
    if (stopping_) return;
    if (initialized_) EndSession();
    // A short grace for the last events to go; whatever is left waits in the queue for the next run.
    // An offline machine does not hold the quit up: the first failed try ends the grace.
    const int failures = counts_.failures;
    SendNow();
    const auto deadline = std::chrono::steady_clock::now() + options_.shutdownGrace;
    while (sender_.joinable() && !stopped_ && queue_->size() > 0 && counts_.failures == failures &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stopping_ = true;
    SendNow();
    if (sender_.joinable()) sender_.join();
}

void AnalyticsClient::SendNow() {
    {
        std::lock_guard lock(wakeMutex_);
        wakeRequested_ = true;
    }
    wake_.notify_one();
}

// ---- Sender thread

std::string AnalyticsClient::Url(const char* endpoint) const {
    return options_.settings.collectorUrl + "/v2/" + options_.settings.gameKey + "/" + endpoint;
}

std::chrono::milliseconds AnalyticsClient::Backoff() const {
    auto wait = options_.sendInterval;
    for (int i = 0; i < failuresInARow_ && wait < options_.backoffCap; ++i) wait *= 2;
    return std::min(wait, options_.backoffCap);
}

// True when woken early (a background, a shutdown); false when the wait ran out.
bool AnalyticsClient::WaitForWork(std::chrono::milliseconds wait) {
    std::unique_lock lock(wakeMutex_);
    const bool woken = wake_.wait_for(lock, wait, [this] { return wakeRequested_ || stopping_.load(); });
    wakeRequested_ = false;
    return woken;
}

void AnalyticsClient::SenderLoop() {
#ifndef __EMSCRIPTEN__
    CollectorConnection connection(options_.connectTimeout, options_.totalTimeout, stopping_);
    std::chrono::milliseconds wait{0};
    while (!stopping_) {
        WaitForWork(wait);
        if (stopping_) break;
        wait = options_.sendInterval;
        const std::optional<Post> post = NextPost();
        if (!post) continue;
        wait = Settle(*post, connection.Post(post->url, post->body, post->signature));
    }
#endif
}

bool AnalyticsClient::TakeSendRequest() {
    std::lock_guard lock(wakeMutex_);
    return std::exchange(wakeRequested_, false);
}

std::optional<AnalyticsClient::Post> AnalyticsClient::NextPost() {
    // Refused keys stop sending for the session; a new session tries them again.
    if (newSession_.exchange(false) && stopped_) stopped_ = false, collectorReady_ = false;
    if (stopped_) return std::nullopt;
    Post post;
    post.init = !collectorReady_;
    if (post.init) {
        post.url = Url("init");
        post.body = Gzip(InitBody(device_));
    } else if (!NextBatch(&post)) {
        return std::nullopt;
    }
    post.signature = SignatureOf(post.body, options_.settings.secretKey);
    ++counts_.attempts;
    return post;
}

bool AnalyticsClient::NextBatch(Post* post) {
    queue_->DropExpired(Now());
    for (;;) {
        const std::vector<EventQueue::Row> rows = queue_->Oldest(batchLimit_);
        if (rows.empty()) return false;
        std::vector<int64_t> unreadable;
        post->body = Gzip(EventsBody(rows, clockOffset_, &unreadable));
        post->ids.clear();
        for (const EventQueue::Row& row : rows) post->ids.push_back(row.id);
        post->rows = rows;
        post->unreadable = unreadable.size();
        if (unreadable.empty()) break;
        engine::Log::Error("Analytics: dropped " + std::to_string(unreadable.size()) +
                           " unreadable events from the queue");
        queue_->Remove(unreadable);
        if (unreadable.size() < rows.size()) break;
        failuresInARow_ = 0;  // a batch of nothing but unreadable events is settled: try the next at once
    }
    post->url = Url("events");
    return true;
}

std::chrono::milliseconds AnalyticsClient::Settle(const Post& post, const CollectorConnection::Answer& answer) {
    const Outcome outcome = post.init ? SettleInit(answer) : SettleBatch(post, answer);
    if (outcome == Outcome::kRetry && !stopping_) {
        ++counts_.failures;
        ++failuresInARow_;
        return Backoff();
    }
    if (outcome == Outcome::kTaken) {
        failuresInARow_ = 0;
        // More waiting, or the init just answered: go on at once.
        if (queue_->size() > 0) return std::chrono::milliseconds(0);
    }
    return options_.sendInterval;
}

AnalyticsClient::Outcome AnalyticsClient::SettleInit(const CollectorConnection::Answer& answer) {
    if (answer.status == 401) {
        stopped_ = true;
        engine::Log::Error(
            "Analytics: the collector refused the keys (401); sending stops for this session, events are kept");
        return Outcome::kStop;
    }
    if (answer.status != 200) {
        if (failuresInARow_ == 0)
            engine::Log::Info("Analytics: the collector did not answer the init (" +
                              (answer.status == 0 ? answer.error : "status " + std::to_string(answer.status)) +
                              "); retrying with back-off");
        return Outcome::kRetry;
    }
    const json reply = json::parse(answer.body, nullptr, false);
    if (reply.is_object() && !Field(reply, "enabled", true)) {
        stopped_ = true;
        engine::Log::Error(
            "Analytics: the collector has this game disabled; sending stops for this session, events are kept");
        return Outcome::kStop;
    }
    if (reply.is_object() && reply.contains("server_ts") && reply["server_ts"].is_number_integer())
        clockOffset_ = reply["server_ts"].get<int64_t>() - Now();
    collectorReady_ = true;
    return Outcome::kTaken;
}

AnalyticsClient::Outcome AnalyticsClient::SettleBatch(const Post& post, const CollectorConnection::Answer& answer) {
    const std::vector<EventQueue::Row>& rows = post.rows;
    switch (answer.status) {
        case 200:
            // Removed before anything else, so a taken batch is never sent again.
            queue_->Remove(post.ids);
            batchLimit_ = sizeLimit_;
            counts_.sent += int(post.ids.size() - post.unreadable);
            return Outcome::kTaken;
        case 400:
            return TakeRejections(rows, answer.body);
        case 401:
            stopped_ = true;
            engine::Log::Error(
                "Analytics: the collector refused the keys (401); sending stops for this session, events are kept");
            return Outcome::kStop;
        case 413:
            if (rows.size() > 1) {
                batchLimit_ = sizeLimit_ = std::max<size_t>(1, rows.size() / 2);
                engine::Log::Info("Analytics: the collector found the batch too large; sending " +
                                  std::to_string(batchLimit_) + " events at a time");
                return Outcome::kTaken;
            }
            // No event of ours is near a real size limit: whoever says so of one alone is not the
            // collector speaking, and the event waits for one that is.
            if (failuresInARow_ == 0)
                engine::Log::Info("Analytics: event " + Describe(json::parse(rows[0].body, nullptr, false)) +
                                  " alone was answered 413; keeping it and retrying with back-off");
            return Outcome::kRetry;
        default:
            if (failuresInARow_ == 0)
                engine::Log::Info("Analytics: the collector did not take a batch (" +
                                  (answer.status == 0 ? answer.error : "status " + std::to_string(answer.status)) +
                                  "); keeping it and retrying with back-off");
            return Outcome::kRetry;
    }
}

// A 400 names the events it rejected, by their event_uuid: [{"event": {...}, "errors": [...]}, ...].
// Those are dropped, one error line each; the rest stay for the next batch. An answer that names none
// of the batch (garbage from a proxy, say) cannot justify dropping anything: the batch is kept and
// tried again with back-off.
AnalyticsClient::Outcome AnalyticsClient::TakeRejections(const std::vector<EventQueue::Row>& rows,
                                                         const std::string& answer) {
    std::unordered_map<std::string, std::string> reasons;
    const json reply = json::parse(answer, nullptr, false);
    if (reply.is_array())
        for (const json& item : reply) {
            if (!item.is_object() || !item.contains("event") || !item["event"].is_object()) continue;
            const std::string uuid = Text(item["event"], "event_uuid");
            if (!uuid.empty()) reasons[uuid] = item.contains("errors") ? Dump(item["errors"]) : "no reason given";
        }
    std::vector<int64_t> drop;
    for (const EventQueue::Row& row : rows) {
        const json event = json::parse(row.body, nullptr, false);
        const std::string uuid = Text(event, "event_uuid");
        const auto reason = reasons.find(uuid);
        if (uuid.empty() || reason == reasons.end()) continue;
        drop.push_back(row.id);
        engine::Log::Error("Analytics: the collector rejected event " + Describe(event) + ": " + reason->second);
    }
    if (drop.empty()) {
        if (failuresInARow_ == 0)
            engine::Log::Info(
                "Analytics: the collector answered 400 without naming an event of the batch; keeping it and "
                "retrying with back-off");
        return Outcome::kRetry;
    }
    queue_->Remove(drop);
    counts_.rejected += int(drop.size());
    return Outcome::kTaken;
}

}  // namespace services
