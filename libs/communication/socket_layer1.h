// The TCP socket medium (layer-1 type 2), IPv4. Address forms:
//   "SERVER port"                      listen on all interfaces, accept one connection, carry data
//   "CONCURRENT_SERVER port"           listen and hand every accepted connection to the owner's
//                                      OnAccept; carries no data itself
//   "CLIENT IP a.b.c.d port [local]"   connect, optionally from the given local address
// A worker thread, started by Open, listens and accepts or connects; the connection comes later
// and the endpoint's comm-link thread waits for it. A socket accepted elsewhere and passed to
// Connect is taken over at construction: the medium is connected at once.
#pragma once

#include "communication/layer1.h"
#include "platform/event.h"
#include "platform/socket.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class CSocketLayer1 : public CLayer1 {
public:
    // Errors queued by the medium.
    static constexpr std::int32_t kErrorSocket = 3;      // a socket call failed (errno)
    static constexpr std::int32_t kErrorConnect = 4;     // a connect failed (errno)
    static constexpr std::int32_t kErrorNotStarted = 6;  // Open without a usable medium (0)
    static constexpr std::int32_t kErrorNoOwner = 7;     // concurrent server without an owner (0)
    static constexpr std::int32_t kErrorWorker = 8;      // the worker thread did not start (0)
    static constexpr std::int32_t kErrorAddress = 10;    // malformed address (0)
    static constexpr std::int32_t kErrorServer = 20;     // waiting for or accepting a connection failed (errno)
    // Layer events of a client's connect.
    static constexpr std::int32_t kEventTimedOut = 4098;
    static constexpr std::int32_t kEventRefused = 4099;
    static constexpr std::int32_t kEventUnreachable = 4107;

    static constexpr std::int64_t kRetryPauseMs = 2000;

    // An unusable address sets *result (-10011 to -10016) and queues error 10. acceptedSocket,
    // when given, is a heap cell holding a connected socket: the medium takes both over.
    CSocketLayer1(const char* address, std::int32_t* result, int* acceptedSocket);
    ~CSocketLayer1() override;

    static std::unique_ptr<CLayer1> Create(const char* address, std::int32_t* result, int* acceptedSocket);

    bool IsConnected() override { return m_connected; }
    bool IsAcceptOnly() override { return m_server && m_concurrent; }
    std::int32_t GetBitRate() override { return 19200; }
    std::int32_t GetTxFree() override;
    std::int32_t GetRxPending() override;
    int WaitDescriptor() override { return m_connected ? m_socket.load() : -1; }
    std::int32_t Open() override;
    std::int32_t Close() override;
    // The whole frame once the send buffer has room for it, waiting at most two seconds of the
    // medium's clock for the room and for the rest of a frame the kernel took only part of. When
    // the time runs out the peer has stopped reading: 0, error 3 (ETIMEDOUT) and a disconnect
    // request, as for a failed send.
    std::int32_t Write(const std::uint8_t* data, std::int32_t length) override;
    std::int32_t Read(std::uint8_t* buffer, std::int32_t size) override;

    // The port a server listens on once its worker has bound it (0 before), for a server asked
    // to listen on port 0.
    std::uint16_t GetListeningPort() const { return m_listeningPort; }

private:
    std::int32_t ParseAddress(const char* address);
    void Worker(Strand* owner);
    bool NewSocket();
    bool StartServer();
    void ServerLoop(Strand* owner);
    void ClientLoop();
    void ReportConnectFailure(int error);
    void BecomeConnected();
    // Waits on the medium's clock until the time has passed, or until the clock reads `end`
    // (false), or Close asks the worker to stop (true).
    bool WaitForStop(std::int64_t milliseconds);
    bool WaitForStopUntil(std::int64_t end);
    // A failed socket call on the link: queued once, and the endpoint is asked to disconnect.
    void LinkFailed(std::int32_t code, int error);

    std::thread m_worker;
    platform::Event m_workerDone{true, true};
    std::atomic<bool> m_run{false};
    platform::WakeFd m_stop;
    bool m_server = false;
    bool m_concurrent = false;
    std::atomic<bool> m_connected{false};
    std::atomic<int> m_socket{-1};
    std::uint16_t m_port = 0;
    std::uint32_t m_peerAddress = 0;  // network order
    std::string m_localAddress;       // may be empty
    std::atomic<std::uint16_t> m_listeningPort{0};
};
