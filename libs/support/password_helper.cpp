#include "support/password_helper.h"

#include "support/pam_check.h"
#include "support/password_helper_turn.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <security/pam_appl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The request as it came: at most both fields with their ends.
constexpr std::size_t kMaxRequest = kHelperMaxUserName + 1 + kHelperMaxPassword + 1;

// Wipes the request's bytes whatever the way out.
struct Wiped {
    char bytes[kMaxRequest + 1] = {};
    ~Wiped() { ::explicit_bzero(bytes, sizeof bytes); }
};

// Reads until the end of the pipe; false when it is no pipe, the request is longer than a
// request can be, or it does not end within the time.
bool read_request(int input, const PasswordCheckSettings& settings, Wiped& request, std::size_t& length)
{
    struct stat status {};
    if (::fstat(input, &status) != 0 || !S_ISFIFO(status.st_mode))
        return false;
    length = 0;
    for (;;) {
        struct pollfd ready = {input, POLLIN, 0};
        const int polled = ::poll(&ready, 1, settings.readTimeoutMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return false;
        const ssize_t got = ::read(input, request.bytes + length, sizeof request.bytes - length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        length += static_cast<std::size_t>(got);
        if (length > kMaxRequest)
            return false;
    }
}

// A user name as accounts have them: no blank, control, path or field separator character.
bool plausible_user_name(const char* name, std::size_t length)
{
    if (length == 0 || length > kHelperMaxUserName || name[0] == '-')
        return false;
    return std::none_of(name, name + length, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F || c == ':' || c == '/' || c == '\\';
    });
}

// Whether the account (by its name and primary group) belongs to one of the groups.
bool in_role_group(const char* name, gid_t primary, const std::vector<std::string>& groups)
{
    std::vector<gid_t> ids(64);
    int count = static_cast<int>(ids.size());
    if (::getgrouplist(name, primary, ids.data(), &count) < 0) {
        ids.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(name, primary, ids.data(), &count) < 0)
            return false;
    }
    ids.resize(static_cast<std::size_t>(count));
    for (const std::string& group : groups) {
        struct group entry {};
        struct group* found = nullptr;
        std::vector<char> buffer(4096);
        while (::getgrnam_r(group.c_str(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
            buffer.resize(buffer.size() * 2);
        if (found && std::find(ids.begin(), ids.end(), found->gr_gid) != ids.end())
            return true;
    }
    return false;
}

// Whether the account that `lookup` finds (getpwnam_r or getpwuid_r, its key bound) belongs to
// one of the groups.
template <class Lookup>
bool found_account_in_role_group(Lookup lookup, const std::vector<std::string>& groups)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(4096);
    while (lookup(&entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return found && in_role_group(found->pw_name, found->pw_gid, groups);
}

bool account_in_role_group(const char* name, const std::vector<std::string>& groups)
{
    return found_account_in_role_group([name](auto... args) { return ::getpwnam_r(name, args...); }, groups);
}

bool caller_in_role_group(uid_t caller, const std::vector<std::string>& groups)
{
    return found_account_in_role_group([caller](auto... args) { return ::getpwuid_r(caller, args...); }, groups);
}

// Decides a request that came whole: exactly two fields, each ended by its NUL, a plausible
// account of the role groups, and PAM's yes.
bool decide(const Wiped& request, std::size_t length, const PasswordCheckSettings& settings)
{
    const char* user = request.bytes;
    const char* userEnd = static_cast<const char*>(std::memchr(user, '\0', length));
    if (!userEnd)
        return false;
    const std::size_t userLength = static_cast<std::size_t>(userEnd - user);
    const char* password = userEnd + 1;
    const std::size_t rest = length - userLength - 1;
    const char* passwordEnd = static_cast<const char*>(std::memchr(password, '\0', rest));
    if (!passwordEnd || static_cast<std::size_t>(passwordEnd + 1 - user) != length)
        return false;
    const std::size_t passwordLength = static_cast<std::size_t>(passwordEnd - password);
    if (!plausible_user_name(user, userLength) || passwordLength == 0 || passwordLength > kHelperMaxPassword)
        return false;
    if (!account_in_role_group(user, settings.roleGroups))
        return false;
    return pam_check_password(settings.service.c_str(), user, password, settings.pamConfDir) == PAM_SUCCESS;
}

void wait_after_refusal(const PasswordCheckSettings& settings)
{
    if (settings.waitAfterRefusal)
        settings.waitAfterRefusal();
}

// Every processor the machine has online.
bool all_online_processors(cpu_set_t& processors)
{
    const long count = ::sysconf(_SC_NPROCESSORS_CONF);
    if (count <= 0)
        return false;
    CPU_ZERO(&processors);
    for (long cpu = 0; cpu < count && cpu < CPU_SETSIZE; ++cpu)
        CPU_SET(static_cast<int>(cpu), &processors);
    return true;
}

// Closes every descriptor above the standard three, and opens /dev/null on the standard output
// and error when the caller left them closed (a file opened later would take their place).
bool keep_only_standard_descriptors()
{
    if (::close_range(3, ~0U, 0) != 0)
        return false;
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) >= 0)
            continue;
        const int opened = ::open("/dev/null", O_WRONLY);
        if (opened != fd) {
            if (opened >= 0)
                ::close(opened);
            return false;
        }
    }
    return true;
}

}  // namespace

