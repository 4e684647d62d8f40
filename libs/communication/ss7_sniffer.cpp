/*
 * Each poll runs the bytes it reads through the parser, stores completed frames in a ring,
 * examines up to two of them, and then delivers what the ring releases. pending stays false
 * because nothing is sent.
 */
#include "communication/ss7_sniffer.h"

#include "communication/layer1.h"

std::unique_ptr<CLayer2> Layer2SS7Sniffer::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<Layer2SS7Sniffer>(layer1, options);
}

void Layer2SS7Sniffer::Poll(bool& received, bool& pending)
{
    received = false;
    pending = false;
    std::uint8_t buffer[kMaxFrame];
    const std::int32_t count = GetLayer1()->Read(buffer, kMaxFrame);  // a read error is ignored
    for (std::int32_t i = 0; i < count && i < kMaxFrame; ++i)
        if (m_parser.Feed(buffer[i]) == Ss7FrameParser::Step::FrameComplete)
            m_received.Store(m_parser.Frame(), m_parser.FrameLength());
    for (int i = 0; i < 2; ++i) {
        LAYER2_SS7MSG* record = m_received.TakeToProcess();
        if (!record)
            break;
        if (record->frame[kHeader - 1] == 0)
            record->discard = 1;
    }
    while (LAYER2_SS7MSG* record = m_received.TakeToDeliver()) {
        const std::uint8_t li = record->frame[kHeader - 1];
        if (record->discard || li < 2)
            continue;
        if (!IsSegmentType(record->frame[kHeader])) {
            PostEvent(kEventDamagedSignalUnit);
            continue;
        }
        // The length byte counts the type byte too: a value of 5 delivers the 4 bytes after the
        // type, and 1 would deliver none, hence the minimum of 2 above.
        DeliverSegment(record->frame + kHeader + 1, li - 1, record->frame[kHeader]);
        received = true;
    }
}
