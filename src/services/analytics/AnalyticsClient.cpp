#include "services/analytics/AnalyticsClient.h"

#include <algorithm>
#include <limits>
#include <optional>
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

std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// An integer that fits in 64 signed bits: nlohmann reads 2^63 and above as unsigned, and get<int64_t>()
// would wrap them to negatives.
std::optional<int64_t> IntOf(const json& value) {
    if (value.is_number_unsigned()) {
        const uint64_t n = value.get<uint64_t>();
        if (n > uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return int64_t(n);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    return std::nullopt;
}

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
        return IntOf(*it).value_or(fallback);
}

std::string Text(const json& object, const char* key) { return Field(object, key, std::string()); }

// "<uuid> (<category> <event id or placement>)": enough to find an event, whatever its size.
std::string Describe(const json& event) {
    if (!event.is_object()) return "(unreadable)";
    return Text(event, "event_uuid") + " (" + Text(event, "category") + " " +
           Field(event, "event_id", Text(event, "ad_placement")) + ")";
}

bool IsSessionNum(int64_t n) { return n >= 0 && n <= AnalyticsClient::kMaxSessionNum; }

// A kept session count, or 0 when absent; a value out of range is not used, with a line saying so.
int64_t SessionNumOf(const std::string& text, const char* where) {
    if (text.empty()) return 0;
    const std::optional<int64_t> n = IntOf(json::parse(text, nullptr, false));
    if (n && IsSessionNum(*n)) return *n;
    engine::Log::Error(std::string("Analytics: the session number kept in ") + where + " (" + engine::Log::Quote(text) +
                       ") is not a count from 0 to " + std::to_string(AnalyticsClient::kMaxSessionNum) + "; not used");
    return 0;
}

}  // namespace

AnalyticsClient::AnalyticsClient(Options options)
    : options_(std::move(options)),
      device_(CollectorDevice::OfThisMachine(options_.settings.build)),
      random_(std::random_device{}()),
      batchLimit_(std::max<size_t>(1, options_.maxBatch)),
      sizeLimit_(batchLimit_) {
    queue_ = EventQueue::Open(options_.queuePath, options_.limits);
    if (!sending() && !options_.logPath.empty()) localLog_ = std::make_unique<LocalEventLog>(options_.logPath);
    LoadIdentity();
    // Before any add of this run can open a session of its own.
    CloseCrashedSession();
}

AnalyticsClient::~AnalyticsClient() { Shutdown(); }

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

std::chrono::milliseconds AnalyticsClient::RetryWait(std::chrono::milliseconds interval, std::chrono::milliseconds cap,
                                                     int failuresInARow) {
    auto wait = interval;
    for (int i = 1; i < failuresInARow && wait < cap; ++i) wait *= 2;
    return std::min(wait, cap);
}

// ---- Main thread: events and sessions

// The queue file's identity, or the second home's when the file lost it; both are brought level.
// The higher session count wins: either home may have missed sessions while the other was away.
void AnalyticsClient::LoadIdentity() {
    const std::string queued = queue_->Value(kUserId);
    const std::string copied = options_.readIdentity ? options_.readIdentity(kUserIdKey) : std::string();
    session_.userId = !queued.empty() ? queued : !copied.empty() ? copied : NewUuid();
    if (queued != session_.userId) queue_->SetValue(kUserId, session_.userId);
    if (copied != session_.userId) CopyIdentity(kUserIdKey, session_.userId);
    session_.sessionNum = std::max(
        SessionNumOf(queue_->Value(kSessionNum), "the queue file"),
        SessionNumOf(options_.readIdentity ? options_.readIdentity(kSessionNumKey) : std::string(), "the save"));
}

void AnalyticsClient::CopyIdentity(const char* key, const std::string& value) {
    if (options_.writeIdentity) options_.writeIdentity(key, value);
}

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
    nextPost_ = std::chrono::steady_clock::now();
    nextAlive_ = nextPost_ + options_.aliveInterval;
    if (!options_.threadless) sender_ = std::thread([this] { SenderLoop(); });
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

void AnalyticsClient::SetCollectionAllowed(bool allowed) {
    if (allowed != collectionAllowed_ || holding_)
        engine::Log::Info(allowed ? "Analytics: the player allows analytics"
                                  : "Analytics: the player declined analytics; nothing is kept or sent");
    collectionAllowed_ = allowed;
    if (!holding_) return;
    holding_ = false;
    const auto held = std::move(held_);
    held_.clear();
    if (!allowed) return;
    for (const auto& [event, clientTs] : held) Keep(event, clientTs);
    NoteSessionAlive();
}

