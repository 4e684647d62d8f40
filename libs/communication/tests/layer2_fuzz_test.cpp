// Seeded random input for the ALI, CAD and sequenced CRC-16 protocols: whatever arrives, a
// protocol must not crash and must hand up only what its framing admits, built from bytes that
// really arrived in one piece.
#include "communication/ali_layer2.h"
#include "communication/belgium_ali_layer2.h"
#include "communication/cad_layer2.h"
#include "communication/checksum.h"
#include "communication/hlim_layer2.h"
#include "communication/smart_layer2.h"
#include "communication/srdb_layer2.h"
#include "communication/veltrane_layer2.h"

#include "scripted_medium_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace layer2_fuzz_test {

namespace {

using link_test::Bytes;
using link_test::ProtocolRig;

// Throws random byte strings at a protocol on a scripted medium and judges every segment it hands
// up. Each test fills a Target with a builder, an alphabet and the rules for an acceptable
// segment, then calls Fuzz, which feeds a string, sometimes sends a segment the other way, polls
// with random time steps and applies the rules. Framing rules are written out here, while check
// characters, checksums and CRCs come from the library's own functions. Seeds are fixed, so a
// failing string number returns on the next run with the same standard library.
constexpr int kStrings = 10000;
constexpr int kStringsPerConnection = 200;

constexpr std::uint8_t STX = 0x02;
constexpr std::uint8_t ETX = 0x03;
constexpr std::uint8_t EOT = 0x04;
constexpr std::uint8_t ACK = 0x06;
constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t NAK = 0x15;

// Fuzz uses build, alphabet and admits without testing whether they are set, so a new target must
// fill all three. The other functions may stay empty.
struct Target {
    std::string name;
    std::function<std::unique_ptr<CLayer2>(CLayer1*)> build;
    // The bytes that mean something to the protocol; random strings draw on them often.
    Bytes alphabet;
    // Whether a handed-up segment is one the framing admits.
    std::function<bool(const Bytes&)> admits;
    // The bytes that must have arrived in one piece for the segment to be handed up; the segment
    // itself unless set.
    std::function<Bytes(const Bytes&)> arrivedAs;
    // A well-formed record of the protocol's peer; random strings are often one (sometimes with
    // a byte changed), so that the checks past the framing are reached too.
    std::function<Bytes(std::mt19937&)> wellFormed;
    // A segment the user might send, made from random bytes.
    std::function<Bytes(std::mt19937&)> userSegment;
};

bool Contains(const Bytes& haystack, const Bytes& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

Bytes RandomString(const Target& target, std::mt19937& random)
{
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> byte(0, 255);
    // The alphabet must not be empty, or size() - 1 wraps around and the pick runs off its end. A
    // byte listed twice is drawn twice as often.
    std::uniform_int_distribution<std::size_t> pick(0, target.alphabet.size() - 1);
    auto headerByte = [&] {
        return percent(random) < 60 ? target.alphabet[pick(random)] : static_cast<std::uint8_t>(byte(random));
    };
    // Where records are available, 28 strings in 100 are an intact one and 12 a damaged one.
    if (target.wellFormed && percent(random) < 40) {
        Bytes record = target.wellFormed(random);
        // One flipped bit can spoil a delimiter, a length or a check: STX 0x02 becomes 0x12. An
        // empty record has no byte to change.
        if (!record.empty() && percent(random) < 30)
            record[std::uniform_int_distribution<std::size_t>(0, record.size() - 1)(random)] ^= 0x10;
        return record;
    }
    // One string in a hundred may reach 3100 bytes, past the 1010 and 3000 byte limits of the ALI
    // and CAD rules.
    const int longest = percent(random) < 1 ? 3100 : 40;
    Bytes text(static_cast<std::size_t>(std::uniform_int_distribution<int>(0, longest)(random)));
    for (std::uint8_t& b : text)
        b = headerByte();
    return text;
}

void Fuzz(const Target& target, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> percent(0, 99);
    std::unique_ptr<ProtocolRig> rig;
    Bytes history;  // everything the present protocol was fed
    int connected = 0;
    bool wasUp = false;
    for (int n = 0; n < kStrings; ++n) {
        // A fresh protocol now and then, and whenever a link was lost (most protocols then stop
        // until they are connected again).
        if (!rig || ++connected > kStringsPerConnection || (wasUp && !rig->protocol->IsLinkUp())) {
            rig.reset();  // the old protocol goes before its medium
            rig = std::make_unique<ProtocolRig>(percent(random) < 20 ? 4800 : 19200);
            rig->Attach(target.build(&rig->medium));
            // History goes with the old protocol, or bytes fed only to that one could vouch for a
            // segment from the new one.
            history.clear();
            connected = 0;
        }
        const Bytes input = RandomString(target, random);
        history.insert(history.end(), input.begin(), input.end());
        rig->medium.Feed(input);
        if (target.userSegment && percent(random) < 10) {
            const Bytes segment = target.userSegment(random);
            rig->protocol->Send(segment.data(), static_cast<std::int32_t>(segment.size()), 0);
        }
        // Mostly short steps; now and then a pause long enough to end any frame in progress.
        const int pause = percent(random) < 10 ? 4000 : 400;
        // Polls at least once even with nothing to read, so that time still passes for the
        // protocol. Bytes left after eight polls wait for the next string, and history already
        // covers them.
        for (int polls = 0; polls < 8 && (polls == 0 || rig->medium.GetRxPending() > 0); ++polls)
            rig->AdvanceAndPoll(std::uniform_int_distribution<int>(0, pause)(random));
        wasUp = rig->protocol->IsLinkUp();
        // Writes, events and errors are emptied unread: random input may well cause them, and they
        // would pile up over a connection.
        rig->medium.TakeWrites();
        rig->TakeEvents();
        rig->TakeErrors();
        // A failed ASSERT leaves only Fuzz; the calling test goes on with its next target.
        for (const link_test::Segment& segment : rig->layer3.Take()) {
            ASSERT_EQ(segment.type, 0) << target.name << " string " << n;
            ASSERT_TRUE(target.admits(segment.data))
                << target.name << " string " << n << ": " << testing::PrintToString(segment.data);
            const Bytes arrived = target.arrivedAs ? target.arrivedAs(segment.data) : segment.data;
            // An empty segment needs its own test, since searching an empty history returns its
            // end and would count as not found. SRDB may hand one up.
            ASSERT_TRUE(arrived.empty() || Contains(history, arrived)) << target.name << " string " << n;
        }
    }
}

// ALI.

struct AliShape {
    // Lengths in this struct count the start, check and end characters. The type number picks the
    // class in BuildAli; the other fields steer AliAdmits, and some of them AliRecord.
    int type;
    bool letterRequest;
    // For example, 17 is one letter, 14 digits, the check character and CR.
    std::size_t requestLength;
    std::size_t minStx;
    std::size_t uMin;  // 0: no 'U' records
    std::size_t uMax;
    bool vrn;
};

bool EndsWithCheckAndCr(const Bytes& r)
{
    // The check character covers everything before it. Only one CR is allowed, at the very end, so
    // a record whose check character is itself CR is turned down.
    return r.size() >= 3 && r.back() == CR && std::count(r.begin(), r.end(), CR) == 1 &&
           r[r.size() - 2] == CBaseALILayer2::CheckCharacter(r.data(), r.size() - 2);
}

bool IsEtxRecord(const Bytes& r, std::uint8_t start, std::size_t minLength)
{
    // A second ETX would mean that the protocol ran past the end of one record into the next.
    return r.size() >= minLength && r.size() <= 1010 && r.front() == start && r.back() == ETX &&
           std::count(r.begin(), r.end(), ETX) == 1;
}

bool AliAdmits(const AliShape& shape, bool emulating, const Bytes& r)
{
    if (r.empty())
        return false;
    // The two sides have only the 'S' record in common. The 'H', CR string that AliRecord makes is
    // admitted on neither and must never come up.
    if (!emulating) {
        if (r.size() == 1)
            return r[0] == ACK || r[0] == NAK;
        if (r[0] == STX)
            return r[1] != ACK && r[1] != NAK && IsEtxRecord(r, STX, shape.minStx);
        if (shape.vrn && r[0] == 'R')
            return r == Bytes{'R', CR};
        return shape.vrn && IsEtxRecord(r, 'S', 16);
    }
    const std::uint8_t first = r[0];
    // 'M' starts a request for a letter type but another kind of record for a vrn type; no shape
    // sets both flags, so the two cannot be confused. The length is compared before indexing from
    // the end.
    if (shape.letterRequest ? (first == 'A' || first == 'M') : (first >= '0' && first <= '9'))
        return r.size() == shape.requestLength && r.back() == CR &&
               r[r.size() - 2] == CBaseALILayer2::CheckCharacter(r.data(), r.size() - 2);
    if (first == 'U' && shape.uMin > 0)
        return r.size() >= shape.uMin && r.size() <= shape.uMax && EndsWithCheckAndCr(r);
    if (!shape.vrn)
        return false;
    if (first == 'I')
        return r.size() == 13 && r.back() == CR && r[11] == CBaseALILayer2::CheckCharacter(r.data(), 11);
    if (first == 'M')
        return r.size() <= 1010 && EndsWithCheckAndCr(r);
    return IsEtxRecord(r, 'S', 16);
}

// Type 2 has no case of its own and lands in the default, as would a mistyped number. The 5 and 6
// passed for types 7 and 8 equal those shapes' minStx.
std::unique_ptr<CLayer2> BuildAli(int type, CLayer1* medium, const char* options)
{
    switch (type) {
    case 4: return std::make_unique<CPCALILayer2>(medium, options);
    case 5: return std::make_unique<CVRNALILayer2>(medium, options);
    case 7: return std::make_unique<CRockwellAliLayer2>(medium, options, 5);
    case 8: return std::make_unique<CRockwellAliLayer2>(medium, options, 6);
    case 11: return std::make_unique<CATnT10DigitAliLayer2>(medium, options);
    default: return std::make_unique<CGTE_ALILayer2>(medium, options);
    }
}

// Never empty, which the Belgian test needs when it overwrites the first byte; longest must be at
// least 1.
Bytes RandomText(std::mt19937& random, std::size_t longest)
{
    Bytes text(std::uniform_int_distribution<std::size_t>(1, longest)(random));
    for (std::uint8_t& b : text)
        b = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(random));
    return text;
}

std::uint8_t Digit(std::mt19937& random)
{
    return static_cast<std::uint8_t>('0' + std::uniform_int_distribution<int>(0, 9)(random));
}

Bytes WithCheckAndCr(Bytes record)
{
    record.push_back(CBaseALILayer2::CheckCharacter(record.data(), record.size()));
    record.push_back(CR);
    return record;
}

// Draws records for both sides whichever is being tested, so many are well formed yet must not be
// handed up.
Bytes AliRecord(const AliShape& shape, std::mt19937& random)
{
    std::uniform_int_distribution<std::size_t> length(0, 30);
    Bytes record;
    switch (std::uniform_int_distribution<int>(0, 6)(random)) {
    case 0:  // a request
        record.push_back(shape.letterRequest ? (Digit(random) < '5' ? 'A' : 'M') : Digit(random));
        while (record.size() < shape.requestLength - 2)
            record.push_back(Digit(random));
        return WithCheckAndCr(record);
    case 1:  // an STX record
        record.push_back(STX);
        for (std::size_t i = length(random); i > 0; --i)
            record.push_back(Digit(random));
        record.push_back(ETX);
        return record;
    case 2:
        return Bytes{'H', CR};
    case 3: {
        const std::uint8_t letter = "UIMS"[std::uniform_int_distribution<int>(0, 3)(random)];
        record.push_back(letter);
        // 'I' comes out at exactly 13 bytes. 'U' gets 25 to 85 digits, 28 to 88 bytes in all,
        // which oversteps the 86 of type 4 at the top and the 30 of type 5 at the bottom. 'S' runs
        // from 2 to 32 bytes against a minimum of 16.
        const std::size_t body = letter == 'I' ? 10 : letter == 'U' ? 25 + length(random) * 2 : length(random);
        for (std::size_t i = 0; i < body; ++i)
            record.push_back(Digit(random));
        if (letter == 'S') {
            record.push_back(ETX);
            return record;
        }
        return WithCheckAndCr(record);
    }
    case 4:
        return Bytes{STX, ACK, ETX};
    case 5:
        return Bytes{'R', CR};
    default:
        return Bytes{ACK};
    }
}

TEST(Layer2Fuzz, AliProtocols)
{
    const AliShape shapes[] = {
        {2, true, 17, 6, 0, 0, false},  {4, false, 14, 5, 27, 86, false},
        {5, false, 25, 6, 30, 89, true}, {7, false, 14, 5, 0, 0, false},
        {8, false, 14, 6, 0, 0, false}, {11, false, 16, 6, 0, 0, false},
    };
    const Bytes alphabet = {STX, ETX, ACK, NAK, CR, CR, 'H', 'R', 'A', 'M', 'U', 'I', 'S', '0', '1', '2',
                            '3', '4', '5', '6', '7', '8', '9', '9', '5', '5'};
    // Each run gets its own seed, 1001 to 1012; a shape inserted in the middle shifts the seeds of
    // those after it.
    std::uint32_t seed = 1000;
    for (const AliShape& shape : shapes) {
        for (const bool emulating : {false, true}) {
            Target target;
            target.name = "ALI type " + std::to_string(shape.type) + (emulating ? " emulating" : " console");
            target.build = [shape, emulating](CLayer1* medium) {
                return BuildAli(shape.type, medium, emulating ? "EmulateALIComputer" : nullptr);
            };
            target.alphabet = alphabet;
            target.admits = [shape, emulating](const Bytes& r) { return AliAdmits(shape, emulating, r); };
            target.userSegment = [](std::mt19937& random) { return RandomText(random, 40); };
            target.wellFormed = [shape](std::mt19937& random) { return AliRecord(shape, random); };
            Fuzz(target, ++seed);
        }
    }
}

// Belgian ALI.

TEST(Layer2Fuzz, BelgianAli)
{
    for (const bool framed : {false, true}) {
        Target target;
        target.name = framed ? "Belgian framed" : "Belgian transparent";
        target.build = [framed](CLayer1* medium) {
            auto protocol = std::make_unique<CBelgium_ALILayer2>(medium, nullptr);
            // Sent while building, before the rig attaches the protocol. Without it the protocol
            // stays in the mode whose segments start with 1.
            const std::uint8_t toFramed[] = {2, 0};
            if (framed)
                protocol->Send(toFramed, 2, 0);
            return protocol;
        };
        target.alphabet = {'%', '%', 'E', 'E', 'x'};
        target.arrivedAs = [](const Bytes& r) { return Bytes(r.begin() + 1, r.end()); };  // the command byte
        target.admits = [framed](const Bytes& r) {
            if (r.size() < 2 || r.size() > 5001)
                return false;
            if (!framed)
                return r[0] == 1;
            const Bytes opener = {'%', 'E'};
            // The opener must lie wholly between the command byte and the closing '%', though
            // other bytes may come before it. The shortest such segment is 0, '%', 'E', '%'.
            return r[0] == 0 && r.size() >= 4 && r.back() == '%' &&
                   std::search(r.begin() + 1, r.end() - 1, opener.begin(), opener.end()) != r.end() - 1;
        };
        target.userSegment = [framed](std::mt19937& random) {
            Bytes segment = RandomText(random, 60);
            // A random first byte could be 2, which is used above to change the mode, and the
            // expectations would no longer fit.
            segment[0] = framed ? 0 : 1;
            return segment;
        };
        Fuzz(target, framed ? 77 : 78);
    }
}

// CAD.

bool CadTrailerValid(int group, const Bytes& r)
{
    // The group number is also the trailer length: ETX alone, ETX and checksum, or ETX, checksum
    // and EOT. The checksum starts after STX and takes in ETX, so for STX, 'A', ETX it covers 'A'
    // and ETX.
    const std::size_t n = r.size();
    switch (group) {
    case 1: return n >= 2 && r[n - 1] == ETX;
    case 2: return n >= 3 && r[n - 2] == ETX && r[n - 1] == xor_checksum(&r[1], n - 2);
    default: return n >= 4 && r[n - 3] == ETX && r[n - 1] == EOT && r[n - 2] == xor_checksum(&r[1], n - 3);
    }
}

// Directly after STX these bytes make a control frame instead of a message. CadFrame draws from
// the same five, so the two lists must stay in step.
bool IsCadControl(std::uint8_t byte)
{
    return byte == ACK || byte == 0x11 || byte == 0x13 || byte == NAK || byte == 'H';
}

Bytes CadFrame(int group, std::mt19937& random)
{
    Bytes frame{STX};
    if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
        frame.push_back("\x06\x11\x13\x15H"[std::uniform_int_distribution<int>(0, 4)(random)]);
    } else {
        for (std::size_t i = std::uniform_int_distribution<std::size_t>(1, 30)(random); i > 0; --i)
            frame.push_back(static_cast<std::uint8_t>(std::uniform_int_distribution<int>('A', 'Z')(random)));
    }
    frame.push_back(ETX);
    if (group >= 2)
        frame.push_back(xor_checksum(&frame[1], frame.size() - 1));
    if (group == 3)
        frame.push_back(EOT);
    return frame;
}

