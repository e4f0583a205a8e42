#include "services/analytics/EventQueue.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/Log.h"

namespace services {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, client_ts INTEGER NOT NULL, body TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS kept (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;";

// The low byte of an extended result code is the primary code: SQLITE_CORRUPT_VTAB is 267, and 267
// & 0xff is 11, SQLITE_CORRUPT.
bool IsBadFile(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Another connection (most likely another program) holds the file: it is not ours to move.
bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A file that is still there and holds nothing: what a crash in the middle of creating it leaves.
bool IsEmptyFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec;
}

// When the sender copies the journal into the file: after this quiet spell of the game's adds, or
// once the journal holds this many pages (16 MB) however busy the game is.
constexpr auto kQuietSpell = std::chrono::milliseconds(500);
constexpr int kLongJournal = 4096;

int NoteJournal(void* pages, sqlite3*, const char*, int count) {
    static_cast<std::atomic<int>*>(pages)->store(count);
    return SQLITE_OK;
}

int64_t Ticks() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

constexpr int kOpenTries = 3;
constexpr auto kOpenRetryPause = std::chrono::milliseconds(100);

// Steps a statement with no bindings; the first column of the first row lands in *first.
int Exec(sqlite3* db, const char* sql, std::string* first = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = sql;
    int rc = SQLITE_OK;
    while (rc == SQLITE_OK && tail != nullptr && *tail != '\0') {
        // Prepare compiles one statement and moves tail past it, so a text with several, such as
        // kSchema, runs one by one until the first error.
        rc = sqlite3_prepare_v2(db, tail, -1, &stmt, &tail);
        // A null statement with SQLITE_OK means only spaces or a comment were left. In both cases
        // there is nothing to finalize.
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
    // A failed prepare stays in rc_. Bind and Row then do nothing, so a chained call needs just
    // one check, at Done.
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
    int rc() const { return rc_; }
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
    // If the name for this second is taken, the next ones tried end in "-2", "-3" and so on, so an
    // earlier file set aside is not overwritten.
    for (int n = 2; fs::exists(name, ec); ++n)
        name = path + ".corrupt-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(n);
    fs::rename(path, name, ec);
    if (ec) return false;
    // The write-ahead log can hold commits not yet in the main file, so it goes along under the
    // matching name. Left behind, it would sit beside the fresh database.
    if (fs::exists(path + "-wal", ec)) fs::rename(path + "-wal", name + "-wal", ec);
    fs::remove(path + "-shm", ec);
    *aside = name;
    return true;
}

}  // namespace

EventQueue::OpenResult EventQueue::Classify(int rc) {
    if (IsBadFile(rc)) return OpenResult::kNotAQueue;
    return IsBusy(rc) ? OpenResult::kBusy : OpenResult::kCannotOpen;
}

std::unique_ptr<EventQueue> EventQueue::Open(const std::string& path, Limits limits) {
    std::unique_ptr<EventQueue> queue(new EventQueue);
    queue->limits_ = limits;
    std::string reason;
    if (!path.empty() && queue->OpenFile(path, &reason)) {
        queue->persistent_ = true;
        return queue;
    }
    if (!path.empty())
        engine::Log::Error("Analytics: cannot open the event queue " + path + " (" + reason +
                           "); events are kept in memory for this run only");
    queue->TryOpen(":memory:", &reason);
    return queue;
}

bool EventQueue::OpenFile(const std::string& path, std::string* reason) {
    if (IsEmptyFile(path))
        engine::Log::Error("Analytics: the event queue " + path + " is an empty file; starting a fresh queue in it");
    OpenResult result = TryOpen(path, reason);
    // Held by someone else: wait a little, and leave the file and its events alone if it stays held.
    for (int tries = 1; result == OpenResult::kBusy && tries < kOpenTries; ++tries) {
        std::this_thread::sleep_for(kOpenRetryPause);
        result = TryOpen(path, reason);
    }
    if (result == OpenResult::kOk) {
        engine::Log::Info("Analytics: event queue " + path + " holds " + std::to_string(count_) + " events");
        return true;
    }
    if (result == OpenResult::kBusy) {
        *reason = "in use by another program: " + *reason + "; the file is left as it is";
        return false;
    }
    std::string aside;
    if (result != OpenResult::kNotAQueue || !MoveAside(path, &aside)) return false;
    engine::Log::Error("Analytics: " + path + " is not a valid event queue (" + *reason + "); moved it to " + aside +
                       " and started a fresh one");
    return TryOpen(path, reason) == OpenResult::kOk;
}

EventQueue::~EventQueue() { Close(); }

void EventQueue::Close() {
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    sqlite3_close(side_.db);
    side_.db = nullptr;
    sqlite3_close(main_.db);
    main_.db = nullptr;
}

EventQueue::OpenResult EventQueue::TryOpen(const std::string& path, std::string* reason) {
    auto fail = [&](int rc) {
        *reason = main_.db != nullptr ? sqlite3_errmsg(main_.db) : sqlite3_errstr(rc);
        Close();
        return Classify(rc);
    };
    sqlite3*& db = main_.db;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 250);
    if (const OpenResult schema = CheckSchema(reason); schema != OpenResult::kOk) {
        Close();
        return schema;
    }
    std::string check;
    if ((rc = Exec(db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        *reason = "integrity check: " + check;
        Close();
        return OpenResult::kNotAQueue;
    }
    // WAL with NORMAL sync: a commit survives the process being killed once it returns (as the save does).
    // No automatic checkpoint: the commit that crossed its threshold would copy the journal into the file
    // on the game's thread; the sender does it instead.
#ifdef __EMSCRIPTEN__
    // In a browser tab, closed without warning, a rollback journal leaves nothing behind between frames;
    // with no journal to copy, the sender's checkpoints find nothing to do.
    if ((rc = Exec(db, "PRAGMA journal_mode=DELETE")) != SQLITE_OK) return fail(rc);
#else
    if ((rc = Exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
#endif
    if ((rc = Exec(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
    if ((rc = Exec(db, "PRAGMA wal_autocheckpoint=0")) != SQLITE_OK) return fail(rc);
    if ((rc = Exec(db, kSchema)) != SQLITE_OK) return fail(rc);
    // Counts the journal's pages for the sender; it also takes the place of the automatic checkpoint.
    sqlite3_wal_hook(db, NoteJournal, &journalPages_);
    rc = sqlite3_prepare_v3(db, "INSERT INTO events (client_ts, body) VALUES (?1, ?2)", -1, SQLITE_PREPARE_PERSISTENT,
                            &insert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    std::string count;
    if ((rc = Exec(db, "SELECT count(*) FROM events", &count)) != SQLITE_OK) return fail(rc);
    count_ = size_t(std::stoull(count.empty() ? "0" : count));
    return path == ":memory:" ? OpenResult::kOk : OpenSide(path, reason);
}

EventQueue::OpenResult EventQueue::OpenSide(const std::string& path, std::string* reason) {
    int rc = sqlite3_open_v2(path.c_str(), &side_.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(side_.db, 1);
        sqlite3_busy_timeout(side_.db, 250);
        rc = Exec(side_.db, "PRAGMA synchronous=NORMAL");
    }
    if (rc == SQLITE_OK) rc = Exec(side_.db, "PRAGMA wal_autocheckpoint=0");
    if (rc == SQLITE_OK) {
        sqlite3_wal_hook(side_.db, NoteJournal, &journalPages_);
        return OpenResult::kOk;
    }
    *reason = side_.db != nullptr ? sqlite3_errmsg(side_.db) : sqlite3_errstr(rc);
    Close();
    return Classify(rc);
}

// A queue holds our two tables and nothing else; an empty database is a fresh queue.
EventQueue::OpenResult EventQueue::CheckSchema(std::string* reason) {
    sqlite3* db = main_.db;
    Statement tables(db,
                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (tables.Row()) {
        const std::string name = tables.Text(0);
        if (name != "events" && name != "kept") {
            *reason = "unexpected table '" + name + "'";
            return OpenResult::kNotAQueue;
        }
    }
    if (!tables.Done()) {
        *reason = sqlite3_errmsg(db);
        return Classify(tables.rc());
    }
    Statement columns(db, "SELECT count(*) FROM pragma_table_info('events') WHERE name IN ('id', 'client_ts', 'body')");
    const bool hasEvents = Statement(db, "SELECT 1 FROM sqlite_master WHERE name = 'events'").Row();
    if (hasEvents && (!columns.Row() || columns.Int(0) != 3)) {
        *reason = "table 'events' has the wrong columns";
        return OpenResult::kNotAQueue;
    }
    return OpenResult::kOk;
}

bool EventQueue::Add(int64_t clientTs, std::string_view body) {
    std::lock_guard lock(main_.mutex);
    std::lock_guard write(writeMutex_);
    sqlite3_bind_int64(insert_, 1, clientTs);
    sqlite3_bind_text(insert_, 2, body.data(), int(body.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    if (rc != SQLITE_DONE) {
        engine::Log::Error(std::string("Analytics: could not keep an event in the queue (") + sqlite3_errmsg(main_.db) +
                           "); it is lost");
        return false;
    }
    ++count_;
    lastAdd_ = Ticks();
    if (count_ > limits_.maxEvents) DropOverCap();
    return true;
}

// Down to nine tenths of the cap at once, so a full queue logs one line per chunk, not one per event.
void EventQueue::DropOverCap() {
    const size_t keep = limits_.maxEvents - limits_.maxEvents / 10;
    const size_t drop = count_ - keep;
    Statement del(main_.db, "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?1)");
    if (!del.Bind(1, int64_t(drop)).Done()) return;
    count_ = keep;
    engine::Log::Error("Analytics: the event queue is full (" + std::to_string(limits_.maxEvents) +
                       " events); dropped the " + std::to_string(drop) + " oldest");
}

std::vector<EventQueue::Row> EventQueue::Oldest(size_t count) {
    Connection& c = side();
    std::lock_guard lock(c.mutex);
    std::vector<Row> rows;
    Statement select(c.db, "SELECT id, client_ts, body FROM events ORDER BY id LIMIT ?1");
    select.Bind(1, int64_t(count));
    while (select.Row()) rows.push_back({select.Int(0), select.Int(1), select.Text(2)});
    return rows;
}

// The write lock is held for this transaction, and an add waits for it: a run of consecutive ids (a
// taken batch is one) goes in one range statement, which costs a fraction of one delete per row.
void EventQueue::Remove(const std::vector<int64_t>& ids) {
    if (ids.empty()) return;
    std::vector<int64_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    Connection& c = side();
    std::lock_guard lock(c.mutex);
    std::lock_guard write(writeMutex_);
    Exec(c.db, "BEGIN");
    size_t removed = 0;
    Statement del(c.db, "DELETE FROM events WHERE id BETWEEN ?1 AND ?2");
    for (size_t first = 0, last = 0; first < sorted.size(); first = last + 1) {
        for (last = first; last + 1 < sorted.size() && sorted[last + 1] <= sorted[last] + 1;) ++last;
        if (del.Reset().Bind(1, sorted[first]).Bind(2, sorted[last]).Done()) removed += size_t(sqlite3_changes(c.db));
    }
    if (Exec(c.db, "COMMIT") != SQLITE_OK) {
        Exec(c.db, "ROLLBACK");
        engine::Log::Error(std::string("Analytics: could not remove sent events from the queue (") +
                           sqlite3_errmsg(c.db) + "); they may be sent again");
        return;
    }
    count_ -= std::min(count_.load(), removed);
}

size_t EventQueue::DropExpired(int64_t now) {
    Connection& c = side();
    std::lock_guard lock(c.mutex);
    // A clock near the start of time would take the limit below the smallest integer.
    const int64_t oldest = now > INT64_MIN + limits_.maxAgeSeconds ? now - limits_.maxAgeSeconds : INT64_MIN;
    // The search reads the whole table: done before taking the write lock, which only a find needs.
    if (!Statement(c.db, "SELECT 1 FROM events WHERE client_ts < ?1 LIMIT 1").Bind(1, oldest).Row()) return 0;
    std::lock_guard write(writeMutex_);
    Statement del(c.db, "DELETE FROM events WHERE client_ts < ?1");
    if (!del.Bind(1, oldest).Done()) return 0;
    const size_t dropped = size_t(sqlite3_changes(c.db));
    if (dropped == 0) return 0;
    count_ -= std::min(count_.load(), dropped);
    const int64_t age = limits_.maxAgeSeconds;
    engine::Log::Error("Analytics: dropped " + std::to_string(dropped) + " events older than " +
                       (age >= 86400 ? std::to_string(age / 86400) + " days" : std::to_string(age) + " s") +
                       " from the queue");
    return dropped;
}

void EventQueue::CheckpointIfDue() {
    const int pages = journalPages_;
    const auto quiet = std::chrono::steady_clock::duration(Ticks() - lastAdd_);
    if (pages >= kLongJournal || (pages > 0 && quiet >= kQuietSpell)) Checkpoint();
}

void EventQueue::Checkpoint() {
    Connection& c = side();
    std::lock_guard lock(c.mutex);
    // Passive: copies what no reader still needs and never waits for a writer, so adds go on meanwhile.
    int inJournal = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &inJournal, &copied) == SQLITE_OK &&
        copied == inJournal)
        journalPages_ = 0;  // the next add starts the journal again from its beginning
}

std::string EventQueue::Value(std::string_view key) {
    std::lock_guard lock(main_.mutex);
    Statement select(main_.db, "SELECT value FROM kept WHERE key = ?1");
    return select.Bind(1, key).Row() ? select.Text(0) : std::string();
}

void EventQueue::SetValue(std::string_view key, std::string_view value) {
    std::lock_guard lock(main_.mutex);
    std::lock_guard write(writeMutex_);
    Statement upsert(
        main_.db,
        "INSERT INTO kept (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    if (!upsert.Bind(1, key).Bind(2, value).Done())
        engine::Log::Error(std::string("Analytics: could not keep '") + std::string(key) + "' in the queue file (" +
                           sqlite3_errmsg(main_.db) + ")");
}

}  // namespace services
