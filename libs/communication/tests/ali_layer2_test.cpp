/*
 * Drives single ALI protocol objects over a scripted medium and a manually advanced clock, and
 * checks the bytes written, the segments handed up and the events reported. A test builds an
 * AliRig for one dialect and one end of the link, feeds bytes or advances time, then takes the
 * results. Taking empties the record, so an expectation covers only what happened since the last
 * take, and leftovers must be taken before a later check. Timers are probed one millisecond before
 * they fall due and again when they do.
 */
#include "communication/ali_layer2.h"

#include "scripted_medium_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace ali_layer2_test {

namespace {

using link_test::Bytes;
using link_test::Segment;

constexpr std::uint8_t STX = 0x02;
constexpr std::uint8_t ETX = 0x03;
constexpr std::uint8_t ACK = 0x06;
constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t NAK = 0x15;

Bytes Text(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// The bytes followed by their check character and CR.
Bytes Checked(std::string_view text)
{
    Bytes record = Text(text);
    // The check character covers the text alone, so it is computed before anything is appended:
    // "12" becomes "125" and CR.
    record.push_back(CBaseALILayer2::CheckCharacter(record.data(), record.size()));
    record.push_back(CR);
    return record;
}

const Bytes kHeartbeat = {'H', CR};

// Returns the matching events themselves, not their number; callers take size(). The vector is
// passed by value, so filtering leaves the caller's copy whole.
std::vector<std::int32_t> Count(std::vector<std::int32_t> events, std::int32_t code)
{
    std::erase_if(events, [code](std::int32_t e) { return e != code; });
    return events;
}

// Builds an ALI protocol of the given layer-2 type over a scripted medium.
struct AliRig : link_test::ProtocolRig {
    // A type without a case of its own, such as 2, builds the GTE class. The 5 and 6 given to
    // types 7 and 8 are the shortest STX record each accepts. The bit rate matters to the
    // timeouts: a slow line stretches them.
    AliRig(int type, const char* options, std::int32_t bitRate = 19200) : ProtocolRig(bitRate)
    {
        switch (type) {
        case 4: Attach(std::make_unique<CPCALILayer2>(&medium, options)); break;
        case 5: Attach(std::make_unique<CVRNALILayer2>(&medium, options)); break;
        case 7: Attach(std::make_unique<CRockwellAliLayer2>(&medium, options, 5)); break;
        case 8: Attach(std::make_unique<CRockwellAliLayer2>(&medium, options, 6)); break;
        case 11: Attach(std::make_unique<CATnT10DigitAliLayer2>(&medium, options)); break;
        default: Attach(std::make_unique<CGTE_ALILayer2>(&medium, options)); break;
        }
    }
    // The cast is unchecked, so every class built in the constructor must derive from
    // CBaseALILayer2.
    CBaseALILayer2& Ali() { return static_cast<CBaseALILayer2&>(*protocol); }
    // Feeds the bytes and polls until all are read.
    void Feed(const Bytes& bytes)
    {
        medium.Feed(bytes);
        // One poll may read only part of a long record. The body runs at least once, so timers and
        // queued records get their turn even when nothing was fed.
        do
            Poll();
        while (medium.GetRxPending() > 0);
    }
    // The console end brought up by the ACK of its first heartbeat.
    void BringUp()
    {
        // The first heartbeat falls due 2 s after the start, so call this on a fresh rig. Writes
        // and segments are cleared, but events are not: a test that checks events afterwards must
        // filter or take them first.
        AdvanceAndPoll(2000);
        Feed({ACK});
        medium.TakeWrites();
        layer3.Take();
    }
};

constexpr const char* kEmulate = "EmulateALIComputer";

// Each byte counts as its value minus 0x30, and the result is the digit that brings the sum up to
// a multiple of 8. "12" sums to 3 and needs 5; 55 needs 1; the letter's 17 needs 7; no bytes at
// all need 0.
TEST(AliLayer2, CheckCharacterIsMinusDigitSumModEight)
{
    const Bytes twelve = Text("12");
    EXPECT_EQ(CBaseALILayer2::CheckCharacter(twelve.data(), twelve.size()), '5');
    const Bytes digits = Text("12345678901234");  // the digit values sum to 55
    EXPECT_EQ(CBaseALILayer2::CheckCharacter(digits.data(), digits.size()), '1');
    EXPECT_EQ(CBaseALILayer2::CheckCharacter(nullptr, 0), '0');
    const Bytes letter = Text("A");  // 0x41 - 0x30 = 17
    EXPECT_EQ(CBaseALILayer2::CheckCharacter(letter.data(), letter.size()), '7');
}

TEST(AliLayer2, EmulatingEndHandsUpAGoodRequestAndAcknowledgesIt)
{
    AliRig rig(11, kEmulate);
    ASSERT_TRUE(rig.Ali().IsEmulating());
    const Bytes request = Text("12345678901234" "1" "\r");
    rig.Feed(request);
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, request}}));
    EXPECT_EQ(rig.medium.TakeWritten(), Bytes{ACK});
    EXPECT_TRUE(rig.Ali().IsLinkUp());
    EXPECT_TRUE(rig.TakeEvents().empty());
}

