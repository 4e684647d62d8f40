#include "communication/layer3.h"

#include "communication/layer1.h"
#include "communication/layer2.h"
#include "communication/strand.h"

#include <algorithm>
#include <cstring>
#include <new>

void CLayer3::SetQueues(StrandErrorQueue* errors, LayerEventQueue* events)
{
    m_errors = errors;
    m_events = events;
}

void CLayer3::PostError(std::int32_t code, std::int32_t value)
{
    if (m_errors)
        m_errors->Post({code, value});
}

CGenLayer3::CGenLayer3(Strand* owner, std::int32_t maxMessageSize)
    : m_owner(owner), m_maxMessageSize(std::max<std::int32_t>(maxMessageSize, 0))
{
}

std::int32_t CGenLayer3::QueueTx(const std::uint8_t* data, std::int32_t length)
{
    // Counted before it can be taken, so that the count never runs behind the list.
    ++m_unsent;
    if (m_sendList.Append(data, length))
        return 1;
    --m_unsent;
    return 0;
}

void CGenLayer3::Flush()
{
    m_sendList.Clear();
    m_unsent = 0;
    m_receiveList.Clear();
    {
        std::lock_guard lock(m_layer3Lock);
        m_receiveCount = 0;
    }
    m_reassembly.reset();
    m_reassemblyLength = 0;
    m_reassembling = false;
    ClearSend();
    m_lastLinkState = false;
}

void CGenLayer3::Attach(CLayer2* protocol)
{
    m_protocol = protocol;
    // A protocol that claims no room at all still gets one byte per segment, never an endless loop.
    if (protocol)
        m_segmentSize = std::max<std::int32_t>(protocol->GetMaxSegmentSize(), 1);
}

void CGenLayer3::Process(bool& idle)
{
    idle = true;
    if (!m_protocol || !m_owner)
        return;
    CLayer1* medium = m_protocol->GetLayer1();
    if (medium && !medium->IsDisconnectHandled()) {
        if (medium->IsDisconnectRequested()) {
            medium->SetDisconnectHandled();
            LinkLost();
            return;
        }
        const bool up = m_protocol->IsLinkUp();
        if (up != m_lastLinkState) {
            m_lastLinkState = up;
            if (!up) {
                LinkLost();
                return;
            }
            m_owner->OnConnect();
        }
    }
    if (m_protocol)
        AnnounceReceived(idle);
    if (m_protocol) {
        TransmitPending();
        if (m_sendInProgress || !m_sendList.IsEmpty())
            idle = false;
    }
}

void CGenLayer3::LinkLost()
{
    m_owner->Disconnect();
    Flush();
    m_owner->OnDisconnect();
}

void CGenLayer3::AnnounceReceived(bool& idle)
{
    std::int32_t length = 0;
    {
        // OnReceive is called after the lock is let go: a callback that disconnects takes the link
        // lock, which the comm-link thread may hold while it waits here to count a message.
        std::lock_guard lock(m_layer3Lock);
        if (m_receiveCount <= 0)
            return;
        if (!m_receiveList.MarkNextUnannounced(length)) {
            // The user has read the counted messages before they were announced; they are gone,
            // so the count starts afresh instead of reporting them again at every pass.
            m_receiveCount = 0;
            PostError(STRAND_ERR_RECEIVE_COUNT, 0);
            return;
        }
        if (--m_receiveCount != 0)
            idle = false;
    }
    m_owner->OnReceive(length);
}

bool CGenLayer3::Offer(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    if (m_protocol->Send(data, length, segmentType)) {
        m_handedSegments = true;
        return true;
    }
    PostError(STRAND_ERR_SEGMENT_REFUSED, 0);
    return false;
}

void CGenLayer3::ClearSend()
{
    m_current = {};
    m_sendOffset = 0;
    m_sendInProgress = false;
}

