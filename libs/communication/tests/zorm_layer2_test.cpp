// The database manager's link protocol, polled by hand over a medium the test feeds, with a
// manual clock: frame bytes, the opening, acknowledgements, resends, keep-alive and link loss.
#include "communication/checksum.h"
#include "communication/layer1.h"
#include "communication/layer3.h"
#include "communication/zorm_layer2.h"
#include "strand_fixture.h"
#include "testing/take_all.h"
#include "testing/manual_clock.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

namespace zorm_layer2_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps each write as one chunk; the next failWrites writes fail.
class FrameMedium : public CLayer1 {
public:
    std::int32_t GetBitRate() override { return 115200; }
    std::int32_t GetTxFree() override { return 4096; }
    std::int32_t GetRxPending() override { return static_cast<std::int32_t>(inbound.size()); }
    std::int32_t Open() override { return 0; }
    std::int32_t Close() override { return 0; }
    std::int32_t Write(const std::uint8_t* data, std::int32_t length) override
    {
        if (failWrites > 0) {
            --failWrites;
            return -1;
        }
        writes.emplace_back(data, data + length);
        return length;
    }
    std::int32_t Read(std::uint8_t* buffer, std::int32_t size) override
    {
        if (failRead)
            return -1;
        std::int32_t count = 0;
        for (; count < size && !inbound.empty(); ++count) {
            buffer[count] = inbound.front();
            inbound.pop_front();
        }
        return count;
    }

    std::deque<std::uint8_t> inbound;
    std::vector<Bytes> writes;
    int failWrites = 0;
    bool failRead = false;
};

class SegmentLayer3 : public CLayer3 {
public:
    void Process(bool& idle) override { idle = true; }
    void ReceiveSegment(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override
    {
        EXPECT_EQ(segmentType, SegmentWhole);
        segments.emplace_back(data, data + length);
    }
    std::vector<Bytes> segments;
};

// The time frame of these tests carries 2013-07-04 10:20:30.
class FixedTimeZorm : public CZORMLayer2 {
public:
    using CZORMLayer2::CZORMLayer2;

protected:
    std::tm CurrentLocalTime() override
    {
        std::tm t {};
        t.tm_year = 2013 - 1900;
        t.tm_mon = 6;
        t.tm_mday = 4;
        t.tm_hour = 10;
        t.tm_min = 20;
        t.tm_sec = 30;
        return t;
    }
};

// A frame with its check byte, for frames the test plays the peer with.
Bytes Framed(std::uint8_t type, std::uint8_t sequence, const Bytes& data = {})
{
    Bytes frame = {type, sequence, static_cast<std::uint8_t>(data.size())};
    frame.insert(frame.end(), data.begin(), data.end());
    std::uint8_t check = 0xFF;
    for (std::uint8_t byte : frame)
        check = crc8_update(check, byte);
    frame.push_back(check);
    return frame;
}

Bytes Ack(std::uint8_t sequence)
{
    return Framed(CZORMLayer2::kTypeAck, sequence);
}

// A user frame as the database manager writes it: sequence 0, no check byte.
Bytes UserFrame(std::uint8_t type, std::uint8_t dataLength, std::uint8_t fill = 0x5A)
{
    Bytes frame = {type, 0, dataLength};
    frame.insert(frame.end(), dataLength, fill);
    return frame;
}

class ZormLayer2Test : public ::testing::Test {
protected:
    ZormLayer2Test()
    {
        medium.SetClock(clock);
        protocol.SetClock(clock);
        protocol.SetQueues(&errors, &events, &express);
        protocol.SetLayer3(&layer3);
    }

    void Poll()
    {
        bool received = false;
        bool pending = false;
        protocol.Poll(received, pending);
        EXPECT_FALSE(received);
    }
    void Advance(std::int64_t ms)
    {
        clock.Advance(ms);
        Poll();
    }
    void Feed(const Bytes& bytes) { medium.inbound.insert(medium.inbound.end(), bytes.begin(), bytes.end()); }
    std::vector<Bytes> TakeWrites() { return std::exchange(medium.writes, {}); }
    std::vector<tag_StrandError> TakeErrors() { return test_util::TakeAll(errors); }
    // Answers the opening and the time frame; the link is up afterwards.
    void OpenLink()
    {
        Poll();
        Feed(Ack(255));
        Poll();
        Poll();
        Feed(Ack(1));
        Poll();
        Poll();
        ASSERT_TRUE(protocol.IsLinkUp());
        TakeWrites();
    }

