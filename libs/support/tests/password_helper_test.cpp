// The password check helper's rules, run with a PAM configuration folder of the test's own (a
// service that takes every password, or none), so that each refusal shows the rule that made it;
// and the program's side, which sends the request to a helper on a pipe.
#include "password_check_print.h"
#include "setuid_copy.h"
#include "support/password_helper.h"
#include "support/user_credentials.h"

#include "testing/eventually.h"
#include "testing/log_capture.h"
#include "testing/needs_root.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace password_helper_test {

namespace {

using namespace std::string_literals;

std::string UserName(uid_t uid)
{
    const struct passwd* entry = ::getpwuid(uid);
    return entry ? entry->pw_name : std::string();
}

std::string PrimaryGroupName(uid_t uid)
{
    const struct passwd* user = ::getpwuid(uid);
    const struct group* group = user ? ::getgrgid(user->pw_gid) : nullptr;
    return group ? group->gr_name : std::string();
}

class PasswordHelperTest : public ::testing::Test {
protected:
    PasswordHelperTest()
    {
        // "permit" takes every password, "deny" none: whatever else is refused, a rule refused.
        test_util::write_file(pamFolder / "qvs-permit", "auth required pam_permit.so\naccount required pam_permit.so\n");
        test_util::write_file(pamFolder / "qvs-deny", "auth required pam_deny.so\naccount required pam_permit.so\n");
        settings.caller = ::getuid();
        // The role group: the primary group of the user who runs the tests.
        settings.roleGroups = {PrimaryGroupName(::getuid())};
        settings.service = "qvs-permit";
        settings.pamConfDir = pamConfDir.c_str();
        settings.waitAfterRefusal = [this] { ++waits; };
        settings.turnFolder = turnFolder.path().string();
    }

    // Runs the rules on the bytes sent down a pipe whose writer is then closed.
    PasswordCheck Check(const std::string& request)
    {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_EQ(::write(fds[1], request.data(), request.size()), static_cast<ssize_t>(request.size()));
        ::close(fds[1]);
        const PasswordCheck answer = run_password_check(fds[0], settings);
        ::close(fds[0]);
        return answer;
    }

