#include "communication/pipe_layer1.h"

#include "communication/debug_text.h"
#include "platform/named_pipe.h"
#include "support/syserrx.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <system_error>

CPipeLayer1::CPipeLayer1(const char* address)
{
    std::istringstream words(address ? address : "");
    std::string keyword;
    std::string name;
    words >> keyword >> name;
    const bool server = keyword.compare(0, 6, "SERVER") == 0;
    if (!server && keyword.compare(0, 6, "CLIENT") != 0)
        return;
    // A name that is not a pipe name, or longer than a pipe name may be, is not used at all.
    if (name.size() < 2 || name.compare(0, 2, "\\\\") != 0 || name.size() > kMaxPipeName)
        return;
    m_server = server;
    m_pipeName = name;
}

CPipeLayer1::~CPipeLayer1()
{
    Close();
}

std::unique_ptr<CLayer1> CPipeLayer1::Create(const char* address, std::int32_t* result, int* /*acceptedSocket*/)
{
    if (result)
        *result = 0;
    return std::make_unique<CPipeLayer1>(address);
}

std::int32_t CPipeLayer1::Open()
{
    if (m_pipeName.empty())
        return -1;
    Close();
    std::lock_guard lock(m_openLock);
    m_socketPath.clear();
    if (const int error = platform::PipeSocketPath(m_pipeName, m_socketPath)) {
        SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(-error), "The pipe %s has no socket path.", m_pipeName.c_str());
        return -1;
    }
    if (m_server) {
        const int listening = platform::CreatePipeServer(m_socketPath);
        if (listening < 0) {
            SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(-listening), "The pipe %s could not be created.",
                               m_pipeName.c_str());
            return -1;
        }
        m_listen = listening;
    }
    m_run = true;
    try {
        m_worker = std::thread(&CPipeLayer1::ConnectThread, this);
    } catch (const std::system_error&) {
        m_run = false;
        platform::ClosePipeServer(m_listen, m_socketPath);
        m_listen = -1;
        return -1;
    }
    return 0;
}

// Stops the worker (its waits end at once), then lets the pipe go.
std::int32_t CPipeLayer1::Close()
{
    std::lock_guard lock(m_openLock);
    m_run = false;
    m_stop.Signal();
    if (m_worker.joinable())
        m_worker.join();
    m_stop.Clear();
    m_connected = false;
    platform::ClosePipeServer(m_listen, m_socketPath);
    m_listen = -1;
    const int pipe = m_pipe.exchange(-1);
    if (pipe >= 0)
        ::close(pipe);
    return 0;
}

void CPipeLayer1::ConnectThread()
{
    try {
        if (m_server ? AcceptClient() : ConnectToServer()) {
            m_connected = true;
            ConnectedNotice();
            if (m_server)
                OutputDebugText("(Layer1) pipe is connected\n");
        }
    } catch (...) {
        SYSERR_PRINT(4, "Exception caught in the pipe's connect thread");
    }
}

// The watch is made before the first try, so a server that starts between a refused try and the
// wait is not missed. A try that follows the server's socket appearing may still be refused (the
// server binds its socket before it listens on it): the tries then start again close together.
bool CPipeLayer1::ConnectToServer()
{
    const int watch = platform::WatchPipeSocket(m_socketPath);
    std::int32_t waitMs = kConnectRetryMs;
    bool connected = false;
    // Right after the server's socket appeared, the next try follows soon.
    constexpr std::int32_t kConnectAgainMs = 10;
    while (m_run) {
        const int pipe = platform::ConnectPipe(m_socketPath);
        if (pipe >= 0) {
            m_pipe = pipe;
            connected = true;
            break;
        }
        waitMs = PauseBeforeRetry(watch, waitMs) ? kConnectAgainMs : std::min(2 * waitMs, kConnectRetryLongestMs);
    }
    if (watch >= 0)
        ::close(watch);
    return connected;
}

// Waits up to `milliseconds` for the server's socket to appear (the watch: -1 when there is
// none) or for Close: true when the socket appeared. A clock that is not the steady one (a
// test's) runs the time instead and only looks at what the watch saw.
bool CPipeLayer1::PauseBeforeRetry(int watch, std::int32_t milliseconds)
{
    platform::Clock& clock = GetClock();
    if (&clock != &platform::DefaultClock()) {
        clock.SleepMs(milliseconds);
        return watch >= 0 && platform::TakePipeSocketNews(watch, m_socketPath) > 0;
    }
    const std::int64_t deadline = clock.NowMs() + milliseconds;
    for (std::int64_t left = milliseconds; left > 0 && m_run; left = deadline - clock.NowMs()) {
        const int seen = platform::WaitSocket(watch, POLLIN, m_stop.Fd(), static_cast<int>(left));
        if (seen != platform::WaitReady)
            return false;
        if (platform::TakePipeSocketNews(watch, m_socketPath) > 0)
            return true;
    }
    return false;
}

// Sleeps until a client knocks (the listening socket turns readable) or Close.
bool CPipeLayer1::AcceptClient()
{
    while (m_run) {
        const int pipe = platform::AcceptPipeClient(m_listen);
        if (pipe >= 0) {
            // One client per pipe, as a pipe instance has: later clients keep waiting for a server.
            platform::ClosePipeServer(m_listen, m_socketPath);
            m_listen = -1;
            m_pipe = pipe;
            return true;
        }
        if (pipe == -EPERM)
            SYSERR_PRINT(3, "The pipe %s turned away a client of another user.", m_pipeName.c_str());
        // A knock that went away again leaves nothing to take; a failing socket is tried again
        // after a pause rather than at once.
        const bool knocked = pipe == -EAGAIN || pipe == -EPERM || pipe == -ECONNABORTED;
        if (!knocked || platform::WaitSocket(m_listen, POLLIN, m_stop.Fd(), -1) < 0)
            PauseBeforeRetry(-1, kConnectRetryMs);
    }
    return false;
}

// A broken pipe stays closed; the protocol above then sees its link go down.
void CPipeLayer1::Fail()
{
    Close();
    PostError(0, 0);
}

std::int32_t CPipeLayer1::GetRxPending()
{
    const int pipe = m_pipe;
    if (!m_connected || pipe < 0)
        return 0;
    const int count = platform::PipeBytesWaiting(pipe);
    return count > 0 ? count : 0;
}

std::int32_t CPipeLayer1::Write(const std::uint8_t* data, std::int32_t length)
{
    const int pipe = m_pipe;
    if (!m_connected || pipe < 0 || !data || length <= 0)
        return 0;
    // A frame goes out whole: a part of one would be taken for the start of the next. The wait is
    // bounded so a peer that stops reading cannot hold the link thread; a peer that has left the
    // pipe full for that long, with a buffer far larger than the link's traffic, has stopped, and
    // part of a frame may already be in the pipe: either way the pipe is broken.
    const int written = platform::WritePipe(pipe, data, length, kWriteTimeoutMs, GetClock());
    if (written != length) {
        Fail();
        return -1;
    }
    return length;
}

std::int32_t CPipeLayer1::Read(std::uint8_t* buffer, std::int32_t size)
{
    const int pipe = m_pipe;
    if (!m_connected || pipe < 0 || !buffer || size <= 0)
        return 0;
    const int count = platform::ReadPipe(pipe, buffer, size);
    if (count < 0) {
        Fail();
        return -1;
    }
    return count;
}
