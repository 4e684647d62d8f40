/*
 * Exercises two CAD link protocols, CCADMsgLayer2 and CCadProxyLayer2, over a scripted medium with
 * a clock that the tests move by hand. Three numbers in the option string choose the frame
 * trailer, the handshake and the receiver role. Send queues a complete frame, and a later poll
 * writes it once the link is up, no hold is in force and no earlier frame awaits its ACK. The two
 * classes answer alike on the line; the proxy also passes received data frames and ACKs to layer 3
 * with their framing bytes. Events are compared by number.
 */
#include "communication/cad_layer2.h"

#include "scripted_medium_fixture.h"

#include <gtest/gtest.h>

namespace cad_layer2_test {

namespace {

using link_test::Bytes;
using link_test::Segment;
using MsgRig = link_test::Rig<CCADMsgLayer2>;
using ProxyRig = link_test::Rig<CCadProxyLayer2>;

// ASCII control codes: STX and ETX enclose a frame, ACK and NAK answer it, DC3 holds this end's
// sending and DC1 releases it.
constexpr std::uint8_t STX = 0x02;
constexpr std::uint8_t ETX = 0x03;
constexpr std::uint8_t EOT = 0x04;
constexpr std::uint8_t ACK = 0x06;
constexpr std::uint8_t DC1 = 0x11;
constexpr std::uint8_t DC3 = 0x13;
constexpr std::uint8_t NAK = 0x15;

// One poll both reads the bytes and writes the answer, so callers can check the written bytes
// directly afterwards.
template <typename R>
void Feed(R& rig, const Bytes& bytes)
{
    rig.medium.Feed(bytes);
    rig.Poll();
}

// The frame must be complete, trailer included, because it goes out unchanged. It is just queued
// here and needs a poll to be written.
template <typename R>
bool SendFrame(R& rig, const Bytes& frame)
{
    return rig.protocol->Send(frame.data(), static_cast<std::int32_t>(frame.size()), 0);
}

// Variant 6 (STX data ETX LRC), handshake on, link brought up by an ACK.
struct Variant6 : MsgRig {
    Variant6() : MsgRig("6 1 0")
    {
        // The ACK raises the link and causes an event; both records are then emptied so that a
        // test sees nothing but its own traffic.
        Feed(*this, {ACK});
        medium.TakeWrites();
        TakeEvents();
    }
};

// The LRC is the XOR of the bytes after STX up to and including ETX: 0x44 ^ 0x41 ^ 0x54 ^ 0x41 ^
// 0x03 = 0x13.
const Bytes kUserFrame = {STX, 'D', 'A', 'T', 'A', ETX, 'D' ^ 'A' ^ 'T' ^ 'A' ^ ETX};

TEST(CadLayer2, OptionsChooseTheTrailerAndFlags)
{
    struct Case {
        const char* options;
        CCadLinkLayer2::Trailer trailer;
        bool handshake;
        bool receiver;
    };
    using T = CCadLinkLayer2::Trailer;
    // First numbers 1, 3 and 5 give a bare ETX, 6 adds the LRC, and the others tried here add LRC
    // and EOT. A null, unreadable or two-number string gives the defaults as a whole: "6 1" does
    // not even keep its 6.
    const Case cases[] = {
        {"1 0 0", T::Etx, false, false}, {"3 1 1", T::Etx, true, true}, {"5 1 0", T::Etx, true, false},
        {"6 0 1", T::EtxLrc, false, true}, {"0 1 0", T::EtxLrcEot, true, false}, {"2 1 0", T::EtxLrcEot, true, false},
        {"4 0 0", T::EtxLrcEot, false, false}, {nullptr, T::EtxLrcEot, true, false}, {"6 1", T::EtxLrcEot, true, false},
        {"garbage", T::EtxLrcEot, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options ? c.options : "(null)");
        MsgRig rig(c.options);
        EXPECT_EQ(rig.Protocol().GetTrailer(), c.trailer);
        EXPECT_EQ(rig.Protocol().IsHandshake(), c.handshake);
        EXPECT_EQ(rig.Protocol().IsReceiver(), c.receiver);
        // Without handshake the link is up from the start.
        EXPECT_EQ(rig.protocol->IsLinkUp(), !c.handshake);
    }
    // The proxy's default differs from the message protocol's: without options its handshake is
    // off.
    ProxyRig proxy(nullptr);
    EXPECT_FALSE(proxy.Protocol().IsHandshake());
    ProxyRig proxy7("7 1 0");
    EXPECT_EQ(proxy7.Protocol().GetTrailer(), T::EtxLrcEot);
}

TEST(CadLayer2, WrappedAckBringsTheLinkUpLikeTheBareByte)
{
    // In the wrapped form 0x05 is the LRC, ACK ^ ETX = 0x06 ^ 0x03.
    for (const Bytes& ack : {Bytes{ACK}, Bytes{STX, ACK, ETX, 0x05, EOT}}) {
        MsgRig rig("0 1 0");
        ASSERT_FALSE(rig.protocol->IsLinkUp());
        Feed(rig, ack);
        EXPECT_TRUE(rig.protocol->IsLinkUp());
        EXPECT_EQ(rig.TakeEvents(), std::vector<std::int32_t>{4102});
        EXPECT_TRUE(rig.medium.TakeWritten().empty());
    }
}

TEST(CadLayer2, Variant6ResumeAndBadLrc)
{
    Variant6 rig;
    Feed(rig, {STX, DC3, ETX, 0x10});
    EXPECT_EQ(rig.TakeEvents(), std::vector<std::int32_t>{4104});
    // Send still accepts the frame during the hold; it waits in the queue.
    SendFrame(rig, kUserFrame);
    rig.Poll();
    EXPECT_TRUE(rig.medium.TakeWritten().empty());  // held

    // The poll that reads DC1 also writes the held frame. The LRC is 0x11 ^ 0x03 = 0x12.
    Feed(rig, {STX, DC1, ETX, 0x12});
    EXPECT_EQ(rig.TakeEvents(), std::vector<std::int32_t>{4105});
    EXPECT_EQ(rig.medium.TakeWritten(), kUserFrame);  // resumed

    // With 0x13 for 0x12 the DC1 has no effect: it raises no event and is answered by a NAK frame,
    // whose own LRC is 0x15 ^ 0x03 = 0x16.
    Feed(rig, {STX, DC1, ETX, 0x13});
    EXPECT_EQ(rig.medium.TakeWritten(), (Bytes{0x02, 0x15, 0x03, 0x16}));
    EXPECT_TRUE(rig.TakeEvents().empty());
}

TEST(CadLayer2, ControlFramesFollowTheVariant)
{
    // 0x4B is the LRC of a heartbeat: 'H' ^ ETX = 0x48 ^ 0x03.
    const std::pair<const char*, Bytes> cases[] = {
        {"1 1 0", {STX, 'H', ETX}},
        {"6 1 0", {STX, 'H', ETX, 0x4B}},
        {"0 1 0", {STX, 'H', ETX, 0x4B, EOT}},
    };
    for (const auto& [options, heartbeat] : cases) {
        SCOPED_TRACE(options);
        MsgRig rig(options);
        // The link is still down here, and in that state a heartbeat is due after 2000 ms.
        rig.AdvanceAndPoll(2000);
        EXPECT_EQ(rig.medium.TakeWritten(), heartbeat);
        // The peer's heartbeat is answered with ACK and brings the link up.
        Feed(rig, {'H'});
        EXPECT_TRUE(rig.protocol->IsLinkUp());
        // The expected answer has the layout of the heartbeat, with the control byte and, where
        // the variant has one, the LRC replaced.
        Bytes ack = heartbeat;
        ack[1] = ACK;
        if (ack.size() > 3)
            ack[3] = ACK ^ ETX;
        EXPECT_EQ(rig.medium.TakeWritten(), ack);
    }
}

TEST(CadLayer2, ReceiverAcknowledgesDataFramesAndTheProxyHandsThemUp)
{
    const Bytes frame = {STX, 'A', 'B', ETX};
    MsgRig msg("1 1 1");
    Feed(msg, frame);
    EXPECT_EQ(msg.TakeEvents(), std::vector<std::int32_t>{4106});
    EXPECT_EQ(msg.medium.TakeWritten(), (Bytes{STX, ACK, ETX}));
    // The message protocol acknowledges the frame and reports it as an event, but layer 3 gets
    // nothing.
    EXPECT_TRUE(msg.layer3.Take().empty());

    ProxyRig proxy("1 1 1");
    Feed(proxy, frame);
    EXPECT_EQ(proxy.TakeEvents(), std::vector<std::int32_t>{4106});
    EXPECT_EQ(proxy.medium.TakeWritten(), (Bytes{STX, ACK, ETX}));
    EXPECT_EQ(proxy.layer3.Take(), (std::vector<Segment>{{0, frame}}));

    // A bare control byte is not for a receiver: NAK.
    Feed(proxy, {ACK});
    EXPECT_EQ(proxy.medium.TakeWritten(), (Bytes{STX, NAK, ETX}));
    EXPECT_TRUE(proxy.layer3.Take().empty());
}

TEST(CadLayer2, ReceiverChecksTheTrailer)
{
    struct Case {
        const char* options;
        Bytes frame;
        bool valid;
    };
    // 'A' ^ 'B' ^ ETX is 0x41 ^ 0x42 ^ 0x03 = 0x00, so a zero check byte is a valid one.
    const Case cases[] = {
        {"6 1 1", {STX, 'A', ETX, 'A' ^ ETX}, true},
        {"6 1 1", {STX, 'A', ETX, 0x55}, false},
        {"0 1 1", {STX, 'A', 'B', ETX, 'A' ^ 'B' ^ ETX, EOT}, true},
        {"0 1 1", {STX, 'A', 'B', ETX, 0x55, EOT}, false},
        {"6 1 0", {STX, 'A', ETX, 'A' ^ ETX}, false},  // a data frame, but this end is no receiver
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.frame));
        ProxyRig rig(c.options);
        Feed(rig, c.frame);
        EXPECT_EQ(rig.layer3.Take().size(), c.valid ? 1u : 0u);
        const Bytes written = rig.medium.TakeWritten();
        // The answer is a control frame with its code at index 1. The size check must come first
        // and stop the test, or the index could reach past the end.
        ASSERT_GE(written.size(), 3u);
        EXPECT_EQ(written[1], c.valid ? ACK : NAK);
    }
}

