// The console link's protocol, type 24, and its variants 1 and 12, run by hand over a loopback
// wire with a manual clock: exact frames, the parser, alignment, sequence numbers, negative
// acknowledgement, the window and the timers derived from the bit rate.
#include "communication/ss7_layer2.h"
#include "communication/ss7_sniffer.h"
#include "communication/vi7davirev_layer2.h"
#include "ss7_fixture.h"
#include "testing/take_all.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace ss7_test {
namespace vi7davirev_test {

using Vi7Link = ScriptedLink<CVI7DavirevLayer2>;
using Segment = SegmentRecorder::Segment;

Bytes Msu(std::int32_t segmentType, const Bytes& segment)
{
    Bytes data{static_cast<std::uint8_t>(segmentType)};
    data.insert(data.end(), segment.begin(), segment.end());
    return data;
}

// The milliseconds, in steps of one, until the predicate holds (-1 when it does not within limit).
template <typename Link>
int MillisecondsUntil(Link& link, const std::function<bool()>& done, int limit, const std::function<void(int)>& each = {})
{
    for (int elapsed = 0; elapsed <= limit; ++elapsed) {
        if (done())
            return elapsed;
        link.clock.Advance(1);
        if (each)
            each(elapsed + 1);
        link.Poll();
    }
    return -1;
}

TEST(Vi7Davirev, FirstFramesAreOutOfServiceAndThenOutOfAlignment)
{
    Vi7Link link;
    link.Poll();
    EXPECT_EQ(link.wire->TakeAll(1), (Bytes{0xB5, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x03, 0x95, 0x4B}));

    link.SendLssu(SS7_STATUS_SIOS);
    link.Poll();
    EXPECT_EQ(link.protocol->GetLinkState(), 1);
    link.Run(199);
    EXPECT_TRUE(link.wire->TakeAll(1).empty()) << "two link-status units are at least 200 ms apart";
    link.Run(1);
    EXPECT_EQ(link.wire->TakeAll(1), (Bytes{0xB5, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x00, 0xA7, 0xD0}));
}

TEST(Vi7Davirev, ParserFindsGoodFramesAmongNoiseAndDamage)
{
    const Bytes good = MakeFrame(7, 127, true, 0, true, Msu(0, {1, 2, 3}));
    Bytes badCrc = good;
    badCrc.back() ^= 0x01;
    Bytes longLi = MakeFrame(7, 1, true, 2, true, {});
    longLi[6] = 62;  // and a CRC-8 that matches it, so only the LI limit can refuse the header
    longLi[0] = MakeFrame(7, 1, true, 2, true, Bytes(62, 0))[0];
    struct Case {
        const char* name;
        Bytes stream;
        int frames;
    } cases[] = {
        {"plain frame", good, 1},
        {"noise before the frame", Bytes{0x00, 0x13, 0xFF, 0x07, 0x42} + good, 1},
        {"header with LI 62 slides", Bytes(longLi.begin(), longLi.begin() + 7) + good, 1},
        {"bad CRC-16 is dropped", badCrc + good, 1},
        {"two frames back to back", good + good, 2},
    };
    for (const Case& c : cases) {
        Ss7FrameParser parser(7);
        std::vector<Bytes> found;
        for (std::uint8_t byte : c.stream)
            if (parser.Feed(byte) == Ss7FrameParser::Step::FrameComplete)
                found.emplace_back(parser.Frame(), parser.Frame() + parser.FrameLength());
        ASSERT_EQ(static_cast<int>(found.size()), c.frames) << c.name;
        for (const Bytes& frame : found)
            EXPECT_EQ(frame, good) << c.name;
    }
}

TEST(Vi7Davirev, DeliversSegmentsInSequenceAndAcknowledgesThem)
{
    Vi7Link link;
    link.BringUp();
    link.SendFrame(127, true, 0, true, Msu(SegmentFirst, {0x10, 0x11}));
    link.SendFrame(127, true, 1, true, Msu(SegmentLast, {0x20}));
    link.SendFrame(127, true, 1, true, Msu(SegmentLast, {0x20}));  // a repeat is dropped quietly
    link.Poll(3);
    EXPECT_EQ(link.layer3.segments, (std::vector<Segment>{{SegmentFirst, {0x10, 0x11}}, {SegmentLast, {0x20}}}));
    link.Run(1000);
    const auto frames = link.TakeFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames.back().IsFisu());
    EXPECT_EQ(frames.back().bsn, 1) << "the last MSU accepted";
    EXPECT_TRUE(frames.back().bib) << "no negative acknowledgement for a repeat";
}