    test_util::ScratchFolder pamFolder{"pam"};
    test_util::ScratchFolder turnFolder{"checkpass-turn"};
    std::string pamConfDir = pamFolder.path().string();
    PasswordCheckSettings settings;
    int waits = 0;
    const std::string me = UserName(::getuid());
};

TEST_F(PasswordHelperTest, EachRuleRefusesAndTheWaitFollowsEveryRefusal)
{
    ASSERT_FALSE(me.empty());
    ASSERT_NE(::getpwnam("nobody"), nullptr);
    struct Case {
        const char* what;
        std::string request;
        bool accepted;
    };
    const Case cases[] = {
        {"the account's password", me + "\0secret\0"s, true},
        {"an account outside the role groups", "nobody\0secret\0"s, false},
        {"an empty password", me + "\0\0"s, false},
        {"a password of 4,096 bytes", me + "\0"s + std::string(4096, 'p') + "\0"s, false},
        {"the longest password", me + "\0"s + std::string(kHelperMaxPassword, 'p') + "\0"s, true},
        {"a user name with a newline", me + "\n\0secret\0"s, false},
        {"a user name with a path", "../" + me + "\0secret\0"s, false},
        {"no password field", me + "\0"s, false},
        {"no end after the password", me + "\0secret"s, false},
        {"a third field", me + "\0secret\0more\0"s, false},
        {"nothing: the pipe closed at once", "", false},
        {"an unknown account", "no-such-account-qvs\0secret\0"s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        waits = 0;
        test_util::LogCapture log;
        EXPECT_EQ(Check(c.request), c.accepted ? PasswordCheck::Accepted : PasswordCheck::Refused);
        EXPECT_EQ(waits, c.accepted ? 0 : 1);
        EXPECT_TRUE(log.texts().empty()) << "the helper logs nothing";
    }
}

TEST_F(PasswordHelperTest, ACallerOutsideTheRoleGroupsAndAPasswordPamRefusesAreRefused)
{
    const struct passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    settings.caller = nobody->pw_uid;
    EXPECT_EQ(Check(me + "\0secret\0"s), PasswordCheck::Refused);
    EXPECT_EQ(waits, 1);

    settings.caller = ::getuid();
    settings.service = "qvs-deny";
    EXPECT_EQ(Check(me + "\0secret\0"s), PasswordCheck::Refused);
    EXPECT_EQ(waits, 2);
}

TEST_F(PasswordHelperTest, ARequestThatIsNotOnAPipeOrDoesNotComeIsRefused)
{
    test_util::ScratchFolder folder;
    const std::string file = folder / "request";
    test_util::write_file(file, me + "\0secret\0"s);
    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(run_password_check(fd, settings), PasswordCheck::Refused);
    ::close(fd);

    // A writer that keeps the pipe open and sends nothing: refused once the time is up.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    settings.readTimeoutMs = 0;
    EXPECT_EQ(run_password_check(fds[0], settings), PasswordCheck::Refused);
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_EQ(waits, 2);
}

// Runs `body` in a child process as the unprivileged account "nobody"; its exit status, or -1
// when the account could not be taken.
int AsNobody(const std::function<int()>& body)
{
    const struct passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        return -1;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) != 100 ? WEXITSTATUS(status) : -1;
}

// Accounts of the machine other than the one running the tests, with their primary groups: the
// callers of checks run in this process, which need no rights of those accounts.
struct Caller {
    uid_t uid;
    std::string group;
};

std::vector<Caller> OtherCallers(std::size_t count)
{
    std::vector<Caller> callers;
    std::set<uid_t> seen = {::getuid()};
    ::setpwent();
    while (callers.size() < count) {
        const struct passwd* entry = ::getpwent();
        if (!entry)
            break;
        const struct group* group = ::getgrgid(entry->pw_gid);
        if (group && seen.insert(entry->pw_uid).second)
            callers.push_back({entry->pw_uid, group->gr_name});
    }
    ::endpwent();
    return callers;
}

// The checks' turns. The PAM service of these tests runs a script that notes each check in the
// journal ("check" and the process), then waits at a gate the test may hold closed, and takes
// only the password "right"; the wait after a refusal notes its start and end there too.
class CheckTurnTest : public PasswordHelperTest {
protected:
    CheckTurnTest()
    {
        const std::string script = pamFolder / "guess.sh";
        test_util::write_file(script, "#!/bin/sh\necho \"check $PPID\" >> '" + journal + "'\nflock -s '" + gate +
                                          "' true\n[ \"$(tr -d '\\000')\" = right ]\n");
        ::chmod(script.c_str(), 0700);
        test_util::write_file(pamFolder / "qvs-guess",
                              "auth required pam_exec.so expose_authtok quiet " + script + "\naccount required pam_permit.so\n");
        settings.service = "qvs-guess";
        settings.waitAfterRefusal = [this] {
            Note("wait");
            ::usleep(20000);  // room for another check to overlap, were the turns not kept
            Note("done");
        };
    }
    ~CheckTurnTest() override
    {
        OpenGate();
        for (const pid_t child : children)
            ::waitpid(child, nullptr, 0);
    }

