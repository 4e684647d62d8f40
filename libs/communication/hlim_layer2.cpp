/*
 * Supplies the frame types, timers, numbering and receive handling for the sequenced base class.
 * HlimSettings fixes the timers once, at construction, from the medium's bit rate. OnFrame drives
 * the link state: acknowledgements and non-empty data raise it, while other frames are only
 * answered.
 */
#include "communication/hlim_layer2.h"

#include "communication/layer1.h"

namespace {

constexpr std::uint8_t kPeerAckType = 128;
constexpr std::uint8_t kPeerDataType = 129;
constexpr std::uint8_t kAckType = 130;
constexpr std::uint8_t kDataType = 132;

// Below 9600 bit/s every timer doubles.
CSeqCrc16Layer2::Settings HlimSettings(CLayer1* layer1)
{
    // Without a medium the rate counts as 0, which selects the slow timers.
    const std::int32_t rate = layer1 ? layer1->GetBitRate() : 0;
    const bool slow = rate < 9600;
    CSeqCrc16Layer2::Settings settings{};
    settings.maxData = 61;
    settings.maxSegment = 61;
    settings.keepAliveInterval = slow ? 10000 : 5000;
    settings.firstKeepAlive = settings.keepAliveInterval;
    settings.ackTimeout = slow ? 7000 : 3500;
    settings.frameTimeout = slow ? 3600 : 1800;
    settings.retransmissions = 4;
    settings.initialSequence = 128;
    settings.lastReceivedReset = 255;
    settings.stopsWhenFailed = false;
    return settings;
}

}  // namespace

CHlimLayer2::CHlimLayer2(CLayer1* layer1, const char* options) : CSeqCrc16Layer2(layer1, options, HlimSettings(layer1)) {}

std::uint8_t CHlimLayer2::NextSequence(std::uint8_t sequence) const
{
    // Numbers run from 128 to 253: after 253, next is 254 and wraps to 128.
    const int next = sequence + 1;
    return static_cast<std::uint8_t>(next > 253 ? 128 : next);
}

bool CHlimLayer2::ReloadsKeepAlive(std::uint8_t type, std::uint8_t length) const
{
    return m_linkUp || (type == kDataType && length == 0);
}

bool CHlimLayer2::MakeRecord(const std::uint8_t* data, std::int32_t length, Layer2Record& record)
{
    return WrapDataSegment(kDataType, data, length, record);
}

void CHlimLayer2::SendKeepAlive()
{
    SendAwaitingAck(Layer2Record{kDataType, 0, 0});
}

void CHlimLayer2::OnFrame(const std::uint8_t* frame, std::int32_t length)
{
    const std::uint8_t type = frame[0];
    if (type == kPeerAckType || (type == kPeerDataType && frame[2] > 0)) {
        m_linkUp = true;
        if (type == kPeerAckType) {
            m_awaitingAck = false;
            return;
        }
        // Compared before the stored number is overwritten. A repeat is acknowledged again but not
        // delivered twice.
        const bool repeated = frame[1] == m_lastReceived;
        m_lastReceived = frame[1];
        TransmitControl(kAckType, SequenceMode::LastReceived);
        if (!repeated)
            DeliverSegment(frame + 3, length - 3, 0);
        return;
    }
    // An empty data frame from the peer lands here too: it is acknowledged, but this branch
    // neither raises the link nor changes m_lastReceived.
    TransmitControl(kAckType, SequenceMode::LastReceived);
}
