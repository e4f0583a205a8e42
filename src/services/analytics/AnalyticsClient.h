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
#include <vector>

#include "services/Analytics.h"
#include "services/analytics/CollectorConnection.h"
#include "services/analytics/CollectorEvents.h"
#include "services/analytics/CollectorSettings.h"
#include "services/analytics/EventQueue.h"

namespace services {

// The analytics service over the collector's REST API v2. Each add builds the event and writes it to
// the durable queue before returning; a sender thread takes batches from the queue, oldest first, and
// posts them (gzipped and signed), removing only what the collector took. The main thread never
// waits on the network. Without keys nothing is sent: each event goes to a JSON-lines log instead.
//
// Sessions: one starts at Initialize (a "user" event) and at each return to the foreground; it ends
// with "session_end" and its length when the app goes to the background or shuts down. A session
// the process died in gets its "session_end" at the next start.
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
        std::chrono::milliseconds shutdownGrace{1000};  // how long a quit lets the last events go
        size_t maxBatch = 300;
        std::function<int64_t()> clock;  // seconds since 1970; the system clock when unset
        // No sender thread: the platform posts NextPost() itself and hands each answer to Settle().
        bool threadless = false;
    };
    // One post to the collector, and what its answer settles.
    struct Post {
        bool init = false;
        std::string url, body, signature;   // the body gzipped, the signature its Authorization header
        std::vector<EventQueue::Row> rows;  // a batch's events
        std::vector<int64_t> ids;
        size_t unreadable = 0;  // rows already dropped as unreadable, left out of the body
    };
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

    void OnBackground();  // ends the session and sends what waits
    void OnForeground();  // starts a new session
    void Shutdown();      // ends the session, stops the sender (a transfer under way is abandoned; its events stay)
    void SendNow();       // wakes the sender

    // The sender's steps, for a platform without threads; the sender thread makes them too.
    std::optional<Post> NextPost();  // what to post now; none while nothing waits or sending is stopped
    // Takes the collector's answer to `post`; returns how long to wait before the next post.
    std::chrono::milliseconds Settle(const Post& post, const CollectorConnection::Answer& answer);
    bool TakeSendRequest();  // true once after each SendNow(): post without waiting
    std::chrono::milliseconds sendInterval() const { return options_.sendInterval; }

    bool sending() const { return options_.settings.sending(); }
    bool initialized() const { return initialized_; }
    const Counts& counts() const { return counts_; }
    size_t queued() { return queue_->size(); }
    const std::string& sessionId() const { return session_.sessionId; }

private:
    enum class Outcome { kTaken, kRetry, kStop };

    int64_t Now() const;
    std::string NewUuid();
    void Add(nlohmann::json event);
    void Keep(const nlohmann::json& event, int64_t clientTs);
    void CloseCrashedSession();
    void StartSession();
    void EndSession();
    void NoteSessionAlive(int64_t now);

    void SenderLoop();
    bool WaitForWork(std::chrono::milliseconds wait);
    bool NextBatch(Post* post);
    Outcome SettleInit(const CollectorConnection::Answer& answer);
    Outcome SettleBatch(const Post& post, const CollectorConnection::Answer& answer);
    Outcome TakeRejections(const std::vector<EventQueue::Row>& rows, const std::string& answer);
    std::chrono::milliseconds Backoff() const;
    std::string Url(const char* endpoint) const;

    Options options_;
    CollectorDevice device_;
    std::unique_ptr<EventQueue> queue_;
    std::FILE* localLog_ = nullptr;

    // Main thread only.
    std::mt19937_64 random_;
    CollectorSession session_;
    bool initialized_ = false;
    bool sessionOpen_ = false;
    int64_t sessionStart_ = 0;
    int64_t lastAliveNote_ = 0;

    // Sender thread.
    std::thread sender_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool wakeRequested_ = false;
    std::atomic<bool> stopping_{false};
    bool collectorReady_ = false;       // init answered
    std::atomic<bool> stopped_{false};  // 401 or a disabled game: no more sending this session
    std::atomic<bool> newSession_{false};
    int64_t clockOffset_ = 0;  // collector's clock minus ours
    int failuresInARow_ = 0;
    size_t batchLimit_ = 0;  // events in the next batch
    size_t sizeLimit_ = 0;   // what the collector's size limit (413) leaves of the batch
    Counts counts_;
};

}  // namespace services
