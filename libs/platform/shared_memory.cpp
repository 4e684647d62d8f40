#include "platform/shared_memory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Every holder keeps a shared lock on the section for as long as it holds it. So a section that
// can be locked exclusively is held by nobody: its last holder is closing it, or it was left
// behind by a process that ended.

namespace platform {

namespace {

constexpr int kAttempts = 50;
// A section that nobody holds and that has no size yet is taken for one being made this long
// (in attempts, one millisecond apart) before it counts as left behind.
constexpr int kMakerWaitAttempts = 25;
// How long an opener waits for a held section's maker to give it its size.
constexpr std::int64_t kMakerSizeWaitMs = 1000;
constexpr std::size_t kMaxNameLength = 250;

// Whether the name still refers to the section open on fd.
bool NameRefersTo(const std::string& name, int fd)
{
    const int current = ::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (current < 0)
        return false;
    struct stat held {}, named {};
    const bool same = ::fstat(fd, &held) == 0 && ::fstat(current, &named) == 0 && held.st_dev == named.st_dev &&
                      held.st_ino == named.st_ino;
    ::close(current);
    return same;
}

}  // namespace

int SharedSection::Open(const std::string& name, std::size_t size, bool& created, Clock& clock)
{
    Close();
    created = false;
    if (name.empty() || name.size() > kMaxNameLength || name.find('/') != std::string::npos || size == 0)
        return -EINVAL;
    const std::string shmName = "/" + name;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int fd = ::shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // Locked before it gets its size, so that an opener never takes it for one left behind.
            if (::flock(fd, LOCK_SH) != 0 || ::fchmod(fd, 0600) != 0 ||
                ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
                const int error = errno;
                ::shm_unlink(shmName.c_str());
                ::close(fd);
                return -error;
            }
            m_name = shmName;
            created = true;
            return Map(fd, size);
        }
        if (errno != EEXIST)
            return -errno;
        fd = ::shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0) {
            if (errno == ENOENT)
                continue;  // its last holder removed it meanwhile
            return -errno;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat st {};
            const bool empty = ::fstat(fd, &st) == 0 && st.st_size == 0;
            if (!empty || attempt >= kMakerWaitAttempts) {
                if (NameRefersTo(shmName, fd))
                    ::shm_unlink(shmName.c_str());
            } else {
                clock.SleepMs(1);
            }
            ::close(fd);
            continue;
        }
        if (::flock(fd, LOCK_SH) != 0) {
            const int error = errno;
            ::close(fd);
            return -error;
        }
        // Its last holder may have removed the name while this side waited for the lock.
        if (!NameRefersTo(shmName, fd)) {
            ::close(fd);
            continue;
        }
        // Its maker holds the lock before it gives the section its size: a section still without
        // one is being made, not one of another size.
        struct stat st {};
        const std::int64_t sizedBy = clock.NowMs() + kMakerSizeWaitMs;
        while (::fstat(fd, &st) == 0 && st.st_size == 0 && clock.NowMs() < sizedBy)
            clock.SleepMs(1);
        const int error = ::fstat(fd, &st) != 0 ? errno : static_cast<std::size_t>(st.st_size) != size ? EPROTO : 0;
        if (error != 0) {
            ::close(fd);
            return -error;
        }
        m_name = shmName;
        return Map(fd, size);
    }
    return -EAGAIN;
}

int SharedSection::Map(int fd, std::size_t size)
{
    m_fd = fd;
    void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        const int error = errno;
        Close();
        return -error;
    }
    m_data = static_cast<std::uint8_t*>(data);
    m_size = size;
    return 0;
}

void SharedSection::Close()
{
    if (m_data)
        ::munmap(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
    if (m_fd >= 0) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 && NameRefersTo(m_name, m_fd))
            ::shm_unlink(m_name.c_str());
        ::close(m_fd);
        m_fd = -1;
    }
    m_name.clear();
}

}  // namespace platform
