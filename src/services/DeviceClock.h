#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// A moment on the device's local wall clock, as the player reads it.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1 … 12
    int day = 1;    // 1 … 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;  // 0 Sunday … 6 Saturday

    std::string WeekdayName() const;  // "Sunday" … "Saturday"
    std::string ShortDate() const;    // month/day/year, as "12/23/2026"
};

std::string_view WeekdayName(int weekday);  // 0 "Sunday" … 6 "Saturday"
bool IsWeekdayName(std::string_view text);

// Seconds on the local wall clock since 1970-01-01 00:00 (no time zone: what the clock face shows).
using LocalSeconds = int64_t;
LocalDateTime FromLocalSeconds(LocalSeconds seconds);
LocalSeconds ToLocalSeconds(int year, int month, int day, int hour, int minute, int second = 0);
// "YYYY-MM-DD HH:MM" with a real date and time, or nothing.
std::optional<LocalSeconds> ParseLocalDateTime(std::string_view text);

// The device's local date and time.
class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    virtual LocalDateTime Now() const = 0;
};

// A clock that stands still until told to move (tests).
class FakeClock : public DeviceClock {
public:
    explicit FakeClock(LocalSeconds start = ToLocalSeconds(2026, 1, 5, 12, 0)) : now_(start) {}
    LocalDateTime Now() const override { return FromLocalSeconds(now_); }
    void Set(LocalSeconds now) { now_ = now; }
    void Advance(int64_t seconds) { now_ += seconds; }

private:
    LocalSeconds now_;
};

}  // namespace services
