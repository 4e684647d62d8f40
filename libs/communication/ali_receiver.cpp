// The ALI receiver (the byte-level recogniser of the record shapes), the record handlers and the
// dialect classes.
#include "communication/ali_layer2.h"

namespace {

bool IsDigit(std::uint8_t byte)
{
    return byte >= '0' && byte <= '9';
}

constexpr std::int32_t kIRecordLength = 13;
constexpr std::int32_t kSRecordMin = 16;

}  // namespace

// In the idle state the byte chooses the record kind; a byte that starts nothing is dropped.
CBaseALILayer2::ByteResult CBaseALILayer2::StartRecord(std::uint8_t byte)
{
    m_rxIndex = 0;
    m_frameStart = GetClock().NowMs();
    m_rxCheckFailed = false;
    if (byte == ACK || byte == NAK) {
        Store(byte);
        m_rxKind = RecordKind::Ack;
        return ByteResult::Complete;
    }
    if (byte == STX) {
        Store(byte);
        m_rxState = RxState::StxSecond;
        return ByteResult::More;
    }
    if (byte == 'H' || (m_dialect.vrnRecords && byte == 'R')) {
        Store(byte);
        m_rxKind = RecordKind::Heartbeat;
        m_rxState = RxState::HeartbeatCr;
        return ByteResult::More;
    }
    const bool request = m_dialect.requestStartsWithLetter ? (byte == 'A' || byte == 'M') : IsDigit(byte);
    if (request) {
        Store(byte);
        m_rxKind = RecordKind::Request;
        m_rxFixedLength = m_dialect.requestLength;
        m_rxState = RxState::Checked;
        return ByteResult::More;
    }
    if (byte == 'U' && m_dialect.uRecordMax > 0) {
        Store(byte);
        m_rxKind = RecordKind::URecord;
        m_rxMaxLength = m_dialect.uRecordMax;
        m_rxState = RxState::CheckedUntilCr;
        return ByteResult::More;
    }
    if (m_dialect.vrnRecords) {
        if (byte == 'I') {
            Store(byte);
            m_rxKind = RecordKind::IRecord;
            m_rxFixedLength = kIRecordLength;
            m_rxState = RxState::Checked;
            return ByteResult::More;
        }
        if (byte == 'M') {
            Store(byte);
            m_rxKind = RecordKind::MRecord;
            m_rxMaxLength = kMaxRecord;
            m_rxState = RxState::CheckedUntilCr;
            return ByteResult::More;
        }
        if (byte == 'S') {
            Store(byte);
            m_rxKind = RecordKind::SRecord;
            m_rxState = RxState::UntilEtx;
            return ByteResult::More;
        }
    }
    return ByteResult::More;
}

// A record of fixed length: its bytes, the check character over all of them, then CR. A wrong
// check character is only reported at the CR position, so the record ends where it should.
CBaseALILayer2::ByteResult CBaseALILayer2::ReceiveChecked(std::uint8_t byte)
{
    Store(byte);
    if (m_rxIndex == m_rxFixedLength - 1) {
        m_rxCheckFailed = byte != CheckCharacter(m_rxRecord, static_cast<std::size_t>(m_rxIndex - 1));
        return ByteResult::More;
    }
    if (m_rxIndex < m_rxFixedLength)
        return ByteResult::More;
    return !m_rxCheckFailed && byte == CR ? ByteResult::Complete : ByteResult::FramingError;
}

// A record that runs to its CR, the byte before the CR being the check character of all bytes
// before it ('U' records also have a length range).
CBaseALILayer2::ByteResult CBaseALILayer2::ReceiveCheckedUntilCr(std::uint8_t byte)
{
    if (m_rxIndex >= m_rxMaxLength)
        return ByteResult::FramingError;
    Store(byte);
    if (byte != CR)
        return ByteResult::More;
    const std::int32_t checkAt = m_rxIndex - 2;
    const bool checked = m_rxRecord[checkAt] == CheckCharacter(m_rxRecord, static_cast<std::size_t>(checkAt));
    const bool longEnough = m_rxKind != RecordKind::URecord || m_rxIndex >= m_dialect.uRecordMin;
    return checked && longEnough ? ByteResult::Complete : ByteResult::FramingError;
}

// A record that runs to its ETX (an STX record or an 'S' record), with a shortest length.
CBaseALILayer2::ByteResult CBaseALILayer2::ReceiveUntilTerminator(std::uint8_t byte, std::uint8_t terminator,
                                                                    std::int32_t minLength)
{
    if (m_rxIndex >= kMaxRecord)
        return ByteResult::FramingError;
    Store(byte);
    if (byte != terminator)
        return ByteResult::More;
    return m_rxIndex >= minLength ? ByteResult::Complete : ByteResult::FramingError;
}

