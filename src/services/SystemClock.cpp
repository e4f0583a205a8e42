/*
 * Supplies the local time, either from the device or from a chosen start plus the time run since
 * construction.
 */
#include "services/SystemClock.h"

#include <ctime>
#include <string>

#include "engine/Log.h"

namespace services {

SystemClock::SystemClock(LocalSeconds start) : start_(start) {}

SystemClock SystemClock::FromOption(std::string_view now) {
    if (now.empty()) return SystemClock();
    if (auto start = ParseLocalDateTime(now)) return SystemClock(*start);
    engine::Log::Error("--now '" + std::string(now) +
                       "' is not a local time like \"2026-03-02 23:59\"; the device clock shows the real time");
    return SystemClock();
}

LocalDateTime SystemClock::Now() const {
    if (start_) {
        // The steady clock keeps a chosen start independent of changes to the device's time; the
        // cast drops fractions, so 59.9 seconds count as 59.
        const auto ran = std::chrono::steady_clock::now() - startedAt_;
        return FromLocalSeconds(*start_ + std::chrono::duration_cast<std::chrono::seconds>(ran).count());
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0. The round trip through seconds also derives the
    // weekday.
    return FromLocalSeconds(ToLocalSeconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                           local.tm_min, local.tm_sec));
}

}  // namespace services
