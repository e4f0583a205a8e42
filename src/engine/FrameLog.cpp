/*
 * Measures one frame at a time and writes a single line when it ran over the threshold. BeginFrame
 * resets the record and starts capturing log lines, Mark and Update fill it in, and EndFrame
 * judges the total and reports.
 */
#include "engine/FrameLog.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
constexpr double kDefaultThresholdMs = 25.0;
constexpr double kShownStepMs = 0.5;  // shorter steps are left out of the line
constexpr size_t kShownLines = 4;

double Ms(FrameLog::Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

std::unique_ptr<FrameLog> FrameLog::FromEnvironment() {
    const char* value = std::getenv("KITEDUEL_SLOW_FRAMES");
    if (!value) return nullptr;
    char* end = nullptr;
    const double ms = std::strtod(value, &end);
    // A leading number is enough: "40" and "40ms" give 40, while "abc", "0" and "-3" fall back to
    // the default.
    return std::make_unique<FrameLog>(end != value && ms > 0.0 ? ms : kDefaultThresholdMs);
}

std::string FrameLog::TypeName(const char* mangled) {
    int status = 0;
    // The result comes from malloc, hence the free below, which accepts null when demangling
    // failed and the raw name is used.
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return name;
}

void FrameLog::BeginFrame(long frame) {
    frame_ = frame;
    start_ = last_ = Clock::now();
    steps_.clear();
    slowestUpdate_ = nullptr;
    slowestTook_ = {};
    lines_.reset();  // the capture of the frame before must close first: captures nest
    lines_ = std::make_unique<Log::Capture>();
}

void FrameLog::Mark(std::string_view step) {
    const Clock::time_point now = Clock::now();
    // Marks at 2 ms and 5 ms record steps of 2 and 3 ms.
    steps_.push_back(Step{std::string(step), Ms(now - last_)});
    last_ = now;
}

void FrameLog::Update(const char* type, Clock::duration took) {
    // On a tie the first update keeps its place.
    if (took <= slowestTook_) return;
    slowestTook_ = took;
    slowestUpdate_ = type;
}

bool FrameLog::EndFrame() {
    const double total = Ms(Clock::now() - start_);
    std::vector<Log::Line> lines = lines_ ? lines_->lines() : std::vector<Log::Line>();
    // The capture closes before the report is logged, so the report is not caught in it.
    lines_.reset();
    if (total <= thresholdMs_) return false;
    char head[96];
    std::snprintf(head, sizeof head, "Slow frame %ld: %.1f ms;", frame_, total);
    std::string line = head;
    for (const Step& s : steps_) {
        if (s.ms < kShownStepMs) continue;
        char part[32];
        std::snprintf(part, sizeof part, " %.1f", s.ms);
        line += " " + s.name + part;
    }
    if (slowestUpdate_) {
        char part[32];
        std::snprintf(part, sizeof part, " %.1f", Ms(slowestTook_));
        line += "; slowest update " + TypeName(slowestUpdate_) + part;
    }
    for (size_t i = 0; i < lines.size() && i < kShownLines; ++i) line += "; logged: " + lines[i].text;
    // With six captured lines, four are quoted and this adds "and 2 more lines".
    if (lines.size() > kShownLines) line += "; and " + std::to_string(lines.size() - kShownLines) + " more lines";
    Log::Info(line);
    return true;
}

}  // namespace engine
