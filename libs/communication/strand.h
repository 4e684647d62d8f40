// One end of a serial-style data link. An endpoint owns a medium (layer 1), a link protocol
// (layer 2) and the segmentation layer (layer 3). A user derives from Strand, overrides the
// callbacks, connects with a layer-2 type and options and a layer-1 type and address, and then
// exchanges whole messages of up to the maximum message size with Write and Read.
//
// Two threads per endpoint do the work. The session thread, started by the constructor, runs
// layer 3 and delivers every callback: OnReceive, OnSent, OnConnect and OnDisconnect with the
// session lock held, OnError, OnLayerEvent and OnExpressData with no lock held. The comm-link
// thread, started by Connect, polls the protocol under the link lock. Locks are always taken in
// the order session lock, link lock; both are recursive, so a callback may call Disconnect, Write
// or Read. Disconnect may be called from any thread except the comm-link thread.
//
// A class that overrides callbacks must call Shutdown() first in its destructor, so that the
// threads are stopped before the overriding object goes away.
#pragma once

#include "communication/layer3.h"
#include "communication/strand_queue.h"
#include "platform/clock.h"
#include "platform/socket.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CLayer1;
class CLayer2;

// Results of the endpoint's calls (0 is success).
enum StrandResult : std::int32_t {
    STRAND_OK = 0,
    STRAND_E_MEDIUM_EXISTS = -10001,      // Connect: call Disconnect first
    STRAND_E_NO_LAYER3 = -10002,
    STRAND_E_OPEN_FAILED = -10003,        // Connect: the medium's Open failed
    STRAND_E_UNKNOWN_LAYER1 = -10004,     // Connect: unknown or unavailable layer-1 type
    STRAND_E_UNKNOWN_LAYER2 = -10005,     // Connect: unknown or unavailable layer-2 type
    STRAND_E_THREAD_START = -10006,       // Connect: the comm-link thread could not be started
    STRAND_E_NOT_CONNECTED = -10008,      // Write, Read: no protocol
    STRAND_E_EMPTY = -10009,              // Write: length below 1; Read: no message waiting
    STRAND_E_TOO_LONG = -10010,           // Write: above the maximum size; Read: buffer too small
    STRAND_E_NO_ADDRESS = -10011,         // socket media: no address string
    STRAND_E_SOCKETS = -10012,            // socket media: sockets cannot be used
    STRAND_E_BAD_IP_ADDRESS = -10013,     // socket media: not a valid IPv4 address
    STRAND_E_ADDRESS_FORMAT = -10014,     // socket media: the address does not parse
    STRAND_E_NOT_IP = -10015,             // socket media: a client's second word is not "IP"
    STRAND_E_UNKNOWN_KEYWORD = -10016,    // socket media: unknown keyword
    STRAND_E_BAD_BUFFER = -10017,         // Read: null buffer or size below 1
    STRAND_E_QUEUE_FAILED = -10018,       // Write: the message could not be stored
    STRAND_E_NO_SESSION_THREAD = -10020,  // Connect: the session thread is not running
    STRAND_E_LINK_DOWN = -10022,          // Write: the protocol reports the link down
    STRAND_E_RECEIVE_ONLY = -10023,       // Write: the protocol only receives (layer-2 type 23)
};

// Error codes that the endpoint and layer 3 put on the error queue (value 0 each). Media report
// codes below 4096, protocols 4096 and up.
enum StrandErrorCode : std::int32_t {
    STRAND_ERR_COMMLINK_THREAD = 8192,      // Connect could not start the comm-link thread
    STRAND_ERR_UNKNOWN_LAYER1 = 8193,       // Connect: unknown or unavailable layer-1 type
    STRAND_ERR_UNKNOWN_LAYER2 = 8194,       // Connect: unknown or unavailable layer-2 type
    STRAND_ERR_SEGMENT_REFUSED = 8196,      // the protocol refused a segment
    STRAND_ERR_SEGMENT_NOT_STORED = 8197,   // a received segment could not be stored or joined
    STRAND_ERR_RECEIVE_COUNT = 8198,        // a counted received message could not be found
};

class Strand {
public:
    explicit Strand(std::int32_t maxMessageSize);
    virtual ~Strand();
    Strand(const Strand&) = delete;
    Strand& operator=(const Strand&) = delete;

