#include "app/ProtectedFiles.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/desktop/DesktopAnalytics.h"

namespace app {

namespace {
namespace fs = std::filesystem;

// A file that exists is its device and inode; one that does not yet is the absolute path opening it
// would create, links followed (a link that points nowhere yet writes its target).
struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    fs::path name;

    bool operator==(const Identity& o) const {
        return exists == o.exists && (exists ? device == o.device && inode == o.inode : name == o.name);
    }
};

Identity IdentityOf(const std::string& path) {
    Identity id;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        id.exists = true;
        id.device = info.st_dev;
        id.inode = info.st_ino;
        return id;
    }
    std::error_code ec;
    fs::path p = path;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    id.name = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return id;
}

// SQLite's files beside a database: its journal in either mode and the shared-memory index.
constexpr const char* kJournalSuffixes[] = {"", "-wal", "-shm", "-journal"};
}  // namespace

void ProtectedFiles::AddSave(const std::string& storePath) {
    if (storePath.empty() || storePath == ":memory:") return;
    const std::string queue = platform::DesktopAnalytics::QueuePath(storePath);
    for (const char* suffix : kJournalSuffixes) {
        Add(storePath + suffix, "the save " + storePath + suffix);
        Add(queue + suffix, "the analytics queue " + queue + suffix);
    }
    const std::string log = platform::DesktopAnalytics::EventLogPath(storePath);
    Add(log, "the analytics event log " + log);
}

void ProtectedFiles::Add(const std::string& path, const std::string& what) { entries_.push_back({path, what}); }

std::optional<std::string> ProtectedFiles::Hit(const std::string& output) const {
    const Identity out = IdentityOf(output);
    for (const Entry& e : entries_)
        if (IdentityOf(e.path) == out) return e.what;
    return std::nullopt;
}

}  // namespace app
