// The FormFeed link protocol (layer-2 type 23): receive only. It cuts a printer-style byte stream
// into pages at form feeds: a page is the bytes between a form feed and the next one, handed up
// as one message of at most 1024 bytes. After a page the stream must bring a form feed before the
// next page begins; bytes outside a page are dropped. The link is the medium's.
#pragma once

#include "communication/layer2.h"

#include <cstdint>
#include <memory>

class CFormFeedLayer2 : public CLayer2 {
public:
    static constexpr std::int32_t kMaxPage = 1024;
    static constexpr std::uint8_t FF = 0x0C;

    // Layer events, each raised once until the next form feed.
    static constexpr std::int32_t kEventPageTooLong = 4108;  // bytes beyond 1024 dropped
    static constexpr std::int32_t kEventOutsidePage = 4109;  // bytes between pages dropped

    CFormFeedLayer2(CLayer1* layer1, const char* options);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);

    bool IsLinkUp() override;
    void Poll(bool& received, bool& pending) override;
    // Nothing can be sent: the send queue has no room.
    bool CanSend() override { return false; }
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;
    std::int32_t GetMaxSegmentSize() override { return kMaxPage; }

private:
    void ReceiveByte(std::uint8_t byte);

    std::uint8_t m_page[kMaxPage] = {};
    std::int32_t m_pageLength = 0;
    bool m_waitingForFormFeed = true;
    bool m_eventReported = false;
};
