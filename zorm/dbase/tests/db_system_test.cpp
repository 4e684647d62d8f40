// The records of what the whole system shares: their layouts in every schema, the refusal of a
// database made for another installation package, the label numbers of older images, and where
// each record lies in the fixed layouts.
#include "test_records.h"

#include "zorm/dbase/db_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace db_system_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes of the record written inline in an image of the schema, behind a 4-byte lead (which
// an older image's end pointer takes). The record must move exactly its image size. `prepare`
// may set the buffer's numbering first.
template <class R>
Bytes Written(std::uint32_t schema, R record, const std::function<void(Buffer&)>& prepare = {})
{
    // The size the record reports is fixed before anything is written, and the root is sized from
    // it. A record that then moves more or fewer bytes fails the cursor check below.
    const std::uint32_t size = SizeIn(schema, record);
    std::uint32_t end = 0;
    TestRoot root(4 + size, [&](Buffer& buffer) {
        // This has to run inside the root's write callback, as the numbering belongs to the buffer
        // handed in here. It comes before the record is written because an older label takes its
        // number byte from that numbering.
        if (prepare)
            prepare(buffer);
        buffer.WriteDword(0);
        buffer.WriteObject(record);
        end = buffer.CursorOffset();
    });
    const Bytes image = StoredImage(schema, root);
    EXPECT_EQ(end, 4 + size);
    // The first 4 bytes are cut off, so callers compare only the record's own bytes, in whichever
    // schema.
    return Slice(image, 4, size);
}

// The bytes read into `into` as an image of the schema; the record must move all of them.
template <class R>
R ReadInto(Buffer& buffer, std::uint32_t schema, const Bytes& bytes, R into = R())
{
    // Four zero bytes stand where Written puts its lead, so the record starts at offset 4 in both
    // directions. The ReadDword below steps over them.
    LoadImage(buffer, schema, Concat({{0, 0, 0, 0}, bytes}));
    buffer.ReadDword();
    buffer.ReadObject(into);
    // A record that skips a trailing filler, or reads past its layout, leaves the cursor elsewhere
    // and fails here even if all its fields came out right.
    EXPECT_EQ(buffer.CursorOffset(), 4 + bytes.size());
    return into;
}

// Reads with a buffer of its own that is dropped afterwards. Tests that look at what reading left
// in the buffer, such as the label numbers, call ReadInto with their own. Fields that the schema
// does not hold keep the values of `into`.
template <class R>
R Read(std::uint32_t schema, const Bytes& bytes, R into = R())
{
    Buffer buffer;
    return ReadInto(buffer, schema, bytes, into);
}

// A system record with four fields off their defaults: clock source 2 instead of 0, loopback test
// 3 instead of 1, hangover 1500 instead of 2000, and a name. Clock source 2 is used because it
// survives every schema, which 1 does not. Package and link stay at their defaults, as the older
// layouts cannot carry them.
DbSysFeature Central()
{
    DbSysFeature record;
    record.m_nClockSource = 2;
    record.m_nLoopbackTest = 3;
    record.m_wPhoneHangover = 1500;
    record.m_strSystemName = "CENTRAL";
    return record;
}

