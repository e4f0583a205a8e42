#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The game's persistent key-value store: integers, floats and texts under text keys.
//
// Reads come from memory. Every write goes to the SQLite file at once, as its own transaction, so a
// process killed at any moment keeps every write that had returned. Absent keys read 0, 0.0f or "".
//
// Each key is meant to hold one kind. Reading a key as another kind gives that kind's default; writing
// it as another kind replaces the old value and kind (last write wins), with a log line, because a
// key changing kind is almost always a typo somewhere.
//
// Opening never fails: a file that is not a valid store is moved aside, with its journal and index
// files as they were, and a fresh one started; a path that cannot be opened leaves the store running in
// memory. A journal left beside the file by a run that did not close is replayed into it, so a copy of
// the file and that journal is kept first ("<path>.before-recovery", one generation). All are logged.
//
// A write that fails (a full disk, most often) is tried once more after folding the journal into the
// file and cutting it to nothing, since the journal is what grows. A value that still cannot be written
// stays in memory and is written with the next write that works, or when the store closes.
class ProgressStore {
public:
    // Why writes are not reaching the file at the moment.
    enum class SaveTrouble { kNone, kDiskFull, kWriteFails };
    static std::unique_ptr<ProgressStore> Open(const std::string& path);
    // The game's own save: as Open, and holds an advisory lock on the file while the store lives (freed
    // however the process ends). Null while another store holds it.
    static std::unique_ptr<ProgressStore> OpenExclusive(const std::string& path);
    static std::unique_ptr<ProgressStore> InMemory();

    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    bool Has(std::string_view key) const;  // whether the key was ever written (of any kind)
    int GetInt(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key) const;
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key) const;
    // The stored text itself, not a copy: for reads every frame. Valid until the key is next written.
    std::string_view PeekString(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);

    using Value = std::variant<int, float, std::string>;
    std::map<std::string, Value> Snapshot() const;  // every entry, by key
    // A digest of the contents that does not depend on the order the entries were written in.
    uint64_t ContentHash() const;

    // Writes made while a Batch lives reach the file in one transaction: a process killed at any moment
    // keeps all of them or none. For values that only make sense together (a claim and the coins it
    // owes). Batches nest; the outermost one commits. A batch that cannot be saved whole saves nothing
    // and keeps its values in memory, with one log line.
    class Batch {
    public:
        explicit Batch(ProgressStore& store) : store_(store) { store_.BeginBatch(); }
        ~Batch() { store_.EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ProgressStore& store_;
    };

    // True while writes reach a file; path() is that file, or empty when the store lives in memory.
    bool persistent() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    // kNone while the last write reached the file (and always in memory); what the player is told about.
    SaveTrouble saveTrouble() const { return trouble_; }
    std::size_t unsavedKeys() const { return unsaved_.size(); }  // written but not yet in the file

private:
    struct Entry {
        Value value;
        bool saved = false;  // the file holds exactly this value
    };
    // Transparent hashing so lookups by string_view do not build a std::string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    enum class OpenResult { kOk, kNotAStore, kCannotOpen };

    ProgressStore() = default;
    void OpenFile(const std::string& path);
    bool HoldLock(const std::string& path);
    OpenResult TryOpen(const std::string& path, std::string* reason);
    OpenResult CheckSchema(std::string* reason);
    OpenResult LoadRows(std::string* reason);
    bool LoadUntouched(const std::string& path);
    void Reopen();
    void Close();
    void Set(std::string_view key, Value value);
    void BeginBatch();
    void EndBatch();
    void DropBatch(const std::string& why);
    void SaveUnsaved(const std::string& first);
    bool Save(const std::string& key);
    int Write(std::string_view key, const Value& value);
    void NoteFailure(std::string_view key, int rc, const std::string& error);

    std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> entries_;
    std::string path_;
    std::string reopenPath_;  // a save a full disk kept from opening: tried again with each write
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    int lockFd_ = -1;
    int batchDepth_ = 0;
    bool inTransaction_ = false;                  // the outermost batch holds an open transaction
    bool batchFailed_ = false;                    // a write of the open transaction failed
    std::vector<std::string> batchKeys_;          // keys written in the open transaction
    std::set<std::string, std::less<>> unsaved_;  // keys whose value the file lacks
    SaveTrouble trouble_ = SaveTrouble::kNone;
    int failures_ = 0;  // failed writes since the last one that worked
};

}  // namespace engine
