/*
 * Checks the conversion between calendar fields and a count of local seconds, the strict parsing
 * of date and time text, and a clock that can be started from such text. The parser is compared
 * with ToLocalSeconds, so it relies on the conversion checked first.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "services/DeviceClock.h"
#include "services/SystemClock.h"

namespace services {
namespace {

TEST(DeviceClock, LocalSecondsGiveTheCalendarAndTheWeekday) {
    struct Case {
        int y, mo, d, h, mi;
        const char* weekday;
    } cases[] = {{2026, 12, 21, 10, 0, "Monday"},     {2026, 12, 27, 23, 59, "Sunday"},
                 {1970, 1, 1, 0, 0, "Thursday"},      {2024, 2, 29, 12, 30, "Thursday"},
                 {1969, 12, 31, 23, 59, "Wednesday"}, {2000, 3, 1, 0, 0, "Wednesday"}};
    for (const Case& c : cases) {
        // A round trip alone would miss an error that both directions share, so the weekday is
        // compared with a known name. The dates include a leap day and a time before 1970.
        const LocalDateTime t = FromLocalSeconds(ToLocalSeconds(c.y, c.mo, c.d, c.h, c.mi));
        EXPECT_EQ(t.WeekdayName(), c.weekday) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute}),
                  (std::vector<int>{c.y, c.mo, c.d, c.h, c.mi}));
    }
    const LocalSeconds lastMinute = ToLocalSeconds(2026, 12, 21, 23, 59);
    // 23:59 plus 59 seconds is still Monday; one second more is midnight and Tuesday.
    EXPECT_EQ(FromLocalSeconds(lastMinute + 59).WeekdayName(), "Monday");
    EXPECT_EQ(FromLocalSeconds(lastMinute + 60).WeekdayName(), "Tuesday");
    EXPECT_EQ(FromLocalSeconds(lastMinute).ShortDate(), "12/21/2026");
}

TEST(DeviceClock, ParsesOnlyRealLocalTimes) {
    EXPECT_EQ(ParseLocalDateTime("2026-12-21 23:59"), ToLocalSeconds(2026, 12, 21, 23, 59));
    EXPECT_EQ(ParseLocalDateTime("2024-02-29 00:00"), ToLocalSeconds(2024, 2, 29, 0, 0));
    // 2026 is no leap year, so its 29 February is refused although the one in 2024 parses.
    // One-digit months and trailing characters are refused too.
    for (const char* bad :
         {"", "2026-13-01 10:00", "2026-02-29 10:00", "2026-12-21 24:00", "2026-12-21 10:60", "21/12/2026 10:00",
          "2026-12-21", "2026-12-21 10:00x", "2026-12-21T10:00", "tomorrow", "2026-1-21 10:00"})
        EXPECT_FALSE(ParseLocalDateTime(bad).has_value()) << bad;
}

TEST(SystemClock, StartsAtTheGivenTimeOrSaysWhyNot) {
    engine::Log::Capture log;
    const LocalDateTime started = SystemClock::FromOption("2026-12-21 23:59").Now();
    EXPECT_EQ(started.WeekdayName(), "Monday");
    EXPECT_EQ(started.hour * 60 + started.minute, 23 * 60 + 59);
    EXPECT_EQ(log.lines().size(), 0u);

    const LocalDateTime real = SystemClock::FromOption("next tuesday").Now();
    // Text that does not parse gives one error line quoting it.
    EXPECT_EQ(log.Count("next tuesday"), 1);
    EXPECT_TRUE(log.lines().front().error);
    EXPECT_GE(real.year, 2024) << "the real clock, not the start of the epoch";
}

}  // namespace
}  // namespace services
