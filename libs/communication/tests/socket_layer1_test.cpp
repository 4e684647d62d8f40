// The TCP socket medium on the loopback interface: its address forms, a client and a server
// carrying the database manager's protocol, a refused client's retries on a manual clock, the
// end of a connection, the concurrent server's hand-over of accepted connections, and frames
// written whole or not at all to a peer that reads slowly or not at all.
#include "communication/socket_address.h"
#include "communication/socket_layer1.h"
#include "communication/strand.h"
#include "platform/host.h"
#include "platform/socket.h"
#include "strand_fixture.h"
#include "testing/eventually.h"
#include "testing/manual_clock.h"
#include "testing/take_all.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

namespace socket_layer1_test {

namespace {

using strand_test::Bytes;
using strand_test::Callback;
using strand_test::RecordingStrand;

// Connect gets kSocket as the medium type, and the base Strand then builds a real CSocketLayer1
// instead of the fixture's loopback medium.
constexpr std::int32_t kZorm = 22;
constexpr std::int32_t kSocket = 2;

// An endpoint that keeps a pointer to its socket medium, to learn the port a server got.
class SocketStrand : public RecordingStrand {
public:
    // The wire only satisfies the base constructor: a socket medium never touches it.
    SocketStrand() : RecordingStrand(800, std::make_shared<strand_test::LoopbackWire>(), 0) {}
    // The endpoint's threads may call CreateLayer1 until they stop, so they stop first.
    ~SocketStrand() override { Shutdown(); }