TEST(Vi7Davirev, LostMsuIsNegativelyAcknowledgedOnceUntilTheResendComes)
{
    Vi7Link link;
    link.BringUp();
    // FSN 0 never arrives: the FISU that carries it shows the loss.
    link.SendFrame(127, true, 0, true);
    link.Poll();
    link.Run(1000);
    auto frames = link.TakeFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_FALSE(frames.back().bib) << "our BIB is inverted";
    EXPECT_EQ(frames.back().bsn, 127);

    // Frames that still carry the old FIB are discarded, without a second inversion.
    link.SendFrame(127, true, 0, true, Msu(0, {0xAA}));
    link.SendFrame(127, true, 1, true, Msu(0, {0xBB}));
    link.Poll(2);
    EXPECT_TRUE(link.layer3.segments.empty());
    // The resend with the new FIB is taken.
    link.SendFrame(127, true, 0, false, Msu(0, {0xAA}));
    link.SendFrame(127, true, 1, false, Msu(0, {0xBB}));
    link.Poll(2);
    EXPECT_EQ(link.layer3.segments, (std::vector<Segment>{{0, {0xAA}}, {0, {0xBB}}}));
    link.Run(1000);
    frames = link.TakeFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_FALSE(frames.back().bib) << "inverted once only";
    EXPECT_EQ(frames.back().bsn, 1);
    EXPECT_TRUE(link.protocol->IsLinkUp());
}

TEST(Vi7Davirev, AbnormalBackwardSequenceNumbers)
{
    {
        SCOPED_TRACE("one abnormal BSN: it and the next frame are discarded, the third is processed");
        Vi7Link link;
        link.BringUp();
        link.SendFrame(5, true, 0, true, Msu(0, {1}));
        link.SendFrame(127, true, 0, true, Msu(0, {2}));
        link.SendFrame(127, true, 0, true, Msu(0, {3}));
        link.Poll(3);
        EXPECT_EQ(link.layer3.segments, (std::vector<Segment>{{0, {3}}}));
        EXPECT_TRUE(link.protocol->IsLinkUp());
    }
    {
        SCOPED_TRACE("a second abnormal BSN within three signal units fails the link");
        Vi7Link link;
        link.BringUp();
        link.SendFrame(5, true, 127, true);
        link.SendFrame(127, true, 127, true);
        link.SendFrame(9, true, 127, true);
        link.Poll(3);
        EXPECT_FALSE(link.protocol->IsLinkUp());
        link.Run(200);
        const auto frames = link.TakeFrames();
        ASSERT_FALSE(frames.empty());
        EXPECT_TRUE(frames.back().IsLssu(SS7_STATUS_SIOS));
    }
}

TEST(Vi7Davirev, PeerNegativeAcknowledgementResendsEveryUnacknowledgedMsuInOrder)
{
    Vi7Link link;
    link.BringUp();
    for (std::uint8_t i = 0; i < 3; ++i)
        ASSERT_TRUE(link.protocol->Send(Bytes{i, i}.data(), 2, SegmentWhole));
    link.Run(20);
    auto frames = link.TakeFrames();
    ASSERT_EQ(frames.size(), 3u);
    for (std::uint8_t i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[i].fsn, i);
        EXPECT_EQ(frames[i].data, Msu(SegmentWhole, {i, i}));
    }
    // MSU 0 acknowledged, the rest asked for again by an inverted BIB.
    link.SendFrame(0, false, 127, true);
    link.Poll();
    std::vector<int> times;
    std::vector<ParsedFrame> resent;
    MillisecondsUntil(link, [&] { return resent.size() >= 2; }, 50, [&](int elapsed) {
        for (auto& frame : link.TakeFrames())
            if (frame.IsMsu()) {
                resent.push_back(frame);
                times.push_back(elapsed);
            }
    });
    ASSERT_EQ(resent.size(), 2u);
    EXPECT_EQ(resent[0].fsn, 1);
    EXPECT_EQ(resent[1].fsn, 2);
    EXPECT_FALSE(resent[0].fib) << "our FIB follows the peer's BIB";
    EXPECT_EQ(resent[1].data, Msu(SegmentWhole, {2, 2}));
    EXPECT_EQ(times[1] - times[0], 3) << "resends are spaced like new MSUs";
}

