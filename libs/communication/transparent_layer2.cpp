/*
 * Passes blocks between the medium and the user: Send only checks and queues a block, while Poll
 * does the work on the medium, first one read, then the queue.
 */
#include "communication/transparent_layer2.h"

#include "communication/layer1.h"

CTransparentLayer2::CTransparentLayer2(CLayer1* layer1, const char* options) : CLayer2(layer1, options) {}

std::unique_ptr<CLayer2> CTransparentLayer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CTransparentLayer2>(layer1, options);
}

bool CTransparentLayer2::IsLinkUp()
{
    return GetLayer1()->IsConnected();
}

bool CTransparentLayer2::Send(const std::uint8_t* data, std::int32_t length, std::int32_t /*segmentType*/)
{
    if (length < 0 || length > kMaxData || (length > 0 && !data))
        return false;
    return m_sendQueue.Put(Layer2Record(data, data + length));
}

void CTransparentLayer2::Poll(bool& received, bool& pending)
{
    received = false;
    pending = false;
    std::uint8_t buffer[kMaxData];
    const std::int32_t count = GetLayer1()->Read(buffer, kMaxData);
    // A negative count ends the poll before the queue is touched, so queued records wait for a
    // later poll.
    if (count < 0)
        return;
    if (count > 0)
        DeliverSegment(buffer, count, 0);

    Layer2Record record;
    // A record is dropped only after WriteFrame took it; a refused one stays in front and is tried
    // first next time, which keeps the order.
    while (m_sendQueue.Front(record) && WriteFrame(record.data(), static_cast<std::int32_t>(record.size())))
        m_sendQueue.Drop();
    pending = !m_sendQueue.IsEmpty();
}