    // Polls because the server may still be opening when Connect returns. Port 0 means that
    // nothing was listening before the wait ran out, so callers assert on it.
    std::uint16_t ListeningPort()
    {
        std::uint16_t port = 0;
        test_util::Eventually([&] {
            // One load into a local, so the null test and the call see the same pointer.
            if (CSocketLayer1* medium = m_medium)
                port = medium->GetListeningPort();
            return port != 0;
        });
        return port;
    }
    int LayerEvents(std::int32_t code) const { return Occurrences(Calls(), {Callback::LayerEvent, code, 0}); }
    // Works on a list passed in, so a WaitFor predicate can use it. The predicate runs with the
    // recorder's lock held, and Calls() or Count() would try to take that lock again.
    static int Occurrences(const std::vector<Callback>& calls, const Callback& call)
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

protected:
    std::unique_ptr<CLayer1> CreateLayer1(std::int32_t type, const char* address, std::int32_t* result,
                                          int* acceptedSocket) override
    {
        auto medium = RecordingStrand::CreateLayer1(type, address, result, acceptedSocket);
        // A borrowed pointer: ownership leaves with the return value. The cast gives null for any
        // other kind of medium, and ListeningPort then keeps waiting.
        m_medium = dynamic_cast<CSocketLayer1*>(medium.get());
        return medium;
    }

private:
    // Atomic because an endpoint thread may store it in CreateLayer1 while the test thread reads
    // it in ListeningPort.
    std::atomic<CSocketLayer1*> m_medium{nullptr};
};

// Three header bytes and 188 bytes of fill make the 191 bytes; the third byte carries that 188.
// The second is zero here, and ExchangeMessages clears it in what arrives before comparing.
Bytes Message(std::uint8_t type, std::uint8_t fill)
{
    Bytes message(191, fill);
    message[0] = type;
    message[1] = 0;
    message[2] = 188;
    return message;
}

// The host text goes in unchanged, so a test can pass padded components.
std::string ClientAddress(const char* host, std::uint16_t port)
{
    return std::string("CLIENT IP ") + host + " " + std::to_string(port);
}

// Writes messages both ways and checks that each side got the other's (after the peer's opening
// and time frames, which go up too).
void ExchangeMessages(RecordingStrand& a, RecordingStrand& b)
{
    constexpr int kMessages = 10;
    for (int i = 0; i < kMessages; ++i) {
        // The type byte tells the direction and the fill tells the position, so an echoed, swapped
        // or repeated message fails the comparison.
        const Bytes toB = Message(0x10, static_cast<std::uint8_t>(i)), toA = Message(0x11, static_cast<std::uint8_t>(i));
        ASSERT_EQ(a.Write(toB.data(), 191), STRAND_OK);
        ASSERT_EQ(b.Write(toA.data(), 191), STRAND_OK);
    }
    // The recorder stores a message before it counts the Receive call, so once the count is
    // reached the messages are there to be copied.
    ASSERT_TRUE(a.WaitForCount(Callback::Receive, kMessages + 2));
    ASSERT_TRUE(b.WaitForCount(Callback::Receive, kMessages + 2));
    for (RecordingStrand* side : {&a, &b}) {
        const auto messages = side->Messages();
        ASSERT_EQ(messages.size(), static_cast<std::size_t>(kMessages + 2));
        for (int i = 0; i < kMessages; ++i) {
            // Skips the two frames that come ahead of the test's own: message 0 is at index 2 and
            // message 9 at index 11.
            Bytes got = messages[static_cast<std::size_t>(i + 2)];
            ASSERT_EQ(got.size(), 191u);
            got[1] = 0;
            // Side a must hold what b wrote, hence 0x11 for a and 0x10 for b.
            EXPECT_EQ(got, Message(side == &a ? 0x11 : 0x10, static_cast<std::uint8_t>(i))) << i;
        }
    }
}

TEST(SocketAddress, LeadingZerosOfEachComponentAreDropped)
{
    EXPECT_EQ(StripLeadingZeros("127.000.000.001"), "127.0.0.1");
    // A component made only of zeros keeps one of them, so "00" becomes "0" and not an empty
    // component.
    EXPECT_EQ(StripLeadingZeros("010.8.0100.00"), "10.8.100.0");
    EXPECT_EQ(StripLeadingZeros("1.2.3.4"), "1.2.3.4");
    // Read as octal, "010" would be 8, and the two results would differ in their last byte.
    std::uint32_t padded = 0, plain = 0;
    ASSERT_TRUE(ParseDottedAddress("192.168.001.010", padded));
    ASSERT_TRUE(ParseDottedAddress("192.168.1.10", plain));
    EXPECT_EQ(padded, plain) << "a padded component is decimal, not octal";
    EXPECT_FALSE(ParseDottedAddress("1.2.3.256", padded));
    EXPECT_FALSE(ParseDottedAddress("1.2.3", padded));
    EXPECT_TRUE(ParseHeldAddress("127.0.0.1", padded));
    // The last component consists of two bytes above 0x7F, which are negative where char is
    // signed. They have to be refused like any other non-digit.
    EXPECT_FALSE(ParseHeldAddress("127.0.0.\xC3\xA9", padded));
}

TEST(SocketLayer1, AnUnusableAddressFailsConnectWithItsCodeAndError10)
{
    // Neighbouring rows mark the borders between codes. A null address has its own code, while an
    // empty one counts as an unknown keyword. A port above 65535 is a format error, but a
    // component above 255 is a bad IP address. A host name is not looked up, so "localhost" is a
    // bad address too.
    const std::pair<const char*, std::int32_t> cases[] = {
        {nullptr, STRAND_E_NO_ADDRESS},
        {"SERVER", STRAND_E_ADDRESS_FORMAT},
        {"CONCURRENT_SERVER port", STRAND_E_ADDRESS_FORMAT},
        {"SERVER 70000", STRAND_E_ADDRESS_FORMAT},
        {"CLIENT IP 127.0.0.1", STRAND_E_ADDRESS_FORMAT},
        {"CLIENT TCP 127.0.0.1 5000", STRAND_E_NOT_IP},
        {"CLIENT IP 127.0.0.256 5000", STRAND_E_BAD_IP_ADDRESS},
        {"CLIENT IP localhost 5000", STRAND_E_BAD_IP_ADDRESS},
        {"LISTEN 5000", STRAND_E_UNKNOWN_KEYWORD},
        {"", STRAND_E_UNKNOWN_KEYWORD},
    };
    for (const auto& [address, code] : cases) {
        // A new endpoint for each row, so an Error recorded for an earlier address cannot satisfy
        // this one.
        SocketStrand endpoint;
        EXPECT_EQ(endpoint.Connect(kZorm, nullptr, kSocket, address), code) << (address ? address : "(null)");
        // The return value tells the cases apart; the callback is the same for all of them, error
        // 10 with value 0. It is waited for, since it need not have run by the time Connect
        // returns.
        EXPECT_TRUE(endpoint.WaitFor([](const auto& calls) {
            return std::find(calls.begin(), calls.end(), Callback{Callback::Error, 10, 0}) != calls.end();
        })) << (address ? address : "(null)");
    }
}

TEST(SocketLayer1, ClientAndServerCarryTheLinkAndAPeerThatLeavesDisconnectsTheOther)
{
    SocketStrand server, client;
    // Port 0 lets the system choose a free port, so tests running side by side do not collide. The
    // real number is read back from the medium.
    ASSERT_EQ(server.Connect(kZorm, nullptr, kSocket, "SERVER 0"), STRAND_OK);
    const std::uint16_t port = server.ListeningPort();
    ASSERT_NE(port, 0);
    // Padded components name the same host.
    ASSERT_EQ(client.Connect(kZorm, nullptr, kSocket, ClientAddress("127.000.000.001", port).c_str()), STRAND_OK);
    ASSERT_TRUE(server.WaitForCount(Callback::Connect, 1));
    ASSERT_TRUE(client.WaitForCount(Callback::Connect, 1));
    ExchangeMessages(client, server);

    client.Disconnect();
    // Waiting for the callback first keeps the IsConnected check from racing with the close
    // travelling over the connection.
    EXPECT_TRUE(server.WaitForCount(Callback::Disconnect, 1));
    EXPECT_FALSE(server.IsConnected());
}

TEST(SocketLayer1, ARefusedClientReportsEveryTwoSecondsUntilClosed)
{
    // A bound socket that does not listen refuses connections, and keeps the port from others.
    const int holder = platform::CreateTcpSocket();
    ASSERT_GE(holder, 0);
    std::uint32_t loopback = 0;
    ASSERT_EQ(platform::ParseIPv4("127.0.0.1", loopback), 0);
    ASSERT_EQ(platform::BindIPv4(holder, loopback, 0), 0);
    // Checked as an int before it is narrowed, since a negative result cast to uint16_t could pass
    // for a port.
    const int bound = platform::LocalPort(holder);
    ASSERT_GT(bound, 0);
    const auto port = static_cast<std::uint16_t>(bound);

    // Declared before the client, so it is destroyed after the client's threads have stopped using
    // it.
    test_util::ManualClock clock;
    SocketStrand client;
    // Set before Connect, so that the first refusal is already timed by the manual clock.
    client.SetClock(clock);
    ASSERT_EQ(client.Connect(kZorm, nullptr, kSocket, ClientAddress("127.0.0.1", port).c_str()), STRAND_OK);
    // Waits in real time for at least the given number of refusals; the retries themselves depend
    // on the manual clock.
    auto refusals = [&client](int count) {
        return client.WaitFor([count](const std::vector<Callback>& calls) {
            return SocketStrand::Occurrences(calls, {Callback::LayerEvent, CSocketLayer1::kEventRefused, 0}) >= count;
        });
    };
    ASSERT_TRUE(refusals(1));
    // Refusals are expected at 0, 2000 and 4000 ms of the manual clock. At 1999 the second must
    // still be missing.
    clock.Advance(1999);
    // An absence cannot be waited for, so the endpoint's threads get some real time in which a
    // retry that came too early would show.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(client.LayerEvents(CSocketLayer1::kEventRefused), 1) << "no retry before two seconds";
    clock.Advance(1);
    EXPECT_TRUE(refusals(2));
    clock.Advance(2000);
    EXPECT_TRUE(refusals(3));
    EXPECT_FALSE(client.IsConnected());
    client.Disconnect();
    // A refusal is a layer event and not an error, however often it repeats.
    EXPECT_EQ(client.Count(Callback::Error), 0);
    // Closed last: the holder has to keep the port occupied until the client has made its final
    // attempt.
    platform::CloseSocket(holder);
}

TEST(SocketLayer1, AConcurrentServerThatKeepsNothingClosesEveryConnection)
{
    SocketStrand server;
    ASSERT_EQ(server.Connect(kZorm, nullptr, kSocket, "CONCURRENT_SERVER 0"), STRAND_OK);
    const std::uint16_t port = server.ListeningPort();
    ASSERT_NE(port, 0);
    std::uint32_t loopback = 0;
    ASSERT_EQ(platform::ParseIPv4("127.0.0.1", loopback), 0);
    // The second round shows that the server goes on accepting after it has closed a connection.
    for (int i = 0; i < 2; ++i) {
        const int fd = platform::CreateTcpSocket();
        ASSERT_EQ(platform::StartConnect(fd, loopback, port), 0);
        // The server's close makes the socket readable. The read then gives 0 for an orderly end
        // or a negative value for a reset, while a byte of data would give 1.
        ASSERT_EQ(platform::WaitSocket(fd, POLLIN, -1, 10000), platform::WaitReady);
        std::uint8_t byte = 0;
        EXPECT_LE(platform::ReceiveStream(fd, &byte, 1), 0) << "closed by the server";
        platform::CloseSocket(fd);
    }
    EXPECT_FALSE(server.IsConnected()) << "a concurrent server carries no link itself";
}

TEST(SocketLayer1, AServerWhosePortIsTakenReportsTheSystemError)
{
    const int holder = platform::CreateTcpSocket();
    ASSERT_GE(holder, 0);
    ASSERT_EQ(platform::BindIPv4(holder, htonl(INADDR_ANY), 0), 0);
    // Listening matters here: on Linux, sockets with SO_REUSEADDR may share a bound port as long
    // as none of them listens.
    ASSERT_EQ(platform::Listen(holder, 1), 0);
    const int taken = platform::LocalPort(holder);
    ASSERT_GT(taken, 0);

    SocketStrand server;
    // Connect still succeeds, because the address is well formed. The failure to take the port
    // arrives later as an Error callback, unlike the unusable addresses, which fail Connect
    // itself.
    ASSERT_EQ(server.Connect(kZorm, nullptr, kSocket, ("SERVER " + std::to_string(taken)).c_str()), STRAND_OK);
    EXPECT_TRUE(server.WaitFor([](const std::vector<Callback>& calls) {
        return SocketStrand::Occurrences(calls, {Callback::Error, CSocketLayer1::kErrorSocket, EADDRINUSE}) == 1;
    })) << "the error value is the system's error code";
    server.Disconnect();
    platform::CloseSocket(holder);
}

// Hands each accepted connection to another endpoint, whose socket medium takes it over.
class HandingServer : public SocketStrand {
public:
    // Stops the threads while served still exists and OnAccept still resolves to this class. In
    // the base destructor neither would be true any more.
    ~HandingServer() override { Shutdown(); }
    int OnAccept(int* acceptedSocket) override
    {
        // No address is given, since the connection comes from the accepted socket. The result is
        // 1 when served took the connection and 0 when it did not.
        return served.Connect(kZorm, nullptr, kSocket, nullptr, acceptedSocket) == STRAND_OK ? 1 : 0;
    }
    SocketStrand served;
};

TEST(SocketLayer1, AConcurrentServerHandsAcceptedConnectionsToAnotherEndpoint)
{
    HandingServer server;
    SocketStrand client;
    ASSERT_EQ(server.Connect(kZorm, nullptr, kSocket, "CONCURRENT_SERVER 0"), STRAND_OK);
    const std::uint16_t port = server.ListeningPort();
    ASSERT_NE(port, 0);
    ASSERT_EQ(client.Connect(kZorm, nullptr, kSocket, ClientAddress("127.0.0.1", port).c_str()), STRAND_OK);
    // The link comes up on served; the accepting endpoint carries none itself.
    ASSERT_TRUE(server.served.WaitForCount(Callback::Connect, 1));
    ASSERT_TRUE(client.WaitForCount(Callback::Connect, 1));
    ExchangeMessages(client, server.served);
}

// A connection whose far end the test holds. The medium takes over the accepted end; both
// ends have small buffers, so a peer that does not read fills them after a few frames.
class SocketToATestPeer : public ::testing::Test {
protected:
    // What the kernel is asked for, not an exact capacity: Linux doubles the value to cover its
    // own bookkeeping.
    static constexpr int kBufferSize = 4096;
    static constexpr std::int32_t kFrame = 1000;

