// The named-pipe medium: its address, a client that starts before its server, a server that takes
// only clients of its own user, a broken pipe, a pipe its reader leaves full, and two endpoints
// running the console link's protocol over it.
#include "communication/pipe_layer1.h"
#include "communication/strand.h"
#include "platform/named_pipe.h"
#include "ss7_fixture.h"
#include "testing/eventually.h"
#include "testing/manual_clock.h"
#include "testing/needs_root.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/take_all.h"
#include "testing/thread_cpu.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace ss7_test {
namespace pipe_layer1_test {

constexpr const char* kSimulatorClient = "CLIENT \\\\.\\pipe\\simulator.pip";
constexpr const char* kSimulatorServer = "SERVER \\\\.\\pipe\\simulator.pip";

// Counts the connect thread's pauses and the time they stand for, and makes each one short. Given
// a span, the pause that would begin beyond it holds the thread until Release, so the test reads
// the counts of exactly that span.
class CountingClock : public platform::Clock {
public:
    explicit CountingClock(std::int64_t spanMs = INT64_MAX) : m_spanMs(spanMs) {}
    std::int64_t NowMs() override { return platform::DefaultClock().NowMs(); }
    void SleepMs(std::int32_t milliseconds) override
    {
        {
            std::unique_lock lock(m_lock);
            m_released.wait(lock, [&] { return pausedMs < m_spanMs || m_release; });
        }
        ++pauses;
        pausedMs += milliseconds;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Release()
    {
        {
            std::lock_guard lock(m_lock);
            m_release = true;
        }
        m_released.notify_all();
    }
    std::atomic<int> pauses{0};
    std::atomic<std::int64_t> pausedMs{0};

private:
    const std::int64_t m_spanMs;
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_release = false;
};

// Every test has a run-time folder of its own.
class PipeTest : public ::testing::Test {
protected:
    std::string SocketPath(const char* name) const { return m_folder / name; }

