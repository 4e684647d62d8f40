// What the link start-up negotiates with the audio box and the central processor, and the link as
// the start-up drives it: its negotiated values and its (re)connection. The console's link object
// is one; tests give their own.
#pragma once

#include "console/link/msg.h"

#include <cstdint>

class LinkNegotiation {
public:
    // The capability request is resent three times; the fourth time the handshake gives up.
    static constexpr int kCapabilityRetries = 3;

    FrameSizes& Sizes() { return m_sizes; }
    const FrameSizes& Sizes() const { return m_sizes; }
    // The peers' compatibility flags (1 compatible).
    std::uint8_t m_byYemCompatible = 0;
    std::uint8_t m_byZurCompatible = 0;

    // True once the request has been resent three times since the last reset; counts a resend
    // otherwise.
    bool CapabilityRetriesExhausted();
    void ResetCapabilityRetries() { m_iCapabilityRetries = 0; }
    // Back to 48-byte frames and no compatibility, as after a loss of the link.
    void Reset();

private:
    FrameSizes m_sizes;
    int m_iCapabilityRetries = 0;
};

class ConsoleLinkControl {
public:
    virtual ~ConsoleLinkControl() = default;
    virtual LinkNegotiation& Negotiation() = 0;
    // Connects the link (again), to the audio box or the simulator.
    virtual void AppConnect() = 0;
};
