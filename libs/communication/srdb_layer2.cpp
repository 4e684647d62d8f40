/*
 * Runs one end of an acknowledged link on top of CSeqCrc16Layer2, which receives the timing and
 * size settings and whose hooks are overridden here. SendKeepAlive repeats a reset request until
 * OnFrame sees the peer's own reset and sets m_linkUp; from then on frames go to OnFrameWhileUp,
 * which acknowledges them, filters repetitions and delivers data. Both handlers share
 * m_lastReceived, the peer sequence number by which a repetition is recognised.
 */
#include "communication/srdb_layer2.h"

#include "communication/layer1.h"

namespace {

// At 9600 bit/s and below the acknowledgement and frame timeouts double.
CSeqCrc16Layer2::Settings SrdbSettings(CLayer1* layer1)
{
    const std::int32_t rate = layer1 ? layer1->GetBitRate() : 0;
    // A null layer gives rate 0 and so counts as slow, which selects the longer timeouts.
    const bool slow = rate <= 9600;
    CSeqCrc16Layer2::Settings settings{};
    settings.maxData = 242;
    settings.maxSegment = 242;
    settings.keepAliveInterval = 5000;
    settings.firstKeepAlive = -1;  // already expired: the first poll sends a reset request
    settings.ackTimeout = slow ? 2000 : 1000;
    settings.frameTimeout = slow ? 200 : 100;
    settings.retransmissions = 3;
    settings.initialSequence = 0;
    settings.lastReceivedReset = 128;
    settings.stopsWhenFailed = true;
    return settings;
}

}  // namespace

CSRDBLayer2::CSRDBLayer2(CLayer1* layer1, const char* options) : CSeqCrc16Layer2(layer1, options, SrdbSettings(layer1)) {}

std::uint8_t CSRDBLayer2::NextSequence(std::uint8_t sequence) const
{
    const int next = sequence + 1;
    // 127 wraps to 0, and so does 0xFF, since 255 + 1 = 256 is compared as an int before the
    // narrowing.
    return static_cast<std::uint8_t>(next > 127 ? 0 : next);
}

bool CSRDBLayer2::ReloadsKeepAlive(std::uint8_t type, std::uint8_t /*length*/) const
{
    return type != kAckType;
}

bool CSRDBLayer2::MakeRecord(const std::uint8_t* data, std::int32_t length, Layer2Record& record)
{
    return WrapDataSegment(kDataType, data, length, record);
}

void CSRDBLayer2::SendKeepAlive()
{
    if (m_linkUp)
        SendAwaitingAck(Layer2Record{kHeartbeatType, 0, 0});
    else
        TransmitControl(kResetType, SequenceMode::Reset);
}

void CSRDBLayer2::OnFrame(const std::uint8_t* frame, std::int32_t length)
{
    const std::uint8_t type = frame[0];
    if (m_linkUp) {
        OnFrameWhileUp(frame, length);
        return;
    }
    if (type != kAckType)
        m_lastReceived = frame[1];
    if (type == kResetType) {
        TransmitControl(kAckType, SequenceMode::New);
        m_linkUp = true;
    } else {
        TransmitControl(kResetType, SequenceMode::Reset);
    }
}

// The peer's sequence numbers are 128 to 254; 0 only in its reset request.
void CSRDBLayer2::OnFrameWhileUp(const std::uint8_t* frame, std::int32_t length)
{
    const std::uint8_t type = frame[0];
    const std::uint8_t sequence = frame[1];
    if (type == kAckType) {
        m_awaitingAck = false;
        return;
    }
    if (sequence == m_lastReceived && type != kResetType) {
        TransmitControl(kAckType, SequenceMode::New);  // a repetition: the peer missed the acknowledgement
        return;
    }
    // Sequence 5 or 0xFF is dropped unacknowledged and m_lastReceived stays as it was; 200 passes,
    // and 0 passes only for a reset.
    if (sequence == 0xFF || (sequence >= 1 && sequence <= 127) || (sequence == 0 && type != kResetType))
        return;
    m_lastReceived = sequence;
    if (type == kHeartbeatType || type == kResetType) {
        TransmitControl(kAckType, SequenceMode::New);
    } else if (type == kDataType) {
        // The acknowledgement goes out before delivery; a 10-byte frame then delivers 7 bytes
        // starting at frame[3].
        TransmitControl(kAckType, SequenceMode::New);
        DeliverSegment(frame + 3, length - 3, 0);
    }
}
