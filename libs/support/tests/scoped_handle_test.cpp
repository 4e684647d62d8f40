/*
 * Checks that ScopedHandle closes its descriptor exactly when ownership ends, by asking the system
 * about the descriptor's number after each close, reset or move.
 */
#include "support/scoped_handle.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace scoped_handle_test {

namespace {

// F_GETFD changes nothing and fails for a closed descriptor. The answer holds only until the
// number is reused by another open.
bool is_open(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

int open_null()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(ScopedHandle, ClosesOnceAndReportsWhetherItClosedAnything)
{
    const int fd = open_null();
    ASSERT_GE(fd, 0);
    ScopedHandle handle(fd);
    EXPECT_EQ(handle.Get(), fd);
    EXPECT_TRUE(handle.Close());
    EXPECT_FALSE(is_open(fd));
    EXPECT_EQ(handle.Get(), -1);
    EXPECT_FALSE(handle.Close()) << "an empty holder has nothing to close";
}

TEST(ScopedHandle, ResetClosesTheOldDescriptorOnlyWhenItChanges)
{
    const int first = open_null();
    ScopedHandle handle(first);
    handle.Reset(first);
    EXPECT_TRUE(is_open(first)) << "resetting to the same descriptor keeps it";

    // Opened while the first is still open, so the two numbers differ and the checks below cannot
    // mistake one for the other.
    const int second = open_null();
    handle.Reset(second);
    EXPECT_FALSE(is_open(first));
    EXPECT_TRUE(is_open(second));
    handle.CloseAndClear();
    EXPECT_FALSE(is_open(second));
}

TEST(ScopedHandle, OwnershipMovesAndEndsWithTheOwner)
{
    const int fd = open_null();
    {
        ScopedHandle first(fd);
        ScopedHandle second(std::move(first));
        // A moved-from holder keeps -1, so its destructor must leave the descriptor alone.
        EXPECT_EQ(first.Get(), -1);
        ScopedHandle third;
        third = std::move(second);
        EXPECT_EQ(third.Get(), fd);
        EXPECT_TRUE(is_open(fd));
    }
    EXPECT_FALSE(is_open(fd));
}

}  // namespace

}  // namespace scoped_handle_test
