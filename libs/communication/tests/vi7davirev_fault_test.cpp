// Two console-link protocols over a medium that loses, repeats and damages frames: every message
// still arrives whole, once and in order, and the link never falls.
#include "communication/vi7davirev_layer2.h"
#include "ss7_fixture.h"

#include <gtest/gtest.h>

namespace ss7_test {
namespace vi7davirev_fault_test {

// The highest index, 9999, is 0x270F and fits the two bytes in which a message carries it.
constexpr int kMessages = 10000;

// Message i of a direction: 1 to 60 bytes that carry i and the seed.
Bytes Message(int i, unsigned seed)
{
    // The unsigned product wraps and the remainder is 0 to 59, so the length is 1 to 60. With seed
    // 0, message 0 has 1 byte and message 1 has 2.
    const std::size_t length = 1 + (static_cast<unsigned>(i) * 2654435761u + seed) % 60;
    Bytes message(length);
    // Bytes 0 and 1 are the index, low byte first: 300 gives 0x2C, 0x01. The rest depend on index,
    // position and seed, so a mixed-up frame shows.
    for (std::size_t k = 0; k < length; ++k)
        message[k] = static_cast<std::uint8_t>(k < 2 ? i >> (8 * k) : i * 7 + k + seed);
    return message;
}

TEST(Vi7DavirevFaults, TenThousandMessagesEachWayArriveWholeOnceAndInOrder)
{
    LinkPair<CVI7DavirevLayer2> pair(42);
    ASSERT_TRUE(pair.Align());
    // Faults start only after alignment, so they strike the traffic and not the start-up.
    for (auto& medium : pair.media) {
        medium->dropPercent = 5;
        medium->duplicatePercent = 5;
        medium->corruptPercent = 5;
    }
    int sent[2] = {0, 0};
    bool fell = false;
    const bool done = pair.RunUntil(
        [&] {
            for (int side = 0; side < 2; ++side) {
                // Kept once set, so a link that falls and recovers still fails the test.
                fell |= !pair.protocols[side]->IsLinkUp();
                while (sent[side] < kMessages && pair.protocols[side]->CanSend()) {
                    const Bytes message = Message(sent[side], static_cast<unsigned>(side));
                    if (!pair.protocols[side]->Send(message.data(), static_cast<std::int32_t>(message.size()),
                                                    SegmentWhole))
                        break;
                    // Counted only when accepted; a refused message is built again with the same
                    // index on a later round.
                    ++sent[side];
                }
            }
            return fell || (pair.layer3[0].segments.size() >= kMessages && pair.layer3[1].segments.size() >= kMessages);
        },
        20 * 60 * 1000);
    ASSERT_TRUE(done);
    ASSERT_FALSE(fell) << "the link fell after " << pair.layer3[1].segments.size() << " and "
                       << pair.layer3[0].segments.size() << " messages";
    for (int side = 0; side < 2; ++side) {
        const auto& received = pair.layer3[1 - side].segments;
        // An exact count: a message delivered twice fails here, and the indexing below stays in
        // range.
        ASSERT_EQ(received.size(), static_cast<std::size_t>(kMessages));
        for (int i = 0; i < kMessages; ++i) {
            ASSERT_EQ(received[static_cast<std::size_t>(i)].data, Message(i, static_cast<unsigned>(side)))
                << "message " << i << " from side " << side;
            ASSERT_EQ(received[static_cast<std::size_t>(i)].type, SegmentWhole);
        }
        // Without these a run in which no fault occurred would pass and prove nothing.
        EXPECT_GT(pair.media[side]->dropped, 0);
        EXPECT_GT(pair.media[side]->duplicated, 0);
        EXPECT_GT(pair.media[side]->corrupted, 0);
    }
}

}  // namespace vi7davirev_fault_test
}  // namespace ss7_test
