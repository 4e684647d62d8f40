// Named pipes "\\.\pipe\NAME": a Unix domain stream socket NAME in the user's private run-time
// folder. A pipe is a byte stream, as a byte-mode pipe is: a read takes whatever bytes wait. No
// call waits beyond its own time limit or raises SIGPIPE, and nothing is logged here. Every call
// that can fail returns an int: 0 (or a count, or a descriptor) on success, a negative errno value
// on failure; what else it produces comes back through an out-parameter.
#pragma once

#include "platform/clock.h"

#include <string>

namespace platform {

// The socket path of the pipe "\\.\pipe\NAME" (the prefix in any case): NAME in RuntimeFolder().
// -EINVAL when the name is not a pipe of this machine or NAME is empty, "." or "..", or holds a
// '/'; -ENAMETOOLONG when the path does not fit a socket address; else why there is no run-time
// folder. A failure leaves `path` as it was.
int PipeSocketPath(const std::string& pipeName, std::string& path);

// Creates the listening socket of a pipe server at path, with mode 0600. A socket left behind by a
// server that has gone is replaced; one that a server still listens on is not (-EADDRINUSE), nor is
// anything that is not a socket. The listening descriptor.
int CreatePipeServer(const std::string& path);

// Takes one waiting client without blocking, and only a client that runs as the same user as
// this process. The connected descriptor; -EAGAIN when no client waits, -EPERM when the client
// belonged to another user and was turned away.
int AcceptPipeClient(int listenFd);

// Removes the server's socket (when it is still the one this descriptor listens on) and closes
// the listening descriptor, so no further client can connect.
void ClosePipeServer(int listenFd, const std::string& path);

// Connects to the server at path without blocking: the connected descriptor; -ENOENT or
// -ECONNREFUSED while no server listens, -EAGAIN while its queue is full.
int ConnectPipe(const std::string& path);

// Watches the folder of the socket at path for a socket to appear there (a server that starts,
// or starts again): a descriptor, readable once a name in the folder was made or moved in, for a
// client to wait on rather than trying the pipe over and over. The caller closes it.
int WatchPipeSocket(const std::string& path);
// Takes what the watch has seen so far, without blocking: 1 when the socket's own name was among
// it, 0 when not (other names only, or nothing yet).
int TakePipeSocketNews(int watchFd, const std::string& path);

// The number of bytes waiting to be read.
int PipeBytesWaiting(int fd);
// Takes at most size waiting bytes: the count, 0 when none wait; -EPIPE when the other end has
// closed the pipe.
int ReadPipe(int fd, void* buffer, int size);
// Writes the whole buffer, waiting while the pipe is full, but for at most timeoutMs in all (so a
// peer that stops reading cannot hold the writer for ever): the count written, which is less than
// size only when the time ran out. The clock times the wait.
int WritePipe(int fd, const void* data, int size, int timeoutMs, Clock& clock = DefaultClock());

}  // namespace platform