TEST(CadLayer2, WrongEotPlaceDropsTheFrameSilently)
{
    ProxyRig rig("0 1 1");
    // The LRC is right, but 'x' stands where EOT belongs. Unlike a wrong LRC, this draws no NAK.
    Feed(rig, {STX, 'A', ETX, 'A' ^ ETX, 'x'});
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    EXPECT_TRUE(rig.layer3.Take().empty());
    EXPECT_TRUE(rig.TakeEvents().empty());
}

TEST(CadLayer2, ProxyHandsUpReceivedAcks)
{
    ProxyRig rig("0 1 0");
    const Bytes wrapped = {STX, ACK, ETX, 0x05, EOT};
    Feed(rig, wrapped);
    Feed(rig, {ACK});
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, wrapped}, {0, {ACK}}}));
    EXPECT_TRUE(rig.protocol->IsLinkUp());
}

TEST(CadLayer2, UnansweredFrameIsWrittenFourTimesThenTheLinkIsGivenUp)
{
    Variant6 rig;
    // Two frames are queued so that one is still waiting when the link is given up; pending then
    // shows that the queue was emptied.
    ASSERT_TRUE(SendFrame(rig, kUserFrame));
    ASSERT_TRUE(SendFrame(rig, kUserFrame));
    rig.Poll();
    EXPECT_EQ(rig.medium.TakeWritten(), kUserFrame);
    // Counted from the first write, the retries come at 2000, 4000 and 6000 ms, each exactly at
    // the end of its wait. The link is given up at 8000 ms.
    for (int retry = 0; retry < 3; ++retry) {
        rig.AdvanceAndPoll(1999);
        EXPECT_TRUE(rig.medium.TakeWritten().empty());
        rig.AdvanceAndPoll(1);
        EXPECT_EQ(rig.medium.TakeWritten(), kUserFrame) << retry;
    }
    rig.AdvanceAndPoll(2000);
    EXPECT_FALSE(rig.protocol->IsLinkUp());
    EXPECT_FALSE(rig.pending);  // the queue was emptied
    // Given up for good: nothing more happens, not even heartbeats.
    Feed(rig, {ACK});
    rig.AdvanceAndPoll(60000);
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    EXPECT_FALSE(rig.protocol->IsLinkUp());
}

