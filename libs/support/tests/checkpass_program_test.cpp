// The password check helper program, setuid root as it is installed, called by two users at once:
// one user keeps twenty processes guessing a supervisor's password while the supervisor logs in.
// The helper is the tests' build (checkpass_test_build.h): the same program with a PAM service
// and a folder of turns of the test's, so that it needs no set-up of the machine. Shown only
// where the test runs as root, which can make a file setuid and become the two users.
#include "checkpass_test_build.h"
#include "password_check_print.h"
#include "setuid_copy.h"
#include "support/user_credentials.h"

#include "testing/eventually.h"
#include "testing/needs_root.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace checkpass_program_test {

namespace {

namespace build = checkpass_test_build;
namespace fs = std::filesystem;

// Each guess starts a sanitized setuid program; twenty at once on a loaded machine are slow to
// come, so the waits allow more than the usual limit.
constexpr std::chrono::milliseconds kLimit{120000};

struct Account {
    uid_t uid;
    gid_t gid;
};

std::optional<Account> FindAccount(const char* name)
{
    const struct passwd* entry = ::getpwnam(name);
    if (!entry)
        return std::nullopt;
    return Account{entry->pw_uid, entry->pw_gid};
}

// Runs `body` in a child process that first closes the test's own descriptors `closed` and then
// becomes the account; the child's exit status is what `body` answers (100: the account could
// not be taken).
pid_t StartAs(const Account& account, const std::vector<int>& closed, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    for (const int fd : closed)
        ::close(fd);
    if (::setgroups(0, nullptr) != 0 || ::setgid(account.gid) != 0 || ::setuid(account.uid) != 0)
        ::_exit(100);
    ::_exit(body());
}

// A descriptor closed with the test, whatever way it leaves.
struct Descriptor {
    int fd = -1;
    ~Descriptor() { Close(); }
    void Close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// The test's child processes; those it has not seen end are ended with the test, whatever way
// it leaves.
class Children {
public:
    ~Children()
    {
        for (const pid_t child : m_running) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }
    // Ends the child now.
    void End(pid_t child)
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        m_running.erase(std::remove(m_running.begin(), m_running.end(), child), m_running.end());
    }
    pid_t Add(pid_t child)
    {
        if (child > 0)
            m_running.push_back(child);
        return child;
    }
    // Whether the child has ended; its exit status then in `exitStatus` (-1: it did not exit).
    bool Ended(pid_t child, int& exitStatus)
    {
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0 || (ended < 0 && errno == EINTR))
            return false;
        m_running.erase(std::remove(m_running.begin(), m_running.end(), child), m_running.end());
        exitStatus = ended == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }

private:
    std::vector<pid_t> m_running;
};

