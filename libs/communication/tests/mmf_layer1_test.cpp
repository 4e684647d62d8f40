// The shared-memory medium: two sides of one section, its bounded rings that take a frame whole or
// not at all, a damaged ring, endpoints that talk through it, and an address that names no section.
#include "communication/mmf_layer1.h"
#include "communication/strand.h"
#include "platform/shared_memory.h"
#include "ss7_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

namespace ss7_test {
namespace {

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

}  // namespace
}  // namespace ss7_test