TEST(Vi7Davirev, WindowOf127UnacknowledgedMsus)
{
    Vi7Link link;
    link.BringUp();
    int msus = 0;
    int fisus = 0;
    auto count = [&](int) {
        for (auto& frame : link.TakeFrames()) {
            msus += frame.IsMsu();
            fisus += frame.IsFisu();
        }
    };
    auto keepQueued = [&] {
        const std::uint8_t byte = 0x55;
        while (link.protocol->CanSend())
            link.protocol->Send(&byte, 1, SegmentWhole);
    };
    keepQueued();
    MillisecondsUntil(link, [&] { keepQueued(); return msus >= 127; }, 1000, count);
    ASSERT_EQ(msus, 127);
    // Nothing acknowledged: FISUs only (the peer's own FISUs keep the watchdog quiet).
    fisus = 0;
    for (int second = 0; second < 2; ++second) {
        link.SendFrame(127, true, 127, true);
        MillisecondsUntil(link, [] { return false; }, 999, count);
    }
    EXPECT_EQ(msus, 127);
    EXPECT_EQ(fisus, 2);
    // An acknowledgement opens the window again.
    link.SendFrame(59, true, 127, true);
    MillisecondsUntil(link, [&] { return msus > 127; }, 20, count);
    EXPECT_GT(msus, 127);
    EXPECT_TRUE(link.protocol->IsLinkUp());
}

// Queued segments wait for the spacing of the next message signal unit, and for the peer once the
// window is full: the endpoint's thread then sleeps for the spacing or until the medium wakes it.
TEST(Vi7Davirev, QueuedSegmentsWaitForTheSpacingAndThenForTheWindow)
{
    Vi7Link link;
    link.BringUp();
    const std::uint8_t byte = 0x55;
    ASSERT_TRUE(link.protocol->Send(&byte, 1, SegmentWhole));
    ASSERT_TRUE(link.protocol->Send(&byte, 1, SegmentWhole));
    bool received = false, pending = false;
    link.protocol->Poll(received, pending);
    EXPECT_EQ(link.TakeFrames().size(), 1u);
    EXPECT_TRUE(pending);
    EXPECT_EQ(link.protocol->PendingWaitMs(), 3) << "the spacing of message signal units at 19,200 bit/s";
    link.Run(3);
    EXPECT_EQ(link.TakeFrames().size(), 1u);

    auto keepQueued = [&] {
        while (link.protocol->CanSend())
            link.protocol->Send(&byte, 1, SegmentWhole);
    };
    int msus = 2;
    while (msus < 127) {
        keepQueued();
        link.Run(1);
        for (const auto& frame : link.TakeFrames())
            msus += frame.IsMsu();
    }
    link.protocol->Poll(received, pending);
    EXPECT_TRUE(pending);
    EXPECT_EQ(link.protocol->PendingWaitMs(), CLayer2::kWaitsForPeer) << "127 unacknowledged: the window is full";
}

TEST(Vi7Davirev, SendAcceptsWhileFewerThan121Queued)
{
    Vi7Link link;
    const Bytes segment(60, 0x11);
    for (int i = 0; i < 121; ++i) {
        ASSERT_TRUE(link.protocol->CanSend());
        ASSERT_TRUE(link.protocol->Send(segment.data(), 60, SegmentMiddle)) << i;
    }
    EXPECT_FALSE(link.protocol->CanSend());
    EXPECT_FALSE(link.protocol->Send(segment.data(), 1, SegmentWhole));
    Vi7Link fresh;
    EXPECT_FALSE(fresh.protocol->Send(Bytes(61, 0).data(), 61, SegmentWhole)) << "longer than 60";
    EXPECT_FALSE(fresh.protocol->Send(segment.data(), 0, SegmentWhole)) << "would be read as a link-status unit";
    EXPECT_EQ(fresh.protocol->GetMaxSegmentSize(), 60);
}

