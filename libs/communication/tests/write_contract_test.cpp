// Every protocol puts each frame on its medium whole: over a medium that takes at most eight
// bytes a call it gives the rest until the frame is out, so the far end receives the very frames
// an unhindered medium would carry; a frame that a medium does not take is reported, kept, and
// sent once the medium takes frames again; and a protocol whose frames await answers counts a
// frame the medium does not take as a try, so a medium that takes nothing ends its link.
#include "communication/layer2.h"
#include "communication/layer_types.h"
#include "communication/zorm_layer2.h"
#include "scripted_medium_fixture.h"
#include "testing/take_all.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <iterator>
#include <ostream>
#include <string>

namespace write_contract_test {

namespace {

using link_test::Bytes;
using link_test::ProtocolRig;
using link_test::Segment;

struct Case {
    const char* name;
    std::int32_t type;
    const char* nearOptions;
    const char* farOptions;
    Bytes message;
    // Whether a pair of this protocol brings its link up by itself, so the message gets across.
    bool delivers = true;
    // Whether the far end hands up the message with the sequence number it went with in byte 1.
    bool numbered = false;
};

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Concat(const Bytes& a, const Bytes& b)
{
    Bytes all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// A CAD frame of variant 6: STX, the data, ETX and the XOR of the data and ETX.
Bytes CadFrame(const std::string& data)
{
    Bytes frame = Concat({0x02}, Text(data));
    frame.push_back(0x03);
    std::uint8_t lrc = 0x03;
    for (const char ch : data)
        lrc ^= static_cast<std::uint8_t>(ch);
    frame.push_back(lrc);
    return frame;
}

constexpr std::int32_t kZormType = 22;

const Case kCases[] = {
    {"Transparent", 16, nullptr, nullptr, Text("a record of some length for the transparent link")},
    {"Basic", 19, nullptr, nullptr, Text("a record of some length for the basic protocol")},
    {"TelCo", 13, nullptr, nullptr, Text("A TELCO RECORD 1234567")},
    {"AP", 25, nullptr, nullptr, Concat({3, 0, 0, 0, 20}, Text("twenty bytes of data"))},
    {"Bridge", 26, nullptr, nullptr, Text("a record of some length for the bridge protocol"), false},
    {"BNP", 18, nullptr, nullptr, Text("a record of some length for the BNP protocol")},
    {"SingleMsg", 0, nullptr, nullptr, Text("a message of some length")},
    {"ALI AT&T", 11, nullptr, "EmulateALIComputer", Text("12345678901234" "1" "\r")},
    {"Belgian ALI", 3, nullptr, nullptr, Concat({1}, Text("a Belgian record of some length"))},
    {"CAD", 20, "6 1 0", "6 1 0", CadFrame("a CAD frame of some length"), false},
    // The far end hands up the whole frame with the sequence number it was sent with.
    {"ZORM", kZormType, nullptr, nullptr, Concat({0x10, 0, 16}, Text("sixteen bytes!!!")), true, true},
};
// The sequenced CRC-16 protocols need a peer of another kind to bring their link up; their own
// test shows the same of them.

// The ZORM link sends the PC's local time as it opens; a fixed time keeps two runs alike.
class ZormAtFixedTime : public CZORMLayer2 {
public:
    using CZORMLayer2::CZORMLayer2;

protected:
    std::tm CurrentLocalTime() override
    {
        std::tm t{};
        t.tm_year = 2026 - 1900;
        t.tm_mon = 11;
        t.tm_mday = 14;
        t.tm_hour = 12;
        return t;
    }
};

std::unique_ptr<CLayer2> Build(const Case& c, CLayer1* medium, const char* options)
{
    if (c.type == kZormType)
        return std::make_unique<ZormAtFixedTime>(medium, options);
    return CreateLayer2ByType(c.type, medium, options);
}

// Two ends of one protocol joined by their scripted media, moved on together 10 ms at a step.
// The far end's clock runs half a second ahead, so the two do not open their link at the same
// instant.
struct Pair {
    explicit Pair(const Case& c, std::int32_t maxPerWrite) : message(c.message), numbered(c.numbered)
    {
        far.clock.Advance(500);
        near.medium.maxPerWrite = maxPerWrite;
        near.Attach(Build(c, &near.medium, c.nearOptions));
        far.Attach(Build(c, &far.medium, c.farOptions));
    }
    void Step()
    {
        near.AdvanceAndPoll(10);
        far.AdvanceAndPoll(10);
        for (const Bytes& chunk : link_test::Carry(near, far))
            wire.insert(wire.end(), chunk.begin(), chunk.end());
        link_test::Carry(far, near);
        for (Segment& segment : far.layer3.Take())
            handedUp.push_back(std::move(segment));
    }
    // How often the far end handed up the message.
    std::ptrdiff_t Delivered() const
    {
        return std::count_if(handedUp.begin(), handedUp.end(), [&](const Segment& s) {
            Bytes data = s.data;
            if (numbered && data.size() > 1)
                data[1] = message[1];
            return data == message;
        });
    }
    std::vector<std::int32_t> NearErrorCodes()
    {
        std::vector<std::int32_t> codes;
        for (const tag_StrandError& error : near.TakeErrors())
            codes.push_back(error.code);
        return codes;
    }

    const Bytes message;
    const bool numbered;
    ProtocolRig near;
    ProtocolRig far;
    Bytes wire;  // all the near end wrote, as the far end received it
    std::vector<Segment> handedUp;
};

// Runs a pair for 30 s of its clock: the near end's message is offered from the second second on,
// while its link is up (as the endpoint offers it), until the protocol takes it.
struct PairRun {
    PairRun(const Case& c, std::int32_t maxPerWrite) : pair(c, maxPerWrite)
    {
        bool queued = false;
        for (int step = 0; step < 3000; ++step) {
            if (step >= 100 && !queued && pair.near.protocol->IsLinkUp())
                queued = pair.near.protocol->Send(c.message.data(), static_cast<std::int32_t>(c.message.size()), 0);
            pair.Step();
        }
    }
    Pair pair;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<Case> DeliveringCases()
{
    std::vector<Case> cases;
    std::copy_if(std::begin(kCases), std::end(kCases), std::back_inserter(cases), [](const Case& c) { return c.delivers; });
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char ch : std::string(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(ch)))
            name += ch;
    return name;
}

// Those whose frames await the peer's answer and are given up after some tries.
std::vector<Case> AwaitingCases()
{
    std::vector<Case> cases;
    std::copy_if(std::begin(kCases), std::end(kCases), std::back_inserter(cases), [](const Case& c) {
        return std::string(c.name) == "SingleMsg" || std::string(c.name) == "ALI AT&T" || c.type == kZormType;
    });
    return cases;
}

class WriteContract : public ::testing::TestWithParam<Case> {};
class RefusedWrite : public ::testing::TestWithParam<Case> {};
class MediumTakingNothing : public ::testing::TestWithParam<Case> {};

TEST_P(WriteContract, EveryFrameGoesOutWholeOverAMediumThatTakesEightBytesACall)
{
    const Case& c = GetParam();
    PairRun whole(c, 0);
    PairRun pieces(c, 8);
    ASSERT_GT(pieces.pair.wire.size(), 8u);
    EXPECT_GT(pieces.pair.near.medium.writeCalls, whole.pair.near.medium.writeCalls)
        << "frames longer than eight bytes went out";
    EXPECT_EQ(pieces.pair.wire, whole.pair.wire) << "the far end received the same frames";
    EXPECT_EQ(pieces.pair.handedUp, whole.pair.handedUp);
    EXPECT_EQ(pieces.pair.NearErrorCodes(), whole.pair.NearErrorCodes()) << "no frame counted as not written";
    if (c.delivers) {
        EXPECT_EQ(pieces.pair.Delivered(), 1);
    }
}

// While the near end's medium takes nothing, its message is reported once as not written and
// kept; once the medium takes frames again it goes across, whole and once.
TEST_P(RefusedWrite, IsReportedAndTheFrameKeptAndSentLater)
{
    const Case& c = GetParam();
    Pair pair(c, 0);
    for (int step = 0; step < 1000; ++step)
        pair.Step();
    ASSERT_TRUE(pair.near.protocol->IsLinkUp());
    pair.NearErrorCodes();
    pair.near.medium.refuseWrites = true;
    ASSERT_TRUE(pair.near.protocol->Send(c.message.data(), static_cast<std::int32_t>(c.message.size()), 0));
    for (int step = 0; step < 5; ++step)
        pair.Step();
    EXPECT_EQ(pair.Delivered(), 0);
    EXPECT_EQ(pair.NearErrorCodes(), std::vector<std::int32_t>{CLayer2::kErrorFrameNotWritten})
        << "one report for the spell, however many polls tried";
    pair.near.medium.refuseWrites = false;
    for (int step = 0; step < 1000; ++step)
        pair.Step();
    EXPECT_EQ(pair.Delivered(), 1);
    EXPECT_TRUE(pair.NearErrorCodes().empty());
}

// While the link is up the near end's medium stops taking anything and the peer falls silent (its
// line is gone): the frame the near end sends, and every frame it retries, is refused. Each
// refusal counts as a try, and after the last the link is down, as with a peer that answers
// nothing; a protocol that retried the refused frame at every poll would keep the link up for
// ever.
TEST_P(MediumTakingNothing, EndsTheLinkAfterTheTries)
{
    const Case& c = GetParam();
    Pair pair(c, 0);
    for (int step = 0; step < 1000; ++step)
        pair.Step();
    ASSERT_TRUE(pair.near.protocol->IsLinkUp());
    pair.near.medium.refuseWrites = true;
    ASSERT_TRUE(pair.near.protocol->Send(c.message.data(), static_cast<std::int32_t>(c.message.size()), 0));
    bool down = false;
    for (int step = 0; step < 6000 && !down; ++step) {
        pair.near.AdvanceAndPoll(10);
        down = !pair.near.protocol->IsLinkUp();
    }
    EXPECT_TRUE(down) << "within a minute";
}

INSTANTIATE_TEST_SUITE_P(Protocols, WriteContract, ::testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Protocols, MediumTakingNothing, ::testing::ValuesIn(AwaitingCases()), CaseName);
// Those whose pair brings its link up by itself.
INSTANTIATE_TEST_SUITE_P(Protocols, RefusedWrite, ::testing::ValuesIn(DeliveringCases()), CaseName);

}  // namespace

}  // namespace write_contract_test