    void SetUp() override
    {
        std::uint32_t loopback = 0;
        ASSERT_EQ(platform::ParseIPv4("127.0.0.1", loopback), 0);
        m_listener = platform::CreateTcpSocket();
        ASSERT_GE(m_listener, 0);
        ASSERT_EQ(platform::BindIPv4(m_listener, loopback, 0), 0);
        ASSERT_EQ(platform::Listen(m_listener, 1), 0);
        m_peer = platform::CreateTcpSocket();
        ASSERT_GE(m_peer, 0);
        // Set before connecting, because TCP settles its window scale during the handshake.
        ASSERT_EQ(::setsockopt(m_peer, SOL_SOCKET, SO_RCVBUF, &kBufferSize, sizeof kBufferSize), 0);
        // The kernel completes the handshake through the listener's backlog, so one thread can
        // connect first and accept afterwards.
        ASSERT_EQ(platform::StartConnect(m_peer, loopback, static_cast<std::uint16_t>(platform::LocalPort(m_listener))), 0);
        m_end = platform::Accept(m_listener);
        ASSERT_GE(m_end, 0);
        ASSERT_EQ(::setsockopt(m_end, SOL_SOCKET, SO_SNDBUF, &kBufferSize, sizeof kBufferSize), 0);
        std::int32_t result = STRAND_OK;
        // The medium is built from an accepted socket, so it gets no address. m_end keeps the
        // descriptor's number for PeerReadsAll to query; TearDown does not close it.
        medium = std::make_unique<CSocketLayer1>(nullptr, &result, new int(m_end));
        ASSERT_EQ(result, STRAND_OK);
        // There is no endpoint here, so the tests read the medium's errors straight from these
        // queues.
        medium->SetQueues(&errors, &events);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, which would end the queues before the medium
        // that points to them. The reset makes the medium go first.
        medium.reset();
        platform::CloseSocket(m_peer);
        platform::CloseSocket(m_listener);
    }

