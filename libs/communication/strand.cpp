/*
 * Runs one endpoint of a layered link. Connect builds the medium, then the protocol on top of it,
 * attaches layer 3, which outlives the connection, and starts the thread that polls them. Write
 * queues into layer 3 and Read takes from it; both then wake the session thread. Disconnect parts
 * protocol and layer 3, joins the link thread and only then frees the layers. The session lock
 * serialises Connect and Disconnect, while m_layersLock covers short looks at the layer pointers.
 */
#include "communication/strand.h"

#include "communication/debug_text.h"
#include "communication/layer1.h"
#include "communication/layer2.h"
#include "communication/layer_types.h"
#include "communication/strand_registry.h"
#include "communication/thread_priority.h"
#include "platform/process.h"
#include "support/syserrx.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <new>
#include <system_error>

namespace {
// Layer-2 types with a rule of their own in Write.
constexpr std::int32_t kLayer2Basic = 19;         // accepts messages while its link is down
constexpr std::int32_t kLayer2ReceiveOnly = 23;
constexpr std::int32_t kLayer1Socket = 2;
// How long Disconnect and Shutdown wait for a thread before they log that it is late.
constexpr int kThreadStopWarningMs = 4000;
}  // namespace

// A negative size becomes 0, and then Write accepts no length at all: 0 is refused as empty and 1
// as too long.
Strand::Strand(std::int32_t maxMessageSize) : m_maxMessageSize(std::max<std::int32_t>(maxMessageSize, 0))
{
    m_layer3.reset(new (std::nothrow) CGenLayer3(this, m_maxMessageSize));
    if (m_layer3)
        m_layer3->SetQueues(&m_errors, &m_layerEvents);
    m_errors.SetEvent(&m_event);
    m_layerEvents.SetEvent(&m_event);
    m_express.SetEvent(&m_event);

    // Without registry values the presets stand: 10 from the member's initialiser, and above
    // normal for the priority.
    std::uint32_t value = 0;
    if (ReadStrandRegistryValue("SessionThreadIteration", value) == 0)
        m_sessionThreadIteration = static_cast<std::int32_t>(value);
    std::uint32_t priority = static_cast<std::uint32_t>(THREAD_PRIORITY_ABOVE_NORMAL);
    ReadStrandRegistryValue("SessionThreadPriority", priority);

    // The thread id is known before the constructor returns, so the priority can be changed at
    // once. A promise, unlike an event on this stack, may be let go while the thread still holds it.
    std::promise<void> started;
    auto running = started.get_future();
    try {
        m_sessionThread = std::thread([this, started = std::move(started), priority]() mutable {
            // Named, so that whoever looks at a running program sees which thread does what.
            ::pthread_setname_np(::pthread_self(), "strand-session");
            m_sessionTid = platform::CurrentThreadId();
            ApplyThreadPriority(m_sessionTid, static_cast<std::int32_t>(priority));
            started.set_value();
            SessionThread();
        });
        running.wait();
    } catch (const std::system_error&) {
        // Connect reports it (-10020).
    }
}

Strand::~Strand()
{
    Shutdown();
}

void Strand::Shutdown()
{
    // Cleared before Disconnect, so that a Connect which begins after this is turned away instead
    // of building new layers during the shutdown.
    m_sessionRun = false;
    Disconnect();
    m_event.Set();
    if (!m_sessionThread.joinable())
        return;
    if (!SYSERR_ASSERT(std::this_thread::get_id() != m_sessionThread.get_id()))
        return;  // an endpoint cannot be stopped from its own callback
    // The 4000 ms only decide when a late thread is logged; the join then waits without limit,
    // since the thread still uses this object.
    if (!m_sessionDone.Wait(kThreadStopWarningMs))
        SYSERR_PRINT(3, "The session thread has not stopped yet; waiting for it");
    m_sessionThread.join();
}

std::unique_ptr<CLayer1> Strand::CreateLayer1(std::int32_t type, const char* address, std::int32_t* result,
                                              int* acceptedSocket)
{
    return CreateLayer1ByType(type, address, result, acceptedSocket);
}

