/*
 * Drives the Belgium ALI link protocol over a scripted medium: a test feeds bytes, polls the rig,
 * then compares the segments handed to layer 3 and the bytes written. The first byte of a sent
 * segment is a command: 0 carries framed data, 1 transparent data, and 2 selects the mode through
 * its second byte. Received data comes up with the same 0 or 1 in front. A new protocol starts
 * transparent, so tests of framed mode call SwitchToFramed first.
 */
#include "communication/belgium_ali_layer2.h"

#include "scripted_medium_fixture.h"

#include <gtest/gtest.h>

#include <string_view>

namespace belgium_ali_layer2_test {

namespace {

using link_test::Bytes;
using link_test::Segment;
using BelgiumRig = link_test::Rig<CBelgium_ALILayer2>;

Bytes Text(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Command(std::uint8_t command, std::string_view text)
{
    Bytes segment{command};
    segment.insert(segment.end(), text.begin(), text.end());
    return segment;
}

bool SendSegment(BelgiumRig& rig, const Bytes& segment)
{
    return rig.protocol->Send(segment.data(), static_cast<std::int32_t>(segment.size()), 0);
}

// A failed ASSERT leaves just this helper: the calling test is marked as failed but runs on.
void SwitchToFramed(BelgiumRig& rig)
{
    // The mode changes inside Send, without a poll, so it can be checked at once.
    ASSERT_TRUE(SendSegment(rig, {2, 0}));
    ASSERT_FALSE(rig.Protocol().IsTransparent());
}

TEST(BelgiumAliLayer2, FramedModeCutsRecordsAtTheClosingPercent)
{
    struct Case {
        const char* received;
        std::vector<const char*> records;
    };
    // A record starts where the last one ended and closes at the first '%' after a "%E", so
    // leading text such as "ab" belongs to it. In "%%E%" the second '%' cancels the first, the E
    // then opens nothing, and the last '%' is still waiting for an E.
    const Case cases[] = {
        {"ab%Exyz%", {"ab%Exyz%"}},
        {"%x%Ey%", {"%x%Ey%"}},
        {"%E1%%E2%tail", {"%E1%", "%E2%"}},
        {"%%E%", {}},  // a '%' right after '%' goes back outside
        {"no record here", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        BelgiumRig rig;
        SwitchToFramed(rig);
        rig.medium.Feed(Text(c.received));
        rig.Poll();
        std::vector<Segment> expected;
        for (const char* record : c.records)
            expected.push_back({0, Command(0, record)});
        EXPECT_EQ(rig.layer3.Take(), expected);
    }
}

TEST(BelgiumAliLayer2, FramedRecordMaySpanReads)
{
    BelgiumRig rig;
    SwitchToFramed(rig);
    rig.medium.Feed(Text("lead%E"));
    rig.Poll();
    rig.medium.Feed(Text("body%"));
    rig.Poll();
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, Command(0, "lead%Ebody%")}}));
}

TEST(BelgiumAliLayer2, FramedRecordThatOutgrowsTheBufferIsCutOff)
{
    BelgiumRig rig;
    SwitchToFramed(rig);
    rig.medium.Feed(Bytes(5000, 'a'));
    rig.Poll();
    // The count has reached 5000: the read's remaining bytes are dropped and the receiver
    // starts again as after a '%'.
    rig.medium.Feed(Text("zzE1%"));
    rig.Poll();
    EXPECT_TRUE(rig.layer3.Take().empty());
    // No '%' is needed in front: the receiver already stands as after one, so the E opens the
    // record and the '%' closes it.
    rig.medium.Feed(Text("E2%"));
    rig.Poll();
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, Command(0, "E2%")}}));
}

TEST(BelgiumAliLayer2, TransparentModeHandsUpEveryRead)
{
    BelgiumRig rig;
    EXPECT_TRUE(rig.Protocol().IsTransparent());
    EXPECT_TRUE(rig.protocol->IsLinkUp());
    rig.Poll();
    EXPECT_TRUE(rig.layer3.Take().empty());
    rig.medium.Feed(Text("%E raw %"));
    rig.Poll();
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, Command(1, "%E raw %")}}));
}

TEST(BelgiumAliLayer2, DataIsSentOnlyInItsOwnMode)
{
    BelgiumRig rig;
    EXPECT_TRUE(SendSegment(rig, Command(0, "framed")));  // taken, but dropped
    EXPECT_TRUE(SendSegment(rig, Command(1, "transparent")));
    EXPECT_TRUE(SendSegment(rig, Command(9, "unknown")));
    // A poll writes one record at most, so the second poll would bring out a wrongly queued one.
    rig.Poll();
    rig.Poll();
    EXPECT_EQ(rig.medium.TakeWritten(), Text("transparent"));

    SwitchToFramed(rig);
    EXPECT_TRUE(SendSegment(rig, Command(1, "transparent")));
    EXPECT_TRUE(SendSegment(rig, Command(0, "framed")));
    EXPECT_TRUE(SendSegment(rig, {2, 7}));  // no such mode: nothing changes
    EXPECT_FALSE(rig.Protocol().IsTransparent());
    rig.Poll();
    EXPECT_EQ(rig.medium.TakeWritten(), Text("framed"));

    ASSERT_TRUE(SendSegment(rig, {2, 1}));
    EXPECT_TRUE(rig.Protocol().IsTransparent());
}

TEST(BelgiumAliLayer2, QueueRefusesAboveTwoHundredRecords)
{
    BelgiumRig rig;
    const Bytes segment = Command(1, "x");
    EXPECT_FALSE(rig.protocol->Send(segment.data(), 2, 1));
    int accepted = 0;
    // The bound of 1000 ends the loop if Send keeps accepting. With 200 records waiting one more
    // is still taken, which makes 201.
    while (SendSegment(rig, segment) && accepted < 1000)
        ++accepted;
    EXPECT_EQ(accepted, 201);
    EXPECT_FALSE(rig.protocol->CanSend());
    rig.Poll();
    EXPECT_TRUE(rig.pending);
    EXPECT_EQ(rig.medium.TakeWritten(), Text("x"));  // one record per poll
}

TEST(BelgiumAliLayer2, FailedReadEndsAFramedPollAtOnce)
{
    BelgiumRig rig;
    SendSegment(rig, Command(1, "queued"));
    rig.medium.failRead = true;
    rig.Poll();  // transparent: nothing handed up, but the record goes
    EXPECT_EQ(rig.medium.TakeWritten(), Text("queued"));
    SwitchToFramed(rig);
    SendSegment(rig, Command(0, "framed"));
    // In framed mode the poll stops at the failed read, before the write step, so the queued
    // record stays unsent and no error is reported.
    rig.Poll();
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    EXPECT_TRUE(rig.layer3.Take().empty());
    EXPECT_TRUE(rig.TakeErrors().empty());
}

}  // namespace

}  // namespace belgium_ali_layer2_test
