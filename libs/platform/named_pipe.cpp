/*
 * Carries named pipes over Unix domain stream sockets. PipeSocketPath turns a pipe name into a
 * path; a server passes it to CreatePipeServer, takes clients with AcceptPipeClient and ends with
 * ClosePipeServer, while a client uses ConnectPipe and can watch the folder until a server
 * appears. Both ends then read and write the connected descriptor. The sockets are non-blocking,
 * and of the calls here WritePipe is the one that waits, up to its deadline.
 */
#include "platform/named_pipe.h"

#include "platform/runtime_folder.h"
#include "platform/wait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <strings.h>

namespace platform {

namespace {

constexpr char kLocalPipePrefix[] = "\\\\.\\pipe\\";
constexpr int kListenBacklog = 4;

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path needs room for its closing zero: with the 108 bytes Linux gives sun_path, 107
    // characters are the most.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int NewSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Closes fd and answers the error that explains the failure.
int CloseFailed(int fd, int error)
{
    ::close(fd);
    // The caller read errno before this call, because close may change it.
    return -error;
}

// A socket at path that nobody listens on any more.
bool IsAbandonedSocket(const std::string& path)
{
    struct stat st {};
    // lstat does not follow links, so a symbolic link to a socket is not taken for one.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return false;
    sockaddr_un address {};
    if (!MakeAddress(path, address))
        return false;
    const int probe = NewSocket();
    if (probe < 0)
        return false;
    // Only a refusal proves that nobody listens. A live server with a full queue answers EAGAIN,
    // and its socket must stay.
    const bool refused = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
                         errno == ECONNREFUSED;
    ::close(probe);
    return refused;
}

bool Bind(int fd, const sockaddr_un& address)
{
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace

int PipeSocketPath(const std::string& pipeName, std::string& path)
{
    const std::size_t prefixLength = sizeof kLocalPipePrefix - 1;
    // The prefix is 9 characters long, so a text of 9 or fewer has no name after it and is refused
    // here.
    if (pipeName.size() <= prefixLength || ::strncasecmp(pipeName.c_str(), kLocalPipePrefix, prefixLength) != 0)
        return -EINVAL;
    const std::string name = pipeName.substr(prefixLength);
    if (name == "." || name == ".." || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return -EINVAL;
    std::string folder;
    if (const int error = RuntimeFolder(folder))
        return error;
    std::string socketPath = folder + "/" + name;
    // The same limit as in MakeAddress, so a path answered here also fits there.
    if (socketPath.size() >= sizeof(sockaddr_un::sun_path))
        return -ENAMETOOLONG;
    path = std::move(socketPath);
    return 0;
}

int CreatePipeServer(const std::string& path)
{
    sockaddr_un address {};
    if (!MakeAddress(path, address))
        return -ENAMETOOLONG;
    const int fd = NewSocket();
    if (fd < 0)
        return -errno;
    // The mode of the socket's inode is the mode its file is created with.
    if (::fchmod(fd, 0600) != 0)
        return CloseFailed(fd, errno);
    if (!Bind(fd, address)) {
        // Kept at once, since the probe in IsAbandonedSocket makes calls that overwrite errno.
        const int bindError = errno;
        if (bindError != EADDRINUSE || !IsAbandonedSocket(path))
            return CloseFailed(fd, bindError);
        // bind does not replace an existing name, so the stale file goes first. The retry happens
        // once; if the name is taken again by then, that error is returned.
        if (::unlink(path.c_str()) != 0 || !Bind(fd, address))
            return CloseFailed(fd, errno);
    }
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd, kListenBacklog) != 0) {
        // Saved before unlink can change it. The file was made by this call, so it is removed
        // again and leaves no dead socket behind.
        const int error = errno;
        ::unlink(path.c_str());
        return CloseFailed(fd, error);
    }
    return fd;
}

int AcceptPipeClient(int listenFd)
{
    // On Linux an accepted socket does not inherit the listener's flags, so both are asked for
    // again.
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return errno == EWOULDBLOCK ? -EAGAIN : -errno;
    ucred peer {};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return CloseFailed(fd, errno);
    // The kernel supplies the peer's user id, as it was when the client connected. A client turned
    // away has left the queue, so the next call can take the one behind it.
    if (peer.uid != ::geteuid())
        return CloseFailed(fd, EPERM);
    return fd;
}

void ClosePipeServer(int listenFd, const std::string& path)
{
    if (listenFd < 0)
        return;
    // Removed while still listening: a server that starts meanwhile finds the name taken by a live
    // socket and leaves it alone, so this never removes another server's socket.
    struct stat st {};
    if (!path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(path.c_str());
    ::close(listenFd);
}

int ConnectPipe(const std::string& path)
{
    sockaddr_un address {};
    if (!MakeAddress(path, address))
        return -ENAMETOOLONG;
    const int fd = NewSocket();
    if (fd < 0)
        return -errno;
    // A Unix domain connect succeeds or fails at once. A full queue gives EAGAIN, with no attempt
    // left pending, so the caller has to connect anew.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return CloseFailed(fd, errno == EWOULDBLOCK ? EAGAIN : errno);
    return fd;
}

int PipeBytesWaiting(int fd)
{
    int count = 0;
    if (::ioctl(fd, FIONREAD, &count) != 0)
        return -errno;
    return count;
}

int ReadPipe(int fd, void* buffer, int size)
{
    // A recv of zero bytes would return 0, which is read below as the other end having closed.
    if (size <= 0)
        return 0;
    const ssize_t count = ::recv(fd, buffer, static_cast<std::size_t>(size), MSG_DONTWAIT);
    if (count > 0)
        return static_cast<int>(count);
    // Bytes sent before the close are delivered first, so -EPIPE comes only after they have been
    // read.
    if (count == 0)
        return -EPIPE;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -errno;
}

int WritePipe(int fd, const void* data, int size, int timeoutMs, Clock& clock)
{
    const auto* bytes = static_cast<const char*>(data);
    int written = 0;
    // One deadline for the whole buffer: at 1000 ms with a timeout of 200 it is 1200, however
    // often a slow reader makes a little room.
    const std::int64_t deadline = clock.NowMs() + timeoutMs;
    while (written < size) {
        const ssize_t count =
            ::send(fd, bytes + written, static_cast<std::size_t>(size - written), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count > 0) {
            written += static_cast<int>(count);
            continue;
        }
        // A real error outranks progress: if 300 of 1000 bytes went out before the peer closed,
        // the answer is -EPIPE and not 300.
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -errno;
        const int ready = WaitWritable(fd, deadline, clock);
        if (ready < 0)
            return ready;
        // The deadline has passed, so the short count goes back to the caller.
        if (ready == 0)
            break;
    }
    return written;
}

int WatchPipeSocket(const std::string& path)
{
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0)
        return -errno;
    // The folder is watched because the socket may not exist yet; a bare file name means the
    // current folder. The chmod in CreatePipeServer raises an attribute event for the name after
    // the bind.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A server makes its socket by binding it (a new name), or moves one into place.
    if (::inotify_add_watch(watch, folder.empty() ? "." : folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB) < 0) {
        const int error = errno;
        ::close(watch);
        return -error;
    }
    return watch;
}

int TakePipeSocketNews(int watchFd, const std::string& path)
{
    // Events name files relative to the watched folder, so only the last part of the path is
    // compared.
    const std::string name = std::filesystem::path(path).filename().string();
    // Aligned because the events are read in place through a cast pointer.
    alignas(inotify_event) char buffer[4096];
    int seen = 0;
    for (;;) {
        const ssize_t count = ::read(watchFd, buffer, sizeof buffer);
        // The loop reads until nothing is left, so old events do not keep the descriptor readable.
        // A read error ends it the same way, with what was seen so far.
        if (count <= 0)
            return seen;
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // The kernel pads the name with zero bytes; an overflowed queue may have lost it.
            if ((event->mask & IN_Q_OVERFLOW) || (event->len > 0 && name == event->name))
                seen = 1;
            // Entries differ in length: a 16-byte header with a name padded to 16 bytes moves the
            // offset by 32.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

}  // namespace platform
