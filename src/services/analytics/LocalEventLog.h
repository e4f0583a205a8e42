#pragma once
#include <string>
#include <string_view>

namespace services {

// The JSON-lines event log a run without analytics keys writes. Each line goes out whole in one write;
// a write the disk cuts short is taken back, so a reader never meets half a line, and the lost event
// is one log line. Each line is in the file once Append returns: a killed process keeps it.
class LocalEventLog {
public:
    explicit LocalEventLog(std::string path);  // a path that cannot be opened writes nothing, logged
    ~LocalEventLog();
    LocalEventLog(const LocalEventLog&) = delete;
    LocalEventLog& operator=(const LocalEventLog&) = delete;

    bool open() const { return fd_ >= 0; }
    bool Append(std::string_view line);  // `line` without its newline; false when it is not in the file

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace services
