// Layer-1 type 1: a named pipe between two programs on this machine, as server or client. The
// address is "SERVER \\.\pipe\NAME" or "CLIENT \\.\pipe\NAME" (the keyword on its first six
// characters, the name at most 99 characters); the pipe itself is a Unix socket in the user's
// private run-time folder (platform/named_pipe.h). Open returns at once and a worker thread of
// the medium connects; until then reads and writes carry nothing. A server takes one client, and
// only one that runs as the same user; its worker sleeps until a client comes. A client's worker
// tries at once, then watches the folder for the server's socket to appear and tries again as
// soon as it does; while the pipe stays refused its tries back off from kConnectRetryMs to
// kConnectRetryLongestMs apart, so a console left waiting for its electronics costs nothing.
#pragma once

#include "communication/layer1.h"
#include "platform/socket.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CPipeLayer1 final : public CLayer1 {
public:
    static constexpr std::size_t kMaxPipeName = 99;
    static constexpr std::int32_t kConnectRetryMs = 100;
    static constexpr std::int32_t kConnectRetryLongestMs = 5000;
    static constexpr int kWriteTimeoutMs = 1000;  // longest wait for a full pipe to take a frame

    explicit CPipeLayer1(const char* address);
    ~CPipeLayer1() override;

    bool IsConnected() override { return m_connected; }
    std::int32_t GetBitRate() override { return 19200; }
    std::int32_t GetTxFree() override { return 5000; }
    std::int32_t GetRxPending() override;
    int WaitDescriptor() override { return m_connected ? m_pipe.load() : -1; }
    // The worker that connects wakes the comm-link thread when it has.
    bool WakesWhenConnected() override { return m_run && !m_connected; }
    // 0 when the pipe could be set up (a server's socket exists, the worker runs), else -1.
    std::int32_t Open() override;
    std::int32_t Close() override;
    // The whole frame, waiting at most kWriteTimeoutMs of the medium's clock while the pipe is
    // full; 0 while not connected. A frame that did not go whole in that time breaks the pipe:
    // closed, error 0 queued, -1, as on any failed write.
    std::int32_t Write(const std::uint8_t* data, std::int32_t length) override;
    std::int32_t Read(std::uint8_t* buffer, std::int32_t size) override;

    bool IsServer() const { return m_server; }
    // The pipe name taken from the address; empty when the address was refused.
    const std::string& GetPipeName() const { return m_pipeName; }

    static std::unique_ptr<CLayer1> Create(const char* address, std::int32_t* result, int* acceptedSocket);

private:
    void ConnectThread();
    bool ConnectToServer();
    bool AcceptClient();
    bool PauseBeforeRetry(int watch, std::int32_t milliseconds);
    void Fail();

    std::string m_pipeName;
    bool m_server = false;
    std::string m_socketPath;
    int m_listen = -1;  // the server's listening socket, owned by the worker while it runs
    std::atomic<int> m_pipe{-1};
    std::atomic<bool> m_run{false};
    std::atomic<bool> m_connected{false};
    std::thread m_worker;
    platform::WakeFd m_stop;  // cuts the worker's waits short when Close stops it
    std::mutex m_openLock;  // Open and Close
};