// A medium that takes nothing (its line gone): with a handshake the frame it refuses counts as a
// try, as an unanswered one does, and the link is given up after the last.
TEST(CadLayer2, AFrameTheMediumRefusesCountsAsATry)
{
    Variant6 rig;
    rig.medium.refuseWrites = true;
    ASSERT_TRUE(SendFrame(rig, kUserFrame));
    // This poll is the first try and the loop makes the other three, so the link is still up after
    // them and falls when the last wait ends.
    rig.Poll();
    for (int retry = 0; retry < 3; ++retry)
        rig.AdvanceAndPoll(2000);
    EXPECT_TRUE(rig.protocol->IsLinkUp());
    rig.AdvanceAndPoll(2000);
    EXPECT_FALSE(rig.protocol->IsLinkUp());
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
}

TEST(CadLayer2, AckEndsTheWaitAndLetsTheNextFrameGo)
{
    Variant6 rig;
    SendFrame(rig, kUserFrame);
    SendFrame(rig, {STX, 'B', ETX, 'B' ^ ETX});
    rig.Poll();
    EXPECT_EQ(rig.medium.TakeWritten(), kUserFrame);  // one at a time
    // A NAK is reported as an event but neither repeats the frame at once nor ends the wait. The
    // ACK does end it, and the next frame leaves in the same poll.
    Feed(rig, {NAK});
    EXPECT_EQ(rig.TakeEvents(), std::vector<std::int32_t>{4103});
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    Feed(rig, {ACK});
    EXPECT_EQ(rig.medium.TakeWritten(), (Bytes{STX, 'B', ETX, 'B' ^ ETX}));
}

