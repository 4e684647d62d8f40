// Every protocol of this family is fed 10,000 random byte strings (noise, well-formed frames,
// damaged and cut-off frames, with the clock jumping between them) and must neither fail nor hand
// up anything that its framing rules do not allow: each handed-up segment must be the content of
// a well-formed frame that really passed on the medium.
#include "communication/ap_layer2.h"
#include "communication/basic_layer2.h"
#include "communication/bnp_layer2.h"
#include "communication/bridge_l2.h"
#include "communication/checksum.h"
#include "communication/formfeed_layer2.h"
#include "communication/singlemsg_layer2.h"
#include "communication/telco_layer2.h"
#include "communication/transparent_layer2.h"
#include "scripted_medium_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace framed_protocols_fuzz_test {

namespace {

using link_test::Bytes;
using link_test::BasicFrame;
using link_test::BnpFrame;
using link_test::BridgeFrame;
using link_test::Concat;
using link_test::SingleMsgFrame;
using link_test::Segment;

// This many strings are fed in each test, to one protocol at a time.
constexpr int kStrings = 10000;

// What RunFuzz must know about one protocol: make builds it, frame and interesting shape the
// traffic, and allowed judges each segment handed up. needsRestart may stay empty for a protocol
// that does not give up its link; RunFuzz tests it before the call. An empty interesting list
// gives evenly random noise.
struct FuzzCase {
    std::function<std::unique_ptr<CLayer2>(CLayer1*)> make;
    // A well-formed frame of the protocol.
    std::function<Bytes(std::mt19937&)> frame;
    // Bytes that noise favours (start, end and length bytes of the protocol).
    Bytes interesting;
    // Whether the segment may be handed up, given the latest bytes that passed on the medium.
    std::function<testing::AssertionResult(const Segment&, const Bytes& recent)> allowed;
    // The protocol has given up its link: the endpoint would disconnect and connect again.
    std::function<bool(CLayer2&)> needsRestart;
    // Strings of noise among ten. A length-framed protocol without a check cannot find its way
    // back into a stream once noise has given it a long length, so those get less noise.
    std::size_t noise = 4;
};

// Returns 0 to below - 1. below must be at least 1: for 0 the upper bound would wrap round to the
// largest size_t. Callers that pick from a container make sure first that it is not empty.
std::size_t Pick(std::mt19937& rng, std::size_t below)
{
    return std::uniform_int_distribution<std::size_t>(0, below - 1)(rng);
}

std::uint8_t RandomByte(std::mt19937& rng)
{
    return static_cast<std::uint8_t>(Pick(rng, 256));
}

// With favoured bytes given, about half of the result comes from them, so noise often looks like
// the start of a frame.
Bytes RandomBytes(std::mt19937& rng, std::size_t length, const Bytes& favoured = {})
{
    Bytes bytes(length);
    for (auto& byte : bytes)
        byte = !favoured.empty() && Pick(rng, 2) == 0 ? favoured[Pick(rng, favoured.size())] : RandomByte(rng);
    return bytes;
}

// Mostly short, now and then up to the given size.
std::size_t SomeLength(std::mt19937& rng, std::size_t usual, std::size_t rare)
{
    // Both bounds can be reached, hence the + 1, and either branch can return 0.
    return Pick(rng, 10) == 0 ? Pick(rng, rare + 1) : Pick(rng, usual + 1);
}

// Ten equally likely kinds: those below c.noise are noise, 8 is a frame with one byte overwritten,
// 9 a frame cut short, and the rest are whole frames. With the usual noise of 4 that makes four
// noise strings and four whole frames in ten.
Bytes NextString(std::mt19937& rng, const FuzzCase& c)
{
    const std::size_t kind = Pick(rng, 10);
    if (kind < c.noise)
        return RandomBytes(rng, Pick(rng, 80), c.interesting);
    Bytes frame = c.frame(rng);
    if (kind == 8 && !frame.empty() && c.noise > 0)
        frame[Pick(rng, frame.size())] = RandomByte(rng);
    // The new length is at most size - 1, so at least one byte is lost. The next string then
    // follows directly on the broken frame.
    if (kind == 9 && !frame.empty())
        frame.resize(Pick(rng, frame.size()));
    return frame;
}

// The search runs for each segment over as much as 16384 bytes, which the searcher's skip table
// keeps cheap.
bool Contains(const Bytes& recent, const Bytes& pattern)
{
    return std::search(recent.begin(), recent.end(), std::boyer_moore_horspool_searcher(pattern.begin(), pattern.end())) !=
           recent.end();
}

testing::AssertionResult FoundIn(const Bytes& recent, const Bytes& frame)
{
    if (Contains(recent, frame))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no such frame passed on the medium";
}

testing::AssertionResult SizeWithin(const Segment& segment, std::size_t low, std::size_t high)
{
    if (segment.data.size() < low || segment.data.size() > high)
        return testing::AssertionFailure() << "segment of " << segment.data.size() << " bytes";
    return testing::AssertionSuccess();
}

// Feeds the strings to one protocol object at a time and judges what comes up after each poll. The
// fixed seed makes a failing run repeatable. The function must return void, because ASSERT_TRUE
// leaves it by a plain return at the first bad segment.
void RunFuzz(const FuzzCase& c, std::uint32_t seed)
{
    constexpr std::size_t kRecent = 8192;
    std::mt19937 rng(seed);
    link_test::ProtocolRig rig;
    rig.Attach(c.make(&rig.medium));
    Bytes recent;
    int handedUp = 0;
    for (int i = 0; i < kStrings; ++i) {
        const Bytes string = NextString(rng, c);
        rig.medium.Feed(string);
        // The string is recorded before the poll, so that a frame it completes can already be
        // found.
        recent.insert(recent.end(), string.begin(), string.end());
        // Trimming waits until 16384 bytes are exceeded and then keeps the last 8192. That is well
        // above the longest frame looked up here, and most strings cause no move of the buffer.
        if (recent.size() > 2 * kRecent)
            recent.erase(recent.begin(), recent.end() - static_cast<std::ptrdiff_t>(kRecent));
        // Nine times in ten the clock moves less than 50 ms; otherwise it may jump by as much as
        // 2999 ms, past limits such as TelCo's 1200 ms, so that timeouts strike in the middle of
        // frames.
        rig.clock.Advance(static_cast<std::int64_t>(Pick(rng, 10) == 0 ? Pick(rng, 3000) : Pick(rng, 50)));
        // Polls at least once, so timers run even without input, and at most 64 times, so a
        // protocol that stops reading cannot hang the test.
        for (int poll = 0; poll < 64 && (poll == 0 || rig.medium.GetRxPending() > 0); ++poll) {
            rig.Poll();
            for (const Segment& segment : rig.layer3.Take()) {
                ++handedUp;
                ASSERT_TRUE(c.allowed(segment, recent)) << "string " << i << ", segment type " << segment.type;
            }
        }
        // Written bytes, events and errors are not judged here. They are taken out so that they do
        // not pile up over the run.
        rig.medium.TakeWrites();
        rig.TakeEvents();
        rig.TakeErrors();
        // A new protocol object takes over on the same medium. The record of recent bytes is not
        // cleared.
        if (c.needsRestart && c.needsRestart(*rig.protocol))
            rig.Attach(c.make(&rig.medium));
    }
    // The strings must have made the protocol hand something up, or nothing was tested.
    EXPECT_GT(handedUp, 100);
}

template <typename P>
std::function<std::unique_ptr<CLayer2>(CLayer1*)> Make(const char* options = nullptr)
{
    // The pointer itself is captured, not the text, so options must outlive the returned function.
    // The callers pass string literals.
    return [options](CLayer1* medium) { return std::make_unique<P>(medium, options); };
}

// Serves as needsRestart for the protocols whose link state alone shows that they have given up.
bool LinkDown(CLayer2& protocol)
{
    return !protocol.IsLinkUp();
}

// ---- SingleMsg ----

FuzzCase SingleMsgCase(bool crc8)
{
    // 4 and 9 stand in the list twice and so are drawn more often. Frame types 4 to 7 come up as
    // segment types 0 to 3.
    static const std::uint8_t kTypes[] = {1, 2, 3, 4, 5, 6, 7, 9, 9, 4};
    // The number is shared because std::function may copy the lambda: each copy must go on with
    // the same count.
    auto sequence = std::make_shared<std::uint8_t>(0);
    FuzzCase c;
    c.make = Make<CSingleMsgLayer2>(crc8 ? "UseCRC8" : nullptr);
    c.frame = [crc8, sequence](std::mt19937& rng) {
        const std::uint8_t type = Pick(rng, 20) == 0 ? RandomByte(rng) : kTypes[Pick(rng, std::size(kTypes))];
        // Mostly the next number, sometimes a repeat or any number.
        const std::size_t choice = Pick(rng, 8);
        // Choice 0 sets any number, 1 repeats the last, and 2 to 7 step on. The step runs modulo
        // 255, so 254 is followed by 0 and 255 is reached just by a random draw.
        if (choice == 0)
            *sequence = RandomByte(rng);
        else if (choice > 1)
            *sequence = static_cast<std::uint8_t>((*sequence + 1) % 255);
        return SingleMsgFrame(type, *sequence, RandomBytes(rng, SomeLength(rng, 20, 255)), crc8);
    };
    c.interesting = {1, 2, 3, 4, 7, 9, 0, 250, 255};
    // The segment does not tell its frame's number, so [len][data] is searched for, the number is
    // read from the byte before it, and the whole frame is rebuilt and compared. For type 0 with
    // data {9, 9} the search is for {2, 9, 9}, and a 4 must stand two bytes in front.
    c.allowed = [crc8](const Segment& segment, const Bytes& recent) -> testing::AssertionResult {
        if (segment.type < 0 || segment.type > 3)
            return testing::AssertionFailure() << "bad segment type";
        if (auto size = SizeWithin(segment, 0, 250); !size)
            return size;
        // The frame's type and number precede [len][data]; its check must follow.
        const Bytes body = Concat({{static_cast<std::uint8_t>(segment.data.size())}, segment.data});
        // Starting two bytes in keeps at - 2 inside the buffer.
        for (auto at = recent.begin() + 2; at < recent.end();) {
            at = std::search(at, recent.end(), body.begin(), body.end());
            if (at == recent.end())
                break;
            const Bytes frame = SingleMsgFrame(static_cast<std::uint8_t>(4 + segment.type), *(at - 1), segment.data, crc8);
            // The length is compared first because this form of std::equal does not check the end
            // of its second range.
            if (recent.end() - (at - 2) >= static_cast<std::ptrdiff_t>(frame.size()) &&
                std::equal(frame.begin(), frame.end(), at - 2))
                return testing::AssertionSuccess();
            // The match was chance bytes or a frame with a wrong check, so the search goes on one
            // byte further.
            ++at;
        }
        return testing::AssertionFailure() << "no such frame passed on the medium";
    };
    c.needsRestart = [](CLayer2& protocol) { return static_cast<CSingleMsgLayer2&>(protocol).IsStopped(); };
    return c;
}

TEST(LinkProtocolFuzz, SingleMsgCrc16)
{
    RunFuzz(SingleMsgCase(false), 1001);
}

TEST(LinkProtocolFuzz, SingleMsgCrc8)
{
    RunFuzz(SingleMsgCase(true), 1002);
}

// ---- Basic ----

TEST(LinkProtocolFuzz, Basic)
{
    FuzzCase c;
    c.make = Make<CBasicLayer2>("UseSanityTimer");
    // Lengths run up to 255, but a segment may have 1 to 129 bytes. Frames outside that range are
    // made on purpose and must not come up.
    c.frame = [](std::mt19937& rng) { return BasicFrame(RandomBytes(rng, SomeLength(rng, 129, 255))); };
    c.interesting = {0, 1, 2, 129, 130, 255};
    c.allowed = [](const Segment& segment, const Bytes& recent) {
        if (segment.type != 0)
            return testing::AssertionFailure() << "bad segment type";
        if (auto size = SizeWithin(segment, 1, 129); !size)
            return size;
        return FoundIn(recent, BasicFrame(segment.data));
    };
    RunFuzz(c, 1003);
}

// ---- BNP ----

TEST(LinkProtocolFuzz, BNP)
{
    FuzzCase c;
    c.make = Make<CBNPLayer2>();
    c.frame = [](std::mt19937& rng) {
        // Nine in ten types lie in 1 to 5. Type 1 is made without data and must not come up; types
        // 2 to 5 match segment types 0 to 3, hence the + 2 in the check below.
        const std::uint8_t type = Pick(rng, 10) == 0 ? RandomByte(rng) : static_cast<std::uint8_t>(1 + Pick(rng, 5));
        return BnpFrame(type, RandomBytes(rng, type == 1 ? 0 : SomeLength(rng, 200, 1500)));
    };
    c.interesting = {0, 1, 2, 3, 4, 5};
    c.noise = 1;
    c.allowed = [](const Segment& segment, const Bytes& recent) {
        if (segment.type < 0 || segment.type > 3)
            return testing::AssertionFailure() << "bad segment type";
        // Frames are made with up to 1500 data bytes, so some exceed this limit.
        if (auto size = SizeWithin(segment, 0, 1457); !size)
            return size;
        return FoundIn(recent, BnpFrame(static_cast<std::uint8_t>(segment.type + 2), segment.data));
    };
    c.needsRestart = LinkDown;
    RunFuzz(c, 1004);
}

// ---- Bridge ----

TEST(LinkProtocolFuzz, Bridge)
{
    FuzzCase c;
    c.make = Make<CBridgeLayer2>();
    c.frame = [](std::mt19937& rng) {
        // A heartbeat is a frame that starts with 0x00 0x01. The protocol must keep it to itself.
        const bool heartbeat = Pick(rng, 8) == 0;
        Bytes frame = BridgeFrame(heartbeat ? 0x00 : RandomByte(rng), heartbeat ? 0x01 : RandomByte(rng),
                                  RandomBytes(rng, SomeLength(rng, 100, 33000)));
        if (Pick(rng, 10) == 0)
            frame.insert(frame.begin() + 3, 0x80);  // a length byte with its top bit set, dropped
        return frame;
    };
    c.interesting = {0, 1, 0x7F, 0x80};
    c.noise = 1;
    // The dropped 0x80 bytes mean that a frame need not appear as such on the medium: its header
    // is checked instead.
    c.allowed = [](const Segment& segment, const Bytes&) {
        if (segment.type != 0)
            return testing::AssertionFailure() << "bad segment type";
        if (auto size = SizeWithin(segment, 8, 32767); !size)
            return size;
        const Bytes& frame = segment.data;
        // Bytes 3 to 6 hold the data length, highest byte first, and 8 bytes of framing come on
        // top: 00 00 01 2C means 300 data bytes and a frame of 308.
        const std::uint32_t length = (std::uint32_t{frame[3]} << 24) | (std::uint32_t{frame[4]} << 16) |
                                     (std::uint32_t{frame[5]} << 8) | frame[6];
        if (length + 8 != frame.size())
            return testing::AssertionFailure() << "length field " << length << " in a frame of " << frame.size();
        if (frame[0] == 0x00 && frame[1] == 0x01)
            return testing::AssertionFailure() << "a heartbeat was handed up";
        return testing::AssertionSuccess();
    };
    c.needsRestart = LinkDown;
    RunFuzz(c, 1005);
}

// ---- AP ----

TEST(LinkProtocolFuzz, AP)
{
    FuzzCase c;
    c.make = Make<CAPLayer2>();
    // Half of the frames are two random bytes. The others start with 3 and have five header bytes,
    // the last of them the data length, before the data.
    c.frame = [](std::mt19937& rng) {
        if (Pick(rng, 2) == 0)
            return Bytes{RandomByte(rng), RandomByte(rng)};
        const std::size_t length = SomeLength(rng, 59, 255);
        return Concat({{3}, RandomBytes(rng, 3), {static_cast<std::uint8_t>(length)}, RandomBytes(rng, length)});
    };
    c.interesting = {3, 0, 59, 60};
    c.allowed = [](const Segment& segment, const Bytes& recent) {
        if (segment.type != 0)
            return testing::AssertionFailure() << "bad segment type";
        // The largest frame is the 5 header bytes with 59 of data. Longer ones, up to 255 data
        // bytes, are also fed and must not come up.
        if (auto size = SizeWithin(segment, 2, 64); !size)
            return size;
        // The length is worked out again from the segment's own bytes, so two joined frames or
        // half a frame would be noticed.
        const auto length = static_cast<std::size_t>(
            CAPLayer2::FrameLength(segment.data.data(), static_cast<std::int32_t>(segment.data.size())));
        if (length != segment.data.size())
            return testing::AssertionFailure() << "a frame of " << length << " bytes handed up as " << segment.data.size();
        return FoundIn(recent, segment.data);
    };
    RunFuzz(c, 1006);
}

// ---- TelCo ----

TEST(LinkProtocolFuzz, TelCo)
{
    FuzzCase c;
    c.make = Make<CTelCoLayer2>();
    c.frame = [](std::mt19937& rng) {
        // Usually 1 to 27 data bytes, but one time in ten up to 40, so that some records are too
        // long to be accepted.
        Bytes data = RandomBytes(rng, 1 + Pick(rng, Pick(rng, 10) == 0 ? 40 : 27));
        // Three times in four any ETX is taken out of the data. The rest keep theirs, so the frame
        // ends early and in most cases fails its check.
        if (Pick(rng, 4) != 0)
            std::replace(data.begin(), data.end(), CTelCoLayer2::ETX, std::uint8_t{0x04});
        return Concat({{CTelCoLayer2::STX}, data, {xor_checksum(data.data(), data.size())}, {CTelCoLayer2::ETX}});
    };
    c.interesting = {CTelCoLayer2::STX, CTelCoLayer2::ETX};
    c.allowed = [](const Segment& segment, const Bytes& recent) {
        if (segment.type != 0)
            return testing::AssertionFailure() << "bad segment type";
        if (auto size = SizeWithin(segment, 1, 27); !size)
            return size;
        const Bytes& data = segment.data;
        // The first ETX closes a frame, so data with an ETX inside would mean that it was missed.
        if (std::find(data.begin(), data.end(), CTelCoLayer2::ETX) != data.end())
            return testing::AssertionFailure() << "ETX inside the data";
        return FoundIn(recent, Concat({{CTelCoLayer2::STX}, data, {xor_checksum(data.data(), data.size())},
                                       {CTelCoLayer2::ETX}}));
    };
    RunFuzz(c, 1007);
}

// ---- FormFeed ----

TEST(LinkProtocolFuzz, FormFeed)
{
    FuzzCase c;
    c.make = Make<CFormFeedLayer2>();
    c.frame = [](std::mt19937& rng) {
        Bytes page = RandomBytes(rng, SomeLength(rng, 100, 1100));
        // One page in four keeps its inner form feeds, which split it into shorter pages and stray
        // bytes.
        if (Pick(rng, 4) != 0)
            std::replace(page.begin(), page.end(), CFormFeedLayer2::FF, std::uint8_t{' '});
        return Concat({{CFormFeedLayer2::FF}, page, {CFormFeedLayer2::FF}});
    };
    c.interesting = {CFormFeedLayer2::FF};
    c.allowed = [](const Segment& segment, const Bytes& recent) {
        if (segment.type != 0)
            return testing::AssertionFailure() << "bad segment type";
        if (auto size = SizeWithin(segment, 1, 1024); !size)
            return size;
        const Bytes& page = segment.data;
        if (std::find(page.begin(), page.end(), CFormFeedLayer2::FF) != page.end())
            return testing::AssertionFailure() << "form feed inside a page";
        // Just the opening form feed and the page are looked for. The closing one need not follow
        // directly: of an overlong page the first 1024 bytes come up and the rest are dropped.
        return FoundIn(recent, Concat({{CFormFeedLayer2::FF}, page}));
    };
    RunFuzz(c, 1008);
}

// ---- Transparent ----

TEST(LinkProtocolFuzz, Transparent)
{
    FuzzCase c;
    c.make = Make<CTransparentLayer2>();
    // There is no framing to imitate, so any bytes will do, and lengths up to 3000 force a split
    // into several reads.
    c.frame = [](std::mt19937& rng) { return RandomBytes(rng, SomeLength(rng, 100, 3000)); };
    c.allowed = [](const Segment& segment, const Bytes& recent) {
        if (segment.type != 0)
            return testing::AssertionFailure() << "bad segment type";
        if (auto size = SizeWithin(segment, 1, 1460); !size)
            return size;
        // Without framing, all that can be asked is that the segment is an unbroken run of the
        // bytes fed.
        return FoundIn(recent, segment.data);
    };
    RunFuzz(c, 1009);
}

}  // namespace

}  // namespace framed_protocols_fuzz_test