std::unique_ptr<CLayer2> Strand::CreateLayer2(std::int32_t type, CLayer1* layer1, const char* options)
{
    return CreateLayer2ByType(type, layer1, options);
}

std::int32_t Strand::FailConnect(std::int32_t error, std::int32_t result, const char* debugText)
{
    m_errors.Post({error, 0});
    if (debugText)
        OutputDebugText(debugText);
    return result;
}

std::int32_t Strand::Connect(std::int32_t layer2Type, const char* layer2Options, std::int32_t layer1Type,
                             const char* layer1Address, int* acceptedSocket)
{
    if (!m_sessionThread.joinable() || !m_sessionRun)
        return STRAND_E_NO_SESSION_THREAD;
    auto mediumExists = [this] {
        std::lock_guard layers(m_layersLock);
        return m_layer1 != nullptr;
    };
    // Looked at first without the session lock, so a caller on a connected endpoint is answered
    // without waiting for a callback that holds that lock.
    if (mediumExists())
        return STRAND_E_MEDIUM_EXISTS;

    std::lock_guard session(m_sessionLock);
    if (!m_layer3)
        return STRAND_E_NO_LAYER3;
    if (mediumExists())  // another thread connected while this one waited for the lock
        return STRAND_E_MEDIUM_EXISTS;
    m_layer3->Flush();
    m_layer1Type = layer1Type;
    m_layer2Type = layer2Type;

    std::int32_t result = 0;
    std::unique_ptr<CLayer1> medium;
    try {
        medium = CreateLayer1(layer1Type, layer1Address, &result, acceptedSocket);
    } catch (const std::exception& e) {
        SYSERR_PRINT(4, "Exception caught building the medium: %s", e.what());
    }
    if (!medium)
        return FailConnect(STRAND_ERR_UNKNOWN_LAYER1, STRAND_E_UNKNOWN_LAYER1, "(Strand::Connect)  error: unknown Layer1\n");
    medium->SetOwner(this);
    medium->SetClock(*m_clock);
    // The queues come before the result check, so that the error which explains a refused
    // address reaches the user too.
    medium->SetQueues(&m_errors, &m_layerEvents);
    if (result != 0)
        return result;
    // An accepted socket is already connected, so Open is skipped. That takes both the cell and
    // type 2; a cell passed with another type still goes through Open.
    const bool adopted = acceptedSocket && layer1Type == kLayer1Socket;
    if (!adopted && medium->Open() != 0) {
        std::lock_guard layers(m_layersLock);
        m_lastOpenFailure = medium->OpenFailure();
        return STRAND_E_OPEN_FAILED;
    }

    std::unique_ptr<CLayer2> protocol;
    try {
        protocol = CreateLayer2(layer2Type, medium.get(), layer2Options);
    } catch (const std::exception& e) {
        SYSERR_PRINT(4, "Exception caught building the protocol: %s", e.what());
    }
    if (!protocol) {
        medium->Close();
        return FailConnect(STRAND_ERR_UNKNOWN_LAYER2, STRAND_E_UNKNOWN_LAYER2, "(Strand::Connect)  error: unknown Layer2\n");
    }
    protocol->SetQueues(&m_errors, &m_layerEvents, &m_express);
    protocol->SetLayer3(m_layer3.get());
    // The wiring is finished before m_layer2 is published below, so Write and IsConnected cannot
    // meet a half-connected protocol.
    m_layer3->Attach(protocol.get());
    const bool acceptOnly = medium->IsAcceptOnly();
    {
        std::lock_guard layers(m_layersLock);
        m_layer1 = std::move(medium);
        m_layer2 = std::move(protocol);
    }
    m_event.Set();
    // An accept-only medium gets no comm-link thread, and StopCommLinkThread later finds nothing
    // to join.
    if (acceptOnly)
        return STRAND_OK;
    const std::int32_t started = StartCommLinkThread();
    if (started != STRAND_OK) {
        // Takes back the publication above; layers left in place would make the next Connect fail
        // with STRAND_E_MEDIUM_EXISTS.
        m_layer3->Detach();
        ReleaseLayers();
        return FailConnect(STRAND_ERR_COMMLINK_THREAD, started, nullptr);
    }
    return STRAND_OK;
}

