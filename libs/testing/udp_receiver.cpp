/*
 * Binds a datagram socket to the loopback address and hands out one datagram per call. A failed
 * setup does not throw, so a test asks IsReady before it gives Port to the sender.
 */
#include "testing/udp_receiver.h"

#include "testing/eventually.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace test_util {

UdpReceiver::UdpReceiver()
{
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const auto limit = kEventuallyLimit.count();
    // The limit is in milliseconds: 2500 becomes 2 seconds and 500000 microseconds.
    timeval timeout{static_cast<time_t>(limit / 1000), static_cast<suseconds_t>(limit % 1000 * 1000)};
    // The port was left 0, so bind picks a free one and getsockname then fetches it.
    m_ready = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
              ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0;
    m_port = ntohs(address.sin_port);
}

UdpReceiver::~UdpReceiver()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<std::string> UdpReceiver::Receive()
{
    std::vector<char> buffer(65536);
    const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), 0);
    // Zero is an empty datagram, not a failure.
    if (n < 0)
        return std::nullopt;
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace test_util