CBaseALILayer2::ByteResult CBaseALILayer2::ReceiveByte(std::uint8_t byte)
{
    switch (m_rxState) {
    case RxState::Idle:
        return StartRecord(byte);
    case RxState::StxSecond:
        if (byte == ACK || byte == NAK) {
            Store(byte);
            m_rxState = RxState::WrappedAckEtx;
            return ByteResult::More;
        }
        m_rxKind = RecordKind::Stx;
        m_rxState = RxState::StxBody;
        return ReceiveUntilTerminator(byte, ETX, m_dialect.minStxRecord);
    case RxState::WrappedAckEtx:
        if (byte != ETX)
            return ByteResult::FramingError;
        // Handled exactly like the bare ACK or NAK.
        m_rxRecord[0] = m_rxRecord[1];
        m_rxIndex = 1;
        m_rxKind = RecordKind::Ack;
        return ByteResult::Complete;
    case RxState::StxBody:
        return ReceiveUntilTerminator(byte, ETX, m_dialect.minStxRecord);
    case RxState::HeartbeatCr:
        if (byte != CR)
            return ByteResult::FramingError;
        Store(byte);
        return ByteResult::Complete;
    case RxState::Checked:
        return ReceiveChecked(byte);
    case RxState::CheckedUntilCr:
        return ReceiveCheckedUntilCr(byte);
    case RxState::UntilEtx:
        return ReceiveUntilTerminator(byte, ETX, kSRecordMin);
    }
    return ByteResult::FramingError;
}

// What a complete record does depends on the end this protocol plays; a record that the present
// end does not expect is dropped without effect.
void CBaseALILayer2::HandleRecord()
{
    const std::uint8_t* record = m_rxRecord;
    const std::int32_t length = m_rxIndex;
    if (!m_emulate) {
        switch (m_rxKind) {
        case RecordKind::Stx:
        case RecordKind::SRecord:
            AcceptFrame();
            DeliverSegment(record, length, 0);
            return;
        case RecordKind::Ack:
            AcceptFrame();
            if (record[0] == ACK)
                OnAck();
            else
                OnNak();
            return;
        case RecordKind::Heartbeat:
            if (record[0] == 'R') {
                AcceptFrame();
                DeliverSegment(record, length, 0);
            }
            return;
        default:
            return;
        }
    }
    switch (m_rxKind) {
    case RecordKind::Heartbeat:
        if (record[0] == 'H') {
            AcceptFrame();
            SendAck();
        }
        return;
    case RecordKind::Request:
    case RecordKind::URecord:
    case RecordKind::IRecord:
    case RecordKind::MRecord:
    case RecordKind::SRecord:
        AcceptFrame();
        DeliverSegment(record, length, 0);
        SendAck();
        return;
    default:
        return;
    }
}

// The dialects. Their numbers: request length (with check character and CR), shortest STX
// record, 'U' record length range, VRN records, heartbeat while up and down, watchdog, retries.
CGTE_ALILayer2::CGTE_ALILayer2(CLayer1* layer1, const char* options)
    : CBaseALILayer2(layer1, options, AliDialect{true, 17, 6, 0, 0, false, 60000, 5000, 75000, 2})
{
}

CPCALILayer2::CPCALILayer2(CLayer1* layer1, const char* options)
    : CBaseALILayer2(layer1, options, AliDialect{false, 14, 5, 27, 86, false, 120000, 5000, 135000, 2})
{
}

CVRNALILayer2::CVRNALILayer2(CLayer1* layer1, const char* options)
    : CBaseALILayer2(layer1, options, AliDialect{false, 25, 6, 30, 89, true, 15000, 5000, 30000, 2})
{
}

CRockwellAliLayer2::CRockwellAliLayer2(CLayer1* layer1, const char* options, std::int32_t minStxRecordLength)
    : CBaseALILayer2(layer1, options, AliDialect{false, 14, minStxRecordLength, 0, 0, false, 60000, 5000, 75000, 2})
{
}

CATnT10DigitAliLayer2::CATnT10DigitAliLayer2(CLayer1* layer1, const char* options)
    : CBaseALILayer2(layer1, options, AliDialect{false, 16, 6, 0, 0, false, 60000, 5000, 75000, 2})
{
}

std::unique_ptr<CLayer2> CGTE_ALILayer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CGTE_ALILayer2>(layer1, options);
}

std::unique_ptr<CLayer2> CPCALILayer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CPCALILayer2>(layer1, options);
}

std::unique_ptr<CLayer2> CVRNALILayer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CVRNALILayer2>(layer1, options);
}

std::unique_ptr<CLayer2> CRockwellAliLayer2::Create(CLayer1* layer1, const char* options, int minStxRecordLength)
{
    return std::make_unique<CRockwellAliLayer2>(layer1, options, minStxRecordLength);
}

std::unique_ptr<CLayer2> CATnT10DigitAliLayer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CATnT10DigitAliLayer2>(layer1, options);
}
