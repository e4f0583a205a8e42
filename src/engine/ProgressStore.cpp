#include "engine/ProgressStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

#ifdef __EMSCRIPTEN__
// A browser tab is closed without warning and IndexedDB keeps only what was synced between frames: a
// rollback journal is gone by then, where WAL would leave a journal to recover on every load.
constexpr const char* kJournalMode = "DELETE";
constexpr const char* kJournalAnswer = "delete";  // how SQLite names it back
#else
constexpr const char* kJournalMode = "WAL";
constexpr const char* kJournalAnswer = "wal";
#endif

// The kind column: 1 int, 2 float, 3 text (the variant's index + 1). Rows with any other kind are skipped.
constexpr int kKindInt = 1;
constexpr int kKindFloat = 2;
constexpr int kKindText = 3;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

const char* KindName(std::size_t index) {
    static constexpr const char* kNames[] = {"int", "float", "text"};
    return kNames[index];
}

// Floats compare by bits so that -0.0 over 0.0 (or a NaN) is still written.
template <typename T>
bool SameValue(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    else
        return a == b;
}

bool IsBadFile(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Built by appending: g++ 12 warns falsely (-Wrestrict) on "'" + std::string(key).
std::string Quoted(std::string_view key) { return Log::Quote(key); }

// "<path>.corrupt-20250101-120000", with a counter if that name is taken already.
std::string AsideName(const std::string& path) {
    char stamp[32] = "unknown-time";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Moves the file aside with its journal and index exactly as they are, so the set still opens as it did.
// A stale journal left at the path would be replayed into the fresh store.
bool MoveAside(const std::string& path, std::string* aside, std::string* error) {
    *aside = AsideName(path);
    std::error_code ec;
    fs::rename(path, *aside, ec);
    if (ec) {
        *error = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-journal", "-shm"}) {
        const std::string from = path + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, *aside + suffix, ec);
        if (ec) fs::remove(from, ec);
    }
    return true;
}

// The journal a run that did not close left beside the file ("-wal", or a rollback "-journal"), if any.
// A clean close removes it; an empty one changes nothing.
bool DiskFull(const std::string& path) {
    struct statvfs disk {};
    const fs::path folder = fs::path(path).parent_path();
    return statvfs(folder.empty() ? "." : folder.c_str(), &disk) == 0 && disk.f_bavail == 0;
}

// A path as a file: URI wants it, with the characters that mean something there escaped.
std::string UriPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

const char* LeftJournal(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"-wal", "-journal"})
        if (fs::file_size(path + suffix, ec) > 0 && !ec) return suffix;
    return nullptr;
}

// Copies the file and its journal byte for byte to "<path>.before-recovery" (plus the journal's suffix),
// replacing the pair an earlier run kept.
bool KeepCopy(const std::string& path, const char* journal, std::string* copy, std::string* error) {
    *copy = path + ".before-recovery";
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-journal", "-shm"}) fs::remove(*copy + suffix, ec);
    for (const char* suffix : {"", journal}) {
        if (!fs::exists(path + suffix, ec)) continue;
        fs::copy_file(path + suffix, *copy + suffix, ec);
        if (ec) {
            *error = ec.message();
            return false;
        }
    }
    return true;
}

// Steps a statement that needs no bindings; the first column of the first row lands in *first.
int RunSql(sqlite3* db, const char* sql, std::string* first = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool gotFirst = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first != nullptr && !gotFirst) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *first = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            gotFirst = true;
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

std::unique_ptr<ProgressStore> ProgressStore::InMemory() { return std::unique_ptr<ProgressStore>(new ProgressStore); }

std::unique_ptr<ProgressStore> ProgressStore::Open(const std::string& path) {
    std::unique_ptr<ProgressStore> store(new ProgressStore);
    store->OpenFile(path);
    return store;
}

std::unique_ptr<ProgressStore> ProgressStore::OpenExclusive(const std::string& path) {
    std::unique_ptr<ProgressStore> store(new ProgressStore);
    if (!store->HoldLock(path)) return nullptr;
    store->OpenFile(path);
    // A file moved aside took the lock with it: hold the fresh one in its place.
    if (store->persistent() && !store->HoldLock(path)) return nullptr;
    return store;
}

