/*
 * Polls a descriptor for room to write, in slices, until it is ready, fails or the clock reaches
 * the deadline.
 */
#include "platform/wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {
constexpr std::int64_t kSliceMs = 10;
}  // namespace

int WaitWritable(int fd, std::int64_t deadlineMs, Clock& clock)
{
    for (;;) {
        const std::int64_t left = deadlineMs - clock.NowMs();
        if (left <= 0)
            return 0;
        pollfd writable{fd, POLLOUT, 0};
        // Taking the smaller value first also keeps the cast to int in range.
        const int ready = ::poll(&writable, 1, static_cast<int>(std::min(left, kSliceMs)));
        if (ready > 0)
            return 1;
        if (ready < 0 && errno != EINTR)
            return -errno;
    }
}

}  // namespace platform
