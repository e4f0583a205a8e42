#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// The player's files that no output of a run may write over: the save with its journal, the analytics
// queue and event log beside it, and the files the run reads. A file is matched by what it is on disk,
// not by how its path is spelled: another spelling, a link or a hard link to it is the same file.
class ProtectedFiles {
public:
    void AddSave(const std::string& storePath);  // nothing for a save in memory
    void Add(const std::string& path, const std::string& what);

    // What writing `output` would destroy ("the save p.db-wal"), or nothing.
    std::optional<std::string> Hit(const std::string& output) const;

private:
    struct Entry {
        std::string path, what;
    };
    std::vector<Entry> entries_;
};

}  // namespace app
