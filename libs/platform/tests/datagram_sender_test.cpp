#include "platform/datagram_sender.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// A socket bound to a free loopback port, reading with a time limit.
class Receiver {
public:
    Receiver()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        timeval timeout {5, 0};
        m_ready = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                  ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0;
        m_port = ntohs(address.sin_port);
    }
    ~Receiver() { ::close(m_fd); }
    bool Ready() const { return m_ready; }
    std::uint16_t Port() const { return m_port; }
    std::string Receive()
    {
        char buffer[256];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        return n >= 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("(nothing)");
    }

private:
    int m_fd = -1;
    bool m_ready = false;
    std::uint16_t m_port = 0;
};

TEST(DatagramSender, SendsEachDatagramWholeToItsReceiver)
{
    Receiver receiver;
    ASSERT_TRUE(receiver.Ready());
    platform::DatagramSender sender;
    EXPECT_EQ(sender.Send("x", 1), -EBADF) << "not open yet";
    ASSERT_EQ(sender.Open(htonl(INADDR_LOOPBACK), receiver.Port()), 0);
    EXPECT_EQ(sender.Send("<11>first", 9), 9);
    EXPECT_EQ(sender.Send("", 0), 0);
    EXPECT_EQ(sender.Send("second", 6), 6);
    EXPECT_EQ(receiver.Receive(), "<11>first");
    EXPECT_EQ(receiver.Receive(), "");
    EXPECT_EQ(receiver.Receive(), "second");

    const std::vector<char> tooLong(70000, 'x');
    EXPECT_EQ(sender.Send(tooLong.data(), tooLong.size()), -EMSGSIZE);
    sender.Close();
    EXPECT_FALSE(sender.IsOpen());
    EXPECT_EQ(sender.Send("x", 1), -EBADF);
}

}  // namespace
