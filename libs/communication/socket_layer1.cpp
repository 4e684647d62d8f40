/*
 * Carries bytes over one TCP connection that a worker thread sets up in the background. The
 * constructor parses the address or adopts a socket; Open starts Worker, which makes a socket and
 * runs ServerLoop or ClientLoop. BecomeConnected sets m_connected and the worker ends; until then
 * GetTxFree, GetRxPending, Read and Write return 0. Close stops the worker before it closes
 * m_socket, which both threads share. A failure that ends the link goes through LinkFailed.
 */
#include "communication/socket_layer1.h"

#include "communication/address_scan.h"
#include "communication/socket_address.h"
#include "communication/strand.h"
#include "support/syserrx.h"

#include <netinet/in.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

namespace {

constexpr int kBacklog = 1;
constexpr int kPassMs = 50;
constexpr int kConnectWaitMs = 5000;
// How long a frame may wait for room in the send buffer and for the rest of it to go.
constexpr std::int64_t kWriteBoundMs = 2000;
constexpr std::int32_t kWriteSliceMs = 10;
constexpr std::int32_t kSegmentRoom = 1460;
constexpr int kStopSliceMs = 20;
constexpr int kStopWarningMs = 2000;

bool ValidPort(std::int32_t port)
{
    return port >= 0 && port <= 65535;
}

}  // namespace

// The cell is emptied and deleted before anything is checked, so the socket belongs to the medium
// even when the address then proves bad. *result is written only on failure; the caller must set
// it to a success value beforehand.
CSocketLayer1::CSocketLayer1(const char* address, std::int32_t* result, int* acceptedSocket)
{
    std::int32_t outcome = STRAND_OK;
    if (acceptedSocket) {
        m_socket = *acceptedSocket;
        delete acceptedSocket;
        platform::SetNoDelay(m_socket);
        m_connected = true;
    }
    if (!m_stop.IsValid())
        outcome = STRAND_E_SOCKETS;
    else if (address || !acceptedSocket)  // an adopted connection needs no address
        outcome = ParseAddress(address);
    if (outcome != STRAND_OK) {
        PostError(kErrorAddress, 0);
        if (result)
            *result = outcome;
    }
}

CSocketLayer1::~CSocketLayer1()
{
    // Also needed for the thread: destroying a std::thread that is still joinable ends the
    // program.
    Close();
}

std::unique_ptr<CLayer1> CSocketLayer1::Create(const char* address, std::int32_t* result, int* acceptedSocket)
{
    return std::make_unique<CSocketLayer1>(address, result, acceptedSocket);
}

std::int32_t CSocketLayer1::ParseAddress(const char* address)
{
    if (!address)
        return STRAND_E_NO_ADDRESS;
    const char* p = address;
    std::string keyword;
    ScanWord(p, keyword);
    if (keyword == "SERVER" || keyword == "CONCURRENT_SERVER") {
        std::int32_t port = 0;
        if (ScanIntegers(p, &port, 1) != 1 || !ValidPort(port))
            return STRAND_E_ADDRESS_FORMAT;
        m_server = true;
        m_concurrent = keyword == "CONCURRENT_SERVER";
        m_port = static_cast<std::uint16_t>(port);
        return STRAND_OK;
    }
    if (keyword == "CLIENT") {
        std::string kind, peer;
        std::int32_t port = 0;
        if (!ScanWord(p, kind) || !ScanWord(p, peer) || ScanIntegers(p, &port, 1) != 1 || !ValidPort(port))
            return STRAND_E_ADDRESS_FORMAT;
        if (kind != "IP")
            return STRAND_E_NOT_IP;
        if (!ParseDottedAddress(peer, m_peerAddress))
            return STRAND_E_BAD_IP_ADDRESS;
        m_port = static_cast<std::uint16_t>(port);
        // Optional, so the result is not tested; an empty text makes NewSocket skip the bind.
        ScanWord(p, m_localAddress);
        return STRAND_OK;
    }
    return STRAND_E_UNKNOWN_KEYWORD;
}