    // One line, written whole by one call.
    void Note(const std::string& what) const
    {
        const std::string line = what + " " + std::to_string(::getpid()) + "\n";
        const int fd = ::open(journal.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        ::close(fd);
    }

    std::vector<std::string> Journal() const
    {
        std::vector<std::string> lines;
        std::istringstream in(test_util::read_file(journal));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    bool Checked(pid_t process) const
    {
        const std::vector<std::string> lines = Journal();
        return std::find(lines.begin(), lines.end(), "check " + std::to_string(process)) != lines.end();
    }

    // Checks that reach PAM wait there while the gate is closed.
    void CloseGate()
    {
        gateFd = ::open(gate.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(gateFd, 0);
        ASSERT_EQ(::flock(gateFd, LOCK_EX), 0);
    }
    void OpenGate()
    {
        if (gateFd >= 0)
            ::close(gateFd);
        gateFd = -1;
    }

    // The callers' groups become role groups.
    std::vector<Caller> Callers(std::size_t count)
    {
        std::vector<Caller> callers = OtherCallers(count);
        for (const Caller& caller : callers)
            settings.roleGroups.push_back(caller.group);
        return callers;
    }

    // A check of the caller in a child process, its answer the child's exit status.
    pid_t StartCheck(const Caller& caller, const std::string& password)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            // The lock of the gate stays the test's alone.
            if (gateFd >= 0)
                ::close(gateFd);
            settings.caller = caller.uid;
            ::_exit(static_cast<int>(Check(me + "\0"s + password + "\0"s)));
        }
        if (child > 0)
            children.push_back(child);
        return child;
    }
    std::optional<PasswordCheck> Answer(pid_t child)
    {
        int status = 0;
        const bool ended = ::waitpid(child, &status, 0) == child;
        children.erase(std::remove(children.begin(), children.end(), child), children.end());
        if (!ended || !WIFEXITED(status))
            return std::nullopt;
        return static_cast<PasswordCheck>(WEXITSTATUS(status));
    }

    // The tickets of the checks that wait or run.
    std::size_t Tickets() const
    {
        const std::vector<std::string> names = test_util::folder_entries(settings.turnFolder);
        return static_cast<std::size_t>(
            std::count_if(names.begin(), names.end(), [](const std::string& name) { return name.rfind("turn-", 0) == 0; }));
    }

    test_util::ScratchFolder journalFolder{"checkpass-journal"};
    std::string journal = journalFolder / "journal";
    std::string gate = journalFolder / "gate";
    int gateFd = -1;
    std::vector<pid_t> children;
};

// Ten processes of ten callers guess at once: the checks and their waits come one after another,
// never overlapping, so the ten take at least ten waits in all; the right password is taken after
// them.
TEST_F(CheckTurnTest, ParallelGuessesTakeTheirTurnsThroughCheckAndWait)
{
    constexpr std::size_t kGuesses = 10;
    const std::vector<Caller> callers = Callers(kGuesses);
    ASSERT_EQ(callers.size(), kGuesses) << "too few accounts on this machine";
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    for (const Caller& caller : callers) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(start[1]);
            char go;
            // All begin together once the test closes its end.
            if (::read(start[0], &go, 1) != 0)
                ::_exit(100);
            settings.caller = caller.uid;
            ::_exit(static_cast<int>(Check(me + "\0wrong\0"s)));
        }
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t child : std::vector<pid_t>(children))
        EXPECT_EQ(Answer(child), PasswordCheck::Refused);

    const std::vector<std::string> lines = Journal();
    ASSERT_EQ(lines.size(), 3u * kGuesses) << ::testing::PrintToString(lines);
    std::set<std::string> guessers;
    for (std::size_t i = 0; i < lines.size(); i += 3) {
        const std::string who = lines[i].substr(lines[i].find(' '));
        EXPECT_EQ(lines[i], "check" + who) << "turn " << i / 3 << ":\n" << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[i + 1], "wait" + who) << "turn " << i / 3 << ":\n" << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[i + 2], "done" + who) << "turn " << i / 3 << ":\n" << ::testing::PrintToString(lines);
        guessers.insert(who);
    }
    EXPECT_EQ(guessers.size(), kGuesses);

    EXPECT_EQ(Check(me + "\0right\0"s), PasswordCheck::Accepted);
}

// Five callers come one after another while the first one's check is held at the gate: they are
// served in that order. Meanwhile a second check of a caller whose check runs, or of one whose
// check waits, is answered "busy" at once, without trying the password and without the wait of a
// refusal.
TEST_F(CheckTurnTest, ChecksAreServedInTheOrderTheyCameAndEachCallerHasOnePlace)
{
    constexpr std::size_t kCallers = 5;
    const std::vector<Caller> callers = Callers(kCallers);
    ASSERT_EQ(callers.size(), kCallers) << "too few accounts on this machine";
    CloseGate();
    std::vector<pid_t> arrivals;
    for (std::size_t i = 0; i < kCallers; ++i) {
        const pid_t child = StartCheck(callers[i], "right");
        ASSERT_GT(child, 0);
        arrivals.push_back(child);
        if (i == 0)
            ASSERT_TRUE(test_util::Eventually([&] { return Checked(child); })) << "the first check is at the gate";
        else
            ASSERT_TRUE(test_util::Eventually([&] { return Tickets() == i + 1; })) << "check " << i << " waits";
    }

    for (const std::size_t again : {std::size_t{0}, std::size_t{3}}) {
        settings.caller = callers[again].uid;
        EXPECT_EQ(Check(me + "\0right\0"s), PasswordCheck::Busy) << "caller " << again;
    }
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(Journal().size(), 1u) << "only the first check reached PAM";

    OpenGate();
    std::vector<std::string> expected;
    for (const pid_t child : arrivals) {
        EXPECT_EQ(Answer(child), PasswordCheck::Accepted);
        expected.push_back("check " + std::to_string(child));
    }
    EXPECT_EQ(Journal(), expected);
    EXPECT_EQ(Tickets(), 0u);
}

