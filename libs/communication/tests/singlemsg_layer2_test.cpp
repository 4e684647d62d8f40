#include "communication/singlemsg_layer2.h"

#include "scripted_medium_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace singlemsg_layer2_test {

namespace {

using link_test::Bytes;
using link_test::Carry;
using link_test::Segment;
using link_test::SingleMsgFrame;

using SingleMsgRig = link_test::Rig<CSingleMsgLayer2>;

std::vector<std::uint8_t> Types(const std::vector<Bytes>& frames)
{
    std::vector<std::uint8_t> types;
    for (const Bytes& frame : frames)
        types.push_back(frame.at(0));
    return types;
}

// Two ends whose frames are carried across after every poll, until the line is quiet.
struct Pair {
    SingleMsgRig a;
    SingleMsgRig b;
    std::vector<Bytes> fromA;
    std::vector<Bytes> fromB;

    void Exchange(const std::function<bool(const Bytes&)>& dropFromA = {},
                  const std::function<bool(const Bytes&)>& dropFromB = {})
    {
        for (int round = 0; round < 10; ++round) {
            a.Poll();
            auto sentA = Carry(a, b, dropFromA);
            b.Poll();
            auto sentB = Carry(b, a, dropFromB);
            fromA.insert(fromA.end(), sentA.begin(), sentA.end());
            fromB.insert(fromB.end(), sentB.begin(), sentB.end());
            if (sentA.empty() && sentB.empty())
                return;
        }
    }
    void Advance(std::int64_t milliseconds)
    {
        a.clock.Advance(milliseconds);
        b.clock.Advance(milliseconds);
    }
    // The opening: A's first keep-alive after the idle time starts the handshake (B's idle time
    // has not run out yet).
    void BringUp()
    {
        Exchange();
        a.clock.Advance(a.Protocol().GetIdleTime());
        Exchange();
        fromA.clear();
        fromB.clear();
    }
};

TEST(SingleMsgLayer2, DataFrameIsLenPlusFiveBytesOrLenPlusFourWithCrc8)
{
    for (const bool crc8 : {false, true}) {
        SingleMsgRig rig(crc8 ? "UseCRC8" : "");
        const Bytes data{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        ASSERT_TRUE(rig.Protocol().Send(data.data(), 10, 0));
        rig.Poll();
        const auto writes = rig.medium.TakeWrites();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].size(), crc8 ? 14u : 15u);
        // The first sequence number is 0, and the check is over the header and the data.
        EXPECT_EQ(writes[0], SingleMsgFrame(4, 0, data, crc8));
    }
}

TEST(SingleMsgLayer2, TimesFollowBitRateAndSlowMedia)
{
    struct Case {
        std::int32_t bitRate;
        const char* options;
        std::int32_t idle, ack, frame;
    };
    const Case cases[] = {
        {19200, "", 3000, 1800, 1200},
        {9600, nullptr, 3000, 1800, 1200},
        {4800, "", 6000, 3600, 2400},
        {4800, "SlowMedia", 12000, 7200, 4800},
        {9600, "UseCRC8,SlowMedia", 6000, 3600, 2400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bitRate) + " " + (c.options ? c.options : "(null)"));
        SingleMsgRig rig(c.options, c.bitRate);
        EXPECT_EQ(rig.Protocol().GetIdleTime(), c.idle);
        EXPECT_EQ(rig.Protocol().GetAckTime(), c.ack);
        EXPECT_EQ(rig.Protocol().GetFrameTime(), c.frame);
        const bool crc8 = c.options && std::string(c.options).find("UseCRC8") != std::string::npos;

        // Idle time: the keep-alive goes out when nothing was sent for that long.
        rig.Poll();
        rig.AdvanceAndPoll(c.idle - 1);
        EXPECT_TRUE(rig.medium.TakeWrites().empty());
        rig.AdvanceAndPoll(1);
        const Bytes keepAlive = SingleMsgFrame(3, 0, {}, crc8);
        EXPECT_EQ(rig.medium.TakeWrites(), std::vector<Bytes>{keepAlive});
        // Acknowledgement time: unanswered, the same frame goes again.
        rig.AdvanceAndPoll(c.ack - 1);
        EXPECT_TRUE(rig.medium.TakeWrites().empty());
        rig.AdvanceAndPoll(1);
        EXPECT_EQ(rig.medium.TakeWrites(), std::vector<Bytes>{keepAlive});
        // Frame time: a frame whose bytes stop is abandoned after it.
        rig.medium.Feed({4, 7});
        rig.Poll();
        rig.AdvanceAndPoll(c.frame);
        EXPECT_TRUE(rig.TakeEvents().empty());
        rig.AdvanceAndPoll(1);
        EXPECT_EQ(rig.TakeEvents(), std::vector<std::int32_t>{CSingleMsgLayer2::kEventFrameTimeout});
    }
}

