// The time source of everything that waits or keeps timers: the link protocols and media, the
// platform's bounded waits and the buttons' press lock. They read NowMs and pause through
// SleepMs, so a test can hand them a clock of its own and run their time without waiting.
// Everything uses the steady clock unless it is given another one.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic scale (only differences mean anything).
    virtual std::int64_t NowMs() = 0;
    // Pauses the caller for the given time (a manual clock may advance itself instead).
    virtual void SleepMs(std::int32_t milliseconds) = 0;
};

class SteadyClock final : public Clock {
public:
    std::int64_t NowMs() override;
    void SleepMs(std::int32_t milliseconds) override;
};

// The process-wide steady clock, the default of every user.
Clock& DefaultClock();

// The calendar time, in seconds since 1970-01-01 00:00 UTC, for whatever depends on today's date
// (daily files). Everything reads the process-wide one, which a test may replace.
class CalendarClock {
public:
    virtual ~CalendarClock() = default;
    virtual std::int64_t NowSeconds() = 0;
};

// The clock in use: the system's, unless SetCalendarClock named another (null puts the system's
// back). The caller keeps a clock it sets alive while it is set.
CalendarClock& Calendar();
void SetCalendarClock(CalendarClock* clock);

}  // namespace platform
