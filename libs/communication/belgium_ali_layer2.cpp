#include "communication/belgium_ali_layer2.h"

#include "communication/layer1.h"

namespace {
// Receiver states of framed mode.
constexpr int kAfterPercent = 1;  // a '%' was seen
constexpr int kOutside = 2;       // between records
constexpr int kInSequence = 3;    // inside "%E ... %"
}  // namespace

CBelgium_ALILayer2::CBelgium_ALILayer2(CLayer1* layer1, const char* options) : CLayer2(layer1, options) {}

std::unique_ptr<CLayer2> CBelgium_ALILayer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CBelgium_ALILayer2>(layer1, options);
}

CBelgium_ALILayer2::~CBelgium_ALILayer2()
{
    m_link = false;
}

bool CBelgium_ALILayer2::CanSend()
{
    return m_sendQueue.Count() < 200;
}

bool CBelgium_ALILayer2::Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    if (segmentType != 0 || length < 1 || length > kMaxData || !data || m_sendQueue.Count() > 200)
        return false;
    switch (data[0]) {
    case kCommandFramed:
    case kCommandTransparent:
        // Data meant for the other mode is dropped, but the segment counts as taken.
        if ((data[0] == kCommandTransparent) != m_transparent)
            return true;
        return m_sendQueue.Put(Layer2Record(data, data + length));
    case kCommandMode:
        if (length >= 2 && data[1] == 0)
            m_transparent = false;
        else if (length >= 2 && data[1] == 1)
            m_transparent = true;
        return true;
    default:
        return true;
    }
}

void CBelgium_ALILayer2::ReceiveTransparent()
{
    std::uint8_t segment[1 + kMaxData];
    const std::int32_t count = GetLayer1()->Read(segment + 1, kMaxData);
    if (count <= 0)
        return;
    segment[0] = kCommandTransparent;
    DeliverSegment(segment, count + 1, 0);
}

// A record is everything received since the previous one, up to and including the '%' that ends
// a sequence begun by "%E". A record that outgrows the buffer is cut off and the rest of the read
// dropped.
bool CBelgium_ALILayer2::ReceiveFramed()
{
    std::uint8_t buffer[kMaxData];
    const std::int32_t count = GetLayer1()->Read(buffer, kMaxData);
    if (count < 0)
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        if (m_rxCount >= kMaxData) {
            m_rxCount = 0;
            m_rxState = kAfterPercent;
            return true;
        }
        const std::uint8_t byte = buffer[i];
        m_rxRecord[1 + m_rxCount] = byte;
        if (m_rxState == kOutside) {
            if (byte == '%')
                m_rxState = kAfterPercent;
        } else if (m_rxState == kAfterPercent) {
            m_rxState = byte == 'E' ? kInSequence : kOutside;
        } else if (byte == '%') {
            m_rxRecord[0] = kCommandFramed;
            DeliverSegment(m_rxRecord, m_rxCount + 2, 0);
            m_rxState = kOutside;
            m_rxCount = 0;
            continue;
        }
        ++m_rxCount;
    }
    return true;
}

void CBelgium_ALILayer2::SendNext()
{
    Layer2Record record;
    if (!m_sendQueue.Front(record))
        return;
    // A record of the command byte alone carries nothing to write.
    if (record.size() <= 1 || WriteFrame(record.data() + 1, static_cast<std::int32_t>(record.size() - 1)))
        m_sendQueue.Drop();
}

void CBelgium_ALILayer2::Poll(bool& received, bool& pending)
{
    received = false;
    if (m_transparent)
        ReceiveTransparent();
    else if (!ReceiveFramed())
        return;  // framed mode ends its poll at once when the medium fails
    SendNext();
    pending = !m_sendQueue.IsEmpty();
}
