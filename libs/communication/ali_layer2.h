// The ALI protocols: the link between a dispatch position and an ALI computer (the computer that
// answers a caller's number with the caller's address record). The user writes and reads whole
// ALI records; the protocol adds no framing, but acknowledges, retransmits, sends heartbeats and
// watches the link.
//
// Either end of the link can be played. The console end (the default) sends heartbeats and the
// user's records, waits for an ACK of each and hands up the records of the ALI computer. With the
// option "EmulateALIComputer" this end plays the ALI computer: it acknowledges heartbeats and
// requests, hands the requests up and sends the user's records without waiting for answers.
//
// CBaseALILayer2 is the common engine; each dialect class only tells it which record shapes its
// peer uses and how its timers are set.
#pragma once

#include "communication/layer2.h"
#include "communication/layer2_send_queue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// What distinguishes the dialects: the record shapes their receiver recognises and their timers.
struct AliDialect {
    bool requestStartsWithLetter;  // 'A' or 'M' (else a digit)
    std::int32_t requestLength;    // with the check character and the CR
    std::int32_t minStxRecord;     // the shortest STX record, STX and ETX included
    std::int32_t uRecordMin;       // 'U' record length range with its CR; 0 when there is none
    std::int32_t uRecordMax;
    bool vrnRecords;               // 'I', 'M' and 'S' records and the 'R' heartbeat
    std::int32_t heartbeatUp;      // heartbeat interval while the link is up
    std::int32_t heartbeatDown;    // ... and while it is down
    std::int32_t watchdog;         // the emulating end's link watchdog
    std::int32_t retryLimit;       // retransmissions before the link is taken down
};

class CBaseALILayer2 : public CLayer2 {
public:
    static constexpr std::int32_t kMaxRecord = 1010;

    static constexpr std::uint8_t STX = 0x02;
    static constexpr std::uint8_t ETX = 0x03;
    static constexpr std::uint8_t ACK = 0x06;
    static constexpr std::uint8_t CR = 0x0D;
    static constexpr std::uint8_t NAK = 0x15;

    // Layer events and errors.
    static constexpr std::int32_t kEventFramingError = 4096;
    static constexpr std::int32_t kEventFrameTimeout = 4097;
    static constexpr std::int32_t kErrorRead = 4098;

    CBaseALILayer2(CLayer1* layer1, const char* options, const AliDialect& dialect);

    bool IsLinkUp() override { return m_linkUp; }
    void Poll(bool& received, bool& pending) override;
    bool CanSend() override;
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;
    std::int32_t GetMaxSegmentSize() override { return kMaxRecord; }

    // '0' + ((-(sum of (byte - '0'))) AND 7): a character '0' to '7'.
    static std::uint8_t CheckCharacter(const std::uint8_t* data, std::size_t length);

    bool IsEmulating() const { return m_emulate; }

protected:
    virtual void SendHeartbeat();
    virtual void Retransmit();
    virtual void SendAck();
    virtual void SendNak();
    virtual void OnAck();
    virtual void OnNak();

private:
    enum class RecordKind { Ack, Stx, Heartbeat, Request, URecord, IRecord, MRecord, SRecord };
    enum class RxState { Idle, StxSecond, WrappedAckEtx, StxBody, HeartbeatCr, Checked, CheckedUntilCr, UntilEtx };
    enum class ByteResult { More, Complete, FramingError };

    // False when the medium did not take the record, which then counts as not sent.
    bool TransmitRecord(const std::uint8_t* data, std::size_t length);
    void AcceptFrame();
    void LinkDown();
    void RunTimers();
    void SendNext();

    // Receiver.
    ByteResult ReceiveByte(std::uint8_t byte);
    ByteResult StartRecord(std::uint8_t byte);
    ByteResult ReceiveChecked(std::uint8_t byte);
    ByteResult ReceiveCheckedUntilCr(std::uint8_t byte);
    ByteResult ReceiveUntilTerminator(std::uint8_t byte, std::uint8_t terminator, std::int32_t minLength);
    void Store(std::uint8_t byte) { m_rxRecord[m_rxIndex++] = byte; }
    void HandleRecord();

    const AliDialect m_dialect;
    std::atomic<bool> m_linkUp{false};
    const bool m_emulate;
    std::int64_t m_heartbeatCountdown = 2000;
    std::int64_t m_heartbeatUp;
    std::int64_t m_heartbeatDown;
    std::int64_t m_watchdogCountdown = 75000;
    std::int64_t m_watchdogReload;
    std::int64_t m_ackCountdown = 2000;
    std::int64_t m_ackTimeout = 2000;
    bool m_awaitingAck = false;
    std::int32_t m_retryCount = 0;
    const std::int32_t m_retryLimit;
    std::int64_t m_previousTick;
    Layer2Record m_lastSent;
    Layer2SendQueue m_sendQueue{2};

    RxState m_rxState = RxState::Idle;
    RecordKind m_rxKind = RecordKind::Ack;
    std::int32_t m_rxIndex = 0;
    std::uint8_t m_rxRecord[kMaxRecord] = {};
    std::int32_t m_rxFixedLength = 0;  // of a request or 'I' record
    std::int32_t m_rxMaxLength = 0;    // of a record that runs to its CR
    bool m_rxCheckFailed = false;
    bool m_errorReported = false;
    std::int64_t m_frameStart;
    std::int64_t m_frameTimeout = 1800;
};

// Letter requests 'A' and 'M' (layer-2 types 2 and 6).
class CGTE_ALILayer2 : public CBaseALILayer2 {
public:
    CGTE_ALILayer2(CLayer1* layer1, const char* options);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);
};

// 12-digit requests and 'U' records (layer-2 type 4).
class CPCALILayer2 : public CBaseALILayer2 {
public:
    CPCALILayer2(CLayer1* layer1, const char* options);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);
};

// 23-digit requests and 'I', 'M', 'S', 'U' and 'R' records (layer-2 type 5).
class CVRNALILayer2 : public CBaseALILayer2 {
public:
    CVRNALILayer2(CLayer1* layer1, const char* options);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);
};

// 12-character requests; the shortest STX record is 5 bytes for type 7, 6 for types 8 to 10.
class CRockwellAliLayer2 : public CBaseALILayer2 {
public:
    CRockwellAliLayer2(CLayer1* layer1, const char* options, std::int32_t minStxRecordLength);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);
};

// 14-digit requests (layer-2 type 11).
class CATnT10DigitAliLayer2 : public CBaseALILayer2 {
public:
    CATnT10DigitAliLayer2(CLayer1* layer1, const char* options);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);
};
