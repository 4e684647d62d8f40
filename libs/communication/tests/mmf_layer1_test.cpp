// The shared-memory medium: two sides of one section, its bounded rings that take a frame whole or
// not at all, a damaged ring, a ring lock left set by a holder that is gone or that still runs,
// endpoints that talk through it, and an address that names no section.
#include "communication/mmf_layer1.h"
#include "communication/mmf_ring.h"
#include "communication/strand.h"
#include "platform/shared_memory.h"
#include "ss7_fixture.h"
#include "testing/eventually.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace ss7_test {
namespace mmf_layer1_test {

std::string UniqueAddress()
{
    static int counter = 0;
    return "test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

Bytes Pattern(std::size_t length, std::uint8_t start)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(start + i * 13);
    return bytes;
}

Bytes ReadAll(CMemoryMappedFileLayer1& medium)
{
    Bytes bytes(4096);
    const std::int32_t count = medium.Read(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max(count, 0)));
    return bytes;
}

class SharedMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(creator.Open(), 0);
        ASSERT_EQ(opener.Open(), 0);
        ASSERT_TRUE(creator.IsCreator());
        ASSERT_FALSE(opener.IsCreator());
    }
    void Write(CMemoryMappedFileLayer1& medium, const Bytes& bytes)
    {
        ASSERT_EQ(medium.Write(bytes.data(), static_cast<std::int32_t>(bytes.size())),
                  static_cast<std::int32_t>(bytes.size()));
    }

    const std::string address = UniqueAddress();
    CMemoryMappedFileLayer1 creator{address.c_str()};
    CMemoryMappedFileLayer1 opener{address.c_str()};
};

TEST_F(SharedMemoryTest, EachSideReadsWhatTheOtherWrote)
{
    Write(creator, Pattern(100, 1));
    Write(opener, Pattern(30, 2));
    EXPECT_EQ(opener.GetRxPending(), 100);
    EXPECT_EQ(creator.GetTxFree(), 1024 - 100);
    EXPECT_EQ(ReadAll(opener), Pattern(100, 1));
    EXPECT_EQ(ReadAll(creator), Pattern(30, 2));
    EXPECT_EQ(ReadAll(creator), Bytes{});
    EXPECT_EQ(creator.GetTxFree(), 1024);
}

TEST_F(SharedMemoryTest, RingsWrapAndAFrameWithoutRoomIsNotWrittenAtAll)
{
    Write(creator, Pattern(1000, 3));
    EXPECT_EQ(ReadAll(opener), Pattern(1000, 3));
    Write(creator, Pattern(100, 4));  // runs over the end of the data area
    EXPECT_EQ(ReadAll(opener), Pattern(100, 4));

    // The reader stops reading: what it has not read stays as it was written.
    Write(creator, Pattern(1000, 5));
    EXPECT_EQ(creator.Write(Pattern(34, 6).data(), 34), 0) << "room for 24 bytes only";
    Write(creator, Pattern(24, 7));
    EXPECT_EQ(creator.GetTxFree(), 0);
    EXPECT_EQ(creator.Write(Pattern(1, 8).data(), 1), 0);
    EXPECT_EQ(opener.GetRxPending(), 1024);
    EXPECT_EQ(ReadAll(opener), Pattern(1000, 5) + Pattern(24, 7));

    EXPECT_EQ(creator.Write(Pattern(1025, 9).data(), 1025), 0) << "longer than the ring";
    EXPECT_EQ(creator.GetTxFree(), 1024);
    Write(creator, Pattern(1024, 10));
    EXPECT_EQ(ReadAll(opener), Pattern(1024, 10));
}

TEST_F(SharedMemoryTest, DamagedRingIsEmptiedRatherThanFollowed)
{
    platform::SharedSection raw;
    bool created = true;
    ASSERT_EQ(raw.Open("STRAND_MMF_" + address, CMemoryMappedFileLayer1::kSectionSize, created), 0);
    EXPECT_FALSE(created);
    const std::uint32_t damaged[3] = {900, 5000, 70000};  // count, read offset, write offset
    std::memcpy(raw.Data() + 4, damaged, sizeof damaged);  // the ring the opener reads
    EXPECT_EQ(ReadAll(opener), Bytes{});
    Write(creator, Pattern(10, 8));
    EXPECT_EQ(ReadAll(opener), Pattern(10, 8));
}

// The id of a process that has ended (and been collected).
int EndedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return child;
}