void ProgressStore::OpenFile(const std::string& path) {
    if (path.empty()) {
        Log::Error("ProgressStore: no save path given; running in memory, nothing will be saved this run");
        return;
    }
    if (const char* journal = LeftJournal(path)) {
        std::string copy, copyError;
        if (!KeepCopy(path, journal, &copy, &copyError)) {
            Log::Error("ProgressStore: " + path + " has a journal left by a run that did not close, and no copy " +
                       "of the two could be kept (" + copyError + "); left both untouched and running in memory, " +
                       "nothing will be saved this run");
            return;
        }
        Log::Error("ProgressStore: " + path + " has a journal left by a run that did not close (" + path + journal +
                   "); kept a copy of both as " + copy + " and " + copy + journal + " before replaying it");
    }
    std::string reason;
    OpenResult result = TryOpen(path, &reason);
    if (result == OpenResult::kNotAStore) {
        std::string aside, moveError;
        if (!MoveAside(path, &aside, &moveError)) {
            Log::Error("ProgressStore: " + path + " is not a valid store (" + reason +
                       ") and could not be moved aside (" + moveError +
                       "); running in memory, nothing will be saved this run");
            return;
        }
        Log::Error("ProgressStore: " + path + " is not a valid store (" + reason + "); moved it to " + aside +
                   " and started a fresh store");
        result = TryOpen(path, &reason);
        if (result == OpenResult::kNotAStore) result = OpenResult::kCannotOpen;  // a fresh file should never be bad
    }
    if (result != OpenResult::kOk && DiskFull(path) && LoadUntouched(path)) {
        // The player keeps seeing their progress, and it is written once the disk has room.
        reopenPath_ = path;
        trouble_ = SaveTrouble::kDiskFull;
        Log::Error("ProgressStore: cannot open " + path + " for writing (disk full: " + reason + "); read its " +
                   std::to_string(entries_.size()) + " keys, new values stay in memory until there is room");
        return;
    }
    if (result != OpenResult::kOk) {
        Log::Error("ProgressStore: cannot open " + path + " (" + reason +
                   "); running in memory, nothing will be saved this run");
        return;
    }
    path_ = path;
    Log::Info("ProgressStore: opened " + path + " with " + std::to_string(entries_.size()) + " keys");
}

// flock, not fcntl: it is independent of SQLite's own fcntl locks on the file, no other close of the
// file drops it, and it goes with the descriptor when the process ends in any way.
bool ProgressStore::HoldLock(const std::string& path) {
    struct stat held {};
    struct stat now {};
    if (lockFd_ >= 0 && fstat(lockFd_, &held) == 0 && stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
        held.st_ino == now.st_ino)
        return true;
    // Nothing to lock: opening says why the file cannot be used, and the store runs in memory.
    if (path.empty() || path == ":memory:") return true;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool heldElsewhere = errno == EWOULDBLOCK;
        close(fd);
        return !heldElsewhere;
    }
    if (lockFd_ >= 0) close(lockFd_);
    lockFd_ = fd;
    return true;
}

ProgressStore::~ProgressStore() {
    // A last chance for what a failed write left unsaved: the disk may have room by now.
    if (db_ == nullptr && !reopenPath_.empty()) Reopen();
    if (db_ != nullptr && !unsaved_.empty()) {
        const std::string first = *unsaved_.begin();
        SaveUnsaved(first);
        if (!unsaved_.empty())
            Log::Error("ProgressStore: " + std::to_string(unsaved_.size()) + " keys could not be saved to " + path_ +
                       " before closing; they are lost");
    }
    Close();
    // Only after SQLite let go of the file: closing any descriptor of it drops this process's fcntl locks.
    if (lockFd_ >= 0) close(lockFd_);
}

void ProgressStore::Close() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

