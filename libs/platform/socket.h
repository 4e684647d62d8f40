// BSD socket helpers for IPv4 stream and multicast media: the stand-ins for the system's socket
// calls. Addresses are in network byte order, ports in host order; nothing is logged here, and
// sends never raise SIGPIPE. Every call that can fail returns an int: 0 (or a count, or a
// descriptor) on success, a negative errno value on failure; what else it produces comes back
// through an out-parameter.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// A wake-up that a poll can wait on together with a socket (an eventfd): one thread signals,
// the worker's waits return at once until it is cleared. One that could not be made is not valid.
class WakeFd {
public:
    WakeFd();
    ~WakeFd();
    WakeFd(const WakeFd&) = delete;
    WakeFd& operator=(const WakeFd&) = delete;

    bool IsValid() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    void Signal();
    void Clear();

private:
    int m_fd = -1;
};

// Descriptors.
int CreateTcpSocket();
int CreateUdpSocket();
void CloseSocket(int fd);
// Shuts both directions down (errors ignored: the socket is about to be closed).
void ShutdownSocket(int fd);

int SetLingerReset(int fd);  // linger on with a time of 0: a close resets the connection
int SetNoDelay(int fd);
int SetReuseAddress(int fd);
int SetNonBlocking(int fd);
int BindIPv4(int fd, std::uint32_t address, std::uint16_t port);
int Listen(int fd, int backlog);
// The port the socket is bound to (0 when unbound); -EAFNOSUPPORT for a socket that is not IPv4.
int LocalPort(int fd);

// Starts a connection on a non-blocking socket: 0 when connected at once, -EINPROGRESS while it
// goes on.
int StartConnect(int fd, std::uint32_t address, std::uint16_t port);
// The outcome of a connection that was in progress: 0 connected, or why it failed.
int ConnectOutcome(int fd);
// An accepted descriptor; -EAGAIN when none was waiting.
int Accept(int fd);

// What WaitSocket saw.
enum WaitResult : int { WaitTimeout = 0, WaitReady = 1, WaitWoken = 2 };
// Waits at most timeoutMs for the events (POLLIN, POLLOUT) on the socket or for the wake-up
// (wakeFd < 0: none): a WaitResult. A socket error or hang-up counts as ready.
int WaitSocket(int fd, short events, int wakeFd, int timeoutMs);
// 1 when the socket has the events now, 0 when not.
int PollNow(int fd, short events);
// Bytes waiting to be read.
int BytesWaiting(int fd);
// Bytes a stream socket takes whole in one send now. The kernel counts what its send buffer holds
// with its own bookkeeping, which for small pieces costs more than the bytes themselves, and may
// stop part-way through a send once that count reaches the buffer's size; so the room it leaves
// is valued at what the bytes queued now cost it, and never at more than half (the share a size
// asked for is doubled to give). More may still be taken, but then perhaps only part of it.
int SendRoom(int fd);
// Bytes written to a stream socket that its peer has not yet taken (unsent or unacknowledged).
int SendQueued(int fd);

// Counts; -EAGAIN when the socket cannot take or give anything now.
int SendStream(int fd, const std::uint8_t* data, std::size_t length);
// 0 means the peer closed the connection.
int ReceiveStream(int fd, std::uint8_t* buffer, std::size_t size);
int SendDatagram(int fd, const std::uint8_t* data, std::size_t length, std::uint32_t address, std::uint16_t port);
// One datagram; truncated tells that it was longer than the buffer (the rest is lost).
int ReceiveDatagram(int fd, std::uint8_t* buffer, std::size_t size, bool& truncated);

int JoinGroup(int fd, std::uint32_t group, std::uint32_t interfaceAddress);
int LeaveGroup(int fd, std::uint32_t group, std::uint32_t interfaceAddress);
int SetMulticastTtl(int fd, int ttl);
int SetMulticastInterface(int fd, std::uint32_t interfaceAddress);

}  // namespace platform
