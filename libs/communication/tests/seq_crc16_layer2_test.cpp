/*
 * Runs the link protocols that number their frames and end them with a CRC-16 against a scripted
 * peer, partly as shared cases over a table of kinds and partly as one dialogue per protocol.
 * Build makes a rig, BringUp plays the peer's side of the start, and Feed delivers peer bytes and
 * polls. Answers are then read from the medium, user data from layer 3, and reports from the event
 * and error queues. These stores keep their content until taken, so a test empties them after the
 * start-up before it checks anything. Time moves on a manual clock, which lets timeouts be checked
 * to the millisecond.
 */
#include "communication/hlim_layer2.h"
#include "communication/smart_layer2.h"
#include "communication/srdb_layer2.h"
#include "communication/veltrane_layer2.h"

#include "scripted_medium_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace seq_crc16_layer2_test {

namespace {

using link_test::Bytes;
using link_test::ProtocolRig;
using link_test::Segment;

// Builds type, sequence number, data length and data, then lets the protocol's own code add the
// CRC. The length is a single byte, so data must not exceed 255 bytes.
Bytes Frame(std::uint8_t type, std::uint8_t sequence, const Bytes& data = {})
{
    Bytes record{type, sequence, static_cast<std::uint8_t>(data.size())};
    record.insert(record.end(), data.begin(), data.end());
    return CSeqCrc16Layer2::WithCrc(record.data(), record.size());
}

// A frame as handed up by Veltrane and SMART: without its CRC.
Bytes Record(std::uint8_t type, std::uint8_t sequence, const Bytes& data = {})
{
    Bytes frame = Frame(type, sequence, data);
    frame.resize(frame.size() - 2);
    return frame;
}

// A new kind needs a case in Name, Build, PeerAck and BringUp, and a place in kAllKinds. The two
// Veltrane kinds are one class in two roles, chosen by its option string.
enum class Kind { VeltraneConsole, VeltraneDataInterface, Smart, Hlim, Srdb };

const char* Name(Kind kind)
{
    switch (kind) {
    case Kind::VeltraneConsole: return "Veltrane";
    case Kind::VeltraneDataInterface: return "Veltrane SIM_DATAIF";
    case Kind::Smart: return "SMART";
    case Kind::Hlim: return "Hlim";
    case Kind::Srdb: return "SRDB";
    }
    return "";
}

std::unique_ptr<ProtocolRig> Build(Kind kind, std::int32_t bitRate = 19200, const char* options = nullptr)
{
    // Held by pointer because the protocol is built on the address of the rig's medium, which must
    // stay where it is.
    auto rig = std::make_unique<ProtocolRig>(bitRate);
    switch (kind) {
    case Kind::VeltraneConsole: rig->Attach(std::make_unique<CVeltraneLayer2>(&rig->medium, options)); break;
    // The role is itself the option, so the options argument has no effect for this kind.
    case Kind::VeltraneDataInterface: rig->Attach(std::make_unique<CVeltraneLayer2>(&rig->medium, "SIM_DATAIF")); break;
    case Kind::Smart: rig->Attach(std::make_unique<CSMARTLayer2>(&rig->medium, options)); break;
    case Kind::Hlim: rig->Attach(std::make_unique<CHlimLayer2>(&rig->medium, options)); break;
    case Kind::Srdb: rig->Attach(std::make_unique<CSRDBLayer2>(&rig->medium, options)); break;
    }
    return rig;
}

// Feeds the bytes and polls while the protocol goes on reading them.
void Feed(ProtocolRig& rig, const Bytes& bytes)
{
    // Polls at least once, then again only while bytes remain and the last poll took some. A
    // protocol that has stopped reading therefore ends the loop instead of hanging the test.
    rig.medium.Feed(bytes);
    std::int32_t before = 0;
    do {
        before = rig.medium.GetRxPending();
        rig.Poll();
    } while (rig.medium.GetRxPending() > 0 && rig.medium.GetRxPending() < before);
}

// The peer's acknowledgement of this end's frames.
Bytes PeerAck(Kind kind)
{
    switch (kind) {
    case Kind::VeltraneConsole: return Frame(1, 0);
    case Kind::VeltraneDataInterface: return Frame(2, 0);
    case Kind::Smart: return Frame(1, 0);
    case Kind::Hlim: return Frame(128, 0);
    case Kind::Srdb: return Frame(6, 0);
    }
    return {};
}

// Brings the link up the way each peer does, leaving no frame awaiting its acknowledgement.
void BringUp(Kind kind, ProtocolRig& rig)
{
    switch (kind) {
    case Kind::VeltraneConsole:
    case Kind::VeltraneDataInterface:
        Feed(rig, Frame(0x20, 5));  // any frame makes a link that is down send its connect request
        Feed(rig, PeerAck(kind));   // the acknowledgement of the connect request brings it up
        Feed(rig, PeerAck(kind));   // (and this one ends its wait)
        break;
    // SMART needs no connect request: it acknowledges this frame with its number 0 and is up.
    case Kind::Smart: Feed(rig, Frame(0x20, 5)); break;
    case Kind::Hlim: Feed(rig, PeerAck(kind)); break;
    case Kind::Srdb:
        // The first poll sends this end's 'R'. The peer's 'R' then brings the link up and is
        // acknowledged with number 1.
        rig.Poll();
        Feed(rig, Frame('R', 0));
        break;
    }
    // A fatal assertion leaves only this helper, so after a failure here the calling test still
    // runs on.
    ASSERT_TRUE(rig.protocol->IsLinkUp()) << Name(kind);
}

// A user segment for the protocol: a frame without CRC for Veltrane and SMART, data otherwise.
Bytes UserSegment(Kind kind, const Bytes& data)
{
    // Hlim and SRDB add the header themselves. The other kinds expect the header in the segment,
    // and its sequence number of 0 is only a placeholder that gets replaced on sending.
    if (kind == Kind::Hlim || kind == Kind::Srdb)
        return data;
    return Record(kind == Kind::VeltraneDataInterface ? 0x90 : 0x40, 0, data);
}

bool SendSegment(ProtocolRig& rig, const Bytes& segment)
{
    // Success means the segment was accepted, not that it was written; the frame reaches the
    // medium in a later poll.
    return rig.protocol->Send(segment.data(), static_cast<std::int32_t>(segment.size()), 0);
}

const Kind kAllKinds[] = {Kind::VeltraneConsole, Kind::VeltraneDataInterface, Kind::Smart, Kind::Hlim, Kind::Srdb};

// The other tests compare against Frame, which uses the protocol's own CRC code and so would hide
// an error in it. The literal bytes here pin the value, 0xD8DC, and its byte order.
TEST(SeqCrc16Layer2, FrameCarriesCrcHighByteFirst)
{
    EXPECT_EQ(Frame(0x12, 0x34), (Bytes{0x12, 0x34, 0x00, 0xD8, 0xDC}));
}

TEST(SeqCrc16Layer2, FrameWithABadCrcIsDroppedWithoutAnswer)
{
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(Name(kind));
        auto rig = Build(kind);
        // SRDB sends its 'R' on the first poll. Taking it away here keeps it from being counted as
        // an answer to the bad frame.
        rig->Poll();
        rig->medium.TakeWrites();
        Bytes bad = Frame(0x12, 0x34);
        // Flips one bit in the low CRC byte, 0xDC to 0xDD; the type, number and length stay valid,
        // so only the CRC check can reject the frame.
        bad[4] ^= 0x01;
        Feed(*rig, bad);
        EXPECT_EQ(rig->TakeEvents(), std::vector<std::int32_t>{4096});
        EXPECT_TRUE(rig->medium.TakeWrites().empty());
        // The good frame gets the protocol's answer.
        Feed(*rig, Frame(0x12, 0x34));
        EXPECT_TRUE(rig->TakeEvents().empty());
        EXPECT_EQ(rig->medium.TakeWrites().size(), 1u);
    }
}

