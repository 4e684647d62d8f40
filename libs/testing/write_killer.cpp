/*
 * Runs the work in a forked child that a seccomp filter stops at selected system calls, and counts
 * in the parent the stops that concern a file in the folder. The child asks to be traced, installs
 * the filter and stops itself; the parent then sets its tracing options and resumes it. From there
 * the parent handles one stop at a time until the child itself ends. The filter and the parent's
 * lookup use the same table, so a call added there is both stopped and recognised.
 */
#include "testing/write_killer.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace test_util {

namespace {

// Tells how the changed file is found from a call's arguments: through an open descriptor, one
// path, either of two paths, or a path that counts only when the open flags create or truncate.
enum class Target { Descriptor, Path, PathPair, CreatingOpen };

struct CallKind {
    long number;
    const char* name;
    Target target;
    // The argument that holds the descriptor or the (first) path.
    int argument;
};

// The calls that change what a folder's files hold or are named.
const CallKind kCalls[] = {
    {SYS_write, "write", Target::Descriptor, 0},
    {SYS_pwrite64, "pwrite64", Target::Descriptor, 0},
    {SYS_writev, "writev", Target::Descriptor, 0},
    {SYS_pwritev, "pwritev", Target::Descriptor, 0},
    {SYS_pwritev2, "pwritev2", Target::Descriptor, 0},
    {SYS_ftruncate, "ftruncate", Target::Descriptor, 0},
    {SYS_fallocate, "fallocate", Target::Descriptor, 0},
    {SYS_openat, "openat", Target::CreatingOpen, 1},
    {SYS_renameat2, "renameat2", Target::PathPair, 1},
    {SYS_linkat, "linkat", Target::PathPair, 1},
    {SYS_unlinkat, "unlinkat", Target::Path, 1},
#ifdef SYS_renameat
    {SYS_renameat, "renameat", Target::PathPair, 1},
#endif
#ifdef SYS_open
    {SYS_open, "open", Target::CreatingOpen, 0},
    {SYS_creat, "creat", Target::Path, 0},
    {SYS_rename, "rename", Target::PathPair, 0},
    {SYS_link, "link", Target::PathPair, 0},
    {SYS_unlink, "unlink", Target::Path, 0},
    {SYS_truncate, "truncate", Target::Path, 0},
#endif
};

const CallKind* FindCall(long number)
{
    for (const CallKind& call : kCalls)
        if (call.number == number)
            return &call;
    return nullptr;
}

// A text in the traced thread's memory, up to its end or 4096 bytes.
std::string PeekString(pid_t tid, std::uint64_t address)
{
    std::string text;
    // With 8-byte words, 512 rounds give the 4096 bytes. A null address yields an empty text.
    for (int word = 0; word < 512 && address != 0; ++word) {
        // PEEKDATA returns the word itself, so -1 can be valid data; only errno, cleared
        // beforehand, tells a failure.
        errno = 0;
        const long value = ::ptrace(PTRACE_PEEKDATA, tid, reinterpret_cast<void*>(address), nullptr);
        if (errno != 0)
            break;
        const auto* bytes = reinterpret_cast<const char*>(&value);
        for (std::size_t i = 0; i < sizeof value; ++i) {
            if (bytes[i] == '\0')
                return text;
            text += bytes[i];
        }
        address += sizeof value;
    }
    return text;
}

// The kernel's link under /proc names the open file. A pipe or socket gives a text without a
// leading slash, which cannot match an absolute folder; a failed read gives an empty text.
std::string DescriptorPath(pid_t tid, std::uint64_t fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%d/fd/%llu", static_cast<int>(tid), static_cast<unsigned long long>(fd));
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

// A path the child names: relative ones are taken from its working folder.
std::string Absolute(pid_t tid, const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return path;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%d/cwd", static_cast<int>(tid));
    std::error_code error;
    return (std::filesystem::read_symlink(link, error) / path).string();
}

// The file the call changes when it lies in the folder.
std::optional<std::string> ChangedFile(pid_t tid, const CallKind& call, const std::uint64_t (&args)[6],
                                       const std::string& folder)
{
    // The folder ends in a slash, so "/tmp/a/" matches "/tmp/a/x" but not "/tmp/ab/x".
    const auto inFolder = [&](const std::string& path) { return path.rfind(folder, 0) == 0; };
    switch (call.target) {
    case Target::Descriptor: {
        const std::string path = DescriptorPath(tid, args[call.argument]);
        return inFolder(path) ? std::optional(path) : std::nullopt;
    }
    case Target::CreatingOpen:
        // The flags follow the path: argument 2 for openat, 1 for open. An open with neither flag
        // changes nothing by itself; later writes are counted through their descriptor.
        if (!(args[call.argument + 1] & (O_CREAT | O_TRUNC)))
            return std::nullopt;
        [[fallthrough]];
    case Target::Path: {
        const std::string path = Absolute(tid, PeekString(tid, args[call.argument]));
        return inFolder(path) ? std::optional(path) : std::nullopt;
    }
    case Target::PathPair: {
        // The second path follows its own folder descriptor in the *at calls.
        const int second = call.argument == 0 ? 1 : 3;
        // A move into or out of the folder counts as well as one within it. When both paths lie
        // inside, the first is reported.
        for (const int argument : {call.argument, second}) {
            const std::string path = Absolute(tid, PeekString(tid, args[argument]));
            if (inFolder(path))
                return path;
        }
        return std::nullopt;
    }
    }
    return std::nullopt;
}

// Only the calls of the table stop the child for the tracer; every other call runs untraced, so
// that the tracing costs little however many calls the work makes.
bool FilterTheCalls()
{
    std::vector<sock_filter> program;
#if defined(__x86_64__)
    // Call numbers have a meaning only within one architecture, so a call made under another one
    // is let through before its number is compared. The jump skips the allowing return when the
    // architecture matches.
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
#endif
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    for (const CallKind& call : kCalls) {
        // On a match the jump skips nothing and reaches the trace return; otherwise it skips that
        // one instruction and lands on the next comparison, or on the final allow.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call.number), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // The kernel lets a process without privileges install a filter only after it has given up
    // gaining new ones.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}

// The filter is in place before the stop, and the stop comes before the work. This gives the
// parent time to enable seccomp events; without them the kernel would fail each filtered call with
// ENOSYS. Exit code 120 means that the set-up failed, which the parent sees as an end instead of a
// stop.
[[noreturn]] void RunChild(const std::function<void()>& work)
{
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || !FilterTheCalls())
        ::_exit(120);
    ::raise(SIGSTOP);
    work();
    ::_exit(0);
}

}  // namespace

WriteKillRun RunKilledAtWrite(const std::function<void()>& work, const std::string& folder, int killAt)
{
    WriteKillRun run;
    std::error_code error;
    // Paths read from /proc have symbolic links resolved, so the folder is resolved as well before
    // prefixes are compared.
    std::string prefix = std::filesystem::weakly_canonical(folder, error).string();
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';

    const pid_t child = ::fork();
    if (child < 0)
        return run;
    if (child == 0)
        RunChild(work);

    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return run;
    }
    // These report filtered calls as events, attach new threads automatically, and kill the child
    // should the tracer itself end.
    const long options = PTRACE_O_TRACESECCOMP | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL;
    if (::ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(options)) != 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return run;
    }
    run.traced = true;
    ::ptrace(PTRACE_CONT, child, nullptr, nullptr);

