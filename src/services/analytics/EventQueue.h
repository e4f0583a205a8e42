#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace services {

// The analytics events not yet taken by the collector, in a SQLite file of their own, plus a few
// values the client keeps between runs (user id, session count, the open session).
//
// Every add is its own transaction, written through before it returns (WAL journal), so a killed
// process loses no event whose add had returned. Safe to call from several threads. The game's thread
// adds and keeps values on one connection, which never copies the journal into the file by itself;
// the sender reads, removes and checkpoints on a second one, so a post or a checkpoint never holds
// an add up (only one write transaction runs at a time, and each is short).
//
// Opening never fails: a file that is not a queue is moved aside (both paths logged) and a fresh one
// started; a file another program holds is tried a few times and then left alone, the queue running in
// memory for the run; a path that cannot be opened leaves the queue in memory too.
class EventQueue {
public:
    struct Limits {
        size_t maxEvents = 10000;                // past it the oldest are dropped, in chunks
        int64_t maxAgeSeconds = 30 * 24 * 3600;  // older events are dropped when the sender looks
    };
    struct Row {
        int64_t id = 0;
        int64_t clientTs = 0;  // seconds since 1970 on the device's clock when added
        std::string body;      // the event's JSON, without its client_ts
    };

    static std::unique_ptr<EventQueue> Open(const std::string& path, Limits limits);  // "" for memory
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // The game's side.
    bool Add(int64_t clientTs, std::string_view body);  // false (logged) when the write failed
    std::string Value(std::string_view key);            // "" when absent
    void SetValue(std::string_view key, std::string_view value);
    size_t size() const { return count_; }

    // The sender's side.
    std::vector<Row> Oldest(size_t count);
    void Remove(const std::vector<int64_t>& ids);  // one transaction
    size_t DropExpired(int64_t now);               // past the age limit; returns how many went (logged)
    // Copies the journal into the file, waiting for nobody. Its flush to disk slows the game's writes
    // on the same disk, so it runs at a quiet moment (no add for a while) or when the journal is long.
    void CheckpointIfDue();
    void Checkpoint();  // now, whatever the moment

    bool persistent() const { return persistent_; }

private:
    enum class OpenResult { kOk, kNotAQueue, kBusy, kCannotOpen };
    struct Connection {
        sqlite3* db = nullptr;
        std::mutex mutex;
    };

    EventQueue() = default;
    static OpenResult Classify(int rc);
    bool OpenFile(const std::string& path, std::string* reason);
    OpenResult TryOpen(const std::string& path, std::string* reason);
    OpenResult OpenSide(const std::string& path, std::string* reason);
    OpenResult CheckSchema(std::string* reason);
    void Close();
    void DropOverCap();
    Connection& side() { return side_.db != nullptr ? side_ : main_; }

    Limits limits_;
    Connection main_;  // the game's adds and kept values
    Connection side_;  // the sender's; unopened in memory, where the main connection serves both
    sqlite3_stmt* insert_ = nullptr;
    // One write transaction at a time in this process, so neither connection sleeps in SQLite's busy
    // handler waiting for the other. Held inside a connection's own mutex, never around it.
    std::mutex writeMutex_;
    std::atomic<size_t> count_{0};      // changed under writeMutex_
    std::atomic<int> journalPages_{0};  // in the journal after the last commit
    std::atomic<int64_t> lastAdd_{0};   // steady-clock ticks
    bool persistent_ = false;
};

}  // namespace services