TEST(SeqCrc16Layer2, SequenceNumbersWrapWithinTheirRange)
{
    // The range is inclusive at both ends: after high comes low again.
    struct Case {
        Kind kind;
        int low;
        int high;
        int firstData;  // after the frames the link start-up used
    };
    const Case cases[] = {
        {Kind::VeltraneConsole, 128, 252, 130},  // the connect request took 129
        {Kind::VeltraneDataInterface, 1, 126, 3},
        {Kind::Smart, 0, 254, 1},                // the acknowledgement of the opening frame took 0
        {Kind::Hlim, 128, 253, 129},
        {Kind::Srdb, 0, 127, 2},                 // the acknowledgement of 'R' took 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.kind));
        auto rig = Build(c.kind);
        BringUp(c.kind, *rig);
        rig->medium.TakeWrites();
        int expected = c.firstData;
        // The largest range, SMART's 0 to 254, has 255 numbers, so 300 frames take every kind past
        // its wrap. SMART starts at 1, sends 254 in round 253 and 0 in round 254.
        for (int i = 0; i < 300; ++i) {
            ASSERT_TRUE(SendSegment(*rig, UserSegment(c.kind, {'d'})));
            rig->Poll();
            const auto writes = rig->medium.TakeWrites();
            ASSERT_EQ(writes.size(), 1u) << i;
            // Byte 1 of a frame is its sequence number.
            ASSERT_EQ(writes[0][1], expected) << i;
            expected = expected == c.high ? c.low : expected + 1;
            // Without this acknowledgement the frame would stay outstanding, and the next round
            // would not see its own frame go out.
            Feed(*rig, PeerAck(c.kind));
        }
    }
}

