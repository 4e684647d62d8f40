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

// The system clock: set only when the process may (CAP_SYS_TIME).
class SystemPcClock : public PcClock {
public:
    bool Read(platform::LocalTime& time) override;
    void Set(const platform::LocalTime& time) override;
};

// The clock in use: the system clock unless one was installed (null puts it back).
PcClock& CurrentPcClock();
void SetPcClock(PcClock* clock);
