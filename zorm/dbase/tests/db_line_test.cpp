// The telephone line and paging records: their layouts in every schema, the page format
// parameters each type moves, copies and comparisons, and where each entry lies in the fixed
// layouts.
#include "test_records.h"

#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_line.h"
#include "zorm/dbase/db_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace db_line_test {

namespace {

// The record's slot as WriteObjectPtr leaves it in an image of the schema: its image size from
// the allocation mark on, what the record does not write still the image fill.
template <class R>
Bytes Slot(std::uint32_t schema, R record)
{
    Buffer sizes;
    sizes.SetDbSchema(schema);
    const std::uint32_t size = record.GetImageSize(sizes);
    TestRoot root(4, [&](Buffer& buffer) { buffer.WriteObjectPtr(record); });
    return Slice(StoredImage(schema, root), 4, size);
}

// The bytes read at image offset 4 of an image of the schema; `moved` takes how many the record
// read.
template <class R>
R Read(std::uint32_t schema, const Bytes& bytes, R into = R(), std::uint32_t* moved = nullptr)
{
    Buffer buffer;
    LoadImage(buffer, schema, Concat({{0, 0, 0, 0}, bytes}));
    buffer.ReadDword();
    buffer.ReadObject(into);
    if (moved != nullptr)
        *moved = buffer.CursorOffset() - 4;
    return into;
}

DbLine Ops1()
{
    DbLine line;
    line.m_bIsDefined = true;
    line.m_byConsole = 3;
    line.m_byCircuit = 1;
    line.m_strName = "Ops 1";
    line.m_byAccess = DbLine::kAccessLocal;
    line.m_bPrivate = 0;
    line.m_nInterface = 0;
    line.m_byDialingMode = DbLine::kDialingPulse;
    line.m_byHookFlash = 60;
    line.m_bAllowLinePool = 1;
    return line;
}

DbPageFormat Zone5()
{
    DbPageFormat format;
    format.m_bIsDefined = true;
    format.m_strName = "Zone 5";
    format.m_nType = DbPageFormat::kTypeKestrova5Tone;
    format.m_byVoiceAnnotation = 2;
    format.m_wInhibitDelay = 1500;
    format.m_abyParams.fill(0);
    format.m_abyParams[0] = 7;
    format.SetParamWord(2, 2000);
    format.SetParamWord(4, 100);
    format.SetParamWord(6, 500);
    return format;
}

// A defined format of the type whose parameter bytes are 1 to 12, its first parameter `first`.
DbPageFormat WithParams(std::int32_t type, std::uint8_t first = 1)
{
    DbPageFormat format;
    format.m_bIsDefined = true;
    format.m_nType = type;
    for (std::size_t i = 0; i < DbPageFormat::kNumParamBytes; ++i)
        format.m_abyParams[i] = static_cast<std::uint8_t>(i + 1);
    // A code plan or selection is a 32-bit value; other types start with a byte or a word.
    const bool withInt = type == DbPageFormat::kTypeKestrova1Plus1 || type == DbPageFormat::kTypeKestrova2Plus2 ||
                         type == DbPageFormat::kTypeGeType99 || type == DbPageFormat::kTypeQuorvex ||
                         type == DbPageFormat::kTypePelmo25;
    if (withInt)
        format.SetParamInt(0, first);
    else
        format.m_abyParams[0] = first;
    return format;
}

// --- DbLine ---

TEST(DbLine, LayoutsOfEverySchemaWriteAndReadBack)
{
    const Bytes name = Text("Ops 1", 8);
    struct Case {
        std::uint32_t schema;
        DbLine line;
        Bytes bytes;
    };
    const Case cases[] = {
        {3, Ops1(), Concat({{0x03, 0x05, 0x01}, name, {0x01, 0x00, 0x00, 0x01, 0x3C}})},
        {2, Ops1(), Concat({{0x03, 0x05, 0x01}, name, {0x01, 0x00, 0x00, 0x01, 0x3C}})},
        {4, DbLine(), Concat({{255, 5, 255}, Blanks(8), {0, 1, 0, 0, 70}})},
        {5, Ops1(), Concat({{0x01, 0x03, 0x01}, name, {0x01, 0x00, 0x00, 0x01, 0x3C, 0x01}})},
        {9, Ops1(), Concat({{0x01, 0x03, 0x01}, name, {0x01, 0x00, 0x00, 0x01, 0x3C, 0x01}})},
        {9, DbLine(), Concat({{0, 255, 255}, Blanks(8), {0, 1, 0, 0, 70, 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        const Bytes slot = Slot(c.schema, c.line);
        EXPECT_EQ(slot, c.bytes);
        EXPECT_EQ(DbLine::GetSchemaSize(c.schema), c.bytes.size());
        std::uint32_t moved = 0;
        const DbLine read = Read(c.schema, slot, DbLine(), &moved);
        EXPECT_EQ(moved, c.bytes.size());
        // An older image holds only defined lines, and not whether they may join a pool.
        DbLine expected = c.line;
        if (c.schema <= 4) {
            expected.m_bIsDefined = true;
            expected.m_bAllowLinePool = 0;
        }
        EXPECT_EQ(read, expected);
    }

    // The older record's second byte is skipped, and the pool flag keeps what the line held.
    Bytes odd = cases[0].bytes;
    odd[1] = 0x77;
    DbLine allowed;
    allowed.m_bAllowLinePool = 1;
    EXPECT_EQ(Read(3, odd, allowed), Ops1());

    // Every field is read from its own byte.
    const Bytes distinct{1, 2, 3, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 12, 13, 14, 15, 16, 17};
    EXPECT_EQ(Slot(9, Read<DbLine>(9, distinct)), distinct);
}

TEST(DbLine, CopiesAndComparisonCoverEveryField)
{
    ExpectEveryFieldCounts<DbLine>({
        [](DbLine& r) { r.m_bIsDefined = true; },
        [](DbLine& r) { r.m_byConsole = 35; },
        [](DbLine& r) { r.m_byCircuit = 0; },
        [](DbLine& r) { r.m_strName = "LINE"; },
        [](DbLine& r) { r.m_byAccess = DbLine::kAccessLocal; },
        [](DbLine& r) { r.m_bPrivate = 0; },
        [](DbLine& r) { r.m_nInterface = 1; },
        [](DbLine& r) { r.m_byDialingMode = DbLine::kDialingPulse; },
        [](DbLine& r) { r.m_byHookFlash = 200; },
        [](DbLine& r) { r.m_bAllowLinePool = 1; },
    });
    DbLine line = Ops1();
    line.SetDefaults();
    EXPECT_EQ(line, DbLine());
}

// --- DbLinePool ---

TEST(DbLinePool, NamesFlagAndMembersWithTheDefinedFlagLastFromSchema5On)
{
    const Bytes defaults = Concat({Blanks(16), {0}, Bytes(64, 255), {0}});
    ASSERT_EQ(defaults.size(), 82u);
    EXPECT_EQ(Slot(9, DbLinePool()), defaults);
    EXPECT_EQ(Read<DbLinePool>(9, defaults), DbLinePool());

    DbLinePool dispatch;
    dispatch.m_bIsDefined = true;
    dispatch.m_strName = "DISPATCH";
    dispatch.m_bExclusive = 1;
    dispatch.m_abyMembers[0] = 4;
    dispatch.m_abyMembers[1] = 71;
    dispatch.m_abyMembers[63] = 0;
    Bytes members(64, 255);
    members[0] = 4;
    members[1] = 71;
    members[63] = 0;
    const Bytes bytes = Concat({Text("DISPATCH", 16), {1}, members, {1}});
    for (std::uint32_t schema : {5u, 8u, 9u}) {
        SCOPED_TRACE(schema);
        EXPECT_EQ(Slot(schema, dispatch), bytes);
        std::uint32_t moved = 0;
        EXPECT_EQ(Read(schema, bytes, DbLinePool(), &moved), dispatch);
        EXPECT_EQ(moved, 82u);
    }

    // Older images have no line pools.
    for (std::uint32_t schema : {2u, 4u}) {
        EXPECT_EQ(DbLinePool::GetSchemaSize(schema), 0u);
        EXPECT_EQ(Read<DbLinePool>(schema, {}, dispatch), dispatch);
    }

    ExpectEveryFieldCounts<DbLinePool>({
        [](DbLinePool& r) { r.m_bIsDefined = true; },
        [](DbLinePool& r) { r.m_strName = "P"; },
        [](DbLinePool& r) { r.m_bExclusive = 1; },
        [](DbLinePool& r) { r.m_abyMembers[63] = 5; },
    });
    dispatch.SetDefaults();
    EXPECT_EQ(dispatch, DbLinePool());
}

// --- DbPageFormat ---

TEST(DbPageFormat, OnlyTheParametersOfTheTypeAreWrittenInTheSlot)
{
    const Bytes zone5{0x01, 0x5A, 0x6F, 0x6E, 0x65, 0x20, 0x35, 0x20, 0x20, 0x02,
                      0x05, 0xDC, 0x03, 0x07, 0x07, 0xD0, 0x00, 0x64, 0x01, 0xF4};
    EXPECT_EQ(Slot(9, Zone5()), Concat({zone5, Bytes(5, 0xFF)}));
    // Schema 4: the same without the defined flag, in a slot of 24.
    const Bytes older(zone5.begin() + 1, zone5.end());
    EXPECT_EQ(Slot(4, Zone5()), Concat({older, Bytes(5, 0xFF)}));

    // The defaults: type 12 with its four durations, the last 4 bytes of the slot not written.
    EXPECT_EQ(Slot(9, DbPageFormat()), Concat({{0}, Blanks(8), {0, 0x04, 0xB0, 12, 0x03, 0xE8, 0x0B, 0xB8, 0x00,
                                                                   0x00, 0x1F, 0x40, 0xFF, 0xFF, 0xFF, 0xFF}}));

    // What each type writes behind its 13 common bytes, from parameter bytes 1 to 12 (a 32-bit
    // parameter as its low byte; 16-bit ones in memory order low byte first).
    struct Case {
        std::int32_t type;
        std::uint8_t first;
        Bytes params;
    };
    const Case cases[] = {
        {0, 1, {1, 6, 5, 8, 7, 10, 9, 12, 11}},
        {1, 1, {1, 6, 5, 8, 7, 10, 9, 12, 11}},
        {2, 1, {1, 6, 5, 8, 7, 10, 9}},
        {3, 1, {1, 4, 3, 6, 5, 8, 7}},
        {4, 1, {1, 4, 3, 6, 5, 8, 7, 10, 9}},
        {5, 1, {2, 1, 4, 3, 6, 5}},
        {6, 1, {2, 1, 4, 3, 6, 5, 8, 7}},
        {7, 1, {2, 1, 4, 3, 6, 5}},
        {8, 1, {2, 1, 4, 3}},
        {9, 1, {2, 1, 4, 3, 6, 5, 8, 7, 10, 9, 12, 11}},
        {10, 0, {0}},
        {10, 1, {1, 5}},
        {10, 2, {2}},
        {10, 3, {3, 5, 6}},
        {10, 9, {9}},
        {11, 1, {1, 5}},
        {11, 3, {3}},
        {12, 1, {2, 1, 4, 3, 6, 5, 8, 7}},
        {13, 1, {2, 1, 4, 3}},
        {14, 1, {}},
        {255, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << int{c.first});
        const DbPageFormat format = WithParams(c.type, c.first);
        const Bytes common = Concat({{1}, Blanks(8), {0, 0x04, 0xB0, static_cast<std::uint8_t>(c.type)}});
        const Bytes slot = Slot(9, format);
        const Bytes written = Concat({common, c.params});
        ASSERT_EQ(slot.size(), 25u);
        EXPECT_EQ(Slice(slot, 0, written.size()), written);
        EXPECT_EQ(Slice(slot, written.size(), 25 - written.size()), Bytes(25 - written.size(), 0xFF));

        // Read back: the parameters the type uses, exactly as many bytes as written.
        std::uint32_t moved = 0;
        const DbPageFormat read = Read(9, slot, DbPageFormat(), &moved);
        EXPECT_EQ(moved, 13 + c.params.size());
        EXPECT_EQ(Slot(9, read), slot);
        if (c.type < DbPageFormat::kNumTypes) {
            EXPECT_EQ(read, format);
        }
    }
}

TEST(DbPageFormat, AReadTakesTheParametersOfTheTypeRead)
{
    // A 32-bit parameter takes its byte zero-extended.
    DbPageFormat negative = WithParams(DbPageFormat::kTypeGeType99);
    negative.SetParamInt(0, -1);
    const Bytes gePlan5 = Concat({{1}, Text("GE", 8), {0, 0, 100, 2, 5, 0, 1, 0, 2, 0, 3}});
    DbPageFormat read = Read(9, Concat({gePlan5, Bytes(25 - gePlan5.size(), 0xFF)}), negative);
    EXPECT_EQ(read.GetParamInt(0), 5);
    EXPECT_EQ(read.GetParamWord(4), 1);
    EXPECT_EQ(read.GetParamWord(8), 3);
    // Positions the type does not use keep what they held.
    EXPECT_EQ(read.m_abyParams[10], 11);

    // A type above 13 reads no parameters: they stay as they were.
    const Bytes unknown = Concat({{1}, Text("X", 8), {0, 0, 0, 14}, Bytes(12, 0x42)});
    std::uint32_t moved = 0;
    const DbPageFormat unknownRead = Read(9, unknown, WithParams(9), &moved);
    EXPECT_EQ(moved, 13u);
    EXPECT_EQ(unknownRead.m_nType, 14);
    EXPECT_EQ(unknownRead.m_abyParams, WithParams(9).m_abyParams);

    // Older images: every format read is defined.
    DbPageFormat older = Zone5();
    older.m_bIsDefined = false;
    EXPECT_EQ(Read<DbPageFormat>(3, Slot(3, older)), Zone5());
}

TEST(DbPageFormat, ComparisonTakesOnlyTheParametersTheTypeUses)
{
    struct Case {
        std::int32_t type;
        std::uint8_t selection;
        std::size_t changedAt;  // the parameter byte that differs
        bool equal;
    };
    const Case cases[] = {
        {8, 1, 3, false},   {8, 1, 4, true},    {3, 1, 1, true},    {3, 1, 7, false},   {0, 1, 3, false},
        {9, 1, 11, false},  {12, 1, 8, true},   {10, 0, 4, true},   {10, 1, 4, false},  {10, 1, 5, true},
        {10, 3, 5, false},  {10, 3, 6, true},   {11, 1, 4, false},  {11, 3, 4, true},   {11, 6, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << int{c.selection} << " " << c.changedAt);
        const DbPageFormat format = WithParams(c.type, c.selection);
        DbPageFormat changed = format;
        changed.m_abyParams[c.changedAt] = 0xEE;
        EXPECT_EQ(changed == format, c.equal);
        EXPECT_EQ(changed != format, !c.equal);
    }

    // A type outside 0 to 13, or a selection beyond the type's, never compares equal.
    for (const DbPageFormat& invalid :
         {WithParams(14), WithParams(-1), WithParams(10, 10), WithParams(11, 7), WithParams(10, 0xFF)}) {
        SCOPED_TRACE(invalid.m_nType);
        const DbPageFormat copy(invalid);
        EXPECT_NE(copy, invalid);
    }
    DbPageFormat negativeSelection = WithParams(10, 0);
    negativeSelection.SetParamInt(0, -3);
    EXPECT_NE(negativeSelection, DbPageFormat(negativeSelection));
    EXPECT_EQ(WithParams(10, 9), WithParams(10, 9));
    EXPECT_EQ(WithParams(11, 6), WithParams(11, 6));

    ExpectEveryFieldCounts<DbPageFormat>({
        [](DbPageFormat& r) { r.m_bIsDefined = true; },
        [](DbPageFormat& r) { r.m_strName = "ALL"; },
        [](DbPageFormat& r) { r.m_byVoiceAnnotation = 60; },
        [](DbPageFormat& r) { r.m_wInhibitDelay = 0; },
        [](DbPageFormat& r) { r.m_nType = DbPageFormat::kTypeReach; },
        [](DbPageFormat& r) { r.SetParamWord(6, 7999); },
    });
}

TEST(DbPageFormat, AssignmentCopiesTheParameterBytesOfTheType)
{
    struct Case {
        std::int32_t type;
        std::size_t copied;
    };
    const Case cases[] = {{0, 12}, {2, 10}, {3, 8}, {5, 6}, {8, 4}, {9, 12}, {10, 6}, {11, 8}, {13, 4}, {14, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const DbPageFormat source = WithParams(c.type);
        DbPageFormat target;
        target.m_abyParams.fill(0xAA);
        target = source;
        EXPECT_EQ(target.m_nType, c.type);
        EXPECT_TRUE(target.m_bIsDefined);
        for (std::size_t i = 0; i < DbPageFormat::kNumParamBytes; ++i)
            EXPECT_EQ(target.m_abyParams[i], i < c.copied ? source.m_abyParams[i] : 0xAA) << i;
        // The copy constructor takes every byte.
        EXPECT_EQ(DbPageFormat(source).m_abyParams, source.m_abyParams);
    }
}

TEST(DbPageFormat, DefaultsAndParameterPositions)
{
    DbPageFormat format;
    EXPECT_EQ(format.m_nType, DbPageFormat::kTypeTwoToneSequential);
    EXPECT_EQ(format.GetParamWord(0), 1000);
    EXPECT_EQ(format.GetParamWord(2), 3000);
    EXPECT_EQ(format.GetParamWord(4), 0);
    EXPECT_EQ(format.GetParamWord(6), 8000);
    EXPECT_EQ(format.m_abyParams[8] | format.m_abyParams[9] | format.m_abyParams[10] | format.m_abyParams[11], 0);

    // A value that would run past the parameters is neither read nor written.
    format.m_abyParams.fill(0x11);
    format.SetParamWord(11, 0xFFFF);
    format.SetParamInt(9, -1);
    for (std::uint8_t byte : format.m_abyParams)
        EXPECT_EQ(byte, 0x11);
    EXPECT_EQ(format.GetParamWord(11), 0);
    EXPECT_EQ(format.GetParamInt(9), 0);
    EXPECT_EQ(format.GetParamInt(8), 0x11111111);

    format = Zone5();
    format.SetDefaults();
    EXPECT_EQ(format, DbPageFormat());
}

// --- DbCusPageFormat ---

TEST(DbCusPageFormat, LayoutsOfEverySchema)
{
    const Bytes defaults = Concat({{0}, Blanks(3), {0, 0x07, 0xD0, 0x07, 0xD0, 0x03, 0xE8, 0x0B, 0xB8, 0x00, 0x00,
                                                    0x0B, 0xB8}});
    EXPECT_EQ(Slot(9, DbCusPageFormat()), defaults);

    DbCusPageFormat code;
    code.m_bIsDefined = true;
    code.m_strCode = "123";
    code.m_byVoiceAnnotation = 5;
    code.m_wFirstToneFreq = 34000;
    code.m_wSecondToneFreq = 10505;
    code.m_wFirstToneDuration = 10000;
    code.m_wSecondToneDuration = 1;
    code.m_wIntertoneDelay = 250;
    code.m_wInhibitDelay = 0;
    const Bytes current{1, '1', '2', '3', 5, 0x84, 0xD0, 0x29, 0x09, 0x27, 0x10, 0x00, 0x01, 0x00, 0xFA, 0x00, 0x00};
    for (std::uint32_t schema = 2; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        const Bytes expected = schema <= 4 ? Bytes(current.begin() + 1, current.end()) : current;
        EXPECT_EQ(Slot(schema, code), expected);
        DbCusPageFormat free = code;
        free.m_bIsDefined = false;
        std::uint32_t moved = 0;
        // Older images hold only defined codes.
        EXPECT_EQ(Read(schema, schema <= 4 ? Slot(schema, free) : expected, DbCusPageFormat(), &moved), code);
        EXPECT_EQ(moved, expected.size());
    }

    ExpectEveryFieldCounts<DbCusPageFormat>({
        [](DbCusPageFormat& r) { r.m_bIsDefined = true; },
        [](DbCusPageFormat& r) { r.m_strCode = "9"; },
        [](DbCusPageFormat& r) { r.m_byVoiceAnnotation = 1; },
        [](DbCusPageFormat& r) { r.m_wFirstToneFreq = 2001; },
        [](DbCusPageFormat& r) { r.m_wSecondToneFreq = 2001; },
        [](DbCusPageFormat& r) { r.m_wFirstToneDuration = 1; },
        [](DbCusPageFormat& r) { r.m_wSecondToneDuration = 1; },
        [](DbCusPageFormat& r) { r.m_wIntertoneDelay = 1; },
        [](DbCusPageFormat& r) { r.m_wInhibitDelay = 1; },
    });
    // The code text compares exactly: trailing text beyond the width counts.
    DbCusPageFormat longer;
    longer.m_strCode = "1234";
    DbCusPageFormat shorter;
    shorter.m_strCode = "123";
    EXPECT_NE(longer, shorter);
}

// --- Every record ---

TEST(LineAndPagingRecords, SchemasWithoutALayoutMoveNothing)
{
    for (std::uint32_t schema : {0u, 1u, 10u}) {
        SCOPED_TRACE(schema);
        // A buffer without an image: any byte moved would throw.
        Buffer buffer;
        buffer.SetDbSchema(schema);
        DbLine line;
        DbLinePool pool;
        DbPageFormat format;
        DbCusPageFormat code;
        DbObject* const records[] = {&line, &pool, &format, &code};
        for (DbObject* record : records) {
            EXPECT_EQ(record->GetImageSize(buffer), 0u);
            EXPECT_EQ(TypeThrown([&] { record->Serialize(buffer); }), -1);
        }
        EXPECT_EQ(DbLine::GetSchemaSize(schema), 0u);
        EXPECT_EQ(DbPageFormat::GetSchemaSize(schema), 0u);
        EXPECT_EQ(DbLinePool::GetSchemaSize(schema), 0u);
    }
}

struct Places {
    std::uint32_t schema;
    std::uint32_t line, pageFormat, customPage, linePool;
};

// Where the first entry of each table lies, by the layout of each schema: schemas 5 to 8 differ
// from 9 by their root, system record, consoles and channels, and from the custom pages on also
// by the console-account table.
constexpr Places kFirstEntries[] = {
    {5, 330879, 422900, 424720, 453360}, {6, 331007, 423028, 424848, 453488}, {7, 331643, 423664, 425484, 454124},
    {8, 331899, 423920, 425740, 452780}, {9, 332115, 424136, 425956, 432996},
};

TEST(LineAndPagingRecords, WhereEachEntryLiesInTheFixedLayouts)
{
    for (const Places& p : kFirstEntries) {
        SCOPED_TRACE(p.schema);
        const std::uint32_t line = DbLine::GetSchemaSize(p.schema);
        const std::uint32_t format = DbPageFormat::GetSchemaSize(p.schema);
        EXPECT_EQ(DbLine::GetSchemaOffset(p.schema, 0), p.line);
        EXPECT_EQ(DbLine::GetSchemaOffset(p.schema, 71), p.line + 71 * line);
        EXPECT_EQ(DbLine().GetImageOffset(p.schema, 5), p.line + 5 * line);
        EXPECT_EQ(DbPageFormat::GetSchemaOffset(p.schema, 31), p.pageFormat + 31 * format);
        EXPECT_EQ(DbPageFormat().GetImageOffset(p.schema, 0), p.pageFormat);
        EXPECT_EQ(DbCusPageFormat::GetSchemaOffset(p.schema, 254), p.customPage + 254 * line);
        EXPECT_EQ(DbCusPageFormat().GetImageOffset(p.schema, 0), p.customPage);
        EXPECT_EQ(DbLinePool::GetSchemaOffset(p.schema, 15), p.linePool + 15 * 82);
        EXPECT_EQ(DbLinePool().GetImageOffset(p.schema, 0), p.linePool);

        // The neighbours: the cross-mute matrix right behind the lines; the custom page pointers
        // behind the page formats; the call event logging record behind the custom pages (and
        // the console-account table of schemas 5 to 8); the custom labels and the 8 alert tones
        // of 70 bytes before the pools, the 512 receiver cells of 29 bytes behind them.
        EXPECT_EQ(p.line + 72 * line, DbCslXMute::GetSchemaOffset(p.schema));
        EXPECT_EQ(p.pageFormat + 32 * format + 4 * 255, p.customPage);
        const std::uint32_t accounts = p.schema == 9 ? 0 : p.schema == 8 ? 400 * (4 + 46) : 1200 * (4 + 14);
        EXPECT_EQ(p.customPage + 255 * line + accounts, DbStatistic::GetSchemaOffset(p.schema));
        EXPECT_EQ(DbCustomLabel::GetSchemaOffset(p.schema) + MAX_NUM_CUSTOM_LABELS * 13 + 8 * 70, p.linePool);
        EXPECT_EQ(p.linePool + 16 * 82 + 512 * 29, DbNetAudioTs().GetImageOffset(p.schema, 0));
    }
    EXPECT_EQ(DbLinePool::GetSchemaOffset(9, 15), 434226u);
    EXPECT_EQ(DbLine::GetSchemaOffset(7, 0), 331643u);

    // No fixed offsets below schema 5; an entry beyond its table is logged and answers 0.
    for (std::uint32_t schema : {0u, 2u, 4u, 10u}) {
        SCOPED_TRACE(schema);
        EXPECT_EQ(DbLine::GetSchemaOffset(schema, 0), 0u);
        EXPECT_EQ(DbPageFormat::GetSchemaOffset(schema, 0), 0u);
        EXPECT_EQ(DbCusPageFormat::GetSchemaOffset(schema, 0), 0u);
        EXPECT_EQ(DbLinePool::GetSchemaOffset(schema, 0), 0u);
    }
    EXPECT_EQ(DbLine::GetSchemaOffset(9, 72), 0u);
    EXPECT_EQ(DbPageFormat::GetSchemaOffset(9, 32), 0u);
    EXPECT_EQ(DbCusPageFormat::GetSchemaOffset(9, 255), 0u);
    EXPECT_EQ(DbLinePool::GetSchemaOffset(9, 16), 0u);
}

TEST(LineAndPagingRecords, OffsetsNameWhereTheTablesOfAnImageHoldEachEntry)
{
    for (const Places& p : kFirstEntries) {
        SCOPED_TRACE(p.schema);
        DbRArray<DbLine> lines;
        lines.SetNumOfObjs(DbLine::MAX_NUM_LINES);
        for (std::uint32_t n = 0; n < DbLine::MAX_NUM_LINES; ++n)
            lines[n].m_strName = "L" + std::to_string(n);
        DbRArray<DbPageFormat> formats;
        formats.SetNumOfObjs(DbPageFormat::MAX_NUM_PAGE_FORMATS);
        for (std::uint32_t n = 0; n < DbPageFormat::MAX_NUM_PAGE_FORMATS; ++n)
            formats[n].m_strName = "F" + std::to_string(n);
        DbRArray<DbCusPageFormat> codes;
        codes.SetNumOfObjs(DbCusPageFormat::MAX_NUM_CUS_PAGE_FORMATS);
        for (std::uint32_t n = 0; n < DbCusPageFormat::MAX_NUM_CUS_PAGE_FORMATS; ++n)
            codes[n].m_strCode = std::to_string(n);
        DbEArray<DbLinePool> pools;
        pools.SetNumOfObjs(DbLinePool::MAX_NUM_LINE_POOLS);
        for (std::uint32_t n = 0; n < DbLinePool::MAX_NUM_LINE_POOLS; ++n)
            pools[n].m_strName = "P" + std::to_string(n);

        // Each table written as the database writes it, its pointer table where the layout has it.
        const auto image = [&](std::uint32_t at, const std::function<void(Buffer&)>& write) {
            TestRoot root(at, write);
            return StoredImage(p.schema, root);
        };
        const Bytes lineImage = image(p.line - 4 * 72, [&](Buffer& b) { b.WriteTable(lines); });
        const Bytes pagingImage = image(p.pageFormat - 4 * 32, [&](Buffer& b) {
            b.WriteTable(formats);
            b.WriteTable(codes);
        });
        const Bytes poolImage = image(p.linePool, [&](Buffer& b) { b.WriteTable(pools); });

        for (std::uint32_t n = 0; n < DbLine::MAX_NUM_LINES; ++n) {
            const std::uint32_t at = DbLine::GetSchemaOffset(p.schema, n);
            EXPECT_EQ(Slice(lineImage, p.line - 4 * 72 + 4 * n, 4), Pointer(at)) << n;
            EXPECT_EQ(Slice(lineImage, at + 3, 8), Text("L" + std::to_string(n), 8)) << n;
        }
        for (std::uint32_t n = 0; n < DbPageFormat::MAX_NUM_PAGE_FORMATS; ++n) {
            const std::uint32_t at = DbPageFormat::GetSchemaOffset(p.schema, n);
            EXPECT_EQ(Slice(pagingImage, p.pageFormat - 4 * 32 + 4 * n, 4), Pointer(at)) << n;
            EXPECT_EQ(Slice(pagingImage, at + 1, 8), Text("F" + std::to_string(n), 8)) << n;
        }
        for (std::uint32_t n = 0; n < DbCusPageFormat::MAX_NUM_CUS_PAGE_FORMATS; ++n) {
            const std::uint32_t at = DbCusPageFormat::GetSchemaOffset(p.schema, n);
            EXPECT_EQ(Slice(pagingImage, p.customPage - 4 * 255 + 4 * n, 4), Pointer(at)) << n;
            EXPECT_EQ(Slice(pagingImage, at + 1, 3), Text(std::to_string(n), 3)) << n;
        }
        for (std::uint32_t n = 0; n < DbLinePool::MAX_NUM_LINE_POOLS; ++n)
            EXPECT_EQ(Slice(poolImage, DbLinePool::GetSchemaOffset(p.schema, n), 16), Text("P" + std::to_string(n), 16))
                << n;
    }
}

}  // namespace

}  // namespace db_line_test
