// The link as tests see it: a recording link that Msg::Send hands its messages to, framed as the
// real link frames them, and a recording dispatcher that keeps every dispatched message. Each
// installs itself for its life.
#pragma once

#include "console/link/link_control.h"
#include "console/link/msg.h"
#include "console/testing/call_log.h"

#include <cstdint>
#include <vector>

class RecordingMsgLink : public MsgLink {
public:
    // Installs itself as Msg::Send's link, for the calling thread.
    RecordingMsgLink();
    ~RecordingMsgLink() override;
    RecordingMsgLink(const RecordingMsgLink&) = delete;
    RecordingMsgLink& operator=(const RecordingMsgLink&) = delete;

    std::int32_t SendMsgToCOM(const Msg& message) override;
    std::uint8_t GetZurMaxFrameSize() const override { return sizes.Zur(); }
    // The frames sent since the last take.
    std::vector<std::vector<std::uint8_t>> Take();

    FrameSizes sizes;
    std::int32_t answer = 0;
    // When set, every message sent is also written there as "Msg(code)", among the calls of the
    // fakes.
    CallLog* log = nullptr;

private:
    std::vector<std::vector<std::uint8_t>> m_frames;
};

class RecordingDispatcher {
public:
    struct Dispatched {
        std::uint8_t code;
        std::vector<std::uint8_t> payload;
        bool operator==(const Dispatched&) const = default;
    };

    RecordingDispatcher();
    ~RecordingDispatcher();
    RecordingDispatcher(const RecordingDispatcher&) = delete;
    RecordingDispatcher& operator=(const RecordingDispatcher&) = delete;

    std::vector<Dispatched> Take();

private:
    std::vector<Dispatched> m_messages;
};

// The link as the start-up drives it: real negotiated values, and a recorded AppConnect.
class RecordingLinkControl : public ConsoleLinkControl {
public:
    explicit RecordingLinkControl(CallLog& log) : m_log(log) {}
    LinkNegotiation& Negotiation() override { return negotiation; }
    void AppConnect() override { m_log.Record("AppConnect"); }

    LinkNegotiation negotiation;

private:
    CallLog& m_log;
};
