/*
 * Checks named shared memory that lives as long as someone holds it. The first opener creates the
 * section, later ones join it, and the last to close removes the name. A shared file lock marks a
 * section as in use: one without a lock is replaced, and one that is locked but has no size yet is
 * waited for. The tests build those in-between states by hand with shm_open and flock, and use
 * clocks of their own so that no real time has to pass.
 */
#include "platform/shared_memory.h"

#include "testing/manual_clock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace shared_memory_test {

namespace {

std::string UniqueName(const char* what)
{
    static int counter = 0;
    // The process id keeps parallel runs apart and the counter keeps names within one run apart,
    // as in qvs-test-share-4242-1.
    return std::string("qvs-test-") + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

bool NameExists(const std::string& name)
{
    // Opened without O_CREAT, so that looking for the name cannot bring it into being.
    const int fd = ::shm_open(("/" + name).c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

TEST(SharedSection, SharedByItsHoldersAndRemovedWithTheLast)
{
    const std::string name = UniqueName("share");
    platform::SharedSection first, second;
    bool created = false;
    ASSERT_EQ(first.Open(name, 2080, created), 0);
    EXPECT_TRUE(created);
    ASSERT_EQ(second.Open(name, 2080, created), 0);
    EXPECT_FALSE(created);
    // Byte 2079 is the last of 2080, so this also shows that both holders have the full size
    // mapped.
    first.Data()[2079] = 0x5A;
    EXPECT_EQ(second.Data()[2079], 0x5A);

    const int fd = ::shm_open(("/" + name).c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    ::close(fd);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    first.Close();
    EXPECT_TRUE(NameExists(name)) << "the second holder keeps it";
    second.Close();
    EXPECT_FALSE(NameExists(name));
}

TEST(SharedSection, ASectionLeftBehindIsReplacedByAFreshOne)
{
    const std::string name = UniqueName("stale");
    // Created without taking a lock, so the section looks like one that no living process holds.
    const int fd = ::shm_open(("/" + name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 2080), 0);
    ASSERT_EQ(::pwrite(fd, "old", 3, 0), 3);
    ::close(fd);  // as a process that ended without closing it properly

    platform::SharedSection section;
    bool created = false;
    ASSERT_EQ(section.Open(name, 2080, created), 0);
    EXPECT_TRUE(created);
    // The old content began with "old"; a first byte of 0 shows that the section is new and not
    // the old one opened again.
    EXPECT_EQ(section.Data()[0], 0);
    section.Close();
    EXPECT_FALSE(NameExists(name));
}

TEST(SharedSection, RefusesBadNamesAndSectionsOfAnotherSize)
{
    platform::SharedSection section;
    bool created = false;
    EXPECT_EQ(section.Open("", 2080, created), -EINVAL);
    EXPECT_EQ(section.Open("a/b", 2080, created), -EINVAL);
    // A file name on Linux ends at 255 bytes, so 300 cannot be a section's name.
    EXPECT_EQ(section.Open(std::string(300, 'n'), 2080, created), -EINVAL);

    const std::string name = UniqueName("size");
    platform::SharedSection small;
    ASSERT_EQ(small.Open(name, 1024, created), 0);
    // The smaller section is still held, so it may not be replaced as a leftover, and its size
    // does not fit the request.
    EXPECT_EQ(section.Open(name, 2080, created), -EPROTO);
    EXPECT_FALSE(section.IsOpen());
}

// The maker of a section as it is between taking its lock and giving the section its size.
class SectionBeingMade : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(maker, 0);
        // The lock tells an opener that the section has a living maker; without it the section
        // would pass for a leftover and be replaced.
        ASSERT_EQ(::flock(maker, LOCK_SH), 0);
    }
    void TearDown() override
    {
        ::shm_unlink(("/" + name).c_str());
        ::close(maker);
    }

    const std::string name = UniqueName("making");
    // Uses name, so it must be declared after it. O_EXCL makes sure that the section is new, and a
    // new one has a size of 0.
    const int maker = ::shm_open(("/" + name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
};

// The opener's first pause is when the maker gives the section its size.
class SizingClock : public test_util::ManualClock {
public:
    explicit SizingClock(int maker) : m_maker(maker) {}
    void SleepMs(std::int32_t milliseconds) override
    {
        // This runs on the opener's own thread in the middle of its wait, so the maker's late step
        // happens at a fixed point without a second thread. Later pauses must not repeat it.
        if (pauses++ == 0) {
            EXPECT_EQ(::ftruncate(m_maker, 2080), 0);
        }
        ManualClock::SleepMs(milliseconds);
    }
    int pauses = 0;

private:
    const int m_maker;
};

TEST_F(SectionBeingMade, AnOpenerWaitsForItsSize)
{
    SizingClock clock(maker);
    platform::SharedSection section;
    // Starts as true so that the check below proves that Open wrote false.
    bool created = true;
    EXPECT_EQ(section.Open(name, 2080, created, clock), 0) << "not a section of another size";
    EXPECT_FALSE(created);
    EXPECT_GE(clock.pauses, 1) << "the opener found the section without its size and waited";
}

TEST_F(SectionBeingMade, AnOpenerGivesUpAfterASecondOfItsClock)
{
    test_util::ManualClock clock;
    const std::int64_t start = clock.NowMs();
    platform::SharedSection section;
    bool created = true;
    EXPECT_EQ(section.Open(name, 2080, created, clock), -EPROTO);
    EXPECT_FALSE(section.IsOpen());
    // The second passes on the manual clock alone, which the opener's pauses move forward, so the
    // limit can be compared exactly.
    EXPECT_EQ(clock.NowMs() - start, 1000);
}

}  // namespace

}  // namespace shared_memory_test