TEST(CadLayer2, HoldDelaysTheRetransmission)
{
    Variant6 rig;
    SendFrame(rig, kUserFrame);
    rig.Poll();
    rig.medium.TakeWrites();
    // Counted from the first write, the hold starts at 1000 ms and lasts 2000 ms, so the retry due
    // at 2000 ms is passed over. The frame is still absent at 4990 ms and is repeated by 5000 ms.
    rig.AdvanceAndPoll(1000);
    Feed(rig, {DC3});
    EXPECT_EQ(rig.TakeEvents(), std::vector<std::int32_t>{4104});
    rig.AdvanceAndPoll(1999);
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    rig.AdvanceAndPoll(1);  // the hold ends; the acknowledgement wait runs on from its reload
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    rig.AdvanceAndPoll(1990);
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    rig.AdvanceAndPoll(10);
    EXPECT_EQ(rig.medium.TakeWritten(), kUserFrame);
}

TEST(CadLayer2, FullMediumKeepsFramesQueued)
{
    MsgRig rig("1 0 0");
    // The free space must exceed 3000 bytes before a frame is written, however short it is: this
    // one has 3 bytes and still waits.
    rig.medium.txFree = 3000;
    SendFrame(rig, {STX, 'A', ETX});
    rig.Poll();
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    EXPECT_TRUE(rig.pending);
    rig.medium.txFree = 3001;
    rig.Poll();
    EXPECT_EQ(rig.medium.TakeWritten(), (Bytes{STX, 'A', ETX}));
}

