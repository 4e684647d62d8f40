/*
 * Frames outgoing data with a length and a CRC, checks the same on incoming bytes, and tracks
 * whether the link is up. Send only queues; Poll does the work in a fixed order: link and frame
 * timeout, reading, supervision, then writing. A good frame passes from ReceiveByte to
 * HandleFrame, which can raise the link and reloads the supervision countdown before the data goes
 * up.
 */
#include "communication/basic_layer2.h"

#include "communication/checksum.h"
#include "communication/layer1.h"

#include <algorithm>

namespace {
constexpr std::int32_t kReadSize = 132;  // one whole frame
}

CBasicLayer2::CBasicLayer2(CLayer1* layer1, const char* options)
    : CLayer2(layer1, options), m_supervised(OptionsContain(options, "UseSanityTimer"))
{
    if (layer1 && layer1->GetBitRate() < 9600)
        m_frameTimeout = 2400;
    if (m_supervised)
        m_supervisionCountdown = m_supervisionTimeout = kSupervisionTimeout;
}

std::unique_ptr<CLayer2> CBasicLayer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CBasicLayer2>(layer1, options);
}

bool CBasicLayer2::Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    if (segmentType != 0 || length < 0 || length > kMaxData || (length > 0 && !data))
        return false;
    // The queued record is the length byte and the data, without the CRC: 3 data bytes make a
    // record of 4, and 6 bytes on the wire. Length 0 is valid and queues a single zero byte.
    Layer2Record record(1 + static_cast<std::size_t>(length));
    record[0] = static_cast<std::uint8_t>(length);
    std::copy_n(data, length, record.begin() + 1);
    return m_sendQueue.Put(std::move(record));
}

void CBasicLayer2::Poll(bool& received, bool& pending)
{
    received = false;
    pending = false;
    CLayer1* medium = GetLayer1();
    // m_connectedOnce makes this happen once per connection; a read failure on a raised link
    // clears it, so the link can rise again.
    if (!m_supervised && !m_connectedOnce && medium->IsConnected()) {
        m_connectedOnce = true;
        LinkUp();
    }
    // The limit runs from the length byte over the whole frame, not between bytes. It is tested
    // before reading, so bytes read afterwards start a new frame.
    if (m_rxState != RxIdle && GetClock().NowMs() - m_frameStart > m_frameTimeout) {
        m_rxState = RxIdle;
        PostEvent(kEventFrameTimeout);
    }

    std::uint8_t buffer[kReadSize];
    const std::int32_t count = medium->Read(buffer, kReadSize);
    if (count < 0) {
        if (m_linkUp) {
            m_connectedOnce = false;
            m_linkUp = false;
        }
        return;
    }
    for (std::int32_t i = 0; i < count; ++i)
        ReceiveByte(buffer[i]);

    if (m_supervised)
        SupervisionStep();
    SendQueued();
    pending = !m_sendQueue.IsEmpty();
}

void CBasicLayer2::ReceiveByte(std::uint8_t byte)
{
    switch (m_rxState) {
    case RxIdle:
        m_rxLength = byte;
        m_rxIndex = 0;
        // The CRC covers the length byte as well as the data, matching what SendQueued computes
        // over the whole record.
        m_rxCrc = crc16_update(0xFFFF, byte);
        m_rxState = byte > 0 ? RxData : RxCrcHigh;
        m_frameStart = GetClock().NowMs();
        return;
    case RxData:
        // A length above the buffer is read through to its end (so the stream stays in step)
        // without storing the bytes, then refused.
        if (m_rxIndex < kMaxData)
            m_rxData[m_rxIndex] = byte;
        ++m_rxIndex;
        m_rxCrc = crc16_update(m_rxCrc, byte);
        if (m_rxIndex >= m_rxLength)
            m_rxState = RxCrcHigh;
        return;
    case RxCrcHigh:
        m_rxCrcHigh = byte;
        m_rxState = RxCrcLow;
        return;
    case RxCrcLow:
        if (m_rxLength <= kMaxData && m_rxCrc == ((m_rxCrcHigh << 8) | byte))
            HandleFrame();
        else
            PostEvent(kEventBadFrame);
        m_rxState = RxIdle;
        return;
    }
}

void CBasicLayer2::HandleFrame()
{
    if (!m_linkUp) {
        m_connectedOnce = true;
        LinkUp();
    }
    if (m_supervised)
        m_supervisionCountdown = m_supervisionTimeout;
    if (m_rxLength > 0)
        DeliverSegment(m_rxData, m_rxLength, 0);
}

void CBasicLayer2::LinkUp()
{
    m_linkUp = true;
    if (m_supervised)
        m_supervisionCountdown = m_supervisionTimeout;
}

void CBasicLayer2::SupervisionStep()
{
    const std::int64_t elapsed = m_ticker.Elapsed(GetClock());
    // The link must be up for the countdown to run; after it expires, only a good frame raises the
    // link again.
    if (!m_linkUp || m_supervisionCountdown == 0)
        return;
    m_supervisionCountdown -= elapsed;
    if (m_supervisionCountdown <= 0)
        m_linkUp = false;
}

void CBasicLayer2::SendQueued()
{
    Layer2Record record;
    while (m_sendQueue.Front(record)) {
        // The CRC is added to the local record, high byte first: 0x1234 goes out as 0x12, 0x34.
        // After a refused write the next poll computes it afresh.
        const std::uint16_t crc = Crc16Over(record.data(), record.size());
        record.push_back(static_cast<std::uint8_t>(crc >> 8));
        record.push_back(static_cast<std::uint8_t>(crc));
        if (!WriteFrame(record.data(), static_cast<std::int32_t>(record.size())))
            return;
        m_sendQueue.Drop();
    }
}
