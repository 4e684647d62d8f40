/*
 * Reads and sets the machine's wall clock as a broken-down local time. Reading takes the real-time
 * clock through localtime_r. Setting goes the other way: range checks, then the process's own
 * capabilities, then mktime, and clock_settime last. Because of that order a bad time gives
 * -EINVAL even to a process that could not set the clock anyway.
 */
#include "platform/system_time.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {

namespace {

constexpr int kSysTimeCapability = 25;

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    // The table is indexed by month - 1, so the month must already be known to lie in 1 to 12.
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool IsValidLocalTime(const LocalTime& time)
{
    // The month range stands before the day test because DaysInMonth indexes its table with it,
    // and && stops at the first failure. 2023-02-29 fails (29 > 28), while 2000-02-29 passes
    // because 400 divides 2000.
    return time.year >= 1970 && time.year <= 9999 && time.month >= 1 && time.month <= 12 && time.day >= 1 &&
           time.day <= DaysInMonth(time.year, time.month) && time.hour >= 0 && time.hour < 24 && time.minute >= 0 &&
           time.minute < 60 && time.second >= 0 && time.second < 60 && time.millisecond >= 0 &&
           time.millisecond < 1000;
}

int ReadLocalTime(LocalTime& time)
{
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return -errno;
    std::tm local{};
    if (!localtime_r(&now.tv_sec, &local))
        return -EOVERFLOW;
    // A tm counts years from 1900 and months from 0, so 124 and 0 become January 2024.
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    // The division cuts off and does not round: 999999999 ns gives 999, so the result stays below
    // 1000.
    time.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return 0;
}

bool MaySetSystemClock()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("CapEff:", 0) != 0)
            continue;
        std::uint64_t capabilities = 0;
        // Seven characters drop the "CapEff:" label; the stream skips the blank space before the
        // hexadecimal mask.
        std::istringstream(line.substr(7)) >> std::hex >> capabilities;
        return (capabilities >> kSysTimeCapability) & 1u;
    }
    // A status file that cannot be read, or has no such line, counts as not permitted.
    return false;
}

int SetLocalTime(const LocalTime& time)
{
    if (!IsValidLocalTime(time))
        return -EINVAL;
    if (!MaySetSystemClock())
        return -EPERM;
    long long seconds = 0;
    if (!ToCalendarTime(time, seconds))
        return -EINVAL;
    // Validation kept the milliseconds below 1000, so the nanoseconds stay under a full second, as
    // clock_settime requires: 999 becomes 999000000.
    const timespec value{static_cast<std::time_t>(seconds), static_cast<long>(time.millisecond) * 1000000L};
    return clock_settime(CLOCK_REALTIME, &value) == 0 ? 0 : -errno;
}

bool ToCalendarTime(const LocalTime& time, long long& seconds)
{
    std::tm local{};
    local.tm_year = time.year - 1900;
    local.tm_mon = time.month - 1;
    local.tm_mday = time.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    // A negative value makes mktime work out from the time zone whether daylight saving applies; 0
    // would claim standard time and shift summer times by the saving.
    local.tm_isdst = -1;
    const std::time_t converted = std::mktime(&local);
    if (converted == static_cast<std::time_t>(-1))
        return false;
    seconds = static_cast<long long>(converted);
    return true;
}

}  // namespace platform