ProgressStore::OpenResult ProgressStore::TryOpen(const std::string& path, std::string* reason) {
    auto fail = [&](OpenResult result, std::string why) {
        *reason = std::move(why);
        Close();
        entries_.clear();
        return result;
    };
    auto failRc = [&](int rc) {
        return fail(IsBadFile(rc) ? OpenResult::kNotAStore : OpenResult::kCannotOpen,
                    db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    };

    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return failRc(rc);
    sqlite3_extended_result_codes(db_, 1);
    // Until the file is judged valid, closing must not write the journal into it: a file moved aside
    // keeps what it held.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const char* file = sqlite3_db_filename(db_, "main");
    if (file == nullptr || *file == '\0') return fail(OpenResult::kCannotOpen, "not a file path");
    if (sqlite3_db_readonly(db_, "main") == 1) return fail(OpenResult::kCannotOpen, "the file is read-only");
    // Another copy of the game could hold the lock for a moment; do not stall a frame for long.
    sqlite3_busy_timeout(db_, 250);

    // Look before changing anything, so a foreign file is moved aside untouched.
    OpenResult schema = CheckSchema(reason);
    if (schema != OpenResult::kOk) return fail(schema, *reason);
    std::string check;
    if ((rc = RunSql(db_, "PRAGMA quick_check", &check)) != SQLITE_OK) return failRc(rc);
    if (check != "ok") return fail(OpenResult::kNotAStore, "integrity check: " + check);

    std::string mode;
    if ((rc = RunSql(db_, (std::string("PRAGMA journal_mode=") + kJournalMode).c_str(), &mode)) != SQLITE_OK)
        return failRc(rc);
    if (mode != kJournalAnswer)
        Log::Info("ProgressStore: " + path + " keeps journal mode " + mode + " (" + kJournalMode + " unavailable)");
    // NORMAL: in WAL a commit is in the OS's hands once it returns, so a killed process loses nothing;
    // only a power cut can drop the last few commits. FULL would fsync every write and stall frames.
    if ((rc = RunSql(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return failRc(rc);
    if ((rc = RunSql(db_, kCreateTable)) != SQLITE_OK) return failRc(rc);
    if ((rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr)) != SQLITE_OK)
        return failRc(rc);

    OpenResult rows = LoadRows(reason);
    if (rows != OpenResult::kOk) return fail(rows, *reason);
    // A clean close folds the journal in and removes it, so a journal found at the next start means a
    // run that did not close.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::kOk;
}

// A store holds our one table and nothing else; an empty database is a fresh store.
ProgressStore::OpenResult ProgressStore::CheckSchema(std::string* reason) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", -1,
                                &stmt, nullptr);
    bool haveTable = false;
    std::string stranger;
    while ((rc == SQLITE_OK || rc == SQLITE_ROW) && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (name == "entries")
            haveTable = true;
        else if (stranger.empty())
            stranger = name;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        *reason = sqlite3_errmsg(db_);
        return IsBadFile(rc) ? OpenResult::kNotAStore : OpenResult::kCannotOpen;
    }
    if (!stranger.empty()) {
        *reason = "unexpected table or index '" + stranger + "'";
        return OpenResult::kNotAStore;
    }
    if (!haveTable) return OpenResult::kOk;

    static constexpr const char* kColumns[] = {"key", "kind", "value"};
    rc = sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('entries') ORDER BY cid", -1, &stmt, nullptr);
    int count = 0;
    bool match = true;
    while ((rc == SQLITE_OK || rc == SQLITE_ROW) && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const bool pk = sqlite3_column_int(stmt, 1) != 0;
        if (count >= 3 || name != kColumns[count] || pk != (count == 0)) match = false;
        ++count;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        *reason = sqlite3_errmsg(db_);
        return IsBadFile(rc) ? OpenResult::kNotAStore : OpenResult::kCannotOpen;
    }
    if (!match || count != 3) {
        *reason = "table 'entries' has the wrong columns";
        return OpenResult::kNotAStore;
    }
    return OpenResult::kOk;
}

ProgressStore::OpenResult ProgressStore::LoadRows(std::string* reason) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM entries", -1, &stmt, nullptr);
    while ((rc == SQLITE_OK || rc == SQLITE_ROW) && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
            Log::Error("ProgressStore: skipped a row of " + std::string(sqlite3_db_filename(db_, "main")) +
                       " whose key is not text");
            continue;
        }
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        const int valueType = sqlite3_column_type(stmt, 2);
        const sqlite3_int64 kind = sqlite3_column_type(stmt, 1) == SQLITE_INTEGER ? sqlite3_column_int64(stmt, 1) : 0;
        std::string problem;
        Entry entry{.value = 0, .saved = true};
        if (kind == kKindInt) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (valueType != SQLITE_INTEGER)
                problem = "int row without an integer value";
            else if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                problem = "int value " + std::to_string(v) + " out of range";
            else
                entry.value = static_cast<int>(v);
        } else if (kind == kKindFloat) {
            if (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)
                entry.value = static_cast<float>(sqlite3_column_double(stmt, 2));
            else
                problem = "float row without a number";
        } else if (kind == kKindText) {
            if (valueType == SQLITE_TEXT)
                entry.value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)),
                                          static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
            else
                problem = "text row without text";
        } else {
            const unsigned char* raw = sqlite3_column_text(stmt, 1);
            problem = "unknown kind " + (raw != nullptr ? Log::Quote(reinterpret_cast<const char*>(raw)) : "NULL");
        }
        if (!problem.empty()) {
            Log::Error("ProgressStore: skipped key " + Quoted(key) + " in " + sqlite3_db_filename(db_, "main") + ": " +
                       problem);
            continue;
        }
        entries_.insert_or_assign(std::move(key), std::move(entry));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        *reason = sqlite3_errmsg(db_);
        return IsBadFile(rc) ? OpenResult::kNotAStore : OpenResult::kCannotOpen;
    }
    return OpenResult::kOk;
}