// Hands segments to the protocol while it takes them. A refused segment ends the step: a refused
// middle or last segment is offered again at the next step, the message of a refused whole or first
// segment is dropped. Callbacks may disconnect, which detaches the protocol.
void CGenLayer3::TransmitPending()
{
    while (m_protocol && m_protocol->CanSend()) {
        if (m_sendInProgress) {
            const std::int32_t length = static_cast<std::int32_t>(m_current.size());
            const std::int32_t remainder = length - m_sendOffset;
            if (remainder > m_segmentSize) {
                if (!Offer(m_current.data() + m_sendOffset, m_segmentSize, SegmentMiddle))
                    return;
                m_sendOffset += m_segmentSize;
            } else {
                if (!Offer(m_current.data() + m_sendOffset, remainder, SegmentLast))
                    return;
                ClearSend();
                --m_unsent;
                m_owner->OnSent(length);
            }
            continue;
        }
        auto message = m_sendList.PopFirst();
        if (!message)
            return;
        const std::int32_t length = static_cast<std::int32_t>(message->size());
        if (length > m_segmentSize) {
            if (!Offer(message->data(), m_segmentSize, SegmentFirst)) {
                --m_unsent;  // dropped
                return;
            }
            m_current = std::move(*message);
            m_sendOffset = m_segmentSize;
            m_sendInProgress = true;
        } else {
            if (!Offer(message->data(), length, SegmentWhole)) {
                --m_unsent;  // dropped
                return;
            }
            --m_unsent;
            m_owner->OnSent(length);
        }
    }
}

void CGenLayer3::StoreReceived(const std::uint8_t* data, std::int32_t length)
{
    if (!m_receiveList.Append(data, length)) {
        PostError(STRAND_ERR_SEGMENT_NOT_STORED, 0);
        return;
    }
    {
        std::lock_guard lock(m_layer3Lock);
        ++m_receiveCount;
    }
    m_owner->PulseEvent();
}

// A partial message that cannot be completed is dropped whole; its remaining segments are then
// refused until the next first segment.
void CGenLayer3::DropPartial()
{
    m_reassemblyLength = 0;
    m_reassembling = false;
    PostError(STRAND_ERR_SEGMENT_NOT_STORED, 0);
}

void CGenLayer3::ReceiveSegment(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    if (segmentType < SegmentWhole || segmentType > SegmentLast)
        return;
    if (length < 0 || (length > 0 && !data)) {
        PostError(STRAND_ERR_SEGMENT_NOT_STORED, 0);
        return;
    }
    if (segmentType == SegmentWhole) {
        m_reassembly.reset();
        m_reassemblyLength = 0;
        m_reassembling = false;
        // The user reads into a buffer of the maximum size: a longer message could never be read
        // and would block every later one.
        if (length > m_maxMessageSize)
            PostError(STRAND_ERR_SEGMENT_NOT_STORED, 0);
        else
            StoreReceived(data, length);
        return;
    }
    if (segmentType == SegmentFirst) {
        if (!m_reassembly)
            m_reassembly.reset(new (std::nothrow) std::uint8_t[m_maxMessageSize > 0 ? m_maxMessageSize : 1]);
        if (!m_reassembly || length > m_maxMessageSize) {
            DropPartial();
            return;
        }
        if (length > 0)
            std::memcpy(m_reassembly.get(), data, static_cast<std::size_t>(length));
        m_reassemblyLength = length;
        m_reassembling = true;
        return;
    }
    // Middle and last segments continue a message begun by a first segment; without one (lost,
    // or dropped as too long) they would join unrelated data into a false message.
    if (!m_reassembly || !m_reassembling || length > m_maxMessageSize - m_reassemblyLength) {
        DropPartial();
        return;
    }
    if (length > 0)
        std::memcpy(m_reassembly.get() + m_reassemblyLength, data, static_cast<std::size_t>(length));
    m_reassemblyLength += length;
    if (segmentType == SegmentLast) {
        StoreReceived(m_reassembly.get(), m_reassemblyLength);
        m_reassemblyLength = 0;
        m_reassembling = false;
    }
}
