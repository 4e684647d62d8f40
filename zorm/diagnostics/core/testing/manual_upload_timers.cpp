/*
 * Runs timers on a simulated clock that moves only through Advance and FireNext. Both ask NextDue
 * for the earliest timer and let Fire set the clock to its due time and call it back, so a
 * callback sees the time at which it was due.
 */
#include "zorm/diagnostics/core/testing/manual_upload_timers.h"

#include <algorithm>
#include <limits>
#include <utility>

unsigned ManualUploadTimers::StartTimer(std::uint32_t periodMs, bool periodic, Callback callback)
{
    // Ids start at 1 and are not reused after a kill, which leaves 0 free for "no timer".
    const unsigned id = m_nextId++;
    m_timers[id] = {m_now + periodMs, periodMs, periodic, std::move(callback)};
    return id;
}

void ManualUploadTimers::KillTimer(unsigned id)
{
    m_timers.erase(id);
}

void ManualUploadTimers::Advance(std::uint64_t milliseconds)
{
    // The end is fixed before any callback moves the clock. Timers started by a callback also run
    // if due by then.
    const std::uint64_t until = m_now + milliseconds;
    while (const unsigned id = NextDue(until))
        Fire(id);
    m_now = until;
}

bool ManualUploadTimers::FireNext()
{
    const unsigned id = NextDue(std::numeric_limits<std::uint64_t>::max());
    if (id == 0)
        return false;
    Fire(id);
    return true;
}

std::optional<std::uint32_t> ManualUploadTimers::PeriodOf(unsigned id) const
{
    const auto found = m_timers.find(id);
    return found == m_timers.end() ? std::nullopt : std::optional<std::uint32_t>(found->second.period);
}

bool ManualUploadTimers::IsPeriodic(unsigned id) const
{
    const auto found = m_timers.find(id);
    return found != m_timers.end() && found->second.periodic;
}

unsigned ManualUploadTimers::NextDue(std::uint64_t until) const
{
    unsigned first = 0;
    std::uint64_t firstDue = 0;
    for (const auto& [id, timer] : m_timers)
        if (timer.due <= until && (first == 0 || timer.due < firstDue)) {
            first = id;
            firstDue = timer.due;
        }
    return first;
}

void ManualUploadTimers::Fire(unsigned id)
{
    Timer& timer = m_timers.at(id);
    m_now = std::max(m_now, timer.due);
    // The callback is copied and the timer rescheduled or erased before the call, because the
    // callback may kill its own timer.
    Callback callback = timer.callback;
    if (timer.periodic)
        timer.due += std::max<std::uint32_t>(timer.period, 1);
    else
        m_timers.erase(id);
    callback(id);
}
