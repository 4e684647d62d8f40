#include "communication/layer2.h"

#include "communication/layer1.h"
#include "communication/layer3.h"

CLayer2::CLayer2(CLayer1* layer1, const char* /*options*/)
    : m_layer1(layer1), m_clock(layer1 ? &layer1->GetClock() : &platform::DefaultClock())
{
}

void CLayer2::PostEvent(std::int32_t code)
{
    if (m_events)
        m_events->Post({code});
}

void CLayer2::PostExpressData(const ExpressData& data)
{
    if (m_express)
        m_express->Post(data);
}

void CLayer2::PostError(std::int32_t code, std::int32_t value)
{
    if (m_errors)
        m_errors->Post({code, value});
}

void CLayer2::DeliverSegment(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    if (m_layer3)
        m_layer3->ReceiveSegment(data, length, segmentType);
}

void CLayer2::SetQueues(StrandErrorQueue* errors, LayerEventQueue* events, ExpressQueue* express)
{
    m_errors = errors;
    m_events = events;
    m_express = express;
}

bool CLayer2::WriteFrame(const std::uint8_t* data, std::int32_t length)
{
    if (!m_layer1 || !data || length <= 0)
        return false;
    const std::int32_t written = m_layer1->Write(data, length);
    if (written == length) {
        m_writeFailing = false;
        return true;
    }
    // A protocol tries again at every poll: one report for the spell, not one per try.
    if (!m_writeFailing)
        PostError(kErrorFrameNotWritten, written);
    m_writeFailing = true;
    return false;
}