bool ProgressStore::Has(std::string_view key) const { return entries_.find(key) != entries_.end(); }

std::map<std::string, ProgressStore::Value> ProgressStore::Snapshot() const {
    std::map<std::string, Value> out;
    for (const auto& [key, entry] : entries_) out.emplace(key, entry.value);
    return out;
}

uint64_t ProgressStore::ContentHash() const {
    // A sum of per-entry digests: the same contents give the same figure whatever the map's order.
    auto fnv = [](uint64_t h, const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
        return h;
    };
    uint64_t sum = 0;
    for (const auto& [key, entry] : entries_) {
        uint64_t h = fnv(1469598103934665603ull, key.data(), key.size());
        const auto kind = static_cast<unsigned char>(entry.value.index());
        h = fnv(h, &kind, 1);
        if (const int* i = std::get_if<int>(&entry.value)) h = fnv(h, i, sizeof *i);
        if (const float* f = std::get_if<float>(&entry.value)) h = fnv(h, f, sizeof *f);
        if (const std::string* t = std::get_if<std::string>(&entry.value)) h = fnv(h, t->data(), t->size());
        sum += h;
    }
    return sum;
}

int ProgressStore::GetInt(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return 0;
    const int* v = std::get_if<int>(&it->second.value);
    return v != nullptr ? *v : 0;
}

float ProgressStore::GetFloat(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return 0.0f;
    const float* v = std::get_if<float>(&it->second.value);
    return v != nullptr ? *v : 0.0f;
}

std::string ProgressStore::GetString(std::string_view key) const { return std::string(PeekString(key)); }

std::string_view ProgressStore::PeekString(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return {};
    const std::string* v = std::get_if<std::string>(&it->second.value);
    return v != nullptr ? std::string_view(*v) : std::string_view();
}

void ProgressStore::SetInt(std::string_view key, int value) { Set(key, value); }
void ProgressStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void ProgressStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

// A save that a full disk kept from opening is opened again with a later write; what this run changed
// goes into it then.
void ProgressStore::Reopen() {
    auto kept = std::move(entries_);
    std::string reason;
    if (TryOpen(reopenPath_, &reason) != OpenResult::kOk) {
        entries_ = std::move(kept);
        return;
    }
    for (auto& [key, entry] : kept)
        if (!entry.saved) {
            unsaved_.insert(key);
            entries_.insert_or_assign(key, std::move(entry));
        }
    // The first write that works says so and clears the trouble.
    path_ = std::move(reopenPath_);
    reopenPath_.clear();
}

// Reads a save a full disk keeps SQLite from opening for writing (it cannot make the journal's index):
// as a file nobody writes, which needs no index. Only for a file without a journal left beside it.
bool ProgressStore::LoadUntouched(const std::string& path) {
    const std::string uri = "file:" + UriPath(path) + "?immutable=1";
    std::string reason;
    const bool ok = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
                    LoadRows(&reason) == OpenResult::kOk;
    Close();
    if (!ok) entries_.clear();
    return ok;
}

void ProgressStore::Set(std::string_view key, Value value) {
    if (db_ == nullptr && !reopenPath_.empty()) Reopen();
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        it = entries_.emplace(std::string(key), Entry{.value = std::move(value), .saved = false}).first;
    } else {
        Entry& entry = it->second;
        if (entry.value.index() == value.index()) {
            // Rewriting what the file already holds costs a transaction and changes nothing.
            const bool same = std::visit(
                [&](const auto& old) { return SameValue(old, std::get<std::decay_t<decltype(old)>>(value)); },
                entry.value);
            if (same && entry.saved) return;
        } else {
            Log::Info("ProgressStore: key " + Quoted(key) + " changed kind from " + KindName(entry.value.index()) +
                      " to " + KindName(value.index()));
        }
        entry.value = std::move(value);
    }
    it->second.saved = false;
    if (db_ == nullptr) return;
    unsaved_.insert(it->first);
    if (!inTransaction_) {
        SaveUnsaved(it->first);
        return;
    }
    batchKeys_.push_back(it->first);
    // Once a write of the batch failed its transaction is gone: the rest must not be saved on its own.
    if (!batchFailed_ && !Save(it->first)) batchFailed_ = true;
}

