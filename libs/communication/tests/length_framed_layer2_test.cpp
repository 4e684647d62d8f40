/*
 * These tests pin the byte formats, timers, size limits and link state of four layer 2 protocols
 * that find the end of a frame by its length. Most put one protocol in a Rig between a scripted
 * medium and a recording layer 3. A test feeds bytes or queues a send, polls, then takes out what
 * was written, handed up or reported. Time moves only through the rig's clock, so limits are
 * checked to the millisecond. The exception sends a long BNP message through whole strands over a
 * loopback wire.
 */
#include "communication/ap_layer2.h"
#include "communication/basic_layer2.h"
#include "communication/bnp_layer2.h"
#include "communication/bridge_l2.h"
#include "communication/strand_registry.h"
#include "scripted_medium_fixture.h"
#include "support/registry.h"
#include "testing/eventually.h"
#include "testing/manual_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <string>
#include <thread>

namespace length_framed_layer2_test {

namespace {

using link_test::Bytes;
using link_test::BasicFrame;
using link_test::BnpFrame;
using link_test::BridgeFrame;
using link_test::Concat;
using link_test::Counting;
using link_test::Rig;
using link_test::Segment;
using strand_test::Callback;
using strand_test::RecordingStrand;

// ---- Basic ----

TEST(BasicLayer2, EmptyFrameIs000F87AndOnlyBringsSupervisedLinkUp)
{
    Rig<CBasicLayer2> sender;
    ASSERT_TRUE(sender.protocol->Send(nullptr, 0, 0));
    sender.Poll();
    EXPECT_EQ(sender.medium.TakeWritten(), (Bytes{0x00, 0x0F, 0x87}));

    Rig<CBasicLayer2> receiver("UseSanityTimer");
    receiver.Poll();
    EXPECT_FALSE(receiver.protocol->IsLinkUp());  // supervised: only a good frame brings it up
    receiver.medium.Feed({0x00, 0x0F, 0x87});
    receiver.Poll();
    EXPECT_TRUE(receiver.protocol->IsLinkUp());
    EXPECT_TRUE(receiver.layer3.Take().empty());
}

TEST(BasicLayer2, FullFrameRoundTripsAndOverlongOrDamagedFramesAreDropped)
{
    // 129 bytes is the largest segment this protocol takes, so this frame sits right on the limit
    // that the 130-byte one below crosses.
    const Bytes data = Counting(129, 1);
    Rig<CBasicLayer2> sender;
    ASSERT_TRUE(sender.protocol->Send(data.data(), 129, 0));
    sender.Poll();
    const Bytes wire = sender.medium.TakeWritten();
    EXPECT_EQ(wire, BasicFrame(data));

    Rig<CBasicLayer2> receiver;
    Bytes damaged = BasicFrame({1, 2, 3});
    // Index 2 lies behind the length byte, so the frame still ends where it should and only its
    // check fails. Damage to the length itself would also put the stream out of step.
    damaged[2] ^= 0x40;
    // A length of 130 does not fit the receive buffer: the frame is read through and dropped,
    // and the stream stays in step for the frames after it.
    const Bytes overlong = BasicFrame(Counting(130));
    receiver.medium.Feed(Concat({damaged, overlong, wire}));
    // Three frames get four polls, so the result does not depend on how many frames one poll
    // handles.
    for (int i = 0; i < 4; ++i)
        receiver.Poll();
    EXPECT_EQ(receiver.layer3.Take(), (std::vector<Segment>{{0, data}}));
    // A failed check and an excessive length are reported with the same event, once per dropped
    // frame.
    EXPECT_EQ(receiver.TakeEvents(), (std::vector<std::int32_t>{CBasicLayer2::kEventBadFrame, CBasicLayer2::kEventBadFrame}));
}

TEST(BasicLayer2, SupervisionTakesLinkDownAfterTenSecondsWithoutGoodFrame)
{
    // The option is preceded by another word, so it has to be found anywhere in the string, not
    // just at its start.
    Rig<CBasicLayer2> rig("x UseSanityTimer");
    rig.medium.Feed(BasicFrame({7}));
    rig.Poll();
    ASSERT_TRUE(rig.protocol->IsLinkUp());
    rig.AdvanceAndPoll(9999);
    EXPECT_TRUE(rig.protocol->IsLinkUp());
    // This makes exactly 10000 ms since the good frame: the link goes down when the limit is
    // reached, not after it is passed.
    rig.AdvanceAndPoll(1);
    EXPECT_FALSE(rig.protocol->IsLinkUp());
    // Down for a long time, then a frame: up again, with a fresh ten seconds.
    rig.AdvanceAndPoll(60000);
    // A frame without data is enough to count as a good frame.
    rig.medium.Feed(BasicFrame({}));
    rig.Poll();
    EXPECT_TRUE(rig.protocol->IsLinkUp());
    rig.AdvanceAndPoll(9999);
    EXPECT_TRUE(rig.protocol->IsLinkUp());
}

TEST(BasicLayer2, UnsupervisedLinkFollowsMediumAndReadErrors)
{
    Rig<CBasicLayer2> rig;
    rig.medium.connected = false;
    rig.Poll();
    EXPECT_FALSE(rig.protocol->IsLinkUp());
    rig.medium.connected = true;
    rig.Poll();
    EXPECT_TRUE(rig.protocol->IsLinkUp());
    rig.AdvanceAndPoll(3600000);
    EXPECT_TRUE(rig.protocol->IsLinkUp());  // no supervision: time alone changes nothing
    // The medium still says it is connected here, so the read error alone takes the link down. The
    // next poll that reads without error brings it back.
    rig.medium.failRead = true;
    rig.Poll();
    EXPECT_FALSE(rig.protocol->IsLinkUp());
    rig.medium.failRead = false;
    rig.Poll();
    EXPECT_TRUE(rig.protocol->IsLinkUp());
}

TEST(BasicLayer2, StalledFrameIsAbandonedAfterFrameTimeout)
{
    for (const std::int32_t bitRate : {4800, 9600}) {
        Rig<CBasicLayer2> rig(nullptr, bitRate);
        // The time allowed for a frame depends on the bit rate: 2400 ms at 4800, 1200 ms at 9600.
        const std::int32_t timeout = bitRate < 9600 ? 2400 : 1200;
        EXPECT_EQ(rig.protocol->GetMaxSegmentSize(), 129);
        // The length byte announces five data bytes but only two follow, which leaves the frame
        // open.
        rig.medium.Feed({5, 1, 2});
        rig.Poll();
        rig.AdvanceAndPoll(timeout);
        EXPECT_TRUE(rig.TakeEvents().empty());
        // Reaching the timeout exactly is still in time and one millisecond more is not. The
        // ten-second supervision above differs: it acts on the exact value.
        rig.AdvanceAndPoll(1);
        EXPECT_EQ(rig.TakeEvents(), std::vector<std::int32_t>{CBasicLayer2::kEventFrameTimeout});
        // The next byte starts a new frame.
        rig.medium.Feed(BasicFrame({9, 9}));
        rig.Poll();
        // The stalled frame lacked three data bytes and two check bytes, and the new frame is
        // exactly five bytes long. Were the old one still open, it would have swallowed the new
        // one whole.
        EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, {9, 9}}}));
    }
}

