// A disk that fills up, for the writers that change their files through FileCalls: a write takes
// what still fits and then fails with ENOSPC, as a full file system answers, until the test gives
// room again; a file cut shorter gives its bytes back, as a file system frees them, unless the
// test makes it refuse the cut. Everything else is the system's.
#pragma once

#include "support/appendfile.h"

#include <atomic>
#include <cstdint>
#include <limits>

namespace test_util {

class FillingDisk : public FileCalls {
public:
    static constexpr std::int64_t kUnlimited = std::numeric_limits<std::int64_t>::max();

    ssize_t WriteAt(int fd, const void* data, std::size_t size, std::int64_t offset) override;
    ssize_t CopyRange(int from, std::int64_t fromOffset, int to, std::int64_t toOffset, std::size_t size) override;
    int Truncate(int fd, std::int64_t length) override;

    // The bytes the disk takes from now on (kUnlimited: all).
    void SetRoom(std::int64_t bytes) { m_room = bytes; }
    // Whether a file is refused its cut (ENOSPC: a file system that needs room to free room).
    void SetCutRefused(bool refused) { m_cutRefused = refused; }
    std::int64_t Room() const { return m_room; }
    // The write calls made, whether they went through or not.
    int Writes() const { return m_writes; }
    // The writes refused for want of room.
    int Refused() const { return m_refused; }

private:
    // The bytes of a write of `size` that fit; false (ENOSPC, the write refused) when none do.
    bool Take(std::size_t size, std::size_t& fits);

    std::atomic<std::int64_t> m_room{kUnlimited};
    std::atomic<int> m_writes{0};
    std::atomic<int> m_refused{0};
    std::atomic<bool> m_cutRefused{false};
};

}  // namespace test_util