// A helper that is killed while its check runs, or while it waits, hands the turn on as one that
// answered: the check behind both is served, and the next arrival removes what they left.
TEST_F(CheckTurnTest, AKilledCheckHandsTheTurnOn)
{
    const std::vector<Caller> callers = Callers(4);
    ASSERT_EQ(callers.size(), 4u) << "too few accounts on this machine";
    CloseGate();
    const pid_t holder = StartCheck(callers[0], "right");
    ASSERT_TRUE(test_util::Eventually([&] { return Checked(holder); }));
    const pid_t waiter = StartCheck(callers[1], "right");
    ASSERT_TRUE(test_util::Eventually([&] { return Tickets() == 2; }));
    const pid_t last = StartCheck(callers[2], "right");
    ASSERT_TRUE(test_util::Eventually([&] { return Tickets() == 3; }));

    for (const pid_t killed : {holder, waiter}) {
        ASSERT_EQ(::kill(killed, SIGKILL), 0);
        EXPECT_EQ(Answer(killed), std::nullopt);
    }
    // The gate still closed, the last check reaches PAM: its turn came.
    EXPECT_TRUE(test_util::Eventually([&] { return Checked(last); })) << ::testing::PrintToString(Journal());
    OpenGate();
    EXPECT_EQ(Answer(last), PasswordCheck::Accepted);

    settings.caller = callers[3].uid;
    EXPECT_EQ(Check(me + "\0right\0"s), PasswordCheck::Accepted);
    EXPECT_EQ(Tickets(), 0u);
}

// A check ahead that never gives the turn back (as behind a PAM module that hangs) makes the
// waiting check answer "busy" once its time is up, without trying the password; once that check
// has gone, the next is served.
TEST_F(CheckTurnTest, ACheckAheadThatKeepsTheTurnMakesTheWaitingCheckBusy)
{
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string ticket = turnFolder / "turn-1";
    ASSERT_LT(ticket.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, ticket.c_str(), ticket.size() + 1);
    const int stuck = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(stuck, 0);
    ASSERT_EQ(::bind(stuck, reinterpret_cast<const struct sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(stuck, 8), 0);

    settings.turnWaitMs = 50;
    EXPECT_EQ(Check(me + "\0right\0"s), PasswordCheck::Busy);
    EXPECT_EQ(Journal(), std::vector<std::string>{}) << "no check ran, and there was no wait";
    ::close(stuck);
    EXPECT_EQ(Check(me + "\0right\0"s), PasswordCheck::Accepted);
    EXPECT_EQ(Tickets(), 0u);
}

// A holder that is stopped (SIGSTOP, which it cannot ignore) keeps nothing: once its ticket says
// it has held the turn beyond the limit, another user's check takes the turn over and is served at
// once, without waiting for anything of the holder's. The holder, let go on, finds its turn lost
// and answers "busy", whatever PAM said.
TEST_F(CheckTurnTest, AStoppedHolderLosesTheTurnToTheNextCheckAndAnswersBusy)
{
    const std::vector<Caller> callers = Callers(2);
    ASSERT_EQ(callers.size(), 2u) << "too few accounts on this machine";
    CloseGate();
    const pid_t holder = StartCheck(callers[0], "right");
    ASSERT_TRUE(test_util::Eventually([&] { return Checked(holder); }));
    ASSERT_EQ(::kill(holder, SIGSTOP), 0);
    OpenGate();
    // Served long ago, as its ticket tells: the age, not a wait of the test's, passes the limit.
    const std::vector<std::string> names = test_util::folder_entries(settings.turnFolder);
    const auto ticket = std::find_if(names.begin(), names.end(), [](const std::string& name) { return name.rfind("turn-", 0) == 0; });
    ASSERT_NE(ticket, names.end());
    struct timespec servedLongAgo[2] = {};
    ::clock_gettime(CLOCK_REALTIME, &servedLongAgo[0]);
    servedLongAgo[0].tv_sec -= settings.turnHoldLimitMs / 1000 + 1;
    servedLongAgo[1] = servedLongAgo[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, (turnFolder / *ticket).c_str(), servedLongAgo, AT_SYMLINK_NOFOLLOW), 0);

    settings.caller = callers[1].uid;
    EXPECT_EQ(Check(me + "\0right\0"s), PasswordCheck::Accepted);
    EXPECT_EQ(Tickets(), 0u) << "the stopped holder's ticket was taken over";

    ASSERT_EQ(::kill(holder, SIGCONT), 0);
    EXPECT_EQ(Answer(holder), PasswordCheck::Busy);
}

