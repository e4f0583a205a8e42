#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "services/Analytics.h"
#include "services/analytics/CollectorConnection.h"
#include "services/analytics/CollectorEvents.h"
#include "services/analytics/CollectorSettings.h"
#include "services/analytics/EventQueue.h"
#include "services/analytics/LocalEventLog.h"

namespace services {

// The analytics service over the collector's REST API v2. Each add builds the event and writes it to
// the durable queue before returning; a sender thread takes batches from the queue, oldest first, and
// posts them (gzipped and signed), removing only what the collector took. The main thread never
// waits on the network. Without keys nothing is sent: each event goes to a JSON-lines log instead.
//
// Sessions: one starts at Initialize (a "user" event) and at each return to the foreground; it ends
// with "session_end" and its length when the app goes to the background or shuts down. An open session
// notes on a timer that it is still alive, so one the process died in gets its "session_end", with its
// length to within that step, at the next start.
//
// A platform without threads (the browser) sets `threadless` and runs the sender's turns itself on a
// timer of the main thread, making each post with its own transport: the same rules, one turn at a time.
//
// The user id and session count live in the queue file and, when the caller gives one, in a second
// home (the save): whichever still has them after a lost queue file carries them on.
class AnalyticsClient : public Analytics {
public:
    struct Options {
        CollectorSettings settings;
        std::string queuePath;  // the SQLite queue file; "" keeps it in memory
        std::string logPath;    // the local event log used without keys; "" writes none
        EventQueue::Limits limits;
        std::chrono::milliseconds sendInterval{5000};  // between batches while events wait
        std::chrono::milliseconds backoffCap{300000};  // the longest wait after failures
        std::chrono::milliseconds connectTimeout{5000};
        std::chrono::milliseconds totalTimeout{15000};
        std::chrono::milliseconds shutdownGrace{1000};   // how long a quit lets the last events go
        std::chrono::milliseconds aliveInterval{15000};  // how often an open session notes it is alive
        size_t maxBatch = 300;
        std::function<int64_t()> clock;  // seconds since 1970; the system clock when unset
        // The second home of the identity: a text under a key ("" when absent). Read at start; written on
        // the game's thread when the identity changes. Either may be unset (no copy, or a read-only one).
        std::function<std::string(std::string_view key)> readIdentity;
        std::function<void(std::string_view key, std::string_view value)> writeIdentity;
        // No sender thread: the platform calls SenderTurn() on a timer and hands each post's answer to Settle().
        bool threadless = false;
    };
    // One post to the collector, and what its answer settles.
    struct Post {
        bool init = false;
        std::string url, body, signature;   // the body gzipped; the signature goes as the Authorization header
        std::vector<EventQueue::Row> rows;  // a batch's events as the queue gave them
        EventsBatch batch;                  // what of them went in the body
    };
    // The keys of the identity's second home.
    static constexpr const char* kUserIdKey = "AnalyticsUserId";
    static constexpr const char* kSessionNumKey = "AnalyticsSessionNum";
    // The highest session number kept: a tampered count stops here instead of wrapping.
    static constexpr int64_t kMaxSessionNum = 2147483647;
    // What the sender has seen, for tests and the log.
    struct Counts {
        std::atomic<int> attempts{0};  // posts made, init included
        std::atomic<int> failures{0};  // no answer or an answer to try again
        std::atomic<int> sent{0};      // events the collector took
        std::atomic<int> rejected{0};  // events dropped on the collector's say
    };

    explicit AnalyticsClient(Options options);
    ~AnalyticsClient() override;  // Shutdown()
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    void Initialize() override;
    void RequestTrackingAuthorization(TrackingAuthorizationListener& listener) override;  // desktop: not determined
    void AddAdEvent(AdAction action, AdType type, std::string_view adSdkName, std::string_view adPlacement) override;
    void AddProgressionEvent(ProgressionStatus status, std::string_view progression) override;
    void SetCollectionAllowed(bool allowed) override;
    void HoldCollectionUntilAnswered() override;