// Three layouts cover the eight schemas: 334 bytes in 2 to 4, 41 bytes in 5 and 6, and 37 bytes
// from 7 on. Each is compared byte for byte and then read into a fresh record.
TEST(DbSysFeature, LayoutsOfEverySchemaWriteAndReadBack)
{
    const Bytes name = Text("CENTRAL", 24);
    // 11 bytes of settings, 24 of name and 2 for package and link make 37. The hangover is stored
    // high byte first, so 1500 is 05 DC.
    const Bytes current = Concat({{0x05, 0x01, 0x01, 0x00, 0x03, 0x02, 0x01, 0x00, 0x03, 0x05, 0xDC}, name, {0, 0}});
    // Schemas 5 and 6 put two words in front of the same 37 bytes, which moves each field 4 bytes
    // further back.
    const Bytes withLead = Concat({{0x00, 0x0A, 0x00, 0xC8}, current});
    // The 49 bytes that close the older layout are zero except for the first, which is written as
    // 2.
    Bytes tail(49, 0);
    tail[0] = 2;
    // 21 leading bytes, 24 of name, 240 blanks and the 49-byte tail make 334. The name therefore
    // covers bytes 21 to 44, and nothing behind it is read into a field.
    const Bytes older = Concat({{0x00, 0x0A, 0x00, 0xC8, 0x05, 0x05, 0x05, 0x01, 0x01, 0x00, 0x03, 0x02, 0x01,
                                 0x00, 0x03, 0x01, 0x05, 0xDC, 0x00, 0x00, 0x00},
                                name, Bytes(240, ' '), tail});
    ASSERT_EQ(older.size(), 334u);
    ASSERT_EQ(withLead.size(), 41u);
    // Indexed by the schema number itself. The two null entries stand for schemas 0 and 1, which
    // the loop must not reach.
    const Bytes* const expected[] = {nullptr, nullptr, &older, &older, &older, &withLead, &withLead,
                                     &current, &current, &current};
    for (std::uint32_t schema = 2; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        const Bytes bytes = Written(schema, Central());
        EXPECT_EQ(bytes, *expected[schema]);
        EXPECT_EQ(DbSysFeature::GetSchemaSize(schema), bytes.size());
        EXPECT_EQ(Read<DbSysFeature>(schema, bytes), Central());
    }

    // The defaults, in the newest layout.
    EXPECT_EQ(Written(9, DbSysFeature()),
              Concat({{5, 1, 1, 0, 3, 0, 1, 0, 1, 0x07, 0xD0}, Bytes(24, ' '), {INSTALLATION_PACKAGE_TYPE, 0}}));

    // An older image's leading words and fillers are not taken for anything; the package and
    // the link keep what the record held.
    Bytes odd = older;
    // These offsets are fillers only: bytes of the leading words, single bytes between the
    // settings, one of the blanks, and the first and last byte of the tail. An offset that holds a
    // field, such as 11 for the clock source, would change the record read.
    for (std::size_t at : {0u, 1u, 4u, 6u, 15u, 18u, 100u, 285u, 333u})
        odd[at] = 0x77;
    // A link of 1 is set beforehand, so that a read which reset the record to its defaults would
    // show up.
    DbSysFeature extended;
    extended.m_nSystemLink = 1;
    DbSysFeature expectedOdd = Central();
    expectedOdd.m_nSystemLink = 1;
    EXPECT_EQ(Read(3, odd, extended), expectedOdd);
}

// Clock source 1 does not survive a write and read in schemas 2 to 6 but comes back as 0. From
// schema 7 on it is kept.
TEST(DbSysFeature, ClockSourceOneIsKeptFromSchema7On)
{
    DbSysFeature record;
    record.m_nClockSource = 1;
    for (std::uint32_t schema = 2; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        EXPECT_EQ(Read<DbSysFeature>(schema, Written(schema, record)).m_nClockSource, schema <= 6 ? 0 : 1);
    }
}