TEST(SeqCrc16Layer2, FirstFrameSequences)
{
    // Veltrane's console role starts at 129 (its connect request), SMART at 0.
    auto veltrane = Build(Kind::VeltraneConsole);
    // The range begins at 128, yet the first number used is 129; 128 turns up only after a wrap.
    Feed(*veltrane, Frame(0x20, 5));
    EXPECT_EQ(veltrane->medium.TakeWrites(), std::vector<Bytes>{Frame(1, 129)});
    auto smart = Build(Kind::Smart);
    Feed(*smart, Frame(0x20, 5));
    EXPECT_EQ(smart->medium.TakeWrites(), std::vector<Bytes>{Frame(1, 0)});
}

TEST(SeqCrc16Layer2, SrdbResetExchange)
{
    auto rig = Build(Kind::Srdb);
    rig->Poll();
    // The reset carries 0xFF, which lies outside the range 0 to 127, and uses up no number: the
    // first acknowledgement below still gets 1.
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame('R', 0xFF)});
    // While down, every frame but 'R' is answered with 'R'.
    Feed(*rig, Frame('Z', 0x80, {'x'}));
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame('R', 0xFF)});
    EXPECT_FALSE(rig->protocol->IsLinkUp());

    Feed(*rig, Frame('R', 0));
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(6, 1)});
    EXPECT_TRUE(rig->protocol->IsLinkUp());

    Feed(*rig, Frame('Z', 5, {'l', 'o', 'w'}));  // not the peer's range: ignored
    EXPECT_TRUE(rig->medium.TakeWrites().empty());
    EXPECT_TRUE(rig->layer3.Take().empty());

    // Number 0x85 is accepted where 5 was ignored: the peer numbers its frames with the high bit
    // set, this end without it.
    Feed(*rig, Frame('Z', 0x85, {'a', 'b', 'c'}));
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(6, 2)});
    EXPECT_EQ(rig->layer3.Take(), (std::vector<Segment>{{0, {'a', 'b', 'c'}}}));
    Feed(*rig, Frame('Z', 0x85, {'a', 'b', 'c'}));  // a repetition: acknowledged only
    // The acknowledgement of a repetition takes a fresh number as well, 3 after 2.
    // Acknowledgements, data and keep-alives share one counter, hence 4 for the data and 5 for the
    // keep-alive below.
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(6, 3)});
    EXPECT_TRUE(rig->layer3.Take().empty());

    // Data goes as 'Z'; up, the keep-alive is 'H', 5 s after the last frame that reloaded it.
    const Bytes data = {'u', 's', 'e', 'r'};
    SendSegment(*rig, data);
    rig->Poll();
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame('Z', 4, data)});
    // Ends the wait for an acknowledgement; otherwise the 'Z' frame would be repeated after 1000
    // ms and spoil the check for silence.
    Feed(*rig, Frame(6, 0x90));
    rig->AdvanceAndPoll(4999);
    EXPECT_TRUE(rig->medium.TakeWrites().empty());
    rig->AdvanceAndPoll(1);
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame('H', 5)});
}

