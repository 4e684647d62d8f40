// The multicast medium: its address, and two members exchanging datagrams, whole or not at all,
// on the loopback interface (skipped where this machine cannot carry multicast on loopback).
#include "communication/mcast_socket_layer1.h"
#include "communication/strand.h"
#include "platform/host.h"
#include "platform/socket.h"
#include "testing/take_all.h"
#include "testing/eventually.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace mcast_socket_layer1_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A group of this process's own, so that parallel runs do not hear each other.
std::string Group()
{
    // The remainder is 0 to 249 and so always fits an address byte: process 1267 gives
    // 239.255.17.17.
    return "239.255." + std::to_string(::getpid() % 250) + ".17";
}

TEST(MCastSocketLayer1, AnUnusableAddressGivesItsCodeAndError10)
{
    // Each kind of mistake has its own code: a missing or non-numeric port is a format error,
    // while 300 in the address is a bad IP address. Leading zeros are accepted.
    const std::pair<const char*, std::int32_t> cases[] = {
        {nullptr, STRAND_E_NO_ADDRESS},
        {"MULTICAST 239.1.1.1 5000", STRAND_E_UNKNOWN_KEYWORD},
        {"MULTICAST_MEMBER 239.1.1.1", STRAND_E_ADDRESS_FORMAT},
        {"MULTICAST_MEMBER 239.1.1.1 port", STRAND_E_ADDRESS_FORMAT},
        {"MULTICAST_MEMBER 239.1.1.300 5000", STRAND_E_BAD_IP_ADDRESS},
        {"MULTICAST_MEMBER 239.001.001.001 5000 1024 4", STRAND_OK},
        {"MULTICAST_MEMBER 239.1.1.1 5000", STRAND_OK},
    };
    for (const auto& [address, code] : cases) {
        // Set afresh for each case, so a failure code can only come from the constructor below.
        std::int32_t result = STRAND_OK;
        CMCastSocketLayer1 medium(address, &result);
        StrandErrorQueue errors;
        LayerEventQueue events;
        // The constructor finds the mistake before there is a queue to report to. The medium has
        // to keep the error until the queues are set, which is why it can be counted right after
        // this.
        medium.SetQueues(&errors, &events);
        EXPECT_EQ(result, code) << (address ? address : "(null)");
        EXPECT_EQ(test_util::TakeAll(errors).size(), code == STRAND_OK ? 0u : 1u) << (address ? address : "(null)");
    }
}

// Gives each test a group and a port on the loopback interface, and lets the test run only after a
// probe with plain sockets got through. A failure in a member test then points at the medium, not
// at the machine's network setup.
class MulticastOnLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The port is held by a socket of the test for its whole run, so no one else takes it.
        m_holder = platform::CreateUdpSocket();
        ASSERT_GE(m_holder, 0);
        // Has to come before the bind: the members and the probe bind the same port while this
        // socket holds it.
        ASSERT_EQ(platform::SetReuseAddress(m_holder), 0);
        // Port 0 lets the system pick a free one, which is read back just below.
        ASSERT_EQ(platform::BindIPv4(m_holder, htonl(INADDR_ANY), 0), 0);
        const int port = platform::LocalPort(m_holder);
        ASSERT_GT(port, 0);
        m_port = static_cast<std::uint16_t>(port);
        ASSERT_EQ(platform::ParseIPv4(Group(), m_group), 0);
        ASSERT_EQ(platform::ParseIPv4("127.0.0.1", m_loopback), 0);
        // Runs last because the probe needs the port, the group and the interface set above. A
        // skip in SetUp keeps the test body from running.
        if (!LoopbackCarriesMulticast())
            GTEST_SKIP() << "this machine carries no multicast on the loopback interface "
                            "(no multicast route on lo): the member test cannot run here";
    }
    // GoogleTest calls this after a skipped or failed SetUp too, so the holder is also closed
    // then.
    void TearDown() override { platform::CloseSocket(m_holder); }

    // A plain datagram to the group through loopback, received by a plain member.
    bool LoopbackCarriesMulticast()
    {
        const int rx = platform::CreateUdpSocket();
        const int tx = platform::CreateUdpSocket();
        // Each step runs only if the ones before it worked. The outcome is kept in a flag instead
        // of returning early, so both sockets are closed on every path.
        bool carried = rx >= 0 && tx >= 0 && platform::SetReuseAddress(rx) == 0 &&
                       platform::BindIPv4(rx, htonl(INADDR_ANY), m_port) == 0 &&
                       platform::JoinGroup(rx, m_group, m_loopback) == 0 &&
                       platform::SetMulticastInterface(tx, m_loopback) == 0;
        const std::uint8_t probe[] = {'p'};
        // A successful send proves nothing about delivery; only the datagram becoming readable
        // within the wait does.
        carried = carried && platform::SendDatagram(tx, probe, 1, m_group, m_port) == 1 &&
                  platform::WaitSocket(rx, POLLIN, -1, 2000) == platform::WaitReady;
        platform::CloseSocket(rx);
        platform::CloseSocket(tx);
        return carried;
    }

    // Names the same group and port as the probe, so plain sockets of a test can reach the member
    // too.
    std::string Address() const { return "MULTICAST_MEMBER " + Group() + " " + std::to_string(m_port) + " 1024 1"; }

    // The datagrams the member reads until one equal to `wanted` came; true when it came.
    static bool ReadUntil(CMCastSocketLayer1& member, const Bytes& wanted)
    {
        std::uint8_t buffer[600];
        return test_util::Eventually([&] {
            // Each try takes one datagram. One that differs from the wanted bytes is thrown away
            // and the wait goes on, so other traffic heard first does no harm.
            const std::int32_t n = member.Read(buffer, sizeof buffer);
            return n > 0 && Bytes(buffer, buffer + n) == wanted;
        });
    }

    int m_holder = -1;
    std::uint16_t m_port = 0;
    std::uint32_t m_group = 0;
    std::uint32_t m_loopback = 0;
};

