// Upload timers that run only when the test moves their time on: each timer that falls due on
// the way is called back, in the order they fall due, on the test's thread.
#pragma once

#include "zorm/diagnostics/core/upload_timers.h"

#include <cstdint>
#include <map>
#include <optional>

class ManualUploadTimers : public UploadTimers {
public:
    unsigned StartTimer(std::uint32_t periodMs, bool periodic, Callback callback) override;
    void KillTimer(unsigned id) override;

    // Moves the time on, calling back every timer that falls due meanwhile (a periodic one at
    // each of its periods).
    void Advance(std::uint64_t milliseconds);
    // Moves the time to the next timer's expiry and calls it back; false when no timer runs.
    bool FireNext();

    std::uint64_t Now() const { return m_now; }
    // The timers running, and the period of one (nothing when it does not run).
    std::size_t Running() const { return m_timers.size(); }
    std::optional<std::uint32_t> PeriodOf(unsigned id) const;
    bool IsPeriodic(unsigned id) const;

private:
    struct Timer {
        std::uint64_t due = 0;
        std::uint32_t period = 0;
        bool periodic = false;
        Callback callback;
    };
    // The timer due first by `until` (the lower id among those due together); 0 when none is.
    unsigned NextDue(std::uint64_t until) const;
    void Fire(unsigned id);

    std::map<unsigned, Timer> m_timers;
    unsigned m_nextId = 1;
    std::uint64_t m_now = 0;
};