TEST(SeqCrc16Layer2, UnansweredFrameIsRetransmittedThenTheLinkGivenUp)
{
    struct Case {
        Kind kind;
        // Counts the first sending too, so 5 means one sending and four repetitions.
        int transmissions;
        std::int64_t interval;
    };
    const Case cases[] = {
        {Kind::VeltraneConsole, 5, 3000},
        {Kind::Smart, 8, 3000},
        {Kind::Hlim, 5, 3500},
        {Kind::Srdb, 4, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.kind));
        auto rig = Build(c.kind);
        BringUp(c.kind, *rig);
        rig->medium.TakeWrites();
        ASSERT_TRUE(SendSegment(*rig, UserSegment(c.kind, {'d'})));
        rig->Poll();
        const auto first = rig->medium.TakeWrites();
        ASSERT_EQ(first.size(), 1u);
        // For Hlim the repetitions come at 3500, 7000, 10500 and 14000 ms, each checked to be
        // absent one millisecond earlier. Each must equal the first frame byte for byte, sequence
        // number included.
        for (int i = 1; i < c.transmissions; ++i) {
            rig->AdvanceAndPoll(c.interval - 1);
            EXPECT_TRUE(rig->medium.TakeWrites().empty());
            rig->AdvanceAndPoll(1);
            EXPECT_EQ(rig->medium.TakeWrites(), first) << i;
        }
        // The last repetition still gets a full interval to be answered. SRDB, with 4 sendings
        // 1000 ms apart, is up at 3000 ms and down at 4000.
        EXPECT_TRUE(rig->protocol->IsLinkUp());
        rig->AdvanceAndPoll(c.interval);
        EXPECT_FALSE(rig->protocol->IsLinkUp());
    }
}

TEST(SeqCrc16Layer2, FailedLinkStopsAllButHlim)
{
    for (Kind kind : {Kind::Smart, Kind::Hlim}) {
        SCOPED_TRACE(Name(kind));
        auto rig = Build(kind);
        BringUp(kind, *rig);
        rig->medium.TakeWrites();
        // Read now answers -1, which takes the link down at the next poll, without any
        // retransmissions first.
        rig->medium.failRead = true;
        rig->Poll();
        EXPECT_FALSE(rig->protocol->IsLinkUp());
        rig->medium.failRead = false;
        Feed(*rig, PeerAck(kind));
        // Hlim comes up again with the peer's acknowledgement; SMART waits for a new connection.
        EXPECT_EQ(rig->protocol->IsLinkUp(), kind == Kind::Hlim);
        // A minute is far beyond the 5 s keep-alive of SMART, so its silence shows that it has
        // stopped, not that it is waiting.
        rig->AdvanceAndPoll(60000);
        EXPECT_EQ(rig->medium.TakeWrites().empty(), kind != Kind::Hlim);
    }
}

