// Posted window messages: a message number with two parameters delivered, later and on the
// receiver's own thread, to whatever stands for a window. No system call fails here, so no errno
// value is answered: Post answers whether the message was queued, as a window's post does.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace platform {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

struct PostedMessage {
    std::uint32_t id = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    bool operator==(const PostedMessage&) const = default;
};

// A receiver of posted messages. Post never blocks for long and never runs the handler itself.
// When Post returns false the message was not queued: a heap buffer that travels in it still
// belongs to the sender, which must free it.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual bool Post(std::uint32_t id, WPARAM wparam, LPARAM lparam) = 0;
};

// A plain queue of posted messages, pumped by its owner. Closing it makes later posts fail.
class QueueMessageTarget : public MessageTarget {
public:
    bool Post(std::uint32_t id, WPARAM wparam, LPARAM lparam) override;

    // The oldest message, or nothing when the queue stays empty for timeoutMs milliseconds.
    std::optional<PostedMessage> Take(int timeoutMs = 0);
    std::size_t Size() const;
    void Close();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<PostedMessage> m_queue;
    bool m_closed = false;
};

}  // namespace platform
