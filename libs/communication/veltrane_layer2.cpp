/*
 * Runs one end of a sequenced link in one of two roles, fixed at construction; the role picks the
 * frame types, the first sequence number and the range in which numbers wrap. OnFrame brings the
 * link up: while it is down, a frame other than the awaited acknowledgement makes this end send a
 * connect request. Once the link is up, OnFrameWhileUp sorts out acknowledgements and repetitions,
 * then acknowledges and delivers the rest by role.
 */
#include "communication/veltrane_layer2.h"

#include "communication/link_support.h"

namespace {

constexpr std::uint8_t kDataInterfaceAckOfUserTypes = 128;

bool IsUserType(std::uint8_t type)
{
    return type >= 128 && type <= 143;
}

CSeqCrc16Layer2::Settings VeltraneSettings(bool dataInterface)
{
    CSeqCrc16Layer2::Settings settings{};
    settings.maxData = 44;
    settings.maxSegment = 49;
    settings.keepAliveInterval = 5000;
    settings.firstKeepAlive = 5000;
    settings.ackTimeout = 3000;
    settings.frameTimeout = 2500;
    settings.retransmissions = 4;
    settings.initialSequence = dataInterface ? 1 : 128;
    // 255 lies outside both ranges of NextSequence, so it cannot equal the number of a frame
    // counted that way.
    settings.lastReceivedReset = 255;
    settings.stopsWhenFailed = true;
    return settings;
}

}  // namespace

CVeltraneLayer2::CVeltraneLayer2(CLayer1* layer1, const char* options)
    : CVeltraneLayer2(layer1, options, OptionsBeginWith(options, "SIM_DATAIF"))
{
}

CVeltraneLayer2::CVeltraneLayer2(CLayer1* layer1, const char* options, bool dataInterface)
    : CSeqCrc16Layer2(layer1, options, VeltraneSettings(dataInterface)),
      m_dataInterface(dataInterface),
      m_ackType(dataInterface ? 1 : 2),
      m_keepAliveType(dataInterface ? 2 : 3),
      m_connectType(dataInterface ? 3 : 1),
      m_peerAckType(dataInterface ? 2 : 1)
{
}

// Console role: 128 to 252; data-interface role: 1 to 126.
std::uint8_t CVeltraneLayer2::NextSequence(std::uint8_t sequence) const
{
    // The sum is an int, so 255 + 1 is 256 and not 0. For the console 252 is followed by 128, for
    // the data interface 126 by 1.
    const int next = sequence + 1;
    if (m_dataInterface)
        return static_cast<std::uint8_t>(next >= 127 ? 1 : next);
    return static_cast<std::uint8_t>(next >= 253 ? 128 : next);
}

bool CVeltraneLayer2::ReloadsKeepAlive(std::uint8_t type, std::uint8_t /*length*/) const
{
    return m_linkUp || type == 3;
}

bool CVeltraneLayer2::MakeRecord(const std::uint8_t* data, std::int32_t length, Layer2Record& record)
{
    return AcceptFrameSegment(data, length, record);
}

// The console's keep-alive reloads its countdown and recurs; the data interface's does not, so
// that role sends one until the link is up.
void CVeltraneLayer2::SendKeepAlive()
{
    SendAwaitingAck(Layer2Record{m_keepAliveType, 0, 0});
}

void CVeltraneLayer2::OnFrame(const std::uint8_t* frame, std::int32_t length)
{
    const std::uint8_t type = frame[0];
    if (!m_linkUp) {
        if (type == m_peerAckType && m_connectSent) {
            m_connectSent = false;
            m_linkUp = true;
        } else {
            // The flag takes the result of the send, so an acknowledgement raises the link only
            // after a request that was reported as sent; otherwise the next frame tries again.
            m_connectSent = SendAwaitingAck(Layer2Record{m_connectType, 0, 0});
        }
        return;
    }
    OnFrameWhileUp(frame, length);
}

void CVeltraneLayer2::OnFrameWhileUp(const std::uint8_t* frame, std::int32_t length)
{
    const std::uint8_t type = frame[0];
    // Handled before m_lastReceived is compared or set, so the number in an acknowledgement cannot
    // make a later frame look like a repetition.
    if (type == m_peerAckType) {
        m_awaitingAck = false;
        return;
    }
    if (frame[1] == m_lastReceived) {
        SendAck();  // a repetition: the peer missed the acknowledgement
        return;
    }
    m_lastReceived = frame[1];
    if (!m_dataInterface) {
        SendAck();
        if (type == 3)  // the peer starts over
            LinkDown();
        else if (type != 2)
            DeliverSegment(frame, length, 0);
        return;
    }
    if (type == 3) {
        SendAck();
    } else if (IsUserType(type)) {
        // Types 128 to 143 are answered with type 128 here instead of m_ackType, which is 1 in
        // this role.
        TransmitControl(kDataInterfaceAckOfUserTypes, SequenceMode::LastReceived);
        DeliverSegment(frame, length, 0);
    } else {
        SendAck();
        DeliverSegment(frame, length, 0);
    }
}