TEST(SeqCrc16Layer2, HlimOnASlowLine)
{
    auto rig = Build(Kind::Hlim, 4800);
    // At 4800 bit/s an idle Hlim sends its first frame after 10 s and, unanswered, repeats it
    // after 7 s, twice the 3500 ms it waits at 19200.
    rig->AdvanceAndPoll(9999);
    EXPECT_TRUE(rig->medium.TakeWrites().empty());
    rig->AdvanceAndPoll(1);
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(132, 129)});
    rig->AdvanceAndPoll(6999);
    EXPECT_TRUE(rig->medium.TakeWrites().empty());
    rig->AdvanceAndPoll(1);
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(132, 129)});
    Feed(*rig, Frame(128, 0));
    EXPECT_TRUE(rig->protocol->IsLinkUp());

    // Two bytes of a frame that never continues. The timeout is reported only once more than 3600
    // ms have passed: nothing at 3600, event 4097 at 3601.
    Feed(*rig, {129, 7});
    rig->AdvanceAndPoll(3600);
    EXPECT_TRUE(rig->TakeEvents().empty());
    rig->AdvanceAndPoll(1);
    EXPECT_EQ(rig->TakeEvents(), std::vector<std::int32_t>{4097});
}

TEST(SeqCrc16Layer2, HlimAcknowledgesAndHandsUpData)
{
    auto rig = Build(Kind::Hlim);
    Feed(*rig, Frame(129, 200, {}));  // no data: only acknowledged, with the last stored number
    // No data has been stored yet, so the number acknowledged is 255 and not the 200 just
    // received. An empty frame does not bring the link up either.
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(130, 255)});
    EXPECT_FALSE(rig->protocol->IsLinkUp());
    Feed(*rig, Frame(129, 200, {'h', 'i'}));
    EXPECT_TRUE(rig->protocol->IsLinkUp());
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(130, 200)});
    EXPECT_EQ(rig->layer3.Take(), (std::vector<Segment>{{0, {'h', 'i'}}}));
    Feed(*rig, Frame(129, 200, {'h', 'i'}));
    // The repetition is acknowledged again, since the peer may have missed the first answer, but
    // it is not handed up twice.
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(130, 200)});
    EXPECT_TRUE(rig->layer3.Take().empty());
    SendSegment(*rig, {'o', 'u', 't'});
    rig->Poll();
    // Hlim's acknowledgements carry the peer's number and use none of its own, so the first data
    // frame still gets 129.
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(132, 129, {'o', 'u', 't'})});
}

TEST(SeqCrc16Layer2, FrameTimeoutThenAGoodFrameDeliversItIntact)
{
    auto rig = Build(Kind::Hlim);
    // Announces four data bytes but brings two. If the fragment were kept, the first two bytes of
    // the next frame, 129 and 2, would be taken as its missing data.
    Feed(*rig, {129, 1, 4, 'p', 'a'});
    rig->AdvanceAndPoll(1801);
    EXPECT_EQ(rig->TakeEvents(), std::vector<std::int32_t>{4097});
    Feed(*rig, Frame(129, 2, {'g', 'o', 'o', 'd'}));
    EXPECT_EQ(rig->layer3.Take(), (std::vector<Segment>{{0, {'g', 'o', 'o', 'd'}}}));
}

TEST(SeqCrc16Layer2, LengthsBeyondTheBufferAreFramingErrors)
{
    struct Case {
        Kind kind;
        int maxData;
    };
    // These are data bytes only; with three header and two CRC bytes, Veltrane's longest frame is
    // 49 bytes and SRDB's 247.
    const Case cases[] = {{Kind::VeltraneConsole, 44}, {Kind::Smart, 62}, {Kind::Hlim, 61}, {Kind::Srdb, 242}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.kind));
        auto rig = Build(c.kind);
        BringUp(c.kind, *rig);
        rig->TakeEvents();
        rig->layer3.Take();
        // The longest frame is received whole ...
        const std::uint8_t type = c.kind == Kind::Hlim ? 129 : c.kind == Kind::Srdb ? 'Z' : 0x40;
        // The number 0x90 has its high bit set because SRDB ignores data numbered in the lower
        // half.
        Feed(*rig, Frame(type, 0x90, Bytes(static_cast<std::size_t>(c.maxData), 'x')));
        EXPECT_TRUE(rig->TakeEvents().empty());
        EXPECT_EQ(rig->layer3.Take().size(), 1u);
        // ... one byte longer is dropped at its length byte.
        Feed(*rig, {type, 0x91, static_cast<std::uint8_t>(c.maxData + 1)});
        EXPECT_EQ(rig->TakeEvents(), std::vector<std::int32_t>{4096});
        // The sender refuses what it could not frame.
        const Bytes tooLong = UserSegment(c.kind, Bytes(static_cast<std::size_t>(c.maxData + 1), 'y'));
        // For Veltrane the refused segment is 48 bytes, 3 of header and 45 of data, with a correct
        // length byte, so it fails on its size and not on its form.
        EXPECT_FALSE(SendSegment(*rig, tooLong));
    }
}

