// The program itself, started headless as a user starts it, with the central processor played
// over a pseudo-terminal standing for COM1 and the data folders in the test's own folder.
#include "support/registry.h"
#include "support/single_application_instance.h"
#include "testing/child_program.h"
#include "testing/eventually.h"
#include "testing/needs_root.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/testing/zur_peer.h"
#include "zorm/shell/zorm_app.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace program_test {

namespace {

#ifdef ZORMWIN_PROGRAM

namespace fs = std::filesystem;

bool Sent(const ZurPeer& peer, std::uint8_t type, const std::vector<std::uint8_t>& payload)
{
    for (const auto& frame : peer.Received())
        if (frame.type == type && frame.payload == payload)
            return true;
    return false;
}

class ZormProgram : public ::testing::Test {
protected:
    struct Folders {
        Folders() { zorm_folders_detail::reset(); }
        ~Folders() { zorm_folders_detail::reset(); }
    };

    ~ZormProgram() override
    {
        for (const pid_t pid : m_started)
            if (::waitpid(pid, nullptr, WNOHANG) == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
    }

    // The program's data folders, the Config folder only when asked.
    void MakeFolders(bool withConfig = true)
    {
        for (const int kind : {kReportsFolder, kLogsFolder, kStatisticsFolder, kMemoryFolder})
            fs::create_directories(GetDataFolder(kind));
        if (withConfig)
            fs::create_directories(GetDataFolder(kConfigFolder));
    }

    pid_t Start()
    {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::execl(ZORMWIN_PROGRAM, "ZORMWin", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (child > 0)
            m_started.push_back(child);
        return child;
    }

    // Whether the program holds the single-instance lock file open: from then on it has its
    // signal handling in place.
    static bool HoldsInstanceLock(pid_t pid)
    {
        const std::string lock = instance_lock_path(CZORMWinApp::kInstanceName, true);
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
            if (fs::read_symlink(entry.path(), error) == lock)
                return true;
        return false;
    }

    // Ends the program with SIGTERM: its exit status, -1 when it did not exit within 5 s or ended
    // by a signal.
    static int Terminate(pid_t pid)
    {
        ::kill(pid, SIGTERM);
        int status = -1;
        if (!test_util::Eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(5)))
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    test_util::ScratchFolder scratch{"zorm-program"};
    test_util::ScopedEnv profile{"ALLUSERSPROFILE", scratch.path().string()};
    Folders folders;
    std::vector<pid_t> m_started;
};

TEST_F(ZormProgram, StartsLinksAsksForTheSystemDatabaseAndEndsAtSigterm)
{
    QVS_SKIP_UNLESS_ROOT(test_util::kProgramReadsMachineStore);
    MakeFolders();
    ZurPeer peer;
    ASSERT_TRUE(peer.IsValid());
    ASSERT_TRUE(peer.MapCom1());
    const pid_t first = Start();
    ASSERT_GT(first, 0);
    // The link opens (the opening and time frames, then the module request), and once the link
    // status box has closed itself the program asks for the system database.
    const bool linked = test_util::Eventually([&] { return Sent(peer, 112, {2}); }, std::chrono::seconds(60));
    const bool asked = linked && test_util::Eventually([&] { return Sent(peer, 48, {0, 1, 0}); });
    EXPECT_TRUE(linked) << "the link came up";
    EXPECT_TRUE(asked) << "the system database was asked for";

    // A second start ends with its box (closed here by SIGTERM) and leaves the first running.
    const pid_t second = Start();
    ASSERT_GT(second, 0);
    ASSERT_TRUE(test_util::Eventually([&] { return HoldsInstanceLock(second); }, std::chrono::seconds(30)));
    EXPECT_EQ(Terminate(second), 1);
    EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0) << "the first instance runs on";

    ASSERT_GE(peer.Received().size(), 3u);
    EXPECT_EQ(peer.Received()[0].type, 111);
    EXPECT_EQ(peer.Received()[1].type, 4);
    EXPECT_EQ(Terminate(first), 0);
}

// Asked to end from outside while the login prompt, the box of a refused login or a modal dialog
// is open, the program ends in order with status 0 (the bound only limits a hang).
TEST_F(ZormProgram, EndsWithZeroWhenAskedToEndWhateverWindowIsOpen)
{
    MakeFolders();
    // No central processor: COM1 names a device that is not there, so no link box comes up.
    ASSERT_TRUE(support::Registry::WriteString(support::RegistryRoot::LocalMachine, "Software\\VRN\\Strand\\Ports",
                                               "COM1", (scratch.path() / "no-port").string()));
    const std::string refused = "action:32786;modal:1003;type:1002=i166-nobody;type:1003=wrong;click:1;modal:157;mark";
    struct Case {
        const char* name;
        std::string script;
        int signal;
    };
    const Case cases[] = {
        {"login prompt", "action:32786;modal:1003;mark", SIGTERM},
        {"refused login's box", refused, SIGTERM},
        {"About box", "action:57664;modal:100;mark", SIGTERM},
        {"refused login's box, Ctrl+C", refused, SIGINT},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mark = (scratch.path() / ("reached-" + std::to_string(++run))).string();
        const pid_t program = test_util::StartDrivenProgram(ZORMWIN_PROGRAM, nullptr, c.script, mark);
        ASSERT_GT(program, 0);
        m_started.push_back(program);
        ASSERT_TRUE(test_util::WaitForMark(mark, program, std::chrono::seconds(60))) << "the window came up";
        const std::optional<int> status = test_util::EndProgram(program, std::chrono::seconds(30), c.signal);
        ASSERT_TRUE(status) << "the program ended";
        ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    }
}

// The central processor's line goes away while the link waits for nothing (the peer closes its
// end), and a new line is there on the same port: the program opens it and links again without a
// restart.
TEST_F(ZormProgram, LinksAgainOnANewLineAfterItsLineVanished)
{
    QVS_SKIP_UNLESS_ROOT(test_util::kProgramReadsMachineStore);
    MakeFolders();
    auto peer = std::make_unique<ZurPeer>();
    ASSERT_TRUE(peer->IsValid());
    ASSERT_TRUE(peer->MapCom1());
    const pid_t program = Start();
    ASSERT_GT(program, 0);
    ASSERT_TRUE(test_util::Eventually([&] { return Sent(*peer, 48, {0, 1, 0}); }, std::chrono::seconds(60)))
        << "the link came up and the system database was asked for";

    peer.reset();
    ZurPeer newPeer;
    ASSERT_TRUE(newPeer.IsValid());
    ASSERT_TRUE(newPeer.MapCom1());
    EXPECT_TRUE(test_util::Eventually([&] { return Sent(newPeer, 112, {2}); }, std::chrono::seconds(60)))
        << "the link came up on the new line";
    ASSERT_FALSE(newPeer.Received().empty());
    EXPECT_EQ(newPeer.Received()[0].type, 111) << "the link was opened anew";
    EXPECT_EQ(::waitpid(program, nullptr, WNOHANG), 0) << "the program runs on";
    EXPECT_EQ(Terminate(program), 0);
}

TEST_F(ZormProgram, EndsWithAFailureStatusWithoutItsConfigFolder)
{
    MakeFolders(false);
    const pid_t program = Start();
    ASSERT_GT(program, 0);
    ASSERT_TRUE(test_util::Eventually([&] { return HoldsInstanceLock(program); }, std::chrono::seconds(30)));
    EXPECT_EQ(Terminate(program), 1);
}

#endif

}  // namespace

}  // namespace program_test