std::string Strand::LastOpenFailure()
{
    std::lock_guard layers(m_layersLock);
    return m_lastOpenFailure;
}

std::int32_t Strand::StartCommLinkThread()
{
    std::uint32_t value = 0;
    const bool hasPriority = ReadStrandRegistryValue("CommLinkThreadPriority", value) == 0;
    const int priority = static_cast<std::int32_t>(value);
    // Both are set before the thread exists: it must not find the flag still false, and a done
    // event left over from an earlier connection would hide a late stop.
    m_commLinkRun = true;
    m_commLinkDone.Reset();
    std::promise<void> started;
    auto running = started.get_future();
    try {
        m_commLinkThread = std::thread([this, started = std::move(started), hasPriority, priority]() mutable {
            ::pthread_setname_np(::pthread_self(), "strand-link");
            m_commLinkTid = platform::CurrentThreadId();
            if (hasPriority)
                ApplyThreadPriority(m_commLinkTid, priority);
            started.set_value();
            CommLinkThread();
        });
        running.wait();
    } catch (const std::system_error&) {
        m_commLinkRun = false;
        return STRAND_E_THREAD_START;
    }
    return STRAND_OK;
}

void Strand::StopCommLinkThread()
{
    // The flag goes down before the wake signal; in the other order the thread could wake, see it
    // still true and go back to waiting.
    m_commLinkRun = false;
    if (!m_commLinkThread.joinable())
        return;
    m_commLinkWake.Signal();
    if (!m_commLinkDone.Wait(kThreadStopWarningMs))
        SYSERR_PRINT(3, "The comm-link thread has not stopped yet; waiting for it");
    m_commLinkThread.join();
}

std::int32_t Strand::Disconnect()
{
    // The comm-link thread cannot wait for itself; nothing running on it calls here.
    if (!SYSERR_ASSERT(m_commLinkTid == 0 || m_commLinkTid != platform::CurrentThreadId()))
        return STRAND_OK;
    std::lock_guard session(m_sessionLock);
    {
        // Taking the link lock lets a running poll finish before the two layers are parted. It is
        // released before StopCommLinkThread, because joining a thread that waits for this lock
        // would never end.
        std::lock_guard link(m_linkLock);
        if (m_layer2)
            m_layer2->SetLayer3(nullptr);
        if (m_layer3)
            m_layer3->Detach();
    }
    if (m_layer3)
        m_layer3->Flush();
    m_event.Set();
    StopCommLinkThread();
    ReleaseLayers();
    return STRAND_OK;
}

// Deletes the protocol, then closes and deletes the medium (no thread uses them any more).
void Strand::ReleaseLayers()
{
    std::unique_ptr<CLayer2> protocol;
    std::unique_ptr<CLayer1> medium;
    {
        // The pointers are emptied under the lock, but destruction and Close run outside it, so
        // Write, Read and IsConnected see the end of the connection without waiting for a slow
        // close.
        std::lock_guard layers(m_layersLock);
        protocol = std::move(m_layer2);
        medium = std::move(m_layer1);
    }
    // The protocol goes first because it was built on a raw pointer to the medium.
    protocol.reset();
    if (medium)
        medium->Close();
}

std::int32_t Strand::Write(const void* data, std::int32_t length)
{
    if (!m_layer3)
        return STRAND_E_NO_LAYER3;
    // Held to the end, so ReleaseLayers cannot take the protocol away between the null check and
    // IsLinkUp.
    std::lock_guard layers(m_layersLock);
    if (!m_layer2)
        return STRAND_E_NOT_CONNECTED;
    const std::int32_t type = m_layer2Type;
    if (type == kLayer2ReceiveOnly)
        return STRAND_E_RECEIVE_ONLY;
    if (length < 1)
        return STRAND_E_EMPTY;
    if (length > m_maxMessageSize)
        return STRAND_E_TOO_LONG;
    if (type != kLayer2Basic && !m_layer2->IsLinkUp())
        return STRAND_E_LINK_DOWN;
    if (!m_layer3->QueueTx(static_cast<const std::uint8_t*>(data), length))
        return STRAND_E_QUEUE_FAILED;
    m_event.Set();
    return STRAND_OK;
}