TEST(SeqCrc16Layer2, VeltraneAndSmartRefuseSegmentsThatAreNotFrames)
{
    for (Kind kind : {Kind::VeltraneConsole, Kind::Smart}) {
        SCOPED_TRACE(Name(kind));
        auto rig = Build(kind);
        Bytes segment(10, 0);
        segment[2] = 6;  // 10 != 6 + 3
        EXPECT_FALSE(SendSegment(*rig, segment));
        // Two bytes are too short to hold even the length byte.
        EXPECT_FALSE(SendSegment(*rig, {1, 2}));
        const auto errors = rig->TakeErrors();
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[0].code, 4100);
        EXPECT_EQ(errors[0].value, 0);
        segment.resize(9);
        EXPECT_TRUE(SendSegment(*rig, segment));
        // The same valid bytes are refused when the last argument is 2 instead of 0, and they take
        // no place in the queue.
        EXPECT_FALSE(rig->protocol->Send(segment.data(), 9, 2));
        EXPECT_TRUE(SendSegment(*rig, segment));
        EXPECT_TRUE(SendSegment(*rig, segment));
        // Nothing has been polled, so the three accepted segments are all still waiting. That
        // fills the queue, and the fourth is refused.
        EXPECT_FALSE(rig->protocol->CanSend());
        EXPECT_FALSE(SendSegment(*rig, segment));
    }
}

TEST(SeqCrc16Layer2, VeltraneConsoleHandling)
{
    auto rig = Build(Kind::VeltraneConsole);
    BringUp(Kind::VeltraneConsole, *rig);
    rig->medium.TakeWrites();

    Feed(*rig, Frame(0x40, 0x10, {'a'}));
    // Veltrane acknowledges with the peer's own number, unlike SMART and SRDB, which number their
    // acknowledgements themselves.
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(2, 0x10)});
    EXPECT_EQ(rig->layer3.Take(), (std::vector<Segment>{{0, Record(0x40, 0x10, {'a'})}}));
    Feed(*rig, Frame(0x40, 0x10, {'a'}));  // repeated
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(2, 0x10)});
    Feed(*rig, Frame(2, 0x11));  // the peer's keep-alive
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(2, 0x11)});
    // Covers both frames before it: neither the repetition nor the keep-alive may reach layer 3.
    EXPECT_TRUE(rig->layer3.Take().empty());
    Feed(*rig, Frame(3, 0x12));  // the peer starts over: acknowledged, and the link goes down
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(2, 0x12)});
    EXPECT_FALSE(rig->protocol->IsLinkUp());
}

TEST(SeqCrc16Layer2, VeltraneDataInterfaceHandling)
{
    auto rig = Build(Kind::VeltraneDataInterface);
    // Its keep-alive (type 2) is sent once, with its retransmissions, while the link is down.
    rig->AdvanceAndPoll(5000);
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(2, 2)});
    for (int i = 0; i < 4; ++i)
        rig->AdvanceAndPoll(3000);
    // Four repetitions after the first sending make five in all, the same limit as for data. The
    // long silence after them shows that the keep-alive is not started again while the link is
    // down.
    EXPECT_EQ(rig->medium.TakeWrites().size(), 4u);
    rig->AdvanceAndPoll(30000);
    EXPECT_TRUE(rig->medium.TakeWrites().empty());

    BringUp(Kind::VeltraneDataInterface, *rig);
    rig->medium.TakeWrites();
    Feed(*rig, Frame(0x85, 0x20, {'u'}));
    // The type of the acknowledgement follows the type received: 0x85 gets 128, while 0x40 and 3
    // get 1.
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(128, 0x20)});
    EXPECT_EQ(rig->layer3.Take(), (std::vector<Segment>{{0, Record(0x85, 0x20, {'u'})}}));
    Feed(*rig, Frame(0x40, 0x21, {'v'}));
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(1, 0x21)});
    EXPECT_EQ(rig->layer3.Take().size(), 1u);
    Feed(*rig, Frame(3, 0x22));  // the console's keep-alive
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(1, 0x22)});
    EXPECT_TRUE(rig->layer3.Take().empty());
    // Type 3 is a mere keep-alive in this role; in the console role the same type takes the link
    // down.
    EXPECT_TRUE(rig->protocol->IsLinkUp());
}

