// The common engine of the sequenced CRC-16 protocols. They share one frame:
//
//   type, sequence number, data length n, n data bytes, CRC-16 high byte, CRC-16 low byte
//
// the CRC being crc16_update over the first n + 3 bytes from 0xFFFF. Each frame that carries data
// is acknowledged, one frame at a time awaits its acknowledgement and is retransmitted when it
// stays unanswered, and keep-alive frames watch the link. The protocols (Veltrane, SMART, Hlim,
// SRDB) differ in their frame types, sequence ranges, timers and in how the link comes up.
#pragma once

#include "communication/layer2.h"
#include "communication/layer2_send_queue.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CSeqCrc16Layer2 : public CLayer2 {
public:
    // Layer events.
    static constexpr std::int32_t kEventFramingError = 4096;  // CRC mismatch or a length too large
    static constexpr std::int32_t kEventFrameTimeout = 4097;
    // Error: a segment that is not a frame without its CRC (Veltrane, SMART).
    static constexpr std::int32_t kErrorBadSegment = 4100;

    bool IsLinkUp() override { return m_linkUp; }
    void Poll(bool& received, bool& pending) override;
    std::int32_t PendingWaitMs() override;
    bool CanSend() override { return m_sendQueue.Count() < 3; }
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;
    std::int32_t GetMaxSegmentSize() override { return m_settings.maxSegment; }

    struct Settings {
        std::int32_t maxData;           // the largest data length received (and sent)
        std::int32_t maxSegment;        // GetMaxSegmentSize
        std::int64_t keepAliveInterval;
        std::int64_t firstKeepAlive;    // the keep-alive countdown at construction (-1: the first poll)
        std::int64_t ackTimeout;
        std::int64_t frameTimeout;
        std::int32_t retransmissions;   // before the link is given up
        std::uint8_t initialSequence;   // transmit sequence at construction and after link down
        std::uint8_t lastReceivedReset; // last received sequence at construction and after link down
        bool stopsWhenFailed;           // a failed link stops all work until a new connection
    };

    // The frame as it goes on the wire: the record (type, sequence, length, data) and its CRC.
    static std::vector<std::uint8_t> WithCrc(const std::uint8_t* record, std::size_t length);

protected:
    // How TransmitFrame sets the sequence byte.
    enum class SequenceMode { New, Current, LastReceived, Reset };

    CSeqCrc16Layer2(CLayer1* layer1, const char* options, const Settings& settings);

    // A received frame with a good CRC: type, sequence, length, data (n + 3 bytes).
    virtual void OnFrame(const std::uint8_t* frame, std::int32_t length) = 0;
    virtual void SendKeepAlive() = 0;
    // The transmit sequence number that follows the given one.
    virtual std::uint8_t NextSequence(std::uint8_t sequence) const = 0;
    // Whether transmitting a frame of this type and length reloads the keep-alive countdown.
    virtual bool ReloadsKeepAlive(std::uint8_t type, std::uint8_t length) const = 0;
    // Turns a user's segment into a record (type, sequence, length, data); false refuses it.
    virtual bool MakeRecord(const std::uint8_t* data, std::int32_t length, Layer2Record& record) = 0;
    // The protocol's own timers; the default runs the acknowledgement wait and the keep-alive.
    virtual void StepTimers(std::int64_t elapsed);
    // Takes the link down: clears it, resets both sequences and empties the queue; a protocol
    // that stops when failed also marks it failed.
    void LinkDown();

    // Writes a record with its sequence byte set by the mode and its CRC appended.
    // False when the medium did not take the frame, which then counts as not sent (a new
    // sequence number is not used up).
    bool TransmitFrame(const Layer2Record& record, SequenceMode mode);
    // A control frame of length 0.
    bool TransmitControl(std::uint8_t type, SequenceMode mode) { return TransmitFrame(Layer2Record{type, 0, 0}, mode); }
    // Sends a record that awaits its acknowledgement (with a new sequence number). A frame the
    // medium did not take awaits it all the same, as a try: true.
    bool SendAwaitingAck(const Layer2Record& record);
    // Transmits a frame that awaits its acknowledgement; one the medium does not take counts as
    // sent all the same: it uses up a new sequence number and holds the keep-alive back.
    void TransmitAwaited(const Layer2Record& record, SequenceMode mode);
    // The next timer step counts from now (after a pause that is no time of the timers).
    void RestartTimerTick() { m_previousTick = GetClock().NowMs(); }
    // One step of the acknowledgement wait; true when it ends the timer step.
    bool StepAckTimer(std::int64_t elapsed);
    void StepKeepAliveTimer(std::int64_t elapsed);
    // A frame for Veltrane and SMART: a segment type, sequence, n, data of exactly n + 3 bytes.
    bool AcceptFrameSegment(const std::uint8_t* data, std::int32_t length, Layer2Record& record);
    // A data segment wrapped as a record of the given type with sequence 0.
    bool WrapDataSegment(std::uint8_t type, const std::uint8_t* data, std::int32_t length, Layer2Record& record);

    const Settings m_settings;
    std::atomic<bool> m_linkFailed{false};
    std::atomic<bool> m_linkUp{false};
    std::uint8_t m_lastReceived;
    std::uint8_t m_txSequence;
    std::int64_t m_keepAliveCountdown;
    bool m_awaitingAck = false;
    bool m_lastWriteFailed = false;
    std::int64_t m_ackCountdown;
    std::int32_t m_retryCount = 0;
    Layer2SendQueue m_sendQueue{3};

private:
    void ReceiveByte(std::uint8_t byte);
    void RunTimers();
    void SendNext();

    std::int64_t m_previousTick;
    int m_rxState = 1;
    std::int32_t m_rxIndex = 0;
    std::uint16_t m_rxCrc = 0xFFFF;
    std::vector<std::uint8_t> m_rxFrame;  // type, sequence, length, data, CRC
    std::int64_t m_frameStart;
    Layer2Record m_lastSent;
};
