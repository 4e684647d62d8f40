#include "communication/ss7_link.h"

#include "communication/layer1.h"
#include "support/syserrx.h"

#include <cstdint>

namespace {

constexpr std::int32_t kDefaultBitRate = 19200;

std::uint8_t Next(std::uint8_t sequence)
{
    return static_cast<std::uint8_t>((sequence + 1) % kSs7SequenceModulo);
}

std::uint8_t Previous(std::uint8_t sequence)
{
    return static_cast<std::uint8_t>((sequence + kSs7SequenceModulo - 1) % kSs7SequenceModulo);
}

// The distance from `from` forward to `to` on the sequence circle.
std::int32_t Forward(std::uint8_t from, std::uint8_t to)
{
    return (to - from + kSs7SequenceModulo) % kSs7SequenceModulo;
}

}  // namespace

template <typename Record>
typename CSS7LinkLayer2<Record>::TimerValues CSS7LinkLayer2<Record>::ComputeTimers(std::int32_t bitRate)
{
    if (bitRate <= 0) {
        SYSERR_PRINT_VALUE(3, bitRate, "The medium reports no bit rate; the link timers assume 19200 bit/s.");
        bitRate = kDefaultBitRate;
    }
    return {57600000 / bitRate, 3840000 / bitRate, 19200000 / bitRate, 57600 / bitRate,
            57600000 / bitRate, 67200000 / bitRate, 268800000 / bitRate};
}

template <typename Record>
CSS7LinkLayer2<Record>::CSS7LinkLayer2(CLayer1* layer1, const char* options)
    : CLayer2(layer1, options), m_values(ComputeTimers(layer1 ? layer1->GetBitRate() : kDefaultBitRate))
{
}

template <typename Record>
bool CSS7LinkLayer2<Record>::CanSend()
{
    std::lock_guard lock(m_lock);
    return m_queuedCount < kQueueLimit;
}

template <typename Record>
bool CSS7LinkLayer2<Record>::Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    // An empty segment would go out with LI 1 and be taken for a link-status unit.
    if (!data || length < 1 || length > kSs7MaxSegment)
        return false;
    Record record{};
    record.frame[kHeader - 1] = static_cast<std::uint8_t>(length + 1);
    record.frame[kHeader] = static_cast<std::uint8_t>(segmentType);
    std::memcpy(record.frame + kHeader + 1, data, static_cast<std::size_t>(length));
    std::lock_guard lock(m_lock);
    if (m_queuedCount >= kQueueLimit)
        return false;
    m_sendQueue.Put(record);
    ++m_queuedCount;
    m_undelivered = true;
    return true;
}

template <typename Record>
void CSS7LinkLayer2<Record>::Poll(bool& received, bool& pending)
{
    received = false;
    pending = false;
    std::uint8_t buffer[kMaxFrame];
    const std::int32_t count = GetLayer1()->Read(buffer, kMaxFrame);
    if (count < 0) {
        OnEvent(Event::Failure);
        return;
    }
    // Brought up to date first, so that a watchdog restarted by these bytes counts from now.
    UpdateTimers();
    for (std::int32_t i = 0; i < count && i < kMaxFrame; ++i) {
        switch (m_parser.Feed(buffer[i])) {
        case Ss7FrameParser::Step::FrameStarted:
            m_watchdog.Start(m_values.watchdog);
            break;
        case Ss7FrameParser::Step::FrameComplete:
            m_received.Store(m_parser.Frame(), m_parser.FrameLength());
            break;
        case Ss7FrameParser::Step::Nothing:
            break;
        }
    }
    for (int i = 0; i < 2; ++i) {
        Record* record = m_received.TakeToProcess();
        if (!record)
            break;
        ProcessFrame(*record);
    }
    while (Record* record = m_received.TakeToDeliver()) {
        const std::uint8_t li = record->frame[kHeader - 1];
        if (record->discard || li < 2)
            continue;
        if (!IsSegmentType(record->frame[kHeader]))
            PostEvent(kEventDamagedSignalUnit);
        else
            DeliverSegment(record->frame + kHeader + 1, li - 1, record->frame[kHeader]);
    }
    std::lock_guard lock(m_lock);
    SendStep();
    pending = !m_sendQueue.IsEmpty();
    m_undelivered = m_queuedCount > 0 || m_oldestUnacked != Next(m_lastFsnAssigned);
    // Queued segments wait while the window is full (for the peer's acknowledgement) or while the
    // spacing of the next frame runs.
    const Ss7Timer* gate = NextSendGate();
    if (m_nextFsnToSend == m_lastFsnAssigned && m_windowFull)
        m_pendingWaitMs = kWaitsForPeer;
    else if (gate->Busy())
        m_pendingWaitMs = gate->remaining;
    else if (gate == &m_msuTimer && GetLayer1()->GetTxFree() <= kMaxFrame)
        m_pendingWaitMs = kWaitsForPeer;
    else
        m_pendingWaitMs = 0;
}