std::int32_t CSocketLayer1::Open()
{
    if (!m_stop.IsValid()) {
        PostError(kErrorNotStarted, 0);
        return -1;
    }
    // Drops an earlier connection, an adopted one included. A worker that has ended is still
    // joinable until joined, and assigning to a joinable std::thread would end the program.
    if (m_connected || m_worker.joinable())
        Close();
    if (m_server && m_concurrent && !GetOwner()) {
        PostError(kErrorNoOwner, 0);
        return -1;
    }
    // All three are set before the thread starts: the worker would otherwise see the stop left by
    // the last Close, or Reset could wipe out the Set of a worker that ended quickly.
    m_stop.Clear();
    m_run = true;
    m_workerDone.Reset();
    try {
        m_worker = std::thread(&CSocketLayer1::Worker, this, GetOwner());
    } catch (const std::system_error&) {
        m_run = false;
        m_workerDone.Set();
        PostError(kErrorWorker, 0);
        return -1;
    }
    return 0;
}

std::int32_t CSocketLayer1::Close()
{
    // The flag ends the worker's loops; the signal wakes it from a wait at once, even from the 5 s
    // wait for a connect.
    m_run = false;
    m_stop.Signal();
    if (m_worker.joinable()) {
        if (!SYSERR_ASSERT(m_worker.get_id() != std::this_thread::get_id())) {
            // Closed from the worker's own OnAccept: it cannot wait for itself.
            m_worker.detach();
        } else {
            // The 2 s only bound the time until the warning; the join after it waits as long as
            // the worker needs.
            if (!m_workerDone.Wait(kStopWarningMs))
                SYSERR_PRINT(3, "The socket worker has not stopped yet; waiting for it");
            m_worker.join();
        }
    }
    // Cleared before the descriptor goes, so that later calls to Read and Write turn back. The
    // exchange leaves -1 behind, and a second Close finds no old descriptor to close again.
    m_connected = false;
    platform::CloseSocket(m_socket.exchange(-1));
    m_listeningPort = 0;
    return 0;
}

void CSocketLayer1::LinkFailed(std::int32_t code, int error)
{
    // One broken link can fail in several calls; only the first failure is reported.
    if (IsDisconnectRequested())
        return;
    PostError(code, error);
    RequestDisconnect();
}

bool CSocketLayer1::WaitForStop(std::int64_t milliseconds)
{
    return WaitForStopUntil(GetClock().NowMs() + milliseconds);
}

// True means stop and false means the time has come. A stop already requested wins over a time
// already past, as m_run is tested first.
bool CSocketLayer1::WaitForStopUntil(std::int64_t end)
{
    platform::Clock& clock = GetClock();
    while (m_run) {
        const std::int64_t left = end - clock.NowMs();
        if (left <= 0)
            return false;
        // Short real waits, so that a test clock moved on by hand is noticed.
        const int slice = static_cast<int>(std::min<std::int64_t>(left, kStopSliceMs));
        if (platform::WaitSocket(m_stop.Fd(), POLLIN, -1, slice) == platform::WaitReady)
            return true;
    }
    return true;
}

void CSocketLayer1::Worker(Strand* owner)
{
    // An exception that left the thread function would end the program. Set comes after the
    // handlers, so Close is released whichever way the worker ends.
    try {
        if (NewSocket()) {
            if (m_server) {
                if (StartServer())
                    ServerLoop(owner);
            } else {
                ClientLoop();
            }
        }
    } catch (const std::exception& e) {
        SYSERR_PRINT(4, "Exception caught in the socket worker: %s", e.what());
    } catch (...) {
        SYSERR_PRINT(4, "Exception caught in the socket worker");
    }
    m_workerDone.Set();
}

// Replaces m_socket with a fresh socket, closing the old one first. The platform calls return a
// negative errno, hence the sign changes before an error is reported. False only when no socket
// could be made.
bool CSocketLayer1::NewSocket()
{
    platform::CloseSocket(m_socket.exchange(-1));
    const int fd = platform::CreateTcpSocket();
    if (fd < 0) {
        LinkFailed(kErrorSocket, -fd);
        return false;
    }
    m_socket = fd;
    // A close resets the connection at once rather than lingering over unsent data.
    if (const int error = platform::SetLingerReset(fd))
        PostError(kErrorSocket, -error);
    if (m_server || m_localAddress.empty())
        return true;
    std::uint32_t local = 0;
    // Stands for a local address that cannot be parsed; a failed bind overwrites it with its own
    // error.
    int error = -EINVAL;
    if (!ParseHeldAddress(m_localAddress, local) || (error = platform::BindIPv4(fd, local, 0)) != 0)
        PostError(kErrorSocket, -error);  // the connection is tried from any local address
    return true;
}

