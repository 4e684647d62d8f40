// The console's one link endpoint: every message between the console and the console
// electronics (the central processor, ZUR, and the position's audio box, YEM) passes through it.
// Its endpoint callbacks run on the link's session thread and only copy data and post to the
// main window; everything else (framing and sending, turning a received frame into a Msg, the
// negotiated frame sizes) runs on the user-interface thread.
#pragma once

#include "communication/strand.h"
#include "console/link/link_control.h"
#include "console/link/msg.h"

#include <cstdint>

namespace platform {
class MessageTarget;
}

class CslStrand : public Strand, public MsgLink, public ConsoleLinkControl {
public:
    static constexpr std::int32_t kMaxMessage = 191;
    // The endpoint's types: the console's link protocol over USB, or over the simulator's pipe.
    static constexpr std::int32_t kLinkProtocol = 24;
    static constexpr std::int32_t kUsbMedium = 6;
    static constexpr std::int32_t kPipeMedium = 1;
    static constexpr const char* kSimulatorAddress = "CLIENT \\\\.\\pipe\\simulator.pip";

    CslStrand();
    ~CslStrand() override;

    // The window that receives the link's posted messages; set before connecting.
    void SetMainWindow(platform::MessageTarget* window) { m_mainWindow = window; }
    // Connects over USB, or over the simulator's pipe when the shell says so, and raises the
    // endpoint threads' priorities.
    void AppConnect() override;

    // Frames one outgoing message within the negotiated size of its peer and queues it: 0 when
    // it was queued or the link is down (the message is dropped), the write's code otherwise.
    std::int32_t SendMsgToCOM(const Msg& message) override;
    // The frames queued so far have reached the peer's protocol and been acknowledged by it;
    // false when the link is down or the time ran out first.
    bool WaitUntilSent(std::int32_t timeoutMs) override { return Strand::WaitUntilSent(timeoutMs); }
    // The user-interface half of reception: the frame of WM_USER_RECEIVE_DATA, whose heap buffer
    // this frees, becomes a Msg that is dispatched.
    void OnReceivedFrame(std::int32_t length, std::uint8_t* buffer);

    // The frame sizes and compatibility flags the start-up handshake negotiates.
    LinkNegotiation& Negotiation() override { return m_negotiation; }
    FrameSizes& Sizes() { return m_negotiation.Sizes(); }
    std::uint8_t GetZurMaxFrameSize() const override { return m_negotiation.Sizes().Zur(); }
    void ResetNegotiation() { m_negotiation.Reset(); }
    bool CapabilityRetriesExhausted() { return m_negotiation.CapabilityRetriesExhausted(); }
    void ResetCapabilityRetries() { m_negotiation.ResetCapabilityRetries(); }

    // Endpoint callbacks (session thread).
    void OnReceive(std::int32_t length) override;
    void OnConnect() override;
    void OnDisconnect() override;
    void OnExpressData(std::int32_t value) override;

private:
    void PostSignal(std::uint32_t message, const char* call);

    platform::MessageTarget* m_mainWindow = nullptr;
    LinkNegotiation m_negotiation;
};