    // Frame i: its number in the first byte, then bytes that differ from frame to frame.
    static Bytes Frame(int i, std::int32_t length = kFrame)
    {
        Bytes frame(static_cast<std::size_t>(length));
        // Each byte is cut to eight bits. At index 5, frame 1 holds 31 + 5 = 36 and frame 2 holds
        // 62 + 5 = 67, so a stream that slipped by a whole frame does not match.
        for (std::size_t k = 0; k < frame.size(); ++k)
            frame[k] = static_cast<std::uint8_t>(k == 0 ? i : i * 31 + k);
        return frame;
    }
    // The exact stream the peer should see, so one comparison finds lost, reordered, repeated and
    // cut frames.
    static Bytes Frames(int count)
    {
        Bytes all;
        for (int i = 0; i < count; ++i) {
            const Bytes frame = Frame(i);
            all.insert(all.end(), frame.begin(), frame.end());
        }
        return all;
    }
    // What the peer can read now, added to `into`.
    void PeerReads(Bytes& into) const
    {
        std::uint8_t buffer[4096];
        int n = 0;
        // Ends as soon as a read gives nothing or fails, so the caller must repeat it to get bytes
        // still on their way.
        while ((n = platform::ReceiveStream(m_peer, buffer, sizeof buffer)) > 0)
            into.insert(into.end(), buffer, buffer + n);
    }
    // Everything the medium's end has sent, once the peer took it.
    Bytes PeerReadsAll() const
    {
        Bytes got;
        test_util::Eventually([&] {
            PeerReads(got);
            // Both ends must be empty: bytes can have left the sender's queue and still wait at
            // the peer, or the other way round.
            return platform::SendQueued(m_end) == 0 && platform::BytesWaiting(m_peer) == 0;
        });
        return got;
    }
    // The errors queued so far, as (code, value).
    std::vector<std::pair<std::int32_t, std::int32_t>> Errors()
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> taken;
        for (const tag_StrandError& error : test_util::TakeAll(errors))
            taken.emplace_back(error.code, error.value);
        return taken;
    }

