// A benchmark that must run as root ends an ordinary user's run at once, saying so, with a failure.
#include "testing/bench_needs_root.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

namespace bench_needs_root_test {

namespace {

TEST(ExitUnlessRoot, EndsAnOrdinaryUsersRunWithOneLineAndAFailure)
{
    EXPECT_EXIT(
        {
            // Run by root, the check is made as a made-up ordinary user.
            if (::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0)
                std::_Exit(3);
            test_util::ExitUnlessRoot("it plays the administrator");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), ": needs root, run it through sudo \\(it plays the administrator\\)");
}

TEST(ExitUnlessRoot, LetsRootGoOn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the check's other side";
    EXPECT_EXIT(
        {
            test_util::ExitUnlessRoot("it plays the administrator");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace bench_needs_root_test
