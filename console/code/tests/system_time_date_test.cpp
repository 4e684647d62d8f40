// The rules of the clock settings: month lengths, the corrections of the fields, the 12-hour form,
// advancing a date and time, and the message that sets the central processor's clock.
#include "console/code/system_time_date.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace system_time_date_test {

namespace {

TEST(SystemTimeDate, MonthLengthsFollowTheCalendar)
{
    // The years 2000 and 2100 separate the century rule from a plain fourth-year rule: 2000
    // divides by 400 and has a 29 February, 2100 does not.
    const struct {
        int month;
        int year;
        int length;
    } cases[] = {
        {1, 2027, 31}, {3, 2027, 31}, {4, 2027, 30}, {5, 2027, 31},  {6, 2027, 30},  {7, 2027, 31},
        {8, 2027, 31}, {9, 2027, 30}, {10, 2027, 31}, {11, 2027, 30}, {12, 2027, 31}, {2, 2027, 28},
        {2, 2028, 29}, {2, 1980, 29}, {2, 2000, 29},  {2, 2099, 28},  {2, 2100, 28},  {2, 1981, 28},
    };
    for (const auto& each : cases)
        EXPECT_EQ(MonthLength(each.month, each.year), each.length) << each.month << "/" << each.year;
}

TEST(SystemTimeDate, FieldsAreCorrectedIntoTheirRanges)
{
    // Values are hour, minute, second, day, month, year. The day is held to the length of the
    // corrected month: in 31/13/2027 the month becomes 12, which lets day 31 stand. The hour runs
    // from 0 to 23, or from 1 to 12 in the twelve-hour form, where 0 goes up to 1 and 13 down to
    // 12.
    const struct {
        DateTimeValues shown;
        bool twelveHour;
        DateTimeValues corrected;
    } cases[] = {
        // In range: unchanged.
        {{23, 59, 59, 31, 12, 2099}, false, {23, 59, 59, 31, 12, 2099}},
        {{0, 0, 0, 1, 1, 1980}, false, {0, 0, 0, 1, 1, 1980}},
        {{12, 0, 0, 1, 1, 1980}, true, {12, 0, 0, 1, 1, 1980}},
        // The up-down controls' ends.
        {{24, 60, 60, 32, 13, 2100}, false, {23, 59, 59, 31, 12, 2099}},
        {{0, 0, 0, 0, 0, 1979}, true, {1, 0, 0, 1, 1, 1980}},
        {{13, 0, 0, 1, 1, 1980}, true, {12, 0, 0, 1, 1, 1980}},
        // The day follows the month and the year.
        {{7, 0, 0, 31, 4, 2027}, false, {7, 0, 0, 30, 4, 2027}},
        {{7, 0, 0, 31, 2, 2028}, false, {7, 0, 0, 29, 2, 2028}},
        {{7, 0, 0, 29, 2, 2027}, false, {7, 0, 0, 28, 2, 2027}},
        {{7, 0, 0, 30, 2, 2000}, false, {7, 0, 0, 29, 2, 2000}},
        {{7, 0, 0, 31, 13, 2027}, false, {7, 0, 0, 31, 12, 2027}},
        {{7, 0, 0, 31, 6, 2100}, false, {7, 0, 0, 30, 6, 2099}},
    };
    for (const auto& each : cases) {
        const DateTimeValues corrected = Corrected(each.shown, each.twelveHour);
        EXPECT_EQ(corrected, each.corrected) << each.shown.hour << " " << each.shown.day << "/" << each.shown.month
                                             << "/" << each.shown.year << (each.twelveHour ? " 12h" : " 24h");
    }
}

TEST(SystemTimeDate, TwelveHourFormBothWays)
{
    // Hours 0 and 12 both show as 12 and are told apart by pm alone. From 13 on, 12 is taken off,
    // so 19 is 7 pm.
    const struct {
        int hour;
        TwelveHourForm form;
    } cases[] = {
        {0, {12, false}}, {1, {1, false}},  {11, {11, false}}, {12, {12, true}},
        {13, {1, true}},  {19, {7, true}},  {23, {11, true}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(ToTwelveHourForm(each.hour), each.form) << each.hour;
        // The way back must give the original hour, which fails if 12 am does not become 0 or if
        // 12 pm has another 12 added.
        EXPECT_EQ(FromTwelveHourForm(each.form.hour, each.form.pm), each.hour) << each.hour;
    }
}

TEST(SystemTimeDate, AdvancingRollsOverEveryField)
{
    // Unlike the field corrections, advancing does not stop at 2099. For the 400 days from 1
    // January 2027, 365 lead to 1 January 2028, 31 more to 1 February and the last 4 to 5
    // February. A negative count goes backwards, here across the start of a year.
    const struct {
        DateTimeValues from;
        std::int64_t seconds;
        DateTimeValues to;
    } cases[] = {
        {{19, 4, 30, 5, 3, 2027}, 0, {19, 4, 30, 5, 3, 2027}},
        {{19, 4, 30, 5, 3, 2027}, 90, {19, 6, 0, 5, 3, 2027}},
        {{19, 59, 59, 5, 3, 2027}, 1, {20, 0, 0, 5, 3, 2027}},
        {{23, 59, 59, 30, 4, 2027}, 1, {0, 0, 0, 1, 5, 2027}},
        {{23, 59, 30, 28, 2, 2027}, 60, {0, 0, 30, 1, 3, 2027}},
        {{23, 59, 30, 28, 2, 2028}, 60, {0, 0, 30, 29, 2, 2028}},
        {{23, 0, 0, 29, 2, 2000}, 3600, {0, 0, 0, 1, 3, 2000}},
        {{23, 0, 0, 28, 2, 2100}, 3600, {0, 0, 0, 1, 3, 2100}},
        {{23, 59, 59, 31, 12, 2099}, 1, {0, 0, 0, 1, 1, 2100}},
        {{12, 0, 0, 1, 1, 2027}, 400LL * 86400, {12, 0, 0, 5, 2, 2028}},
        {{0, 0, 0, 1, 1, 2028}, -1, {23, 59, 59, 31, 12, 2027}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(Advanced(each.from, each.seconds), each.to)
            << each.from.day << "/" << each.from.month << "/" << each.from.year << " + " << each.seconds;
    }
}

TEST(SystemTimeDate, PayloadIsDateThenTimeThenFormat)
{
    // The year takes two bytes, high byte first: 2027 is 0x07EB. The hour stays in 24-hour form,
    // 0x13 for 19, even when the last byte names the 12-hour format.
    EXPECT_EQ(TimeDatePayload({19, 10, 30, 5, 3, 2027}, kTimeFormat12Hour),
              (std::vector<std::uint8_t>{0x05, 0x03, 0x07, 0xEB, 0x13, 0x0A, 0x1E, 0x01}));
    EXPECT_EQ(TimeDatePayload({0, 59, 0, 31, 12, 2000}, kTimeFormat24Hour),
              (std::vector<std::uint8_t>{31, 12, 0x07, 0xD0, 0, 59, 0, 0}));
}

TEST(SystemTimeDate, ValuesOfASystemTime)
{
    SystemTime time;
    time.year = 2027;
    time.month = 3;
    time.day = 5;
    time.hour = 19;
    time.minute = 4;
    time.second = 30;
    // Milliseconds are dropped and not rounded, so 999 leaves the second at 30.
    time.milliseconds = 999;
    EXPECT_EQ(DateTimeValuesOf(time), (DateTimeValues{19, 4, 30, 5, 3, 2027}));
}

}  // namespace

}  // namespace system_time_date_test
