// The time of day as text, the way a locale writes it.
#pragma once

#include <cstdint>
#include <string>

// A calendar date and time of day, field by field (month 1 to 12, day of week 0 Sunday to 6).
struct SystemTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t dayOfWeek = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

// The time (or, for null, the current local time) in the locale's own time-of-day format, as
// UTF-8. `locale` is a locale name such as "de_DE.UTF-8"; empty means the user's locale from the
// environment (the plain "C" locale when the environment names none that is installed). An unknown
// locale or a time of day out of range is logged and gives an empty text.
std::string get_time_format(const SystemTime* time, const std::string& locale);

// The machine's local time now.
SystemTime local_time_now();

namespace winutils {

class TimeInfo {
public:
    explicit TimeInfo(const SystemTime& time) : m_time(time) {}
    virtual ~TimeInfo() = default;

    std::string GetTimeFormat(const std::string& locale) const { return get_time_format(&m_time, locale); }

private:
    SystemTime m_time;
};

}  // namespace winutils