std::vector<std::string> Lines(const std::string& file)
{
    std::vector<std::string> lines;
    std::istringstream in(test_util::read_file(file));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The tickets of the checks that wait or run.
std::size_t Tickets()
{
    const std::vector<std::string> names = test_util::folder_entries(build::kTurnFolder);
    return static_cast<std::size_t>(
        std::count_if(names.begin(), names.end(), [](const std::string& name) { return name.rfind("turn-", 0) == 0; }));
}

// The answers the guessing processes report, two bytes each: the process's number and the answer.
class Answers {
public:
    explicit Answers(int fd) : m_fd(fd) {}
    // Takes what has come; false once every writer has gone.
    bool Take()
    {
        for (;;) {
            char report[2];
            const ssize_t got = ::read(m_fd, report, sizeof report);
            if (got == sizeof report) {
                m_answers[report[0]].push_back(static_cast<PasswordCheck>(report[1]));
                continue;
            }
            return got != 0;
        }
    }
    // The processes that have had at least `count` answers.
    std::size_t ProcessesWith(std::size_t count) const
    {
        return static_cast<std::size_t>(std::count_if(m_answers.begin(), m_answers.end(),
                                                      [count](const auto& entry) { return entry.second.size() >= count; }));
    }
    std::size_t Count(PasswordCheck answer) const
    {
        std::size_t count = 0;
        for (const auto& entry : m_answers)
            count += static_cast<std::size_t>(std::count(entry.second.begin(), entry.second.end(), answer));
        return count;
    }
    std::size_t Total() const
    {
        std::size_t count = 0;
        for (const auto& entry : m_answers)
            count += entry.second.size();
        return count;
    }

private:
    int m_fd;
    std::map<int, std::vector<PasswordCheck>> m_answers;
};

// The test build's folder, prepared afresh and removed at the end: its PAM service notes each
// check in the journal ("right" or "wrong"), keeps a wrong guess at the gate while the test holds
// the gate's lock, and takes only the password "right".
class TestBuildFolder {
public:
    TestBuildFolder()
    {
        std::filesystem::remove_all(build::kRoot);
        std::filesystem::create_directories(build::kPamFolder);
        std::filesystem::permissions(build::kRoot, std::filesystem::perms::owner_all);
        const std::string script = std::string(build::kRoot) + "/turn.sh";
        test_util::write_file(script, "#!/bin/sh\n"
                                      "password=$(tr -d '\\000')\n"
                                      "if [ \"$password\" = right ]; then echo right >> '" + journal + "'; exit 0; fi\n"
                                      "echo wrong >> '" + journal + "'\n"
                                      "echo $PPID > '" + helperPid + "'\n"
                                      "flock -s '" + gate + "' true\n"
                                      "exit 1\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        test_util::write_file(std::string(build::kPamFolder) + "/" + build::kService,
                              "auth required pam_exec.so expose_authtok quiet " + script +
                                  "\naccount required pam_permit.so\n");
    }
    ~TestBuildFolder() { std::filesystem::remove_all(build::kRoot); }

    const std::string journal = std::string(build::kRoot) + "/journal";
    const std::string gate = std::string(build::kRoot) + "/gate";
    // The helper process of the last wrong guess, as its PAM module saw it.
    const std::string helperPid = std::string(build::kRoot) + "/helper.pid";
};

// A process's scheduling as the system shows it.
struct Scheduling {
    int policy = -1;
    int nice = 99;
    int processors = 0;
    int ioClass = -1;
};

Scheduling ReadScheduling(pid_t pid)
{
    Scheduling read;
    // The fields after the program's name (which may hold blanks) start with the third, the state.
    const std::string stat = test_util::read_file("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;)
        values.push_back(value);
    constexpr std::size_t kNiceField = 19;
    constexpr std::size_t kPolicyField = 41;
    if (values.size() > kPolicyField - 3) {
        read.nice = std::stoi(values[kNiceField - 3]);
        read.policy = std::stoi(values[kPolicyField - 3]);
    }
    cpu_set_t processors;
    if (::sched_getaffinity(pid, sizeof processors, &processors) == 0)
        read.processors = CPU_COUNT(&processors);
    constexpr int kIoprioWhoProcess = 1;
    const long ioPriority = ::syscall(SYS_ioprio_get, kIoprioWhoProcess, pid);
    if (ioPriority >= 0)
        read.ioClass = static_cast<int>(ioPriority >> 13);
    return read;
}

// The calling process as a user may set it up to make its checks slow: the idle class, the
// lowest nice value and I/O priority, and one processor.
bool MakeStarved()
{
    const struct sched_param none {};
    cpu_set_t first;
    CPU_ZERO(&first);
    CPU_SET(0, &first);
    constexpr int kIoprioWhoProcess = 1;
    constexpr long kIdleIoClass = 3L << 13;
    return ::sched_setscheduler(0, SCHED_IDLE, &none) == 0 && ::setpriority(PRIO_PROCESS, 0, 19) == 0 &&
           ::sched_setaffinity(0, sizeof first, &first) == 0 &&
           ::syscall(SYS_ioprio_set, kIoprioWhoProcess, 0, kIdleIoClass) == 0;
}

// The two users and the setuid copy of the tests' build of the helper, with its folder prepared.
class PasswordCheckHelperTurns : public ::testing::Test {
protected:
    void SetUp() override
    {
        QVS_SKIP_UNLESS_ROOT("install the helper setuid root and run checks as two other users");
        guesser = FindAccount(build::kFirstAccount);
        supervisor = FindAccount(build::kSecondAccount);
        if (!guesser || !supervisor)
            GTEST_SKIP() << "needs the accounts " << build::kFirstAccount << " and " << build::kSecondAccount;
        if (!installed.Missing().empty())
            GTEST_SKIP() << installed.Missing();
        ASSERT_FALSE(m_helper.empty());
        testBuild.emplace();
    }

    std::optional<Account> guesser;
    std::optional<Account> supervisor;
    const setuid_copy::SetuidCopy installed{QVS_CHECKPASS_TEST_PROGRAM};
    const std::string& m_helper = installed.Path();
    std::optional<TestBuildFolder> testBuild;
};

}  // namespace

// The guesser, one user, runs twenty processes that each guess again as soon as they have their
// answer. Its first check is held in PAM (at the test's gate): each of its other processes is
// answered "busy" at once. The supervisor, another user, then logs in with the right password and
// takes its place behind that one check; the guesser's processes are still answered "busy". Once
// the check ahead has ended (its refusal and the wait after it), the supervisor's check is served
// next and accepted: after exactly the one check that came before it, however many processes keep
// guessing. Every check that ran was a refusal the guesser was told about.
TEST_F(PasswordCheckHelperTurns, ARightPasswordIsServedAfterTheCheckAheadWhileAnotherUserKeepsGuessing)
{
    const std::string& helper = m_helper;
    // The guess at the gate keeps its turn as long as the test holds the gate (the limit of a
    // check's hold has its own test).
    test_util::write_file(build::kHoldLimitFile, std::to_string(kLimit.count()));
    Children children;

    Descriptor gate{::open(testBuild->gate.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)};
    ASSERT_GE(gate.fd, 0);
    ASSERT_EQ(::flock(gate.fd, LOCK_EX), 0);
    int reports[2];
    int stop[2];
    ASSERT_EQ(::pipe2(reports, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(stop, O_CLOEXEC), 0);

    constexpr int kGuessers = 20;
    std::vector<pid_t> guessers;
    for (int i = 0; i < kGuessers; ++i) {
        const auto guess = [&helper, &reports, &stop, i] {
            HelperAuthenticator authenticator(helper);
            for (;;) {
                // The test closes its end of the stop pipe when the guessing is to end.
                struct pollfd stopped = {stop[0], POLLIN, 0};
                if (::poll(&stopped, 1, 0) != 0)
                    return 0;
                const PasswordCheck answer = authenticator.Check(build::kSecondAccount, "wrong");
                const char report[2] = {static_cast<char>(i), static_cast<char>(answer)};
                if (::write(reports[1], report, sizeof report) != sizeof report)
                    return 1;
            }
        };
        guessers.push_back(children.Add(StartAs(*guesser, {gate.fd, reports[0], stop[1]}, guess)));
        ASSERT_GT(guessers.back(), 0);
    }
    ::close(reports[1]);
    ::close(stop[0]);
    ASSERT_EQ(::fcntl(reports[0], F_SETFL, O_NONBLOCK), 0);
    Answers answers(reports[0]);

    // One guess is in PAM; the other nineteen processes are told "busy".
    ASSERT_TRUE(test_util::Eventually([&] {
        answers.Take();
        return answers.ProcessesWith(1) == kGuessers - 1;
    }, kLimit));
    EXPECT_EQ(Lines(testBuild->journal), std::vector<std::string>{"wrong"});
    EXPECT_EQ(answers.Count(PasswordCheck::Busy), answers.Total());

    const pid_t login = children.Add(StartAs(*supervisor, {gate.fd, reports[0], stop[1]}, [&helper] {
        return static_cast<int>(HelperAuthenticator(helper).Check(build::kSecondAccount, "right"));
    }));
    ASSERT_GT(login, 0);
    int loginStatus = -1;
    bool loginEnded = false;
    const auto loginEndedNow = [&] { return loginEnded || (loginEnded = children.Ended(login, loginStatus)); };
    EXPECT_TRUE(test_util::Eventually([&] { return Tickets() == 2 || loginEndedNow(); }, kLimit));
    EXPECT_FALSE(loginEnded) << "the supervisor's check waits behind the guess; answered " << loginStatus;
    if (!loginEnded) {
        // While it waits, the guesser's processes are still told "busy" at once.
        answers.Take();
        const std::size_t busyBefore = answers.Count(PasswordCheck::Busy);
        ASSERT_TRUE(test_util::Eventually([&] {
            answers.Take();
            return answers.Count(PasswordCheck::Busy) >= busyBefore + kGuessers;
        }, kLimit));
        EXPECT_EQ(answers.Count(PasswordCheck::Busy), answers.Total());
    }

    // The answers are taken while the test waits, so that no guesser waits for room in the pipe.
    gate.Close();
    ASSERT_TRUE(test_util::Eventually([&] { return answers.Take() && loginEndedNow(); }, kLimit));
    EXPECT_EQ(loginStatus, static_cast<int>(PasswordCheck::Accepted)) << "the right password was not accepted";

    ::close(stop[1]);
    EXPECT_TRUE(test_util::Eventually([&] { return !answers.Take(); }, kLimit)) << "every guesser ended";
    for (const pid_t child : guessers) {
        int status = -1;
        EXPECT_TRUE(children.Ended(child, status) && status == 0) << status;
    }
    ::close(reports[0]);

    const std::vector<std::string> journal = Lines(testBuild->journal);
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "wrong");
    EXPECT_EQ(journal[1], "right") << "the supervisor's check came after the one check ahead of it";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "right"), 1);
    EXPECT_EQ(answers.Count(PasswordCheck::Accepted), 0u);
    const auto checksRun = static_cast<std::size_t>(std::count(journal.begin(), journal.end(), "wrong"));
    EXPECT_EQ(answers.Count(PasswordCheck::Refused), checksRun)
        << "every refusal the guesser had was a check that ran";
    EXPECT_EQ(answers.Count(PasswordCheck::Busy) + answers.Count(PasswordCheck::Refused), answers.Total());
}

