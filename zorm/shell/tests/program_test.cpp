// The program itself, started headless as a user starts it, with the central processor played
// over a pseudo-terminal standing for COM1 and the data folders in the test's own folder.
#include "testing/eventually.h"
#include "testing/scratch_folder.h"
#include "zorm/shell/core/testing/zur_peer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

#ifdef ZORMWIN_PROGRAM

bool Sent(const ZurPeer& peer, std::uint8_t type, const std::vector<std::uint8_t>& payload)
{
    for (const auto& frame : peer.Received())
        if (frame.type == type && frame.payload == payload)
            return true;
    return false;
}

TEST(ZormProgram, StartsLinksAsksForTheSystemDatabaseAndEndsAtSigterm)
{
    test_util::ScratchFolder scratch("zorm-program");
    ZurPeer peer;
    ASSERT_TRUE(peer.IsValid());
    ASSERT_TRUE(peer.MapCom1());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("ALLUSERSPROFILE", scratch.path().c_str(), 1);
        ::execl(ZORMWIN_PROGRAM, "ZORMWin", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The link opens (the opening and time frames, then the module request), and once the link
    // status box has closed itself the program asks for the system database.
    const bool linked = test_util::Eventually([&] { return Sent(peer, 112, {2}); }, std::chrono::seconds(60));
    const bool asked = linked && test_util::Eventually([&] { return Sent(peer, 48, {0, 1, 0}); });
    ::kill(child, SIGTERM);
    int status = -1;
    const bool ended =
        test_util::Eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; }, std::chrono::seconds(5));
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(linked) << "the link came up";
    ASSERT_GE(peer.Received().size(), 3u);
    EXPECT_EQ(peer.Received()[0].type, 111);
    EXPECT_EQ(peer.Received()[1].type, 4);
    EXPECT_TRUE(asked) << "the system database was asked for";
    ASSERT_TRUE(ended) << "SIGTERM ends the program within 5 s";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

#endif

}  // namespace
