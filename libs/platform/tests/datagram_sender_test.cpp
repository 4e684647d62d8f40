/*
 * Sends datagrams over loopback to a receiver in the same process and checks that they arrive
 * whole, separate and in order. The sender answers with a byte count or a negative errno value,
 * which is -EBADF before Open and after Close.
 */
#include "platform/datagram_sender.h"

#include "testing/udp_receiver.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace datagram_sender_test {

namespace {

TEST(DatagramSender, SendsEachDatagramWholeToItsReceiver)
{
    test_util::UdpReceiver receiver;
    ASSERT_TRUE(receiver.IsReady());
    platform::DatagramSender sender;
    EXPECT_EQ(sender.Send("x", 1), -EBADF) << "not open yet";
    ASSERT_EQ(sender.Open(htonl(INADDR_LOOPBACK), receiver.Port()), 0);
    EXPECT_EQ(sender.Send("<11>first", 9), 9);
    EXPECT_EQ(sender.Send("", 0), 0);
    EXPECT_EQ(sender.Send("second", 6), 6);
    EXPECT_EQ(receiver.Receive(), "<11>first");
    EXPECT_EQ(receiver.Receive(), "") << "an empty datagram goes too";
    EXPECT_EQ(receiver.Receive(), "second");

    // A UDP datagram over IPv4 carries at most 65507 bytes, so 70000 cannot go and must be
    // refused, not cut or split.
    const std::vector<char> tooLong(70000, 'x');
    EXPECT_EQ(sender.Send(tooLong.data(), tooLong.size()), -EMSGSIZE);
    sender.Close();
    EXPECT_FALSE(sender.IsOpen());
    EXPECT_EQ(sender.Send("x", 1), -EBADF);
}

}  // namespace

}  // namespace datagram_sender_test