TEST(SingleMsgLayer2, OpeningHandshakeBringsBothEndsUp)
{
    Pair pair;
    pair.Exchange();
    EXPECT_TRUE(pair.fromA.empty());
    pair.a.clock.Advance(3000);
    pair.Exchange();
    EXPECT_TRUE(pair.a.Protocol().IsLinkUp());
    EXPECT_TRUE(pair.b.Protocol().IsLinkUp());
    // A: keep-alive; B: ack, reset request; A: ack, confirmation; B: ack, confirmation (B up);
    // A: ack, confirmation (A up); B: ack.
    EXPECT_EQ(Types(pair.fromA), (std::vector<std::uint8_t>{3, 2, 9, 2, 9}));
    EXPECT_EQ(Types(pair.fromB), (std::vector<std::uint8_t>{2, 1, 2, 9, 2}));
}

TEST(SingleMsgLayer2, LostAckIsResentAndRepeatPassedUpOnce)
{
    Pair pair;
    pair.BringUp();
    const Bytes first{'o', 'n', 'e'};
    const Bytes second{'t', 'w', 'o'};
    ASSERT_TRUE(pair.a.Protocol().Send(first.data(), 3, 1));
    ASSERT_TRUE(pair.a.Protocol().Send(second.data(), 3, 3));

    // B's acknowledgement of the first frame is lost.
    std::vector<Bytes> lost;
    pair.Exchange({}, [&lost](const Bytes& frame) {
        if (frame[0] != 2 || !lost.empty())
            return false;
        lost.push_back(frame);
        return true;
    });
    ASSERT_EQ(Types(pair.fromA), std::vector<std::uint8_t>{5});
    const Bytes original = pair.fromA[0];
    EXPECT_EQ(pair.b.layer3.Take(), (std::vector<Segment>{{1, first}}));

    pair.Advance(pair.a.Protocol().GetAckTime());
    pair.Exchange();
    // The resend carries the same number; B acknowledges it again, hands it up no more, and
    // the next frame follows.
    ASSERT_GE(pair.fromA.size(), 2u);
    EXPECT_EQ(pair.fromA[1], original);
    EXPECT_EQ(Types(pair.fromA), (std::vector<std::uint8_t>{5, 5, 7}));
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(Types(pair.fromB), (std::vector<std::uint8_t>{2, 2}));
    EXPECT_EQ(pair.fromB[0], lost[0]);  // the same acknowledgement again
    EXPECT_EQ(pair.b.layer3.Take(), (std::vector<Segment>{{3, second}}));
    EXPECT_TRUE(pair.a.Protocol().IsLinkUp());
    EXPECT_FALSE(pair.a.pending);
}

TEST(SingleMsgLayer2, DataWhileDownIsAnsweredWithResetRequestNotPassedUp)
{
    SingleMsgRig rig;
    rig.medium.Feed(SingleMsgFrame(4, 17, {1, 2, 3}));
    rig.Poll();
    EXPECT_TRUE(rig.layer3.Take().empty());
    const auto writes = rig.medium.TakeWrites();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], SingleMsgFrame(2, 17, {}));  // acknowledges the number received
    EXPECT_EQ(writes[1], SingleMsgFrame(1, 0, {}));   // reset request with this end's first number
    EXPECT_FALSE(rig.Protocol().IsLinkUp());
}

TEST(SingleMsgLayer2, AckWithOtherNumberIsIgnored)
{
    Pair pair;
    pair.BringUp();
    const Bytes data{9};
    ASSERT_TRUE(pair.a.Protocol().Send(data.data(), 1, 0));
    // B never answers; A gets an acknowledgement of another number instead.
    pair.a.Poll();
    const auto sent = pair.a.medium.TakeWrites();
    ASSERT_EQ(sent.size(), 1u);
    pair.a.medium.Feed(SingleMsgFrame(2, static_cast<std::uint8_t>(sent[0][1] + 1), {}));
    pair.a.AdvanceAndPoll(pair.a.Protocol().GetAckTime() - 1);
    EXPECT_TRUE(pair.a.medium.TakeWrites().empty());
    pair.a.AdvanceAndPoll(1);
    EXPECT_EQ(pair.a.medium.TakeWrites(), std::vector<Bytes>{sent[0]});
}