TEST(Layer2Fuzz, CadProtocols)
{
    struct Config {
        // The admit rules read group and receiver, never the option string, so each row must keep
        // them in step with it. In this table a first option of 1 goes with group 1, 6 with group
        // 2, and 0 or 7 with group 3; receiver is true where the third option is 1.
        bool proxy;
        const char* options;
        int group;
        bool receiver;
    };
    const Config configs[] = {
        {false, "0 1 1", 3, true}, {false, "6 1 0", 2, false}, {false, "1 1 1", 1, true},
        {true, "1 1 1", 1, true},  {true, "6 1 1", 2, true},   {true, "0 1 1", 3, true},
        {true, "7 0 1", 3, true},  {true, "0 1 0", 3, false},  {true, "6 1 0", 2, false},
    };
    std::uint32_t seed = 2000;
    for (const Config& config : configs) {
        Target target;
        target.name = std::string(config.proxy ? "CAD proxy " : "CAD ") + config.options;
        target.build = [config](CLayer1* medium) -> std::unique_ptr<CLayer2> {
            if (config.proxy)
                return std::make_unique<CCadProxyLayer2>(medium, config.options);
            return std::make_unique<CCADMsgLayer2>(medium, config.options);
        };
        target.alphabet = {STX, STX, ETX, ETX, EOT, ACK, 0x11, 0x13, NAK, 'H', 'A', 0x05, 0x12, 0x10};
        target.admits = [config](const Bytes& r) {
            if (!config.proxy || r.empty())
                return false;  // the message end hands nothing up
            if (r.size() == 1)
                return r[0] == ACK && !config.receiver;
            if (r[0] != STX || r.size() > 3000)
                return false;
            // STX, ACK and the trailer: 3, 4 or 5 bytes for groups 1 to 3. This form may come up
            // in either role, a bare ACK only when not the receiver.
            const std::size_t wrappedSize = static_cast<std::size_t>(config.group) + 2;
            if (r[1] == ACK)
                return r.size() == wrappedSize && CadTrailerValid(config.group, r);
            return config.receiver && !IsCadControl(r[1]) && CadTrailerValid(config.group, r);
        };
        target.userSegment = [](std::mt19937& random) { return RandomText(random, 80); };
        target.wellFormed = [group = config.group](std::mt19937& random) { return CadFrame(group, random); };
        Fuzz(target, ++seed);
    }
}