// The correct check character is '1', so '2' spoils the record. Each bad record is reported as
// event 4096, but only the first of a run is answered; an accepted record, here a heartbeat,
// rearms the NAK. The heartbeat is acknowledged without being handed up.
TEST(AliLayer2, EmulatingEndAnswersABadRecordWithOneNak)
{
    AliRig rig(11, kEmulate);
    const Bytes bad = Text("12345678901234" "2" "\r");
    rig.Feed(bad);
    EXPECT_TRUE(rig.layer3.Take().empty());
    EXPECT_EQ(rig.medium.TakeWritten(), Bytes{NAK});
    EXPECT_EQ(rig.TakeEvents(), std::vector<std::int32_t>{4096});

    // A second bad record straight after is not answered again ...
    rig.Feed(bad);
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    EXPECT_EQ(rig.TakeEvents(), std::vector<std::int32_t>{4096});
    // ... but once a good record went through, the next bad one is.
    rig.Feed(kHeartbeat);
    EXPECT_EQ(rig.medium.TakeWritten(), Bytes{ACK});
    rig.Feed(bad);
    EXPECT_EQ(rig.medium.TakeWritten(), Bytes{NAK});
    EXPECT_TRUE(rig.layer3.Take().empty());
}

TEST(AliLayer2, RequestShapesOfEachDialect)
{
    struct Case {
        int type;
        Bytes request;
    };
    const Case cases[] = {
        {2, Checked("A12345678901234")},               // GTE: 'A' or 'M' and 14 more
        {2, Checked("MABCDEFGHIJKLMN")},               // the bytes after the start may be any
        {4, Checked("123456789012")},                  // PC: 12 digits
        {5, Checked("12345678901234567890123")},       // VRN: 23 digits
        {7, Checked("1ABCDEFGHIJK")},                  // Rockwell: 12 characters
        {11, Checked("12345678901234")},               // AT&T: 14 digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        AliRig rig(c.type, kEmulate);
        rig.Feed(c.request);
        EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, c.request}}));
        EXPECT_EQ(rig.medium.TakeWritten(), Bytes{ACK});

        // One byte short: the CR lands on the check character's place and the record ends a
        // byte later as a framing error.
        Bytes shorter = c.request;
        // Takes out the second byte, not the first, because the first one selects the kind of
        // record.
        shorter.erase(shorter.begin() + 1);
        rig.Feed(shorter);
        rig.Feed({CR});
        EXPECT_TRUE(rig.layer3.Take().empty());
        EXPECT_EQ(Count(rig.TakeEvents(), 4096).size(), 1u);
    }
}

