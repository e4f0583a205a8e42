#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"

namespace engine {

// A line for every frame that took longer than a threshold, saying what ran in it: each step of the
// frame with its time, the slowest component update, and the log lines written during it. Off unless
// KITEDUEL_SLOW_FRAMES is set (to the threshold in milliseconds; any other value means 25).
class FrameLog {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameLog(double thresholdMs) : thresholdMs_(thresholdMs) {}
    static std::unique_ptr<FrameLog> FromEnvironment();  // nullptr when the variable is not set

    void BeginFrame(long frame);
    // Ends the step that ran since the last mark (or the frame's start) and names it.
    void Mark(std::string_view step);
    // A component's update (typeid(...).name() of it) took this long: the slowest of the frame is named.
    void Update(const char* type, Clock::duration took);
    // Writes the frame's line if it was slow; returns whether it did.
    bool EndFrame();

    double thresholdMs() const { return thresholdMs_; }
    // The readable name of a type (typeid(...).name() as the compiler writes it).
    static std::string TypeName(const char* mangled);

private:
    struct Step {
        std::string name;
        double ms;
    };
    double thresholdMs_;
    long frame_ = 0;
    Clock::time_point start_{}, last_{};
    std::vector<Step> steps_;
    const char* slowestUpdate_ = nullptr;
    Clock::duration slowestTook_{};
    std::unique_ptr<Log::Capture> lines_;
};

}  // namespace engine
