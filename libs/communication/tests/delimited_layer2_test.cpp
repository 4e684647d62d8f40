/*
 * Tests three link protocols that need no handshake. TelCo wraps short records in STX, an XOR
 * check byte and ETX; FormFeed cuts incoming pages at form feeds and cannot send; Transparent
 * passes bytes through in pieces of at most 1460. Most tests drive the protocol alone on a
 * scripted medium, where a poll performs the reads and writes. Two others run a whole
 * RecordingStrand over a loopback wire and wait for its callbacks.
 */
#include "communication/checksum.h"
#include "communication/formfeed_layer2.h"
#include "communication/telco_layer2.h"
#include "communication/transparent_layer2.h"
#include "scripted_medium_fixture.h"

#include <gtest/gtest.h>

#include <numeric>

namespace delimited_layer2_test {

namespace {

using link_test::Bytes;
using link_test::Concat;
using link_test::Counting;
using link_test::Rig;
using link_test::Segment;
using strand_test::Callback;
using strand_test::RecordingStrand;

constexpr std::uint8_t STX = 0x02;
constexpr std::uint8_t ETX = 0x03;
constexpr std::uint8_t FF = 0x0C;

// Strips the segments to their data and checks on the way that each has type 0, the type these
// protocols hand up.
std::vector<Bytes> Data(const std::vector<Segment>& segments)
{
    std::vector<Bytes> data;
    for (const Segment& segment : segments) {
        EXPECT_EQ(segment.type, 0);
        data.push_back(segment.data);
    }
    return data;
}

// ---- TelCo ----

TEST(TelCoLayer2, CheckByteDecidesWhetherFrameIsHandedUp)
{
    struct Case {
        const char* what;
        Bytes stream;
        std::vector<Bytes> handedUp;
    };
    // The check byte is the XOR of the data: 0x41 ^ 0x43 = 0x02. The last byte before ETX is taken
    // as the check, so an STX inside a frame is plain data. The largest record has 27 data bytes
    // and a check byte, 28 in all; 27 equal bytes XOR to the byte itself, here 0x11.
    const Case cases[] = {
        {"good check", {STX, 0x41, 0x43, 0x02, ETX}, {{0x41, 0x43}}},
        {"bad check", {STX, 0x41, 0x43, 0x05, ETX}, {}},
        // 0x41 XOR 0x42 is ETX: the check byte ends the frame early and it fails its check.
        {"check equal to ETX", {STX, 0x41, 0x42, 0x03, ETX}, {}},
        {"no data", {STX, 0x00, ETX}, {}},
        {"noise around frames", {0x55, ETX, STX, 0x10, 0x11, ETX, 0x66, STX, 0x02, 0x07, 0x05, ETX}, {{0x02, 0x07}}},
        {"STX inside the data", {STX, STX, 0x04, 0x06, ETX}, {{STX, 0x04}}},
        {"largest record", Concat({{STX}, Bytes(27, 0x11), {0x11}, {ETX}}), {Bytes(27, 0x11)}},
        {"29 bytes without ETX", Concat({{STX}, Bytes(28, 0x11), {0x11, 0x11, ETX}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig<CTelCoLayer2> rig;
        rig.medium.Feed(c.stream);
        // Further polls show that a frame is handed up once and not again.
        for (int i = 0; i < 3; ++i)
            rig.Poll();
        EXPECT_EQ(Data(rig.layer3.Take()), c.handedUp);
        EXPECT_TRUE(rig.TakeEvents().empty());
    }
}

TEST(TelCoLayer2, InterruptedFrameIsDroppedAfter1200ms)
{
    for (const bool interrupted : {false, true}) {
        Rig<CTelCoLayer2> rig;
        rig.medium.Feed({STX, 0x41});
        rig.Poll();
        // Exactly 1200 ms still continues the frame, and 0x41 ^ 0x41 = 0x00 passes the check. One
        // millisecond more drops its start, and the late bytes are then noise outside a frame.
        rig.AdvanceAndPoll(interrupted ? 1201 : 1200);
        rig.medium.Feed({0x41, 0x00, ETX});
        rig.Poll();
        const std::vector<Bytes> expected = interrupted ? std::vector<Bytes>{} : std::vector<Bytes>{{0x41, 0x41}};
        EXPECT_EQ(Data(rig.layer3.Take()), expected);
    }
}

TEST(TelCoLayer2, SendsOneFramePerPollAndRefusesWhatItCannotCarry)
{
    Rig<CTelCoLayer2> rig;
    // 25 data bytes are the most that Send takes, fewer than the 27 accepted on receipt. With STX,
    // check and ETX the frame has 28 bytes.
    const Bytes longest = Counting(25, 0x20);
    ASSERT_TRUE(rig.protocol->Send(longest.data(), 25, 0));
    const Bytes small{0x41, 0x43};
    ASSERT_TRUE(rig.protocol->Send(small.data(), 2, 0));
    rig.Poll();
    const auto first = rig.medium.TakeWrites();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].size(), 28u);
    EXPECT_EQ(first[0], Concat({{STX}, longest, {xor_checksum(longest.data(), 25)}, {ETX}}));
    EXPECT_TRUE(rig.pending);
    rig.Poll();
    EXPECT_EQ(rig.medium.TakeWrites(), (std::vector<Bytes>{{STX, 0x41, 0x43, 0x02, ETX}}));
    EXPECT_FALSE(rig.pending);

    // An ETX in the data, or a check byte equal to ETX (0x41 ^ 0x42 = 0x03), would end the frame
    // early at the peer, so Send refuses both.
    const Bytes withEtx{0x41, ETX, 0x42};
    const Bytes xorIsEtx{0x41, 0x42};
    const Bytes tooLong(26, 0x11);
    EXPECT_FALSE(rig.protocol->Send(withEtx.data(), 3, 0));
    EXPECT_FALSE(rig.protocol->Send(xorIsEtx.data(), 2, 0));
    EXPECT_FALSE(rig.protocol->Send(tooLong.data(), 26, 0));
    EXPECT_FALSE(rig.protocol->Send(small.data(), 0, 0));
    EXPECT_FALSE(rig.protocol->Send(small.data(), 2, 1));
    // Three records fill the queue; the refused ones above took no place in it.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(rig.protocol->Send(small.data(), 2, 0));
    EXPECT_FALSE(rig.protocol->CanSend());
    EXPECT_FALSE(rig.protocol->Send(small.data(), 2, 0));
}

// ---- FormFeed ----

TEST(FormFeedLayer2, PagesAreCutAtFormFeedsWithEventsForStrayAndExcessBytes)
{
    struct Case {
        const char* what;
        Bytes stream;
        std::vector<Bytes> pages;
        std::vector<std::int32_t> events;
    };
    const Bytes page1{'p', '1'};
    const Bytes page2{'p', '2', '!'};
    // Each page needs its own opening form feed, as a closing one does not open the next: in FF p1
    // FF p2 FF, p2 is stray and causes event 4109. Repeated form feeds just leave an empty page
    // open. Of 1100 bytes the first 1024 come up as a page, and the other 76 are dropped with a
    // single event 4108.
    const Case cases[] = {
        {"one page", {FF, 'a', 'b', FF}, {{'a', 'b'}}, {}},
        {"two pages, each opened", Concat({{FF}, page1, {FF, FF}, page2, {FF}}), {page1, page2}, {}},
        {"second page not opened", Concat({{FF}, page1, {FF}, page2, {FF}}), {page1}, {4109}},
        {"bytes before the first form feed", Concat({page2, {FF}, page1, {FF}}), {page1}, {4109}},
        {"empty pages ignored", {FF, FF, FF, 'z', FF}, {{'z'}}, {}},
        {"page longer than 1024", Concat({{FF}, Bytes(1100, 'x'), {FF}}), {Bytes(1024, 'x')}, {4108}},
        {"each stray run reported once",
         Concat({{FF}, page1, {FF}, page2, page2, {FF, FF}, page1, {FF}, page2, {FF}}), {page1, page1}, {4109, 4109}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig<CFormFeedLayer2> rig;
        rig.medium.Feed(c.stream);
        for (int i = 0; i < 3; ++i)
            rig.Poll();
        EXPECT_EQ(Data(rig.layer3.Take()), c.pages);
        EXPECT_EQ(rig.TakeEvents(), c.events);
        EXPECT_FALSE(rig.pending);
    }
}

TEST(FormFeedLayer2, OnlyReceives)
{
    Rig<CFormFeedLayer2> rig;
    const Bytes data{1};
    EXPECT_FALSE(rig.protocol->CanSend());
    EXPECT_FALSE(rig.protocol->Send(data.data(), 1, 0));
    EXPECT_EQ(rig.protocol->GetMaxSegmentSize(), 1024);
    // There is no handshake, so the link state follows the medium's connection.
    rig.medium.connected = false;
    EXPECT_FALSE(rig.protocol->IsLinkUp());

    // The endpoint refuses writes for this type.
    auto wire = std::make_shared<strand_test::LoopbackWire>();
    // The strand sits at end 0 of the wire, and the test plays the peer by writing raw bytes at
    // end 1.
    RecordingStrand strand(2000, wire, 0);
    ASSERT_EQ(strand.Connect(23, nullptr, strand_test::kLoopbackLayer1, nullptr), 0);
    EXPECT_EQ(strand.Write(data.data(), 1), STRAND_E_RECEIVE_ONLY);
    const Bytes stream{FF, 'o', 'k', FF};
    wire->Write(1, stream.data(), stream.size());
    ASSERT_TRUE(strand.WaitForCount(Callback::Receive, 1));
    EXPECT_EQ(strand.Messages(), std::vector<Bytes>{Bytes({'o', 'k'})});
}

// ---- Transparent ----

TEST(TransparentLayer2, EachReadIsOneSegmentOfAtMost1460Bytes)
{
    Rig<CTransparentLayer2> rig;
    // 3000 bytes make three reads: 1460, 1460 and 80.
    const Bytes waiting = Counting(3000);
    rig.medium.Feed(waiting);
    std::vector<Bytes> handedUp;
    for (int i = 0; i < 3; ++i) {
        rig.Poll();
        for (Bytes& data : Data(rig.layer3.Take()))
            handedUp.push_back(std::move(data));
        EXPECT_EQ(handedUp.size(), static_cast<std::size_t>(i + 1));  // one per poll, never joined
    }
    EXPECT_EQ(handedUp, (std::vector<Bytes>{Bytes(waiting.begin(), waiting.begin() + 1460),
                                            Bytes(waiting.begin() + 1460, waiting.begin() + 2920),
                                            Bytes(waiting.begin() + 2920, waiting.end())}));
    rig.Poll();
    EXPECT_TRUE(rig.layer3.Take().empty());
}

TEST(TransparentLayer2, SegmentsOfAnyTypeAreWrittenUnchanged)
{
    Rig<CTransparentLayer2> rig;
    const Bytes data = Counting(1460);
    ASSERT_TRUE(rig.protocol->Send(data.data(), 1460, 1));
    ASSERT_TRUE(rig.protocol->Send(data.data(), 100, 2));
    ASSERT_TRUE(rig.protocol->Send(data.data(), 7, 3));
    EXPECT_FALSE(rig.protocol->CanSend());
    EXPECT_FALSE(rig.protocol->Send(data.data(), 1, 0));
    const Bytes tooLong(1461, 0);
    // One poll writes all three waiting segments, each as a write of its own.
    rig.Poll();
    EXPECT_EQ(rig.medium.TakeWrites(), (std::vector<Bytes>{data, Bytes(data.begin(), data.begin() + 100),
                                                             Bytes(data.begin(), data.begin() + 7)}));
    // The queue has room again, so the refusal is due to the length, one byte above the limit.
    EXPECT_FALSE(rig.protocol->Send(tooLong.data(), 1461, 0));
}

TEST(TransparentLayer2, EndpointWriteIsCutIntoSegmentsAndSentUnchanged)
{
    auto wire = std::make_shared<strand_test::LoopbackWire>();
    RecordingStrand sender(4000, wire, 0);
    RecordingStrand receiver(4000, wire, 1);
    ASSERT_EQ(sender.Connect(16, nullptr, strand_test::kLoopbackLayer1, nullptr), 0);
    ASSERT_EQ(receiver.Connect(16, nullptr, strand_test::kLoopbackLayer1, nullptr), 0);
    // Writing starts after the sender's connect callback, since Connect returns before the
    // connection is reported.
    ASSERT_TRUE(sender.WaitForCount(Callback::Connect, 1));
    const Bytes message = Counting(3000, 3);
    ASSERT_EQ(sender.Write(message.data(), 3000), 0);
    // The peer hands up whatever each read brings, at most 1460 bytes at a time; joined, the
    // pieces are the message.
    ASSERT_TRUE(receiver.WaitFor([&](const std::vector<Callback>& calls) {
        std::size_t received = 0;
        for (const Callback& call : calls)
            received += call.kind == Callback::Receive ? static_cast<std::size_t>(call.a) : 0;
        return received >= message.size();
    }));
    Bytes joined;
    for (const Bytes& piece : receiver.Messages()) {
        EXPECT_LE(piece.size(), 1460u);
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(joined, message);
}

}  // namespace

}  // namespace delimited_layer2_test
