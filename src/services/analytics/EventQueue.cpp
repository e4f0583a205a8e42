#include "services/analytics/EventQueue.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace services {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, client_ts INTEGER NOT NULL, body TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS kept (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;";

bool IsBadFile(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Steps a statement with no bindings; the first column of the first row lands in *first.
int Exec(sqlite3* db, const char* sql, std::string* first = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = sql;
    int rc = SQLITE_OK;
    while (rc == SQLITE_OK && tail != nullptr && *tail != '\0') {
        rc = sqlite3_prepare_v2(db, tail, -1, &stmt, &tail);
        if (rc != SQLITE_OK || stmt == nullptr) break;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            if (first != nullptr && first->empty()) {
                const unsigned char* text = sqlite3_column_text(stmt, 0);
                *first = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            }
        sqlite3_finalize(stmt);
        stmt = nullptr;
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    return rc;
}

// A statement run once with bound values, for the rarer calls.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, int64_t value) {
        if (rc_ == SQLITE_OK) rc_ = sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    Statement& Bind(int index, std::string_view text) {
        if (rc_ == SQLITE_OK) rc_ = sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    bool Row() {
        if (rc_ != SQLITE_OK && rc_ != SQLITE_ROW) return false;
        rc_ = sqlite3_step(stmt_);
        return rc_ == SQLITE_ROW;
    }
    bool Done() {
        while (Row()) {
        }
        return rc_ == SQLITE_DONE;
    }
    // Ready for the next binding, so one prepared statement serves a whole batch.
    Statement& Reset() {
        if (stmt_ != nullptr) {
            sqlite3_reset(stmt_);
            rc_ = SQLITE_OK;
        }
        return *this;
    }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(stmt_, column);
        return text != nullptr
                   ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(stmt_, column)))
                   : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// "<path>.corrupt-<seconds>" with its journal beside it; the shared-memory index is rebuilt by SQLite.
bool MoveAside(const std::string& path, std::string* aside) {
    std::error_code ec;
    std::string name = path + ".corrupt-" + std::to_string(std::time(nullptr));
    for (int n = 2; fs::exists(name, ec); ++n)
        name = path + ".corrupt-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(n);
    fs::rename(path, name, ec);
    if (ec) return false;
    if (fs::exists(path + "-wal", ec)) fs::rename(path + "-wal", name + "-wal", ec);
    fs::remove(path + "-shm", ec);
    *aside = name;
    return true;
}

}  // namespace

std::unique_ptr<EventQueue> EventQueue::Open(const std::string& path, Limits limits) {
    std::unique_ptr<EventQueue> queue(new EventQueue);
    queue->limits_ = limits;
    bool badFile = false;
    std::string reason;
    if (!path.empty()) {
        if (queue->TryOpen(path, &badFile, &reason)) {
            queue->persistent_ = true;
            engine::Log::Info("Analytics: event queue " + path + " holds " + std::to_string(queue->count_) + " events");
            return queue;
        }
        std::string aside;
        if (badFile && MoveAside(path, &aside)) {
            engine::Log::Error("Analytics: " + path + " is not a valid event queue (" + reason + "); moved it to " +
                               aside + " and started a fresh one");
            if (queue->TryOpen(path, &badFile, &reason)) {
                queue->persistent_ = true;
                return queue;
            }
        }
        engine::Log::Error("Analytics: cannot open the event queue " + path + " (" + reason +
                           "); events are kept in memory for this run only");
    }
    queue->TryOpen(":memory:", &badFile, &reason);
    return queue;
}

EventQueue::~EventQueue() { Close(); }