// The timer that holds back the next frame the send step would write.
template <typename Record>
const Ss7Timer* CSS7LinkLayer2<Record>::NextSendGate() const
{
    if (m_statusToSend != kNoStatus)
        return &m_lssuTimer;
    if (m_fisuOnly)
        return &m_fisuTimer;
    if (m_nextFsnToSend != m_lastFsnAssigned || HasNewMsuWaiting())
        return &m_msuTimer;
    return &m_fisuTimer;
}

template <typename Record>
bool CSS7LinkLayer2<Record>::HasNewMsuWaiting() const
{
    return !m_windowFull && m_queuedCount > 0;
}

template <typename Record>
std::int32_t CSS7LinkLayer2<Record>::PendingWaitMs()
{
    std::lock_guard lock(m_lock);
    return m_pendingWaitMs;
}

template <typename Record>
std::int32_t CSS7LinkLayer2<Record>::TimerWaitMs()
{
    // A poll takes at most two frames from the ring: the rest of a burst is work for now.
    if (m_received.HasUnprocessed())
        return 0;
    // The timers count down at every poll; what has passed since the last one is still to come off.
    const std::int64_t elapsed = m_timersStarted ? std::max<std::int64_t>(0, GetClock().NowMs() - m_lastUpdate) : 0;
    std::int64_t wait = -1;
    for (const Ss7Timer* timer : {&m_lssuTimer, &m_fisuTimer, &m_msuTimer, &m_ackTimer, &m_congestionTimer,
                                  &m_alignmentTimer, &m_watchdog}) {
        const std::int64_t left = timer->Left(elapsed);
        if (left >= 0 && (wait < 0 || left < wait))
            wait = left;
    }
    return wait < 0 ? kNoTimerDue : static_cast<std::int32_t>(std::min<std::int64_t>(wait, INT32_MAX));
}

template <typename Record>
void CSS7LinkLayer2<Record>::ProcessFrame(Record& record)
{
    UpdateTimers();
    const std::uint8_t* frame = record.frame;
    if constexpr (kHeader == kSs7ExpressHeader) {
        if (frame[3] & 0x80)
            PostExpressData({static_cast<std::uint16_t>(frame[3] + 256 * frame[4]), frame[5]});
    }
    const std::uint8_t li = frame[kHeader - 1];
    if (li == 1) {
        switch (frame[kHeader]) {
        case SS7_STATUS_SIOS:
            OnEvent(Event::SiosReceived);
            break;
        case SS7_STATUS_SIO:
            OnEvent(Event::SioReceived);
            break;
        case SS7_STATUS_SIB:
            if (!m_congested) {
                m_congested = true;
                m_congestionTimer.Start(m_values.congestion);
            }
            m_ackTimer.Start(m_values.ack);
            break;
        default:
            break;
        }
        return;
    }
    const std::uint8_t bsn = frame[1] & 0x7F;
    const bool bib = (frame[1] & 0x80) != 0;
    const std::uint8_t fsn = frame[2] & 0x7F;
    const bool fib = (frame[2] & 0x80) != 0;
    if (!CheckBsn(bsn) || !CheckFib(fib, bsn, bib)) {
        record.discard = 1;
        return;
    }
    CheckSequence(record, fsn, li);
    ProcessBsn(bsn, bib);
    OnEvent(li == 0 ? Event::FisuReceived : Event::MsuReceived);
}

// A BSN outside what has been sent is discarded once; a second one before two good frames have
// followed fails the link. False when the frame is to be discarded.
template <typename Record>
bool CSS7LinkLayer2<Record>::CheckBsn(std::uint8_t bsn)
{
    const std::uint8_t lastAcked = Previous(m_oldestUnacked);
    const bool valid = Forward(lastAcked, bsn) <= Forward(lastAcked, m_lastFsnAssigned);
    if (!valid) {
        if (m_abnormalBsn) {
            OnEvent(Event::Failure);
        } else {
            m_abnormalBsn = true;
            m_abnormalBsnFollow = false;
        }
        return false;
    }
    if (m_abnormalBsn) {
        if (!m_abnormalBsnFollow) {
            m_abnormalBsnFollow = true;
            return false;
        }
        m_abnormalBsn = false;
    }
    return true;
}

