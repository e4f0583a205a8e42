#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread. Any thread may post; the engine drains the queue once per frame in
// the platform-events step, after the platform modules, so a posted call never runs inside the call
// that posted it. Work posted while draining waits for the next frame.
class MainThreadQueue {
public:
    void Post(std::function<void()> work);  // thread-safe
    void Drain();                           // main thread only: runs what was posted before this call
    size_t pending() const;                 // calls waiting (for tests)

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;  // reused between drains: no allocation per frame
};

}  // namespace engine