void EventQueue::Close() {
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

bool EventQueue::TryOpen(const std::string& path, bool* badFile, std::string* reason) {
    auto fail = [&](int rc) {
        *badFile = IsBadFile(rc);
        *reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        return false;
    };
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 250);
    if (!CheckSchema(reason)) {
        *badFile = true;
        Close();
        return false;
    }
    std::string check;
    if ((rc = Exec(db_, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        *badFile = true;
        *reason = "integrity check: " + check;
        Close();
        return false;
    }
    // WAL with NORMAL sync: a commit survives the process being killed once it returns (as the save does).
#ifdef __EMSCRIPTEN__
    // In a browser tab, closed without warning, a rollback journal leaves nothing behind between frames.
    if ((rc = Exec(db_, "PRAGMA journal_mode=DELETE")) != SQLITE_OK) return fail(rc);
#else
    if ((rc = Exec(db_, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
#endif
    if ((rc = Exec(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
    if ((rc = Exec(db_, kSchema)) != SQLITE_OK) return fail(rc);
    rc = sqlite3_prepare_v3(db_, "INSERT INTO events (client_ts, body) VALUES (?1, ?2)", -1, SQLITE_PREPARE_PERSISTENT,
                            &insert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    std::string count;
    if ((rc = Exec(db_, "SELECT count(*) FROM events", &count)) != SQLITE_OK) return fail(rc);
    count_ = size_t(std::stoull(count.empty() ? "0" : count));
    return true;
}

// A queue holds our two tables and nothing else; an empty database is a fresh queue.
bool EventQueue::CheckSchema(std::string* reason) {
    Statement tables(db_,
                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (tables.Row()) {
        const std::string name = tables.Text(0);
        if (name != "events" && name != "kept") {
            *reason = "unexpected table '" + name + "'";
            return false;
        }
    }
    if (!tables.Done()) {
        *reason = sqlite3_errmsg(db_);
        return false;
    }
    Statement columns(db_,
                      "SELECT count(*) FROM pragma_table_info('events') WHERE name IN ('id', 'client_ts', 'body')");
    const bool hasEvents = Statement(db_, "SELECT 1 FROM sqlite_master WHERE name = 'events'").Row();
    if (hasEvents && (!columns.Row() || columns.Int(0) != 3)) {
        *reason = "table 'events' has the wrong columns";
        return false;
    }
    return true;
}

bool EventQueue::Add(int64_t clientTs, std::string_view body) {
    std::lock_guard lock(mutex_);
    sqlite3_bind_int64(insert_, 1, clientTs);
    sqlite3_bind_text(insert_, 2, body.data(), int(body.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    if (rc != SQLITE_DONE) {
        engine::Log::Error(std::string("Analytics: could not keep an event in the queue (") + sqlite3_errmsg(db_) +
                           "); it is lost");
        return false;
    }
    ++count_;
    if (count_ > limits_.maxEvents) DropOverCap();
    return true;
}

// Down to nine tenths of the cap at once, so a full queue logs one line per chunk, not one per event.
void EventQueue::DropOverCap() {
    const size_t keep = limits_.maxEvents - limits_.maxEvents / 10;
    const size_t drop = count_ - keep;
    Statement del(db_, "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?1)");
    if (!del.Bind(1, int64_t(drop)).Done()) return;
    count_ = keep;
    engine::Log::Error("Analytics: the event queue is full (" + std::to_string(limits_.maxEvents) +
                       " events); dropped the " + std::to_string(drop) + " oldest");
}

std::vector<EventQueue::Row> EventQueue::Oldest(size_t count) {
    std::lock_guard lock(mutex_);
    std::vector<Row> rows;
    Statement select(db_, "SELECT id, client_ts, body FROM events ORDER BY id LIMIT ?1");
    select.Bind(1, int64_t(count));
    while (select.Row()) rows.push_back({select.Int(0), select.Int(1), select.Text(2)});
    return rows;
}

void EventQueue::Remove(const std::vector<int64_t>& ids) {
    if (ids.empty()) return;
    std::lock_guard lock(mutex_);
    Exec(db_, "BEGIN");
    size_t removed = 0;
    Statement del(db_, "DELETE FROM events WHERE id = ?1");
    for (int64_t id : ids) {
        if (del.Reset().Bind(1, id).Done()) removed += size_t(sqlite3_changes(db_));
    }
    if (Exec(db_, "COMMIT") != SQLITE_OK) {
        Exec(db_, "ROLLBACK");
        engine::Log::Error(std::string("Analytics: could not remove sent events from the queue (") +
                           sqlite3_errmsg(db_) + "); they may be sent again");
        return;
    }
    count_ -= std::min(count_, removed);
}

size_t EventQueue::DropExpired(int64_t now) {
    std::lock_guard lock(mutex_);
    Statement del(db_, "DELETE FROM events WHERE client_ts < ?1");
    if (!del.Bind(1, now - limits_.maxAgeSeconds).Done()) return 0;
    const size_t dropped = size_t(sqlite3_changes(db_));
    if (dropped == 0) return 0;
    count_ -= std::min(count_, dropped);
    const int64_t age = limits_.maxAgeSeconds;
    engine::Log::Error("Analytics: dropped " + std::to_string(dropped) + " events older than " +
                       (age >= 86400 ? std::to_string(age / 86400) + " days" : std::to_string(age) + " s") +
                       " from the queue");
    return dropped;
}

size_t EventQueue::size() {
    std::lock_guard lock(mutex_);
    return count_;
}

std::string EventQueue::Value(std::string_view key) {
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT value FROM kept WHERE key = ?1");
    return select.Bind(1, key).Row() ? select.Text(0) : std::string();
}

void EventQueue::SetValue(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    Statement upsert(
        db_, "INSERT INTO kept (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    if (!upsert.Bind(1, key).Bind(2, value).Done())
        engine::Log::Error(std::string("Analytics: could not keep '") + std::string(key) + "' in the queue file (" +
                           sqlite3_errmsg(db_) + ")");
}

}  // namespace services
