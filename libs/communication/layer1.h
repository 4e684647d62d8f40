// The medium of an endpoint (layer 1): the base of every byte carrier (serial port, pipe,
// socket, shared memory, USB, ...). The endpoint builds a medium by its layer-1 type, gives it the
// owner and the report queues, opens it, and from then on the protocol reads and writes it on the
// comm-link thread. Open and Close also run on the user's thread (inside Connect and Disconnect).
#pragma once

#include "communication/strand_queue.h"
#include "platform/clock.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class Strand;

class CLayer1 {
public:
    CLayer1() = default;
    // Closes nothing by itself: each medium's destructor releases what it holds.
    virtual ~CLayer1() = default;
    CLayer1(const CLayer1&) = delete;
    CLayer1& operator=(const CLayer1&) = delete;

    // True when the medium can carry data now; socket-like media report their connection.
    virtual bool IsConnected() { return true; }
    // True for a medium that only accepts connections and carries no data itself (a socket in
    // "CONCURRENT_SERVER" mode): the endpoint then starts no comm-link thread.
    virtual bool IsAcceptOnly() { return false; }
    // Bits per second; the protocols derive their timers from it.
    virtual std::int32_t GetBitRate() = 0;
    // Bytes that may be written now without blocking.
    virtual std::int32_t GetTxFree() = 0;
    // Received bytes waiting (0 when none); the comm-link thread polls again at once while non-zero.
    virtual std::int32_t GetRxPending() = 0;
    // A descriptor that turns readable when bytes arrive and writable when the medium can take
    // more, for the comm-link thread to wait on; -1 when the medium has none (the thread then
    // waits its full pause). Asked on the comm-link thread before every wait.
    virtual int WaitDescriptor() { return -1; }
    // True while the medium connects on a worker of its own, which wakes the comm-link thread
    // once it is connected (ConnectedNotice): until then the thread need not look at it.
    virtual bool WakesWhenConnected() { return false; }
    // 0 on success, non-zero on failure; a medium that can say why leaves it in OpenFailure.
    virtual std::int32_t Open() = 0;
    // Why the last Open failed, with the system's reason ("Cannot open COM1 (/dev/ttyS0):
    // Permission denied"); empty when it did not fail or the medium cannot say. The medium does
    // not log it: the user that retries decides when an outage is worth a record.
    const std::string& OpenFailure() const { return m_openFailure; }
    // May be called on a closed medium.
    virtual std::int32_t Close() = 0;
    // Writes one frame whole or not at all, so the peer never receives part of a frame: the
    // length when all of it was taken (a medium may wait a bounded time for room), or 0 or less
    // when none of it was (not connected, no room in time, or a failure the medium reports
    // through its own queues as it always does). A medium that can only take part of a frame
    // takes none of it; one whose carrier took part and then failed treats its connection as
    // broken.
    virtual std::int32_t Write(const std::uint8_t* data, std::int32_t length) = 0;
    // Reads at most size bytes that are already waiting, never blocking: the number read, 0 when
    // none, negative on a broken medium.
    virtual std::int32_t Read(std::uint8_t* buffer, std::int32_t size) = 0;

    // Reports to the endpoint's error or layer-event queue. An error raised before the queues are
    // attached (a malformed address found by the constructor) is kept and queued when they are.
    void PostError(std::int32_t code, std::int32_t value);
    void PostEvent(std::int32_t code);
    // The medium lost its connection: the endpoint disconnects once, on its session thread, which
    // is woken for it.
    void RequestDisconnect();
    bool IsDisconnectRequested() const { return m_disconnectRequest; }
    bool IsDisconnectHandled() const { return m_disconnectHandled; }
    void SetDisconnectHandled() { m_disconnectHandled = true; }

    // Wiring done by the endpoint's Connect.
    void SetOwner(Strand* owner) { m_owner = owner; }
    Strand* GetOwner() const { return m_owner; }
    void SetQueues(StrandErrorQueue* errors, LayerEventQueue* events);

    // The time source of the medium and of the protocol built over it. Connect sets it right after
    // the constructor, so a medium reads it from Open on, never in its constructor.
    platform::Clock& GetClock() const { return *m_clock; }
    void SetClock(platform::Clock& clock) { m_clock = &clock; }

protected:
    void SetOpenFailure(std::string reason) { m_openFailure = std::move(reason); }
    // The medium connected: the endpoint's comm-link thread looks at it at once.
    void ConnectedNotice();

private:
    Strand* m_owner = nullptr;
    std::mutex m_queueLock;
    StrandErrorQueue* m_errors = nullptr;
    LayerEventQueue* m_events = nullptr;
    std::vector<tag_StrandError> m_earlyErrors;
    std::atomic<bool> m_disconnectRequest{false};
    std::atomic<bool> m_disconnectHandled{false};
    platform::Clock* m_clock = &platform::DefaultClock();
    std::string m_openFailure;
};