    test_util::ManualClock clock;
    FrameMedium medium;
    StrandErrorQueue errors;
    LayerEventQueue events;
    ExpressQueue express;
    SegmentLayer3 layer3;
    FixedTimeZorm protocol{&medium, nullptr};
};

TEST_F(ZormLayer2Test, OpensWithTheOpeningFrameThenTheTimeFrameOnceEachIsAcknowledged)
{
    Poll();
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{0x6F, 0xFF, 0x00, 0xF8}}));
    Poll();
    EXPECT_TRUE(TakeWrites().empty()) << "nothing more before the opening is acknowledged";

    Feed({0x01, 0xFF, 0x00, 0x53});
    Poll();  // takes the acknowledgement
    Poll();  // puts the time frame
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{0x04, 0x01, 0x09, 0x07, 0xDD, 0x07, 0x04, 0x0A, 0x14, 0x1E, 0x01, 0x00, 0xA3}}));
    EXPECT_FALSE(protocol.IsLinkUp());

    Feed(Ack(1));
    Poll();
    EXPECT_FALSE(protocol.IsLinkUp());
    Poll();
    EXPECT_TRUE(protocol.IsLinkUp());
    EXPECT_TRUE(layer3.segments.empty());
}

TEST_F(ZormLayer2Test, AcknowledgesAPeerFrameAndPassesItUpWithItsHeader)
{
    Feed({0x6F, 0xFF, 0x00, 0xF8});
    Poll();
    const auto writes = TakeWrites();
    ASSERT_EQ(writes.size(), 2u);  // our opening, then the acknowledgement of the peer's
    EXPECT_EQ(writes[1], (Bytes{0x01, 0xFF, 0x00, 0x53}));
    EXPECT_EQ(layer3.segments, (std::vector<Bytes>{{0x6F, 0xFF, 0x00}})) << "frames received while opening go up too";
}

TEST_F(ZormLayer2Test, SendTakesOnlyWholeFramesWithAConsistentLengthByte)
{
    struct Case {
        const char* what;
        Bytes segment;
        bool accepted;
    };
    Bytes tenBytes(10, 0x11);
    tenBytes[2] = 6;
    const Case cases[] = {
        {"10 bytes whose length byte says 6", tenBytes, false},
        {"shorter than a header", {0x10, 0x00}, false},
        {"189 data bytes, more than a receiver takes", UserFrame(0x10, 189), false},
        {"header only", UserFrame(0x10, 0), true},
        {"188 data bytes", UserFrame(0x10, 188), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(protocol.Send(c.segment.data(), static_cast<std::int32_t>(c.segment.size()), SegmentWhole), c.accepted) << c.what;
        const auto reported = TakeErrors();
        if (c.accepted) {
            EXPECT_TRUE(reported.empty()) << c.what;
        } else {
            ASSERT_EQ(reported.size(), 1u) << c.what;
            EXPECT_EQ(reported[0].code, 4100) << c.what;
            EXPECT_EQ(reported[0].value, 0) << c.what;
        }
    }
    const Bytes frame = UserFrame(0x10, 4);
    EXPECT_FALSE(protocol.Send(frame.data(), 7, SegmentFirst));
    EXPECT_TRUE(TakeErrors().empty()) << "a segment of a longer message is refused without a report";
}

TEST_F(ZormLayer2Test, TakesFiveHundredFramesAtMost)
{
    const Bytes frame = UserFrame(0x10, 1);
    int accepted = 0;
    while (protocol.CanSend() && accepted < 600)
        accepted += protocol.Send(frame.data(), 4, SegmentWhole) ? 1 : 0;
    EXPECT_EQ(accepted, 500);
    EXPECT_FALSE(protocol.Send(frame.data(), 4, SegmentWhole));
}

TEST_F(ZormLayer2Test, WithNoPeerTheOpeningIsWrittenSixTimesThenBegunAgain)
{
    Poll();
    ASSERT_EQ(TakeWrites().size(), 1u);
    for (int resend = 1; resend <= 5; ++resend) {
        Advance(800);
        EXPECT_TRUE(TakeWrites().empty()) << "no resend at exactly 800 ms";
        Advance(1);
        EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{0x6F, 0xFF, 0x00, 0xF8}})) << "resend " << resend;
    }
    Advance(801);  // the sixth write went unanswered: the opening fails
    Poll();        // and starts again, the counter back at 255
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{0x6F, 0xFF, 0x00, 0xF8}}));
    EXPECT_FALSE(protocol.IsLinkUp());
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ZormLayer2Test, AnAcknowledgementOfAnotherFrameIsIgnored)
{
    Poll();
    TakeWrites();
    Feed(Ack(7));
    Advance(801);
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{0x6F, 0xFF, 0x00, 0xF8}}));
}

