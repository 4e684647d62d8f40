/*
 * Keeps count of the room a test has set and passes what fits on to the real FileCalls. WriteAt
 * and CopyRange first ask Take, which cuts the size to the room, then subtract what the system in
 * fact wrote; Truncate adds back what a cut freed. A room of kUnlimited is never counted down or
 * up.
 */
#include "testing/filling_disk.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace test_util {

bool FillingDisk::Take(std::size_t size, std::size_t& fits)
{
    ++m_writes;
    const std::int64_t room = m_room;
    if (room <= 0 && size > 0) {
        ++m_refused;
        errno = ENOSPC;
        return false;
    }
    // With room 10, a write of 16 bytes gets 10 and ends short; the next one finds room 0 and is
    // refused.
    fits = static_cast<std::size_t>(std::min<std::int64_t>(room, static_cast<std::int64_t>(size)));
    return true;
}

ssize_t FillingDisk::WriteAt(int fd, const void* data, std::size_t size, std::int64_t offset)
{
    std::size_t fits = 0;
    if (!Take(size, fits))
        return -1;
    const ssize_t written = FileCalls::WriteAt(fd, data, fits, offset);
    if (written > 0 && m_room != kUnlimited)
        m_room -= written;
    return written;
}

ssize_t FillingDisk::CopyRange(int from, std::int64_t fromOffset, int to, std::int64_t toOffset, std::size_t size)
{
    std::size_t fits = 0;
    if (!Take(size, fits))
        return -1;
    const ssize_t copied = FileCalls::CopyRange(from, fromOffset, to, toOffset, fits);
    if (copied > 0 && m_room != kUnlimited)
        m_room -= copied;
    return copied;
}

int FillingDisk::Truncate(int fd, std::int64_t length)
{
    if (m_cutRefused) {
        errno = ENOSPC;
        return -1;
    }
    struct stat before {};
    const bool known = ::fstat(fd, &before) == 0;
    const int result = FileCalls::Truncate(fd, length);
    if (result == 0 && known && before.st_size > length && m_room != kUnlimited)
        m_room += before.st_size - length;
    return result;
}

}  // namespace test_util
