#pragma once
#include <chrono>
#include <optional>
#include <string_view>

#include "services/DeviceClock.h"

namespace services {

// The desktop's local clock. Started at a given local time, it runs on from there at the real pace,
// so the daily bonus can be tried on any weekday.
class SystemClock : public DeviceClock {
public:
    SystemClock() = default;
    explicit SystemClock(LocalSeconds start);
    // From the command line's "YYYY-MM-DD HH:MM"; empty gives the real clock, and so does a malformed
    // value, after one error line.
    static SystemClock FromOption(std::string_view now);

    LocalDateTime Now() const override;

private:
    std::optional<LocalSeconds> start_;
    std::chrono::steady_clock::time_point startedAt_ = std::chrono::steady_clock::now();
};

}  // namespace services