TEST(Vi7Davirev, ExpressBytesBecomeExpressData)
{
    Vi7Link link;
    StrandErrorQueue errors;
    LayerEventQueue events;
    ExpressQueue express;
    link.protocol->SetQueues(&errors, &events, &express);
    link.Send(MakeFrame(7, 127, true, 127, true, {}, {0x81, 0x02, 0x33}));
    link.Send(MakeFrame(7, 127, true, 127, true, {}, {0x01, 0x02, 0x33}));  // bit 7 clear: no datum
    link.Poll(2);
    ExpressData datum;
    ASSERT_TRUE(express.Get(datum));
    EXPECT_EQ(datum.value, 0x0281);
    EXPECT_EQ(datum.extra, 0x33);
    EXPECT_FALSE(express.Get(datum));
}

TEST(Vi7Davirev, ReceiveRingDropsTheNewestFramesRatherThanOverwriting)
{
    Vi7Link link;
    link.BringUp();
    for (int i = 0; i < 100; ++i)
        link.SendFrame(127, true, 127, true);
    for (std::uint8_t fsn = 0; fsn < 127; ++fsn)
        link.SendFrame(127, true, fsn, true, Msu(SegmentWhole, {fsn}));
    link.Poll(400);
    const auto& got = link.layer3.segments;
    ASSERT_FALSE(got.empty());
    EXPECT_LT(got.size(), 127u) << "frames beyond the ring were dropped";
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].data, Bytes{static_cast<std::uint8_t>(i)}) << "in order, none overwritten";
}

TEST(Vi7Davirev, AlignmentAndProvingBetweenTwoEndpoints)
{
    LinkPair<CVI7DavirevLayer2> pair;
    ASSERT_TRUE(pair.Align());
    // Alignment runs out at 3000 ms, proving needs the first FISU (1000 ms later).
    EXPECT_GE(pair.clock.NowMs() - 1000, 4000);
    EXPECT_LE(pair.clock.NowMs() - 1000, 4010);
}

// Each end polled as the comm-link thread polls it: when bytes wait on its medium, or when the
// time the protocol gave after its last poll has run out. An idle link in service stays in service
// for ten seconds of its clock (every timer fired when due) while each end is polled a few times
// a second, not every 10 ms.
TEST(Vi7Davirev, AnIdleLinkIsPolledOnlyWhenAFrameWaitsOrItsNextTimerFallsDue)
{
    LinkPair<CVI7DavirevLayer2> pair;
    ASSERT_TRUE(pair.Align());
    constexpr int kMilliseconds = 10000;
    std::int64_t due[2] = {0, 0};
    int polls[2] = {0, 0};
    for (int elapsed = 0; elapsed < kMilliseconds; ++elapsed) {
        pair.clock.Advance(1);
        for (int side = 0; side < 2; ++side) {
            const std::int64_t now = pair.clock.NowMs();
            if (pair.media[side]->GetRxPending() == 0 && (due[side] < 0 || now < due[side]))
                continue;
            bool received = false, pending = false;
            pair.protocols[side]->Poll(received, pending);
            ++polls[side];
            const std::int32_t wait = pair.protocols[side]->TimerWaitMs();
            due[side] = wait == CLayer2::kNoTimerDue ? -1 : now + wait;
        }
    }
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(pair.protocols[side]->IsLinkUp()) << "every timer fired when it fell due";
        EXPECT_GT(polls[side], 0);
        EXPECT_LE(polls[side], kMilliseconds / 1000 * 5) << "polled " << polls[side] << " times";
    }
}

// A burst that reaches the medium at once (several frames in one read) is handed up whole before
// the comm-link thread waits again: frames still waiting to be processed are work to do now, not
// left for the next timer, which may be a second away.
TEST(Vi7Davirev, EveryFrameOfABurstIsHandedUpBeforeTheNextWait)
{
    Vi7Link link;
    link.BringUp();
    link.Run(1);  // the FISU timer runs: nothing else is due for a second
    constexpr std::uint8_t kBurst = 6;
    for (std::uint8_t fsn = 0; fsn < kBurst; ++fsn)
        link.SendFrame(127, true, fsn, true, Msu(SegmentWhole, {fsn}));
    // Polled as the comm-link thread polls: again while bytes wait on the medium or the protocol
    // has something to do now, with the clock standing still.
    int polls = 0;
    do {
        link.Poll();
        ++polls;
    } while (polls < 100 && (link.medium.GetRxPending() != 0 || link.protocol->TimerWaitMs() == 0));
    ASSERT_EQ(link.layer3.segments.size(), std::size_t{kBurst}) << "handed up before the wait of "
                                                                 << link.protocol->TimerWaitMs() << " ms";
    for (std::uint8_t fsn = 0; fsn < kBurst; ++fsn)
        EXPECT_EQ(link.layer3.segments[fsn].data, Bytes{fsn});
}

