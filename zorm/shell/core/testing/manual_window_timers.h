// Window timers whose time moves only when the test moves it. Made, the source is the one new
// window timers come from; gone, the toolkit's timers are back, and the timers it made stay
// stopped (a window may outlive the source).
#pragma once

#include "zorm/shell/core/window_timers.h"

#include <cstdint>
#include <memory>

class ManualWindowTimers : public WindowTimerSource {
public:
    ManualWindowTimers();
    ~ManualWindowTimers() override;
    ManualWindowTimers(const ManualWindowTimers&) = delete;
    ManualWindowTimers& operator=(const ManualWindowTimers&) = delete;

    std::unique_ptr<WindowTimer> MakeTimer(std::function<void()> onExpiry) override;

    // Moves the time on: every timer whose period ends on the way expires at its moment, in the
    // order of those moments, periodic ones again each period.
    void Advance(std::int64_t milliseconds);
    // Milliseconds since the source was made.
    std::int64_t Now() const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};