    for (;;) {
        // __WALL makes the wait include threads made by clone, which an ordinary wait may leave
        // out.
        const pid_t tid = ::waitpid(-1, &status, __WALL);
        if (tid < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (tid != child)
                continue;  // one of its threads ended
            // An end by signal or a nonzero exit code leaves this false, as does a kill that was
            // ordered here.
            run.finished = !run.killed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            break;
        }
        if (!WIFSTOPPED(status))
            continue;
        const int signal = WSTOPSIG(status);
        // For ptrace events the kernel puts the event number above the usual 16 status bits; an
        // ordinary signal stop has zero there.
        const int event = status >> 16;
        int deliver = 0;
        if (signal == SIGTRAP && event == PTRACE_EVENT_SECCOMP) {
            __ptrace_syscall_info info{};
            const long size = ::ptrace(PTRACE_GET_SYSCALL_INFO, tid, reinterpret_cast<void*>(sizeof info), &info);
            const CallKind* call = size > 0 && info.op == PTRACE_SYSCALL_INFO_SECCOMP
                                       ? FindCall(static_cast<long>(info.seccomp.nr))
                                       : nullptr;
            // Once the kill is ordered, stops still arriving from other threads are no longer
            // counted, so the count stays at killAt.
            if (call && !run.killed) {
                if (const auto path = ChangedFile(tid, *call, info.seccomp.args, prefix)) {
                    ++run.calls;
                    // The count is at least 1 here, so killAt 0 never matches. The stop comes
                    // before the kernel carries out the call: with killAt 3, the first two calls
                    // have been let through and the third has not taken effect.
                    if (run.calls == killAt) {
                        run.killed = true;
                        run.killedAt = std::string(call->name) + " on " + *path;
                        ::kill(child, SIGKILL);
                    }
                }
            }
        } else if (signal == SIGTRAP && event != 0) {
            // A new thread: it is traced from its start and reports its own stops.
        } else if (signal != SIGSTOP) {
            // Other signals are passed on so that the child behaves as it would untraced. SIGSTOP
            // is held back, since a new thread begins with one that comes from the tracing.
            deliver = signal;
        }
        ::ptrace(PTRACE_CONT, tid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
    }
    return run;
}

}  // namespace test_util
