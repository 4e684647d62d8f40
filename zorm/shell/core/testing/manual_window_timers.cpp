/*
 * Keeps a list of timers and a clock that moves only in Advance, so expiry calls run synchronously
 * inside it. Each timer enters the list when constructed and leaves it when destroyed. Start sets
 * a due time from the shared clock; Advance repeatedly picks the earliest due timer and lets it
 * expire.
 */
#include "zorm/shell/core/testing/manual_window_timers.h"

#include <limits>
#include <vector>

namespace {

class ManualTimer;

}  // namespace

// Owned jointly by the source and its timers, so a timer that outlives the source can still take
// itself off the list.
struct ManualWindowTimers::Shared {
    std::int64_t now = 0;
    bool alive = true;
    std::vector<ManualTimer*> timers;
};

namespace {

class ManualTimer : public WindowTimer {
public:
    ManualTimer(std::shared_ptr<ManualWindowTimers::Shared> shared, std::function<void()> onExpiry)
        : m_shared(std::move(shared)), m_onExpiry(std::move(onExpiry))
    {
        m_shared->timers.push_back(this);
    }
    ~ManualTimer() override
    {
        *m_alive = false;
        std::erase(m_shared->timers, this);
    }

    void Start(int periodMs) override
    {
        m_period = periodMs;
        // Once the source is gone, a start leaves the timer inactive.
        m_active = m_shared->alive;
        m_due = m_shared->now + (periodMs > 0 ? periodMs : 0);
        ++m_starts;
    }
    void Stop() override { m_active = false; }
    bool IsActive() const override { return m_active; }
    int Period() const override { return m_period; }

    std::int64_t Due() const { return m_due; }
    // Runs the owner's call; a timer that runs on afterwards without a new start expires again a
    // period later. The owner may delete the timer in its call.
    void Expire()
    {
        // The call may delete this timer, so the flag and the function are copied to locals, and
        // members are read afterwards only if the flag still holds.
        const std::shared_ptr<bool> alive = m_alive;
        const int starts = m_starts;
        const std::function<void()> call = m_onExpiry;
        call();
        // A changed start count means the call restarted the timer, whose new due time must stand.
        // A period of 0 steps by 1 ms, otherwise Advance would never end.
        if (*alive && m_active && m_starts == starts)
            m_due += m_period > 0 ? m_period : 1;
    }

private:
    std::shared_ptr<ManualWindowTimers::Shared> m_shared;
    std::function<void()> m_onExpiry;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_period = 0;
    bool m_active = false;
    std::int64_t m_due = 0;
    int m_starts = 0;
};

}  // namespace

ManualWindowTimers::ManualWindowTimers() : m_shared(std::make_shared<Shared>())
{
    SetWindowTimerSource(this);
}

ManualWindowTimers::~ManualWindowTimers()
{
    if (GetWindowTimerSource() == this)
        SetWindowTimerSource(nullptr);
    m_shared->alive = false;
    for (ManualTimer* timer : m_shared->timers)
        timer->Stop();
}

std::unique_ptr<WindowTimer> ManualWindowTimers::MakeTimer(std::function<void()> onExpiry)
{
    return std::make_unique<ManualTimer>(m_shared, std::move(onExpiry));
}

void ManualWindowTimers::Advance(std::int64_t milliseconds)
{
    const std::int64_t target = m_shared->now + milliseconds;
    for (;;) {
        // The owner's call may start, stop or delete any timer: look afresh after each.
        ManualTimer* next = nullptr;
        std::int64_t due = std::numeric_limits<std::int64_t>::max();
        // On equal due times the strict comparison keeps the timer made first.
        for (ManualTimer* timer : m_shared->timers)
            if (timer->IsActive() && timer->Due() <= target && timer->Due() < due) {
                next = timer;
                due = timer->Due();
            }
        if (!next)
            break;
        // The clock is set before the call, so a Start inside it counts from this expiry. With a
        // 100 ms timer started at 0, Advance(250) expires it at 100 and 200, then leaves the clock
        // at 250.
        m_shared->now = due;
        next->Expire();
    }
    m_shared->now = target;
}

std::int64_t ManualWindowTimers::Now() const
{
    return m_shared->now;
}