TEST(SeqCrc16Layer2, SmartHandling)
{
    auto rig = Build(Kind::Smart);
    rig->AdvanceAndPoll(5000);  // keep-alives run while down too
    // The keep-alive uses number 0, so the acknowledgements below carry 1 and 2.
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(2, 0)});
    Feed(*rig, Frame(1, 9));
    EXPECT_TRUE(rig->protocol->IsLinkUp());
    Feed(*rig, Frame(2, 9));  // the peer's keep-alive: acknowledged (new number), not handed up
    // Exactly one frame in the medium also shows that the peer's acknowledgement before it got no
    // answer.
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(1, 1)});
    Feed(*rig, Frame(0x40, 10, {'s'}));
    EXPECT_EQ(rig->medium.TakeWrites(), std::vector<Bytes>{Frame(1, 2)});
    EXPECT_EQ(rig->layer3.Take(), (std::vector<Segment>{{0, Record(0x40, 10, {'s'})}}));
}

TEST(SeqCrc16Layer2, SmartStartupDialogue)
{
    // For each answer of the peer, the event and error codes it must raise and whether it
    // completes the start-up.
    struct Case {
        std::uint8_t answer;
        std::vector<std::int32_t> events;
        std::vector<std::int32_t> errors;
        bool done;
    };
    const Case cases[] = {
        {0x81, {4101}, {}, true},
        {0x82, {}, {4102}, false},
        {0x84, {4100}, {}, false},
        {0x8F, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        ProtocolRig rig;
        const std::int64_t start = rig.clock.NowMs();
        rig.Attach(std::make_unique<CSMARTLayer2>(&rig.medium, "DED_HLIM 20"));
        auto& smart = static_cast<CSMARTLayer2&>(*rig.protocol);
        EXPECT_EQ(rig.clock.NowMs() - start, 1200);  // the constructor's pauses
        // The option asks for 20 and 15 comes out; the same 15 is the fourth data byte of the
        // second frame below. Without a number the parameter is 3.
        EXPECT_EQ(smart.GetStartupParameter(), 15);
        EXPECT_EQ(rig.medium.TakeWrites(),
                  (std::vector<Bytes>{Frame(0x83, 0), Frame(0x86, 1, {13, 5, 6, 15, 0})}));
        Feed(rig, Frame(c.answer, 0));
        EXPECT_EQ(rig.TakeEvents(), c.events);
        std::vector<std::int32_t> errors;
        for (const auto& e : rig.TakeErrors())
            errors.push_back(e.code);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(smart.IsStartupDone(), c.done);
        EXPECT_TRUE(rig.medium.TakeWrites().empty());  // start-up answers are not acknowledged
        EXPECT_FALSE(smart.IsLinkUp());

        // Deleting the protocol signs off.
        rig.protocol.reset();
        EXPECT_EQ(rig.medium.TakeWrites().size(), 1u);
    }
}

TEST(SeqCrc16Layer2, SmartStartupTimesOut)
{
    auto rig = Build(Kind::Smart, 19200, "DED_HLIM");
    EXPECT_EQ(static_cast<CSMARTLayer2&>(*rig->protocol).GetStartupParameter(), 3);
    // The 10 s run from here, after construction, so the pauses of the constructor do not shorten
    // them.
    rig->AdvanceAndPoll(9999);
    EXPECT_TRUE(rig->TakeErrors().empty());
    rig->AdvanceAndPoll(1);
    const auto errors = rig->TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 4103);
    rig->AdvanceAndPoll(20000);
    // The timeout is reported once, not again for every further 10 s without an answer.
    EXPECT_TRUE(rig->TakeErrors().empty());
}

}  // namespace

