// The local time: which times are real, reading the clock, and refusing to set a bad time.
#include "platform/system_time.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace system_time_test {

namespace {

using platform::LocalTime;

// Covers leap-year rules, month lengths and both ends of the field ranges.
TEST(LocalTime, OnlyRealDatesAndTimesAreValid)
{
    struct Case {
        LocalTime time;
        bool valid;
    };
    // 2000 is a leap year because 400 divides it; 2100 is not, as 100 divides it but 400 does not.
    // So 29 February passes in one and fails in the other. Most later rows put one field just past
    // its range, such as hour 24 or millisecond 1000.
    const Case cases[] = {
        {{2024, 2, 29, 23, 59, 58, 999}, true},  {{2025, 2, 29, 12, 0, 0, 0}, false}, {{2000, 2, 29, 0, 0, 0, 0}, true},
        {{1900, 2, 28, 0, 0, 0, 0}, false},      {{2100, 2, 29, 0, 0, 0, 0}, false},  {{2024, 4, 31, 0, 0, 0, 0}, false},
        {{2024, 12, 31, 0, 0, 0, 0}, true},      {{2024, 13, 1, 0, 0, 0, 0}, false},  {{2024, 0, 1, 0, 0, 0, 0}, false},
        {{2024, 1, 0, 0, 0, 0, 0}, false},       {{2024, 1, 1, 24, 0, 0, 0}, false},  {{2024, 1, 1, 0, 60, 0, 0}, false},
        {{2024, 1, 1, 0, 0, 60, 0}, false},      {{2024, 1, 1, 0, 0, 0, 1000}, false}, {{2024, 1, 1, -1, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        const LocalTime& t = c.time;
        EXPECT_EQ(platform::IsValidLocalTime(t), c.valid)
            << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute << ":" << t.second << "."
            << t.millisecond;
    }
}

TEST(LocalTime, TheClockReadsAValidTimeAndABadTimeIsNeverSet)
{
    LocalTime now;
    ASSERT_EQ(platform::ReadLocalTime(now), 0);
    EXPECT_TRUE(platform::IsValidLocalTime(now));
    EXPECT_GE(now.year, 2024);
    // 29 February 2025 does not exist, so the call must answer -EINVAL; a real date here could
    // move the machine's clock.
    EXPECT_EQ(platform::SetLocalTime({2025, 2, 29, 12, 0, 0, 0}), -EINVAL);
}

}  // namespace

}  // namespace system_time_test
