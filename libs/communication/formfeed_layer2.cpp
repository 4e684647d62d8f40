/*
 * Poll reads up to 1024 waiting bytes and feeds them one at a time to a two-state machine: waiting
 * for a form feed, or collecting a page. The form feed that closes a page does not open the next
 * one. So FF A B FF C FF D delivers AB, drops C and starts a page with D.
 */
#include "communication/formfeed_layer2.h"

#include "communication/layer1.h"

CFormFeedLayer2::CFormFeedLayer2(CLayer1* layer1, const char* options) : CLayer2(layer1, options) {}

std::unique_ptr<CLayer2> CFormFeedLayer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CFormFeedLayer2>(layer1, options);
}

bool CFormFeedLayer2::IsLinkUp()
{
    return GetLayer1()->IsConnected();
}

bool CFormFeedLayer2::Send(const std::uint8_t* /*data*/, std::int32_t /*length*/, std::int32_t /*segmentType*/)
{
    return false;
}

void CFormFeedLayer2::Poll(bool& received, bool& pending)
{
    received = false;
    pending = false;
    std::uint8_t buffer[kMaxPage];
    const std::int32_t count = GetLayer1()->Read(buffer, kMaxPage);
    if (count < 0)
        return;
    for (std::int32_t i = 0; i < count; ++i)
        ReceiveByte(buffer[i]);
}

void CFormFeedLayer2::ReceiveByte(std::uint8_t byte)
{
    if (m_waitingForFormFeed) {
        if (byte == FF) {
            m_waitingForFormFeed = false;
            m_eventReported = false;
        } else if (!m_eventReported) {
            PostEvent(kEventOutsidePage);
            m_eventReported = true;
        }
        return;
    }
    if (byte == FF) {
        // Repeated form feeds keep the page open, so no empty message goes up.
        if (m_pageLength == 0)
            return;
        DeliverSegment(m_page, m_pageLength, 0);
        m_pageLength = 0;
        m_waitingForFormFeed = true;
        m_eventReported = false;
        return;
    }
    // Byte 1025 and later are dropped, yet the first 1024 still go up at the next form feed.
    if (m_pageLength < kMaxPage) {
        m_page[m_pageLength++] = byte;
    } else if (!m_eventReported) {
        PostEvent(kEventPageTooLong);
        m_eventReported = true;
    }
}
