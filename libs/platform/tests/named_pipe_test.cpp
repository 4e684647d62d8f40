/*
 * Checks named pipes that are carried by Unix stream sockets. The tests follow a pipe from its
 * Windows-style name to a socket path, through server, client and accepted end, to the errors
 * after closing. A client that comes before its server can watch the folder for the socket to
 * appear. Calls give a descriptor, a count or 0 on success and a negative errno value on failure,
 * and a write is bounded by a time limit on a clock that a test can replace.
 */
#include "platform/named_pipe.h"

#include "testing/manual_clock.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace named_pipe_test {

namespace {

TEST(PipeSocketPath, NamesOnlyAPipeOfThisMachine)
{
    // The socket folder comes from this variable, so fixing it makes the expected paths the same
    // in any session.
    const test_util::ScopedEnv session("XDG_RUNTIME_DIR", "/run/user/test");
    const struct {
        std::string name;
        int result;
        const char* path;
    } cases[] = {
        {"\\\\.\\pipe\\simulator.pip", 0, "/run/user/test/simulator.pip"},
        {"\\\\.\\PIPE\\Other", 0, "/run/user/test/Other"},
        {"\\\\.\\pipe\\", -EINVAL, "untouched"},
        {"\\\\server\\pipe\\x", -EINVAL, "untouched"},
        {"\\\\.\\pipe\\..", -EINVAL, "untouched"},
        {"\\\\.\\pipe\\a/b", -EINVAL, "untouched"},
        {"\\\\.\\pipe\\" + std::string(120, 'p'), -ENAMETOOLONG, "untouched"},
    };
    // The refused names are an empty one, another machine's, and two that could lead out of the
    // folder (".." and "a/b"). The 120 letters alone exceed the 108 bytes Linux has for a socket
    // path. A refusal must leave the path untouched.
    for (const auto& c : cases) {
        std::string path = "untouched";
        EXPECT_EQ(platform::PipeSocketPath(c.name, path), c.result) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
    }
}

TEST(PipeEnds, AnswerNegativeErrnoValues)
{
    const test_util::ScratchFolder scratch;
    const std::string folder = scratch.path().string();
    const std::string path = folder + "/p";
    EXPECT_EQ(platform::ConnectPipe(path), -ENOENT) << "no server yet";
    EXPECT_EQ(platform::ConnectPipe(folder + "/" + std::string(120, 'n')), -ENAMETOOLONG);
    const int server = platform::CreatePipeServer(path);
    ASSERT_GE(server, 0);
    EXPECT_EQ(platform::AcceptPipeClient(server), -EAGAIN) << "no client waits";
    // The connection completes before anyone accepts it, as the kernel queues it on the listening
    // socket; that is why a single thread can play both sides.
    const int client = platform::ConnectPipe(path);
    ASSERT_GE(client, 0);
    const int accepted = platform::AcceptPipeClient(server);
    ASSERT_GE(accepted, 0);
    EXPECT_EQ(platform::CreatePipeServer(path), -EADDRINUSE) << "a live server keeps its name";

    char byte = 0;
    EXPECT_EQ(platform::PipeBytesWaiting(accepted), 0);
    // Here 0 means that no data is waiting, not that the pipe has ended; the end is told apart as
    // -EPIPE once the client has closed.
    EXPECT_EQ(platform::ReadPipe(accepted, &byte, 1), 0) << "nothing waits";
    ::close(client);
    EXPECT_EQ(platform::ReadPipe(accepted, &byte, 1), -EPIPE);
    EXPECT_EQ(platform::PipeBytesWaiting(-1), -EBADF);
    ::close(accepted);
    platform::ClosePipeServer(server, path);
    EXPECT_EQ(platform::ConnectPipe(path), -ENOENT) << "the name went with the server";
}

// A client waiting for its server learns of the server's socket from the watch, and of nothing
// else: other names made in the folder wake the watch but do not count.
TEST(WatchPipeSocket, SeesItsServerAppear)
{
    const test_util::ScratchFolder scratch;
    const std::string path = scratch.path().string() + "/p";
    // The watch is set up before any server exists, so the server's appearance cannot fall between
    // a look and the start of watching.
    const int watch = platform::WatchPipeSocket(path);
    ASSERT_GE(watch, 0);
    EXPECT_EQ(platform::TakePipeSocketNews(watch, path), 0) << "nothing yet";

    // The name "pp" begins with the watched name "p", so a comparison by prefix would wrongly
    // count it.
    const int other = platform::CreatePipeServer(scratch.path().string() + "/pp");
    ASSERT_GE(other, 0);
    pollfd ready {watch, POLLIN, 0};
    // The 20 seconds are only an upper bound for a slow machine; poll returns as soon as the watch
    // has something to read.
    ASSERT_EQ(::poll(&ready, 1, 20000), 1);
    EXPECT_EQ(platform::TakePipeSocketNews(watch, path), 0) << "another pipe's server";

    const int server = platform::CreatePipeServer(path);
    ASSERT_GE(server, 0);
    ASSERT_EQ(::poll(&ready, 1, 20000), 1);
    EXPECT_EQ(platform::TakePipeSocketNews(watch, path), 1);
    // The news is given once: the socket still exists, yet a second call reports 0.
    EXPECT_EQ(platform::TakePipeSocketNews(watch, path), 0) << "taken";
    ::close(watch);
    platform::ClosePipeServer(server, path);
    platform::ClosePipeServer(other, scratch.path().string() + "/pp");
    EXPECT_LT(platform::WatchPipeSocket(scratch.path().string() + "/gone/p"), 0) << "no folder to watch";
}

// A write into a full pipe waits for the reader and goes out whole; only a reader that never
// comes back leaves it short, after the bounded wait.
TEST(WritePipe, WaitsForTheReaderAndWritesEverything)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    // Small buffers make sure that the megabyte below cannot fit at once, so the write has to wait
    // for the reader many times.
    int small = 4096;
    ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    ::setsockopt(ends[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);

    std::vector<unsigned char> data(1 << 20);
    // The bytes count up and wrap after 255, which lets the final comparison notice pieces that
    // were swapped or lost.
    std::iota(data.begin(), data.end(), 0);
    std::vector<unsigned char> received;
    std::thread reader([&] {
        unsigned char buffer[8192];
        // The reader stops by count, not at the end of the stream, because the writing end stays
        // open for the second half of the test.
        while (received.size() < data.size()) {
            const ssize_t n = ::read(ends[1], buffer, sizeof buffer);
            if (n <= 0)
                break;
            received.insert(received.end(), buffer, buffer + n);
        }
    });
    EXPECT_EQ(platform::WritePipe(ends[0], data.data(), static_cast<int>(data.size()), 60000),
              static_cast<int>(data.size()));
    reader.join();
    EXPECT_EQ(received, data);

    // Nobody reads any more: the write stops when the clock says its time is up, with what the
    // pipe took.
    test_util::SteppingClock clock(100);
    // The clock moves in steps of 100 and the limit is 1000, so ten steps use up the time. The
    // bounds of 10 and 12 readings leave room for a first and a last look.
    const int taken = platform::WritePipe(ends[0], data.data(), static_cast<int>(data.size()), 1000, clock);
    EXPECT_GE(taken, 0);
    EXPECT_LT(taken, static_cast<int>(data.size()));
    EXPECT_GE(clock.Readings(), 10) << "the wait is timed by the clock it was given";
    EXPECT_LE(clock.Readings(), 12);

    ::close(ends[1]);
    // The error has to come back as a value; a SIGPIPE would by default end the whole test
    // program.
    EXPECT_EQ(platform::WritePipe(ends[0], data.data(), 10, 50), -EPIPE) << "a closed pipe is an error";
    ::close(ends[0]);
}

}  // namespace

}  // namespace named_pipe_test
