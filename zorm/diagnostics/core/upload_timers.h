// The timers of a software upload: timers without a window whose callbacks run on the
// user-interface thread, one-shot or periodic, until they are killed. The upload dialog gives the
// program's timers; tests give timers they move on by hand.
#pragma once

#include <cstdint>
#include <functional>

// The shortest period a timer keeps; a shorter one is raised to it.
inline constexpr std::uint32_t kMinimumTimerIntervalMs = 10;

class UploadTimers {
public:
    // Called with the timer's id.
    using Callback = std::function<void(unsigned id)>;

    virtual ~UploadTimers() = default;
    // Starts a timer that calls back after `periodMs`, and again every `periodMs` when periodic;
    // answers its id, never 0.
    virtual unsigned StartTimer(std::uint32_t periodMs, bool periodic, Callback callback) = 0;
    // Stops the timer; an id that does not run is ignored.
    virtual void KillTimer(unsigned id) = 0;
};