TEST(BasicLayer2, SendRefusesSegmentsAndOverflow)
{
    Rig<CBasicLayer2> rig;
    const Bytes data(130, 1);
    // The last argument is the segment type. This protocol has no way to carry one, so anything
    // but 0 is refused.
    EXPECT_FALSE(rig.protocol->Send(data.data(), 10, 1));
    EXPECT_FALSE(rig.protocol->Send(data.data(), 130, 0));
    // Three frames fill the send queue. The two refused sends above must not have taken a place in
    // it.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(rig.protocol->Send(data.data(), 1, 0));
    EXPECT_FALSE(rig.protocol->CanSend());
    EXPECT_FALSE(rig.protocol->Send(data.data(), 1, 0));
    // One poll writes all three queued frames, each as a write of its own, and so makes room
    // again.
    rig.Poll();
    EXPECT_EQ(rig.medium.TakeWrites().size(), 3u);
    EXPECT_TRUE(rig.protocol->CanSend());
}

// ---- BNP ----

TEST(BNPLayer2, ThreeThousandByteMessageGoesAsThreeSegmentsAndIsRebuilt)
{
    auto wire = std::make_shared<strand_test::LoopbackWire>();
    test_util::ManualClock clock;
    RecordingStrand sender(4000, wire, 0);
    sender.SetClock(clock);
    ASSERT_EQ(sender.Connect(18, nullptr, strand_test::kLoopbackLayer1, nullptr), 0);
    ASSERT_TRUE(sender.WaitForCount(Callback::Connect, 1));
    // 3000 bytes split into 1457 + 1457 + 86. With a three-byte header on each, 1460 + 1460 + 89 =
    // 3009 bytes reach the wire.
    const Bytes message = Counting(3000, 5);
    ASSERT_EQ(sender.Write(message.data(), 3000), 0);
    ASSERT_TRUE(sender.WaitForCount(Callback::Sent, 1));
    Bytes sent;
    // The frames may arrive in pieces, so they are gathered until all 3009 bytes are there. The
    // result of the wait is not needed: the size check below fails if it ran out.
    test_util::Eventually([&] {
        const Bytes more = wire->TakeAll(1);
        sent.insert(sent.end(), more.begin(), more.end());
        return sent.size() >= 3009;
    });
    // Types 3, 4 and 5 mark the first, middle and last segment of a message.
    const Bytes expected = Concat({BnpFrame(3, Bytes(message.begin(), message.begin() + 1457)),
                                   BnpFrame(4, Bytes(message.begin() + 1457, message.begin() + 2914)),
                                   BnpFrame(5, Bytes(message.begin() + 2914, message.end()))});
    ASSERT_EQ(sent.size(), expected.size());
    EXPECT_EQ(sent, expected);
    // The header is the type, then the length with its high byte first: 0x05B1 is 1457.
    EXPECT_EQ((Bytes{sent[0], sent[1], sent[2]}), (Bytes{0x03, 0x05, 0xB1}));
    // The third frame starts at 2 * 1460 = 2920, and its length 0x0056 is 86.
    EXPECT_EQ((Bytes{sent[2920], sent[2921], sent[2922]}), (Bytes{0x05, 0x00, 0x56}));

    // The peer's layer 3 joins them again.
    auto peerWire = std::make_shared<strand_test::LoopbackWire>();
    RecordingStrand receiver(4000, peerWire, 1);
    receiver.SetClock(clock);
    ASSERT_EQ(receiver.Connect(18, nullptr, strand_test::kLoopbackLayer1, nullptr), 0);
    // The captured bytes were taken off the first wire, so they are played in on a fresh one as if
    // side 0 had sent them.
    peerWire->Write(0, sent.data(), sent.size());
    ASSERT_TRUE(receiver.WaitForCount(Callback::Receive, 1));
    EXPECT_EQ(receiver.Messages(), std::vector<Bytes>{message});
}

