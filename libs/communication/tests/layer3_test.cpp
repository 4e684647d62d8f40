// Segmentation and reassembly, seen from the far end of a loopback wire: the test writes and
// reads the pass-through protocol's frames itself.
#include "strand_fixture.h"
#include "testing/eventually.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>

namespace strand_test {
namespace layer3_test {

// Drives one RecordingStrand over an in-memory wire and compares the callbacks it records with the
// frames on that wire. For outgoing messages a test calls Write, takes the frames from the far
// side and checks their types and sizes. For incoming ones it writes hand-made segments with
// SendToEndpoint and then calls Settle, whose closing "END" message shows that everything before
// it has been handled. Start must come first in each test, and the counting bytes from Pattern
// make lost or swapped segments visible.
Bytes Pattern(std::size_t length, std::uint8_t first)
{
    Bytes bytes(length);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

class Layer3Test : public ::testing::Test {
protected:
    // Returns only after the Connect callback, so a test can write at once. The segment size is
    // passed as text, as the protocol's connection option.
    void Start(std::int32_t maxMessageSize = 191, const char* segmentSize = "60")
    {
        endpoint = std::make_unique<RecordingStrand>(maxMessageSize, wire, 0);
        ASSERT_EQ(endpoint->ConnectLoopback(segmentSize), STRAND_OK);
        ASSERT_TRUE(endpoint->WaitForCount(Callback::Connect, 1));
    }
    // Waits until the wire holds at least `bytes` bytes for the far end, then takes them.
    Bytes TakeFromWire(std::size_t bytes)
    {
        // The outcome of the wait is not looked at: if bytes are missing, the caller's check on
        // the frames fails. Surplus bytes are taken too and show up as extra frames.
        test_util::Eventually([&] { return wire->Pending(kFar) >= bytes; });
        return wire->TakeAll(kFar);
    }
    void SendToEndpoint(std::int32_t type, const Bytes& data)
    {
        const Bytes frame = Frame(type, data);
        ASSERT_EQ(wire->Write(kFar, frame.data(), frame.size()), frame.size());
    }
    // Sends a short whole message and waits for it (and for `errors` errors), so that everything
    // sent before has been handled.
    void Settle(int errors = 0)
    {
        SendToEndpoint(SegmentWhole, {'E', 'N', 'D'});
        ASSERT_TRUE(endpoint->WaitFor([errors](const std::vector<Callback>& calls) {
            // The closing message is recognised by its length of 3, so no test may send another
            // 3-byte message before settling. Errors are counted in the same wait because "END"
            // alone does not prove that they have been reported.
            int errorCount = 0;
            bool end = false;
            for (const auto& c : calls) {
                errorCount += c.kind == Callback::Error;
                end = end || (c.kind == Callback::Receive && c.a == 3);
            }
            return end && errorCount >= errors;
        }));
    }

    // Declared before endpoint, so the endpoint is destroyed first.
    std::shared_ptr<LoopbackWire> wire = std::make_shared<LoopbackWire>();
    std::unique_ptr<RecordingStrand> endpoint;
};

TEST_F(Layer3Test, MessagesAreCutIntoSegmentsOfTheProtocolSize)
{
    struct Case {
        std::size_t length;
        std::vector<std::int32_t> types;
        std::vector<std::size_t> sizes;
    };
    // 60 and 120 are the exact multiples: no empty last segment may follow them. 191 is the
    // largest message the endpoint takes, three times 60 and 11 over.
    const Case cases[] = {
        {1, {SegmentWhole}, {1}},
        {60, {SegmentWhole}, {60}},
        {61, {SegmentFirst, SegmentLast}, {60, 1}},
        {120, {SegmentFirst, SegmentLast}, {60, 60}},
        {191, {SegmentFirst, SegmentMiddle, SegmentMiddle, SegmentLast}, {60, 60, 60, 11}},
    };
    Start();
    int accepted = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const Bytes message = Pattern(c.length, static_cast<std::uint8_t>(c.length));
        ASSERT_EQ(endpoint->Write(message.data(), static_cast<std::int32_t>(message.size())), STRAND_OK);
        // Each frame adds 3 bytes to its data, so 61 bytes in two segments make 67 on the wire.
        const std::size_t onWire = c.length + 3 * c.sizes.size();
        const auto segments = ParseFrames(TakeFromWire(onWire));
        ASSERT_EQ(segments.size(), c.types.size());
        Bytes joined;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(segments[i].type, c.types[i]);
            EXPECT_EQ(segments[i].data.size(), c.sizes[i]);
            joined.insert(joined.end(), segments[i].data.begin(), segments[i].data.end());
        }
        EXPECT_EQ(joined, message);
        // OnSent comes once per message, after its last segment was accepted.
        accepted += static_cast<int>(c.types.size());
        // The second number is a running total of accepted segments that is not reset between
        // messages: 1, 2, 4, 6, 10.
        const Callback sent{Callback::Sent, static_cast<std::int32_t>(c.length), accepted};
        ASSERT_TRUE(endpoint->WaitFor([&](const std::vector<Callback>& calls) {
            return std::find(calls.begin(), calls.end(), sent) != calls.end();
        }));
    }
    // The waits above would not notice a Sent callback too many; this count does.
    EXPECT_EQ(endpoint->Count(Callback::Sent), static_cast<int>(std::size(cases)));
}

TEST_F(Layer3Test, FirstMiddleLastMakeOneMessage)
{
    Start();
    // The three patterns continue one count, 0 to 59, 60 to 119 and 120 to 130, so joined in order
    // they equal Pattern(131, 0).
    const Bytes a = Pattern(60, 0), b = Pattern(60, 60), c = Pattern(11, 120);
    SendToEndpoint(SegmentFirst, a);
    SendToEndpoint(SegmentMiddle, b);
    SendToEndpoint(SegmentLast, c);
    Settle();
    const auto calls = endpoint->Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Callback{Callback::Receive, 131}), 1);
    const auto messages = endpoint->Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], Pattern(131, 0));
    EXPECT_FALSE(endpoint->HasError(STRAND_ERR_SEGMENT_NOT_STORED));
}

