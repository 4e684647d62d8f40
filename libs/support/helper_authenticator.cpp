#include "support/password_helper.h"
#include "support/syserrx.h"
#include "support/user_credentials.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Writes the request whole. A helper that refuses before it reads (its caller is in no role
// group) closes the pipe: the write then fails with EPIPE instead of ending the program.
bool write_request(int fd, const char* bytes, std::size_t length)
{
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    bool ok = true;
    while (length > 0 && ok) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        if (ok) {
            bytes += written;
            length -= static_cast<std::size_t>(written);
        }
    }
    if (!ok && errno == EPIPE) {
        const struct timespec now = {0, 0};
        while (::sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

}  // namespace

HelperAuthenticator::HelperAuthenticator() : m_helper(kPasswordHelperPath) {}

HelperAuthenticator::HelperAuthenticator(std::string helper) : m_helper(std::move(helper)) {}

bool HelperAuthenticator::Authenticate(const char* user, const char* password)
{
    return Check(user, password) == PasswordCheck::Accepted;
}

PasswordCheck HelperAuthenticator::Check(const char* user, const char* password)
{
    if (!user || !*user || !password)
        return PasswordCheck::Refused;
    const std::size_t userLength = std::strlen(user);
    const std::size_t passwordLength = std::strlen(password);
    if (userLength > kHelperMaxUserName || passwordLength > kHelperMaxPassword)
        return PasswordCheck::Refused;

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno), "Unable to make the pipe to the password check helper");
        return PasswordCheck::Refused;
    }
    const std::string& helper = m_helper;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* const argv[] = {const_cast<char*>(helper.c_str()), nullptr};
    char* const envp[] = {nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, envp);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    if (spawned != 0) {
        ::close(pipeFds[1]);
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(spawned), "The password check helper [%s] could not be started",
                           helper.c_str());
        return PasswordCheck::Refused;
    }

    // The request: the user name and the password, each ended by a NUL byte; wiped once sent.
    std::string request;
    request.reserve(userLength + passwordLength + 2);
    request.append(user, userLength).push_back('\0');
    request.append(password, passwordLength).push_back('\0');
    write_request(pipeFds[1], request.data(), request.size());
    ::explicit_bzero(request.data(), request.size());
    ::close(pipeFds[1]);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno), "The password check helper could not be waited for");
            return PasswordCheck::Refused;
        }
    }
    if (!WIFEXITED(status))
        return PasswordCheck::Refused;
    switch (WEXITSTATUS(status)) {
    case static_cast<int>(PasswordCheck::Accepted):
        return PasswordCheck::Accepted;
    case static_cast<int>(PasswordCheck::Busy):
        return PasswordCheck::Busy;
    default:
        return PasswordCheck::Refused;
    }
}