TEST(AliLayer2, ConsoleEndHeartbeatsEveryTwoThenFiveSecondsAndSixtyWhenUp)
{
    AliRig rig(2, nullptr);
    rig.AdvanceAndPoll(1999);
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    rig.AdvanceAndPoll(1);
    EXPECT_EQ(rig.medium.TakeWritten(), kHeartbeat);
    // Each wait runs from the previous heartbeat, so they leave at 2, 7, 12 and 17 s while no
    // answer comes.
    for (int i = 0; i < 3; ++i) {
        rig.AdvanceAndPoll(4999);
        EXPECT_TRUE(rig.medium.TakeWritten().empty());
        rig.AdvanceAndPoll(1);
        EXPECT_EQ(rig.medium.TakeWritten(), kHeartbeat);
    }
    EXPECT_FALSE(rig.Ali().IsLinkUp());

    rig.Feed({ACK});
    EXPECT_TRUE(rig.Ali().IsLinkUp());
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, {ACK}}}));
    // The ACK came at the same clock time as the last heartbeat, so the 60 s count from both.
    rig.AdvanceAndPoll(59999);
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    rig.AdvanceAndPoll(1);
    EXPECT_EQ(rig.medium.TakeWritten(), kHeartbeat);
}

TEST(AliLayer2, HeartbeatIntervalWhileUpDependsOnTheDialect)
{
    // Layer-2 type and heartbeat interval in milliseconds. BringUp leaves the clock at the moment
    // of the first heartbeat and its ACK, so the whole interval is still ahead.
    const std::pair<int, std::int64_t> cases[] = {{2, 60000}, {4, 120000}, {5, 15000}, {7, 60000}, {11, 60000}};
    for (const auto& [type, interval] : cases) {
        SCOPED_TRACE(type);
        AliRig rig(type, nullptr);
        rig.BringUp();
        rig.AdvanceAndPoll(interval - 1);
        EXPECT_TRUE(rig.medium.TakeWritten().empty());
        rig.AdvanceAndPoll(1);
        EXPECT_EQ(rig.medium.TakeWritten(), kHeartbeat);
    }
}

TEST(AliLayer2, UnansweredRecordIsWrittenThreeTimesThenTheLinkGoesDown)
{
    AliRig rig(11, nullptr);
    rig.BringUp();
    // The literal is split because a hex escape takes in every hex digit after it: joined up, the
    // 'A' of "ALI" would become part of the escape.
    const Bytes record = Text("\x02" "ALI RECORD" "\x03");
    ASSERT_TRUE(rig.protocol->Send(record.data(), static_cast<std::int32_t>(record.size()), 0));
    rig.Poll();
    EXPECT_EQ(rig.medium.TakeWritten(), record);
    for (int retry = 0; retry < 2; ++retry) {
        rig.AdvanceAndPoll(1999);
        EXPECT_TRUE(rig.medium.TakeWritten().empty());
        rig.AdvanceAndPoll(1);
        EXPECT_EQ(rig.medium.TakeWritten(), record);
        EXPECT_TRUE(rig.Ali().IsLinkUp());
    }
    // Writes go out 0, 2 and 4 s after the first poll. At 6 s the third wait ends, and the link
    // drops instead of a fourth write.
    rig.AdvanceAndPoll(2000);
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    EXPECT_FALSE(rig.Ali().IsLinkUp());
    // Down, it heartbeats every 5 seconds; the next accepted record brings it up again.
    rig.AdvanceAndPoll(5000);
    EXPECT_EQ(rig.medium.TakeWritten(), kHeartbeat);
    rig.Feed({ACK});
    EXPECT_TRUE(rig.Ali().IsLinkUp());
}

