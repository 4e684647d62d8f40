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

void close_all(std::vector<int>& fds)
{
    for (const int fd : fds)
        ::close(fd);
    fds.clear();
}

}  // namespace

PasswordCheckTurn::PasswordCheckTurn(const std::string& folder, uid_t caller, int waitMs, int holdLimitMs)
    : m_state(Take(folder, caller, waitMs))
{
    if (m_state != State::Held)
        return;
    try {
        m_watch = std::thread([this, holdLimitMs] { Watch(std::chrono::milliseconds(std::max(holdLimitMs, 0))); });
    } catch (...) {
        // A turn that nothing bounds is not held.
        GiveBackTicket();
        m_state = State::Failed;
    }
}

bool PasswordCheckTurn::Lost() const
{
    const std::lock_guard lock(m_ticketLock);
    return m_lost;
}

void PasswordCheckTurn::Watch(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_ticketLock);
    if (m_checkEnded.wait_for(lock, limit, [this] { return m_ending; }))
        return;
    m_lost = true;
    GiveBackTicket();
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
    std::vector<int> ahead;
    const State queued = TakeTicket(ahead);
    ::flock(m_queueLock, LOCK_UN);
    if (queued != State::Held) {
        close_all(ahead);
        return queued;
    }
    return WaitFor(ahead, waitMs);
}

// Under the queue's lock: every ticket in the folder came before this check.
PasswordCheckTurn::State PasswordCheckTurn::TakeTicket(std::vector<int>& ahead)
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
        if (const State state = ConnectToTicket(entry->d_name, ahead); state != State::Held)
            return state;
        errno = 0;
    }
    if (errno != 0)
        return State::Failed;
    return MakeTicket(highest + 1);
}

// Adds the connection to a waiting or running check's ticket; a ticket whose helper has ended
// is removed.
PasswordCheckTurn::State PasswordCheckTurn::ConnectToTicket(const char* name, std::vector<int>& ahead)
{
    struct sockaddr_un address;
    if (!fill_address(address, PathOf(name)))
        return State::Failed;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return State::Failed;
    if (::connect(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address) == 0) {
        ahead.push_back(fd);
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
    return ::listen(m_ticket, SOMAXCONN) == 0 ? State::Held : State::Failed;
}

// Waits until the socket of every ticket ahead has closed.
PasswordCheckTurn::State PasswordCheckTurn::WaitFor(std::vector<int>& ahead, int waitMs)
{
    std::vector<struct pollfd> waiting;
    for (const int fd : ahead)
        waiting.push_back({fd, POLLIN | POLLRDHUP, 0});
    ahead.clear();
    const auto limit = std::chrono::milliseconds(std::max(waitMs, 0));
    auto deadline = Clock::now() + limit;
    State state = State::Held;
    while (!waiting.empty()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            state = State::Busy;
            break;
        }
        const int ready = ::poll(waiting.data(), waiting.size(), static_cast<int>(std::min<long long>(left, 60000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            state = State::Failed;
            break;
        }
        if (ready == 0)
            continue;
        // A ticket's socket only ever closes: its helper has ended, and the next has its own time.
        const auto ended =
            std::partition(waiting.begin(), waiting.end(), [](const pollfd& entry) { return entry.revents == 0; });
        std::for_each(ended, waiting.end(), [](const pollfd& entry) { ::close(entry.fd); });
        waiting.erase(ended, waiting.end());
        deadline = Clock::now() + limit;
    }
    for (const struct pollfd& entry : waiting)
        ::close(entry.fd);
    return state;
}

std::string PasswordCheckTurn::PathOf(const std::string& name) const
{
    return m_folderPath + "/" + name;
}

// The ticket goes under the queue's lock, so that an arrival never takes the name of a ticket
// that is still to be removed.
void PasswordCheckTurn::GiveBackTicket()
{
    if (m_ticket < 0)
        return;
    const bool locked = m_queueLock >= 0 && lock(m_queueLock, LOCK_EX);
    if (locked && !m_ticketName.empty())
        ::unlinkat(m_folder, m_ticketName.c_str(), 0);
    ::close(m_ticket);
    m_ticket = -1;
    if (locked)
        ::flock(m_queueLock, LOCK_UN);
}

void PasswordCheckTurn::Leave()
{
    {
        const std::lock_guard lock(m_ticketLock);
        m_ending = true;
    }
    m_checkEnded.notify_all();
    if (m_watch.joinable())
        m_watch.join();
    GiveBackTicket();
    for (const int fd : {m_queueLock, m_callerLock, m_folder}) {
        if (fd >= 0)
            ::close(fd);
    }
}