    test_util::ScratchFolder m_folder;
    test_util::ScopedEnv m_runtime{"XDG_RUNTIME_DIR", m_folder.path().string()};
};

TEST_F(PipeTest, ConnectRefusesAddressesThatNameNoLocalPipe)
{
    const std::string tooLong = "CLIENT \\\\.\\pipe\\" + std::string(CPipeLayer1::kMaxPipeName - 8, 'p');
    const struct {
        const char* address;
        std::int32_t result;
    } cases[] = {
        {kSimulatorClient, STRAND_OK},
        {"SERVERX \\\\.\\PIPE\\other", STRAND_OK},  // the keyword counts on six characters
        {nullptr, STRAND_E_OPEN_FAILED},
        {"CLIENT", STRAND_E_OPEN_FAILED},
        {"CLIENT pipe\\x", STRAND_E_OPEN_FAILED},
        {"LISTEN \\\\.\\pipe\\x", STRAND_E_OPEN_FAILED},
        {tooLong.c_str(), STRAND_E_OPEN_FAILED},
        {"CLIENT \\\\server\\pipe\\x", STRAND_E_OPEN_FAILED},
        {"CLIENT \\\\.\\pipe\\a/b", STRAND_E_OPEN_FAILED},
        {"CLIENT \\\\.\\pipe\\..", STRAND_E_OPEN_FAILED},
    };
    for (const auto& c : cases) {
        Strand endpoint(191);
        EXPECT_EQ(endpoint.Connect(24, nullptr, 1, c.address), c.result) << (c.address ? c.address : "(null)");
        EXPECT_FALSE(endpoint.IsConnected());
    }
    EXPECT_EQ(tooLong.size() - 7, CPipeLayer1::kMaxPipeName + 1);
}

TEST_F(PipeTest, ClientStartedBeforeTheServerConnectsOnceItExists)
{
    CountingClock clock;
    CPipeLayer1 client(kSimulatorClient);
    client.SetClock(clock);
    ASSERT_EQ(client.Open(), 0);
    ASSERT_TRUE(test_util::Eventually([&] { return clock.pauses >= 3; }));
    EXPECT_FALSE(client.IsConnected());
    std::uint8_t buffer[16];
    EXPECT_EQ(client.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(client.Write(buffer, 4), 0);

    CPipeLayer1 server(kSimulatorServer);
    ASSERT_EQ(server.Open(), 0);
    const int pausesBefore = clock.pauses;
    ASSERT_TRUE(test_util::Eventually([&] { return client.IsConnected() && server.IsConnected(); }));
    EXPECT_LE(clock.pauses - pausesBefore, 3) << "the next try once the server exists";

    // A byte stream: what two writes put in comes out as it is asked for.
    ASSERT_EQ(client.Write(reinterpret_cast<const std::uint8_t*>("abc"), 3), 3);
    ASSERT_EQ(client.Write(reinterpret_cast<const std::uint8_t*>("defg"), 4), 4);
    ASSERT_TRUE(test_util::Eventually([&] { return server.GetRxPending() == 7; }));
    ASSERT_EQ(server.Read(buffer, 5), 5);
    ASSERT_EQ(server.Read(buffer + 5, 16), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 7), "abcdefg");
    ASSERT_EQ(server.Write(buffer, 7), 7);
    ASSERT_TRUE(test_util::Eventually([&] { return client.GetRxPending() == 7; }));

    // The server took its one client: nobody else can connect to it.
    EXPECT_LT(platform::ConnectPipe(SocketPath("simulator.pip")), 0);

    // A server's socket, while it waits for its client, is its user's alone.
    CPipeLayer1 waiting("SERVER \\\\.\\pipe\\other.pip");
    ASSERT_EQ(waiting.Open(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(SocketPath("other.pip").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// With nothing serving the pipe the tries back off: a minute of the client's time holds a
// bounded number of them (six hundred when it tried every 100 ms), each wait at most the longest.
TEST_F(PipeTest, ClientWithNobodyServingBacksOff)
{
    CountingClock clock(60000);
    CPipeLayer1 client(kSimulatorClient);
    client.SetClock(clock);
    ASSERT_EQ(client.Open(), 0);
    ASSERT_TRUE(test_util::Eventually([&] { return clock.pausedMs >= 60000; }));
    const int tries = clock.pauses;
    const std::int64_t paused = clock.pausedMs;
    clock.Release();
    client.Close();
    EXPECT_LE(tries, 60000 / CPipeLayer1::kConnectRetryLongestMs + 8) << "tries in a minute";
    EXPECT_LT(paused, 60000 + CPipeLayer1::kConnectRetryLongestMs) << "no wait beyond the longest";
    EXPECT_FALSE(client.IsConnected());
}

// A console waiting for its electronics: the pipe's client connects on its own worker, which
// wakes the endpoint once it has; until then neither of the endpoint's threads has anything to
// do, and each waits without a time limit (the comm-link thread in poll with -1, the session
// thread on its event with no time-out) instead of polling.
TEST_F(PipeTest, EndpointWaitingForItsServerWaitsWithoutATimeLimit)
{
    Strand endpoint(191);
    ASSERT_EQ(endpoint.Connect(24, nullptr, 1, kSimulatorClient), STRAND_OK);
    std::optional<test_util::BlockedCall> link;
    ASSERT_TRUE(test_util::Eventually([&] {
        link = test_util::ThreadBlockedCall(endpoint.GetCommLinkThreadId());
        return link && link->number == SYS_poll;
    }));
    EXPECT_EQ(static_cast<int>(link->args[2]), -1) << "the comm-link thread's poll time-out";
    std::optional<test_util::BlockedCall> session;
    ASSERT_TRUE(test_util::Eventually([&] {
        session = test_util::ThreadBlockedCall(endpoint.GetSessionThreadId());
        return session && session->number == SYS_futex;
    }));
    EXPECT_EQ(session->args[3], 0u) << "the session thread's wait has a time-out";

    // The server comes: the link comes up as it always did.
    Strand server(191);
    ASSERT_EQ(server.Connect(24, nullptr, 1, kSimulatorServer), STRAND_OK);
    EXPECT_TRUE(test_util::Eventually([&] { return endpoint.IsConnected() && server.IsConnected(); }));
}

TEST_F(PipeTest, BrokenPipeClosesTheMediumWithError0)
{
    CPipeLayer1 server(kSimulatorServer);
    CPipeLayer1 client(kSimulatorClient);
    StrandErrorQueue errors;
    LayerEventQueue events;
    client.SetQueues(&errors, &events);
    ASSERT_EQ(server.Open(), 0);
    ASSERT_EQ(client.Open(), 0);
    ASSERT_TRUE(test_util::Eventually([&] { return client.IsConnected() && server.IsConnected(); }));
    server.Close();
    std::uint8_t buffer[8];
    EXPECT_EQ(client.Read(buffer, sizeof buffer), -1);
    EXPECT_FALSE(client.IsConnected());
    tag_StrandError error{-1, -1};
    ASSERT_TRUE(errors.Get(error));
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(error.value, 0);
    EXPECT_EQ(client.Read(buffer, sizeof buffer), 0) << "it stays closed";
}

// The server does not read while the client writes frames: each goes whole until the pipe is
// full; the frame that finds no room, or goes only part-way (one longer than the pipe holds),
// breaks the pipe. The server then reads the frames that went, whole, and of the one that did not
// at most a part, before the pipe's end.
TEST_F(PipeTest, APipeLeftFullTakesFramesWholeUntilItBreaks)
{
    for (const std::int32_t length : {1000, 1 << 22}) {
        test_util::SteppingClock clock(100);
        CPipeLayer1 server(kSimulatorServer);
        CPipeLayer1 client(kSimulatorClient);
        StrandErrorQueue errors;
        LayerEventQueue events;
        client.SetQueues(&errors, &events);
        client.SetClock(clock);
        ASSERT_EQ(server.Open(), 0);
        ASSERT_EQ(client.Open(), 0);
        ASSERT_TRUE(test_util::Eventually([&] { return client.IsConnected() && server.IsConnected(); }));

        auto frame = [length](int i) {
            Bytes bytes(static_cast<std::size_t>(length));
            for (std::size_t k = 0; k < bytes.size(); ++k)
                bytes[k] = static_cast<std::uint8_t>(i * 37 + k);
            return bytes;
        };
        Bytes sent;
        std::int32_t last = 0;
        for (int i = 0; i < 10000; ++i) {
            const Bytes bytes = frame(i);
            if ((last = client.Write(bytes.data(), length)) != length)
                break;
            sent.insert(sent.end(), bytes.begin(), bytes.end());
        }
        EXPECT_EQ(last, -1) << length;
        EXPECT_FALSE(client.IsConnected()) << length;
        const auto reported = test_util::TakeAll(errors);
        ASSERT_EQ(reported.size(), 1u) << length;
        EXPECT_EQ(reported[0].code, 0);

        Bytes got;
        std::vector<std::uint8_t> buffer(1 << 16);
        ASSERT_TRUE(test_util::Eventually([&] {
            const std::int32_t n = server.Read(buffer.data(), static_cast<std::int32_t>(buffer.size()));
            got.insert(got.end(), buffer.data(), buffer.data() + std::max(n, 0));
            return n < 0;
        })) << "the pipe's end reaches the server";
        ASSERT_GE(got.size(), sent.size()) << length;
        EXPECT_TRUE(std::equal(sent.begin(), sent.end(), got.begin())) << length;
        const Bytes refused = frame(static_cast<int>(sent.size() / static_cast<std::size_t>(length)));
        EXPECT_LT(got.size() - sent.size(), refused.size()) << length;
        EXPECT_TRUE(std::equal(got.begin() + static_cast<std::ptrdiff_t>(sent.size()), got.end(), refused.begin()))
            << length;
    }
}

// Run as another user, connects to the socket and reports how the server answered: 0 turned away
// (the connection was closed), 2 kept, 3 could not connect, 4 could not change user.
int ForeignClient(const std::string& path)
{
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
        return 4;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return 3;
    pollfd waiting{fd, POLLIN, 0};
    if (::poll(&waiting, 1, 5000) != 1)
        return 2;
    char byte = 0;
    return ::read(fd, &byte, 1) == 0 ? 0 : 2;
}

TEST_F(PipeTest, ServerTurnsAwayAClientOfAnotherUser)
{
    QVS_SKIP_UNLESS_ROOT("run a client as another user (uid 65534)");
    CPipeLayer1 server(kSimulatorServer);
    ASSERT_EQ(server.Open(), 0);
    const std::string path = SocketPath("simulator.pip");
    // Even with the folder and the socket open to everyone, the server checks who connects.
    ASSERT_EQ(::chmod(m_folder.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(ForeignClient(path));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "0 turned away, 2 kept, 3 no connection, 4 no user change";
    EXPECT_FALSE(server.IsConnected());

    CPipeLayer1 client(kSimulatorClient);
    ASSERT_EQ(client.Open(), 0);
    EXPECT_TRUE(test_util::Eventually([&] { return server.IsConnected() && client.IsConnected(); }))
        << "a client of the same user is still taken";
}

// Two endpoints with the console link's protocol over the pipe: they align and carry the longest
// console messages both ways, each once and in order.
TEST_F(PipeTest, ConsoleProtocolEndpointsExchangeMessagesBothWays)
{
    constexpr int kCount = 20;
    constexpr std::int32_t kLength = 191;
    auto wire = std::make_shared<LoopbackWire>();  // unused: both endpoints use the pipe
    JumpClock clock;
    strand_test::RecordingStrand server(kLength, wire, 0);
    strand_test::RecordingStrand client(kLength, wire, 1);
    server.SetClock(clock);
    client.SetClock(clock);
    ASSERT_EQ(server.Connect(24, nullptr, 1, kSimulatorServer), STRAND_OK);
    ASSERT_EQ(client.Connect(24, nullptr, 1, kSimulatorClient), STRAND_OK);
    ASSERT_TRUE(AlignEndpoints(server, client, clock));

    auto message = [](int side, int i) {
        Bytes bytes(kLength);
        for (int k = 0; k < kLength; ++k)
            bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(side * 100 + i + k);
        return bytes;
    };
    for (int i = 0; i < kCount; ++i) {
        const Bytes fromServer = message(0, i);
        const Bytes fromClient = message(1, i);
        ASSERT_EQ(server.Write(fromServer.data(), kLength), STRAND_OK);
        ASSERT_EQ(client.Write(fromClient.data(), kLength), STRAND_OK);
    }
    ASSERT_TRUE(client.WaitForCount(strand_test::Callback::Receive, kCount));
    ASSERT_TRUE(server.WaitForCount(strand_test::Callback::Receive, kCount));
    const auto atClient = client.Messages();
    const auto atServer = server.Messages();
    ASSERT_EQ(atClient.size(), static_cast<std::size_t>(kCount));
    ASSERT_EQ(atServer.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(atClient[static_cast<std::size_t>(i)], message(0, i)) << i;
        EXPECT_EQ(atServer[static_cast<std::size_t>(i)], message(1, i)) << i;
    }
    EXPECT_EQ(server.Count(strand_test::Callback::Disconnect), 0);
    EXPECT_EQ(client.Count(strand_test::Callback::Disconnect), 0);
}

}  // namespace pipe_layer1_test
}  // namespace ss7_test
