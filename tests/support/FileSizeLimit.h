#pragma once
#include <signal.h>
#include <sys/resource.h>

namespace testsupport {

// While it lives, no file of this process may grow past `bytes`: a write beyond fails with EFBIG, as
// on a disk that refuses writes, without any mount. The signal such a write raises is ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        oldSignal_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { Lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    void Lift() {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit before_{};
    sighandler_t oldSignal_ = SIG_DFL;
};

}  // namespace testsupport