TEST(DbSysFeature, ADatabaseOfAnotherInstallationPackageIsRefusedFromSchema5On)
{
    // The package is byte 35 of the 37-byte layout, or byte 39 behind the two leading words.
    // Behind the root this gives 104 + 39 = 143 for schemas 5 and 6, 104 + 35 = 139 for 7 and 8,
    // and 100 + 35 = 135 for 9.
    struct Case {
        std::uint32_t schema;
        std::uint32_t rootSize;
        std::uint32_t packageAt;  // 0: the layout has no package byte
    };
    const Case cases[] = {{2, 96, 0}, {3, 96, 0}, {4, 96, 0}, {5, 104, 143}, {6, 104, 143},
                          {7, 104, 139}, {8, 104, 139}, {9, 100, 135}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        DbSysFeature written = Central();
        // The record is stored through a pointer here, not inline, so it lies directly behind the
        // root, at offset rootSize.
        TestRoot root(c.rootSize, [&](Buffer& buffer) { buffer.WriteObjectPtr(written); });
        Bytes image = StoredImage(c.schema, root);
        // The root's pointer to the record (an older image's first word names its end).
        const std::uint32_t pointer = Buffer::kImageBase + c.rootSize;
        // Words in the image are stored high byte first, so the pointer is put in by hand in that
        // order. It is needed for the older schemas, where the first word would otherwise be the
        // image's end.
        image[0] = static_cast<std::uint8_t>(pointer >> 24);
        image[1] = static_cast<std::uint8_t>(pointer >> 16);
        image[2] = static_cast<std::uint8_t>(pointer >> 8);
        image[3] = static_cast<std::uint8_t>(pointer);
        if (c.packageAt != 0) {
            // The offset is checked first, so that the byte changed below is known to be the
            // package and not a neighbouring field.
            EXPECT_EQ(DbSysFeature::GetSchemaOffset(c.schema), c.rootSize);
            EXPECT_EQ(image[c.packageAt], INSTALLATION_PACKAGE_TYPE);
            image[c.packageAt] = 1;
        } else {
            // Whatever the retired bytes of an older record hold.
            std::fill(image.begin() + c.rootSize + 45, image.begin() + c.rootSize + 334, 1);
        }

        Buffer buffer;
        LoadImage(buffer, c.schema, image);
        DbSysFeature read;
        read.m_byPackageType = 1;  // an older image leaves it as it was: no check
        // TypeThrown gives -1 when nothing was thrown, which is what the schemas without a package
        // byte must yield.
        const std::int32_t thrown = TypeThrown([&] { buffer.ReadObjectPtr(read); });
        EXPECT_EQ(thrown, c.packageAt != 0 ? DbaseException::INCOMPATIBLE_INSTALLATION : -1);
        // The whole record is read before it is refused.
        EXPECT_EQ(read.m_strSystemName, Central().m_strSystemName);
        EXPECT_EQ(read.m_wPhoneHangover, 1500);
        EXPECT_EQ(read.m_byPackageType, 1);
        // The cursor is back behind the root's 4-byte pointer even when the read was refused, so
        // following the pointer must restore it on the throwing path too.
        EXPECT_EQ(buffer.CursorOffset(), 4u);
    }
}

TEST(DbSysFeature, CopiesAndComparisonCoverEveryField)
{
    // Each entry moves one field off its default. A field missing from the list is not noticed, so
    // a new field needs its own entry. The defined flag counts in comparison although no layout
    // has a byte for it.
    ExpectEveryFieldCounts<DbSysFeature>({
        [](DbSysFeature& r) { r.m_byReservedA = 6; },
        [](DbSysFeature& r) { r.m_byRadXMuteLevel = 0; },
        [](DbSysFeature& r) { r.m_byCslXMuteLevel = 0; },
        [](DbSysFeature& r) { r.m_bFullDuplexPatch = true; },
        [](DbSysFeature& r) { r.m_byReservedB = 4; },
        [](DbSysFeature& r) { r.m_nClockSource = 2; },
        [](DbSysFeature& r) { r.m_bUnselectCallerId = false; },
        [](DbSysFeature& r) { r.m_byCallerIdMinTime = 60; },
        [](DbSysFeature& r) { r.m_nLoopbackTest = 4; },
        [](DbSysFeature& r) { r.m_wPhoneHangover = 30000; },
        [](DbSysFeature& r) { r.m_strSystemName = "SYSTEM DBASE"; },
        [](DbSysFeature& r) { r.m_byPackageType = 1; },
        [](DbSysFeature& r) { r.m_nSystemLink = 1; },
        [](DbSysFeature& r) { r.m_bIsDefined = false; },
    });
}