// Sequenced CRC-16.

TEST(Layer2Fuzz, SequencedCrc16Protocols)
{
    // type, sequence, n, data: the frame without CRC as Veltrane and SMART hand it up.
    auto frameWithout = [](std::size_t maxData, std::function<bool(std::uint8_t)> typeAllowed) {
        // The length byte at index 2 fixes the total: 44 data bytes make 47. The size is tested
        // first so that r[2] can be read.
        return [maxData, typeAllowed](const Bytes& r) {
            return r.size() >= 3 && r[2] <= maxData && r.size() == r[2] + 3u && typeAllowed(r[0]);
        };
    };
    // Only the data is handed up, so its length is all there is to judge; with arrivedAs unset,
    // the data itself must be found in the history.
    auto dataAlone = [](std::size_t maxData, std::size_t minData) {
        return [maxData, minData](const Bytes& r) { return r.size() >= minData && r.size() <= maxData; };
    };
    auto frameSegment = [](std::size_t maxData) {
        return [maxData](std::mt19937& random) {
            // Up to three bytes more than a full frame. About half the segments get a length byte
            // that matches their size, so the protocol is asked to send both consistent and
            // malformed frames.
            Bytes segment = RandomText(random, maxData + 6);
            if (segment.size() >= 3 && std::uniform_int_distribution<int>(0, 1)(random))
                segment[2] = static_cast<std::uint8_t>(segment.size() - 3);
            return segment;
        };
    };
    // Veltrane and SMART hand up the frame without its CRC: the frame with it arrived.
    auto withCrc = [](const Bytes& r) { return CSeqCrc16Layer2::WithCrc(r.data(), r.size()); };
    std::vector<Target> targets(5);
    targets[0].name = "Veltrane";
    targets[0].build = [](CLayer1* m) { return std::make_unique<CVeltraneLayer2>(m, nullptr); };
    targets[0].admits = frameWithout(44, [](std::uint8_t t) { return t != 1 && t != 2 && t != 3; });
    targets[0].userSegment = frameSegment(44);
    targets[0].arrivedAs = withCrc;
    targets[1].name = "Veltrane SIM_DATAIF";
    targets[1].build = [](CLayer1* m) { return std::make_unique<CVeltraneLayer2>(m, "SIM_DATAIF"); };
    // Type 1 may come up with this option; otherwise the rules are those of plain Veltrane.
    targets[1].admits = frameWithout(44, [](std::uint8_t t) { return t != 2 && t != 3; });
    targets[1].userSegment = frameSegment(44);
    targets[1].arrivedAs = withCrc;
    targets[2].name = "SMART";
    targets[2].build = [](CLayer1* m) { return std::make_unique<CSMARTLayer2>(m, nullptr); };
    targets[2].admits = frameWithout(62, [](std::uint8_t t) { return t != 1 && t != 2; });
    targets[2].userSegment = frameSegment(62);
    targets[2].arrivedAs = withCrc;
    targets[3].name = "Hlim";
    targets[3].build = [](CLayer1* m) { return std::make_unique<CHlimLayer2>(m, nullptr); };
    targets[3].admits = dataAlone(61, 1);
    targets[3].userSegment = [](std::mt19937& random) { return RandomText(random, 70); };
    targets[4].name = "SRDB";
    targets[4].build = [](CLayer1* m) { return std::make_unique<CSRDBLayer2>(m, nullptr); };
    targets[4].admits = dataAlone(242, 0);
    targets[4].userSegment = [](std::mt19937& random) { return RandomText(random, 250); };
    // The frame types each peer sends.
    const std::vector<Bytes> peerTypes = {
        {1, 2, 3, 0x40}, {1, 2, 3, 0x85, 0x40}, {1, 2, 0x40, 0x81}, {128, 129, 129}, {'R', 'Z', 'Z', 'H', 6},
    };
    std::uint32_t seed = 3000;
    for (Target& target : targets) {
        target.alphabet = {0x00, 0x01, 0x02, 0x03, 0x06, 0x48, 0x52, 0x5A, 0x80, 0x81, 0x84, 0x85, 0xFF};
        // The distance from the start of the vector is the target's index, so targets and
        // peerTypes must keep the same order and length, and targets must not be resized in this
        // loop.
        target.wellFormed = [types = peerTypes[&target - targets.data()]](std::mt19937& random) {
            std::uniform_int_distribution<int> byte(0, 255);
            const bool anyType = byte(random) < 64;
            const std::uint8_t type = anyType ? static_cast<std::uint8_t>(byte(random))
                                              : types[std::uniform_int_distribution<std::size_t>(0, types.size() - 1)(random)];
            Bytes record{type, static_cast<std::uint8_t>(byte(random))};
            // One record in twenty may carry up to 255 data bytes, above even the largest limit
            // here, 242. Its CRC is still right, so a 100-byte record of an admitted type is wrong
            // for Veltrane by its length alone.
            const bool tooLong = std::uniform_int_distribution<int>(0, 19)(random) == 0;
            const int length = std::uniform_int_distribution<int>(0, tooLong ? 255 : 20)(random);
            record.push_back(static_cast<std::uint8_t>(length));
            for (int i = 0; i < length; ++i)
                record.push_back(static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(random)));
            return CSeqCrc16Layer2::WithCrc(record.data(), record.size());
        };
        Fuzz(target, ++seed);
    }
}

}  // namespace

}  // namespace layer2_fuzz_test
