/*
 * Collects calls under a mutex and hands the due ones to the draining thread, which moves them to
 * a second list, sorts them and runs them unlocked.
 */
#include "engine/MainThreadQueue.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    // Minus infinity is due at every drain and sorts ahead of any finite time.
    PostAt(-std::numeric_limits<double>::infinity(), std::move(work));
}

void MainThreadQueue::PostAt(double unscaledTime, std::function<void()> work) {
    // Calling an empty std::function would throw in the middle of a drain.
    if (!work) return;
    std::lock_guard lock(mutex_);
    pending_.push_back(Entry{unscaledTime, nextOrder_++, std::move(work)});
}

void MainThreadQueue::Drain(double unscaledNow) {
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return;
        auto notDue = std::stable_partition(pending_.begin(), pending_.end(),
                                            [&](const Entry& e) { return e.due <= unscaledNow; });
        std::move(pending_.begin(), notDue, std::back_inserter(running_));
        pending_.erase(pending_.begin(), notDue);
    }
    // With now at 5, entries due at 3, -infinity and 3 (orders 0, 1, 2) run as 1, 0, 2; one due at
    // 7 stays pending.
    std::sort(running_.begin(), running_.end(),
              [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    // Run outside the lock: a call may post more (for the next frame) from this or another thread.
    for (auto& entry : running_) entry.work();
    running_.clear();
}

double MainThreadQueue::NextDue() const {
    std::lock_guard lock(mutex_);
    double soonest = std::numeric_limits<double>::infinity();
    for (const Entry& e : pending_) soonest = std::min(soonest, e.due);
    return soonest;
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace engine