bool CSocketLayer1::StartServer()
{
    const int fd = m_socket;
    // Must come before the bind to have an effect on it: it lets a restarted server take its port
    // while old connections still linger in the system. Each later step runs only if the one
    // before it succeeded.
    int error = platform::SetReuseAddress(fd);
    if (error == 0)
        error = platform::BindIPv4(fd, htonl(INADDR_ANY), m_port);
    if (error == 0)
        error = platform::Listen(fd, kBacklog);
    if (error != 0) {
        LinkFailed(kErrorSocket, -error);
        return false;
    }
    const int port = platform::LocalPort(fd);
    m_listeningPort = static_cast<std::uint16_t>(port > 0 ? port : 0);
    return true;
}

void CSocketLayer1::ServerLoop(Strand* owner)
{
    const int listening = m_socket;
    while (m_run) {
        // Returns early on a caller or on the stop signal; otherwise m_run is looked at again
        // every 50 ms.
        const int waited = platform::WaitSocket(listening, POLLIN, m_stop.Fd(), kPassMs);
        if (waited < 0) {
            LinkFailed(kErrorServer, -waited);
            return;
        }
        if (waited != platform::WaitReady)
            continue;
        const int accepted = platform::Accept(listening);
        if (accepted == -EAGAIN || accepted == -EINTR || accepted == -ECONNABORTED)
            continue;  // the caller gave up before the accept
        if (accepted < 0) {
            LinkFailed(kErrorServer, -accepted);
            return;
        }
        if (m_concurrent) {
            // The owner takes cell and socket over when OnAccept returns nonzero. On 0, or with no
            // cell or owner, both are still ours and are released here.
            int* cell = new (std::nothrow) int(accepted);
            if (!cell || !owner || owner->OnAccept(cell) == 0) {
                platform::CloseSocket(accepted);
                delete cell;
            }
            continue;
        }
        // The accepted socket takes the listening one's place, which closes the port to further
        // callers. m_socket must hold it before BecomeConnected sets the flag.
        platform::CloseSocket(m_socket.exchange(accepted));
        BecomeConnected();
        return;
    }
}

// Tries until connected or stopped. While connecting is false an attempt is started; while it is
// true the loop waits for the outcome of the one under way. Each failed attempt is reported and
// followed by a pause and a new socket.
void CSocketLayer1::ClientLoop()
{
    bool connecting = false;
    std::int64_t retryAt = 0;
    while (m_run) {
        const int fd = m_socket;
        if (!connecting) {
            // A blocking connect could not be interrupted by Close; this one returns EINPROGRESS
            // and is waited for together with the stop signal.
            int outcome = platform::SetNonBlocking(fd);
            if (outcome == 0)
                outcome = platform::StartConnect(fd, m_peerAddress, m_port);
            if (outcome == 0) {
                BecomeConnected();
                return;
            }
            if (outcome == -EINPROGRESS) {
                connecting = true;
                continue;
            }
            retryAt = GetClock().NowMs() + kRetryPauseMs;
            ReportConnectFailure(-outcome);
        } else {
            const int waited = platform::WaitSocket(fd, POLLOUT, m_stop.Fd(), kConnectWaitMs);
            if (waited == platform::WaitWoken)
                return;
            if (waited == platform::WaitTimeout)
                continue;  // still connecting
            if (waited < 0) {
                PostError(kErrorConnect, -waited);
                // The wait itself failed, so the attempt is still open; the short pause keeps the
                // loop from spinning on the error.
                if (WaitForStop(kPassMs))
                    return;
                continue;
            }
            // Writable only says that the attempt is over, whether it succeeded or failed; the
            // socket's outcome tells which.
            const int outcome = platform::ConnectOutcome(fd);
            if (outcome == 0) {
                BecomeConnected();
                return;
            }
            connecting = false;
            retryAt = GetClock().NowMs() + kRetryPauseMs;
            ReportConnectFailure(-outcome);
        }
        // A socket whose connect failed is not used again. The pause counts from the failure, so
        // whoever learns of it knows when the next attempt comes.
        if (WaitForStopUntil(retryAt) || !NewSocket())
            return;
    }
}

