#include "testing/filling_disk.h"

#include <algorithm>
#include <cerrno>

namespace test_util {

ssize_t FillingDisk::WriteAt(int fd, const void* data, std::size_t size, std::int64_t offset)
{
    ++m_writes;
    const std::int64_t room = m_room;
    if (room <= 0 && size > 0) {
        ++m_refused;
        errno = ENOSPC;
        return -1;
    }
    const auto fits = static_cast<std::size_t>(std::min<std::int64_t>(room, static_cast<std::int64_t>(size)));
    const ssize_t written = FileCalls::WriteAt(fd, data, fits, offset);
    if (written > 0 && room != kUnlimited)
        m_room = room - written;
    return written;
}

}  // namespace test_util
