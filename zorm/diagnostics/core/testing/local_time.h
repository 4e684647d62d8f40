// The calendar time of a local date and time, for the tests of what follows the local clock.
#pragma once

#include <ctime>

inline std::time_t LocalTimeAt(int year, int month, int day, int hour, int minute)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    return std::mktime(&local);
}