    std::unique_ptr<CSocketLayer1> medium;
    StrandErrorQueue errors;
    LayerEventQueue events;

private:
    // TearDown runs even when SetUp stopped early, so -1 stands for a descriptor that was not
    // obtained.
    int m_listener = -1;
    int m_peer = -1;
    int m_end = -1;
};

// Time at a tenth of the steady clock's pace (the medium's bound of two seconds lasts twenty), and
// every pause of the medium lets the peer read.
class PeerReadsInPauses : public platform::Clock {
public:
    explicit PeerReadsInPauses(std::function<void()> read) : m_read(std::move(read)) {}
    std::int64_t NowMs() override { return platform::DefaultClock().NowMs() / 10; }
    void SleepMs(std::int32_t) override
    {
        ++pauses;
        // The tests start no reader thread; during a Write the peer's buffer drains only because
        // the medium's pause comes through here.
        m_read();
        // The requested length is ignored; one real millisecond gives the kernel time to move
        // bytes into the freed space.
        platform::DefaultClock().SleepMs(1);
    }
    int pauses = 0;

private:
    std::function<void()> m_read;
};

TEST_F(SocketToATestPeer, AFrameWaitsForRoomWhileThePeerReadsAndEveryFrameArrivesWhole)
{
    Bytes got;
    PeerReadsInPauses clock([&] { PeerReads(got); });
    medium->SetClock(clock);
    constexpr int kCount = 60;  // several times what the buffers hold
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(medium->Write(Frame(i).data(), kFrame), kFrame) << "frame " << i;
    // Without a pause the test would prove nothing about waiting for room.
    EXPECT_GT(clock.pauses, 0) << "the buffers filled, and the medium waited for room";
    const Bytes rest = PeerReadsAll();
    // Bytes read during the pauses came first in the stream, so the rest goes behind them.
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, Frames(kCount));
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(medium->IsDisconnectRequested());
}