    void OnBackground();  // ends the session and sends what waits
    void OnForeground();  // starts a new session
    void Shutdown();      // ends the session, stops the sender (a transfer under way is abandoned; its events stay)
    void SendNow();       // wakes the sender

    // The sender's turn between two waits: notes the open session alive when that is due, then gives the
    // post to make when one is due or `woken` (none when not sending or nothing waits), and otherwise
    // copies the queue's journal at a quiet moment. The sender thread takes them; so does a threadless
    // platform, which must not start a turn while a post of its own is under way.
    std::optional<Post> SenderTurn(bool woken);
    // Takes the collector's answer to `post` and sets when the next post is due.
    void Settle(const Post& post, const CollectorConnection::Answer& answer);
    bool TakeSendRequest();  // true once after each SendNow(): a threadless turn is woken by it
    bool initialized() const { return initialized_; }

    bool sending() const { return options_.settings.sending(); }
    const Counts& counts() const { return counts_; }
    size_t queued() { return queue_->size(); }
    const std::string& sessionId() const { return session_.sessionId; }

    // The wait before the next try after `failuresInARow` failed ones: the send interval, doubling
    // with each further failure, never above the cap.
    static std::chrono::milliseconds RetryWait(std::chrono::milliseconds interval, std::chrono::milliseconds cap,
                                               int failuresInARow);

private:
    enum class Outcome { kTaken, kRetry, kStop };

    int64_t Now() const;
    std::string NewUuid();
    void Add(nlohmann::json event);
    void Keep(const nlohmann::json& event, int64_t clientTs);
    void LoadIdentity();
    void CopyIdentity(const char* key, const std::string& value);
    void CloseCrashedSession();
    void StartSession();
    void EndSession();

    void SenderLoop();
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    void NoteSessionAlive();
    std::optional<Post> NextPost(std::chrono::milliseconds* wait);
    std::optional<Post> NextBatch(std::chrono::milliseconds* wait);
    std::chrono::milliseconds WaitAfter(Outcome outcome);
    Outcome SettleInit(const CollectorConnection::Answer& answer);
    Outcome SettleBatch(const Post& post, const CollectorConnection::Answer& answer);
    Outcome TakeRejections(const std::vector<EventQueue::Row>& rows, const EventsBatch& batch,
                           const std::string& answer);
    std::string Url(const char* endpoint) const;

    Options options_;
    CollectorDevice device_;
    std::unique_ptr<EventQueue> queue_;
    std::unique_ptr<LocalEventLog> localLog_;

    // Main thread only.
    std::mt19937_64 random_;
    CollectorSession session_;
    bool initialized_ = false;
    bool sessionOpen_ = false;
    int64_t sessionStart_ = 0;

    // The open session as its alive notes give it; the main thread opens and ends it, the timer notes.
    std::mutex openMutex_;
    std::string openSessionId_;  // "" while none is open
    int64_t openSessionNum_ = 0, openSessionStart_ = 0;

    // Sender thread (or the threadless platform's turns).
    std::thread sender_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool wakeRequested_ = false;
    std::atomic<bool> stopping_{false};
    std::chrono::steady_clock::time_point nextPost_, nextAlive_;  // when the next post and alive note are due
    bool collectorReady_ = false;                                 // init answered
    std::atomic<bool> stopped_{false};  // 401 or a disabled game: no more sending this session
    std::atomic<bool> newSession_{false};
    int64_t clockOffset_ = 0;  // collector's clock minus ours
    bool clockRefused_ = false;
    int failuresInARow_ = 0;
    size_t batchLimit_ = 0;  // events in the next batch
    size_t sizeLimit_ = 0;   // what the collector's size limit (413) leaves of the batch
    Counts counts_;
    std::atomic<bool> collectionAllowed_{true};  // the player's choice; declined keeps nothing
    // Main thread: events waiting for the player's first answer (holding_), with their times.
    static constexpr size_t kMostHeldEvents = 1000;
    bool holding_ = false;
    std::vector<std::pair<nlohmann::json, int64_t>> held_;
};

}  // namespace services