// The turn is taken only in a folder that no one but its owner (root, for the installed helper)
// may change, with lock files of that owner: anyone else could hold them, or take them away.
TEST_F(CheckTurnTest, TheTurnIsTakenOnlyInAPlaceOthersCannotChange)
{
    QVS_SKIP_UNLESS_ROOT("hand files to another user");
    const struct passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "needs the account nobody";
    const std::string folder = turnFolder / "place";
    const std::string queueLock = folder + "/queue.lock";
    const std::string callerLock = folder + "/caller-" + std::to_string(::getuid()) + ".lock";
    const std::string elsewhere = turnFolder / "elsewhere";
    const auto madeByNobody = [&](const std::string& file) {
        test_util::write_file(file, "");
        ASSERT_EQ(::chown(file.c_str(), nobody->pw_uid, 0), 0);
    };
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"a folder others may write", [&] { ::chmod(folder.c_str(), 0777); }},
        {"a folder its group may write", [&] { ::chmod(folder.c_str(), 0775); }},
        {"a folder of another user", [&] { ASSERT_EQ(::chown(folder.c_str(), nobody->pw_uid, 0), 0); }},
        {"a queue lock another user made", [&] { madeByNobody(queueLock); }},
        {"a caller's lock another user made", [&] { madeByNobody(callerLock); }},
        {"a link in the queue lock's place", [&] { std::filesystem::create_symlink(elsewhere, queueLock); }},
        {"a link in the caller's lock's place", [&] { std::filesystem::create_symlink(elsewhere, callerLock); }},
        {"a folder in the caller's lock's place", [&] { std::filesystem::create_directory(callerLock); }},
    };
    settings.turnFolder = folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        c.arrange();
        EXPECT_EQ(Check(me + "\0right\0"s), PasswordCheck::Refused);
        EXPECT_FALSE(std::filesystem::exists(elsewhere));
    }
    // The place as the helper makes it: a folder of its owner's, and the locks in it.
    std::filesystem::remove_all(folder);
    EXPECT_EQ(Check(me + "\0right\0"s), PasswordCheck::Accepted);
    EXPECT_EQ(test_util::file_mode(folder) & 022, 0);
    EXPECT_EQ(test_util::file_mode(queueLock), 0600);
    EXPECT_EQ(test_util::file_mode(callerLock), 0600);
    EXPECT_EQ(Tickets(), 0u);
}

// The installed helper, once started, is out of its caller's reach: a caller who could end it
// after seeing that the answer is late (a refusal) would give the turn to the next guess at once.
// The helper built from the tree, made setuid root in a scratch folder, is started as "nobody",
// who then cannot signal it, and it ignores the stop signals a terminal sends; its refusal comes
// after its full wait.
TEST(PasswordCheckHelperProgram, TheCallerCannotEndTheHelper)
{
    QVS_SKIP_UNLESS_ROOT("install the helper setuid root and start it as another user");
    if (!::getpwnam("nobody"))
        GTEST_SKIP() << "needs the account nobody";
    const setuid_copy::SetuidCopy installed(QVS_CHECKPASS_PROGRAM);
    if (!installed.Missing().empty())
        GTEST_SKIP() << installed.Missing();
    const std::string& helper = installed.Path();
    ASSERT_FALSE(helper.empty());

    const int outcome = AsNobody([&helper] {
        int request[2];
        if (::pipe(request) != 0)
            return 10;
        const pid_t pid = ::fork();
        if (pid < 0)
            return 11;
        if (pid == 0) {
            ::dup2(request[0], STDIN_FILENO);
            ::execl(helper.c_str(), helper.c_str(), static_cast<char*>(nullptr));
            ::_exit(12);
        }
        ::close(request[0]);
        // Once the helper is root in full, nobody's signals no longer reach it.
        const std::string status = "/proc/" + std::to_string(pid) + "/status";
        const bool rootInFull = test_util::Eventually([&status] {
            std::ifstream in(status);
            for (std::string line; std::getline(in, line);)
                if (line.rfind("Uid:", 0) == 0)
                    return line == "Uid:\t0\t0\t0\t0";
            return false;
        });
        // Nor does the terminal's stop key (SIGTSTP, sent whatever the user) stop it.
        unsigned long long ignored = 0;
        std::ifstream in(status);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("SigIgn:", 0) == 0)
                ignored = std::stoull(line.substr(7), nullptr, 16);
        const auto bit = [](int signal) { return 1ULL << (signal - 1); };
        const bool stopsIgnored = (ignored & (bit(SIGTSTP) | bit(SIGTTIN) | bit(SIGTTOU))) ==
                                  (bit(SIGTSTP) | bit(SIGTTIN) | bit(SIGTTOU));
        const bool killed = ::kill(pid, SIGKILL) == 0;
        int ended = 0;
        ::waitpid(pid, &ended, 0);
        if (!rootInFull)
            return 3;
        if (killed)
            return 4;
        if (!stopsIgnored)
            return 6;
        return WIFEXITED(ended) && WEXITSTATUS(ended) == 1 ? 0 : 5;
    });
    EXPECT_EQ(outcome, 0) << "3: the helper kept its caller's user; 4: the caller ended it; 5: it did not refuse; "
                             "6: the terminal's stop signals are not ignored";
}

