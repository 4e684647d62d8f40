/*
 * Wraps the IPv4 socket system calls so that a result or a negated errno comes back as one int.
 * Descriptors are plain numbers that the caller owns, from CreateTcpSocket, CreateUdpSocket or
 * Accept until CloseSocket; only WakeFd closes its own. Sends and receives pass MSG_DONTWAIT, so
 * they return at once even on a blocking socket, and waiting is left to WaitSocket. That call can
 * also watch a WakeFd, through which another thread ends the wait.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sock_diag.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace platform {

namespace {

// Reads errno, so it must be given the system call's result directly, with no other call in
// between.
int Result(int rc)
{
    return rc == 0 ? 0 : -errno;
}

int Count(ssize_t n)
{
    return n >= 0 ? static_cast<int>(n > INT_MAX ? INT_MAX : n) : -errno;
}

// The address is stored as it comes, already in network order; only the port is converted: 5004
// (0x138C) is laid down as the bytes 0x13, 0x8C.
sockaddr_in IPv4(std::uint32_t address, std::uint16_t port)
{
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = htons(port);
    return sa;
}

int SetInt(int fd, int level, int name, int value)
{
    return Result(::setsockopt(fd, level, name, &value, sizeof value));
}

ip_mreq Membership(std::uint32_t group, std::uint32_t interfaceAddress)
{
    ip_mreq request {};
    request.imr_multiaddr.s_addr = group;
    request.imr_interface.s_addr = interfaceAddress;
    return request;
}

}  // namespace

// Non-blocking, so that Clear returns when nothing was signalled. If eventfd fails, m_fd is -1,
// and Signal and Clear do nothing.
WakeFd::WakeFd() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeFd::~WakeFd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WakeFd::Signal()
{
    const std::uint64_t one = 1;
    if (m_fd >= 0) {
        // A write fails with EAGAIN only when the counter is full, and then the descriptor is
        // readable anyway, so the wake-up is not lost.
        [[maybe_unused]] const ssize_t ignored = ::write(m_fd, &one, sizeof one);
    }
}

void WakeFd::Clear()
{
    std::uint64_t count = 0;
    if (m_fd >= 0) {
        // One read takes the whole counter back to 0: three signals before it make a single
        // wake-up.
        [[maybe_unused]] const ssize_t ignored = ::read(m_fd, &count, sizeof count);
    }
}

int CreateTcpSocket()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    return fd >= 0 ? fd : -errno;
}

int CreateUdpSocket()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    return fd >= 0 ? fd : -errno;
}

void CloseSocket(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

void ShutdownSocket(int fd)
{
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

// Bytes still queued at the close are discarded.
int SetLingerReset(int fd)
{
    const linger option {1, 0};
    return Result(::setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof option));
}

int SetNoDelay(int fd)
{
    return SetInt(fd, IPPROTO_TCP, TCP_NODELAY, 1);
}

int SetReuseAddress(int fd)
{
    return SetInt(fd, SOL_SOCKET, SO_REUSEADDR, 1);
}

int SetNonBlocking(int fd)
{
    // F_SETFL replaces all the status flags, so the present ones are fetched and kept.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0)
        return -errno;
    return Result(::fcntl(fd, F_SETFL, flags | O_NONBLOCK));
}

int BindIPv4(int fd, std::uint32_t address, std::uint16_t port)
{
    const sockaddr_in sa = IPv4(address, port);
    return Result(::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa));
}

int Listen(int fd, int backlog)
{
    return Result(::listen(fd, backlog));
}

// After a bind to port 0 this tells which port the kernel chose.
int LocalPort(int fd)
{
    sockaddr_in sa {};
    socklen_t length = sizeof sa;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &length) != 0)
        return -errno;
    if (sa.sin_family != AF_INET)
        return -EAFNOSUPPORT;
    return ntohs(sa.sin_port);
}

int StartConnect(int fd, std::uint32_t address, std::uint16_t port)
{
    const sockaddr_in sa = IPv4(address, port);
    return Result(::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa));
}

// Reading SO_ERROR also clears it, so a second call gives 0 even after a failure. It gives 0 while
// the connection is still in progress too: wait for POLLOUT first, then ask once.
int ConnectOutcome(int fd)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return -errno;
    return -error;
}

// On Linux the accepted socket does not inherit O_NONBLOCK from the listener. The listener itself
// must be non-blocking, or this call waits for a connection.
int Accept(int fd)
{
    const int accepted = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    return accepted >= 0 ? accepted : -errno;
}

int WaitSocket(int fd, short events, int wakeFd, int timeoutMs)
{
    pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    const nfds_t count = wakeFd >= 0 ? 2 : 1;
    const int n = ::poll(fds, count, timeoutMs);
    // A signal ends the wait early and looks like a timeout, so WaitTimeout does not prove that
    // timeoutMs has passed.
    if (n < 0)
        return errno == EINTR ? WaitTimeout : -errno;
    // Checked before the socket, so steady traffic cannot hide a wake-up. The counter is left
    // alone: until Clear is called, further waits on this wakeFd return WaitWoken again.
    if (count == 2 && (fds[1].revents & POLLIN))
        return WaitWoken;
    if (fds[0].revents != 0)
        return WaitReady;
    return WaitTimeout;
}

int PollNow(int fd, short events)
{
    pollfd pfd {fd, events, 0};
    const int n = ::poll(&pfd, 1, 0);
    if (n < 0)
        return errno == EINTR ? 0 : -errno;
    // An error or hang-up counts as 1 too, even when it was not among the events asked for.
    return pfd.revents != 0 ? 1 : 0;
}

int BytesWaiting(int fd)
{
    int count = 0;
    return ::ioctl(fd, FIONREAD, &count) == 0 ? count : -errno;
}

int SendQueued(int fd)
{
    int count = 0;
    return ::ioctl(fd, SIOCOUTQ, &count) == 0 ? count : -errno;
}

int SendRoom(int fd)
{
    std::uint32_t memory[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof memory;
    if (::getsockopt(fd, SOL_SOCKET, SO_MEMINFO, memory, &length) != 0)
        return -errno;
    const int queued = SendQueued(fd);
    if (queued < 0)
        return queued;
    const std::int64_t size = memory[SK_MEMINFO_SNDBUF];
    const std::int64_t charged = memory[SK_MEMINFO_WMEM_QUEUED];
    // The charge can exceed the buffer size; leaving here keeps room above 0.
    if (charged >= size)
        return 0;
    // Bytes per unit charged: what the queue costs now, at most one half.
    const std::int64_t room = size - charged;
    // With size 10000 and 4000 charged, room is 6000. If 1000 bytes are queued, each costs 4, so
    // 6000 * 1000 / 4000 = 1500 fit; if 3000 are queued, they cost less than 2 each and the cap
    // gives 3000. An empty queue has no cost to measure and takes the cap as well. The divisor is
    // above 0 whenever it is used, since it exceeds 2 * queued.
    const std::int64_t valued = queued > 0 && 2 * queued < charged ? room * queued / charged : room / 2;
    return static_cast<int>(std::min<std::int64_t>(valued, INT_MAX));
}

int SendStream(int fd, const std::uint8_t* data, std::size_t length)
{
    // May take fewer bytes than length; the caller sends the rest.
    return Count(::send(fd, data, length, MSG_NOSIGNAL | MSG_DONTWAIT));
}

// Call with a size above 0: a size of 0 also returns 0, which reads as a closed connection.
int ReceiveStream(int fd, std::uint8_t* buffer, std::size_t size)
{
    return Count(::recv(fd, buffer, size, MSG_DONTWAIT));
}

int SendDatagram(int fd, const std::uint8_t* data, std::size_t length, std::uint32_t address, std::uint16_t port)
{
    const sockaddr_in sa = IPv4(address, port);
    return Count(::sendto(fd, data, length, MSG_NOSIGNAL | MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&sa), sizeof sa));
}

int ReceiveDatagram(int fd, std::uint8_t* buffer, std::size_t size, bool& truncated)
{
    // MSG_TRUNC makes the call answer the datagram's real length.
    const ssize_t n = ::recv(fd, buffer, size, MSG_DONTWAIT | MSG_TRUNC);
    // A 1500-byte datagram in a 1000-byte buffer gives n = 1500, so truncated is set and 1000 is
    // returned. An empty datagram gives 0, which is no end of anything here.
    truncated = n > 0 && static_cast<std::size_t>(n) > size;
    if (truncated)
        return static_cast<int>(size);
    return Count(n);
}

int JoinGroup(int fd, std::uint32_t group, std::uint32_t interfaceAddress)
{
    const ip_mreq request = Membership(group, interfaceAddress);
    return Result(::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request));
}

// Takes the same group and interface as the JoinGroup call it undoes.
int LeaveGroup(int fd, std::uint32_t group, std::uint32_t interfaceAddress)
{
    const ip_mreq request = Membership(group, interfaceAddress);
    return Result(::setsockopt(fd, IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof request));
}

// A ttl of 0 keeps datagrams on this host, 1 on the local network.
int SetMulticastTtl(int fd, int ttl)
{
    return SetInt(fd, IPPROTO_IP, IP_MULTICAST_TTL, ttl);
}

// Governs sending only; the interface for receiving is chosen in JoinGroup.
int SetMulticastInterface(int fd, std::uint32_t interfaceAddress)
{
    in_addr address {};
    address.s_addr = interfaceAddress;
    return Result(::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &address, sizeof address));
}

}  // namespace platform