TEST_F(Layer3Test, BrokenSequencesAreDroppedWithAnError)
{
    struct Case {
        const char* name;
        std::vector<Segment> segments;
        std::vector<Bytes> delivered;  // before the closing "END"
    };
    const Bytes s60 = Pattern(60, 1), s11 = Pattern(11, 100), s5 = Pattern(5, 200);
    // In the third case three segments make 180 bytes and still fit; the fourth would make 240,
    // and the last segment after it must not pass for the end of a message. The next pair then
    // gives 60 + 11 = 71 bytes.
    const Case cases[] = {
        // A whole segment discards the partial message; its last segment then has no first.
        {"whole inside a message", {{SegmentFirst, s60}, {SegmentWhole, s5}, {SegmentLast, s11}}, {s5}},
        {"middle and last without a first", {{SegmentMiddle, s60}, {SegmentLast, s11}}, {}},
        // 240 bytes do not fit the 191-byte endpoint: the message is dropped, never written past
        // the reassembly buffer, and the next message is whole again.
        {"message longer than the endpoint takes",
         {{SegmentFirst, s60}, {SegmentMiddle, s60}, {SegmentMiddle, s60}, {SegmentMiddle, s60}, {SegmentLast, s11},
          {SegmentFirst, s60}, {SegmentLast, s11}},
         {[&] { Bytes m = s60; m.insert(m.end(), s11.begin(), s11.end()); return m; }()}},
        {"whole segment longer than the endpoint takes", {{SegmentWhole, Pattern(192, 0)}, {SegmentWhole, Pattern(191, 0)}},
         {Pattern(191, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wire = std::make_shared<LoopbackWire>();
        // With 250 instead of the usual 60, the 191 and 192 byte whole segments fit the segment
        // size, and the endpoint's own limit decides between them.
        Start(191, "250");
        for (const auto& segment : c.segments)
            SendToEndpoint(segment.type, segment.data);
        Settle(1);
        auto messages = endpoint->Messages();
        ASSERT_FALSE(messages.empty());
        messages.pop_back();  // "END"
        EXPECT_EQ(messages, c.delivered);
        EXPECT_TRUE(endpoint->HasError(STRAND_ERR_SEGMENT_NOT_STORED));
        // Ends the endpoint before the next round replaces the wire.
        endpoint.reset();
    }
}

TEST_F(Layer3Test, ARefusedSegmentIsReportedAndItsMessageDropped)
{
    Start();
    endpoint->Protocol()->RefuseSends(true);
    const Bytes message = Pattern(100, 0);
    ASSERT_EQ(endpoint->Write(message.data(), 100), STRAND_OK);
    // Sends stay refused until the error is seen. Lifting the refusal earlier could let a segment
    // of the 100-byte message, cut into 60 and 40, get through.
    ASSERT_TRUE(endpoint->WaitFor([](const std::vector<Callback>& calls) {
        return std::find(calls.begin(), calls.end(), Callback{Callback::Error, STRAND_ERR_SEGMENT_REFUSED, 0}) != calls.end();
    }));
    endpoint->Protocol()->RefuseSends(false);
    ASSERT_EQ(endpoint->Write(message.data(), 10), STRAND_OK);
    ASSERT_TRUE(endpoint->WaitForCount(Callback::Sent, 1));
    // A total of 1 shows that the refused segment was not counted.
    EXPECT_EQ(endpoint->Calls().back(), (Callback{Callback::Sent, 10, 1}));
    const auto segments = ParseFrames(TakeFromWire(13));
    // One frame of 10 + 3 bytes and nothing else: no part of the refused message reached the wire.
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].data.size(), 10u);
}

}  // namespace layer3_test
}  // namespace strand_test