// The program's side: the request goes to the helper on its standard input, the helper's exit
// status is the answer, and a helper that cannot be started refuses.
TEST(HelperAuthenticator, SendsTheRequestOnAPipeAndTakesTheExitStatus)
{
    test_util::ScratchFolder folder;
    const std::string expected = folder / "expected";
    test_util::write_file(expected, "alice\0s3cret\0"s);
    const std::string helper = folder / "helper";
    // The stand-in helper answers yes to exactly the expected bytes, and keeps no copy of them.
    test_util::write_file(helper, "#!/bin/sh\nexec cmp -s - '" + expected + "'\n");
    ASSERT_EQ(::chmod(helper.c_str(), 0755), 0);

    HelperAuthenticator authenticator(helper);
    test_util::LogCapture log;
    EXPECT_TRUE(authenticator.Authenticate("alice", "s3cret"));
    EXPECT_FALSE(authenticator.Authenticate("alice", "wrong"));
    EXPECT_FALSE(authenticator.Authenticate("alice", std::string(kHelperMaxPassword + 1, 'p').c_str()));
    EXPECT_TRUE(log.texts().empty());

    // The helper's "busy" is an answer of its own; any other status is a refusal.
    for (const auto& [status, answer] : {std::pair{75, PasswordCheck::Busy}, std::pair{0, PasswordCheck::Accepted},
                                         std::pair{2, PasswordCheck::Refused}}) {
        const std::string answering = folder / ("answers-" + std::to_string(status));
        test_util::write_file(answering, "#!/bin/sh\ncat > /dev/null\nexit " + std::to_string(status) + "\n");
        ASSERT_EQ(::chmod(answering.c_str(), 0755), 0);
        EXPECT_EQ(HelperAuthenticator(answering).Check("alice", "s3cret"), answer) << status;
        EXPECT_EQ(HelperAuthenticator(answering).Authenticate("alice", "s3cret"), answer == PasswordCheck::Accepted);
    }

    HelperAuthenticator missing(folder / "missing");
    EXPECT_FALSE(missing.Authenticate("alice", "s3cret"));
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(log.texts()[0].find("s3cret"), std::string::npos);
}

// An environment variable that names a helper which says yes to everything changes nothing: the
// log-on of an ordinary user goes to the helper the programs were built with, and a wrong
// password is refused. Shown as "nobody" when the test runs as root (root itself asks PAM).
TEST(HelperAuthenticator, NoEnvironmentVariableChoosesTheHelper)
{
    const auto wrongPasswordRefused = [] {
        const test_util::ScopedEnv named("QVS_PASSWORD_HELPER", "/bin/true");
        const struct passwd* root = ::getpwuid(0);
        const struct group* rootGroup = root ? ::getgrgid(root->pw_gid) : nullptr;
        if (!rootGroup)
            return 2;
        CredentialBuffer user, domain, password;
        set_credential_buffer(user, root->pw_name);
        set_credential_buffer(password, "certainly not the password");
        return logon_and_impersonate(user, domain, password, rootGroup->gr_name) == PasswordCheck::Accepted ? 1 : 0;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(wrongPasswordRefused(), 0);
        return;
    }
    EXPECT_EQ(AsNobody(wrongPasswordRefused), 0) << "1: the wrong password passed; -1: nobody could not be taken";
}

}  // namespace

}  // namespace password_helper_test
