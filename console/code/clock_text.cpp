/*
 * Formats clock times, switches them in place between the 24-hour and 12-hour forms, and works out
 * a clock's next wake-up. ClockText builds the 24-hour text first and lets ConvertTimeTo12Hour
 * rewrite it. Marks and the hours for noon and midnight come from the string table, which
 * LoadCallerIdDisplayStrings must have filled before a conversion.
 */
#include "console/code/clock_text.h"

#include "console/services/console_strings.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned kMorningMark = 606;    // "AM"
constexpr unsigned kAfternoonMark = 607;  // "PM"
constexpr unsigned kTwelve = 608;         // "12"
constexpr unsigned kMidnightHour = 609;   // "00"

std::string TwoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", value);
    return text;
}

// The number in the first two characters (0 when they hold none).
int HourOf(const std::string& time)
{
    return std::atoi(time.substr(0, 2).c_str());
}

}  // namespace

std::string ClockText(int hour, int minute, int second, bool twelveHour)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", hour, minute, second);
    std::string clock = text;
    if (twelveHour)
        ConvertTimeTo12Hour(clock);
    return clock;
}

// Expects the 24-hour form and does not detect an earlier conversion: 01:45:10 PM would become
// 01:45:10 AM.
void ConvertTimeTo12Hour(std::string& time)
{
    if (time.size() < 7)
        return;
    const int hour = HourOf(time);
    const std::string rest = time.substr(2, 6);
    std::string hourText;
    std::string mark;
    if (hour > 11) {
        mark = ConsoleString(kAfternoonMark);
        hourText = hour == 12 ? ConsoleString(kTwelve) : TwoDigits(hour - 12);
    } else {
        mark = ConsoleString(kMorningMark);
        // Midnight is twelve o'clock.
        hourText = hour == 0 ? ConsoleString(kTwelve) : time.substr(0, 2);
    }
    time = hourText + rest + " " + mark;
}

void ConvertTimeTo24Hour(std::string& time)
{
    if (time.size() < 10)
        return;
    std::string hourText = time.substr(0, 2);
    // The mark is taken as the last two characters, so the table's marks must be that long. With
    // neither mark the hour stays and the tail is dropped.
    const std::string mark = time.substr(time.size() - 2);
    if (mark == ConsoleString(kMorningMark)) {
        if (hourText == ConsoleString(kTwelve))
            hourText = ConsoleString(kMidnightHour);
    } else if (mark == ConsoleString(kAfternoonMark)) {
        const int hour = HourOf(time);
        hourText = TwoDigits(hour == 12 ? 12 : hour + 12);
    }
    time = hourText + time.substr(2, 6);
}

int MsToNextClockSecond(int millisecondsIntoSecond)
{
    // A value out of range counts as 0 and waits 1005 ms; 250 gives 755.
    const int into = millisecondsIntoSecond < 0 || millisecondsIntoSecond > 999 ? 0 : millisecondsIntoSecond;
    return 1000 - into + kClockTurnMarginMs;
}
