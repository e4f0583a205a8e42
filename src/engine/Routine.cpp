/*
 * Each wait writes a wake time and a wake frame into the coroutine's promise, and ResumeDue polls
 * both against the clock. StopAll, or running to the end, just marks an entry dead. Compact
 * destroys the frame later, when no resume is on the stack, so a routine can stop its own owner
 * while running.
 */
#include "engine/Routine.h"

#include <algorithm>
#include <limits>

#include "engine/Time.h"

namespace engine {

namespace {
// Float game time gathered frame by frame misses a whole-frame boundary by a hair; forgive that.
constexpr double kTimeSlack = 1e-6;
}  // namespace

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wakeTime = p.time->time() + seconds;
    // Even a wait of 0 seconds lasts until the next frame.
    p.wakeFrame = p.time->frameCount() + 1;
}

void WaitNextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    // Game time has already reached 0, so the frame count alone decides, even while paused.
    p.wakeTime = 0.0;
    p.wakeFrame = p.time->frameCount() + 1;
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

void RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    // Must precede the first resume: the waits read the clock through this pointer.
    h.promise().time = &time_;
    entries_.push_back({h, owner, false});
    Resume(entries_.size() - 1);
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (Entry& e : entries_)
        if (e.owner == owner) e.dead = true;
}

bool RoutineScheduler::Due(const Entry& e) const {
    const auto& p = e.handle.promise();
    return time_.frameCount() >= p.wakeFrame && time_.time() + kTimeSlack >= p.wakeTime;
}

void RoutineScheduler::Resume(size_t index) {
    Routine::Handle h = entries_[index].handle;
    ++resumeDepth_;
    h.resume();
    --resumeDepth_;
    // The vector may have grown during the resume; index still names the same entry.
    if (h.done()) entries_[index].dead = true;
}

void RoutineScheduler::ResumeDue() {
    const size_t count = entries_.size();  // routines started during this pass wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].dead || !Due(entries_[i])) continue;
        Resume(i);
    }
    // A nested call must not erase entries, as the outer Resume still uses its index.
    if (resumeDepth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    for (Entry& e : entries_)
        if (e.dead && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

double RoutineScheduler::SecondsToNextWake() const {
    double soonest = std::numeric_limits<double>::infinity();
    const float scale = time_.timeScale();
    for (const Entry& e : entries_) {
        if (e.dead || !e.handle) continue;
        const double gameSeconds = e.handle.promise().wakeTime - time_.time();
        if (gameSeconds <= kTimeSlack) return 0.0;  // a frame's wait, or one that is over
        // Game seconds become wall seconds: 3 left at scale 2 gives 1.5.
        if (scale > 0.0f) soonest = std::min(soonest, gameSeconds / scale);
    }
    return soonest;
}

int RoutineScheduler::running() const {
    // Dead entries stay listed until Compact, so the list's size would overcount.
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

int RoutineScheduler::runningFor(const Component* owner) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [owner](const Entry& e) { return !e.dead && e.owner == owner; }));
}

}  // namespace engine