TEST(Vi7Davirev, DamagedMsuIsDroppedAndSentAgain)
{
    LinkPair<CVI7DavirevLayer2> pair;
    ASSERT_TRUE(pair.Align());
    int msusSeen = 0;
    pair.media[0]->corruptPercent = 100;
    pair.media[0]->eligible = [&](const std::uint8_t* frame, std::int32_t) { return frame[6] >= 2 && ++msusSeen == 3; };
    std::vector<Segment> sent;
    for (std::uint8_t i = 0; i < 6; ++i) {
        const Bytes segment(static_cast<std::size_t>(10 + i), i);
        ASSERT_TRUE(pair.protocols[0]->Send(segment.data(), static_cast<std::int32_t>(segment.size()), SegmentWhole));
        sent.push_back({SegmentWhole, segment});
    }
    ASSERT_TRUE(pair.RunUntil([&] { return pair.layer3[1].segments.size() >= sent.size(); }, 5000));
    pair.RunUntil([] { return false; }, 100);
    EXPECT_EQ(pair.media[0]->corrupted, 1);
    EXPECT_EQ(pair.layer3[1].segments, sent);
    EXPECT_TRUE(pair.protocols[0]->IsLinkUp() && pair.protocols[1]->IsLinkUp());
}

// Every timer follows the medium's bit rate.
class Vi7Timers : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(Vi7Timers, FollowTheBitRate)
{
    const std::int32_t rate = GetParam();
    {
        SCOPED_TRACE("aligning: proving after the alignment time although the peer sends only SIO");
        Vi7Link link(rate);
        link.SendLssu(SS7_STATUS_SIO);
        link.Poll();
        const int lssu = 3840000 / rate;
        const int took = MillisecondsUntil(link, [&] { return link.protocol->GetLinkState() == 2; }, 100000,
                                           [&](int elapsed) {
                                               if (elapsed % lssu == 0)
                                                   link.SendLssu(SS7_STATUS_SIO);
                                           });
        EXPECT_EQ(took, 57600000 / rate);
    }
    {
        SCOPED_TRACE("in service: a silent peer fails the link after the watchdog time");
        Vi7Link link(rate);
        link.BringUp();
        EXPECT_EQ(MillisecondsUntil(link, [&] { return !link.protocol->IsLinkUp(); }, 100000), 57600000 / rate);
    }
    {
        SCOPED_TRACE("an unacknowledged MSU fails the link after T7, though FISUs keep coming");
        Vi7Link link(rate);
        link.BringUp();
        const std::uint8_t byte = 1;
        link.protocol->Send(&byte, 1, SegmentWhole);
        link.Poll();
        ASSERT_TRUE(link.TakeFrames().back().IsMsu());
        const int fisu = 19200000 / rate;
        const int took = MillisecondsUntil(link, [&] { return !link.protocol->IsLinkUp(); }, 100000, [&](int elapsed) {
            if (elapsed % fisu == 0)
                link.SendFrame(127, true, 127, true);
        });
        EXPECT_EQ(took, 67200000 / rate);
    }
}

INSTANTIATE_TEST_SUITE_P(BitRates, Vi7Timers, ::testing::Values(19200, 9600, 38400));

TEST(Ss7Variant, ShortHeaderFramesAlignAndCarrySegments)
{
    ScriptedLink<CSS7Layer2> link;
    link.Poll();
    const Bytes first = link.wire->TakeAll(1);
    EXPECT_EQ(first, MakeFrame(4, 127, true, 127, true, {SS7_STATUS_SIOS}));
    EXPECT_EQ(first.size(), 7u);

    LinkPair<CSS7Layer2> pair;
    ASSERT_TRUE(pair.Align());
    const Bytes segment(60, 0x3C);
    ASSERT_TRUE(pair.protocols[1]->Send(segment.data(), 60, SegmentLast));
    ASSERT_TRUE(pair.RunUntil([&] { return !pair.layer3[0].segments.empty(); }, 100));
    EXPECT_EQ(pair.layer3[0].segments, (std::vector<Segment>{{SegmentLast, segment}}));
}

