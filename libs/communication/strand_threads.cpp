// The endpoint's two worker threads.
#include "communication/layer1.h"
#include "communication/layer2.h"
#include "communication/strand.h"
#include "communication/thread_priority.h"
#include "support/syserrx.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <exception>

namespace {
constexpr int kPauseMs = 10;
constexpr std::int32_t kLayer1Unset = -1;
constexpr std::int32_t kLayer1Socket = 2;

void Pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
}
}  // namespace

// One pass after the other: wait when the last pass found nothing to do, else run layer 3 and
// hand out at most one entry of each report queue. A busy thread yields for 10 ms after every
// SessionThreadIteration + 1 busy passes (never, when that value is negative).
// The idle wait has no time limit: layer 3 keeps no timer, and everything that gives a pass work
// sets the event (a message written, read or received, a report queued, the link's state turning
// or the medium asking to disconnect, Connect, Disconnect and Shutdown).
void Strand::SessionThread()
{
    bool idle = false;
    std::int32_t busy = 0;
    while (m_sessionRun) {
        try {
            if (idle) {
                m_event.Wait(platform::Event::Infinite);
                busy = 0;
            } else {
                bool linkDown = false;
                {
                    std::lock_guard session(m_sessionLock);
                    CLayer2* protocol = m_layer3 ? m_layer3->GetProtocol() : nullptr;
                    linkDown = protocol && !protocol->IsLinkUp();
                }
                if (linkDown)
                    Pause();
            }
            if (!m_sessionRun)
                break;
            SessionPass(idle);
            if (!idle && m_sessionThreadIteration >= 0 && ++busy > m_sessionThreadIteration) {
                Pause();
                busy = 0;
            }
        } catch (const std::exception& e) {
            SYSERR_PRINT(4, "Exception caught in the session thread: %s", e.what());
        } catch (...) {
            SYSERR_PRINT(4, "Exception caught in the session thread");
        }
    }
    m_sessionTid = 0;
    m_sessionDone.Set();
}

void Strand::SessionPass(bool& idle)
{
    {
        std::lock_guard session(m_sessionLock);
        idle = true;
        if (m_layer3 && m_layer3->GetProtocol())
            m_layer3->Process(idle);
        if (m_layer3 && m_layer3->TakeHandedSegments())
            m_commLinkWake.Signal();
    }
    tag_StrandError error;
    if (m_errors.Get(error)) {
        idle = false;
        OnError(error.code, error.value);
    }
    tag_LayerEvent event;
    if (m_layerEvents.Get(event)) {
        idle = false;
        OnLayerEvent(event.code);
    }
    ExpressData express;
    if (m_express.Get(express)) {
        idle = false;
        OnExpressData(static_cast<std::int32_t>(express.value) | (static_cast<std::int32_t>(express.extra) << 16));
    }
}

// A socket medium connects later, on its own worker thread: the protocol is polled only once
// the connection is up.
bool Strand::WaitForMedium()
{
    while (m_commLinkRun) {
        const std::int32_t type = m_layer1Type;
        if (type != kLayer1Unset && (type != kLayer1Socket || (m_layer1 && m_layer1->IsConnected())))
            return true;
        WaitForWork(-1, 0, kPauseMs);
    }
    return false;
}

// Waits at most timeoutMs (kNoTimeLimit: until something happens) for the descriptor's events
// (none when it is -1) or for a wake-up (work handed down by the session thread, the medium
// connected, or Disconnect), and takes the wake-up.
void Strand::WaitForWork(int descriptor, short events, int timeoutMs)
{
    if (timeoutMs > 0 || timeoutMs == kNoTimeLimit)
        platform::WaitSocket(descriptor, events, m_commLinkWake.Fd(), timeoutMs);
    m_commLinkWake.Clear();
}

