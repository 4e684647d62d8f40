// The radio interface of a channel: where each field lies in every schema, the defaults, the
// values older schemas store differently or not at all, the parallel unit correction, copies and
// comparison, and reads that run past the end of the image.
#include "test_records.h"

#include "zorm/dbase/db_chn_interface.h"
#include "zorm/dbase/schema_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace db_chn_interface_test {

namespace {

// The position in this array is also the column of FieldRun::at: entry 0 is schema 2 and entry 7
// schema 9. A schema added, removed or moved here needs the same change in every row of kRuns.
constexpr std::uint32_t kSchemas[] = {2, 3, 4, 5, 6, 7, 8, 9};

// The interface inline at image offset 4, behind the place where older images keep their end.
constexpr std::uint32_t kAt = 4;

// The interface's bytes as it writes them inline in an image of the schema.
Bytes Written(std::uint32_t schema, DbChnInterface in)
{
    // The size limits the slice as well as the root, so the result holds the interface alone.
    // Offsets used by the tests therefore count from the interface's first byte, not from the
    // start of the image.
    const std::uint32_t size = DbChnInterface::GetSchemaSize(schema);
    TestRoot root(kAt + size, [&](Buffer& buffer) {
        // Four filler bytes put the interface at kAt; Read() steps over the same four with
        // ReadDword().
        buffer.WriteDword(0);
        buffer.WriteObject(in);
    });
    return Slice(StoredImage(schema, root), kAt, size);
}

// The bytes read back inline from an image of the schema into `into`, all of them moved.
DbChnInterface Read(std::uint32_t schema, const Bytes& bytes, DbChnInterface into = DbChnInterface())
{
    // `into` is handed over already filled so that a test can tell a field the read sets from one
    // it leaves alone: whatever the schema's read does not touch comes back with the caller's
    // value.
    Buffer buffer;
    LoadImage(buffer, schema, Concat({Bytes(kAt, 0), bytes}));
    buffer.ReadDword();
    buffer.ReadObject(into);
    // A read that moves too few or too many bytes could still fill the early fields correctly.
    // Comparing the cursor with the schema's size catches that in every test that goes through
    // this function.
    EXPECT_EQ(buffer.CursorOffset(), kAt + DbChnInterface::GetSchemaSize(schema));
    return into;
}

// The record takes four bytes in the order kind, position, port, idle state. Relay(0x11, 0x12) is
// stored as 1, 0x11, 0x12, 1, which is the PTT relay row of kRuns.
DbRadioRelay Relay(std::uint8_t position, std::uint8_t port)
{
    DbRadioRelay relay;
    relay.m_eKind = DbRadioRelay::kKindIoModule;
    relay.m_byPosition = position;
    relay.m_byPort = port;
    relay.m_eIdleState = DbRadioRelay::kIdleClosed;
    return relay;
}

// The record takes five bytes in the order kind, position, port, detect state, debounce.
// Opto(0x21, 0x22, 0x23) is stored as 1, 0x21, 0x22, 0, 0x23. The kind constant is the one
// declared by the relay.
DbRadioOpto Opto(std::uint8_t position, std::uint8_t port, std::uint8_t debounce)
{
    DbRadioOpto opto;
    opto.m_eKind = DbRadioRelay::kKindIoModule;
    opto.m_byPosition = position;
    opto.m_byPort = port;
    opto.m_eDetectState = DbRadioOpto::kNoCurrent;
    opto.m_byDebounce = debounce;
    return opto;
}

// Every field a value of its own (signalling method 3, so that no read corrects the parallel
// unit).
DbChnInterface Marked()
{
    // kRuns spells out these values byte by byte, so a value changed here has to change there too.
    // Several tests also use this record as one that differs from the defaults.
    DbChnInterface in;
    in.m_byConsole = 0x01;
    in.m_eNumOfWires = 0x02;
    in.m_eSignalingMethod = 0x03;
    in.m_byTonePlan = 0x04;
    in.m_byDCPlan = 0x05;
    in.m_eMobileRadioType = 0x06;
    in.m_eConnection = 0x07;
    in.m_byPosition = 0x08;
    in.m_byCircuit = 0x09;
    in.m_byChannelRelay = 0x0A;
    in.m_PttRelay = Relay(0x11, 0x12);
    in.m_byCallDetectOpto = 0x0B;
    in.m_CallDetectOpto = Opto(0x21, 0x22, 0x23);
    in.m_eRepeaterType = 0x0C;
    in.m_eRemoteRepeatDisable = 0x0D;
    in.m_RepeatDisableRelay = Relay(0x31, 0x32);
    // Stored as 2. This is the value that FixParallelUnit() would turn into NoRCU, so it survives
    // the older schemas only because of the signalling method chosen above.
    in.m_eParallelUnit = DbChnInterface::CrossMutedRCU;
    in.m_CircuitRelay = Relay(0x41, 0x42);
    in.m_bCircuitOptoUsed = 0x0E;
    in.m_CircuitOpto = Opto(0x51, 0x52, 0x53);
    in.m_byNumOfFrequencies = 0x61;
    in.m_byNumOfPlDpl = 0x62;
    in.m_byNumOfWildcards = 0x63;
    in.m_bPlStrip = 0x64;
    in.m_eCallerIdFormat = 0x65;
    in.m_byDecoderPosition = 0x66;
    in.m_byDecoderGroup = 0x67;
    in.m_ePttIdType = 0x68;
    in.m_eRacType = 0x69;
    // Each half of the word has its own value, so a swapped byte order shows: words are stored
    // high byte first, here as 1, 2.
    in.m_wDefaultRac = 0x0102;
    in.m_wLeadingPretime = 0x0304;
    in.m_wTrailingPretime = 0x0506;
    in.m_wRacPretime = 0x0708;
    in.m_ePretimeType = 0x6A;
    in.m_bMuteMonitor = 0x6B;
    in.m_byRetryConstant = 0x6C;
    in.m_byLimitedPatience = 0x6D;
    in.m_bBusyTimer = 0x6E;
    in.m_wDosCoast = 0x090A;
    in.m_bIgnoreMobileToMobile = 0x6F;
    in.m_wMixedModeStopDelay = 0x0B0C;
    in.m_byMinDigits = 0x70;
    in.m_byMaxDigits = 0x71;
    in.m_wDigitDuration = 0x0D0E;
    in.m_wLastDigitWait = 0x0F10;
    in.m_bDtmfSelectiveCall = 0x72;
    in.m_byTalkgroup = 0x73;
    // Negative levels check the signed bytes: -3 is stored as 0xFD and has to come back as -3, not
    // as 253.
    in.m_cTxLevel = -3;
    in.m_cRxLevel = -4;
    in.m_cRecorderLevel = -5;
    in.m_cDetectThreshold = -6;
    in.m_wHangoverDelay = 0x1112;
    in.m_bHighSpeedMute = 0x74;
    in.m_nIfSpare1 = 0x75;
    in.m_nIfSpare2 = 0x76;
    in.m_bVoiceEncryption = 0x77;
    in.m_wEchoCancelDelay = 0x1314;
    in.m_bEncryptRelayUsed = 0x78;
    in.m_EncryptRelay = Relay(0x81, 0x82);
    in.m_bEncryptOptoUsed = 0x79;
    in.m_EncryptOpto = Opto(0x91, 0x92, 0x93);
    in.m_wVoiceDelay = 0x1516;
    in.m_byTxTimeout = 0x7A;
    in.m_bPagingDeEmphasis = 0x7B;
    // A multiple of 50, because schema 2 stores the delay in units of 50 ms: 1500 becomes 30 and
    // reads back as 1500. A value such as 1510 would not survive that schema.
    in.m_wPagingPreToneDelay = 1500;
    in.m_bTalkPermit = 0x7C;
    in.m_wTalkPermitFreq = 0x1718;
    in.m_wTalkPermitMinTone = 0x191A;
    in.m_wTalkPermitMinPause = 0x1B1C;
    in.m_byTalkPermitTones = 0x7D;
    in.m_wTalkPermitTimeout = 0x1D1E;
    in.m_byImpedance = 0x7E;
    in.m_bZefRxPreEmphasis = 0x7F;
    in.m_wMarkerToneDelay = 0x1F20;
    in.m_byPrivateIdLoad = 0x80;
    in.m_nMonitor = 0x81;
    return in;
}

// Where a run of Marked()'s fields lies in schemas 2 to 9, -1 where the schema does not hold it.
struct FieldRun {
    // `what` only labels a failure. `bytes` is the stored form of one or more neighbouring fields,
    // and `at` is indexed like kSchemas, with offsets counted from the start of the interface.
    const char* what;
    Bytes bytes;
    std::array<int, 8> at;
};

// The offsets shift wherever a schema gains or loses bytes. The digits lie at 63 in schema 3, at
// 65 in schema 4 behind the two bytes of the mixed-mode stop delay, and at 64 from schema 5 on,
// where the filler byte is gone. The talkgroup byte then moves the levels from 71 to 72 in schema
// 7. The pre-tone delay has two rows, since schema 2 stores another number in the same two bytes.
const std::vector<FieldRun> kRuns = {
    {"console .. connection", {1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"filler", {0}, {7, 7, 7, -1, -1, -1, -1, -1}},
    {"position", {0x08}, {8, 8, 8, 7, 7, 7, 7, 7}},
    {"circuit", {0x09}, {9, 9, 9, 8, 8, 8, 8, 8}},
    {"channel relay", {0x0A}, {10, 10, 10, 9, 9, 9, 9, 9}},
    {"PTT relay", {1, 0x11, 0x12, 1}, {11, 11, 11, 10, 10, 10, 10, 10}},
    {"call detect", {0x0B}, {15, 15, 15, 14, 14, 14, 14, 14}},
    {"call detect opto", {1, 0x21, 0x22, 0, 0x23}, {16, 16, 16, 15, 15, 15, 15, 15}},
    {"repeater", {0x0C, 0x0D}, {21, 21, 21, 20, 20, 20, 20, 20}},
    {"repeat disable relay", {1, 0x31, 0x32, 1}, {23, 23, 23, 22, 22, 22, 22, 22}},
    {"parallel unit", {2}, {27, 27, 27, 26, 26, 26, 26, 26}},
    {"circuit relay", {1, 0x41, 0x42, 1}, {28, 28, 28, 27, 27, 27, 27, 27}},
    {"circuit opto used", {0x0E}, {32, 32, 32, 31, 31, 31, 31, 31}},
    {"circuit opto", {1, 0x51, 0x52, 0, 0x53}, {33, 33, 33, 32, 32, 32, 32, 32}},
    {"frequencies .. caller ID format", {0x61, 0x62, 0x63, 0x64, 0x65}, {38, 38, 38, 37, 37, 37, 37, 37}},
    {"decoder", {0x66, 0x67}, {43, 43, 43, 42, 42, 42, 42, 42}},
    {"PTT ID and RAC type", {0x68, 0x69}, {45, 45, 45, 44, 44, 44, 44, 44}},
    {"RAC and pretimes", {1, 2, 3, 4, 5, 6, 7, 8}, {47, 47, 47, 46, 46, 46, 46, 46}},
    {"pretime type", {0x6A}, {55, 55, 55, 54, 54, 54, 54, 54}},
    {"mute monitor .. busy timer", {0x6B, 0x6C, 0x6D, 0x6E}, {56, 56, 56, 55, 55, 55, 55, 55}},
    {"DOS coast", {0x09, 0x0A}, {60, 60, 60, 59, 59, 59, 59, 59}},
    {"ignore mobile to mobile", {0x6F}, {62, 62, 62, 61, 61, 61, 61, 61}},
    {"mixed-mode stop delay", {0x0B, 0x0C}, {-1, -1, 63, 62, 62, 62, 62, 62}},
    {"digits", {0x70, 0x71}, {63, 63, 65, 64, 64, 64, 64, 64}},
    {"digit times", {0x0D, 0x0E, 0x0F, 0x10}, {65, 65, 67, 66, 66, 66, 66, 66}},
    {"DTMF selective call", {0x72}, {69, 69, 71, 70, 70, 70, 70, 70}},
    {"talkgroup", {0x73}, {-1, -1, -1, -1, -1, 71, 71, 71}},
    {"levels", {0xFD, 0xFC, 0xFB, 0xFA}, {70, 70, 72, 71, 71, 72, 72, 72}},
    {"hangover", {0x11, 0x12}, {74, 74, 76, 75, 75, 76, 76, 76}},
    {"high speed mute .. voice encryption", {0x74, 0x75, 0x76, 0x77}, {76, 76, 78, 77, 77, 78, 78, 78}},
    {"echo cancellation", {0x13, 0x14}, {80, 80, 82, 81, 81, 82, 82, 82}},
    {"encryption relay", {0x78, 1, 0x81, 0x82, 1}, {82, 82, 84, 83, 83, 84, 84, 84}},
    {"encryption opto", {0x79, 1, 0x91, 0x92, 0, 0x93}, {87, 87, 89, 88, 88, 89, 89, 89}},
    {"voice delay", {0x15, 0x16}, {93, 93, 95, 94, 94, 95, 95, 95}},
    {"TX timeout, de-emphasis", {0x7A, 0x7B}, {95, 95, 97, 96, 96, 97, 97, 97}},
    {"pre-tone delay in ms", {0x05, 0xDC}, {-1, 97, 99, 98, 98, 99, 99, 99}},
    {"pre-tone delay in 50 ms", {0x00, 30}, {97, -1, -1, -1, -1, -1, -1, -1}},
    {"talk permit", {0x7C}, {99, 99, 101, 100, 100, 101, 101, 101}},
    {"talk permit tone", {0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C}, {100, 100, 102, 101, 101, 102, 102, 102}},
    {"talk permit tones", {0x7D}, {106, 106, 108, 107, 107, 108, 108, 108}},
    {"talk permit timeout", {0x1D, 0x1E}, {107, 107, 109, 108, 108, 109, 109, 109}},
    {"impedance", {0x7E}, {109, 109, 111, 110, 110, 111, 111, 111}},
    {"RX pre-emphasis", {0x7F}, {-1, 110, 112, 111, 111, 112, 112, 112}},
    {"marker tone delay", {0x1F, 0x20}, {-1, -1, -1, -1, -1, 113, 113, 113}},
    {"private ID load", {0x80}, {-1, -1, -1, -1, -1, -1, 115, 115}},
    {"monitor", {0x81}, {-1, -1, -1, -1, -1, -1, -1, 116}},
};

TEST(DbChnInterface, EveryFieldAtItsPlaceInEverySchema)
{
    // The loop runs over positions and not schema numbers, because `s` also selects the column in
    // each run's `at`.
    for (std::size_t s = 0; s < std::size(kSchemas); ++s) {
        const std::uint32_t schema = kSchemas[s];
        SCOPED_TRACE(schema);
        const Bytes image = Written(schema, Marked());
        // The image was cut to GetSchemaSize(), so this compares the static size with the one
        // SizeIn() finds for an object. It is fatal because the offsets below mean nothing if the
        // two differ.
        ASSERT_EQ(SizeIn(schema, DbChnInterface()), image.size());
        // The runs cover the interface's bytes exactly once.
        std::vector<int> covered(image.size(), 0);
        for (const FieldRun& run : kRuns) {
            SCOPED_TRACE(run.what);
            if (run.at[s] < 0)
                continue;
            const auto from = static_cast<std::size_t>(run.at[s]);
            // Fatal, because both the slice and the counting below would reach past the end of the
            // image.
            ASSERT_LE(from + run.bytes.size(), image.size());
            EXPECT_EQ(Slice(image, from, run.bytes.size()), run.bytes);
            for (std::size_t i = 0; i < run.bytes.size(); ++i)
                ++covered[from + i];
        }
        // A 0 here marks a byte that no run accounts for, a 2 marks two runs that overlap. A field
        // added to the interface without a row in kRuns fails at this point even if all the old
        // offsets still hold.
        EXPECT_EQ(covered, std::vector<int>(image.size(), 1));
    }
}

TEST(DbChnInterface, SizesAndSchemasWithoutLayout)
{
    // The sizes follow the fields: 110, one more for the RX pre-emphasis, two more for the
    // mixed-mode stop delay, one less without the filler, three more for talkgroup and marker tone
    // delay, then one each for private ID load and monitor, which gives 117. Schemas 0, 1 and 10
    // have no layout and so size 0.
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{0, 0},   {1, 0},   {2, 110}, {3, 111}, {4, 113},
                                                             {5, 112}, {6, 112}, {7, 115}, {8, 116}, {9, 117},
                                                             {10, 0}};
    for (const auto& [schema, size] : sizes) {
        SCOPED_TRACE(schema);
        EXPECT_EQ(DbChnInterface::GetSchemaSize(schema), size);
        EXPECT_EQ(SizeIn(schema, DbChnInterface()), size);
        // The nested records keep one size in all schemas that have a layout; only the interface
        // around them changes.
        EXPECT_EQ(SizeIn(schema, DbRadioRelay()), size == 0 ? 0u : 4u);
        EXPECT_EQ(SizeIn(schema, DbRadioOpto()), size == 0 ? 0u : 5u);
    }
    // Schemas 0 and 1 move nothing, either way.
    for (std::uint32_t schema : {0u, 1u}) {
        // No image is loaded into this buffer. The cursor staying at 0 and the record staying
        // equal to Marked() together show that Serialize() neither moved a byte nor reset a field.
        Buffer buffer;
        buffer.SetDbSchema(schema);
        DbChnInterface in = Marked();
        in.Serialize(buffer);
        EXPECT_EQ(buffer.CursorOffset(), 0u);
        EXPECT_EQ(in, Marked());
    }
}

TEST(DbChnInterface, DefaultsAsWrittenInSchema9)
{
    // The bytes stand in image order with words high byte first: 0x01, 0x2C is 300, 0x07, 0xD0 is
    // 2000 and 0x23, 0x28 is 9000. Signed levels appear as two's complement, so 0xF6 is -10 and
    // 0xEC is -20. Changing a default in the class means changing its byte here.
    const Bytes expected = {
        0xFF, 1,    0,    0,    0,    0,    1,                    // console .. connection
        0xFF, 0xFF, 1,    0,    0xFF, 0xFF, 0,                    // position, circuit, PTT relay
        0,    0,    0xFF, 0xFF, 1,    5,                          // call detect opto
        0,    1,    0,    0xFF, 0xFF, 0,                          // repeater, repeat disable relay
        0,    0,    0xFF, 0xFF, 0,    1,    0, 0xFF, 0xFF, 1, 5,  // parallel unit, circuit relay, opto
        1,    0,    0,    0,    0,    0xFF, 0xFF, 1,    0,        // frequencies .. RAC type
        0,    1,    0x01, 0x2C, 0,    0,    0,    0,              // RAC 1, leading pretime 300
        0,    0,    5,    0,    0,    0,    0,    1,              // pretime type .. ignore
        0,    150,  4,    6,    0,    40,   0,    200,  0,    1,  // mixed mode .. talkgroup
        0xF6, 0xF6, 0xF6, 0xEC, 0x07, 0xD0,                       // levels, hangover 2000
        0,    1,    1,    0,    0,    0,                          // spares, echo cancellation
        0,    0,    0xFF, 0xFF, 0,    0,    0,    0xFF, 0xFF, 1, 5,  // encryption relay and opto
        0,    0,    0,    1,    0x03, 0xE8,                       // voice delay .. pre-tone 1000
        0,    0x23, 0x28, 0,    25,   0,    25,   3,    0x0D, 0xAC,  // talk permit
        0,    1,    0,    0,    0,    0,                          // impedance .. monitor
    };
    EXPECT_EQ(Written(9, DbChnInterface()), expected);
    // Starting from a record with no defaults in it shows what SetDefaults() leaves out: a
    // forgotten field would keep its value from Marked() and make the comparison fail.
    DbChnInterface changed = Marked();
    changed.SetDefaults();
    EXPECT_EQ(changed, DbChnInterface());
}

TEST(DbChnInterface, Schema9ReadsBackEveryField)
{
    DbChnInterface into;
    // 5 is neither the default 0 nor the written 0x81, so the comparison fails if the schema 9
    // read leaves the monitor field alone.
    into.m_nMonitor = 5;
    EXPECT_EQ(Read(9, Written(9, Marked()), into), Marked());
}

TEST(DbChnInterface, TalkgroupFromSchema7On)
{
    DbChnInterface in;
    in.m_byTalkgroup = 9;
    // 71 is the talkgroup's offset in the schema 7 column of kRuns.
    EXPECT_EQ(Written(7, in)[71], 9);
    // Schema 6 does not hold it: a read gives talkgroup 1 whatever the record held.
    DbChnInterface held;
    // 12 differs from the written 9 and from the fixed 1, so the result tells a field that was
    // read, one that was set to 1 and one that was left alone apart.
    held.m_byTalkgroup = 12;
    EXPECT_EQ(Read(6, Written(6, in), held).m_byTalkgroup, 1);
    EXPECT_EQ(Read(7, Written(7, in), held).m_byTalkgroup, 9);
}

TEST(DbChnInterface, Schema2KeepsThePreToneDelayIn50MsUnits)
{
    struct Case {
        std::uint16_t ms;
        std::uint16_t stored;
        std::uint16_t read;
    };
    // Writing divides by 50, drops the remainder and stores at least 1; reading multiplies by 50.
    // So 1049 is stored as 20 and returns as 1000, while 0, 30 and 49 are all stored as 1 and
    // return as 50. The largest value, 65535, gives 1310 and returns as 65500.
    for (const Case& c : {Case{1049, 20, 1000}, Case{49, 1, 50}, Case{30, 1, 50}, Case{0, 1, 50},
                          Case{1000, 20, 1000}, Case{65535, 1310, 65500}}) {
        SCOPED_TRACE(c.ms);
        DbChnInterface in;
        in.m_wPagingPreToneDelay = c.ms;
        const Bytes image = Written(2, in);
        // 97 is the offset of the pre-tone delay in schema 2, high byte first.
        EXPECT_EQ(Slice(image, 97, 2), (Bytes{static_cast<std::uint8_t>(c.stored >> 8),
                                              static_cast<std::uint8_t>(c.stored)}));
        EXPECT_EQ(Read(2, image).m_wPagingPreToneDelay, c.read);
        // Schema 3 keeps the milliseconds.
        EXPECT_EQ(Read(3, Written(3, in)).m_wPagingPreToneDelay, c.ms);
    }
    // A stored count beyond what 16 bits of milliseconds hold reads as their largest.
    Bytes image = Written(2, DbChnInterface());
    // The count becomes 65535, which would be 3276750 ms. The read has to stop at 0xFFFF; a plain
    // 16-bit multiplication would wrap round to an unrelated small delay.
    image[97] = 0xFF;
    image[98] = 0xFF;
    EXPECT_EQ(Read(2, image).m_wPagingPreToneDelay, 0xFFFF);
}

TEST(DbChnInterface, OlderSchemasReadFixedValuesForWhatTheyDoNotHold)
{
    // What a read leaves in the fields that older schemas lack or store with a wider range.
    struct Case {
        // The members after the schema are the values expected after a read into `held`, not the
        // bytes in the image.
        std::uint32_t schema;
        std::uint8_t impedance;
        std::uint8_t preEmphasis;
        std::uint16_t mixedModeStop;
        std::uint8_t talkgroup;
        std::uint16_t markerTone;
        std::uint8_t privateId;
        int monitor;
    };
    // These are the values written. Impedance 3 lies above the 1 that schemas before 7 read back
    // at most.
    DbChnInterface in;
    in.m_byImpedance = 3;
    in.m_bZefRxPreEmphasis = 1;
    in.m_wMixedModeStopDelay = 400;
    in.m_byTalkgroup = 7;
    in.m_wMarkerToneDelay = 250;
    in.m_byPrivateIdLoad = 1;
    in.m_nMonitor = 2;
    // What the record held before the read.
    DbChnInterface held;
    // Most of these differ from both the written and the fixed values, so a field the read skips
    // shows up as itself. That happens with the mixed-mode stop delay: 777 is still there after a
    // read of schema 2 or 3.
    held.m_byImpedance = 2;
    held.m_bZefRxPreEmphasis = 1;
    held.m_wMixedModeStopDelay = 777;
    held.m_byTalkgroup = 5;
    held.m_wMarkerToneDelay = 60;
    held.m_byPrivateIdLoad = 1;
    held.m_nMonitor = 1;
    // Two rules apply to missing fields. Pre-emphasis, talkgroup, marker tone delay, private ID
    // load and monitor are set to a fixed value, 0 or for the talkgroup 1, while the mixed-mode
    // stop delay keeps what the record held. The impedance is present in every schema, but 3 reads
    // as 1 before schema 7.
    for (const Case& c : {Case{2, 1, 0, 777, 1, 0, 0, 0}, Case{3, 1, 1, 777, 1, 0, 0, 0},
                          Case{4, 1, 1, 400, 1, 0, 0, 0}, Case{5, 1, 1, 400, 1, 0, 0, 0},
                          Case{6, 1, 1, 400, 1, 0, 0, 0}, Case{7, 3, 1, 400, 7, 250, 0, 0},
                          Case{8, 3, 1, 400, 7, 250, 1, 0}, Case{9, 3, 1, 400, 7, 250, 1, 2}}) {
        SCOPED_TRACE(c.schema);
        const DbChnInterface out = Read(c.schema, Written(c.schema, in), held);
        EXPECT_EQ(out.m_byImpedance, c.impedance);
        EXPECT_EQ(out.m_bZefRxPreEmphasis, c.preEmphasis);
        EXPECT_EQ(out.m_wMixedModeStopDelay, c.mixedModeStop);
        EXPECT_EQ(out.m_byTalkgroup, c.talkgroup);
        EXPECT_EQ(out.m_wMarkerToneDelay, c.markerTone);
        EXPECT_EQ(out.m_byPrivateIdLoad, c.privateId);
        EXPECT_EQ(out.m_nMonitor, c.monitor);
    }
    // Impedance 0 and 1 stay as they are.
    for (std::uint8_t impedance : {0, 1}) {
        in.m_byImpedance = impedance;
        EXPECT_EQ(Read(4, Written(4, in)).m_byImpedance, impedance);
    }
}

TEST(DbChnInterface, EveryOtherFieldSurvivesEachSchema)
{
    for (std::uint32_t schema : kSchemas) {
        SCOPED_TRACE(schema);
        // The expected record starts as what was written and gets only the known losses of the
        // schema. Any other field that changes on the way makes the comparison fail, so a new
        // field needs a line here if older schemas lack it.
        DbChnInterface expected = Marked();
        expected.m_byImpedance = schema < 7 ? 1 : 0x7E;
        if (schema < 3)
            expected.m_bZefRxPreEmphasis = 0;
        // The default is expected because Read() starts from a default record and schemas 2 and 3
        // leave this field alone, not because the read sets it.
        if (schema < 4)
            expected.m_wMixedModeStopDelay = DbChnInterface().m_wMixedModeStopDelay;
        if (schema < 7) {
            expected.m_byTalkgroup = 1;
            expected.m_wMarkerToneDelay = 0;
        }
        if (schema < 8)
            expected.m_byPrivateIdLoad = 0;
        if (schema < 9)
            expected.m_nMonitor = 0;
        if (schema == 2)
            expected.m_wPagingPreToneDelay = 1500;  // 30 units of 50 ms
        EXPECT_EQ(Read(schema, Written(schema, Marked())), expected);
    }
}

TEST(DbChnInterface, ParallelUnitCorrectedOnReadsUpToSchema7)
{
    struct Case {
        int method;
        int connection;
        bool corrected;
    };
    // The first method is corrected only with a direct connection, the second with either
    // connection, and the last two not at all. Each rule has a case for both sides of its
    // condition.
    for (const Case& c : {Case{DbChnInterface::kSignalingMobile, DbChnInterface::kConnectionDirect, true},
                          Case{DbChnInterface::kSignalingMobile, DbChnInterface::kConnectionThroughKtx, false},
                          Case{DbChnInterface::kSignalingVexa, DbChnInterface::kConnectionDirect, true},
                          Case{DbChnInterface::kSignalingVexa, DbChnInterface::kConnectionThroughKtx, true},
                          Case{DbChnInterface::kSignalingConventionalPelmo, DbChnInterface::kConnectionDirect, false},
                          Case{DbChnInterface::kSignalingTone, DbChnInterface::kConnectionDirect, false}}) {
        DbChnInterface in;
        in.m_eSignalingMethod = c.method;
        in.m_eConnection = c.connection;
        in.m_eParallelUnit = DbChnInterface::CrossMutedRCU;

        // Called directly, the correction depends on method and connection alone; the schema comes
        // in only with the reads below.
        DbChnInterface fixed = in;
        fixed.FixParallelUnit();
        EXPECT_EQ(fixed.m_eParallelUnit, c.corrected ? DbChnInterface::NoRCU : DbChnInterface::CrossMutedRCU);

        for (std::uint32_t schema : kSchemas) {
            SCOPED_TRACE(testing::Message() << "method " << c.method << ", connection " << c.connection
                                            << ", schema " << schema);
            const Bytes image = Written(schema, in);
            // Writing never corrects it.
            EXPECT_EQ(image[schema < 5 ? 27 : 26], DbChnInterface::CrossMutedRCU);
            // Reads of schemas 8 and 9 return the stored unit even for a combination that
            // FixParallelUnit() would change.
            const bool zeroed = c.corrected && schema <= 7;
            EXPECT_EQ(Read(schema, image).m_eParallelUnit,
                      zeroed ? DbChnInterface::NoRCU : DbChnInterface::CrossMutedRCU);
        }
    }
}

TEST(DbChnInterface, CopiesAndComparisonCoverEveryByte)
{
    // A record differing from another in any one byte of its schema 9 image compares unequal, and
    // copies carry the difference.
    const Bytes image = Written(9, Marked());
    // Schema 9 is used because it holds every field and its reads correct nothing. In an older
    // schema a changed byte could be replaced during the read, and the two records would then be
    // equal.
    const DbChnInterface base = Read(9, image);
    for (std::size_t i = 0; i < image.size(); ++i) {
        SCOPED_TRACE(i);
        Bytes changed = image;
        // Flipping the lowest bit changes any byte, and most flags stay nonzero: 0x64 becomes
        // 0x65. The records differ only if such a field keeps the stored number instead of
        // reducing it to true or false.
        changed[i] ^= 0x01;
        const DbChnInterface other = Read(9, changed);
        // Both operators are called, since each could be wrong on its own.
        EXPECT_NE(other, base);
        EXPECT_FALSE(other == base);
        const DbChnInterface copy(other);
        EXPECT_EQ(copy, other);
        DbChnInterface assigned;
        assigned = other;
        EXPECT_EQ(assigned, other);
    }
    // The relays and optos on their own.
    EXPECT_NE(Relay(1, 2), Relay(1, 3));
    EXPECT_NE(Opto(1, 2, 3), Opto(1, 2, 4));
    DbRadioRelay relay = Relay(1, 2);
    relay.SetDefaults();
    EXPECT_EQ(relay, DbRadioRelay());
    DbRadioOpto opto = Opto(1, 2, 3);
    opto.SetDefaults();
    EXPECT_EQ(opto, DbRadioOpto());
}

TEST(DbChnInterface, ImageEndingInsideTheInterfaceThrows)
{
    // The interface starts 50 bytes before the end of the image: the bytes up to the end are
    // moved, then the next one throws.
    for (const bool storing : {true, false}) {
        SCOPED_TRACE(storing);
        const std::uint32_t schema = 9;
        // The interface takes 117 bytes in schema 9, so from 50 bytes before this point 67 of them
        // no longer fit.
        const std::uint32_t end = Buffer::ImageSizeOf(schema);
        DbChnInterface in = Marked();
        std::uint32_t reached = 0;
        // The same body serves both directions. Only the way to the starting place differs:
        // storing writes filler bytes, reading skips over them.
        const auto body = [&](Buffer& buffer) {
            if (storing) {
                for (std::uint32_t i = 0; i < end - 50; ++i)
                    buffer.WriteByte(0);
            } else {
                SkipBytes(buffer, end - 50);
            }
            try {
                in.Serialize(buffer);
            } catch (...) {
                // The cursor is noted while the exception is passing, and the exception goes on so
                // that the TypeThrown() check outside still sees its type.
                reached = buffer.CursorOffset();
                throw;
            }
        };
        TestRoot root(end, body);
        Buffer buffer;
        buffer.SetDbSchema(schema);
        if (storing) {
            EXPECT_EQ(TypeThrown([&] { buffer.StoreDbase(root); }), DbaseException::INVALID_DBASE_SIZE);
        } else {
            Bytes image(end, 0);
            LoadImage(buffer, schema, image);
            EXPECT_EQ(TypeThrown([&] { root.Serialize(buffer); }), DbaseException::INVALID_DBASE_SIZE);
        }
        // The cursor has to stand exactly at the end: the 50 bytes that fit were moved and nothing
        // beyond them. A `reached` still at 0 would mean that the exception did not come from the
        // interface's Serialize().
        EXPECT_EQ(reached, end);
    }
}

}  // namespace

}  // namespace db_chn_interface_test