double ThreadCpuMs()
{
    timespec used {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

// The lock word of the ring the creator writes, reached through a mapping of the test's own.
class SharedMemoryLockTest : public SharedMemoryTest {
protected:
    void SetUp() override
    {
        SharedMemoryTest::SetUp();
        bool created = true;
        ASSERT_EQ(raw.Open("STRAND_MMF_" + address, CMemoryMappedFileLayer1::kSectionSize, created), 0);
    }
    std::uint8_t* CreatorsRing() const { return raw.Data() + CMemoryMappedFileLayer1::kRingSize; }
    std::atomic_ref<std::uint32_t> LockWord() const { return std::atomic_ref(*reinterpret_cast<std::uint32_t*>(CreatorsRing())); }

    platform::SharedSection raw;
};

// A lock left set by a holder that gives no process id (as a lone 1), by a process that has ended,
// and by one that still runs (this one). The ring holds bytes the opener has not read yet.
TEST_F(SharedMemoryLockTest, AStuckLockIsTakenOverOnlyFromAHolderThatIsGone)
{
    const int ended = EndedProcessId();
    ASSERT_GT(ended, 0);
    struct Case {
        const char* holder;
        std::uint32_t mark;
        bool takenOver;
        const char* logged;
    };
    const Case cases[] = {
        {"no process id", 1, true, "gives no process id"},
        {"an ended process", LockedRing::LockMark(ended), true, "which has ended"},
        {"this process", LockedRing::LockMark(::getpid()), false, "for more than a second"},
    };
    const Bytes unread = Pattern(10, 1), frame = Pattern(20, 2);
    for (const Case& c : cases) {
        test_util::ManualClock clock;
        creator.SetClock(clock);
        Write(creator, unread);
        LockWord().store(c.mark);
        const test_util::LogCapture log;
        EXPECT_EQ(creator.Write(frame.data(), 20), c.takenOver ? 20 : 0) << c.holder;
        EXPECT_GE(clock.NowMs() - 1000, LockedRing::kStuckLockMs) << c.holder << ": a second of the medium's clock";
        EXPECT_TRUE(log.contains(c.logged)) << c.holder;
        if (c.takenOver) {
            EXPECT_EQ(ReadAll(opener), frame) << c.holder << ": emptied, then written";
            continue;
        }
        EXPECT_EQ(creator.GetTxFree(), 0) << "given up again";
        EXPECT_EQ(log.texts().size(), 1u) << "logged once";
        EXPECT_EQ(LockWord().load(), c.mark) << "a live holder keeps its lock";
        LockWord().store(0);
        EXPECT_EQ(ReadAll(opener), unread) << "nothing was touched";
    }
}

// A process killed while it holds the lock of the ring the creator writes: the creator's next
// write waits about a second, asleep, takes the lock over and goes on.
TEST_F(SharedMemoryLockTest, ALockHeldByAKilledProcessIsTakenOverWithoutSpinning)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<bool> logged{false};
        const LockedRing held(CreatorsRing(), platform::DefaultClock(), logged);
        const char locked = held.IsLocked() ? 1 : 0;
        [[maybe_unused]] const ssize_t told = ::write(ready[1], &locked, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char locked = 0;
    const bool told = ::read(ready[0], &locked, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(told && locked);
    ASSERT_EQ(LockWord().load(), LockedRing::LockMark(child)) << "left set by the killed process";

    const test_util::LogCapture log;
    const Bytes frame = Pattern(50, 11);
    std::atomic<bool> done{false};
    std::int32_t written = -2;
    double cpuMs = 0;
    double wallMs = 0;
    // On a thread of its own, so that the processor time measured is the waiter's alone.
    std::thread survivor([&] {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        written = creator.Write(frame.data(), 50);
        cpuMs = ThreadCpuMs() - cpuStart;
        wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        done = true;
    });
    const bool returned = test_util::Eventually([&] { return done.load(); });
    if (!returned)
        LockWord().store(0);  // lets the survivor end, so the test can end and tell
    survivor.join();
    ASSERT_TRUE(returned) << "the survivor's write never returned";
    EXPECT_EQ(written, 50);
    EXPECT_LT(cpuMs, wallMs / 2) << "the waiter sleeps between tries";
    EXPECT_TRUE(log.contains("which has ended"));
    EXPECT_EQ(ReadAll(opener), frame) << "the link goes on";
}

TEST(SharedMemoryEndpoints, ConsoleProtocolEndpointsExchangeMessages)
{
    const std::string address = UniqueAddress();
    auto wire = std::make_shared<LoopbackWire>();  // unused: both endpoints use the section
    JumpClock clock;
    strand_test::RecordingStrand first(191, wire, 0), second(191, wire, 1);
    first.SetClock(clock);
    second.SetClock(clock);
    ASSERT_EQ(first.Connect(24, nullptr, 3, address.c_str()), STRAND_OK);
    ASSERT_EQ(second.Connect(24, nullptr, 3, address.c_str()), STRAND_OK);
    ASSERT_TRUE(AlignEndpoints(first, second, clock));
    const Bytes one = Pattern(191, 9), two = Pattern(75, 10);
    ASSERT_EQ(first.Write(one.data(), 191), STRAND_OK);
    ASSERT_EQ(second.Write(two.data(), 75), STRAND_OK);
    ASSERT_TRUE(second.WaitForCount(strand_test::Callback::Receive, 1));
    ASSERT_TRUE(first.WaitForCount(strand_test::Callback::Receive, 1));
    EXPECT_EQ(second.Messages(), std::vector<Bytes>{one});
    EXPECT_EQ(first.Messages(), std::vector<Bytes>{two});
}

TEST(SharedMemoryEndpoints, AddressThatNamesNoSectionFailsTheConnect)
{
    for (const std::string& address : {std::string("a/b"), std::string(300, 'x')}) {
        Strand endpoint(191);
        EXPECT_EQ(endpoint.Connect(24, nullptr, 3, address.c_str()), STRAND_E_OPEN_FAILED) << address;
    }
}

}  // namespace mmf_layer1_test
}  // namespace ss7_test
