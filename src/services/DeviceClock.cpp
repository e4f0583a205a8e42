/*
 * Converts between a count of local seconds and calendar fields, and parses the text form of a
 * local time. Days and time of day are split by plain arithmetic, and std::chrono's calendar does
 * the rest; no time zone or daylight saving enters anywhere.
 */
#include "services/DeviceClock.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace services {

namespace {
constexpr int64_t kSecondsPerDay = 86400;

constexpr std::array<std::string_view, 7> kWeekdays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};

// Rounds down where C++ division rounds towards zero, so moments before 1970 fall on the right
// day: second -1 gives day -1, which leaves 86399 seconds, or 23:59:59.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

// A number outside 0 … 6 reads as "Sunday" instead of indexing past the table.
std::string_view WeekdayName(int weekday) { return kWeekdays[size_t(weekday >= 0 && weekday < 7 ? weekday : 0)]; }

bool IsWeekdayName(std::string_view text) {
    for (std::string_view name : kWeekdays)
        if (text == name) return true;
    return false;
}

std::string LocalDateTime::WeekdayName() const { return std::string(services::WeekdayName(weekday)); }

std::string LocalDateTime::ShortDate() const {
    return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
}

LocalDateTime FromLocalSeconds(LocalSeconds seconds) {
    using namespace std::chrono;
    const int64_t days = FloorDiv(seconds, kSecondsPerDay);
    const int64_t inDay = seconds - days * kSecondsPerDay;
    const sys_days date{std::chrono::days(days)};
    const year_month_day ymd{date};
    LocalDateTime t;
    t.year = int(ymd.year());
    t.month = int(unsigned(ymd.month()));
    t.day = int(unsigned(ymd.day()));
    t.hour = int(inDay / 3600);
    t.minute = int(inDay / 60 % 60);
    t.second = int(inDay % 60);
    // c_encoding counts from 0 for Sunday, the order of kWeekdays.
    t.weekday = int(weekday{date}.c_encoding());
    return t;
}

// Does no range check of its own; ParseLocalDateTime checks before it calls.
LocalSeconds ToLocalSeconds(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month{unsigned(month)} /
                        std::chrono::day{unsigned(day)}};
    return int64_t(date.time_since_epoch().count()) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

std::optional<LocalSeconds> ParseLocalDateTime(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, used = 0;
    const std::string s(text);
    // sscanf's widths are only upper limits and it skips blanks, so the length, the consumed count
    // and the separator positions are checked too: "2026-1-5 12:00" has 14 characters and is
    // refused.
    if (s.size() != 16 || std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d%n", &y, &mo, &d, &h, &mi, &used) != 5 ||
        used != 16 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':')
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{y}, std::chrono::month{unsigned(mo)}, std::chrono::day{unsigned(d)}};
    // ok() refuses days the month lacks, such as 2026-02-30.
    if (!date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59) return std::nullopt;
    return ToLocalSeconds(y, mo, d, h, mi);
}

}  // namespace services