std::int32_t Strand::Read(void* buffer, std::int32_t size, std::int32_t& length)
{
    length = 0;
    if (!m_layer3)
        return STRAND_E_NO_LAYER3;
    {
        // The lock covers only this check; the receive list used below belongs to layer 3, which
        // Disconnect does not free.
        std::lock_guard layers(m_layersLock);
        if (!m_layer2)
            return STRAND_E_NOT_CONNECTED;
    }
    if (!buffer || size < 1)
        return STRAND_E_BAD_BUFFER;
    CMsgList::Message message;
    switch (m_layer3->GetReceiveList().TakeFirstIfFits(static_cast<std::size_t>(size), message)) {
    case CMsgList::TakeResult::Empty:
        return STRAND_E_EMPTY;
    case CMsgList::TakeResult::TooLong:
        return STRAND_E_TOO_LONG;
    case CMsgList::TakeResult::Taken:
        break;
    }
    if (message.empty())
        return STRAND_E_EMPTY;
    std::memcpy(buffer, message.data(), message.size());
    length = static_cast<std::int32_t>(message.size());
    m_event.Set();
    return STRAND_OK;
}

bool Strand::IsConnected()
{
    std::lock_guard layers(m_layersLock);
    return m_layer2 && m_layer2->IsLinkUp();
}

bool Strand::WaitUntilSent(std::int32_t timeoutMs)
{
    // The comm-link thread's polls bring the acknowledgements; each one wakes the look.
    constexpr std::int32_t kLookMs = 20;
    // The bound is real time, whatever clock the protocol's timers read.
    platform::Clock& clock = platform::DefaultClock();
    // A negative timeout counts as 0, which still allows one look before giving up.
    const std::int64_t deadline = clock.NowMs() + std::max<std::int32_t>(timeoutMs, 0);
    // Raised before the first look, so that a poll which completes the sending just after that
    // look already finds a waiter and sets m_polled.
    ++m_sentWaiters;
    bool sent = false;
    for (;;) {
        {
            std::lock_guard layers(m_layersLock);
            if (!m_layer3 || !m_layer2 || !m_layer2->IsLinkUp())
                break;
            // Layer 3 may have handed everything over while the protocol still waits for
            // acknowledgements, so both must have nothing left.
            if (!m_layer3->HasUnsent() && !m_layer2->HasUndelivered()) {
                sent = true;
                break;
            }
        }
        const std::int64_t left = deadline - clock.NowMs();
        if (left <= 0)
            break;
        // Waits without m_layersLock, so Write and Disconnect can proceed. With 500 ms left it
        // waits at most 20, with 7 left at most 7, so a missed wake costs no more than one look.
        m_polled.Wait(static_cast<int>(std::min<std::int64_t>(left, kLookMs)));
    }
    --m_sentWaiters;
    return sent;
}

void Strand::SetSessionThreadPriority(int priority)
{
    // The id is read once, so the value tested is the value used; at 0 the request is dropped and
    // not remembered for later.
    if (const int tid = m_sessionTid)
        ApplyThreadPriority(tid, priority);
}

void Strand::SetCommLinkThreadPriority(int priority)
{
    if (const int tid = m_commLinkTid)
        ApplyThreadPriority(tid, priority);
}

void Strand::OnReceive(std::int32_t) {}
void Strand::OnSent(std::int32_t) {}
void Strand::OnConnect() {}
// An endpoint that wants incoming connections has to override this, since 0 declines each one.
int Strand::OnAccept(int*) { return 0; }
void Strand::OnDisconnect() {}
void Strand::OnError(std::int32_t, std::int32_t) {}
void Strand::OnLayerEvent(std::int32_t) {}
void Strand::OnExpressData(std::int32_t) {}
