/*
 * Corrects, converts and advances date and time values, and packs them into the payload that sets
 * the clock. The functions keep no state and return new values. Corrected leaves the hour in the
 * form it was shown in, so a 12-hour value has to pass through FromTwelveHourForm before Advanced
 * or TimeDatePayload, which work with 0 to 23.
 */
#include "console/code/system_time_date.h"

#include <algorithm>
#include <chrono>

DateTimeValues DateTimeValuesOf(const SystemTime& time)
{
    return {time.hour, time.minute, time.second, time.day, time.month, time.year};
}

// A month outside 1 to 12 falls into the default and gives 31, so callers correct the month first.
int MonthLength(int month, int year)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        // Follows the Gregorian rule for century years: 2000 gives 29 days, 1900 gives 28.
        return std::chrono::year{year}.is_leap() ? 29 : 28;
    default:
        return 31;
    }
}

// The 12-hour form has no hour 0, so 0 becomes 1 there, and 13 becomes 12 rather than 1.
int CorrectedHour(int hour, bool twelveHour)
{
    return twelveHour ? std::clamp(hour, 1, 12) : std::clamp(hour, 0, 23);
}

int CorrectedMinuteOrSecond(int value)
{
    return std::clamp(value, 0, 59);
}

int CorrectedMonth(int month)
{
    return std::clamp(month, 1, 12);
}

int CorrectedYear(int year)
{
    return std::clamp(year, kFirstSettableYear, kLastSettableYear);
}

int CorrectedDay(int day, int month, int year)
{
    return std::clamp(day, 1, MonthLength(month, year));
}

DateTimeValues Corrected(const DateTimeValues& shown, bool twelveHour)
{
    DateTimeValues values;
    values.hour = CorrectedHour(shown.hour, twelveHour);
    values.minute = CorrectedMinuteOrSecond(shown.minute);
    values.second = CorrectedMinuteOrSecond(shown.second);
    values.month = CorrectedMonth(shown.month);
    values.year = CorrectedYear(shown.year);
    // Comes last because its limit depends on the corrected month and year: 31 February 2023
    // becomes day 28, and day 31 of month 13 stays 31 because the month became 12.
    values.day = CorrectedDay(shown.day, values.month, values.year);
    return values;
}

TwelveHourForm ToTwelveHourForm(int hour)
{
    if (hour < 12)
        return {hour == 0 ? 12 : hour, false};
    // Noon stays 12 with PM; 15 becomes 3 PM.
    return {hour == 12 ? 12 : hour - 12, true};
}

int FromTwelveHourForm(int hour, bool pm)
{
    // Twelve is the exception in both halves: 12 PM stays 12 and 12 AM becomes 0, while 3 PM
    // becomes 15.
    if (pm)
        return hour < 12 ? hour + 12 : hour;
    return hour == 12 ? 0 : hour;
}

DateTimeValues Advanced(const DateTimeValues& values, std::int64_t seconds)
{
    namespace chrono = std::chrono;
    // The date has to be a real one, as Corrected leaves it; the calendar conversion has no
    // specified result for a month outside 1 to 12.
    const chrono::sys_days date = chrono::year_month_day{chrono::year{values.year},
                                                         chrono::month{static_cast<unsigned>(values.month)},
                                                         chrono::day{static_cast<unsigned>(values.day)}};
    const chrono::sys_seconds at = date + chrono::hours{values.hour} + chrono::minutes{values.minute} +
                                   chrono::seconds{values.second} + chrono::seconds{seconds};
    // floor rounds towards the earlier day even for negative counts, so the remainder below is
    // never negative. One second before 1 January 2000 00:00:00 gives 31 December 1999 23:59:59.
    const chrono::sys_days newDate = chrono::floor<chrono::days>(at);
    const chrono::year_month_day calendar{newDate};
    const chrono::hh_mm_ss<chrono::seconds> time{at - newDate};
    return {static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count()),
            static_cast<int>(static_cast<unsigned>(calendar.day())),
            static_cast<int>(static_cast<unsigned>(calendar.month())),
            static_cast<int>(calendar.year())};
}

std::vector<std::uint8_t> TimeDatePayload(const DateTimeValues& values, int timeFormat)
{
    const auto byte = [](int value) { return static_cast<std::uint8_t>(value & 0xFF); };
    // The year takes two bytes, high byte first: 2024 is 0x07E8 and goes out as 7, 232.
    return {byte(values.day),   byte(values.month),  byte(values.year >> 8), byte(values.year),
            byte(values.hour),  byte(values.minute), byte(values.second),    byte(timeFormat)};
}
