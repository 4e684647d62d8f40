// The PC's clock as the central processor's time message sets it. The program uses the system
// clock; a test installs its own.
#pragma once

#include "platform/system_time.h"

class PcClock {
public:
    virtual ~PcClock() = default;
    // False when the clock cannot be read.
    virtual bool Read(platform::LocalTime& time) = 0;
    // Sets a valid local time; a clock that cannot be set logs why (level 3).
    virtual void Set(const platform::LocalTime& time) = 0;
};

// The system clock: set only when the process may (CAP_SYS_TIME). A process that may not is told
// so once in the log, not at every time message; a later success lets the next refusal be told.
class SystemPcClock : public PcClock {
public:
    // How the clock is set: the platform's setter, or a test's.
    using Setter = int (*)(const platform::LocalTime&);
    explicit SystemPcClock(Setter set = &platform::SetLocalTime) : m_set(set) {}

    bool Read(platform::LocalTime& time) override;
    void Set(const platform::LocalTime& time) override;

private:
    Setter m_set;
    bool m_refusalLogged = false;
};

// The clock in use: the system clock unless one was installed (null puts it back).
PcClock& CurrentPcClock();
void SetPcClock(PcClock* clock);