TEST(BNPLayer2, HeartbeatsGoOutWhenIdleAndKeepTheLinkUp)
{
    Rig<CBNPLayer2> rig;
    rig.Poll();
    ASSERT_TRUE(rig.protocol->IsLinkUp());  // the medium is connected
    // The peer's heartbeat is a sign of life, never a message.
    rig.medium.Feed({0x01, 0x00, 0x00});
    rig.Poll();
    EXPECT_TRUE(rig.layer3.Take().empty());
    EXPECT_FALSE(rig.received);
    rig.AdvanceAndPoll(5999);
    EXPECT_TRUE(rig.medium.TakeWrites().empty());
    // The heartbeat is due at exactly 6000 ms.
    rig.AdvanceAndPoll(1);
    EXPECT_EQ(rig.medium.TakeWrites(), std::vector<Bytes>{Bytes({0x01, 0x00, 0x00})});
    // A data frame written restarts the heartbeat interval.
    rig.AdvanceAndPoll(3000);
    const Bytes data{1, 2};
    ASSERT_TRUE(rig.protocol->Send(data.data(), 2, 0));
    rig.Poll();
    EXPECT_EQ(rig.medium.TakeWrites(), std::vector<Bytes>{BnpFrame(2, data)});
    // The data frame went out at 9000 ms. Counted from the heartbeat at 6000 the next would be due
    // at 12000, yet nothing may be written up to 14999.
    rig.AdvanceAndPoll(5999);
    EXPECT_TRUE(rig.medium.TakeWrites().empty());
    // While the medium has no room the heartbeat is tried at every poll.
    rig.medium.txFree = 0;
    rig.AdvanceAndPoll(1);
    EXPECT_TRUE(rig.medium.TakeWrites().empty());
    rig.medium.txFree = 100;
    // The heartbeat came due at 15000 without room, and goes out at 15001 rather than waiting for
    // another whole interval.
    rig.AdvanceAndPoll(1);
    EXPECT_EQ(rig.medium.TakeWrites().size(), 1u);
}