void CSocketLayer1::ReportConnectFailure(int error)
{
    // Posts only and requests no disconnect, because ClientLoop tries again after any of these.
    switch (error) {
    case ETIMEDOUT: PostEvent(kEventTimedOut); break;
    case ECONNREFUSED: PostEvent(kEventRefused); break;
    case EHOSTUNREACH: PostEvent(kEventUnreachable); break;
    default: PostError(kErrorConnect, error); break;
    }
}

// The comm-link thread uses the socket from the moment the flag is set.
void CSocketLayer1::BecomeConnected()
{
    if (const int error = platform::SetNoDelay(m_socket))
        PostError(kErrorSocket, -error);
    m_connected = true;
}

std::int32_t CSocketLayer1::GetTxFree()
{
    if (!m_connected)
        return 0;
    const int writable = platform::PollNow(m_socket, POLLOUT);
    if (writable < 0) {
        SYSERR_PRINT(4, "Unexpected return from select");
        return 0;
    }
    // A fixed figure, not the real room; Write measures that itself before it sends.
    return writable ? kSegmentRoom : 0;
}

std::int32_t CSocketLayer1::GetRxPending()
{
    return m_connected && platform::BytesWaiting(m_socket) > 0 ? 1 : 0;
}

// A frame starts only when the send buffer can take all of it, so that a peer that stops reading
// never receives part of one. Waiting longer than the bound means the peer has stopped reading
// for seconds with the buffers full: in this system that peer is dead, so the link fails (error 3,
// ETIMEDOUT) as on a failed send, whether none or part of the frame went.
std::int32_t CSocketLayer1::Write(const std::uint8_t* data, std::int32_t length)
{
    if (!m_connected || !data || length <= 0)
        return 0;
    const int fd = m_socket;
    platform::Clock& clock = GetClock();
    // One deadline for both loops: a frame that waited 1500 ms for room has 500 ms left for its
    // remaining bytes.
    const std::int64_t deadline = clock.NowMs() + kWriteBoundMs;
    for (;;) {
        const int room = platform::SendRoom(fd);
        // A frame longer than the buffer can ever take goes once the buffer is empty.
        const int queued = room >= 0 && room < length ? platform::SendQueued(fd) : 1;
        if (room < 0 || queued < 0) {
            // The negative one of the two is the error: room -32 with queued 1 gives 32, room 100
            // with queued -9 gives 9.
            LinkFailed(kErrorSocket, -std::min(room, queued));
            return 0;
        }
        // For 300 bytes, room 120 with 50 still queued waits; room 300, or an empty queue, lets
        // the frame go.
        if (room >= length || queued == 0)
            break;
        if (clock.NowMs() >= deadline) {
            LinkFailed(kErrorSocket, ETIMEDOUT);
            return 0;
        }
        clock.SleepMs(kWriteSliceMs);
    }
    std::int32_t sent = 0;
    while (sent < length) {
        // May take only part: after 250 of 300 bytes the next call starts at data + 250. A full
        // buffer (EAGAIN) is waited out, while other errors fail the link.
        const int count = platform::SendStream(fd, data + sent, static_cast<std::size_t>(length - sent));
        if (count > 0) {
            sent += count;
            continue;
        }
        if (count < 0 && count != -EAGAIN) {
            LinkFailed(kErrorSocket, -count);
            return 0;
        }
        if (clock.NowMs() >= deadline) {
            LinkFailed(kErrorSocket, ETIMEDOUT);
            return 0;
        }
        clock.SleepMs(kWriteSliceMs);
    }
    return length;
}

std::int32_t CSocketLayer1::Read(std::uint8_t* buffer, std::int32_t size)
{
    if (!m_connected || !buffer || size <= 0)
        return 0;
    const int fd = m_socket;
    // Polled first, so that an idle line returns 0 without a receive call.
    const int readable = platform::PollNow(fd, POLLIN);
    if (readable < 0) {
        LinkFailed(kErrorSocket, -readable);
        return 0;
    }
    if (readable == 0)
        return 0;
    const int received = platform::ReceiveStream(fd, buffer, static_cast<std::size_t>(size));
    if (received > 0)
        return received;
    // On a readable stream 0 bytes mean an orderly end, so a disconnect is requested but no error
    // queued. EAGAIN just means that nothing was there after all.
    if (received == 0)
        RequestDisconnect();  // the peer closed the connection
    else if (received != -EAGAIN)
        LinkFailed(kErrorSocket, -received);
    return 0;
}
