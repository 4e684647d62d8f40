// The time source of the link protocols and media. Their timers read NowMs and their pauses go
// through SleepMs, so a test can hand a protocol a manual clock and run its timers without
// waiting. Every layer uses the steady clock unless it is given another one.
#pragma once

#include <cstdint>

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

// The process-wide steady clock, the default of every layer.
Clock& DefaultClock();