TEST(BNPLayer2, ReceiveTimeoutTakesLinkDownUntilNextFrame)
{
    Rig<CBNPLayer2> rig;
    rig.Poll();
    rig.AdvanceAndPoll(20000);
    rig.medium.Feed({0x01, 0x00, 0x00});  // restarts the receive timeout
    rig.Poll();
    // This is 49999 ms from the start but only 29999 since the peer's heartbeat, so the link has
    // to be up still.
    rig.AdvanceAndPoll(29999);
    EXPECT_TRUE(rig.protocol->IsLinkUp());
    rig.AdvanceAndPoll(1);
    EXPECT_FALSE(rig.protocol->IsLinkUp());
    // Queued data waits while the link is down.
    const Bytes data{3};
    ASSERT_TRUE(rig.protocol->Send(data.data(), 1, 0));
    // Throws away what was written while the link was up, so that the check below speaks only of
    // the time it was down.
    rig.medium.TakeWrites();
    rig.AdvanceAndPoll(120000);
    EXPECT_TRUE(rig.medium.TakeWrites().empty());
    EXPECT_TRUE(rig.pending);
    // The next frame brings it up; the time it was down is not held against it.
    rig.medium.Feed(BnpFrame(5, {4}));
    rig.Poll();
    EXPECT_TRUE(rig.protocol->IsLinkUp());
    EXPECT_TRUE(rig.received);
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{3, {4}}}));
    // The poll that receives the frame also sends the waiting data. It is the only write: no
    // heartbeat is made up for the 120 seconds of silence.
    EXPECT_EQ(rig.medium.TakeWrites(), std::vector<Bytes>{BnpFrame(2, data)});
    rig.AdvanceAndPoll(1);
    EXPECT_TRUE(rig.protocol->IsLinkUp());
}

TEST(BNPLayer2, FrameTypesCarrySegmentTypesAndOverlongFramesAreSkipped)
{
    Rig<CBNPLayer2> rig;
    // One byte more than the largest data length of 1457.
    const Bytes overlong = BnpFrame(2, Bytes(1458, 0xAA));
    rig.medium.Feed(Concat({BnpFrame(2, {1}), BnpFrame(3, {2}), BnpFrame(4, {3}), BnpFrame(5, {4}), BnpFrame(9, {5}),
                            overlong, BnpFrame(2, Counting(1457))}));
    rig.Poll();
    // Types 2 to 5 become segment types 0 to 3. Type 9 is dropped without an event, and the
    // full-size frame at the end shows that the overlong one was skipped to its exact end.
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, {1}}, {1, {2}}, {2, {3}}, {3, {4}}, {0, Counting(1457)}}));
    EXPECT_EQ(rig.TakeEvents(), std::vector<std::int32_t>{CBNPLayer2::kEventFrameTooLong});
}