void AnalyticsClient::HoldCollectionUntilAnswered() {
    // Not allowed meanwhile, so the session leaves no alive mark a later run would end for it.
    collectionAllowed_ = false;
    holding_ = true;
}

void AnalyticsClient::Add(json event) {
    // An event before the service started still belongs to a session.
    if (!sessionOpen_ && !stopping_) StartSession();
    Keep(WithCommonFields(std::move(event), device_, session_, NewUuid()), Now());
}

void AnalyticsClient::Keep(const json& event, int64_t clientTs) {
    if (holding_) {
        if (held_.size() < kMostHeldEvents) held_.emplace_back(event, clientTs);
        return;
    }
    if (!collectionAllowed_) return;
    if (sending()) {
        queue_->Add(clientTs, Dump(event));
        return;
    }
    if (localLog_ == nullptr) return;
    json line = event;
    line["client_ts"] = clientTs;
    localLog_->Append(Dump(line));
}

void AnalyticsClient::CloseCrashedSession() {
    const json open = json::parse(queue_->Value(kOpenSession), nullptr, false);
    if (!open.is_object()) return;
    CollectorSession crashed = session_;
    crashed.sessionId = Text(open, "session_id");
    crashed.sessionNum = Field(open, "session_num", int64_t(-1));
    const int64_t start = Field(open, "start", int64_t(0));
    const int64_t last = std::max(start, Field(open, "last", start));
    if (crashed.sessionId.empty()) {
        engine::Log::Error(
            "Analytics: the open session kept in the queue file has no readable session_id; "
            "no end is sent for it");
    } else if (!IsClientTs(start) || !IsClientTs(last) || !IsSessionNum(crashed.sessionNum)) {
        engine::Log::Error("Analytics: the open session kept in the queue file has values missing or out of range (" +
                           engine::Log::Quote(Dump(open)) + "); no end is sent for it");
    } else {
        engine::Log::Info("Analytics: the last run ended without closing its session; sending its end now");
        Keep(WithCommonFields(SessionEndEvent(last - start), device_, crashed, NewUuid()), last);
    }
    queue_->SetValue(kOpenSession, "");
}

void AnalyticsClient::StartSession() {
    session_.sessionId = NewUuid();
    session_.sessionNum = std::min(session_.sessionNum + 1, kMaxSessionNum);
    sessionStart_ = Now();
    sessionOpen_ = true;
    const std::string num = std::to_string(session_.sessionNum);
    queue_->SetValue(kSessionNum, num);
    CopyIdentity(kSessionNumKey, num);
    newSession_ = true;
    {
        std::lock_guard lock(openMutex_);
        openSessionId_ = session_.sessionId;
        openSessionNum_ = session_.sessionNum;
        openSessionStart_ = sessionStart_;
    }
    NoteSessionAlive();
    Keep(WithCommonFields(UserEvent(), device_, session_, NewUuid()), sessionStart_);
}

// Main thread at a session's start, then the sender's timer: the open session and when it was last alive.
void AnalyticsClient::NoteSessionAlive() {
    std::lock_guard lock(openMutex_);
    // A declined session leaves no mark, or a later run allowed to send would send its end.
    if (openSessionId_.empty() || !collectionAllowed_) return;
    queue_->SetValue(kOpenSession, Dump({{"session_id", openSessionId_},
                                         {"session_num", openSessionNum_},
                                         {"start", openSessionStart_},
                                         {"last", std::max(openSessionStart_, Now())}}));
}

