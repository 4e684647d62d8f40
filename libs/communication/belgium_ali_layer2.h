// The Belgian ALI protocol (layer-2 type 3). It has two modes. In transparent mode every read is
// handed up as it came; in framed mode the received bytes are cut into records, each ending with
// the '%' that closes a "%E ... %" sequence. The link always counts as up.
//
// Every segment, sent or received, starts with a command byte: 0 framed data, 1 transparent data,
// 2 a mode switch (second byte 0 framed, 1 transparent). Data is sent only in its own mode.
#pragma once

#include "communication/layer2.h"
#include "communication/layer2_send_queue.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CBelgium_ALILayer2 : public CLayer2 {
public:
    static constexpr std::int32_t kMaxData = 5000;
    static constexpr std::uint8_t kCommandFramed = 0;
    static constexpr std::uint8_t kCommandTransparent = 1;
    static constexpr std::uint8_t kCommandMode = 2;

    CBelgium_ALILayer2(CLayer1* layer1, const char* options);
    ~CBelgium_ALILayer2() override;
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);

    bool IsLinkUp() override { return m_link; }
    void Poll(bool& received, bool& pending) override;
    bool CanSend() override;
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;
    std::int32_t GetMaxSegmentSize() override { return kMaxData; }

    bool IsTransparent() const { return m_transparent; }

private:
    // False when the medium failed.
    bool ReceiveFramed();
    void ReceiveTransparent();
    void SendNext();

    std::atomic<bool> m_transparent{true};
    std::atomic<bool> m_link{true};
    int m_rxState = 2;
    std::int32_t m_rxCount = 0;
    // The command byte, then the record's data.
    std::uint8_t m_rxRecord[1 + kMaxData] = {};
    // The queue holds one record more than CanSend admits, as Send only refuses above that.
    Layer2SendQueue m_sendQueue{201};
};
