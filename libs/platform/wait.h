// Bounded waits on descriptors, timed by a Clock so that a test can run their time. Every call
// that can fail returns an int: 0 or more on success, a negative errno value on failure.
#pragma once

#include "platform/clock.h"

#include <cstdint>

namespace platform {

// Waits until the descriptor can take more bytes or the clock reaches deadlineMs: 1 when it can,
// 0 when the time ran out first, or a negative errno. The descriptor is looked at in short
// slices of real time, so a clock that a test moves ends the wait soon after it passes the
// deadline.
int WaitWritable(int fd, std::int64_t deadlineMs, Clock& clock);

}  // namespace platform
