#include "support/shared_file.h"

#include "support/syserrx.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>

namespace {

// A name that keeps changing under the open (removed and made again between the open and the
// lock) is given up after so many tries.
constexpr int kOpenTries = 8;

// The file at the name when it is a plain file with one name: 0, or the reason it is not.
int RefusalOf(const struct stat& status)
{
    if (!S_ISREG(status.st_mode))
        return EINVAL;
    if (status.st_nlink != 1)
        return EMLINK;
    return 0;
}

// Whether the name still stands for the open file: not removed, renamed or replaced since it was
// opened.
bool NameStillHolds(const std::string& path, const struct stat& open)
{
    struct stat named {};
    return ::lstat(path.c_str(), &named) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

std::atomic<platform::Clock*> g_lockWaitClock{nullptr};

}  // namespace

platform::Clock& lock_wait_clock()
{
    platform::Clock* clock = g_lockWaitClock;
    return clock ? *clock : platform::DefaultClock();
}

void set_lock_wait_clock(platform::Clock* clock)
{
    g_lockWaitClock = clock;
}

LockWaitBudget::LockWaitBudget(std::chrono::milliseconds total) : m_deadlineMs(lock_wait_clock().NowMs() + total.count())
{
}

std::chrono::milliseconds LockWaitBudget::Left() const
{
    return std::chrono::milliseconds(std::max<std::int64_t>(0, m_deadlineMs - lock_wait_clock().NowMs()));
}

bool take_file_lock(int fd, std::chrono::milliseconds patience)
{
    platform::Clock& clock = lock_wait_clock();
    const std::int64_t deadline = clock.NowMs() + patience.count();
    std::int64_t pause = 1;
    while (true) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return false;
        const std::int64_t now = clock.NowMs();
        if (now >= deadline) {
            errno = EWOULDBLOCK;
            return false;
        }
        // The passes of other writers are short: a short pause first, longer ones after.
        clock.SleepMs(static_cast<std::int32_t>(std::min(pause, deadline - now)));
        pause = std::min<std::int64_t>(pause * 2, 16);
    }
}

SharedFile open_shared_file(const std::string& path, const SharedFileRequest& request)
{
    SharedFile file;
    const int access = request.access == SharedFileRequest::Access::read ? O_RDONLY : O_RDWR;
    // A pipe or a device under the name must not hold the open up, nor become a terminal.
    const int flags = access | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    for (int attempt = 0; attempt < kOpenTries; ++attempt) {
        file.created = false;
        int fd = ::open(path.c_str(), flags);
        if (fd < 0 && errno == ENOENT && request.create) {
            // Made here, or not at all: an entry that another user put there first fails it.
            fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;  // made by another writer meanwhile: opened as it is
            file.created = fd >= 0;
        }
        if (fd < 0) {
            file.error = errno;
            return file;
        }
        file.handle.Reset(fd);
        struct stat status {};
        if (::fstat(fd, &status) != 0) {
            file.error = errno;
            file.handle.Close();
            return file;
        }
        if (const int refusal = RefusalOf(status)) {
            file.error = refusal;
            file.handle.Close();
            return file;
        }
        if (request.lock) {
            if (!take_file_lock(fd, request.lockPatience)) {
                file.error = errno;
                file.handle.Close();
                return file;
            }
            // Under the lock: the file is still the one of that name, with one name.
            if (::fstat(fd, &status) != 0 || RefusalOf(status) != 0 || !NameStillHolds(path, status)) {
                file.handle.Close();
                continue;
            }
        }
        file.length = status.st_size;
        file.error = 0;
        return file;
    }
    file.error = ESTALE;
    return file;
}

std::string shared_file_refusal(int error)
{
    switch (error) {
    case ELOOP:
        return "it is a symbolic link";
    case EMLINK:
        return "it has more than one name (a hard link)";
    case EINVAL:
        return "it is not a plain file";
    case EWOULDBLOCK:
        return "another program kept it locked";
    case ESTALE:
        return "it was replaced again and again while it was opened";
    default:
        return std::error_code(error, std::generic_category()).message();
    }
}

std::int64_t cut_to_whole_lines(int fd, std::int64_t length, LineUnits units, std::int64_t start,
                                const std::string& what, FileCalls& calls)
{
    const std::int64_t whole = std::min(length, whole_lines_length(fd, length, units, start));
    if (whole < 0 || whole == length)
        return whole;
    SYSERR_PRINT(3, "The %s ended in an unfinished line; its %lld bytes are cut off.", what.c_str(),
                 static_cast<long long>(length - whole));
    if (calls.Truncate(fd, whole) != 0) {
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno), "The %s could not be cut.", what.c_str());
        return -1;
    }
    return whole;
}
