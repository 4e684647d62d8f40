/*
 * Keeps whole messages in arrival order, each operation being one step under m_lock. Append copies
 * the bytes in; TakeFirstIfFits moves the oldest out, and PopFirst goes through it so that removal
 * adjusts m_announced in one place.
 */
#include "communication/msglist.h"

#include <limits>
#include <new>

bool CMsgList::Append(const std::uint8_t* data, std::int32_t length)
{
    if (length < 0 || (length > 0 && !data))
        return false;
    try {
        // The copy is made before the lock is taken, so a long message does not hold up the other
        // threads.
        Message message(data, data + length);
        std::lock_guard lock(m_lock);
        m_messages.push_back(std::move(message));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::optional<CMsgList::Message> CMsgList::PopFirst()
{
    Message first;
    if (TakeFirstIfFits(std::numeric_limits<std::size_t>::max(), first) != TakeResult::Taken)
        return std::nullopt;
    return first;
}

std::int32_t CMsgList::FirstLength() const
{
    std::lock_guard lock(m_lock);
    return m_messages.empty() ? -1 : static_cast<std::int32_t>(m_messages.front().size());
}

bool CMsgList::IsEmpty() const
{
    std::lock_guard lock(m_lock);
    return m_messages.empty();
}

bool CMsgList::MarkNextUnannounced(std::int32_t& length)
{
    std::lock_guard lock(m_lock);
    if (m_announced >= m_messages.size())
        return false;
    length = static_cast<std::int32_t>(m_messages[m_announced].size());
    ++m_announced;
    return true;
}

void CMsgList::Clear()
{
    std::lock_guard lock(m_lock);
    m_messages.clear();
    m_announced = 0;
}

CMsgList::TakeResult CMsgList::TakeFirstIfFits(std::size_t capacity, Message& out)
{
    std::lock_guard lock(m_lock);
    if (m_messages.empty())
        return TakeResult::Empty;
    if (m_messages.front().size() > capacity)
        return TakeResult::TooLong;
    out = std::move(m_messages.front());
    m_messages.pop_front();
    // The message removed was the first of the announced ones: with 3 of 5 announced, 2 of the 4
    // left are.
    if (m_announced > 0)
        --m_announced;
    return TakeResult::Taken;
}
