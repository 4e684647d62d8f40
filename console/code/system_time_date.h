// The clock of the console electronics as the "Date and Time" settings page edits it: the fields
// of a date and time, the corrections the page's fields get whenever they change, the 12-hour form
// of an hour, and the message that sets the central processor's clock.
#pragma once

#include "support/timeinfo.h"

#include <cstdint>
#include <vector>

// The time formats as the configuration stores them.
inline constexpr int kTimeFormat24Hour = 0;
inline constexpr int kTimeFormat12Hour = 1;

// The years the page can set.
inline constexpr int kFirstSettableYear = 1980;
inline constexpr int kLastSettableYear = 2099;

// The message that sets the central processor's clock.
inline constexpr std::uint8_t kSetTimeDateMessage = 16;

struct DateTimeValues {
    int hour = 0;  // 0 to 23
    int minute = 0;
    int second = 0;
    int day = 1;
    int month = 1;  // 1 to 12
    int year = kFirstSettableYear;
    bool operator==(const DateTimeValues&) const = default;
};

DateTimeValues DateTimeValuesOf(const SystemTime& time);

// The days of a month (1 to 12) in a year of the Gregorian calendar.
int MonthLength(int month, int year);

// The corrections of the page's fields. In the 12-hour form an hour is 1 to 12, in the 24-hour
// form 0 to 23; minutes and seconds at most 59; a month 1 to 12; a year within the settable years;
// a day 1 to the length of its month.
int CorrectedHour(int hour, bool twelveHour);
int CorrectedMinuteOrSecond(int value);
int CorrectedMonth(int month);
int CorrectedYear(int year);
int CorrectedDay(int day, int month, int year);
// Every field corrected, the hour as shown in the given form; the day follows the corrected month
// and year.
DateTimeValues Corrected(const DateTimeValues& shown, bool twelveHour);

// An hour of the 12-hour form: 12 for midnight and noon, with AM before noon and PM from noon.
struct TwelveHourForm {
    int hour = 12;
    bool pm = false;
    bool operator==(const TwelveHourForm&) const = default;
};
TwelveHourForm ToTwelveHourForm(int hour);
// The hour 0 to 23 of an hour 1 to 12 of the 12-hour form.
int FromTwelveHourForm(int hour, bool pm);

// The date and time that many seconds later (earlier for a negative count), across days, months
// and years.
DateTimeValues Advanced(const DateTimeValues& values, std::int64_t seconds);

// The payload of the message that sets the central processor's clock: day, month, the year's high
// and low bytes, hour 0 to 23, minute, second and the time format.
std::vector<std::uint8_t> TimeDatePayload(const DateTimeValues& values, int timeFormat);
