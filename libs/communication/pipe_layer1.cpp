#include "communication/pipe_layer1.h"

#include "communication/debug_text.h"
#include "platform/named_pipe.h"
#include "support/syserrx.h"

#include <unistd.h>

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

// Stops the worker (it notices within one retry interval), then lets the pipe go.
std::int32_t CPipeLayer1::Close()
{
    std::lock_guard lock(m_openLock);
    m_run = false;
    if (m_worker.joinable())
        m_worker.join();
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
        while (m_run) {
            GetClock().SleepMs(kConnectRetryMs);
            if (!m_run)
                break;
            if (TryConnect()) {
                m_connected = true;
                ConnectedNotice();
                if (m_server)
                    OutputDebugText("(Layer1) pipe is connected\n");
                break;
            }
        }
    } catch (...) {
        SYSERR_PRINT(4, "Exception caught in the pipe's connect thread");
    }
}

bool CPipeLayer1::TryConnect()
{
    if (!m_server) {
        const int pipe = platform::ConnectPipe(m_socketPath);
        if (pipe < 0)
            return false;
        m_pipe = pipe;
        return true;
    }
    const int pipe = platform::AcceptPipeClient(m_listen);
    if (pipe < 0) {
        if (pipe == -EPERM)
            SYSERR_PRINT(3, "The pipe %s turned away a client of another user.", m_pipeName.c_str());
        return false;
    }
    // One client per pipe, as a pipe instance has: later clients keep waiting for a server.
    platform::ClosePipeServer(m_listen, m_socketPath);
    m_listen = -1;
    m_pipe = pipe;
    return true;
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
