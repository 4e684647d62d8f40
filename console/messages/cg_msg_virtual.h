// The base of every received message class: made by the dispatcher for one received message,
// it decodes the payload and applies it, and is deleted. User-interface thread only.
#pragma once

#include "console/link/msg.h"

#include <array>
#include <cstdint>
#include <vector>

class CGMsgVirtual {
public:
    CGMsgVirtual() = default;
    virtual ~CGMsgVirtual() = default;
    CGMsgVirtual(const CGMsgVirtual&) = delete;
    CGMsgVirtual& operator=(const CGMsgVirtual&) = delete;

    // Decodes the payload and applies it; a payload too short for the class changes nothing.
    virtual void Process() = 0;
};

// A received class that reads the message it was made from (which outlives it).
class CGMsgFromMsg : public CGMsgVirtual {
protected:
    explicit CGMsgFromMsg(const Msg& message) : m_msg(message) {}
    const std::vector<std::uint8_t>& Payload() const { return m_msg.GetPayload(); }
    std::size_t Size() const { return m_msg.GetPayload().size(); }
    std::uint8_t Byte(std::size_t offset) const { return m_msg.GetPayload()[offset]; }

private:
    const Msg& m_msg;
};

// The 28-byte copy of a short payload, zero beyond the payload, that two classes are made from.
using MsgRecord = std::array<std::uint8_t, Msg::kRecordSize>;

// Declares a received class that reads its message and implements Process.
#define QVS_RECEIVED_MSG(Class)                                        \
    class Class : public CGMsgFromMsg {                                \
    public:                                                            \
        explicit Class(const Msg& message) : CGMsgFromMsg(message) {} \
        void Process() override;                                       \
    }