TEST(CadLayer2, HeartbeatTiming)
{
    // Handshake on and link down: every 2 seconds.
    MsgRig down("0 1 0");
    for (int i = 0; i < 3; ++i) {
        down.AdvanceAndPoll(1999);
        EXPECT_TRUE(down.medium.TakeWritten().empty());
        down.AdvanceAndPoll(1);
        EXPECT_EQ(down.medium.TakeWritten().at(1), 'H');
    }
    // Handshake off: 2 seconds after construction, then after 60 seconds without a transmission.
    MsgRig open("1 0 0");
    open.AdvanceAndPoll(2000);
    EXPECT_EQ(open.medium.TakeWritten(), (Bytes{STX, 'H', ETX}));
    // The first heartbeat went at 2000 ms, so the next would be due at 62000. The frame sent at
    // 32000 restarts the count, which moves it to 92000.
    open.AdvanceAndPoll(30000);
    SendFrame(open, {STX, 'A', ETX});
    open.Poll();
    open.medium.TakeWrites();
    open.AdvanceAndPoll(59999);
    EXPECT_TRUE(open.medium.TakeWritten().empty());
    open.AdvanceAndPoll(1);
    EXPECT_EQ(open.medium.TakeWritten(), (Bytes{STX, 'H', ETX}));
    // A receiver sends no heartbeats.
    MsgRig receiver("1 0 1");
    receiver.AdvanceAndPoll(120000);
    EXPECT_TRUE(receiver.medium.TakeWritten().empty());
}

TEST(CadLayer2, OverlongAndStalledFramesAreDropped)
{
    ProxyRig rig("1 1 1");
    // With STX the frame is 3001 bytes long before its ETX arrives, one above the limit, so it is
    // dropped and the late ETX completes nothing.
    Bytes tooLong(3001, 'x');
    tooLong.front() = STX;
    rig.medium.Feed(tooLong);
    rig.medium.Feed({ETX});
    // Polls until the medium is empty, because one poll need not take all the waiting bytes.
    while (rig.medium.GetRxPending() > 0)
        rig.Poll();
    EXPECT_EQ(rig.TakeEvents(), std::vector<std::int32_t>{4096});
    EXPECT_TRUE(rig.layer3.Take().empty());

    // A frame without its end is dropped once more than 2000 ms pass. The next frame must then
    // come up alone, without "part" in front.
    Feed(rig, {STX, 'p', 'a', 'r', 't'});
    rig.AdvanceAndPoll(2001);
    EXPECT_EQ(rig.TakeEvents(), std::vector<std::int32_t>{4097});
    rig.medium.TakeWrites();
    const Bytes frame = {STX, 'o', 'k', ETX};
    Feed(rig, frame);
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, frame}}));
}

TEST(CadLayer2, SendRefusesEmptyAndOverfullSegments)
{
    MsgRig rig("1 0 0");
    // An empty segment is refused with an error report, code 4100.
    EXPECT_FALSE(rig.protocol->Send(kUserFrame.data(), 0, 0));
    const auto errors = rig.TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 4100);
    EXPECT_FALSE(rig.protocol->Send(kUserFrame.data(), 3, 1));
    // Three frames fill the queue. The refused calls above took no place in it.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SendFrame(rig, kUserFrame));
    EXPECT_FALSE(rig.protocol->CanSend());
    EXPECT_FALSE(SendFrame(rig, kUserFrame));
    const Bytes tooLong(3001, 'x');
    EXPECT_FALSE(rig.protocol->Send(tooLong.data(), 3001, 0));
}

TEST(CadLayer2, FailedReadGivesTheLinkUp)
{
    Variant6 rig;
    rig.medium.failRead = true;
    rig.Poll();
    EXPECT_FALSE(rig.protocol->IsLinkUp());
    // Even with reads working again an ACK does not raise the link: giving up is final for this
    // protocol object.
    rig.medium.failRead = false;
    Feed(rig, {ACK});
    EXPECT_FALSE(rig.protocol->IsLinkUp());
}

}  // namespace

}  // namespace cad_layer2_test