TEST(AliLayer2, AckStopsTheRetransmissionsButNakDoesNot)
{
    AliRig rig(11, nullptr);
    rig.BringUp();
    const Bytes record = Text("\x02" "RECORD" "\x03");
    rig.protocol->Send(record.data(), static_cast<std::int32_t>(record.size()), 0);
    rig.Poll();
    rig.medium.TakeWrites();
    rig.Feed({NAK});
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, {NAK}}}));
    rig.AdvanceAndPoll(2000);
    EXPECT_EQ(rig.medium.TakeWritten(), record);
    rig.Feed({ACK});
    // These 20 s would hold ten retransmissions yet stay below the 60 s heartbeat interval, so an
    // empty result shows that the record was dropped.
    for (int i = 0; i < 10; ++i)
        rig.AdvanceAndPoll(2000);
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    EXPECT_TRUE(rig.Ali().IsLinkUp());
}

TEST(AliLayer2, SlowLineStretchesAckAndFrameTimeouts)
{
    AliRig rig(2, nullptr, 4800);
    rig.BringUp();
    const Bytes record = Text("\x02" "RECORD" "\x03");
    rig.protocol->Send(record.data(), static_cast<std::int32_t>(record.size()), 0);
    rig.Poll();
    rig.medium.TakeWrites();
    // At 4800 bit/s the wait for an ACK is 4 s instead of the 2 s at 19200.
    rig.AdvanceAndPoll(3999);
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    rig.AdvanceAndPoll(1);
    EXPECT_EQ(rig.medium.TakeWritten(), record);

    rig.Feed(Text("\x02" "PART"));
    // The frame timeout expires only once more than 3600 ms have passed: at 3600 the record is
    // still open, at 3601 it is reported as event 4097. The resent record's next retry is due at
    // 4000 ms, so it does not interfere.
    rig.AdvanceAndPoll(3600);
    EXPECT_TRUE(Count(rig.TakeEvents(), 4097).empty());
    rig.AdvanceAndPoll(1);
    EXPECT_EQ(Count(rig.TakeEvents(), 4097).size(), 1u);
    // The rest of the timed-out record starts nothing that could be handed up.
    rig.Feed(Text("tail\x03"));
    EXPECT_TRUE(rig.layer3.Take().empty());
}

TEST(AliLayer2, WrappedAcknowledgementIsHandledLikeTheBareByte)
{
    AliRig rig(2, nullptr);
    // No heartbeat has been sent yet: an ACK brings the link up even unasked. Only the inner byte
    // is handed up, without STX and ETX.
    rig.Feed({STX, ACK, ETX});
    EXPECT_TRUE(rig.Ali().IsLinkUp());
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, {ACK}}}));
    rig.Feed({STX, NAK, ETX});
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, {NAK}}}));
    rig.Feed({STX, ACK, 'x'});
    EXPECT_TRUE(rig.layer3.Take().empty());
    EXPECT_EQ(rig.TakeEvents(), std::vector<std::int32_t>{4096});
    // The console end answers nothing to a framing error.
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
}

TEST(AliLayer2, StxRecordNeedsTheDialectsMinimumLength)
{
    // The minimum counts STX and ETX too.
    const Bytes five = {STX, 'x', 'y', 'z', ETX};
    const Bytes four = {STX, 'x', 'y', ETX};
    AliRig type7(7, nullptr);
    type7.Feed(five);
    EXPECT_EQ(type7.layer3.Take(), (std::vector<Segment>{{0, five}}));
    type7.Feed(four);
    EXPECT_TRUE(type7.layer3.Take().empty());
    EXPECT_EQ(type7.TakeEvents(), std::vector<std::int32_t>{4096});

    AliRig type8(8, nullptr);
    type8.Feed(five);
    EXPECT_TRUE(type8.layer3.Take().empty());
    const Bytes six = {STX, 'w', 'x', 'y', 'z', ETX};
    type8.Feed(six);
    EXPECT_EQ(type8.layer3.Take(), (std::vector<Segment>{{0, six}}));
}

