// One message of the console link, in either direction: a code byte and a payload of at most 255
// bytes (189 travel in a frame). On the wire, inside one link message: [code][length][payload].
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class Msg {
public:
    static constexpr std::size_t kMaxPayload = 255;
    // The size of the record that CopyPayload fills.
    static constexpr std::size_t kRecordSize = 28;

    Msg(std::uint8_t code, const std::vector<std::uint8_t>& payload);
    // Copies at most 255 bytes of the data.
    Msg(std::uint8_t code, const void* data, std::size_t length);
    virtual ~Msg() = default;

    std::uint8_t GetCode() const { return m_code; }
    const std::vector<std::uint8_t>& GetPayload() const { return m_payload; }
    // Replaces the payload with at most 255 bytes of the data.
    void SetPayload(const void* data, std::size_t length);
    // Copies a payload of at most 28 bytes into the record, whose remaining bytes are zero;
    // false, and the record untouched, for a longer payload.
    bool CopyPayload(std::array<std::uint8_t, kRecordSize>& record) const;

    // Frames the message and queues it on the link (see MsgLink); 0 when nothing was sent.
    std::int32_t Send() const;
    // Waits, at most the time given, until the messages sent so far are through the link (see
    // MsgLink::WaitUntilSent); false without a link.
    static bool WaitUntilSent(std::int32_t timeoutMs);
    // The frame limit of messages to the central processor on the link that Send uses; the
    // initial limit while there is none.
    static std::uint8_t ZurFrameLimit();
    // Decodes and applies a received message through the installed dispatcher (none: nothing).
    void Dispatch() const;

private:
    std::uint8_t m_code;
    std::vector<std::uint8_t> m_payload;
};

// The largest frames, header included, that the two peers accept, as the link start-up
// negotiates them: 48 until then. A stored size is kept within 8 and 191, so that a frame always
// has room for its header and some payload and never exceeds a link message.
class FrameSizes {
public:
    static constexpr std::uint8_t kInitial = 48;
    static constexpr std::uint8_t kSmallest = 8;
    static constexpr std::uint8_t kLargest = 191;

    void SetYem(int size) { m_yem = Clamp(size); }
    void SetZur(int size) { m_zur = Clamp(size); }
    std::uint8_t Yem() const { return m_yem; }
    // The limit of frames to the central processor: the smaller of the two, since the audio box
    // relays them.
    std::uint8_t Zur() const { return m_zur < m_yem ? m_zur : m_yem; }
    std::uint8_t StoredZur() const { return m_zur; }
    // The limit of a message: codes 192 and above go to the audio box.
    std::uint8_t LimitFor(std::uint8_t code) const { return code >= 192 ? Yem() : Zur(); }

private:
    static std::uint8_t Clamp(int size);

    std::uint8_t m_yem = kInitial;
    std::uint8_t m_zur = kInitial;
};

// The frame of a message within the limit of its code: [code][length][payload cut to the limit
// less the two header bytes].
std::vector<std::uint8_t> BuildFrame(const Msg& message, const FrameSizes& sizes);

// What Msg::Send hands a message to: the program's link, or a test's recording one.
class MsgLink {
public:
    virtual ~MsgLink() = default;
    virtual std::int32_t SendMsgToCOM(const Msg& message) = 0;
    // The frame limit of messages to the central processor (see FrameSizes::Zur).
    virtual std::uint8_t GetZurMaxFrameSize() const = 0;
    // Waits, at most the time given, until every message queued so far has reached the peer;
    // false when the link is down or the time ran out first. A link that hands messages over at
    // once has nothing to wait for.
    virtual bool WaitUntilSent(std::int32_t /*timeoutMs*/) { return true; }
};

// The link that Msg::Send uses, and the thread that may send through it (the one that calls
// this); null empties the slot. A send from any other thread, or with the slot empty, sends
// nothing and answers 0.
void SetMsgLink(MsgLink* link);

// What Msg::Dispatch hands a received message to; the console's message layer installs it.
// Empty: received messages are dropped.
void SetMsgDispatcher(std::function<void(const Msg&)> dispatcher);