// A guesser starts his check at the idle class, pinned to one processor at the lowest priority,
// and then keeps that processor busy with loops of his own; his check is held in PAM (at the
// test's gate) as if it ran that slowly. The helper runs at the machine's normal scheduling, not
// his, and once the check has held the turn for its limit (short in this test) it loses it: the
// supervisor's right password, queued behind it, is served and accepted while the guess is still
// held, and the guess, whose turn was lost, is answered "busy".
TEST_F(PasswordCheckHelperTurns, AStarvedCheckRunsAtTheNormalSchedulingAndLosesTheTurnAtItsLimit)
{
    const std::string& helper = m_helper;
    // Half the helper's own limit: far below the twenty seconds a waiting check gives the check
    // ahead, and still far more than the supervisor's own check takes on a loaded machine.
    test_util::write_file(build::kHoldLimitFile, "5000");
    Children children;

    Descriptor gate{::open(testBuild->gate.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)};
    ASSERT_GE(gate.fd, 0);
    ASSERT_EQ(::flock(gate.fd, LOCK_EX), 0);

    const pid_t guess = children.Add(StartAs(*guesser, {gate.fd}, [&helper] {
        if (!MakeStarved())
            return 101;
        return static_cast<int>(HelperAuthenticator(helper).Check(build::kSecondAccount, "wrong"));
    }));
    ASSERT_GT(guess, 0);
    int guessStatus = -1;
    bool guessEnded = false;
    const auto guessEndedNow = [&] { return guessEnded || (guessEnded = children.Ended(guess, guessStatus)); };
    ASSERT_TRUE(test_util::Eventually([&] { return fs::exists(testBuild->helperPid) || guessEndedNow(); }, kLimit));
    ASSERT_FALSE(guessEnded) << "the guess ended before its check ran: " << guessStatus;

    const pid_t helperPid = std::stoi(test_util::read_file(testBuild->helperPid));
    const Scheduling scheduling = ReadScheduling(helperPid);
    EXPECT_EQ(scheduling.policy, SCHED_OTHER);
    EXPECT_EQ(scheduling.nice, 0);
    EXPECT_EQ(scheduling.processors, static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_TRUE(scheduling.ioClass == 0 || scheduling.ioClass == 2) << "I/O class " << scheduling.ioClass;

    // The guesser's busy loops on the processor his check was pinned to.
    std::vector<pid_t> loops;
    for (int i = 0; i < 4; ++i) {
        loops.push_back(children.Add(StartAs(*guesser, {gate.fd}, [] {
            cpu_set_t first;
            CPU_ZERO(&first);
            CPU_SET(0, &first);
            ::sched_setaffinity(0, sizeof first, &first);
            for (volatile unsigned long spin = 0;; spin = spin + 1) {
            }
            return 0;
        })));
        ASSERT_GT(loops.back(), 0);
    }

    const pid_t login = children.Add(StartAs(*supervisor, {gate.fd}, [&helper] {
        return static_cast<int>(HelperAuthenticator(helper).Check(build::kSecondAccount, "right"));
    }));
    ASSERT_GT(login, 0);
    int loginStatus = -1;
    ASSERT_TRUE(test_util::Eventually([&] { return children.Ended(login, loginStatus); }, kLimit));
    EXPECT_EQ(loginStatus, static_cast<int>(PasswordCheck::Accepted)) << "the supervisor waited beyond the limit";
    EXPECT_FALSE(guessEndedNow()) << "the guess is still held in PAM";
    EXPECT_EQ(Lines(testBuild->journal), (std::vector<std::string>{"wrong", "right"}));

    // The guesser's own process, still starved, hears its answer once his loops are gone.
    for (const pid_t loop : loops)
        children.End(loop);
    gate.Close();
    ASSERT_TRUE(test_util::Eventually(guessEndedNow, kLimit));
    EXPECT_EQ(guessStatus, static_cast<int>(PasswordCheck::Busy)) << "a lost check is answered busy, not refused";
}

}  // namespace checkpass_program_test
