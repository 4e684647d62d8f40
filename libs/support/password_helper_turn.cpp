#include "support/password_helper_turn.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kQueueLockName = "queue.lock";
constexpr const char* kTicketPrefix = "turn-";

using Clock = std::chrono::steady_clock;

// Whether the open file is of the kind and its owner's alone to change: the helper's owner owns
// it and neither its group nor other users may write it.
bool owners_only(int fd, mode_t kind)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return false;
    return (status.st_mode & S_IFMT) == kind && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A lock file of the folder, made when missing; -1 when it cannot be opened or is not the owner's
// plain file.
int open_lock(int folder, const std::string& name)
{
    const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0 && !owners_only(fd, S_IFREG)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The number of a ticket's name ("turn-" and decimal digits only).
bool ticket_number(const char* name, unsigned long long& number)
{
    const std::size_t prefix = std::strlen(kTicketPrefix);
    if (std::strncmp(name, kTicketPrefix, prefix) != 0)
        return false;
    const char* digits = name + prefix;
    const char* end = digits + std::strlen(digits);
    const auto [stop, error] = std::from_chars(digits, end, number);
    return digits != end && error == std::errc() && stop == end;
}

bool lock(int fd, int operation)
{
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool fill_address(struct sockaddr_un& address, const std::string& path)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

PasswordCheckTurn::PasswordCheckTurn(const std::string& folder, uid_t caller, int waitMs, int holdLimitMs)
    : m_holdLimit(std::max(holdLimitMs, 0)), m_state(Take(folder, caller, waitMs))
{
    if (m_state == State::Held)
        MarkServed();
}

bool PasswordCheckTurn::Lost() const
{
    return m_state != State::Held || Clock::now() - m_servedAt >= m_holdLimit || !TicketStillOurs();
}

PasswordCheckTurn::~PasswordCheckTurn()
{
    Leave();
}

PasswordCheckTurn::State PasswordCheckTurn::Take(const std::string& folder, uid_t caller, int waitMs)
{
    if (folder.empty() || (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST))
        return State::Failed;
    m_folderPath = folder;
    m_folder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_folder < 0 || !owners_only(m_folder, S_IFDIR))
        return State::Failed;

    // The caller's one place, kept until the check has ended.
    m_callerLock = open_lock(m_folder, "caller-" + std::to_string(caller) + ".lock");
    if (m_callerLock < 0)
        return State::Failed;
    if (::flock(m_callerLock, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? State::Busy : State::Failed;

    m_queueLock = open_lock(m_folder, kQueueLockName);
    if (m_queueLock < 0 || !lock(m_queueLock, LOCK_EX))
        return State::Failed;
    std::vector<Ahead> ahead;
    const State queued = TakeTicket(ahead);
    ::flock(m_queueLock, LOCK_UN);
    if (queued != State::Held) {
        for (const Ahead& ticket : ahead)
            ::close(ticket.fd);
        return queued;
    }
    return WaitFor(ahead, waitMs);
}

// Under the queue's lock: every ticket in the folder came before this check.
PasswordCheckTurn::State PasswordCheckTurn::TakeTicket(std::vector<Ahead>& ahead)
{
    const int listing = ::fcntl(m_folder, F_DUPFD_CLOEXEC, 0);
    if (listing < 0)
        return State::Failed;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::fdopendir(listing), &::closedir);
    if (!folder) {
        ::close(listing);
        return State::Failed;
    }
    ::rewinddir(folder.get());
    unsigned long long highest = 0;
    errno = 0;
    while (const struct dirent* entry = ::readdir(folder.get())) {
        unsigned long long number = 0;
        if (!ticket_number(entry->d_name, number))
            continue;
        highest = std::max(highest, number);
        if (const State state = ConnectToTicket(entry->d_name, number, ahead); state != State::Held)
            return state;
        errno = 0;
    }
    if (errno != 0)
        return State::Failed;
    return MakeTicket(highest + 1);
}

// Adds the connection to a waiting or running check's ticket; a ticket whose helper has ended
// is removed.
PasswordCheckTurn::State PasswordCheckTurn::ConnectToTicket(const char* name, unsigned long long number,
                                                            std::vector<Ahead>& ahead)
{
    struct sockaddr_un address;
    if (!fill_address(address, PathOf(name)))
        return State::Failed;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return State::Failed;
    if (::connect(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address) == 0) {
        ahead.push_back({fd, name, number});
        return State::Held;
    }
    const int error = errno;
    ::close(fd);
    switch (error) {
    case ECONNREFUSED:
        ::unlinkat(m_folder, name, 0);
        return State::Held;
    case ENOENT:
        return State::Held;
    case EAGAIN:
        // So many checks wait for this one that no more can.
        return State::Busy;
    default:
        return State::Failed;
    }
}

PasswordCheckTurn::State PasswordCheckTurn::MakeTicket(unsigned long long number)
{
    const std::string name = kTicketPrefix + std::to_string(number);
    struct sockaddr_un address;
    if (!fill_address(address, PathOf(name)))
        return State::Failed;
    m_ticket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_ticket < 0)
        return State::Failed;
    // Only the owner may connect: anyone else could fill the ticket's backlog and so keep the
    // checks behind it from queueing.
    const mode_t previous = ::umask(077);
    const bool bound = ::bind(m_ticket, reinterpret_cast<const struct sockaddr*>(&address), sizeof address) == 0;
    ::umask(previous);
    if (!bound)
        return State::Failed;
    m_ticketName = name;
    // Waiting: the epoch stands for "not served yet". Arrivals see the ticket only with its mark,
    // since it is made under the queue's lock.
    const struct timespec waiting[2] = {{0, 0}, {0, 0}};
    struct stat status {};
    if (::utimensat(m_folder, name.c_str(), waiting, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(m_folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISSOCK(status.st_mode))
        return State::Failed;
    m_ticketInode = status.st_ino;
    return ::listen(m_ticket, SOMAXCONN) == 0 ? State::Held : State::Failed;
}

// Waits until the socket of every ticket ahead has closed, or its check has held the turn beyond
// the limit.
PasswordCheckTurn::State PasswordCheckTurn::WaitFor(std::vector<Ahead>& ahead, int waitMs)
{
    const auto limit = std::chrono::milliseconds(std::max(waitMs, 0));
    auto deadline = Clock::now() + limit;
    // When this check last saw the turn move on: a head that has not marked its service yet was
    // served no earlier.
    auto turnCame = Clock::now();
    // The tickets ahead, in the order they came: the first is the one that holds the turn.
    std::sort(ahead.begin(), ahead.end(), [](const Ahead& a, const Ahead& b) { return a.number < b.number; });
    State state = State::Held;
    while (!ahead.empty()) {
        const auto now = Clock::now();
        const std::optional<Clock::time_point> served = ServedAt(ahead.front(), turnCame);
        if (!served || now - *served >= m_holdLimit) {
            // Its ticket is gone (handed on, or taken over by another waiting check), or it has
            // held the turn too long: whatever keeps it, the next check is served.
            if (served)
                TakeOver(ahead.front());
            ::close(ahead.front().fd);
            ahead.erase(ahead.begin());
            deadline = Clock::now() + limit;
            turnCame = Clock::now();
            continue;
        }
        if (now >= deadline) {
            state = State::Busy;
            break;
        }
        const auto until = std::min(deadline, *served + m_holdLimit);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        std::vector<struct pollfd> waiting;
        for (const Ahead& ticket : ahead)
            waiting.push_back({ticket.fd, POLLIN | POLLRDHUP, 0});
        const int ready = ::poll(waiting.data(), waiting.size(), static_cast<int>(std::clamp<long long>(left, 1, 60000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            state = State::Failed;
            break;
        }
        if (ready == 0)
            continue;
        // A ticket's socket only ever closes: its helper has ended, and the next has its own time.
        for (std::size_t i = waiting.size(); i-- > 0;) {
            if (waiting[i].revents == 0)
                continue;
            ::close(ahead[i].fd);
            ahead.erase(ahead.begin() + static_cast<std::ptrdiff_t>(i));
        }
        deadline = Clock::now() + limit;
        turnCame = Clock::now();
    }
    for (const Ahead& ticket : ahead)
        ::close(ticket.fd);
    ahead.clear();
    return state;
}

std::optional<Clock::time_point> PasswordCheckTurn::ServedAt(const Ahead& head, Clock::time_point sawTurnCome) const
{
    struct stat status {};
    if (::fstatat(m_folder, head.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    if (status.st_mtim.tv_sec == 0 && status.st_mtim.tv_nsec == 0)
        return sawTurnCome;
    // The mark is on the system's clock; its age puts it on the steady one. A mark in the future
    // (the clock was set back) counts from now.
    struct timespec realNow {};
    ::clock_gettime(CLOCK_REALTIME, &realNow);
    const auto age = std::chrono::seconds(realNow.tv_sec - status.st_mtim.tv_sec) +
                     std::chrono::nanoseconds(realNow.tv_nsec - status.st_mtim.tv_nsec);
    return Clock::now() - std::max<Clock::duration>(std::chrono::duration_cast<Clock::duration>(age), Clock::duration::zero());
}

// The ticket goes under the queue's lock. Its number cannot be taken again meanwhile: this
// check's own ticket, numbered above it, stays in the folder.
void PasswordCheckTurn::TakeOver(const Ahead& head)
{
    if (!lock(m_queueLock, LOCK_EX))
        return;
    ::unlinkat(m_folder, head.name.c_str(), 0);
    ::flock(m_queueLock, LOCK_UN);
}

void PasswordCheckTurn::MarkServed()
{
    m_servedAt = Clock::now();
    const struct timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    ::utimensat(m_folder, m_ticketName.c_str(), now, AT_SYMLINK_NOFOLLOW);
}

bool PasswordCheckTurn::TicketStillOurs() const
{
    struct stat status {};
    return m_ticket >= 0 && ::fstatat(m_folder, m_ticketName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           status.st_ino == m_ticketInode && S_ISSOCK(status.st_mode);
}

std::string PasswordCheckTurn::PathOf(const std::string& name) const
{
    return m_folderPath + "/" + name;
}

// The ticket goes under the queue's lock, so that an arrival never takes the name of a ticket
// that is still to be removed. A ticket that a waiting check took over is gone already, and its
// name may be another check's by now.
void PasswordCheckTurn::GiveBackTicket()
{
    if (m_ticket < 0)
        return;
    const bool locked = m_queueLock >= 0 && lock(m_queueLock, LOCK_EX);
    if (locked && !m_ticketName.empty() && TicketStillOurs())
        ::unlinkat(m_folder, m_ticketName.c_str(), 0);
    ::close(m_ticket);
    m_ticket = -1;
    if (locked)
        ::flock(m_queueLock, LOCK_UN);
}

void PasswordCheckTurn::Leave()
{
    GiveBackTicket();
    for (const int fd : {m_queueLock, m_callerLock, m_folder}) {
        if (fd >= 0)
            ::close(fd);
    }
}