    // Builds and opens the medium, builds the protocol, wires the layers and starts the comm-link
    // thread. Both strings are 8-bit text and may be null. acceptedSocket is null, or a heap cell
    // (new int) holding a connected socket taken over from OnAccept; the socket medium (layer-1
    // type 2) then takes the socket and frees the cell. Returns 0 or a StrandResult.
    std::int32_t Connect(std::int32_t layer2Type, const char* layer2Options, std::int32_t layer1Type,
                         const char* layer1Address, int* acceptedSocket = nullptr);
    // Stops the comm-link thread and frees the protocol and the medium; harmless when not
    // connected. Always 0.
    std::int32_t Disconnect();
    // Queues a copy of one message for sending; 0 or a StrandResult.
    std::int32_t Write(const void* data, std::int32_t length);
    // Takes the oldest received message into buffer: 0 with its length, or a StrandResult with
    // length 0.
    std::int32_t Read(void* buffer, std::int32_t size, std::int32_t& length);
    // Why the medium's Open failed the last time Connect answered STRAND_E_OPEN_FAILED, with the
    // system's reason where the medium gives one; empty otherwise.
    std::string LastOpenFailure();
    // True when a protocol exists and reports the link up.
    bool IsConnected();
    // Waits until every message written so far has gone out whole and, where the protocol's peer
    // acknowledges, has been acknowledged: true then. False at once while the link is down, and
    // as soon as it goes down or when the time (real time) runs out first. For a
    // user that must not close the link before its last messages are through, and must not wait
    // long for a peer that is gone. Not from the endpoint's own threads.
    bool WaitUntilSent(std::int32_t timeoutMs);
    // The layer-1 type of the last Connect (-1 before the first).
    std::int32_t GetLayer1Type() const { return m_layer1Type; }
    // Windows-style priorities (THREAD_PRIORITY_* in communication/thread_priority.h), given to the
    // thread when it exists.
    void SetSessionThreadPriority(int priority);
    void SetCommLinkThreadPriority(int priority);
    // The kernel ids of the two threads (0 while one does not run), for diagnostics.
    int GetSessionThreadId() const { return m_sessionTid; }
    int GetCommLinkThreadId() const { return m_commLinkTid; }

    // The clock given to every medium and protocol that Connect builds from now on. It must
    // outlive the endpoint's connection.
    void SetClock(platform::Clock& clock) { m_clock = &clock; }
    // Disconnects and stops the session thread; no callback runs afterwards. Idempotent.
    void Shutdown();
    // Wakes the session thread (layers call it when they have work for it).
    void PulseEvent() { m_event.Set(); }
    // Cuts the comm-link thread's wait short (a medium that connected on a worker of its own).
    void WakeCommLink() { m_commLinkWake.Signal(); }

    // Callbacks, all on the endpoint's threads. The defaults do nothing.
    virtual void OnReceive(std::int32_t length);
    virtual void OnSent(std::int32_t length);
    virtual void OnConnect();
    // On the socket medium's accept thread: non-zero keeps the cell and its socket, 0 has the
    // medium close the socket and free the cell.
    virtual int OnAccept(int* acceptedSocket);
    virtual void OnDisconnect();
    virtual void OnError(std::int32_t code, std::int32_t value);
    virtual void OnLayerEvent(std::int32_t code);
    // The 16-bit value plus the 8-bit value shifted left by 16.
    virtual void OnExpressData(std::int32_t value);

protected:
    // Build the medium and the protocol by their types (layer_types.h); a test endpoint may
    // override them to build its own. Null when the type is unknown or not available.
    virtual std::unique_ptr<CLayer1> CreateLayer1(std::int32_t type, const char* address, std::int32_t* result,
                                                  int* acceptedSocket);
    virtual std::unique_ptr<CLayer2> CreateLayer2(std::int32_t type, CLayer1* layer1, const char* options);

private:
    void SessionThread();
    void SessionPass(bool& idle);
    void CommLinkThread();
    bool WaitForMedium();
    static constexpr int kNoTimeLimit = -1;
    void WaitForWork(int descriptor, short events, int timeoutMs);
    int CommLinkWaitMs(int descriptor, bool wakesWhenConnected, bool pending, std::int32_t pendingWait,
                       std::int32_t timerWait, bool writeRefused) const;
    std::int32_t StartCommLinkThread();
    void StopCommLinkThread();
    void ReleaseLayers();
    std::int32_t FailConnect(std::int32_t error, std::int32_t result, const char* debugText);

    platform::Event m_event;  // wakes the session thread
    std::atomic<bool> m_sessionRun{true};
    std::atomic<bool> m_commLinkRun{false};
    StrandErrorQueue m_errors;
    LayerEventQueue m_layerEvents;
    ExpressQueue m_express;
    std::unique_ptr<CGenLayer3> m_layer3;
    std::unique_ptr<CLayer2> m_layer2;
    std::unique_ptr<CLayer1> m_layer1;
    // Guards the two layer pointers for the callers that take no endpoint lock (Write, Read,
    // IsConnected): nothing else is taken while it is held.
    std::mutex m_layersLock;
    std::string m_lastOpenFailure;  // guarded by m_layersLock
    std::recursive_mutex m_linkLock;
    std::recursive_mutex m_sessionLock;
    std::thread m_commLinkThread;
    std::thread m_sessionThread;
    platform::WakeFd m_commLinkWake;                  // cuts the comm-link thread's waits short
    platform::Event m_commLinkDone{true, false};      // set when the comm-link thread ends
    platform::Event m_sessionDone{true, false};       // set when the session thread ends
    platform::Event m_polled;                         // set after each poll while someone waits
    std::atomic<int> m_sentWaiters{0};
    std::atomic<int> m_sessionTid{0};   // 0 while the thread does not run
    std::atomic<int> m_commLinkTid{0};
    std::atomic<std::int32_t> m_layer1Type{-1};
    std::atomic<std::int32_t> m_layer2Type{-1};
    const std::int32_t m_maxMessageSize;
    std::int32_t m_sessionThreadIteration = 10;
    platform::Clock* m_clock = &platform::DefaultClock();
};
