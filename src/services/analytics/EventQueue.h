#pragma once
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
// process loses no event whose add had returned. Safe to call from several threads; each call holds
// the queue only for its own statement.
//
// Opening never fails: a file that is not a valid queue is moved aside (both paths logged) and a fresh
// one started; a path that cannot be opened leaves the queue in memory.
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

    bool Add(int64_t clientTs, std::string_view body);  // false (logged) when the write failed
    std::vector<Row> Oldest(size_t count);
    void Remove(const std::vector<int64_t>& ids);  // one transaction
    size_t DropExpired(int64_t now);               // past the age limit; returns how many went (logged)
    size_t size();

    std::string Value(std::string_view key);  // "" when absent
    void SetValue(std::string_view key, std::string_view value);

    bool persistent() const { return persistent_; }

private:
    EventQueue() = default;
    bool TryOpen(const std::string& path, bool* badFile, std::string* reason);
    bool CheckSchema(std::string* reason);
    void Close();
    void DropOverCap();

    std::mutex mutex_;
    Limits limits_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    size_t count_ = 0;
    bool persistent_ = false;
};

}  // namespace services