void ProgressStore::BeginBatch() {
    if (batchDepth_++ > 0 || db_ == nullptr) return;
    const int rc = RunSql(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        Log::Error("ProgressStore: could not start a transaction in " + path_ + " (" + sqlite3_errmsg(db_) +
                   "); the writes that belong together are saved one by one");
        return;
    }
    inTransaction_ = true;
}

void ProgressStore::EndBatch() {
    if (--batchDepth_ > 0 || !inTransaction_) return;
    inTransaction_ = false;
    // A failed write may have ended the transaction already; what is left of it must not be committed.
    if (batchFailed_ || sqlite3_get_autocommit(db_) != 0) {
        DropBatch("a write of it failed");
        return;
    }
    if (RunSql(db_, "COMMIT") != SQLITE_OK) {
        DropBatch(sqlite3_errmsg(db_));
        return;
    }
    batchKeys_.clear();
    // Keys an earlier failed write left behind go now that writing works.
    if (!unsaved_.empty()) SaveUnsaved(*unsaved_.begin());
}

// Rolls the open transaction back, so the file keeps none of it, and marks its keys unsaved.
void ProgressStore::DropBatch(const std::string& why) {
    if (sqlite3_get_autocommit(db_) == 0) RunSql(db_, "ROLLBACK");
    for (const std::string& key : batchKeys_)
        if (auto it = entries_.find(key); it != entries_.end()) {
            it->second.saved = false;
            unsaved_.insert(key);
        }
    Log::Error("ProgressStore: could not save " + std::to_string(batchKeys_.size()) + " keys that belong together to " +
               path_ + " (" + why +
               "); none of them was saved, the values are kept in memory and go with the next write that works");
    batchKeys_.clear();
    batchFailed_ = false;
}

// `first`, then every other key an earlier failed write left unsaved; stops at the first failure, as the
// rest would fail the same way.
void ProgressStore::SaveUnsaved(const std::string& first) {
    if (!Save(first)) return;
    while (!unsaved_.empty())
        if (!Save(*unsaved_.begin())) return;
}

bool ProgressStore::Save(const std::string& key) {
    Entry& entry = entries_.find(key)->second;
    int rc = Write(key, entry.value);
    if (rc != SQLITE_DONE) {
        // The journal grows beside the file until a checkpoint; on a small disk it is what fills it.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        rc = Write(key, entry.value);
    }
    if (rc != SQLITE_DONE) {
        NoteFailure(key, rc, sqlite3_errmsg(db_));
        // SQLite ends the write's transaction itself on most failures; one left open would hold the rest.
        if (sqlite3_get_autocommit(db_) == 0) RunSql(db_, "ROLLBACK");
        return false;
    }
    entry.saved = true;
    // Erased last: `key` may be the set's own element.
    if (trouble_ != SaveTrouble::kNone) {
        trouble_ = SaveTrouble::kNone;
        Log::Info("ProgressStore: saving to " + path_ + " works again after " + std::to_string(failures_) +
                  " failed writes; writing the " + std::to_string(unsaved_.size()) + " unsaved keys");
        failures_ = 0;
    }
    unsaved_.erase(key);
    return true;
}

int ProgressStore::Write(std::string_view key, const Value& value) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
    sqlite3_bind_text(upsert_, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()) + 1);
    if (const int* i = std::get_if<int>(&value))
        sqlite3_bind_int(upsert_, 3, *i);
    else if (const float* f = std::get_if<float>(&value))
        sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
    else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc;
}

// The first failure of a run of them is logged in full; the rest only count, so a full disk does not
// flood the log with one line per frame's write.
void ProgressStore::NoteFailure(std::string_view key, int rc, const std::string& error) {
    ++failures_;
    if (trouble_ != SaveTrouble::kNone) return;
    const bool full = (rc & 0xff) == SQLITE_FULL || sqlite3_system_errno(db_) == ENOSPC;
    trouble_ = full ? SaveTrouble::kDiskFull : SaveTrouble::kWriteFails;
    Log::Error("ProgressStore: could not save key " + Quoted(key) + " to " + path_ + " (" +
               (full ? "disk full: " : "") + error +
               "); the values are kept in memory and written with the next write that works");
}

}  // namespace engine
