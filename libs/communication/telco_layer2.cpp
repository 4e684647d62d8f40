/*
 * Turns outgoing data into whole frames and picks frames out of the received byte stream. Send
 * only checks, frames and queues; Poll does the reading and writing, at most one frame out per
 * call. The receive state outlives a call, so a frame may arrive over several polls.
 */
#include "communication/telco_layer2.h"

#include "communication/checksum.h"
#include "communication/layer1.h"

#include <algorithm>

CTelCoLayer2::CTelCoLayer2(CLayer1* layer1, const char* options) : CLayer2(layer1, options) {}

std::unique_ptr<CLayer2> CTelCoLayer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CTelCoLayer2>(layer1, options);
}

bool CTelCoLayer2::CanCarry(const std::uint8_t* data, std::int32_t length)
{
    if (!data || length < 1 || length > kMaxData)
        return false;
    // Example: data 0x01 0x02 holds no ETX, but its XOR is 0x03, so it is refused.
    return std::find(data, data + length, ETX) == data + length &&
           xor_checksum(data, static_cast<std::size_t>(length)) != ETX;
}

bool CTelCoLayer2::IsLinkUp()
{
    return GetLayer1()->IsConnected();
}

bool CTelCoLayer2::Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    // Data the frame cannot carry is refused here: the peer would drop it, or worse, take an
    // early ETX for the frame's end and hand up a shortened record.
    if (segmentType != 0 || !CanCarry(data, length))
        return false;
    Layer2Record frame;
    frame.reserve(static_cast<std::size_t>(length) + 3);
    frame.push_back(STX);
    frame.insert(frame.end(), data, data + length);
    frame.push_back(xor_checksum(data, static_cast<std::size_t>(length)));
    frame.push_back(ETX);
    return m_sendQueue.Put(std::move(frame));
}

void CTelCoLayer2::Poll(bool& received, bool& pending)
{
    received = false;
    pending = false;
    // Counted from the STX, not the last byte. Testing before the read makes late bytes of an
    // abandoned frame be skipped until the next STX.
    if (m_inFrame && GetClock().NowMs() - m_frameStart > kFrameTimeout)
        m_inFrame = false;

    std::uint8_t buffer[kReceiveBuffer];
    const std::int32_t count = GetLayer1()->Read(buffer, kReceiveBuffer);
    if (count < 0)
        return;
    for (std::int32_t i = 0; i < count; ++i)
        ReceiveByte(buffer[i]);

    Layer2Record frame;
    // A frame leaves the queue only once written; a refused one stays in front for the next poll.
    if (m_sendQueue.Front(frame) && WriteFrame(frame.data(), static_cast<std::int32_t>(frame.size())))
        m_sendQueue.Drop();
    pending = !m_sendQueue.IsEmpty();
}

void CTelCoLayer2::ReceiveByte(std::uint8_t byte)
{
    if (!m_inFrame) {
        if (byte == STX) {
            m_inFrame = true;
            m_rxIndex = 0;
            m_frameStart = GetClock().NowMs();
        }
        return;
    }
    if (byte == ETX) {
        // The last stored byte is the check. STX directly followed by ETX gives -1, a lone check
        // byte 0; the length test comes first and keeps the index valid.
        const std::int32_t dataLength = m_rxIndex - 1;
        if (dataLength >= 1 && m_rxData[dataLength] == xor_checksum(m_rxData, static_cast<std::size_t>(dataLength)))
            DeliverSegment(m_rxData, dataLength, 0);
        m_inFrame = false;
        m_rxIndex = 0;
        return;
    }
    if (m_rxIndex < kReceiveBuffer)
        m_rxData[m_rxIndex++] = byte;
    else
        m_inFrame = false;  // 29 bytes without an ETX: not a frame of this protocol
}
