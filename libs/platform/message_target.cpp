/*
 * Passes messages between threads through a locked queue: Post appends and wakes one waiter, Take
 * removes from the front.
 */
#include "platform/message_target.h"

#include <chrono>

namespace platform {

bool QueueMessageTarget::Post(std::uint32_t id, WPARAM wparam, LPARAM lparam)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return false;
        m_queue.push_back(PostedMessage{id, wparam, lparam});
    }
    m_cv.notify_one();
    return true;
}

std::optional<PostedMessage> QueueMessageTarget::Take(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // The wait's result is ignored because the queue is tested next anyway; with a timeout of 0 or
    // less that test is all that happens.
    if (timeoutMs > 0)
        m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_queue.empty(); });
    if (m_queue.empty())
        return std::nullopt;
    PostedMessage message = m_queue.front();
    m_queue.pop_front();
    return message;
}

std::size_t QueueMessageTarget::Size() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

// Messages queued before the close can still be taken.
void QueueMessageTarget::Close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
}

}  // namespace platform