// The same rule for an unexpected FIB, except while our negative acknowledgement is on its way:
// then the peer's frames still carry the old FIB, and only their acknowledgement counts.
template <typename Record>
bool CSS7LinkLayer2<Record>::CheckFib(bool fib, std::uint8_t bsn, bool bib)
{
    if (fib != m_expectedFib) {
        if (m_abnormalFib) {
            OnEvent(Event::Failure);
        } else if (m_nackSent) {
            ProcessBsn(bsn, bib);
        } else {
            m_abnormalFib = true;
            m_abnormalFibFollow = false;
        }
        return false;
    }
    if (m_abnormalFib) {
        if (!m_abnormalFibFollow) {
            m_abnormalFibFollow = true;
            return false;
        }
        m_abnormalFib = false;
    }
    return true;
}

// Accepts the next MSU in sequence; a repeat of the last one is dropped quietly; anything else
// shows a lost MSU and is answered by a negative acknowledgement.
template <typename Record>
void CSS7LinkLayer2<Record>::CheckSequence(Record& record, std::uint8_t fsn, std::uint8_t li)
{
    if (li >= 2 && fsn == m_nextExpectedFsn) {
        m_nextExpectedFsn = Next(m_nextExpectedFsn);
        m_nackSent = false;
        return;
    }
    record.discard = 1;
    if (fsn == Previous(m_nextExpectedFsn))
        return;
    m_ourBib = !m_ourBib;
    m_expectedFib = !m_expectedFib;
    m_nackSent = true;
}

template <typename Record>
void CSS7LinkLayer2<Record>::ProcessBsn(std::uint8_t bsn, bool bib)
{
    if (Next(bsn) != m_oldestUnacked) {
        EndCongestion();
        m_oldestUnacked = Next(bsn);
        if (m_oldestUnacked == Next(m_lastFsnAssigned))
            m_ackTimer.Stop();
        else
            m_ackTimer.Start(m_values.ack);
        m_windowFull = false;
    }
    if (bib != m_ourFib) {
        // The peer asks for everything unacknowledged again, oldest first.
        EndCongestion();
        m_ourFib = bib;
        m_nextFsnToSend = Previous(m_oldestUnacked);
    }
}

template <typename Record>
void CSS7LinkLayer2<Record>::EndCongestion()
{
    m_congested = false;
    m_congestionTimer.Stop();
}

// At most one frame per call: a link-status unit while not aligned, a FISU while proving, else a
// resent MSU, a new MSU, or a FISU when there is nothing else.
template <typename Record>
void CSS7LinkLayer2<Record>::SendStep()
{
    UpdateTimers();
    if (m_ackTimer.Expired() || m_congestionTimer.Expired()) {
        m_ackTimer.Stop();
        EndCongestion();
        OnEvent(Event::Failure);
    }
    if (m_statusToSend != kNoStatus) {
        if (m_lssuTimer.Busy())
            return;
        m_lssuTimer.Start(m_values.lssu);
        SendLinkStatus();
        return;
    }
    if (m_fisuOnly) {
        if (m_fisuTimer.Busy())
            return;
        m_fisuTimer.Start(m_values.fisu);
        SendFisu();
        return;
    }
    if (m_nextFsnToSend != m_lastFsnAssigned) {
        if (m_msuTimer.Busy())
            return;
        m_msuTimer.Start(m_values.msu);
        m_nextFsnToSend = Next(m_nextFsnToSend);
        if (const Record* record = m_resend.GetAt(m_nextFsnToSend))
            SendFrame(*record, m_nextFsnToSend);
        return;
    }
    if (!m_windowFull && m_queuedCount > 0) {
        if (m_msuTimer.Busy() || GetLayer1()->GetTxFree() <= kMaxFrame)
            return;
        if (SendNewMsu())
            return;
    }
    if (m_fisuTimer.Busy())
        return;
    m_fisuTimer.Start(m_values.fisu);
    SendFisu();
}

template <typename Record>
bool CSS7LinkLayer2<Record>::SendNewMsu()
{
    Record record;
    if (!m_sendQueue.Get(record)) {
        m_queuedCount = 0;  // the count can only have run ahead of an emptied queue
        return false;
    }
    m_msuTimer.Start(m_values.msu);
    --m_queuedCount;
    m_lastFsnAssigned = Next(m_lastFsnAssigned);
    m_nextFsnToSend = m_lastFsnAssigned;
    if (m_oldestUnacked == m_lastFsnAssigned)
        m_ackTimer.Start(m_values.ack);
    m_resend.SetAt(m_lastFsnAssigned, record);
    SendFrame(record, m_lastFsnAssigned);
    if (Previous(Previous(m_oldestUnacked)) == m_lastFsnAssigned)
        m_windowFull = true;
    return true;
}

