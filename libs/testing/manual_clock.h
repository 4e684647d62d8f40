// A clock that moves only when the test moves it, or when something sleeps on it (a sleep then
// passes at once). It stands in for the steady clock wherever time is taken from a Clock.
#pragma once

#include "platform/clock.h"

#include <atomic>
#include <cstdint>

namespace test_util {

class ManualClock : public platform::Clock {
public:
    std::int64_t NowMs() override { return m_now; }
    void SleepMs(std::int32_t milliseconds) override
    {
        if (milliseconds > 0)
            m_now += milliseconds;
    }
    void Advance(std::int64_t milliseconds) { m_now += milliseconds; }

private:
    std::atomic<std::int64_t> m_now{1000};
};

// A clock for tests with an endpoint's threads: steady time plus jumps the test makes, so that
// slow timers can be passed at once while everything else runs in real time.
class JumpClock : public platform::Clock {
public:
    std::int64_t NowMs() override { return platform::DefaultClock().NowMs() + m_offset; }
    void SleepMs(std::int32_t milliseconds) override { platform::DefaultClock().SleepMs(milliseconds); }
    void Jump(std::int64_t milliseconds) { m_offset += milliseconds; }

private:
    std::atomic<std::int64_t> m_offset{0};
};

// A clock that moves on by a fixed step each time it is read: a wait timed by it runs out after a
// known number of looks at the time, however fast or slow the machine is.
class SteppingClock : public ManualClock {
public:
    explicit SteppingClock(std::int64_t step) : m_step(step) {}
    std::int64_t NowMs() override
    {
        ++m_readings;
        Advance(m_step);
        return ManualClock::NowMs();
    }
    int Readings() const { return m_readings; }

private:
    const std::int64_t m_step;
    std::atomic<int> m_readings{0};
};

// A calendar the test sets: while it lives it is the process's calendar clock, at the time the
// test gives it.
class FixedCalendar : public platform::CalendarClock {
public:
    explicit FixedCalendar(std::int64_t seconds) : m_now(seconds) { platform::SetCalendarClock(this); }
    ~FixedCalendar() override { platform::SetCalendarClock(nullptr); }
    FixedCalendar(const FixedCalendar&) = delete;
    FixedCalendar& operator=(const FixedCalendar&) = delete;

    std::int64_t NowSeconds() override { return m_now; }
    void Set(std::int64_t seconds) { m_now = seconds; }

private:
    std::atomic<std::int64_t> m_now;
};

}  // namespace test_util
