// The machine's local time, read and set. Nothing is logged here; a call that can fail returns 0
// on success and a negative errno value on failure.
#pragma once

namespace platform {

// A local calendar time: month 1 to 12, day 1 to 31.
struct LocalTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// A real date (years 1970 to 9999), hour below 24, minute and second below 60, millisecond below
// 1000.
bool IsValidLocalTime(const LocalTime& time);

int ReadLocalTime(LocalTime& time);

// The calendar time (seconds since 1970 UTC) of a local time, daylight saving as the time zone
// has it then; false when the run time cannot convert it. The milliseconds are not counted.
bool ToCalendarTime(const LocalTime& time, long long& seconds);

// Whether the process may set the system clock (it holds CAP_SYS_TIME in its effective set).
bool MaySetSystemClock();

// Sets the system clock to the local time: -EINVAL for a time that is not valid, -EPERM when the
// process may not set the clock (nothing is attempted), else what setting it gave.
int SetLocalTime(const LocalTime& time);

}  // namespace platform