// Every frame carries the acknowledgement of what was received and our indicator bits. A frame
// the medium does not take is recovered as one lost on the line: a message signal unit stays for
// retransmission until the peer acknowledges it, and status and fill-in units recur. The link
// reports nothing of it, as it reports no other fault of the line.
template <typename Record>
void CSS7LinkLayer2<Record>::SendFrame(const Record& record, std::uint8_t fsn)
{
    std::uint8_t frame[kMaxFrame];
    const std::uint8_t li = record.frame[kHeader - 1];
    std::memcpy(frame + kHeader, record.frame + kHeader, li);
    const std::int32_t length =
        FinishSs7Frame(frame, kHeader, Previous(m_nextExpectedFsn), m_ourBib, fsn, m_ourFib, li);
    std::int32_t answer = 0;
    WriteWhole(frame, length, answer);
}

template <typename Record>
void CSS7LinkLayer2<Record>::SendLinkStatus()
{
    Record record{};
    record.frame[kHeader - 1] = 1;
    record.frame[kHeader] = m_statusToSend;
    m_nextFsnToSend = m_lastFsnAssigned;
    SendFrame(record, m_lastFsnAssigned);
}

template <typename Record>
void CSS7LinkLayer2<Record>::SendFisu()
{
    Record record{};
    m_nextFsnToSend = m_lastFsnAssigned;
    SendFrame(record, m_lastFsnAssigned);
}

template <typename Record>
void CSS7LinkLayer2<Record>::UpdateTimers()
{
    const std::int64_t now = GetClock().NowMs();
    if (!m_timersStarted) {
        m_timersStarted = true;
        m_lastUpdate = now;
        return;
    }
    const std::int64_t elapsed = now - m_lastUpdate;
    m_lastUpdate = now;
    if (elapsed <= 0)
        return;
    for (Ss7Timer* timer : {&m_lssuTimer, &m_fisuTimer, &m_msuTimer, &m_ackTimer, &m_congestionTimer})
        timer->Tick(elapsed);
    if (m_alignmentTimer.Tick(elapsed)) {
        m_alignmentTimer.Stop();
        OnEvent(Event::AlignmentExpired);
    }
    if (m_watchdog.Tick(elapsed)) {
        m_watchdog.Stop();  // until the next frame begins
        OnEvent(Event::Failure);
    }
}

template <typename Record>
void CSS7LinkLayer2<Record>::OnEvent(Event event)
{
    const bool sios = event == Event::SiosReceived;
    const bool failure = event == Event::Failure;
    const bool traffic = event == Event::MsuReceived || event == Event::FisuReceived;
    switch (m_linkState.load()) {
    case OutOfService:
        if (sios || event == Event::SioReceived) {
            m_alignmentTimer.Start(m_values.alignment);
            m_statusToSend = SS7_STATUS_SIO;
            m_linkState = Aligning;
        } else if (failure) {
            m_statusToSend = SS7_STATUS_SIOS;
        }
        break;
    case Aligning:
        if (sios || failure) {
            m_alignmentTimer.Stop();
            m_statusToSend = SS7_STATUS_SIOS;
            m_linkState = OutOfService;
        } else if (traffic || event == Event::AlignmentExpired) {
            m_alignmentTimer.Stop();
            m_fisuOnly = true;
            m_statusToSend = kNoStatus;
            m_fisuTimer.Start(m_values.fisu);
            m_linkState = Proving;
        }
        break;
    case Proving:
        if (sios || failure) {
            m_statusToSend = SS7_STATUS_SIOS;
            m_linkState = OutOfService;
        } else if (traffic) {
            m_fisuOnly = false;
            m_linkState = InService;
        }
        break;
    case InService:
        if (sios || failure || event == Event::SioReceived) {
            m_statusToSend = SS7_STATUS_SIOS;
            ResetSequence();
            m_linkState = OutOfService;
        }
        break;
    default:
        break;
    }
}

// Back to the values of a new link; the segments still queued are dropped with their count.
template <typename Record>
void CSS7LinkLayer2<Record>::ResetSequence()
{
    std::lock_guard lock(m_lock);
    m_lastFsnAssigned = 127;
    m_nextFsnToSend = 127;
    m_oldestUnacked = 0;
    m_queuedCount = 0;
    m_windowFull = false;
    m_ourBib = true;
    m_ourFib = true;
    m_nextExpectedFsn = 0;
    m_expectedFib = true;
    m_nackSent = false;
    m_abnormalBsn = m_abnormalBsnFollow = false;
    m_abnormalFib = m_abnormalFibFollow = false;
    m_ackTimer.Stop();
    EndCongestion();
    Record dropped;
    while (m_sendQueue.Get(dropped)) {
    }
}

template class CSS7LinkLayer2<LAYER2_SS7EXPRMSG>;
template class CSS7LinkLayer2<LAYER2_SS7MSG>;