TEST(BNPLayer2, OptionsAndRegistrySetSizesAndTimes)
{
    struct Case {
        const char* options;
        std::int32_t maxData, heartbeat, timeout;
    };
    // A heartbeat value of 0 keeps the default. The packet size counts the three header bytes, so
    // 503 leaves 500 for data; 2 would leave less than nothing and is raised to 1, and 99999 is
    // held to 1457.
    const Case cases[] = {
        {nullptr, 1457, 6000, 30000},
        {"HEARTBEAT_OVERRIDE 2000 0", 1457, 2000, 30000},
        {"HEARTBEAT_OVERRIDE 0 45000", 1457, 6000, 45000},
        {"PACKET_MAX_SIZE 503", 500, 6000, 30000},
        {"PACKET_MAX_SIZE 2", 1, 6000, 30000},
        {"PACKET_MAX_SIZE 99999", 1457, 6000, 30000},
        {"something else", 1457, 6000, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options ? c.options : "(null)");
        Rig<CBNPLayer2> rig(c.options);
        EXPECT_EQ(rig.protocol->GetMaxSegmentSize(), c.maxData);
        EXPECT_EQ(rig.Protocol().GetHeartbeatInterval(), c.heartbeat);
        EXPECT_EQ(rig.Protocol().GetReceiveTimeout(), c.timeout);
    }
    const Bytes data(501, 0);
    Rig<CBNPLayer2> limited("PACKET_MAX_SIZE 503");
    EXPECT_FALSE(limited.protocol->Send(data.data(), 501, 0));
    EXPECT_TRUE(limited.protocol->Send(data.data(), 500, 0));

    // Without options the registry's packet size, less its header, is the largest data length.
    using support::Registry;
    using support::RegistryRoot;
    ASSERT_TRUE(Registry::WriteDword(RegistryRoot::LocalMachine, kStrandRegistryKey, "TCPIP_MaxTxPacketSize", 1003));
    EXPECT_EQ(Rig<CBNPLayer2>().protocol->GetMaxSegmentSize(), 1000);
    // The registry still holds 1003 here. An option string switches it off even when the string
    // says nothing about the size.
    EXPECT_EQ(Rig<CBNPLayer2>("HEARTBEAT_OVERRIDE 1 1").protocol->GetMaxSegmentSize(), 1457);
    // Taken as a signed number this value would be -1 and end up at the lower bound; it has to end
    // at the upper one.
    ASSERT_TRUE(Registry::WriteDword(RegistryRoot::LocalMachine, kStrandRegistryKey, "TCPIP_MaxTxPacketSize", 0xFFFFFFFF));
    EXPECT_EQ(Rig<CBNPLayer2>().protocol->GetMaxSegmentSize(), 1457);
    // The value outlives the rigs, and any later protocol created without options would read it.
    Registry::DeleteValue(RegistryRoot::LocalMachine, kStrandRegistryKey, "TCPIP_MaxTxPacketSize");
}

// ---- Bridge ----

