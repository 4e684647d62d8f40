// A message, its frame within the negotiated sizes, and the slots that send and dispatch it.
#include "console/link/msg.h"
#include "console/testing/recording_link.h"
#include "testing/bytes.h"

#include <gtest/gtest.h>

#include <thread>

namespace msg_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes count up from 1, so a payload cut short or shifted differs from the expected one.
Bytes Counting(std::size_t length)
{
    return test_util::Counting(length, 1);
}

// Puts the expected frame together without BuildFrame, so the two can be compared; the caller
// works out by hand how many payload bytes are taken.
Bytes Frame(std::uint8_t code, const Bytes& payload, std::size_t taken)
{
    Bytes frame{code, static_cast<std::uint8_t>(taken)};
    frame.insert(frame.end(), payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(taken));
    return frame;
}

TEST(Msg, HoldsAtMost255BytesOfWhatItIsGiven)
{
    const Bytes data = Counting(400);
    Msg message(7, data.data(), data.size());
    EXPECT_EQ(message.GetCode(), 7);
    EXPECT_EQ(message.GetPayload(), Bytes(data.begin(), data.begin() + 255));
    message.SetPayload(data.data(), 300);
    // Keeping only the low byte of 300 would leave 44 bytes.
    EXPECT_EQ(message.GetPayload().size(), 255u) << "not 300 AND 0xFF";
    message.SetPayload(data.data(), 3);
    EXPECT_EQ(message.GetPayload(), (Bytes{1, 2, 3}));
}

TEST(Msg, CopiesAShortPayloadIntoAZeroFilledRecordAndRefusesALongOne)
{
    std::array<std::uint8_t, Msg::kRecordSize> record;
    // The nonzero fill shows that CopyPayload itself writes the zeros after the five bytes, and
    // further down that a refusal writes nothing.
    record.fill(0xEE);
    ASSERT_TRUE(Msg(89, Counting(5)).CopyPayload(record));
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 5), Counting(5));
    EXPECT_TRUE(std::all_of(record.begin() + 5, record.end(), [](std::uint8_t b) { return b == 0; }));

    record.fill(0xEE);
    // 29 bytes is one more than the record holds; 28 fill it exactly.
    EXPECT_FALSE(Msg(90, Counting(29)).CopyPayload(record));
    EXPECT_EQ(record[0], 0xEE) << "a refused payload leaves the record alone";
    EXPECT_TRUE(Msg(90, Counting(28)).CopyPayload(record));
}

TEST(FrameSizes, KeepStoredSizesWithin8And191)
{
    FrameSizes sizes;
    EXPECT_EQ(sizes.Zur(), 48);
    EXPECT_EQ(sizes.Yem(), 48);
    sizes.SetZur(1);
    EXPECT_EQ(sizes.Zur(), 8);
    sizes.SetZur(0);
    EXPECT_EQ(sizes.Zur(), 8);
    sizes.SetZur(250);
    sizes.SetYem(250);
    EXPECT_EQ(sizes.Zur(), 191);
    EXPECT_EQ(sizes.Yem(), 191);
    // The stored central processor size is still 191 here; only the smaller audio box size brings
    // the answer down to 100.
    sizes.SetYem(100);
    EXPECT_EQ(sizes.Zur(), 100) << "the audio box relays what goes to the central processor";
}

TEST(BuildFrame, CutsThePayloadToTheLimitOfItsPeer)
{
    const Bytes payload = Counting(180);
    FrameSizes sizes;
    EXPECT_EQ(BuildFrame(Msg(42, Counting(100)), sizes), Frame(42, Counting(100), 46)) << "2A 2E and 46 bytes";
    // Two bytes of each limit go to the header: 60 leaves 58 for code 42, and 150 leaves 148 for
    // code 200.
    sizes.SetZur(60);
    sizes.SetYem(150);
    EXPECT_EQ(BuildFrame(Msg(42, payload), sizes), Frame(42, payload, 58));
    EXPECT_EQ(BuildFrame(Msg(200, payload), sizes), Frame(200, payload, 148)) << "a message to the audio box";
    // A size of 1 is stored as 8, which leaves 6 payload bytes.
    sizes.SetZur(1);
    EXPECT_EQ(BuildFrame(Msg(42, Counting(20)), sizes), Frame(42, Counting(20), 6));
    EXPECT_EQ(BuildFrame(Msg(42, Bytes{}), sizes), (Bytes{42, 0}));
}

TEST(MsgSend, GoesToTheLinkOfTheThreadThatInstalledIt)
{
    EXPECT_EQ(Msg(29, Bytes{}).Send(), 0) << "no link: nothing sent";
    RecordingMsgLink link;
    link.answer = 5;
    // The answer 5 shows that constructing the recording link was enough to install it for this
    // thread.
    EXPECT_EQ(Msg(29, Bytes{1}).Send(), 5);
    // Starting at -1 tells a send that answered 0 from one that never ran; the join makes the
    // value ready to read.
    std::int32_t fromOtherThread = -1;
    std::thread([&] { fromOtherThread = Msg(29, Bytes{2}).Send(); }).join();
    EXPECT_EQ(fromOtherThread, 0);
    // The link records whole frames: code 29, length 1, payload 1. The other thread's message
    // would have ended in 2.
    EXPECT_EQ(link.Take(), (std::vector<Bytes>{{29, 1, 1}})) << "only the installing thread's message";
}

TEST(MsgSend, TheFrameLimitIsThatOfTheLinkMessagesGoTo)
{
    EXPECT_EQ(Msg::ZurFrameLimit(), 48) << "no link: the initial limit";
    RecordingMsgLink link;
    // Both sizes are raised because the smaller one counts: with the audio box left at 48, the
    // limit would equal the one without a link and prove nothing.
    link.sizes.SetYem(191);
    link.sizes.SetZur(100);
    EXPECT_EQ(Msg::ZurFrameLimit(), 100);
    int fromOtherThread = -1;
    std::thread([&] { fromOtherThread = Msg::ZurFrameLimit(); }).join();
    EXPECT_EQ(fromOtherThread, 48);
}

TEST(MsgDispatch, HandsTheMessageToTheInstalledDispatcher)
{
    Msg(25, Bytes{1, 2}).Dispatch();  // none installed: dropped
    RecordingDispatcher dispatcher;
    // Only this second message may show up in Take; the first was sent before the dispatcher
    // existed and is not kept for it.
    Msg(25, Bytes{1, 2}).Dispatch();
    EXPECT_EQ(dispatcher.Take(), (std::vector<RecordingDispatcher::Dispatched>{{25, {1, 2}}}));
}

}  // namespace

}  // namespace msg_test