TEST(AliLayer2, StxRecordLongerThanTheBufferIsAFramingError)
{
    AliRig rig(2, nullptr);
    // The 1010-byte limit includes STX and ETX. One byte more loses the whole record, and its
    // remainder causes no second event.
    Bytes longest(1010, 'a');
    longest.front() = STX;
    longest.back() = ETX;
    rig.Feed(longest);
    EXPECT_EQ(rig.layer3.Take(), (std::vector<Segment>{{0, longest}}));

    Bytes tooLong(1011, 'a');
    tooLong.front() = STX;
    tooLong.back() = ETX;
    rig.Feed(tooLong);
    EXPECT_TRUE(rig.layer3.Take().empty());
    EXPECT_EQ(Count(rig.TakeEvents(), 4096).size(), 1u);
}

TEST(AliLayer2, VrnRecordsAndTheirLimits)
{
    // 'U' records: 30 to 89 bytes with their CR.
    AliRig emulating(5, kEmulate);
    // 'U', 26 digits, check character and CR make 29 bytes, one too few; one more digit reaches
    // the minimum.
    const Bytes u29 = Checked("U" + std::string(26, '5'));
    const Bytes u30 = Checked("U" + std::string(27, '5'));
    ASSERT_EQ(u29.size(), 29u);
    emulating.Feed(u29);
    EXPECT_TRUE(emulating.layer3.Take().empty());
    EXPECT_EQ(emulating.medium.TakeWritten(), Bytes{NAK});
    emulating.Feed(u30);
    EXPECT_EQ(emulating.layer3.Take(), (std::vector<Segment>{{0, u30}}));
    EXPECT_EQ(emulating.medium.TakeWritten(), Bytes{ACK});
    emulating.TakeEvents();
    emulating.Feed(Checked("U" + std::string(86, '5')));  // 89 bytes
    EXPECT_EQ(emulating.layer3.Take().size(), 1u);
    emulating.Feed(Checked("U" + std::string(87, '5')));  // 90 bytes
    EXPECT_TRUE(emulating.layer3.Take().empty());

    // 'I' (13 bytes) and 'M' (any length, checked) at the emulating end.
    emulating.TakeEvents();
    // 'I', ten digits, check character and CR make the 13 bytes.
    const Bytes i = Checked("I0123456789");
    const Bytes m = Checked("MESSAGE 42");
    emulating.Feed(i);
    emulating.Feed(m);
    EXPECT_EQ(emulating.layer3.Take(), (std::vector<Segment>{{0, i}, {0, m}}));
    Bytes badM = m;
    // The byte before the CR is the check character; flipping its low bit leaves a digit from '0'
    // to '7', but the wrong one.
    badM[badM.size() - 2] ^= 1;
    emulating.Feed(badM);
    EXPECT_TRUE(emulating.layer3.Take().empty());
    EXPECT_EQ(emulating.TakeEvents(), std::vector<std::int32_t>{4096});

    // At the console end 'R' CR and 'S' records (at least 16 bytes) bring the link up.
    AliRig console(5, nullptr);
    console.Feed({'R', CR});
    EXPECT_TRUE(console.Ali().IsLinkUp());
    // 'S' records end in ETX and carry no check character here: 'S', 14 characters and ETX make 16
    // bytes.
    const Bytes s16 = Text("S0123456789ABCD\x03");
    const Bytes s15 = Text("S0123456789ABC\x03");
    console.Feed(s16);
    console.Feed(s15);
    EXPECT_EQ(console.layer3.Take(), (std::vector<Segment>{{0, {'R', CR}}, {0, s16}}));
    EXPECT_EQ(console.TakeEvents(), std::vector<std::int32_t>{4096});
    // Requests are not for the console end.
    console.Feed(Checked("12345678901234567890123"));
    EXPECT_TRUE(console.layer3.Take().empty());
}

