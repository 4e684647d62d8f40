#include "platform/named_pipe.h"

#include "platform/runtime_folder.h"
#include "platform/wait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <strings.h>

namespace platform {

namespace {

constexpr char kLocalPipePrefix[] = "\\\\.\\pipe\\";
constexpr int kListenBacklog = 4;

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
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
    return -error;
}

// A socket at path that nobody listens on any more.
bool IsAbandonedSocket(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return false;
    sockaddr_un address {};
    if (!MakeAddress(path, address))
        return false;
    const int probe = NewSocket();
    if (probe < 0)
        return false;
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
    if (pipeName.size() <= prefixLength || ::strncasecmp(pipeName.c_str(), kLocalPipePrefix, prefixLength) != 0)
        return -EINVAL;
    const std::string name = pipeName.substr(prefixLength);
    if (name == "." || name == ".." || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return -EINVAL;
    std::string folder;
    if (const int error = RuntimeFolder(folder))
        return error;
    std::string socketPath = folder + "/" + name;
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
        const int bindError = errno;
        if (bindError != EADDRINUSE || !IsAbandonedSocket(path))
            return CloseFailed(fd, bindError);
        if (::unlink(path.c_str()) != 0 || !Bind(fd, address))
            return CloseFailed(fd, errno);
    }
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd, kListenBacklog) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        return CloseFailed(fd, error);
    }
    return fd;
}

int AcceptPipeClient(int listenFd)
{
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return errno == EWOULDBLOCK ? -EAGAIN : -errno;
    ucred peer {};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return CloseFailed(fd, errno);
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
    if (size <= 0)
        return 0;
    const ssize_t count = ::recv(fd, buffer, static_cast<std::size_t>(size), MSG_DONTWAIT);
    if (count > 0)
        return static_cast<int>(count);
    if (count == 0)
        return -EPIPE;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -errno;
}

int WritePipe(int fd, const void* data, int size, int timeoutMs, Clock& clock)
{
    const auto* bytes = static_cast<const char*>(data);
    int written = 0;
    const std::int64_t deadline = clock.NowMs() + timeoutMs;
    while (written < size) {
        const ssize_t count =
            ::send(fd, bytes + written, static_cast<std::size_t>(size - written), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count > 0) {
            written += static_cast<int>(count);
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -errno;
        const int ready = WaitWritable(fd, deadline, clock);
        if (ready < 0)
            return ready;
        if (ready == 0)
            break;
    }
    return written;
}

}  // namespace platform
