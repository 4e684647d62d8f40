/*
 * Counts the handshake's resends and restores the negotiated values.
 */
#include "console/link/link_control.h"

bool LinkNegotiation::CapabilityRetriesExhausted()
{
    if (m_iCapabilityRetries >= kCapabilityRetries)
        return true;
    ++m_iCapabilityRetries;
    return false;
}

// The resend count survives this; ResetCapabilityRetries clears it.
void LinkNegotiation::Reset()
{
    m_sizes = FrameSizes();
    m_byYemCompatible = 0;
    m_byZurCompatible = 0;
}