TEST(Ss7Variant, SnifferHandsUpEveryMsuAndSendsNothing)
{
    auto wire = std::make_shared<LoopbackWire>();
    RateLoopbackLayer1 medium(wire, 0);
    medium.Open();
    Layer2SS7Sniffer sniffer(&medium, nullptr);
    SegmentRecorder layer3;
    sniffer.SetLayer3(&layer3);
    EXPECT_TRUE(sniffer.IsLinkUp());
    EXPECT_FALSE(sniffer.CanSend());
    EXPECT_FALSE(sniffer.Send(Bytes{1}.data(), 1, SegmentWhole));

    Bytes stream = MakeFrame(4, 127, true, 127, true, {}) + MakeFrame(4, 127, true, 127, true, {SS7_STATUS_SIO}) +
                   MakeFrame(4, 3, false, 9, true, Msu(SegmentWhole, {7, 8})) +
                   MakeFrame(4, 3, false, 9, true, Msu(SegmentWhole, {7, 8}));  // no sequence check: both go up
    wire->Write(1, stream.data(), stream.size());
    bool anyReceived = false;
    for (int i = 0; i < 4; ++i) {
        bool received = false, pending = false;
        sniffer.Poll(received, pending);
        anyReceived |= received;
        EXPECT_FALSE(pending);
    }
    EXPECT_TRUE(anyReceived);
    EXPECT_EQ(layer3.segments, (std::vector<Segment>{{SegmentWhole, {7, 8}}, {SegmentWhole, {7, 8}}}));
    EXPECT_TRUE(wire->TakeAll(1).empty());
    wire->Drop();
    bool received = false, pending = false;
    sniffer.Poll(received, pending);  // a read error is ignored
    EXPECT_TRUE(sniffer.IsLinkUp());
}

// A segment-type byte outside 0 to 3 can only come from a damaged frame: the link and the
// sniffer drop it with their damaged-frame event and hand up the frames around it.
TEST(Ss7Variant, ASegmentTypeOutsideZeroToThreeIsADamagedFrame)
{
    const auto eventCodes = [](LayerEventQueue& events) {
        std::vector<std::int32_t> codes;
        for (const tag_LayerEvent& event : test_util::TakeAll(events))
            codes.push_back(event.code);
        return codes;
    };
    ScriptedLink<CSS7Layer2> link;
    link.BringUp();
    link.SendFrame(127, true, 0, true, Msu(7, {0x10, 0x11}));
    link.SendFrame(127, true, 1, true, Msu(SegmentWhole, {0x20}));
    link.Poll(3);
    EXPECT_EQ(link.layer3.segments, (std::vector<Segment>{{SegmentWhole, {0x20}}}));
    EXPECT_EQ(eventCodes(link.events), std::vector<std::int32_t>{kEventDamagedSignalUnit});

    auto wire = std::make_shared<LoopbackWire>();
    RateLoopbackLayer1 medium(wire, 0);
    medium.Open();
    Layer2SS7Sniffer sniffer(&medium, nullptr);
    SegmentRecorder layer3;
    LayerEventQueue events;
    sniffer.SetLayer3(&layer3);
    sniffer.SetQueues(nullptr, &events, nullptr);
    const Bytes stream = MakeFrame(4, 3, false, 9, true, Msu(7, {7, 8})) + MakeFrame(4, 3, false, 10, true, Msu(SegmentWhole, {9}));
    wire->Write(1, stream.data(), stream.size());
    for (int i = 0; i < 2; ++i) {
        bool received = false, pending = false;
        sniffer.Poll(received, pending);
    }
    EXPECT_EQ(layer3.segments, (std::vector<Segment>{{SegmentWhole, {9}}}));
    EXPECT_EQ(eventCodes(events), std::vector<std::int32_t>{kEventDamagedSignalUnit});
}

}  // namespace vi7davirev_test
}  // namespace ss7_test
