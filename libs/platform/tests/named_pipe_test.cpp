#include "platform/named_pipe.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <numeric>
#include <thread>
#include <vector>

namespace {

// A write into a full pipe waits for the reader and goes out whole; only a reader that never
// comes back leaves it short, after the bounded wait.
TEST(WritePipe, WaitsForTheReaderAndWritesEverything)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    int small = 4096;
    ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    ::setsockopt(ends[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);

    std::vector<unsigned char> data(1 << 20);
    std::iota(data.begin(), data.end(), 0);
    std::vector<unsigned char> received;
    std::thread reader([&] {
        unsigned char buffer[8192];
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

    // Nobody reads any more: the write stops when its time is up, with what the pipe took.
    const int taken = platform::WritePipe(ends[0], data.data(), static_cast<int>(data.size()), 50);
    EXPECT_GE(taken, 0);
    EXPECT_LT(taken, static_cast<int>(data.size()));

    ::close(ends[1]);
    EXPECT_EQ(platform::WritePipe(ends[0], data.data(), 10, 50), -1) << "a closed pipe is an error";
    ::close(ends[0]);
}

}  // namespace