TEST_F(SocketToATestPeer, APeerThatStopsReadingGetsOnlyWholeFramesAndTheLinkFails)
{
    // The test never advances this clock itself, so its time moves only through the medium's own
    // pauses.
    test_util::ManualClock clock;
    medium->SetClock(clock);
    int taken = 0;
    std::int32_t last = kFrame;
    // The limit of 1000 ends the loop if the medium never refuses; last is then still kFrame and
    // the next check fails. Otherwise taken is the number of frames accepted, and also the number
    // of the refused one.
    while (taken < 1000 && (last = medium->Write(Frame(taken).data(), kFrame)) == kFrame)
        ++taken;
    EXPECT_EQ(last, 0) << "a frame is taken whole or not at all";
    EXPECT_GT(taken, 0);
    EXPECT_GE(clock.NowMs(), 1000 + 2000) << "the medium waited two seconds of its clock for room";
    EXPECT_EQ(Errors(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{CSocketLayer1::kErrorSocket, ETIMEDOUT}}));
    EXPECT_TRUE(medium->IsDisconnectRequested());
    // Frames accepted before the failure are still in the buffers and can be read after the link
    // was given up.
    EXPECT_EQ(PeerReadsAll(), Frames(taken)) << "no part of the frame that was refused";
}

TEST_F(SocketToATestPeer, AFrameThatStopsHalfwayForWantOfRoomBreaksTheLink)
{
    test_util::ManualClock clock;
    medium->SetClock(clock);
    // 1,048,576 bytes. The connection starts empty, so the beginning of the frame finds room and
    // goes out before the stall, unlike the refused frame of the previous test.
    constexpr std::int32_t kHuge = 1 << 20;  // far more than both buffers hold
    // The result is 0 although some bytes were sent: it counts whole frames, not bytes.
    EXPECT_EQ(medium->Write(Frame(1, kHuge).data(), kHuge), 0);
    EXPECT_EQ(Errors(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{CSocketLayer1::kErrorSocket, ETIMEDOUT}}));
    EXPECT_TRUE(medium->IsDisconnectRequested()) << "the stream stopped part-way through a frame";
    const Bytes got = PeerReadsAll();
    // More than nothing and less than everything shows that the write really broke off inside the
    // frame.
    EXPECT_GT(got.size(), 0u);
    EXPECT_LT(got.size(), static_cast<std::size_t>(kHuge));
}

}  // namespace

}  // namespace socket_layer1_test
