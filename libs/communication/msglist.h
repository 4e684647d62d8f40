// Layer 3's first-in first-out list of whole messages, with its own lock: the session thread,
// the comm-link thread and the user's threads (Write, Read) all reach it.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

class CMsgList {
public:
    using Message = std::vector<std::uint8_t>;

    // False only when the message cannot be stored.
    bool Append(const std::uint8_t* data, std::int32_t length);
    // The oldest message, removed; nothing when the list is empty.
    std::optional<Message> PopFirst();
    // The oldest message's length, or -1 when the list is empty.
    std::int32_t FirstLength() const;
    bool IsEmpty() const;
    // Marks the oldest message not yet announced to the user and gives its length; false when
    // every message has been announced.
    bool MarkNextUnannounced(std::int32_t& length);
    void Clear();

    enum class TakeResult { Empty, TooLong, Taken };
    // Removes the oldest message into out when it fits capacity bytes, in one step under the
    // list's lock, so that two readers never take a message that the other one measured.
    TakeResult TakeFirstIfFits(std::size_t capacity, Message& out);

private:
    mutable std::mutex m_lock;
    std::deque<Message> m_messages;
    // Messages are announced oldest first and removed oldest first, so the announced ones are
    // always the first m_announced of the list.
    std::size_t m_announced = 0;
};