void AnalyticsClient::EndSession() {
    if (!sessionOpen_) return;
    const int64_t now = Now();
    Keep(WithCommonFields(SessionEndEvent(now - sessionStart_), device_, session_, NewUuid()), now);
    sessionOpen_ = false;
    std::lock_guard lock(openMutex_);
    openSessionId_.clear();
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
    while (sending() && sender_.joinable() && !stopped_ && queue_->size() > 0 && counts_.failures == failures &&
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

// True when woken early (a background, a shutdown); false when the deadline came.
bool AnalyticsClient::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(wakeMutex_);
    const bool woken = wake_.wait_until(lock, deadline, [this] { return wakeRequested_ || stopping_.load(); });
    wakeRequested_ = false;
    return woken;
}

bool AnalyticsClient::TakeSendRequest() {
    std::lock_guard lock(wakeMutex_);
    return std::exchange(wakeRequested_, false);
}

// Sleeps until the next turn is due or it is woken; each post blocks this thread, never the game's.
void AnalyticsClient::SenderLoop() {
#ifndef __EMSCRIPTEN__  // a page has no threads, nor libcurl: its platform posts with the browser's fetch
    std::unique_ptr<CollectorConnection> connection;
    if (sending())
        connection = std::make_unique<CollectorConnection>(options_.connectTimeout, options_.totalTimeout, stopping_);
    while (!stopping_) {
        const bool woken = WaitUntil(sending() ? std::min(nextPost_, nextAlive_) : nextAlive_);
        if (stopping_) break;
        if (const std::optional<Post> post = SenderTurn(woken))
            Settle(*post, connection->Post(post->url, post->body, post->signature));
    }
#endif
}

// The open session is noted alive on its own timer, sending or not; the journal is copied into the
// queue's file here, off the game's thread, after a post or in a turn without one.
std::optional<AnalyticsClient::Post> AnalyticsClient::SenderTurn(bool woken) {
    using Clock = std::chrono::steady_clock;
    if (Clock::now() >= nextAlive_) {
        NoteSessionAlive();
        nextAlive_ = Clock::now() + options_.aliveInterval;
    }
    if (sending() && (woken || Clock::now() >= nextPost_)) {
        std::chrono::milliseconds wait{0};
        if (std::optional<Post> post = NextPost(&wait)) return post;
        nextPost_ = Clock::now() + wait;
    }
    queue_->CheckpointIfDue();
    return std::nullopt;
}

void AnalyticsClient::Settle(const Post& post, const CollectorConnection::Answer& answer) {
    const Outcome outcome = post.init ? SettleInit(answer) : SettleBatch(post, answer);
    nextPost_ = std::chrono::steady_clock::now() + WaitAfter(outcome);
    queue_->CheckpointIfDue();
}

// The init until it is answered, then a batch; none (with *wait until the next try) when nothing is due.
std::optional<AnalyticsClient::Post> AnalyticsClient::NextPost(std::chrono::milliseconds* wait) {
    // Refused keys stop sending for the session; a new session tries them again.
    if (newSession_.exchange(false) && stopped_) stopped_ = false, collectorReady_ = false;
    *wait = options_.sendInterval;
    if (stopped_) return std::nullopt;
    std::optional<Post> post;
    if (collectorReady_) {
        post = NextBatch(wait);
        if (!post) return std::nullopt;
    } else {
        post.emplace();
        post->init = true;
        post->url = Url("init");
        post->body = Gzip(InitBody(device_));
    }
    post->signature = SignatureOf(post->body, options_.settings.secretKey);
    ++counts_.attempts;
    return post;
}

// The wait before the next post after one settled so.
std::chrono::milliseconds AnalyticsClient::WaitAfter(Outcome outcome) {
    if (outcome == Outcome::kRetry && !stopping_) {
        ++counts_.failures;
        ++failuresInARow_;
        return RetryWait(options_.sendInterval, options_.backoffCap, failuresInARow_);
    }
    if (outcome == Outcome::kTaken) {
        failuresInARow_ = 0;
        // More waiting, or the init just answered: go on at once.
        if (queue_->size() > 0) return std::chrono::milliseconds(0);
    }
    return options_.sendInterval;
}

namespace {
bool Taken(long status) { return status >= 200 && status < 300; }
constexpr size_t kLongestReason = 200;  // of a rejection's errors in its log line
}  // namespace

AnalyticsClient::Outcome AnalyticsClient::SettleInit(const CollectorConnection::Answer& answer) {
    if (answer.status == 401) {
        stopped_ = true;
        engine::Log::Error(
            "Analytics: the collector refused the keys (401); sending stops for this session, events are kept");
        return Outcome::kStop;
    }
    if (!Taken(answer.status)) {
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
    if (reply.is_object() && reply.contains("server_ts")) {
        const std::optional<int64_t> serverTs = IntOf(reply["server_ts"]);
        const int64_t now = Now();
        if (serverTs && IsClientTs(*serverTs) && IsClientTs(now))
            clockOffset_ = *serverTs - now;
        else if (!std::exchange(clockRefused_, true))
            engine::Log::Error("Analytics: the collector's clock (server_ts " +
                               engine::Log::Quote(Dump(reply["server_ts"])) +
                               ") is out of range; event times go as the device has them");
    }
    collectorReady_ = true;
    return Outcome::kTaken;
}

std::optional<AnalyticsClient::Post> AnalyticsClient::NextBatch(std::chrono::milliseconds* wait) {
    queue_->DropExpired(Now());
    Post post;
    post.rows = queue_->Oldest(batchLimit_);
    if (post.rows.empty()) return std::nullopt;
    post.batch = EventsBody(post.rows, clockOffset_);
    const EventsBatch& batch = post.batch;
    if (!batch.refused.empty()) {
        // Sent, such a row could never be matched to an answer and would hold the queue up for ever.
        std::vector<int64_t> refused;
        for (const EventsBatch::Refused& r : batch.refused) refused.push_back(r.id);
        engine::Log::Error("Analytics: dropped " + std::to_string(refused.size()) +
                           " queued events that cannot be sent as they are (the first: " + batch.refused[0].why + ")");
        queue_->Remove(refused);
        if (batch.ids.empty()) {
            *wait = WaitAfter(Outcome::kTaken);
            return std::nullopt;
        }
    }
    post.url = Url("events");
    post.body = Gzip(batch.body);
    return post;
}

AnalyticsClient::Outcome AnalyticsClient::SettleBatch(const Post& post, const CollectorConnection::Answer& answer) {
    const std::vector<EventQueue::Row>& rows = post.rows;
    const EventsBatch& batch = post.batch;
    if (Taken(answer.status)) {
        // Removed before anything else, so a taken batch is never sent again.
        queue_->Remove(batch.ids);
        batchLimit_ = sizeLimit_;
        counts_.sent += int(batch.ids.size());
        return Outcome::kTaken;
    }
    switch (answer.status) {
        case 400:
            return TakeRejections(rows, batch, answer.body);
        case 401:
            stopped_ = true;
            engine::Log::Error(
                "Analytics: the collector refused the keys (401); sending stops for this session, events are kept");
            return Outcome::kStop;
        case 413:
            if (batch.ids.size() > 1) {
                batchLimit_ = sizeLimit_ = std::max<size_t>(1, rows.size() / 2);
                engine::Log::Info("Analytics: the collector found the batch too large; sending " +
                                  std::to_string(batchLimit_) + " events at a time");
                return Outcome::kTaken;
            }
            // No event of ours is near a real size limit: whoever says so of one alone is not the
            // collector speaking, and the event waits for one that is.
            if (failuresInARow_ == 0)
                engine::Log::Info("Analytics: event " + batch.uuids[0] +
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

// A 400 names the events it rejected, by their event_uuid: [{"event": {...}, "errors": [...]}, ...];
// the collector took all the others. The named are dropped, one error line each, and the whole batch
// leaves the queue. An answer that names none of the batch (garbage from a proxy, say) shows nothing
// was taken: the batch is kept and tried again with back-off.
AnalyticsClient::Outcome AnalyticsClient::TakeRejections(const std::vector<EventQueue::Row>& rows,
                                                         const EventsBatch& batch, const std::string& answer) {
    std::unordered_map<std::string, const json*> named;
    const json reply = json::parse(answer, nullptr, false);
    if (reply.is_array())
        for (const json& item : reply) {
            if (!item.is_object() || !item.contains("event") || !item["event"].is_object()) continue;
            const std::string uuid = Text(item["event"], "event_uuid");
            if (!uuid.empty()) named[uuid] = &item;
        }
    std::unordered_map<int64_t, const std::string*> bodies;
    for (const EventQueue::Row& row : rows) bodies[row.id] = &row.body;
    int rejected = 0;
    for (size_t i = 0; i < batch.uuids.size(); ++i) {
        const auto it = named.find(batch.uuids[i]);
        if (it == named.end()) continue;
        const json& item = *it->second;
        ++rejected;
        engine::Log::Error(
            "Analytics: the collector rejected event " + Describe(json::parse(*bodies[batch.ids[i]], nullptr, false)) +
            ": " +
            (item.contains("errors") ? engine::Log::Quote(Dump(item["errors"]), kLongestReason) : "no reason given"));
    }
    if (rejected == 0) {
        if (failuresInARow_ == 0)
            engine::Log::Info(
                "Analytics: the collector answered 400 without naming an event of the batch; keeping it and "
                "retrying with back-off");
        return Outcome::kRetry;
    }
    queue_->Remove(batch.ids);
    batchLimit_ = sizeLimit_;
    counts_.rejected += rejected;
    counts_.sent += int(batch.ids.size()) - rejected;
    return Outcome::kTaken;
}

}  // namespace services
