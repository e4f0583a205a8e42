#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testsupport {

// A forked child process that runs `body` with the write end of a pipe and then exits without
// returning into the test. The parent reads what the child reports and kills it when it likes; a
// child still running at the end is killed too.
class ReportingChild {
public:
    explicit ReportingChild(const std::function<void(int reportFd)>& body) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            body(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        reports_ = fds[0];
    }
    ~ReportingChild() {
        if (pid_ > 0) KillAndWait();
        if (reports_ >= 0) close(reports_);
    }
    ReportingChild(const ReportingChild&) = delete;
    ReportingChild& operator=(const ReportingChild&) = delete;

    bool started() const { return pid_ > 0 && reports_ >= 0; }
    // One report of the child's, waiting for it; false once the child is gone and its reports read.
    template <typename T>
    bool Read(T* value) {
        return read(reports_, value, sizeof *value) == ssize_t(sizeof *value);
    }
    // SIGKILL, then the child's wait status.
    int KillAndWait() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int reports_ = -1;
};

}  // namespace testsupport
