/*
 * Holds one append-only descriptor from construction to destruction and writes newline-ended lines
 * through it. A failed open leaves it negative, and Append then returns false without logging
 * again.
 */
#include "services/analytics/LocalEventLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Log.h"

namespace services {

LocalEventLog::LocalEventLog(std::string path) : path_(std::move(path)) {
    // O_APPEND puts each write at the file's current end, so earlier runs' lines stay and a line
    // after a truncation starts at the cut.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0)
        engine::Log::Error("Analytics: cannot write the local event log " + path_ + " (" + std::strerror(errno) + ")");
}

LocalEventLog::~LocalEventLog() {
    if (fd_ >= 0) close(fd_);
}

bool LocalEventLog::Append(std::string_view line) {
    if (fd_ < 0) return false;
    std::string text(line);
    text += '\n';
    // With 100 bytes in the file and 25 of a 40-byte line written, the file is cut from 125 back
    // to 100.
    struct stat before {};
    const bool sized = fstat(fd_, &before) == 0;
    ssize_t wrote;
    while ((wrote = write(fd_, text.data(), text.size())) < 0 && errno == EINTR) {
    }
    if (wrote == static_cast<ssize_t>(text.size())) return true;
    // Saved here because ftruncate and logging can overwrite errno.
    const int error = wrote < 0 ? errno : ENOSPC;  // a short write is the disk running out
    // Only this process appends, so the size before the write is where the line began.
    if (wrote > 0 && sized && ftruncate(fd_, before.st_size) != 0)
        engine::Log::Error("Analytics: could not take back a part-written line of " + path_ + " (" +
                           std::strerror(errno) + ")");
    engine::Log::Error("Analytics: could not write an event to the local event log " + path_ + " (" +
                       std::strerror(error) + "); it is not in the log");
    return false;
}

}  // namespace services
