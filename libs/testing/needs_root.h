// Tests and the superuser. Some things only root can arrange: a file or folder of another user, a
// store that root must own, a child that takes another user or group. Run by an ordinary user
// such a test is skipped with one line that says why and how to run it; the README's command runs
// the tests as root, so nothing is skipped there. Other tests pass either way: where a test needs
// a folder that cannot be written, FileModesHold makes the modes stop root too.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace test_util {

bool IsRoot();

// The one line of a skipped test: what it needs root for, and the command that runs it as root.
std::string NeedsRootLine(const std::string& why);

// Whether the tests may hand a new folder to the group, as the programs do with the folders they
// make: root may, an ordinary user only as a member; a group the machine lacks asks for nothing.
bool MayGiveToGroup(const std::string& group);

// Why a test that starts a program with links or role groups set in the run's stand-in
// machine-wide store needs root: the program believes that store only when root owns it.
inline constexpr const char* kProgramReadsMachineStore =
    "own the machine-wide registry store, which the started program believes only as root's";

// While it lives, the permission bits of files and folders hold for the calling thread even when
// it runs as root: root loses the override of read, write and search rights (for access() too),
// and is held to the owner's bits of its own files like any user. Nothing changes for an
// ordinary user. Only the calling thread is held, with the threads it starts meanwhile: what
// the test checks must run on them.
class FileModesHold {
public:
    FileModesHold();
    ~FileModesHold();
    FileModesHold(const FileModesHold&) = delete;
    FileModesHold& operator=(const FileModesHold&) = delete;

private:
    bool m_held = false;
    std::uint32_t m_effective[2] = {};
    int m_secureBits = 0;
};

}  // namespace test_util

// Skips the test (from its body or its fixture's SetUp) unless it runs as root; `why` finishes the
// sentence "needs root to ...".
#define QVS_SKIP_UNLESS_ROOT(why)      \
    if (::test_util::IsRoot()) {       \
    } else                             \
        GTEST_SKIP() << ::test_util::NeedsRootLine(why)