TEST_F(MulticastOnLoopback, TwoMembersHearEachOther)
{
    std::int32_t result = STRAND_OK;
    CMCastSocketLayer1 a(Address().c_str(), &result), b(Address().c_str(), &result);
    ASSERT_EQ(result, STRAND_OK);
    StrandErrorQueue errors;
    LayerEventQueue events;
    a.SetQueues(&errors, &events);
    b.SetQueues(&errors, &events);
    ASSERT_EQ(a.Open(), 0);
    // Both members are open before anything is sent, since a datagram reaches only those who have
    // already joined the group.
    ASSERT_EQ(b.Open(), 0);
    EXPECT_TRUE(a.IsConnected());

    // The zero byte in the second message would cut it short if it were handled as text anywhere
    // on the way.
    const Bytes fromA = {'f', 'r', 'o', 'm', ' ', 'A'}, fromB = {'B', 0x00, 0xFF};
    EXPECT_EQ(a.Write(fromA.data(), 6), 6);
    EXPECT_TRUE(ReadUntil(b, fromA));
    EXPECT_EQ(b.Write(fromB.data(), 3), 3);
    EXPECT_TRUE(ReadUntil(a, fromB));
    EXPECT_TRUE(test_util::TakeAll(errors).empty());

    EXPECT_EQ(a.Close(), 0);
    EXPECT_FALSE(a.IsConnected());
    EXPECT_EQ(b.Close(), 0);
}

// Anyone may send to a group: a datagram that is empty or too long for the reader is dropped,
// and the member stays.
TEST_F(MulticastOnLoopback, StrayDatagramsAreDroppedWithoutEndingTheLink)
{
    std::int32_t result = STRAND_OK;
    CMCastSocketLayer1 member(Address().c_str(), &result);
    StrandErrorQueue errors;
    LayerEventQueue events;
    member.SetQueues(&errors, &events);
    ASSERT_EQ(member.Open(), 0);

    const int stranger = platform::CreateUdpSocket();
    // The stranger only sends and never joins. It still needs the interface set, or its datagrams
    // might leave by another one.
    ASSERT_EQ(platform::SetMulticastInterface(stranger, m_loopback), 0);
    const Bytes big(100, 0x42), good = {'o', 'k'};
    ASSERT_EQ(platform::SendDatagram(stranger, nullptr, 0, m_group, m_port), 0);
    ASSERT_EQ(platform::SendDatagram(stranger, big.data(), big.size(), m_group, m_port), 100);
    ASSERT_EQ(platform::SendDatagram(stranger, good.data(), good.size(), m_group, m_port), 2);
    // Ten bytes hold "ok" but not the datagram of 100.
    std::uint8_t small[10];
    Bytes got;
    test_util::Eventually([&] {
        // The dropped datagrams give no positive count, so the loop reads on until the good one
        // comes.
        const std::int32_t n = member.Read(small, sizeof small);
        if (n > 0)
            got.assign(small, small + n);
        return !got.empty();
    });
    EXPECT_EQ(got, good);
    EXPECT_FALSE(member.IsDisconnectRequested());
    const auto reported = test_util::TakeAll(errors);
    // Only the overlong datagram is reported; the empty one is dropped without an error.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].code, CMCastSocketLayer1::kErrorSocket);
    EXPECT_EQ(reported[0].value, EMSGSIZE);
    platform::CloseSocket(stranger);
}

// The longest datagram IPv4 carries goes whole; one byte more goes not at all.
TEST_F(MulticastOnLoopback, ADatagramIsSentWholeOrNotAtAll)
{
    // The IPv4 length field allows 65535 bytes, less 20 for the IP header and 8 for the UDP
    // header.
    constexpr std::int32_t kLongest = 65507;
    std::int32_t result = STRAND_OK;
    CMCastSocketLayer1 a(Address().c_str(), &result), b(Address().c_str(), &result);
    StrandErrorQueue errors;
    LayerEventQueue events;
    a.SetQueues(&errors, &events);
    ASSERT_EQ(a.Open(), 0);
    ASSERT_EQ(b.Open(), 0);
    Bytes datagram(kLongest + 1);
    // Because 7 is odd, the pattern repeats only after 256 bytes, so shifted or missing pieces
    // show up in the comparison.
    for (std::size_t i = 0; i < datagram.size(); ++i)
        datagram[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_EQ(a.Write(datagram.data(), kLongest), kLongest);
    // One byte longer than the datagram, so that a surplus byte would be seen and not cut off.
    Bytes got(kLongest + 1);
    std::int32_t n = 0;
    EXPECT_TRUE(test_util::Eventually([&] { return (n = b.Read(got.data(), kLongest + 1)) > 0; }));
    // A failed read may leave a negative count, which would become a huge size when converted.
    got.resize(static_cast<std::size_t>(std::max(n, 0)));
    EXPECT_EQ(got, Bytes(datagram.begin(), datagram.begin() + kLongest));

    // The refusal is a count of 0, not a shortened write; the reason goes to the error queue.
    EXPECT_EQ(a.Write(datagram.data(), kLongest + 1), 0);
    const auto reported = test_util::TakeAll(errors);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].code, CMCastSocketLayer1::kErrorSocket);
    EXPECT_EQ(reported[0].value, EMSGSIZE);
}

}  // namespace

}  // namespace mcast_socket_layer1_test