// How long the comm-link thread waits at most. A medium that is still connecting on a worker of
// its own, which wakes the thread once it has, can neither carry the protocol's frames nor bring
// any, so the protocol's timers have nothing to do until then: the wait has no limit. A medium
// that has no descriptor to wait on (and does not wake the thread), or a clock that is not the
// steady one (a test's, which may jump ahead), is looked at every pause; otherwise the wait lasts
// until the protocol's next timer, without a limit while none runs, cut short by the medium and
// by the other threads' wake-ups: a link at rest wakes only when its own timers fall due.
int Strand::CommLinkWaitMs(int descriptor, bool wakesWhenConnected, bool pending, std::int32_t pendingWait,
                           std::int32_t timerWait, bool writeRefused) const
{
    if (descriptor < 0 && wakesWhenConnected && m_clock == &platform::DefaultClock())
        return kNoTimeLimit;
    const auto shorter = [](std::int32_t wait, std::int32_t bound) {
        return wait == kNoTimeLimit ? bound : std::min(wait, bound);
    };
    std::int32_t timeout = timerWait == CLayer2::kNoTimerDue ? kNoTimeLimit : timerWait;
    if (pending && pendingWait > 0)
        timeout = shorter(timeout, pendingWait);
    if ((descriptor < 0 && !wakesWhenConnected) || m_clock != &platform::DefaultClock() || writeRefused)
        timeout = shorter(timeout, kPauseMs);
    // A frame the medium refused is tried again when the medium has room, or after a pause.
    if (writeRefused && timeout <= 0)
        timeout = kPauseMs;
    return timeout;
}

// Polls the protocol under the link lock. While the medium has bytes waiting, or the protocol has
// something it can do now, the next poll follows at once. Otherwise the thread waits on the
// medium: until bytes arrive, until it can take the frame the protocol could not write, or until
// the protocol's next timer falls due, whichever comes first; Disconnect and work handed down cut
// the wait short. A medium without a descriptor is waited on for the pause at most, one that is
// still connecting until it has.
void Strand::CommLinkThread()
{
    if (WaitForMedium()) {
        while (m_commLinkRun) {
            try {
                bool received = false;
                bool pending = false;
                std::int32_t pendingWait = 0;
                std::int32_t timerWait = 0;
                bool writeRefused = false;
                bool linkUp = false;
                {
                    std::lock_guard link(m_linkLock);
                    m_layer2->Poll(received, pending);
                    pendingWait = pending ? m_layer2->PendingWaitMs() : CLayer2::kWaitsForPeer;
                    timerWait = m_layer2->TimerWaitMs();
                    writeRefused = m_layer2->IsWriteRefused();
                    linkUp = m_layer2->IsLinkUp();
                }
                // The session thread reports the link's turns and sleeps until told of one: it is
                // told after every poll that finds the link otherwise than it last reported it
                // (however the protocol came to change, and whichever thread looked first).
                if (received || linkUp != m_layer3->LastLinkState())
                    m_event.Set();
                if (m_sentWaiters > 0)
                    m_polled.Set();
                if (m_layer1->GetRxPending() != 0)
                    continue;
                if (pending && pendingWait == 0 && !writeRefused && m_layer2->IsLinkUp())
                    continue;
                if (timerWait == 0 && !writeRefused)
                    continue;
                const int descriptor = m_layer1->WaitDescriptor();
                const bool wakesWhenConnected = descriptor < 0 && m_layer1->WakesWhenConnected();
                const int timeout =
                    CommLinkWaitMs(descriptor, wakesWhenConnected, pending, pendingWait, timerWait, writeRefused);
                const short events = writeRefused ? static_cast<short>(POLLIN | POLLOUT) : static_cast<short>(POLLIN);
                WaitForWork(descriptor, events, timeout);
            } catch (const std::exception& e) {
                SYSERR_PRINT(4, "Exception caught in the comm-link thread: %s", e.what());
                WaitForWork(-1, 0, kPauseMs);
            } catch (...) {
                SYSERR_PRINT(4, "Exception caught in the comm-link thread");
                WaitForWork(-1, 0, kPauseMs);
            }
        }
    }
    m_commLinkTid = 0;
    m_commLinkDone.Set();
}
