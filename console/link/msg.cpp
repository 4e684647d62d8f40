/*
 * Builds messages and their wire frames, and routes them through two process-wide slots. Send,
 * WaitUntilSent and ZurFrameLimit look up the installed link, which is visible only to the thread
 * that called SetMsgLink; other threads get the same answers as with no link. Dispatch passes a
 * message to the installed dispatcher.
 */
#include "console/link/msg.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// The lock covers link and thread as a pair, so a lookup never sees a new link with the old
// thread.
struct LinkSlot {
    std::mutex lock;
    MsgLink* link = nullptr;
    std::thread::id thread;
};

LinkSlot& Slot()
{
    static LinkSlot slot;
    return slot;
}

std::function<void(const Msg&)>& Dispatcher()
{
    static std::function<void(const Msg&)> dispatcher;
    return dispatcher;
}

// Null data gives an empty payload whatever the length; 400 bytes are cut to 255.
std::vector<std::uint8_t> Bytes(const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes)
        return {};
    return std::vector<std::uint8_t>(bytes, bytes + std::min(length, Msg::kMaxPayload));
}

}  // namespace

Msg::Msg(std::uint8_t code, const std::vector<std::uint8_t>& payload) : m_code(code), m_payload(payload) {}

Msg::Msg(std::uint8_t code, const void* data, std::size_t length) : m_code(code), m_payload(Bytes(data, length)) {}

void Msg::SetPayload(const void* data, std::size_t length)
{
    m_payload = Bytes(data, length);
}

bool Msg::CopyPayload(std::array<std::uint8_t, kRecordSize>& record) const
{
    if (m_payload.size() > kRecordSize)
        return false;
    record.fill(0);
    std::copy(m_payload.begin(), m_payload.end(), record.begin());
    return true;
}

// The installed link when the calling thread is the one that installed it.
static MsgLink* CallersLink()
{
    // The lock is held only for the lookup, so a link may itself send or install another link
    // without deadlock. Before the first SetMsgLink the stored id is that of no thread and matches
    // no caller.
    LinkSlot& slot = Slot();
    std::lock_guard guard(slot.lock);
    return slot.thread == std::this_thread::get_id() ? slot.link : nullptr;
}

std::int32_t Msg::Send() const
{
    MsgLink* link = CallersLink();
    return link ? link->SendMsgToCOM(*this) : 0;
}

bool Msg::WaitUntilSent(std::int32_t timeoutMs)
{
    MsgLink* link = CallersLink();
    return link && link->WaitUntilSent(timeoutMs);
}

std::uint8_t Msg::ZurFrameLimit()
{
    MsgLink* link = CallersLink();
    return link ? link->GetZurMaxFrameSize() : FrameSizes::kInitial;
}

void Msg::Dispatch() const
{
    if (const auto& dispatcher = Dispatcher())
        dispatcher(*this);
}

void SetMsgLink(MsgLink* link)
{
    LinkSlot& slot = Slot();
    std::lock_guard guard(slot.lock);
    slot.link = link;
    slot.thread = std::this_thread::get_id();
}

// Neither this nor Dispatch takes a lock, so a dispatcher must not be replaced while another
// thread dispatches.
void SetMsgDispatcher(std::function<void(const Msg&)> dispatcher)
{
    Dispatcher() = std::move(dispatcher);
}

std::uint8_t FrameSizes::Clamp(int size)
{
    // Clamping happens on the int, before narrowing: 300 becomes 191, where narrowing first would
    // give 44.
    return static_cast<std::uint8_t>(std::clamp(size, static_cast<int>(kSmallest), static_cast<int>(kLargest)));
}

std::vector<std::uint8_t> BuildFrame(const Msg& message, const FrameSizes& sizes)
{
    // A limit is at least 8, so this cannot wrap, and at most 191, so the length fits its byte.
    // With the limit 48, a payload of 100 bytes is cut to 46 and the length byte is 0x2E.
    const std::size_t room = static_cast<std::size_t>(sizes.LimitFor(message.GetCode())) - 2;
    const std::vector<std::uint8_t>& payload = message.GetPayload();
    const std::size_t length = std::min(room, payload.size());
    std::vector<std::uint8_t> frame;
    frame.reserve(length + 2);
    frame.push_back(message.GetCode());
    frame.push_back(static_cast<std::uint8_t>(length));
    frame.insert(frame.end(), payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(length));
    return frame;
}