TEST(SingleMsgLayer2, UpLinkFailsAndStops)
{
    struct Case {
        const char* what;
        std::function<void(Pair&)> cause;
    };
    const Case cases[] = {
        {"five acknowledgement time-outs",
         [](Pair& pair) {
             const Bytes data{1};
             pair.a.Protocol().Send(data.data(), 1, 0);
             pair.a.Protocol().Send(data.data(), 1, 0);
             pair.a.Poll();
             for (int i = 0; i < 5; ++i)
                 pair.a.AdvanceAndPoll(pair.a.Protocol().GetAckTime());
         }},
        {"reset request from the peer",
         [](Pair& pair) {
             pair.a.medium.Feed(SingleMsgFrame(1, 200, {}));
             pair.a.Poll();
         }},
        {"read error",
         [](Pair& pair) {
             pair.a.medium.failRead = true;
             pair.a.Poll();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair pair;
        pair.BringUp();
        ASSERT_TRUE(pair.a.Protocol().IsLinkUp());
        c.cause(pair);
        EXPECT_FALSE(pair.a.Protocol().IsLinkUp());
        EXPECT_TRUE(pair.a.Protocol().IsStopped());
        EXPECT_FALSE(pair.a.pending);  // the queue was emptied
        EXPECT_TRUE(pair.a.TakeEvents().empty());
        // A stopped protocol neither reads nor writes any more.
        pair.a.medium.TakeWrites();
        pair.a.medium.failRead = false;
        pair.a.medium.Feed(SingleMsgFrame(9, 50, {}));
        pair.a.AdvanceAndPoll(60000);
        EXPECT_TRUE(pair.a.medium.TakeWrites().empty());
        EXPECT_EQ(pair.a.medium.GetRxPending(), 5);
    }
}

TEST(SingleMsgLayer2, OnDownLinkFiveTimeoutsLeaveFrameAndKeepAliveTakesOver)
{
    SingleMsgRig rig;
    rig.Poll();
    rig.medium.failRead = true;  // a read error on a down link only ends the poll
    rig.Poll();
    EXPECT_FALSE(rig.Protocol().IsStopped());
    rig.medium.failRead = false;

    // No peer answers: the keep-alive goes at 3000 ms and again every 1800 ms (each send of a
    // keep-alive restarts the idle time); the fifth time-out, at 12000 ms, ends the resends, and the
    // next keep-alive, with a new number, follows about one idle time after the last resend (the
    // step that resent also charges its elapsed 100 ms to the restarted idle time).
    std::vector<std::pair<std::int64_t, Bytes>> writes;
    for (std::int64_t now = 100; now <= 14000; now += 100) {
        rig.AdvanceAndPoll(100);
        for (Bytes& frame : rig.medium.TakeWrites())
            writes.emplace_back(now, std::move(frame));
    }
    const Bytes first = SingleMsgFrame(3, 0, {});
    const Bytes next = SingleMsgFrame(3, 1, {});
    const std::vector<std::pair<std::int64_t, Bytes>> expected = {
        {3000, first}, {4800, first}, {6600, first}, {8400, first}, {10200, first}, {13100, next}};
    EXPECT_EQ(writes, expected);
    EXPECT_FALSE(rig.Protocol().IsStopped());
}

TEST(SingleMsgLayer2, BadCheckAndOverlongFramesRaiseEvent4096)
{
    SingleMsgRig rig;
    Bytes damaged = SingleMsgFrame(9, 1, {});
    damaged.back() ^= 1;
    // A len above 250 cannot come from a peer of this protocol, even with a good check.
    const Bytes overlong = SingleMsgFrame(4, 2, Bytes(251, 0x55));
    for (const Bytes& frame : {damaged, overlong}) {
        rig.medium.Feed(frame);
        rig.Poll();
        rig.Poll();  // the overlong frame takes two reads
        EXPECT_EQ(rig.TakeEvents(), std::vector<std::int32_t>{CSingleMsgLayer2::kEventBadCheck});
        EXPECT_TRUE(rig.medium.TakeWrites().empty());
    }
    // The parser starts over after each: a good confirmation still brings the link up.
    rig.medium.Feed(SingleMsgFrame(9, 3, {}));
    rig.Poll();
    EXPECT_TRUE(rig.Protocol().IsLinkUp());
}

TEST(SingleMsgLayer2, SendAndCanSendRespectTheQueueAndTheLimits)
{
    SingleMsgRig rig;
    const Bytes data(251, 1);
    EXPECT_FALSE(rig.Protocol().Send(data.data(), 251, 0));
    EXPECT_FALSE(rig.Protocol().Send(data.data(), 10, 4));
    for (int i = 0; i < CSingleMsgLayer2::kQueueSize; ++i)
        ASSERT_TRUE(rig.Protocol().Send(data.data(), 250, 0));
    EXPECT_FALSE(rig.Protocol().CanSend());
    EXPECT_FALSE(rig.Protocol().Send(data.data(), 1, 0));
    rig.Poll();
    EXPECT_TRUE(rig.pending);
    EXPECT_FALSE(rig.received);
    EXPECT_EQ(rig.Protocol().GetMaxSegmentSize(), 250);
}

}  // namespace

}  // namespace singlemsg_layer2_test