bool restore_normal_scheduling()
{
    bool restored = true;
    const struct sched_param none {};
    restored &= ::sched_setscheduler(0, SCHED_OTHER, &none) == 0;
    restored &= ::setpriority(PRIO_PROCESS, 0, 0) == 0;
    // The processors not online are left out by the system itself.
    cpu_set_t processors;
    restored &= all_online_processors(processors) && ::sched_setaffinity(0, sizeof processors, &processors) == 0;
    // I/O priority class "none": best effort at the level of the nice value, the system's default.
    constexpr int kIoprioWhoProcess = 1;
    restored &= ::syscall(SYS_ioprio_set, kIoprioWhoProcess, 0, 0) == 0;
    // A timer slack of 0 takes the system's default.
    restored &= ::prctl(PR_SET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL) == 0;
    return restored;
}

const std::vector<std::string>& password_helper_role_groups()
{
    static const std::vector<std::string> groups = {"QVS_9700_Supervisors", "QVS_9700_Operators",
                                                    "QVS_9700_ZORM_Admin", "QVS_9700_ZORM_Supervisors"};
    return groups;
}

PasswordCheck run_password_check(int input, const PasswordCheckSettings& settings)
{
    // A caller outside the role groups and a request that does not come whole are refused
    // before the turn: neither tries a password, and neither may keep others waiting.
    Wiped request;
    std::size_t length = 0;
    if (caller_in_role_group(settings.caller, settings.roleGroups) && read_request(input, settings, request, length)) {
        const PasswordCheckTurn turn(settings.turnFolder, settings.caller, settings.turnWaitMs,
                                     settings.turnHoldLimitMs);
        switch (turn.state()) {
        case PasswordCheckTurn::State::Held: {
            // A check that outlasted its turn counts for nothing, whatever PAM said: another
            // check may have run beside it. Its user is asked to try again. The wait after a
            // refusal belongs to the turn: the next check begins after it.
            const bool accepted = decide(request, length, settings);
            if (turn.Lost())
                return PasswordCheck::Busy;
            if (!accepted)
                wait_after_refusal(settings);
            return accepted ? PasswordCheck::Accepted : PasswordCheck::Refused;
        }
        case PasswordCheckTurn::State::Busy:
            // No password was tried, so there is nothing to wait for.
            return PasswordCheck::Busy;
        case PasswordCheckTurn::State::Failed:
            break;
        }
    }
    wait_after_refusal(settings);
    return PasswordCheck::Refused;
}

bool restore_normal_limits()
{
    // A core dump would hold the password; nothing else of the caller's limits may cut a check
    // short (the processor time, the file size, the descriptors PAM's modules open).
    struct Limit {
        int resource;
        rlim_t soft;
        rlim_t hard;
    };
    constexpr Limit kLimits[] = {
        {RLIMIT_CORE, 0, 0},
        {RLIMIT_CPU, RLIM_INFINITY, RLIM_INFINITY},
        {RLIMIT_FSIZE, RLIM_INFINITY, RLIM_INFINITY},
        {RLIMIT_DATA, RLIM_INFINITY, RLIM_INFINITY},
        {RLIMIT_AS, RLIM_INFINITY, RLIM_INFINITY},
        {RLIMIT_STACK, 8 * 1024 * 1024, RLIM_INFINITY},
        {RLIMIT_NOFILE, 1024, 4096},
        {RLIMIT_NPROC, RLIM_INFINITY, RLIM_INFINITY},
        {RLIMIT_LOCKS, RLIM_INFINITY, RLIM_INFINITY},
        {RLIMIT_RTTIME, RLIM_INFINITY, RLIM_INFINITY},
    };
    bool restored = true;
    for (const Limit& limit : kLimits) {
        struct rlimit value = {limit.soft, limit.hard};
        if (::setrlimit(limit.resource, &value) == 0)
            continue;
        // Without the right to raise a hard limit (a container's root), the soft one goes as far
        // as the hard one allows: a limit that then cuts the check short ends the helper, which
        // hands the turn on, and harms only its caller.
        restored &= ::getrlimit(limit.resource, &value) == 0;
        value.rlim_cur = std::min(limit.soft, value.rlim_max);
        restored &= ::setrlimit(limit.resource, &value) == 0;
    }
    return restored;
}

int password_helper_main(int argc, PasswordCheckSettings settings)
{
    // The terminal's stop key, or a read or write from the background, must not stop a check that
    // holds the machine-wide turn (the turn is taken over from a stopped one, and its check lost).
    for (const int stop : {SIGTSTP, SIGTTIN, SIGTTOU})
        ::signal(stop, SIG_IGN);
    // Nothing the caller set may steer the checks.
    ::clearenv();
    ::setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
    ::umask(022);
    if (::chdir("/") != 0 || argc > 1)
        return static_cast<int>(PasswordCheck::Refused);
    // Only the request's pipe is taken from the caller; what PAM's modules would write goes
    // nowhere, and no other descriptor of his reaches them.
    if (!keep_only_standard_descriptors())
        return static_cast<int>(PasswordCheck::Refused);
    settings.caller = ::getuid();
    // Nor may the caller cut a check or its wait short: a helper ended early would give the
    // machine-wide turn to the next guess at once. Once root in full, the caller's signals no
    // longer reach the helper, and those of the terminal are held back.
    if (::geteuid() == 0 && ::setresuid(0, 0, 0) != 0)
        return static_cast<int>(PasswordCheck::Refused);
    // Nor may the caller slow a check down: a helper left at the idle class, pinned to one busy
    // processor, or at a processor time limit, would keep the machine-wide turn from every other
    // user. A helper that cannot have the normal scheduling and limits checks nothing.
    if (::geteuid() == 0 && !(restore_normal_scheduling() && restore_normal_limits()))
        return static_cast<int>(PasswordCheck::Refused);
    sigset_t all;
    ::sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, nullptr);
    settings.waitAfterRefusal = [] { ::sleep(kHelperRefusalWaitSeconds); };
    return static_cast<int>(run_password_check(STDIN_FILENO, settings));
}
