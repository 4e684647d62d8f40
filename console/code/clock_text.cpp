#include "console/code/clock_text.h"

#include "console/services/console_strings.h"

#include <cstdio>

namespace {

constexpr unsigned kMorningMark = 606;
constexpr unsigned kAfternoonMark = 607;

}  // namespace

std::string ClockText(int hour, int minute, int second, bool twelveHour)
{
    char text[64];
    if (!twelveHour) {
        std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", hour, minute, second);
        return text;
    }
    const std::string mark = ConsoleString(hour < 12 ? kMorningMark : kAfternoonMark);
    // Midnight and noon are twelve o'clock.
    const int shown = hour == 0 || hour == 12 ? 12 : hour % 12;
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d %s", shown, minute, second, mark.c_str());
    return text;
}
