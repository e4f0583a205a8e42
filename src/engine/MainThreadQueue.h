#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread. Any thread may post; the engine drains the queue once per frame in
// the platform-events step, after the platform modules, so a posted call never runs inside the call
// that posted it. Work posted while draining waits for the next frame.
class MainThreadQueue {
public:
    void Post(std::function<void()> work);  // thread-safe; runs at the next drain
    // Thread-safe; runs at the first drain at or after this wall time (Time::unscaledTime), so a
    // paused game does not hold it back. Due work runs in time order, after plain posts.
    void PostAt(double unscaledTime, std::function<void()> work);
    void Drain(double unscaledNow);  // main thread only: runs what was posted before this call and is due
    size_t pending() const;          // calls waiting, due or not (for tests)
    double NextDue() const;          // the earliest due time waiting (-infinity: a plain post; infinity: none)

private:
    struct Entry {
        double due = 0.0;
        uint64_t order = 0;
        std::function<void()> work;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> pending_;
    std::vector<Entry> running_;  // reused between drains: no allocation per frame
    uint64_t nextOrder_ = 0;
};

}  // namespace engine