TEST_F(ZormLayer2Test, RepeatedFramesAreAcknowledgedEachTimeAndPassedUpOnceUnlessOfType32Or33)
{
    OpenLink();
    const Bytes user = Framed(0x10, 5, {1, 2, 3});
    const Bytes repeatable = Framed(32, 6, {9});
    for (const Bytes& frame : {user, user, repeatable, repeatable, Framed(CZORMLayer2::kTypeKeepAlive, 7)}) {
        Feed(frame);
        Poll();
    }
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{Ack(5), Ack(5), Ack(6), Ack(6), Ack(7)}));
    EXPECT_EQ(layer3.segments, (std::vector<Bytes>{{0x10, 5, 3, 1, 2, 3}, {32, 6, 1, 9}, {32, 6, 1, 9}}));
}

TEST_F(ZormLayer2Test, UserFramesGoOneAtATimeNumberedFromTwo)
{
    OpenLink();
    const Bytes a = UserFrame(0x10, 2, 0xAA);
    const Bytes b = UserFrame(0x11, 1, 0xBB);
    ASSERT_TRUE(protocol.Send(a.data(), 5, SegmentWhole));
    ASSERT_TRUE(protocol.Send(b.data(), 4, SegmentWhole));
    Poll();
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{Framed(0x10, 2, {0xAA, 0xAA})}));
    Poll();
    EXPECT_TRUE(TakeWrites().empty()) << "the second waits for the first's acknowledgement";
    Feed(Ack(2));
    Poll();
    Poll();
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{Framed(0x11, 3, {0xBB})}));
}

// The queue waits while a frame awaits its acknowledgement (the endpoint's thread then waits on
// the medium), and the acknowledgement lets the next frame go in the same step.
TEST_F(ZormLayer2Test, TheNextFrameGoesInTheStepThatTakesTheAcknowledgement)
{
    OpenLink();
    const Bytes a = UserFrame(0x10, 2, 0xAA);
    const Bytes b = UserFrame(0x11, 1, 0xBB);
    ASSERT_TRUE(protocol.Send(a.data(), 5, SegmentWhole));
    ASSERT_TRUE(protocol.Send(b.data(), 4, SegmentWhole));
    bool received = false, pending = false;
    protocol.Poll(received, pending);
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{Framed(0x10, 2, {0xAA, 0xAA})}));
    EXPECT_TRUE(pending);
    EXPECT_EQ(protocol.PendingWaitMs(), CLayer2::kWaitsForPeer);
    Feed(Ack(2));
    protocol.Poll(received, pending);
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{Framed(0x11, 3, {0xBB})}));
    EXPECT_FALSE(pending);
}

TEST_F(ZormLayer2Test, SendsTheFirstKeepAliveFiveSecondsAfterTheLinkCameUp)
{
    OpenLink();
    Poll();  // the keep-alive timer starts
    Advance(5000);
    EXPECT_TRUE(TakeWrites().empty());
    Advance(1);
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{Framed(CZORMLayer2::kTypeKeepAlive, 2)}));
}