TEST(BridgeLayer2, HeartbeatSentIsNotTheHeartbeatRecognised)
{
    Rig<CBridgeLayer2> a;
    a.Poll();
    ASSERT_TRUE(a.protocol->IsLinkUp());
    a.AdvanceAndPoll(2999);
    EXPECT_TRUE(a.medium.TakeWrites().empty());
    a.AdvanceAndPoll(1);
    // The third byte is 1 here, while the heartbeat that is recognised on receipt has its 1 in the
    // second byte.
    const Bytes sentHeartbeat{0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(a.medium.TakeWrites(), std::vector<Bytes>{sentHeartbeat});

    // A peer of the same kind takes it for a frame and hands it up...
    Rig<CBridgeLayer2> b;
    b.Poll();
    b.medium.Feed(sentHeartbeat);
    b.Poll();
    EXPECT_EQ(b.layer3.Take(), (std::vector<Segment>{{0, sentHeartbeat}}));
    // ...while a frame beginning 00 01 is a heartbeat: not handed up, but it keeps the link up.
    b.AdvanceAndPoll(9000);
    b.medium.Feed({0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    b.Poll();
    EXPECT_TRUE(b.layer3.Take().empty());
    // 18000 ms have passed since the frame handed up, but only 9000 since the heartbeat. The
    // further 1000 ms reach the limit of 10000.
    b.AdvanceAndPoll(9000);
    EXPECT_TRUE(b.protocol->IsLinkUp());
    b.AdvanceAndPoll(1000);
    EXPECT_FALSE(b.protocol->IsLinkUp());
}

TEST(BridgeLayer2, LengthByteWithTopBitIsDroppedWithError4101)
{
    Rig<CBridgeLayer2> rig;
    const Bytes frame = BridgeFrame(0x11, 0x22, {1, 2, 3, 4, 5});
    Bytes stream(frame.begin(), frame.begin() + 3);
    // The stray byte lands behind the first three bytes, where the length is expected. Only that
    // byte is dropped and the next one is tried as the length, so the frame comes up unharmed.
    stream.push_back(0x80);
    stream.insert(stream.end(), frame.begin() + 3, frame.end());
    rig.medium.Feed(stream);
    rig.Poll();
    const auto errors = rig.TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, CBridgeLayer2::kErrorLengthTopBit);
    EXPECT_EQ(errors[0].value, 0);
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, frame}}));
}

TEST(BridgeLayer2, FramesBeyond32767BytesAreSkippedWithEvent4096)
{
    Rig<CBridgeLayer2> rig;
    // The limit counts the whole frame: 8 header bytes and 32759 of data make 32767.
    const Bytes largest = BridgeFrame(1, 2, Counting(32767 - 8));
    const Bytes tooLong = BridgeFrame(1, 2, Bytes(32767 - 7, 0xEE));  // one byte too many in all
    // A body length of 0x8000 turns negative in a signed 16-bit number. It must be read as 32768,
    // or the skip would end in the wrong place and the small frame would be lost.
    const Bytes hugeBody = BridgeFrame(1, 2, Bytes(0x8000, 0xDD));
    const Bytes small = BridgeFrame(3, 4, {9});
    rig.medium.Feed(Concat({largest, tooLong, hugeBody, small}));
    for (int i = 0; i < 8; ++i)
        rig.Poll();
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, largest}, {0, small}}));
    EXPECT_EQ(rig.TakeEvents(), (std::vector<std::int32_t>{CBridgeLayer2::kEventFrameTooLong, CBridgeLayer2::kEventFrameTooLong}));
}

TEST(BridgeLayer2, LinkStateTimersAndOptions)
{
    Rig<CBridgeLayer2> rig;
    rig.Poll();
    rig.medium.connected = false;
    // There is no poll in between: the medium's state is asked for at the moment of the call.
    EXPECT_FALSE(rig.protocol->IsLinkUp());  // the medium's state counts too
    rig.medium.connected = true;
    rig.AdvanceAndPoll(10000);
    EXPECT_FALSE(rig.protocol->IsLinkUp());
    const Bytes frame = BridgeFrame(5, 5, {1});
    ASSERT_TRUE(rig.protocol->Send(frame.data(), static_cast<std::int32_t>(frame.size()), 0));
    // A refused segment must leave nothing in the queue, which the single write further down
    // confirms.
    EXPECT_FALSE(rig.protocol->Send(frame.data(), static_cast<std::int32_t>(frame.size()), 1));
    rig.medium.TakeWrites();
    rig.Poll();
    EXPECT_TRUE(rig.medium.TakeWrites().empty());  // nothing is sent while down
    rig.medium.Feed(BridgeFrame(7, 7, {}));
    rig.Poll();
    EXPECT_TRUE(rig.protocol->IsLinkUp());
    EXPECT_EQ(rig.medium.TakeWrites(), std::vector<Bytes>{frame});  // the user's frame, unchanged

    // Zero turns both timers off here, whereas BNP takes it as "keep the default". An hour then
    // passes without a heartbeat and without loss of the link.
    Rig<CBridgeLayer2> quiet("HEARTBEAT_OVERRIDE 0 0");
    EXPECT_EQ(quiet.Protocol().GetHeartbeatInterval(), 0);
    EXPECT_EQ(quiet.Protocol().GetReceiveTimeout(), 0);
    quiet.Poll();
    quiet.AdvanceAndPoll(3600000);
    EXPECT_TRUE(quiet.protocol->IsLinkUp());
    EXPECT_TRUE(quiet.medium.TakeWrites().empty());
    Rig<CBridgeLayer2> tuned("HEARTBEAT_OVERRIDE 500 2000");
    EXPECT_EQ(tuned.Protocol().GetHeartbeatInterval(), 500);
    EXPECT_EQ(tuned.Protocol().GetReceiveTimeout(), 2000);
}

