#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Time;

// A timed routine: a C++20 coroutine owned by a component.
//   Routine Foo::Delay() { co_await Wait(2.0f); ... }   StartRoutine(Delay());
// It runs at once up to its first wait, then resumes after the frame's updates once its wait is over.
class Routine {
public:
    struct promise_type {
        double wakeTime = 0.0;  // game time at which a wait is over
        long wakeFrame = 0;     // never resume before this frame
        const Time* time = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// co_await WaitSeconds{s}: s seconds of game time (stands still while the time scale is 0).
struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitNextFrame{}: resume after the next frame's updates.
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Runs routines in the order they were started. Routines of a component end when it asks, or when
// its object is destroyed or deactivated; their frames are freed at a safe point, never mid-resume.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    void Start(Component* owner, Routine routine);  // runs it now up to its first wait
    void StopAll(const Component* owner);           // ends every routine of the owner
    void ResumeDue();                               // resumes those whose wait is over, once per frame
    int running() const;                            // live routines (for tests and benchmarks)
    // Wall seconds until the first wait is over at the time scale now (0: at the next frame;
    // infinity when none is waiting, or all wait on game time that stands still).
    double SecondsToNextWake() const;
    int runningFor(const Component* owner) const;

private:
    struct Entry {
        Routine::Handle handle;
        const Component* owner = nullptr;
        bool dead = false;
    };
    bool Due(const Entry& e) const;
    void Resume(size_t index);
    void Compact();

    const Time& time_;
    std::vector<Entry> entries_;
    int resumeDepth_ = 0;
};

}  // namespace engine