TEST_F(ZormLayer2Test, AnUnansweredFrameLosesTheLinkForGood)
{
    OpenLink();
    const Bytes frame = UserFrame(0x10, 1);
    ASSERT_TRUE(protocol.Send(frame.data(), 4, SegmentWhole));
    Poll();
    for (int i = 0; i < 5; ++i)
        Advance(801);
    EXPECT_EQ(TakeWrites().size(), 6u);
    EXPECT_TRUE(protocol.IsLinkUp());
    Advance(801);
    EXPECT_FALSE(protocol.IsLinkUp());

    ASSERT_TRUE(protocol.Send(frame.data(), 4, SegmentWhole));
    Feed(Framed(0x10, 9));
    for (int i = 0; i < 20; ++i)
        Advance(1000);
    EXPECT_TRUE(TakeWrites().empty()) << "a lost link neither sends nor answers";
    EXPECT_TRUE(layer3.segments.empty());
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ZormLayer2Test, AReadErrorLosesAnUpLinkButNotAnOpeningOne)
{
    medium.failRead = true;
    Poll();
    Advance(801);
    EXPECT_EQ(TakeWrites().size(), 2u) << "the opening goes on";
    medium.failRead = false;
    Feed(Ack(255));
    Poll();
    Poll();
    Feed(Ack(1));
    Poll();
    Poll();
    ASSERT_TRUE(protocol.IsLinkUp());
    medium.failRead = true;
    Poll();
    EXPECT_FALSE(protocol.IsLinkUp());
}

// An acknowledgement the protocol owes the peer must not cost a control frame still waiting:
// here a keep-alive that falls due while a user frame waits for its acknowledgement.
TEST_F(ZormLayer2Test, AnsweringThePeerKeepsAWaitingControlFrame)
{
    OpenLink();
    Poll();  // the keep-alive timer starts
    clock.Advance(4500);
    const Bytes frame = UserFrame(0x10, 1);
    ASSERT_TRUE(protocol.Send(frame.data(), 4, SegmentWhole));
    Poll();
    Advance(501);  // the keep-alive falls due and waits
    Feed(Framed(0x20, 40));
    Poll();
    Feed(Ack(2));
    Poll();
    Poll();
    const auto writes = TakeWrites();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[1], Ack(40));
    EXPECT_EQ(writes[2], Framed(CZORMLayer2::kTypeKeepAlive, 3));
}

// A time frame the medium refused was never seen by the peer: the link must not come up on it.
// It counts as a try: it goes again when its acknowledgement does not come.
TEST_F(ZormLayer2Test, AFailedWriteOfTheTimeFrameKeepsTheLinkDown)
{
    Poll();
    Feed(Ack(255));
    Poll();
    medium.failWrites = 1;
    for (int i = 0; i < 3; ++i)
        Poll();
    EXPECT_FALSE(protocol.IsLinkUp());
    EXPECT_EQ(TakeWrites().size(), 1u) << "the opening only";
    Advance(801);
    const auto writes = TakeWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0][0], CZORMLayer2::kTypeTime);
    Feed(Ack(writes[0][1]));
    Poll();
    Poll();
    EXPECT_TRUE(protocol.IsLinkUp());
}

// The line of an idle link goes away: the keep-alive the medium refuses counts as a try, and after
// the last one the link is down, as with a peer that answers nothing.
TEST_F(ZormLayer2Test, AMediumThatTakesNothingEndsTheLinkAfterTheTries)
{
    OpenLink();
    Poll();  // the keep-alive timer starts
    medium.failWrites = 1000;
    Advance(5001);
    for (int i = 0; i < 5; ++i)
        Advance(801);
    EXPECT_TRUE(protocol.IsLinkUp());
    Advance(801);
    EXPECT_FALSE(protocol.IsLinkUp());
    EXPECT_EQ(medium.failWrites, 1000 - 6) << "written six times, the first included";
}

TEST_F(ZormLayer2Test, DropsDamagedFramesAndFramesCutOffForMoreThanASecond)
{
    OpenLink();
    Bytes damaged = Framed(0x10, 5, {1});
    damaged.back() ^= 0x01;
    Feed(damaged);
    Feed({0x10, 0x06, 189});  // too long: its next byte is taken as the check byte and it is dropped
    Feed({0x00});
    Poll();
    Feed({0x10, 0x07, 0x03, 0xAA});  // cut off
    Poll();
    Advance(1001);
    Feed(Framed(0x10, 8, {2}));
    Poll();
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{Ack(8)}));
    EXPECT_EQ(layer3.segments, (std::vector<Bytes>{{0x10, 8, 1, 2}}));
    EXPECT_TRUE(TakeErrors().empty());
}

}  // namespace

}  // namespace zorm_layer2_test
