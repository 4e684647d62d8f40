/*
 * Answers monotonic and calendar time from the standard clocks, and lets one atomic pointer
 * replace the calendar for the whole process.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

std::int64_t SteadyClock::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::SleepMs(std::int32_t milliseconds)
{
    // Zero and negative times return at once, without giving up the thread.
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

Clock& DefaultClock()
{
    static SteadyClock clock;
    return clock;
}

namespace {

class SystemCalendarClock final : public CalendarClock {
public:
    std::int64_t NowSeconds() override
    {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }
};

SystemCalendarClock g_systemCalendar;
std::atomic<CalendarClock*> g_calendar{nullptr};

}  // namespace

CalendarClock& Calendar()
{
    // Read once into a local, so a SetCalendarClock on another thread cannot put null between the
    // test and the use.
    CalendarClock* clock = g_calendar;
    return clock ? *clock : g_systemCalendar;
}

void SetCalendarClock(CalendarClock* clock)
{
    g_calendar = clock;
}

}  // namespace platform
