/*
 * Builds an event from a flag, a mutex and a condition variable; the flag keeps a Set that comes
 * before the Wait.
 */
#include "platform/event.h"

#include <chrono>

namespace platform {

Event::Event(bool manualReset, bool initiallySet) : m_manualReset(manualReset), m_set(initiallySet) {}

void Event::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    if (m_manualReset)
        m_cv.notify_all();
    else
        m_cv.notify_one();
}

void Event::Reset()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool Event::Wait(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    auto isSet = [this] { return m_set; };
    if (timeoutMs < 0)
        m_cv.wait(lock, isSet);
    else if (!m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet))
        return false;
    // Cleared under the lock that saw it set, so one Set releases one waiter; two Sets before a
    // Wait count once.
    if (!m_manualReset)
        m_set = false;
    return true;
}

bool Event::IsSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

}  // namespace platform
