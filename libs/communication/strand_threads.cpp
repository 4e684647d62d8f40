// The endpoint's two worker threads.
#include "communication/layer1.h"
#include "communication/layer2.h"
#include "communication/strand.h"
#include "communication/thread_priority.h"
#include "support/syserrx.h"

#include <chrono>
#include <exception>

namespace {
constexpr int kIdleWaitMs = 200;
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
void Strand::SessionThread()
{
    bool idle = false;
    std::int32_t busy = 0;
    while (m_sessionRun) {
        try {
            if (idle) {
                m_event.Wait(kIdleWaitMs);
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
            m_commLinkWake.Set();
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
        m_commLinkWake.Wait(kPauseMs);
    }
    return false;
}

// Polls the protocol under the link lock. While the medium has bytes waiting the next poll
// follows at once; otherwise, unless the link is up with work pending, it pauses 10 ms (cut short
// by Disconnect).
void Strand::CommLinkThread()
{
    if (WaitForMedium()) {
        while (m_commLinkRun) {
            try {
                bool received = false;
                bool pending = false;
                {
                    std::lock_guard link(m_linkLock);
                    m_layer2->Poll(received, pending);
                }
                if (received)
                    m_event.Set();
                if (m_layer1->GetRxPending() != 0)
                    continue;
                if (!pending || !m_layer2->IsLinkUp())
                    m_commLinkWake.Wait(kPauseMs);
            } catch (const std::exception& e) {
                SYSERR_PRINT(4, "Exception caught in the comm-link thread: %s", e.what());
                m_commLinkWake.Wait(kPauseMs);
            } catch (...) {
                SYSERR_PRINT(4, "Exception caught in the comm-link thread");
                m_commLinkWake.Wait(kPauseMs);
            }
        }
    }
    m_commLinkTid = 0;
    m_commLinkDone.Set();
}
