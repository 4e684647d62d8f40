/*
 * Cuts the received byte stream into frames and queues outgoing frames until the medium takes
 * them. Poll drives both directions: it feeds what it read to ReceiveByte, then empties the queue
 * that Send fills. The receiver keeps its place in member fields between polls, so a frame may
 * arrive split over several reads.
 */
#include "communication/ap_layer2.h"

#include "communication/layer1.h"
#include "support/syserrx.h"

namespace {
constexpr std::int32_t kTypeHeader = 5;
constexpr std::int32_t kShortFrame = 2;
}  // namespace

CAPLayer2::CAPLayer2(CLayer1* layer1, const char* options) : CLayer2(layer1, options) {}

std::unique_ptr<CLayer2> CAPLayer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CAPLayer2>(layer1, options);
}

// The fifth byte counts only the data: 10 there gives 15, and 59 gives 64, the largest frame. A
// type other than 3 gives 2 even when one byte is available, so Send must also compare the result
// with the length it was given.
std::int32_t CAPLayer2::FrameLength(const std::uint8_t* frame, std::int32_t available)
{
    if (available < 1)
        return 0;
    if (frame[0] != kDataType)
        return kShortFrame;
    return available < kTypeHeader ? 0 : frame[4] + kTypeHeader;
}

bool CAPLayer2::IsLinkUp()
{
    return GetLayer1()->IsConnected();
}

bool CAPLayer2::Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    if (segmentType != 0 || length < 1 || length > kMaxFrame || !data)
        return false;
    // The frame goes out with the length its own bytes give; bytes the user did not supply are
    // never sent, and a frame that does not fit a record is refused.
    const std::int32_t frameLength = FrameLength(data, length);
    if (frameLength == 0 || frameLength > length || frameLength > kMaxFrame)
        return false;
    return m_sendQueue.Put(Layer2Record(data, data + frameLength));
}

void CAPLayer2::Poll(bool& received, bool& pending)
{
    received = false;
    pending = false;
    std::uint8_t buffer[kMaxFrame];
    const std::int32_t count = GetLayer1()->Read(buffer, kMaxFrame);
    // A failed read ends the poll before any write; queued frames wait for a later poll, and
    // pending stays false.
    if (count < 0)
        return;
    for (std::int32_t i = 0; i < count; ++i)
        ReceiveByte(buffer[i]);

    Layer2Record record;
    // A frame is dropped only once written, so a refused one stays in front and the order holds.
    while (m_sendQueue.Front(record) && WriteFrame(record.data(), static_cast<std::int32_t>(record.size())))
        m_sendQueue.Drop();
    pending = !m_sendQueue.IsEmpty();
}

void CAPLayer2::ReceiveByte(std::uint8_t byte)
{
    switch (m_rxState) {
    case 1:
        m_rxFrame[0] = byte;
        m_rxIndex = 1;
        m_rxState = 2;
        return;
    case 2:
        m_rxFrame[m_rxIndex++] = byte;
        if (m_rxFrame[0] == kDataType) {
            m_rxState = 3;
        } else {
            m_rxState = 1;
            DeliverSegment(m_rxFrame, kShortFrame, 0);
        }
        return;
    case 3:
    case 4:
        m_rxFrame[m_rxIndex++] = byte;
        ++m_rxState;
        return;
    case 5:
        m_rxFrame[m_rxIndex++] = byte;
        m_rxTotal = byte + kTypeHeader;
        if (byte == 0) {
            m_rxState = 1;
            DeliverSegment(m_rxFrame, kTypeHeader, 0);
        } else {
            m_rxState = 6;
            if (m_rxTotal > kMaxFrame)
                PostEvent(kEventFrameTooLong);
        }
        return;
    case 6:
        // A frame longer than the buffer is read through to its end unstored, then dropped.
        if (m_rxIndex < kMaxFrame)
            m_rxFrame[m_rxIndex] = byte;
        // The index runs on past the buffer: with a fifth byte of 60 the total is 65, and the last
        // byte is counted but not stored.
        if (++m_rxIndex < m_rxTotal)
            return;
        m_rxState = 1;
        if (m_rxTotal <= kMaxFrame)
            DeliverSegment(m_rxFrame, m_rxTotal, 0);
        return;
    default:
        SYSERR_PRINT_VALUE(4, m_rxState, "Unexpected RxState");
        return;
    }
}