// ---- AP ----

TEST(APLayer2, FramesEndWhereTheirLengthSays)
{
    Rig<CAPLayer2> rig;
    // 3, a, b, c, 0 is complete after its fifth byte; 7, 8 is a two-byte frame.
    rig.medium.Feed({3, 'a', 'b', 'c', 0, 7, 8, 3, 1, 1, 1, 2, 'x', 'y', 5});
    rig.Poll();
    // A leading 3 means a five-byte header whose last byte counts the data after it, so 3, 1, 1,
    // 1, 2 takes x and y along. Another leading byte makes a frame of two bytes. The final 5 is
    // kept for the next poll.
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, {3, 'a', 'b', 'c', 0}}, {0, {7, 8}}, {0, {3, 1, 1, 1, 2, 'x', 'y'}}}));
    rig.medium.Feed({6});
    rig.Poll();
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, {5, 6}}}));
}

TEST(APLayer2, FrameBeyondSixtyFourBytesIsSkipped)
{
    Rig<CAPLayer2> rig;
    // Five header bytes and 59 of data make exactly 64; the next frame makes 65.
    const Bytes largest = Concat({{3, 0, 0, 0, 59}, Bytes(59, 0x31)});
    const Bytes tooLong = Concat({{3, 0, 0, 0, 60}, Bytes(60, 0x32)});
    // The overlong frame goes first, so the frames behind it arrive only if it is skipped to its
    // end.
    rig.medium.Feed(Concat({tooLong, largest, {1, 2}}));
    for (int i = 0; i < 3; ++i)
        rig.Poll();
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, largest}, {0, {1, 2}}}));
    EXPECT_EQ(rig.TakeEvents(), std::vector<std::int32_t>{CAPLayer2::kEventFrameTooLong});
}

TEST(APLayer2, SendWritesTheFrameItsBytesDescribe)
{
    Rig<CAPLayer2> rig;
    const Bytes shortFrame{9, 1, 0xFF};  // the third byte is not part of a two-byte frame
    const Bytes dataFrame{3, 0, 0, 0, 2, 'h', 'i'};
    const Bytes truncated{3, 0, 0, 0, 4, 'h', 'i'};  // announces more than it holds
    EXPECT_TRUE(rig.protocol->Send(shortFrame.data(), 3, 0));
    EXPECT_TRUE(rig.protocol->Send(dataFrame.data(), 7, 0));
    // The header calls for 5 + 4 = 9 bytes and only 7 are given.
    EXPECT_FALSE(rig.protocol->Send(truncated.data(), 7, 0));
    EXPECT_FALSE(rig.protocol->Send(dataFrame.data(), 7, 1));
    // One byte is too short even for the header that a leading 3 calls for.
    EXPECT_FALSE(rig.protocol->Send(dataFrame.data(), 1, 0));
    rig.Poll();
    EXPECT_EQ(rig.medium.TakeWrites(), (std::vector<Bytes>{{9, 1}, dataFrame}));
    rig.medium.connected = false;
    EXPECT_FALSE(rig.protocol->IsLinkUp());
}

}  // namespace

}  // namespace length_framed_layer2_test
