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

std::int32_t CLayer2::WriteWhole(const std::uint8_t* data, std::int32_t length, std::int32_t& answer)
{
    answer = 0;
    if (!m_layer1 || !data || length <= 0)
        return 0;
    // Our media take a frame whole or not at all; one that takes a part anyway is given the rest
    // for as long as it takes more, so the frame still goes out whole.
    std::int32_t taken = 0;
    while (taken < length) {
        answer = m_layer1->Write(data + taken, length - taken);
        if (answer <= 0 || answer > length - taken)
            break;
        taken += answer;
    }
    return taken;
}

bool CLayer2::WriteFrame(const std::uint8_t* data, std::int32_t length)
{
    std::int32_t written = 0;
    const std::int32_t taken = WriteWhole(data, length, written);
    if (length > 0 && taken == length) {
        m_writeFailing = false;
        return true;
    }
    // A protocol tries again at every poll: one report for the spell, not one per try. The value
    // is the medium's last answer, or the bytes it took of a frame it then stopped taking.
    if (!m_writeFailing)
        PostError(kErrorFrameNotWritten, taken > 0 ? taken : written);
    m_writeFailing = true;
    return false;
}