// Both records hold the same run of serial port settings. The default baud rate 9600 is stored as
// 25 80, and the 4800 of the external clock as 12 C0.
TEST(DbClockSyncAndDbStatistic, TheSameLayoutInEverySchema)
{
    DbStatistic logging;
    logging.m_nHostKind = 3;
    logging.m_byHostCsl = 4;
    logging.m_abEvents[DbStatistic::INCOMING_CALLS] = 1;
    logging.m_abEvents[DbStatistic::PATCHES] = 1;
    DbClockSync external;
    external.m_bExternal = 1;
    external.m_byHostCsl = 7;
    external.m_wBaudRate = 4800;

    for (std::uint32_t schema = 2; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        EXPECT_EQ(Written(schema, DbStatistic()),
                  (Bytes{0, 3, 0, 255, 1, 0x25, 0x80, 8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        // The two events switched on appear as bytes 11 and 17 of the 20.
        const Bytes loggingBytes = Written(schema, logging);
        EXPECT_EQ(loggingBytes, (Bytes{0x00, 0x03, 0x03, 0x04, 0x01, 0x25, 0x80, 0x08, 0x00, 0x01,
                                       0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}));
        EXPECT_EQ(Read<DbStatistic>(schema, loggingBytes), logging);

        EXPECT_EQ(Written(schema, DbClockSync()), (Bytes{0, 0, 255, 1, 0x25, 0x80, 8, 0, 1}));
        const Bytes clockBytes = Written(schema, external);
        EXPECT_EQ(clockBytes, (Bytes{1, 0, 7, 1, 0x12, 0xC0, 8, 0, 1}));
        EXPECT_EQ(Read<DbClockSync>(schema, clockBytes), external);
    }

    // Every field is read from its own byte.
    const Bytes distinct{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    // Twenty different values go through a read and a write. A field taken from its neighbour's
    // byte, or one that is limited on the way, would change the result: the parity byte, for
    // instance, must stay 9 although no usual setting has that value.
    EXPECT_EQ(Written(9, Read<DbStatistic>(9, distinct)), distinct);
    const Bytes distinctClock(distinct.begin(), distinct.begin() + 9);
    EXPECT_EQ(Written(9, Read<DbClockSync>(9, distinctClock)), distinctClock);

    ExpectEveryFieldCounts<DbStatistic>({
        [](DbStatistic& r) { r.m_byReservedA = 1; },
        [](DbStatistic& r) { r.m_nReservedB = 0; },
        [](DbStatistic& r) { r.m_nHostKind = 1; },
        [](DbStatistic& r) { r.m_byHostCsl = 0; },
        [](DbStatistic& r) { r.m_nPort = 0; },
        [](DbStatistic& r) { r.m_wBaudRate = 19200; },
        [](DbStatistic& r) { r.m_byDataBits = 7; },
        [](DbStatistic& r) { r.m_nParity = 2; },
        [](DbStatistic& r) { r.m_byStopBits = 2; },
        [](DbStatistic& r) { r.m_nReservedC = 1; },
        [](DbStatistic& r) { r.m_abEvents[DbStatistic::CALL_PROGRESS] = 1; },
    });
    ExpectEveryFieldCounts<DbClockSync>({
        [](DbClockSync& r) { r.m_bExternal = 1; },
        [](DbClockSync& r) { r.m_nClockType = 1; },
        [](DbClockSync& r) { r.m_byHostCsl = 0; },
        [](DbClockSync& r) { r.m_nPort = 0; },
        [](DbClockSync& r) { r.m_wBaudRate = 19200; },
        [](DbClockSync& r) { r.m_byDataBits = 7; },
        [](DbClockSync& r) { r.m_nParity = 2; },
        [](DbClockSync& r) { r.m_byStopBits = 2; },
    });
}

// From schema 5 on a timeslot is three bytes: flag, owner kind, owner index. A fire amplifier with
// index 5 becomes 01 0F 05.
TEST(DbNetAudioTs, ATimeslotIsItsFlagOwnerKindAndIndexFromSchema5On)
{
    DbNetAudioTs fireAmp;
    fireAmp.m_bIsDefined = true;
    fireAmp.m_nOwnerKind = DbNetAudioTs::OWNER_FIRE_AMP;
    fireAmp.m_byOwnerIndex = 5;
    DbNetAudioTs console;
    console.m_bIsDefined = true;
    console.m_nOwnerKind = DbNetAudioTs::OWNER_CONSOLE;
    console.m_byOwnerIndex = 3;
    struct Case {
        DbNetAudioTs timeslot;
        Bytes bytes;
    };
    const Case cases[] = {{DbNetAudioTs(), {0, 0, 0}}, {fireAmp, {0x01, 0x0F, 0x05}}, {console, {1, 1, 3}}};
    for (std::uint32_t schema : {5u, 9u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << schema << " " << c.timeslot.m_nOwnerKind);
            EXPECT_EQ(Written(schema, c.timeslot), c.bytes);
            EXPECT_EQ(Read<DbNetAudioTs>(schema, c.bytes), c.timeslot);
        }
    }
    // Older images have no timeslots.
    EXPECT_TRUE(Written(4, fireAmp).empty());
    // Reading from an empty image must leave the record as it was, not reset it to an undefined
    // timeslot.
    EXPECT_EQ(Read<DbNetAudioTs>(4, {}, fireAmp), fireAmp);

    // Timeslots are taken lowest first and freed back to their defaults.
    DbEArray<DbNetAudioTs> table;
    // Both records passed to Add are already marked as defined. RemoveAt clears slot 0 in place
    // without moving slot 1 down, so one defined timeslot remains.
    table.SetNumOfObjs(MAX_NUM_NET_AUDIO_TS_T3EXT);
    EXPECT_EQ(table.Add(console), 0);
    EXPECT_EQ(table.Add(fireAmp), 1);
    table.RemoveAt(0);
    EXPECT_EQ(table[0], DbNetAudioTs());
    EXPECT_EQ(table.GetNumDefined(), 1u);

    ExpectEveryFieldCounts<DbNetAudioTs>({
        [](DbNetAudioTs& r) { r.m_bIsDefined = true; },
        [](DbNetAudioTs& r) { r.m_nOwnerKind = DbNetAudioTs::OWNER_LINE; },
        [](DbNetAudioTs& r) { r.m_byOwnerIndex = 71; },
    });
}

// The first byte of a label changes its meaning with the schema: from 5 on it is the used flag, in
// the older images a label number that goes through the buffer's number map.
TEST(DbCustomLabel, TheFlagFromSchema5OnAndTheOlderNumberBefore)
{
    DbCustomLabel exit;
    exit.m_bUsed = 1;
    exit.m_strLabel = "EXIT";
    const Bytes text = Text("EXIT", 12);
    for (std::uint32_t schema : {5u, 9u}) {
        SCOPED_TRACE(schema);
        EXPECT_EQ(Written(schema, exit), Concat({{1}, text}));
        EXPECT_EQ(Read<DbCustomLabel>(schema, Concat({{1}, text})), exit);
    }

    // Written from the buffer's number map at its label position: 255 without a number.
    struct WriteCase {
        int position;
        int number;  // -1: none in the map
        std::uint8_t byte;
    };
    // Valid positions run from 0 to 124. Position 0 with number 0 shows that 0 is a real number
    // and not taken for "none", and position 125 lies just outside the map, so it is written as
    // 255.
    const WriteCase writes[] = {{0, 3, 3}, {7, 124, 124}, {1, -1, 255}, {124, 0, 0}, {125, -1, 255}};
    for (const WriteCase& c : writes) {
        SCOPED_TRACE(c.position);
        const Bytes bytes = Written(3, exit, [&](Buffer& buffer) {
            if (c.number >= 0)
                buffer.Conversion().SetCustomLabelNumber(c.number, c.position);
            // A label writes the number at the buffer's current position, which starts at 0, so
            // the position is set to the case's own.
            buffer.Conversion().customLabelPosition = c.position;
        });
        EXPECT_EQ(bytes, Concat({{c.byte}, text}));
    }

    // Read: in use, and the number kept in the map when it names a label of this program.
    struct ReadCase {
        std::uint8_t byte;
        int mapped;
    };
    // 124 is the last number that is accepted; 125 and 200 leave the map at -1. The label itself
    // is read in all four cases, only its number is dropped.
    for (const ReadCase& c : {ReadCase{3, 3}, ReadCase{124, 124}, ReadCase{125, -1}, ReadCase{200, -1}}) {
        SCOPED_TRACE(int{c.byte});
        Buffer buffer;
        const DbCustomLabel read = ReadInto<DbCustomLabel>(buffer, 3, Concat({{c.byte}, text}));
        // The older layout has no flag, so every label read from it is marked as used.
        EXPECT_EQ(read.m_bUsed, 1);
        EXPECT_EQ(read.m_strLabel, exit.m_strLabel);
        EXPECT_EQ(buffer.Conversion().GetCustomLabelNumber(0), c.mapped);
        // Reading one label moves the position on by one, whether or not its number was kept.
        EXPECT_EQ(buffer.Conversion().customLabelPosition, 1);
    }
}

// Follows the number map through a whole table: numbers 9 and 4 are given to positions 0 and 2,
// position 1 gets none, and the same must be found in a new buffer after reading.
TEST(DbCustomLabel, AnOlderLabelTableCarriesTheNumbersOfItsPositions)
{
    DbRArray<DbCustomLabel> labels;
    labels.SetNumOfObjs(3);
    labels[0].m_strLabel = "FIRST";
    labels[2].m_strLabel = "THIRD";
    TestRoot root(96, [&](Buffer& buffer) {
        // The arguments are the number first, then the position.
        buffer.Conversion().SetCustomLabelNumber(9, 0);
        buffer.Conversion().SetCustomLabelNumber(4, 2);
        buffer.WriteTable(labels);
        // Each label written moves the position on, which is how the table's third label finds the
        // number for position 2.
        EXPECT_EQ(buffer.Conversion().customLabelPosition, 3);
    });
    // The list takes 4 words from offset 96, so the labels start at 96 + 16 = 112 and follow each
    // other every 13 bytes, at 125 and 138.
    Bytes image = StoredImage(3, root);
    // The pointer list (3 pointers and 0) lies behind the root, the labels behind it.
    EXPECT_EQ(Slice(image, 112, 13), Concat({{9}, Text("FIRST", 12)}));
    EXPECT_EQ(Slice(image, 125, 13), Concat({{255}, Text("", 12)}));
    EXPECT_EQ(Slice(image, 138, 13), Concat({{4}, Text("THIRD", 12)}));

    // The first word of an older image is its end pointer, so it is replaced by a pointer to the
    // list at offset 96 before the table can be read from there.
    const Bytes owner{6, 0, 0, 96};
    std::copy(owner.begin(), owner.end(), image.begin());
    Buffer buffer;
    LoadImage(buffer, 3, image);
    DbRArray<DbCustomLabel> read;
    buffer.ReadTable(read, MAX_NUM_CUSTOM_LABELS);
    ASSERT_EQ(read.GetNumOfObjs(), 3u);
    // The array counts none of the labels as defined although each has m_bUsed set, so that flag
    // is not what GetNumDefined goes by.
    EXPECT_EQ(read.GetNumDefined(), 0u);
    for (std::uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(read[n].m_bUsed, 1);
        EXPECT_EQ(read[n].m_strLabel, labels[n].m_strLabel);
    }
    EXPECT_EQ(buffer.Conversion().GetCustomLabelNumber(0), 9);
    // The 255 written for a position without a number is outside the valid range, so it comes back
    // as no number at all.
    EXPECT_EQ(buffer.Conversion().GetCustomLabelNumber(1), -1);
    EXPECT_EQ(buffer.Conversion().GetCustomLabelNumber(2), 4);

    ExpectEveryFieldCounts<DbCustomLabel>({
        [](DbCustomLabel& r) { r.m_bUsed = 1; },
        [](DbCustomLabel& r) { r.m_strLabel = "X"; },
    });
    DbCustomLabel used = labels[0];
    used.SetDefaults();
    EXPECT_EQ(used, DbCustomLabel());
}

TEST(SystemRecords, SchemasWithoutALayoutMoveNothing)
{
    for (std::uint32_t schema : {0u, 1u, 10u}) {
        SCOPED_TRACE(schema);
        // A buffer without an image: any byte moved would throw.
        Buffer buffer;
        buffer.SetDbSchema(schema);
        DbSysFeature system;
        DbClockSync clock;
        DbStatistic logging;
        DbNetAudioTs timeslot;
        DbCustomLabel label;
        // The records are called through their common base, so the size and the transfer checked
        // are the overrides that tables and pointers use.
        DbObject* const records[] = {&system, &clock, &logging, &timeslot, &label};
        for (DbObject* record : records) {
            EXPECT_EQ(record->GetImageSize(buffer), 0u);
            EXPECT_EQ(TypeThrown([&] { record->Serialize(buffer); }), -1);
        }
        // The label still takes its position.
        EXPECT_EQ(buffer.Conversion().customLabelPosition, 1);
        // 0 is the answer for "no such place", for the records with a static offset as well as for
        // those asked by index.
        EXPECT_EQ(DbSysFeature::GetSchemaOffset(schema), 0u);
        EXPECT_EQ(clock.GetImageOffset(schema, 0), 0u);
    }
}

// The expected offsets are written out as numbers and then checked against sums of the
// neighbouring parts, so a changed record size or table length shows up here in every fixed
// layout.
TEST(SystemRecords, WhereEachRecordLiesInTheFixedLayouts)
{
    struct Case {
        std::uint32_t schema;
        std::uint32_t system;
        std::uint32_t clock;
        std::uint32_t logging;
        std::uint32_t firstLabel;
        std::uint32_t firstTimeslot;
    };
    const Case cases[] = {
        {2, 0, 0, 0, 0, 0},
        {4, 0, 0, 0, 0, 0},
        {5, 104, 418155, 450655, 451175, 469520},
        {6, 104, 418283, 450783, 451303, 469648},
        {7, 104, 418919, 451419, 451939, 470284},
        {8, 104, 419175, 450075, 450595, 468940},
        {9, 100, 419391, 430291, 430811, 449156},
    };
    const DbClockSync clock;
    const DbNetAudioTs timeslot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        EXPECT_EQ(DbSysFeature::GetSchemaOffset(c.schema), c.system);
        EXPECT_EQ(clock.GetImageOffset(c.schema, 0), c.clock);
        // There is a single clock record, so the index makes no difference: 17 gives the same
        // place as 0.
        EXPECT_EQ(clock.GetImageOffset(c.schema, 17), c.clock);
        EXPECT_EQ(DbStatistic::GetSchemaOffset(c.schema), c.logging);
        EXPECT_EQ(DbCustomLabel::GetSchemaOffset(c.schema), c.firstLabel);
        EXPECT_EQ(timeslot.GetImageOffset(c.schema, 0), c.firstTimeslot);
        // Schemas 2 and 4 have no fixed places, so the sums below would not hold for them.
        if (c.schema < 5) {
            EXPECT_EQ(timeslot.GetImageOffset(c.schema, 359), 0u);
            continue;
        }
        // 359 is the last timeslot. In schema 9 it lies at 449156 + 3 * 359 = 450233.
        EXPECT_EQ(timeslot.GetImageOffset(c.schema, 359), c.firstTimeslot + 3 * 359);
        // The logging record is followed by the label pointers and the labels, and the
        // timeslots by the 16 multi-select groups and the 128 fire amplifiers that end the image.
        EXPECT_EQ(c.firstLabel, c.logging + DbStatistic::GetSchemaSize(c.schema) + 4 * MAX_NUM_CUSTOM_LABELS);
        // For schema 9 this is 449156 + 1080 + 528 + 3328 = 454092, the size of the whole image.
        EXPECT_EQ(c.firstTimeslot + 3 * MAX_NUM_NET_AUDIO_TS_T3EXT + 16 * 33 + 128 * 26, Buffer::ImageSizeOf(c.schema));
    }

    // Sizes need only the schema.
    struct SizeCase {
        std::uint32_t schema;
        std::uint32_t system, clock, logging, timeslot, label;
    };
    for (const SizeCase& c : {SizeCase{0, 0, 0, 0, 0, 0}, SizeCase{1, 0, 0, 0, 0, 0}, SizeCase{2, 334, 9, 20, 0, 13},
                              SizeCase{4, 334, 9, 20, 0, 13}, SizeCase{5, 41, 9, 20, 3, 13},
                              SizeCase{6, 41, 9, 20, 3, 13}, SizeCase{7, 37, 9, 20, 3, 13},
                              SizeCase{9, 37, 9, 20, 3, 13}}) {
        SCOPED_TRACE(c.schema);
        EXPECT_EQ(DbSysFeature::GetSchemaSize(c.schema), c.system);
        EXPECT_EQ(DbClockSync::GetSchemaSize(c.schema), c.clock);
        EXPECT_EQ(DbStatistic::GetSchemaSize(c.schema), c.logging);
        EXPECT_EQ(DbNetAudioTs::GetSchemaSize(c.schema), c.timeslot);
        EXPECT_EQ(DbCustomLabel::GetSchemaSize(c.schema), c.label);
        // The size a record reports for a buffer must agree with the static one, as the offsets
        // are built on the latter and the writing on the former.
        EXPECT_EQ(SizeIn(c.schema, DbSysFeature()), c.system);
        EXPECT_EQ(SizeIn(c.schema, DbNetAudioTs()), c.timeslot);
    }
}

}  // namespace

}  // namespace db_system_test
