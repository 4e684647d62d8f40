// The radio channel record and its main/standby relays: where every field lies in each schema,
// how much of its slot a channel writes for each standby mode, the name of the older schemas,
// the corrections of a read, copies and comparisons, the reset steps, and where each channel
// lies in the fixed layouts.
#include "test_records.h"

#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/schema_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace db_channel_test {

namespace {

// The slot a channel takes in an image of the schema as WriteObjectPtr leaves it: what the
// channel does not write is still the image fill 0xFF.
Bytes Slot(std::uint32_t schema, DbChannel channel)
{
    // The root is 4 bytes long and holds just the pointer to the channel, so the channel itself is
    // stored right behind it, at image offset 4. The slice starts there and takes the full slot
    // size of the schema, including the part the channel leaves unwritten.
    TestRoot root(4, [&](Buffer& buffer) { buffer.WriteObjectPtr(channel); });
    return Slice(StoredImage(schema, root), 4, DbChannel::GetSchemaSize(schema));
}

// The channel read from the bytes at image offset 4, into `into`.
DbChannel Read(std::uint32_t schema, const Bytes& bytes, DbChannel into = DbChannel())
{
    Buffer buffer;
    // Four zero bytes take the place of the root's pointer, so the channel lies at offset 4 as it
    // does in the images Slot() cuts from. ReadDword then moves the cursor over them. Fields the
    // schema does not hold come back as they were in `into`, which is what several tests compare
    // against.
    LoadImage(buffer, schema, Concat({{0, 0, 0, 0}, bytes}));
    buffer.ReadDword();
    buffer.ReadObject(into);
    return into;
}

// How many bytes of the slot were written: the fill 0xFF from there to its end.
std::size_t WrittenBytes(const Bytes& slot)
{
    // Counts back from the end, so an 0xFF that the channel itself wrote last would be taken for
    // fill and lower the result. Use it only where the last byte written is known to be something
    // else, such as a relay count of 2. A slot of nothing but fill gives 0.
    std::size_t written = slot.size();
    while (written > 0 && slot[written - 1] == 0xFF)
        --written;
    return written;
}

// The image holds numbers high byte first: 0x0123 becomes 01 23, and the cast drops everything
// above 16 bits.
Bytes Word(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

Bytes Dword(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// A defined channel whose every field differs from its default and from its neighbours.
DbChannel Dispatch()
{
    // The values are chosen so that two swapped or shifted fields show up in the byte checks. The
    // mode stays analog because digital and mixed channels have their wires corrected when read
    // from schemas 2 to 5, which would disturb a plain write and read comparison.
    DbChannel channel;
    channel.m_bIsDefined = true;
    // 15 characters, one less than the 16 the slot holds, so the last byte of the name field is
    // padding.
    channel.m_strName = "Fire Dispatch N";
    channel.m_byUnselectSpeaker = 3;
    channel.m_byAccess = DbChannel::RCHN_ACCESS_LOCAL;
    channel.m_eMode = DbChannel::kModeAnalog;
    channel.m_abyIndirectTxChn = {7, 8, 9};
    channel.m_byTxIndirectChn = 0x11;
    channel.m_byTxIndirectFreq = 2;
    channel.m_bAudibleMutingLevel = 0x21;
    channel.m_bAuxIO1Used = 1;
    channel.m_wAuxIO1Index = 0x0123;
    channel.m_bAuxIO1Typed = 1;
    channel.m_bAuxIO2Used = 1;
    channel.m_wAuxIO2Index = 0x0456;
    channel.m_bAuxIO2Typed = 0;
    channel.m_bDiffBaseStation = 1;
    channel.m_nChnSpare = 0x5A;
    channel.m_byPelmoSpare = 0x6B;
    channel.m_bScanSupported = 1;
    channel.m_bTovixPhonePatch = 1;
    channel.m_bModeAnalog = 1;
    channel.m_bModeDigitalClear = 0;
    channel.m_bModeDigitalCoded = 1;
    channel.m_bPttId = 0;
    channel.m_bIgnoreMobileToMobile = 0;
    channel.m_bBusyTimer = 1;
    channel.m_wAckPretimeDelay = 3000;
    channel.m_byRetryConstant = 7;
    channel.m_byLimitedPatience = 9;
    // Each table gets its own base and its entries count up, so both a wrong table and a wrong
    // entry are noticed: entry 35 is 0x01000023 in the first table and 0x0223 in the second. The
    // digit counts run from 1 to 7 and start again.
    for (std::uint32_t i = 0; i < DbChannel::kNumConsoleIds; ++i) {
        channel.m_adwPelmoUnitId[i] = 0x01000000 + i;
        channel.m_awQuorvexUnitId[i] = static_cast<std::uint16_t>(0x200 + i);
        channel.m_awQuorvexGroupId[i] = static_cast<std::uint16_t>(0x300 + i);
        channel.m_adwDtmfUnitId[i] = 0x04000000 + i;
        channel.m_abyDtmfUnitIdDigits[i] = static_cast<std::uint8_t>(i % 7 + 1);
    }
    for (std::uint32_t i = 0; i < DbChannel::kNumEncryptionKeyRefs; ++i)
        channel.m_awEncryptionKeyRef[i] = static_cast<std::uint16_t>(0x100 + i);
    channel.m_bShareReceiverCell = 1;
    channel.m_bMuteRxOnTx = 1;
    channel.m_MainInterface.m_byConsole = 5;
    channel.m_MainInterface.m_byNumOfFrequencies = 3;
    // Schema 2 does not hold the RX pre-emphasis and reads it as 0.
    channel.m_MainInterface.m_bZefRxPreEmphasis = 0;
    channel.m_AltInterface.m_bZefRxPreEmphasis = 0;
    // The alternate interface and the relays are filled below although this mode uses neither.
    // WithStandby() can then change the mode alone, and what reaches the slot depends on nothing
    // but the mode.
    channel.m_eStandbyMode = DbChannel::kStandbyNone;
    channel.m_AltInterface.m_byConsole = 6;
    channel.m_AltInterface.m_byNumOfFrequencies = 4;
    channel.m_Relays.m_byHostCslId = 4;
    channel.m_Relays.m_aRelays[0].m_eKind = DbRadioRelay::kKindConsole;
    channel.m_Relays.m_aRelays[0].m_byPosition = 0x31;
    channel.m_Relays.m_aRelays[0].m_byPort = 2;
    channel.m_Relays.m_aRelays[0].m_eIdleState = DbRadioRelay::kIdleClosed;
    // This count is a field of its own and does not follow the length of the relay table, which
    // stays at six. Only schemas 5 and later hold it.
    channel.m_Relays.m_byNumOfRelays = 2;
    return channel;
}

DbChannel WithStandby(int mode)
{
    // Takes any of the four standby modes; the data for the relays and for the alternate interface
    // is already in place from Dispatch().
    DbChannel channel = Dispatch();
    channel.m_eStandbyMode = mode;
    return channel;
}

// Positions of the fields in a channel's slot; -1 where the schema does not hold the field.
struct Positions {
    // Schemas that share one set of positions share a row; they may still differ in the size of
    // the interface that starts at `main`, and so in everything behind it.
    std::vector<std::uint32_t> schemas;
    // Signed, so that -1 can mark a field the schema lacks; the check skips those. `options` is
    // the start of nine bytes in a row: the spare byte and eight flags.
    int defined, name, unselect, access, mode, indirect, txChannel, txFrequency, filler, audible, aux1, aux2,
        diffBase, spare, options, ack, retry, patience, pelmo, keys, quorvexUnit, quorvexGroup, dtmf, digits, share,
        mute, main;
};

// The rows differ by a few inserted or dropped bytes. Schema 5 puts the defined flag in front
// (name 0 to 1) and three indirect channels before the transmit channel (19 to 23). Schema 6 adds
// the muting byte at 551, which moves the main interface to 552. Schema 7 drops the filler at 25,
// so all that follows moves down by one and the main interface is back at 551.
const std::vector<Positions> kPositions = {
    {{2, 3, 4}, -1, 0, 16, 17, 18, -1, 19, 20, 21, 22, 23, 27, 31, 32, 33, 42, 44, 45, 46, 190, 222, 294, 366, 510, -1,
     -1, 546},
    {{5}, 0, 1, 17, 18, 19, 20, 23, 24, 25, 26, 27, 31, 35, 36, 37, 46, 48, 49, 50, 194, 226, 298, 370, 514, 550, -1,
     551},
    {{6}, 0, 1, 17, 18, 19, 20, 23, 24, 25, 26, 27, 31, 35, 36, 37, 46, 48, 49, 50, 194, 226, 298, 370, 514, 550, 551,
     552},
    {{7, 8, 9}, 0, 1, 17, 18, 19, 20, 23, 24, -1, 25, 26, 30, 34, 35, 36, 45, 47, 48, 49, 193, 225, 297, 369, 513, 549,
     550, 551},
};

// The console tables of Dispatch() as the image holds them.
Bytes DwordTable(std::uint32_t base)
{
    // One dword per console, 36 in all, so the table takes 144 bytes. That is the distance between
    // `pelmo` and `keys` in each row of kPositions, for example 46 to 190.
    Bytes all;
    for (std::uint32_t i = 0; i < DbChannel::kNumConsoleIds; ++i)
        all = Concat({all, Dword(base + i)});
    return all;
}

Bytes WordTable(std::uint32_t base, std::uint32_t count)
{
    // The count is a parameter because the key references have 16 entries (32 bytes) and the
    // console tables 36 (72 bytes).
    Bytes all;
    for (std::uint32_t i = 0; i < count; ++i)
        all = Concat({all, Word(base + i)});
    return all;
}

TEST(DbChannelTest, EveryFieldLiesWhereEachSchemaHoldsIt)
{
    const DbChannel channel = Dispatch();
    // The digit counts are stored as one byte per console, so the array is copied as it is,
    // without Word() or Dword().
    Bytes digits;
    for (std::uint8_t count : channel.m_abyDtmfUnitIdDigits)
        digits.push_back(count);
    for (const Positions& at : kPositions) {
        for (std::uint32_t schema : at.schemas) {
            SCOPED_TRACE(schema);
            const Bytes slot = Slot(schema, channel);
            // Compares as many bytes as the expected value has, starting at the position; the
            // position is printed on a mismatch because it tells which field of the row failed.
            const auto expect = [&](int position, const Bytes& bytes) {
                if (position >= 0) {
                    EXPECT_EQ(Slice(slot, static_cast<std::size_t>(position), bytes.size()), bytes) << position;
                }
            };
            expect(at.defined, {1});
            expect(at.name, Text("Fire Dispatch N", 16));
            expect(at.unselect, {3});
            expect(at.access, {1});
            expect(at.mode, {0});
            expect(at.indirect, {7, 8, 9});
            expect(at.txChannel, {0x11});
            expect(at.txFrequency, {2});
            // Schemas 2 to 6 keep one byte here that belongs to no field of the channel and is
            // written as 0.
            expect(at.filler, {0});
            expect(at.audible, {0x21});
            // Four bytes per auxiliary input or output: the used flag, the index with its high
            // byte first, and the typed flag. The second one has its typed flag at 0 so that the
            // two groups differ in more than the index.
            expect(at.aux1, {1, 0x01, 0x23, 1});
            expect(at.aux2, {1, 0x04, 0x56, 0});
            expect(at.diffBase, {1});
            expect(at.spare, {0x5A});
            // The spare byte 0x6B, then the flags in the order scan, phone patch, analog, digital
            // clear, digital coded, PTT ID, ignore mobile to mobile and busy timer.
            expect(at.options, {0x6B, 1, 1, 1, 0, 1, 0, 0, 1});
            // 3000 is 0x0BB8.
            expect(at.ack, {0x0B, 0xB8});
            expect(at.retry, {7});
            expect(at.patience, {9});
            expect(at.pelmo, DwordTable(0x01000000));
            expect(at.keys, WordTable(0x100, DbChannel::kNumEncryptionKeyRefs));
            expect(at.quorvexUnit, WordTable(0x200, DbChannel::kNumConsoleIds));
            expect(at.quorvexGroup, WordTable(0x300, DbChannel::kNumConsoleIds));
            expect(at.dtmf, DwordTable(0x04000000));
            expect(at.digits, digits);
            expect(at.share, {1});
            expect(at.mute, {1});
            // The main interface starts with its console, and the standby mode follows it.
            const auto main = static_cast<std::size_t>(at.main);
            EXPECT_EQ(slot[main], 5);
            // The 0 is kStandbyNone. It lies directly behind the main interface, whose length
            // depends on the schema, so its position is computed: in schema 5 the interface takes
            // 112 bytes from 551 and the mode is at 663.
            EXPECT_EQ(slot[main + DbChnInterface::GetSchemaSize(schema)], 0);
        }
    }
}

TEST(DbChannelTest, SlotSizesAndTheBytesEachStandbyModeWrites)
{
    // `standbyNone` and `relays` count the bytes from the start of the slot to the last one
    // written. In schema 9 the main interface starts at 551 and takes 117 bytes, and the mode adds
    // one: 669. The relays add 1 host console, 6 relays of 4 bytes and 1 count: 695. Schemas 2 to
    // 4 have no count, so there the relays add 25 instead of 26, as in 657 to 682.
    struct Case {
        std::uint32_t schema;
        std::uint32_t slot;
        std::size_t standbyNone;
        std::size_t relays;
    };
    // Schemas 2 to 4 end the relays with the last relay's idle state (0 for a default relay), so
    // their count is taken from the position of the standby mode on.
    const Case cases[] = {
        {2, 767, 657, 682}, {3, 769, 658, 683}, {4, 773, 660, 685}, {5, 776, 664, 690},
        {6, 777, 665, 691}, {7, 782, 667, 693}, {8, 784, 668, 694}, {9, 786, 669, 695},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        // The size is fixed per schema and leaves room for the longest content, the alternate
        // interface. Counting the size of a default channel has to give the same number, or
        // objects stored behind a channel would be placed wrongly.
        EXPECT_EQ(DbChannel::GetSchemaSize(c.schema), c.slot);
        EXPECT_EQ(SizeIn(c.schema, DbChannel()), c.slot);

        DbChannel none = WithStandby(DbChannel::kStandbyNone);
        const Bytes noneSlot = Slot(c.schema, none);
        // The standby mode 0 is the last byte written; the rest of the slot keeps the fill.
        EXPECT_EQ(noneSlot[c.standbyNone - 1], 0);
        EXPECT_EQ(Slice(noneSlot, c.standbyNone, c.slot - c.standbyNone), Bytes(c.slot - c.standbyNone, 0xFF));

        DbChannel relays = WithStandby(DbChannel::kStandbyAudioRelays);
        // Makes the last relay end in 1 instead of the default 0. In schemas 2 to 4 this is the
        // last byte of the relays, so the count below reaches exactly to it.
        relays.m_Relays.m_aRelays[5].m_eIdleState = DbRadioRelay::kIdleClosed;
        const Bytes relaySlot = Slot(c.schema, relays);
        EXPECT_EQ(WrittenBytes(relaySlot), c.relays);
        // The stored mode is the byte before the standby data, here 1 for audio relays and further
        // down 2 for the alternate interface.
        EXPECT_EQ(relaySlot[c.standbyNone - 1], 1);
        EXPECT_EQ(relaySlot[c.standbyNone], 4);  // the host console

        // With the alternate interface the slot is full.
        const Bytes altSlot = Slot(c.schema, WithStandby(DbChannel::kStandbyAltInterface));
        EXPECT_EQ(altSlot[c.standbyNone - 1], 2);
        EXPECT_EQ(altSlot[c.standbyNone], 6);  // the alternate interface's console
        // The full slot is everything up to and including the mode plus one more interface: 664 +
        // 112 = 776 in schema 5, 669 + 117 = 786 in schema 9.
        EXPECT_EQ(SizeIn(c.schema, DbChannel()), c.standbyNone + DbChnInterface::GetSchemaSize(c.schema));
    }
}

TEST(DbChannelTest, ControlSteeringRelaysAreWrittenFromSchema5Only)
{
    const DbChannel channel = WithStandby(DbChannel::kStandbyControlRelays);
    // 658 is the count without any standby data in schema 3, so only the mode itself was written.
    // In schema 9 the 695 equals the count for audio relays: both relay modes store the same
    // record.
    EXPECT_EQ(WrittenBytes(Slot(3, channel)), 658u);
    EXPECT_EQ(WrittenBytes(Slot(9, channel)), 695u);
    // Read back in schema 9 with the relays; in schema 3 the relays keep what they held.
    EXPECT_EQ(Read(9, Slot(9, channel)).m_Relays, channel.m_Relays);
    // Read() starts from a default channel, so relays that are not in the slot come back as the
    // defaults and not as the ones of `channel`.
    EXPECT_EQ(Read(3, Slot(3, channel)).m_Relays, DbChnRelay());
}

TEST(DbChannelTest, MainStandbyRelayBytes)
{
    DbChnRelay relays;
    relays.m_byHostCslId = 4;
    relays.m_aRelays[0].m_eKind = DbRadioRelay::kKindConsole;
    relays.m_aRelays[0].m_byPosition = 0x31;
    relays.m_aRelays[0].m_byPort = 2;
    relays.m_aRelays[0].m_eIdleState = DbRadioRelay::kIdleClosed;
    relays.m_byNumOfRelays = 2;
    // The four bytes of a relay are kind, position, port and idle state. A default relay is of the
    // I/O module kind (1), has no position or port (255) and is open when idle (0); a console
    // relay has kind 0.
    const Bytes defaultRelay = {1, 255, 255, 0};
    const Bytes table = Concat({{0, 0x31, 2, 1}, defaultRelay, defaultRelay, defaultRelay, defaultRelay, defaultRelay});
    struct Case {
        std::uint32_t schema;
        Bytes bytes;
    };
    // Schema 3 holds the host console and six relays, 25 bytes; schema 9 adds the number of relays
    // at the end, 26 bytes.
    const Case cases[] = {{3, Concat({{4}, table})}, {9, Concat({{4}, table, {2}})}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        EXPECT_EQ(SizeIn(c.schema, relays), c.bytes.size());
        // Behind a first word, which images of schemas 2 to 4 end up holding their end in.
        TestRoot root(4 + static_cast<std::uint32_t>(c.bytes.size()), [&](Buffer& buffer) {
            buffer.WriteDword(0);
            buffer.WriteObject(relays);
        });
        EXPECT_EQ(Slice(StoredImage(c.schema, root), 4, c.bytes.size()), c.bytes);

        // The read starts at offset 0 with the bare record, so unlike the write it needs no word
        // in front.
        Buffer buffer;
        LoadImage(buffer, c.schema, c.bytes);
        DbChnRelay read;
        buffer.ReadObject(read);
        DbChnRelay expected = relays;
        if (c.schema < 5)
            expected.m_byNumOfRelays = 0;  // not held: it keeps what it was
        EXPECT_EQ(read, expected);
    }
    // Schema 1 has no layout for the relays, so they take no room at all.
    EXPECT_EQ(SizeIn(1, relays), 0u);
}

TEST(DbChannelTest, ARelayTableOfAnotherLengthStillMovesSixRelays)
{
    DbChnRelay shortTable;
    // Leaves two relays of kind 0 in the table, not of kind 1 as in a default record. That is why
    // the first two relays in the expected bytes start with 0 and the four that fill the table up
    // start with 1.
    shortTable.m_aRelays.SetNumOfObjs(2);
    shortTable.m_aRelays[0].m_byPort = 7;
    // 26 bytes are the whole record in schema 9: 1 + 6 * 4 + 1. The size does not shrink with the
    // table.
    TestRoot root(26, [&](Buffer& buffer) { buffer.WriteObject(shortTable); });
    // One byte more than the record, so that the fill behind it shows that nothing was written
    // past the sixth relay. The 0 before the fill is the number of relays, which stays 0 although
    // the table holds two.
    const Bytes image = Slice(StoredImage(9, root), 0, 27);
    // Two relays of the table, then default relays up to six, the count, and the fill.
    EXPECT_EQ(image, Concat({{255, 0, 255, 7, 0, 0, 255, 255, 0}, {1, 255, 255, 0, 1, 255, 255, 0},
                             {1, 255, 255, 0, 1, 255, 255, 0}, {0, 0xFF}}));

    Buffer buffer;
    LoadImage(buffer, 9, Slice(image, 0, 26));
    DbChnRelay read;
    // Nine relays are more than the record has. Reading must bring the table back to six, so a
    // table of any other length does not survive a read.
    read.m_aRelays.SetNumOfObjs(9);
    buffer.ReadObject(read);
    EXPECT_EQ(read.m_aRelays.GetNumOfObjs(), DbChnRelay::kNumRelays);
    EXPECT_EQ(read.m_aRelays[0].m_byPort, 7);
    EXPECT_EQ(read.m_aRelays[5], DbChnRelay().m_aRelays[5]);
}

TEST(DbChannelTest, RelayTableIsCheckedForRoomBeforeAnyRelayIsRead)
{
    // The host console and two relays of six.
    Buffer buffer;
    // After the host console 8 bytes are left, where six relays need 24. Both relays that are
    // present carry values other than the defaults, so had either been read, the comparison with a
    // default table would fail.
    LoadAtImageEnd(buffer, 9, {4, 0, 0x31, 2, 1, 0, 0x32, 3, 1});
    DbChnRelay relays;
    EXPECT_EQ(TypeThrown([&] { relays.Serialize(buffer); }), DbaseException::INVALID_DBASE_SIZE);
    EXPECT_EQ(relays.m_aRelays, DbChnRelay().m_aRelays);
}

TEST(DbChannelTest, OlderSchemasHoldTheNameAsTwoHalves)
{
    // The name field takes 16 characters, cut into two halves of 8 that lie next to each other at
    // the start of the slot. "Fire Dispatch North" has 19, so its last three are lost. Shorter
    // names are filled with spaces, and these are still there after reading.
    struct Case {
        std::string name;
        std::string first;
        std::string second;
        std::string readBack;
    };
    const Case cases[] = {
        {"Fire Dispatch North", "Fire Dis", "patch No", "Fire Dispatch No"},
        {"ABCDEFGHIJ", "ABCDEFGH", "IJ      ", "ABCDEFGHIJ      "},
        {"Ops", "Ops     ", "        ", "Ops             "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DbChannel channel;
        channel.m_strName = c.name;
        const Bytes slot = Slot(3, channel);
        EXPECT_EQ(Slice(slot, 0, 8), Text(c.first, 8));
        EXPECT_EQ(Slice(slot, 8, 8), Text(c.second, 8));
        // Joining the halves must not trim the first one: "Fire Dis" and "patch No" belong to one
        // word, and "Ops" keeps its 13 spaces.
        EXPECT_EQ(Read(3, slot).m_strName.GetCString(), c.readBack);
    }
}

TEST(DbChannelTest, WrittenAndReadBackInEverySchemaAndStandbyMode)
{
    // All four modes are tried, as each one decides differently whether the relays, the alternate
    // interface or nothing follows the mode byte.
    const int modes[] = {DbChannel::kStandbyNone, DbChannel::kStandbyAudioRelays, DbChannel::kStandbyAltInterface,
                         DbChannel::kStandbyControlRelays};
    for (std::uint32_t schema = 2; schema <= 9; ++schema) {
        for (int mode : modes) {
            SCOPED_TRACE(schema * 10 + static_cast<std::uint32_t>(mode));
            const DbChannel written = WithStandby(mode);
            // Reads into a default channel, so a field missing from the slot is told apart from
            // one that was written and lost. Dispatch() is defined and analog, which keeps the
            // corrections of older schemas from changing the result.
            const DbChannel read = Read(schema, Slot(schema, written));
            // What the slot does not hold keeps the default the channel was read into.
            DbChannel expected = written;
            const DbChannel defaults;
            // Audio relays are stored in each schema tested here, control relays only from schema
            // 5 on. In schemas 2 to 4 a channel with control relays keeps its mode but comes back
            // with default relays.
            const bool relays = mode == DbChannel::kStandbyAudioRelays ||
                                (mode == DbChannel::kStandbyControlRelays && schema >= 5);
            if (mode != DbChannel::kStandbyAltInterface)
                expected.m_AltInterface = defaults.m_AltInterface;
            if (!relays)
                expected.m_Relays = defaults.m_Relays;
            // Schemas 2 to 4 have no place for these fields. They lack the defined flag too, but
            // reading sets it, and the written channel has it set already, so it needs no line
            // here.
            if (schema < 5) {
                expected.m_abyIndirectTxChn = defaults.m_abyIndirectTxChn;
                expected.m_bShareReceiverCell = 0;
                expected.m_Relays.m_byNumOfRelays = 0;
            }
            // The muting byte came with schema 6.
            if (schema < 6)
                expected.m_bMuteRxOnTx = 0;
            EXPECT_EQ(read, expected);
        }
    }
}

TEST(DbChannelTest, ReadingSchemas2To4MarksTheChannelDefined)
{
    // A default channel is not defined, and these schemas have no byte to say so. The flag
    // therefore turns from false to true by writing and reading alone.
    for (std::uint32_t schema : {2u, 4u}) {
        SCOPED_TRACE(schema);
        const Bytes slot = Slot(schema, DbChannel());
        EXPECT_TRUE(Read(schema, slot).m_bIsDefined);
    }
    // From schema 5 on the image says.
    EXPECT_FALSE(Read(5, Slot(5, DbChannel())).m_bIsDefined);
}

TEST(DbChannelTest, DigitalChannelsOfSchemas2To5ReadAsFourWireFullDuplex)
{
    // `mainWires` and `altWires` are the wires expected after reading. A mixed channel counts as
    // digital here. The alternate interface is changed only if the standby mode uses it, and from
    // schema 6 on the stored wires are taken as they are.
    struct Case {
        std::uint32_t schema;
        int mode;
        int standby;
        int mainWires;
        int altWires;
    };
    // Both interfaces start as two-wire, so each change to four-wire full duplex must come from
    // the read.
    constexpr int kWritten = DbChnInterface::TwoWire;
    constexpr int kFull = DbChnInterface::FourWireFullDuplex;
    const Case cases[] = {
        {5, DbChannel::kModeDigital, DbChannel::kStandbyNone, kFull, kWritten},
        {3, DbChannel::kModeMixed, DbChannel::kStandbyAltInterface, kFull, kFull},
        {5, DbChannel::kModeDigital, DbChannel::kStandbyAudioRelays, kFull, kWritten},
        {5, DbChannel::kModeAnalog, DbChannel::kStandbyAltInterface, kWritten, kWritten},
        {6, DbChannel::kModeDigital, DbChannel::kStandbyAltInterface, kWritten, kWritten},
        {9, DbChannel::kModeMixed, DbChannel::kStandbyAltInterface, kWritten, kWritten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema * 100 + static_cast<std::uint32_t>(c.mode * 10 + c.standby));
        DbChannel channel;
        channel.m_eMode = c.mode;
        channel.m_eStandbyMode = c.standby;
        channel.m_MainInterface.m_eNumOfWires = kWritten;
        channel.m_AltInterface.m_eNumOfWires = kWritten;
        // The alternate interface of a channel without one is read into as it was written.
        DbChannel into;
        // Without this the expected value for an unused alternate interface would depend on its
        // default number of wires.
        into.m_AltInterface.m_eNumOfWires = kWritten;
        const DbChannel read = Read(c.schema, Slot(c.schema, channel), into);
        EXPECT_EQ(read.m_MainInterface.m_eNumOfWires, c.mainWires);
        EXPECT_EQ(read.m_AltInterface.m_eNumOfWires, c.altWires);
    }
}

TEST(DbChannelTest, ReceiverMutingOfSchemas6And7NeedsARepeaterTypeOtherThan1)
{
    // `kept` is the muting flag after reading a channel that was written with it set. In schemas 6
    // and 7 repeater type 1 clears it, types 0 and 2 leave it; in schemas 8 and 9 type 1 leaves it
    // as well.
    struct Case {
        std::uint32_t schema;
        int repeaterType;
        std::uint8_t kept;
    };
    const Case cases[] = {{7, 1, 0}, {7, 0, 1}, {6, 1, 0}, {6, 2, 1}, {8, 1, 1}, {9, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema * 10 + static_cast<std::uint32_t>(c.repeaterType));
        DbChannel channel;
        channel.m_bMuteRxOnTx = 1;
        // The repeater type is part of the main interface, which lies behind the muting byte in
        // the slot, so whether the flag stands depends on data stored after it.
        channel.m_MainInterface.m_eRepeaterType = c.repeaterType;
        EXPECT_EQ(Read(c.schema, Slot(c.schema, channel)).m_bMuteRxOnTx, c.kept);
    }
}

TEST(DbChannelTest, AShortImageThrowsWhereItEnds)
{
    // With relays the written part runs to byte 695. In schema 9 the name covers bytes 1 to 16,
    // the table cut at 300 starts at 297, the main interface runs from 551 to 667 and the relays
    // start at 669, so each length ends within a different part.
    const Bytes slot = Slot(9, WithStandby(DbChannel::kStandbyAudioRelays));
    // Cut inside the name, inside the console tables, inside the main interface and inside
    // the relays.
    for (std::size_t length : {10u, 300u, 600u, 680u}) {
        SCOPED_TRACE(length);
        Buffer buffer;
        LoadAtImageEnd(buffer, 9, Slice(slot, 0, length));
        DbChannel channel;
        EXPECT_EQ(TypeThrown([&] { channel.Serialize(buffer); }), DbaseException::INVALID_DBASE_SIZE);
    }
}

TEST(DbChannelTest, SchemasWithoutALayoutMoveNothing)
{
    for (std::uint32_t schema : {0u, 1u}) {
        Buffer buffer;
        buffer.SetDbSchema(schema);
        // A filled channel is used with a cursor at 0: if any field were moved for schemas 0 or 1,
        // the cursor would leave its start.
        DbChannel channel = Dispatch();
        channel.Serialize(buffer);
        EXPECT_EQ(buffer.CursorOffset(), 0u);
        EXPECT_EQ(DbChannel::GetSchemaSize(schema), 0u);
        EXPECT_EQ(SizeIn(schema, DbChnRelay()), 0u);
    }
}

TEST(DbChannelTest, ImageOffsets)
{
    // An offset is the start of the channel table plus n slots: in schema 8 channel 100 is at
    // 229429 + 100 * 784 = 307829. The result is 0 where no fixed place exists, as for schemas 2
    // and 4 and for n = 128, one past the last channel. A caller must therefore not take 0 for a
    // position.
    struct Case {
        std::uint32_t schema;
        std::uint32_t n;
        std::uint32_t offset;
    };
    const Case cases[] = {
        {5, 3, 231761},    {6, 3, 231764},         {8, 100, 307829}, {7, 0, 229429},
        {9, 0, 229389},    {9, 127, 229389 + 127 * 786},             {4, 3, 0},
        {2, 0, 0},         {9, 128, 0},
    };
    const DbChannel channel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema * 1000 + c.n);
        EXPECT_EQ(channel.GetImageOffset(c.schema, c.n), c.offset);
        EXPECT_EQ(DbChannel::GetSchemaOffset(c.schema, c.n), c.offset);
    }
    // The last channel ends where the speaker pointer table (6 pointers) begins.
    for (std::uint32_t schema = 5; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        // Ties the channel table to what follows it. A change to the slot size or to the start of
        // the table moves the end of channel 127, and the speakers would no longer fit behind the
        // 24 bytes of pointers.
        EXPECT_EQ(DbChannel::GetSchemaOffset(schema, 127) + DbChannel::GetSchemaSize(schema) + 6 * 4,
                  DbSpeaker::GetSchemaOffset(schema, 0));
    }
}

TEST(DbChannelTest, DefaultsAndTheResetSteps)
{
    const DbChannel channel;
    EXPECT_FALSE(channel.m_bIsDefined);
    EXPECT_EQ(channel.m_strName.GetCString(), std::string(16, ' '));
    EXPECT_EQ(channel.m_abyIndirectTxChn, (std::array<std::uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(channel.m_wAuxIO1Index, 0xFFFF);
    EXPECT_EQ(channel.m_wAuxIO2Index, 0xFFFF);
    EXPECT_EQ(channel.m_bAudibleMutingLevel, 1);
    EXPECT_EQ(channel.m_bPttId, 1);
    EXPECT_EQ(channel.m_bIgnoreMobileToMobile, 1);
    EXPECT_EQ(channel.m_byRetryConstant, 5);
    // The checks pick entries from different places of the tables, the last ones among them, so
    // that a default set only in the first entry is noticed.
    EXPECT_EQ(channel.m_adwPelmoUnitId[35], 1u);
    EXPECT_EQ(channel.m_awQuorvexGroupId[0], 1);
    EXPECT_EQ(channel.m_adwDtmfUnitId[20], 1u);
    EXPECT_EQ(channel.m_abyDtmfUnitIdDigits[35], 4);
    EXPECT_EQ(channel.m_awEncryptionKeyRef[15], 0);
    EXPECT_EQ(channel.m_Relays.m_byHostCslId, 255);
    EXPECT_EQ(channel.m_Relays.m_aRelays.GetNumOfObjs(), 6u);
    for (std::uint32_t k = 0; k < 6; ++k) {
        const DbRadioRelay& relay = channel.m_Relays.m_aRelays[k];
        EXPECT_EQ(relay.m_eKind, DbRadioRelay::kKindIoModule);
        EXPECT_EQ(relay.m_byPosition, 255);
        EXPECT_EQ(relay.m_byPort, 255);
        EXPECT_EQ(relay.m_eIdleState, DbRadioRelay::kIdleOpen);
    }

    // Each step the editors call restores its own fields only.
    struct Step {
        const char* name;
        std::function<void(DbChannel&)> reset;
        std::function<void(DbChannel&)> inside;
    };
    const std::vector<Step> steps = {
        {"console flags", &DbChannel::ResetConsoleFlags,
         [](DbChannel& c) {
             c.m_byPelmoSpare = 1;
             c.m_bModeDigitalCoded = 1;
             c.m_adwPelmoUnitId[9] = 7;
             c.m_awEncryptionKeyRef[3] = 2;
         }},
        {"option flags", &DbChannel::ResetOptionFlags,
         [](DbChannel& c) {
             c.m_bPttId = 0;
             c.m_bBusyTimer = 1;
             c.m_wAckPretimeDelay = 100;
             c.m_byLimitedPatience = 30;
         }},
        {"word tables", &DbChannel::ResetConsoleWordTables,
         [](DbChannel& c) {
             c.m_awQuorvexUnitId[0] = 9;
             c.m_awQuorvexGroupId[35] = 9;
         }},
        {"interface defaults", &DbChannel::ResetInterfaceDefaults,
         [](DbChannel& c) {
             c.m_adwDtmfUnitId[1] = 1234;
             c.m_abyDtmfUnitIdDigits[1] = 6;
             c.m_MainInterface.m_byMinDigits = 2;
             c.m_MainInterface.m_wLastDigitWait = 500;
             c.m_AltInterface.m_byMaxDigits = 8;
             c.m_AltInterface.m_wDigitDuration = 60;
             c.m_AltInterface.m_bDtmfSelectiveCall = 1;
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        DbChannel changed;
        // Fields outside every step, which no step touches.
        changed.m_byUnselectSpeaker = 2;
        changed.m_MainInterface.m_byConsole = 3;
        // Taken after the two outside fields are set, so the final comparison asks for two things
        // at once: the step's fields are back at their defaults, and the outside fields are not.
        const DbChannel before = changed;
        step.inside(changed);
        // Makes sure that `inside` really changed something; otherwise the comparison after the
        // reset would pass even if the step did nothing.
        EXPECT_NE(changed, before);
        step.reset(changed);
        EXPECT_EQ(changed, before);
    }
}

TEST(DbChannelTest, FrequenciesOfTheInterfacesInUse)
{
    // The alternate interface counts only when it is the standby. With 2 and 5 frequencies a
    // channel without it gives 2 for both, and one with it gives 5 as the most and 2 as the least.
    // The last case has the larger number on the main interface, so neither result can simply be
    // taken from one side.
    struct Case {
        int standby;
        std::uint8_t main;
        std::uint8_t alt;
        std::uint8_t most;
        std::uint8_t least;
    };
    const Case cases[] = {
        {DbChannel::kStandbyNone, 2, 5, 2, 2},
        {DbChannel::kStandbyAudioRelays, 2, 5, 2, 2},
        {DbChannel::kStandbyAltInterface, 2, 5, 5, 2},
        {DbChannel::kStandbyAltInterface, 4, 1, 4, 1},
    };
    for (const Case& c : cases) {
        DbChannel channel;
        channel.m_eStandbyMode = c.standby;
        channel.m_MainInterface.m_byNumOfFrequencies = c.main;
        channel.m_AltInterface.m_byNumOfFrequencies = c.alt;
        EXPECT_EQ(channel.GetNumOfFrequencies(), c.most);
        EXPECT_EQ(channel.GetMinNumOfFrequencies(), c.least);
    }
}

TEST(DbChannelTest, SingleFrequencyWhileAMixedModeChannelBorrowsOne)
{
    DbChannel channel;
    // The default entries are all 255, which means that nothing is borrowed.
    EXPECT_FALSE(channel.IsSingleFrequency());
    for (std::size_t i = 0; i < DbChannel::kNumIndirectFrequencies; ++i) {
        DbChannel borrowed;
        // One entry is enough, whichever of the three it is. 0 is a valid channel here and must
        // not be mistaken for an empty entry.
        borrowed.m_abyIndirectTxChn[i] = 0;
        EXPECT_TRUE(borrowed.IsSingleFrequency()) << i;
    }
}

TEST(DbChannelTest, EveryFieldCountsInCopiesAndComparisons)
{
    using C = DbChannel;
    // Each function changes one field of a default channel, so its value has to differ from the
    // default: the digits go from 4 to 5 and the PTT ID from 1 to 0. For the tables the last entry
    // is changed, which also catches a comparison that stops early. A field added to the channel
    // needs a function of its own here.
    ExpectEveryFieldCounts<C>(
        {
            [](C& c) { c.m_bIsDefined = true; },
            [](C& c) { c.m_strName = "North"; },
            [](C& c) { c.m_byUnselectSpeaker = 1; },
            [](C& c) { c.m_byAccess = C::RCHN_ACCESS_LOCAL; },
            [](C& c) { c.m_eMode = C::kModeMixed; },
            [](C& c) { c.m_abyIndirectTxChn[2] = 4; },
            [](C& c) { c.m_byTxIndirectChn = 4; },
            [](C& c) { c.m_byTxIndirectFreq = 3; },
            [](C& c) { c.m_bAudibleMutingLevel = 0; },
            [](C& c) { c.m_bAuxIO1Used = 1; },
            [](C& c) { c.m_wAuxIO1Index = 12; },
            [](C& c) { c.m_bAuxIO1Typed = 1; },
            [](C& c) { c.m_bAuxIO2Used = 1; },
            [](C& c) { c.m_wAuxIO2Index = 13; },
            [](C& c) { c.m_bAuxIO2Typed = 1; },
            [](C& c) { c.m_bDiffBaseStation = 1; },
            [](C& c) { c.m_nChnSpare = 1; },
            [](C& c) { c.m_byPelmoSpare = 1; },
            [](C& c) { c.m_bScanSupported = 1; },
            [](C& c) { c.m_bTovixPhonePatch = 1; },
            [](C& c) { c.m_bModeAnalog = 1; },
            [](C& c) { c.m_bModeDigitalClear = 1; },
            [](C& c) { c.m_bModeDigitalCoded = 1; },
            [](C& c) { c.m_bPttId = 0; },
            [](C& c) { c.m_bIgnoreMobileToMobile = 0; },
            [](C& c) { c.m_bBusyTimer = 1; },
            [](C& c) { c.m_wAckPretimeDelay = 50; },
            [](C& c) { c.m_byRetryConstant = 2; },
            [](C& c) { c.m_byLimitedPatience = 2; },
            [](C& c) { c.m_adwPelmoUnitId[35] = 2; },
            [](C& c) { c.m_awEncryptionKeyRef[15] = 2; },
            [](C& c) { c.m_awQuorvexUnitId[35] = 2; },
            [](C& c) { c.m_awQuorvexGroupId[35] = 2; },
            [](C& c) { c.m_adwDtmfUnitId[35] = 2; },
            [](C& c) { c.m_abyDtmfUnitIdDigits[35] = 5; },
            [](C& c) { c.m_bShareReceiverCell = 1; },
            [](C& c) { c.m_bMuteRxOnTx = 1; },
            [](C& c) { c.m_MainInterface.m_nMonitor = 1; },
            [](C& c) { c.m_eStandbyMode = C::kStandbyControlRelays; },
            [](C& c) { c.m_AltInterface.m_byConsole = 2; },
            [](C& c) { c.m_Relays.m_byHostCslId = 2; },
            [](C& c) { c.m_Relays.m_aRelays[5].m_byPort = 2; },
            [](C& c) { c.m_Relays.m_byNumOfRelays = 2; },
        },
        true);
}

}  // namespace

}  // namespace db_channel_test
