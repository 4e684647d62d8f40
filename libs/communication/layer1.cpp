/*
 * Carries a medium's reports to the endpoint's queues and its connection changes to the owner. One
 * lock covers the queue pointers and the early errors, so a report never meets half-attached
 * queues. Events raised without a queue are dropped.
 */
#include "communication/layer1.h"

#include "communication/strand.h"

namespace {
// As many as the error queue itself keeps.
constexpr std::size_t kMaxEarlyErrors = 101;
}

void CLayer1::PostError(std::int32_t code, std::int32_t value)
{
    std::lock_guard lock(m_queueLock);
    if (m_errors)
        m_errors->Post({code, value});
    else if (m_earlyErrors.size() < kMaxEarlyErrors)
        m_earlyErrors.push_back({code, value});
}

void CLayer1::PostEvent(std::int32_t code)
{
    std::lock_guard lock(m_queueLock);
    if (m_events)
        m_events->Post({code});
}

void CLayer1::SetQueues(StrandErrorQueue* errors, LayerEventQueue* events)
{
    std::lock_guard lock(m_queueLock);
    m_errors = errors;
    m_events = events;
    // Posted under the lock, so early errors precede newer ones.
    if (m_errors)
        for (const auto& error : m_earlyErrors)
            m_errors->Post(error);
    m_earlyErrors.clear();
}

void CLayer1::RequestDisconnect()
{
    // Set before the pulse, so the woken thread finds the request.
    m_disconnectRequest = true;
    if (m_owner)
        m_owner->PulseEvent();
}

void CLayer1::ConnectedNotice()
{
    if (m_owner)
        m_owner->WakeCommLink();
}