namespace {

// Over a medium that takes at most eight bytes a call a data frame still goes out whole and once;
// over one that takes nothing it is reported once and counts as a try: it awaits its
// acknowledgement and goes out again, the same frame, when the medium takes frames again.
TEST(SeqCrc16Layer2, AFrameGoesOutWholeOrIsKeptForLater)
{
    const Bytes data(20, 'd');
    for (const Kind kind : kAllKinds) {
        SCOPED_TRACE(Name(kind));
        // A second rig, brought up the same way, has its counter at the same number, so its frame
        // is what the tested rig must send byte for byte.
        auto reference = Build(kind);
        BringUp(kind, *reference);
        reference->medium.TakeWrites();
        ASSERT_TRUE(SendSegment(*reference, UserSegment(kind, data)));
        reference->Poll();
        const Bytes frame = reference->medium.TakeWritten();
        ASSERT_GT(frame.size(), 20u);

        auto rig = Build(kind);
        BringUp(kind, *rig);
        rig->medium.TakeWrites();
        rig->TakeErrors();
        rig->medium.refuseWrites = true;
        ASSERT_TRUE(SendSegment(*rig, UserSegment(kind, data)));
        // The clock stands still during these polls, so no retransmission falls due and one
        // refusal may give only one report.
        for (int poll = 0; poll < 3; ++poll)
            rig->Poll();
        const auto errors = rig->TakeErrors();
        ASSERT_EQ(errors.size(), 1u) << "one report however many polls tried";
        EXPECT_EQ(errors[0].code, CLayer2::kErrorFrameNotWritten);

        rig->medium.refuseWrites = false;
        rig->medium.maxPerWrite = 8;
        std::vector<Bytes> writes;
        // Steps of 10 ms stop at the first poll that writes, well before a further repetition is
        // due. The bound of 60 s only keeps a failing test from running forever.
        for (int step = 0; step < 6000 && writes.empty(); ++step) {
            rig->AdvanceAndPoll(10);
            writes = rig->medium.TakeWrites();
        }
        // The frame is 25 bytes, 20 of data and 5 around them, so at eight bytes a call it has to
        // arrive in several pieces.
        EXPECT_GT(writes.size(), 1u);
        Bytes joined;
        for (const Bytes& piece : writes)
            joined.insert(joined.end(), piece.begin(), piece.end());
        // All pieces come from a single poll, so equality also shows that a frame is not left half
        // written between polls.
        EXPECT_EQ(joined, frame) << "the same frame, with the sequence number of the refused try";
        EXPECT_TRUE(rig->TakeErrors().empty());
        rig->Poll();
        EXPECT_TRUE(rig->medium.TakeWrites().empty()) << "sent once";
    }
}

// A medium that takes nothing (its line gone): the data frame it refuses counts as a try, as an
// unanswered one does, and the link is given up after the retransmissions.
TEST(SeqCrc16Layer2, AMediumThatTakesNothingEndsTheLinkAfterTheRetransmissions)
{
    for (const Kind kind : kAllKinds) {
        SCOPED_TRACE(Name(kind));
        auto rig = Build(kind);
        BringUp(kind, *rig);
        rig->medium.refuseWrites = true;
        ASSERT_TRUE(SendSegment(*rig, UserSegment(kind, Bytes(4, 'd'))));
        bool down = false;
        // Allows up to 600 s of manual time but ends as soon as the link is down. SMART takes the
        // longest, 8 tries at 3000 ms, about 24 s or 2400 steps.
        for (int step = 0; step < 60000 && !down; ++step) {
            rig->AdvanceAndPoll(10);
            down = !rig->protocol->IsLinkUp();
        }
        EXPECT_TRUE(down);
    }
}

}  // namespace

}  // namespace seq_crc16_layer2_test