TEST(AliLayer2, OtherDialectsIgnoreVrnAndURecords)
{
    AliRig rig(11, kEmulate);
    // The records are 2, 32 and 19 bytes long, within the VRN lengths, so length alone does not
    // explain the refusal. They draw no NAK either.
    rig.Feed({'R', CR});
    rig.Feed(Text("U" + std::string(30, 'x') + "\r"));
    rig.Feed(Text("Sabcdefghijklmnopq\x03"));
    EXPECT_TRUE(rig.layer3.Take().empty());
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    EXPECT_FALSE(rig.Ali().IsLinkUp());
}

TEST(AliLayer2, EmulatingEndSendsWithoutWaitingAndWatchesTheLink)
{
    AliRig rig(2, kEmulate);
    rig.Feed(kHeartbeat);
    EXPECT_EQ(rig.medium.TakeWritten(), Bytes{ACK});
    EXPECT_TRUE(rig.Ali().IsLinkUp());

    const Bytes record = Text("\x02" "ADDRESS" "\x03");
    rig.protocol->Send(record.data(), static_cast<std::int32_t>(record.size()), 0);
    rig.Poll();
    EXPECT_EQ(rig.medium.TakeWritten(), record);
    // No acknowledgement expected, no heartbeat of its own.
    rig.AdvanceAndPoll(60000);
    EXPECT_TRUE(rig.medium.TakeWritten().empty());
    EXPECT_TRUE(rig.Ali().IsLinkUp());
    rig.AdvanceAndPoll(15000);
    EXPECT_FALSE(rig.Ali().IsLinkUp());  // 75 s without an accepted record
    rig.Feed(kHeartbeat);
    EXPECT_TRUE(rig.Ali().IsLinkUp());
}

TEST(AliLayer2, OnlyTheExactOptionMakesTheEmulatingEnd)
{
    // A trailing space, other letter case or a shortened name quietly gives the console end, with
    // no error.
    for (const char* options : {"EmulateALIComputer ", "emulatealicomputer", "EmulateALI", ""}) {
        AliRig rig(2, options);
        EXPECT_FALSE(rig.Ali().IsEmulating()) << options;
    }
}

TEST(AliLayer2, SendQueueHoldsTwoWholeRecords)
{
    AliRig rig(2, nullptr);
    const Bytes record = Text("\x02" "R" "\x03");
    // Segment type 1 is refused and takes no place in the queue: two records still fit afterwards.
    EXPECT_FALSE(rig.protocol->Send(record.data(), 3, 1));
    EXPECT_TRUE(rig.protocol->CanSend());
    EXPECT_TRUE(rig.protocol->Send(record.data(), 3, 0));
    EXPECT_TRUE(rig.protocol->Send(record.data(), 3, 0));
    EXPECT_FALSE(rig.protocol->CanSend());
    EXPECT_FALSE(rig.protocol->Send(record.data(), 3, 0));
    const Bytes tooLong(1011, 'a');
    // Frees a place first, so the refusal of the 1011-byte record below is due to its length and
    // not to a full queue.
    rig.Poll();
    EXPECT_TRUE(rig.pending);
    EXPECT_FALSE(rig.protocol->Send(tooLong.data(), 1011, 0));
    // One record leaves per poll, acknowledged or not.
    rig.Poll();
    EXPECT_FALSE(rig.pending);
    EXPECT_EQ(rig.medium.TakeWrites().size(), 2u);
}

TEST(AliLayer2, FailedReadIsReportedWithTheSystemError)
{
    AliRig rig(2, nullptr);
    rig.medium.failRead = true;
    // The error value is read from errno, so set it right before the poll; a library call in
    // between could change it.
    errno = EIO;
    // 5 s is past the first heartbeat's 2 s, so a poll that ran its timers would have written one.
    rig.AdvanceAndPoll(5000);
    const auto errors = rig.TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 4098);
    EXPECT_EQ(errors[0].value, EIO);
    EXPECT_TRUE(rig.medium.TakeWritten().empty());  // no timers in a failed poll
}

}  // namespace

}  // namespace ali_layer2_test
