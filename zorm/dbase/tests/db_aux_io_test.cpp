// The auxiliary I/O records: outputs with their relays and inputs in the current and the older
// layouts, short images, schemas without a layout, copies and comparison, the index entries that
// are never stored, and where outputs and inputs lie in images of the fixed layouts.
#include "test_records.h"

#include "testing/log_capture.h"
#include "zorm/dbase/db_aux_io.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace db_aux_io_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Records are written and read at offset 4: an older image keeps its end pointer in front.
constexpr std::uint32_t kLead = 4;

// The name field is eight bytes wide, so the four letters of "Door" are followed by four blanks
// (0x20).
const Bytes kDoor{0x44, 0x6F, 0x6F, 0x72, 0x20, 0x20, 0x20, 0x20};

// The record's bytes in an image of the schema; it must move exactly its image size.
template <class R>
Bytes ImageOf(std::uint32_t schema, R record)
{
    // Setting the schema is enough for GetImageSize; this buffer holds no image and no byte passes
    // through it.
    Buffer sizes;
    sizes.SetDbSchema(schema);
    const std::uint32_t size = record.GetImageSize(sizes);
    std::uint32_t moved = 0;
    TestRoot root(kLead + size, [&](Buffer& buffer) {
        // This dword fills the four lead bytes, so the record starts at offset 4 in old and new
        // schemas alike.
        buffer.WriteDword(0);
        buffer.WriteObject(record);
        moved = buffer.CursorOffset() - kLead;
    });
    // The comparison below has to wait for this call: `moved` stays 0 until the writer above has
    // run on a buffer.
    const Bytes image = StoredImage(schema, root);
    EXPECT_EQ(moved, size);
    return Slice(image, kLead, size);
}

// The bytes read as a record of the schema over `into`; every byte must be taken.
template <class R>
R ReadFrom(std::uint32_t schema, const Bytes& bytes, R into = R())
{
    // `into` is a copy, so a caller can pass a record that already holds data and see what the
    // read replaces, while its own record stays unchanged.
    Buffer buffer;
    LoadImage(buffer, schema, Concat({Bytes(kLead, 0), bytes}));
    buffer.ReadDword();
    buffer.ReadObject(into);
    EXPECT_EQ(buffer.CursorOffset(), kLead + bytes.size());
    return into;
}

// The output of the schema 3 example: relay 1 on I/O module 0x31 port 2, closed when idle.
DbOutput DoorOutput()
{
    DbOutput output;
    output.m_bIsDefined = true;
    // The two bytes of the number differ, so an image that holds 0x23 before 0x01 would not match
    // the expected 0x01, 0x23.
    output.m_wAuxIndex = 0x0123;
    output.m_byType = 2;
    output.m_strOutputName = "Door";
    output.m_byConsole = 4;
    // Only the first relay is set. The other seven keep their defaults, which DoorOutputBody
    // spells out as 0, 0, 255, 255, 0.
    DbOutputAddr& relay = output.m_AddrAr[0];
    relay.m_bUsed = 1;
    relay.m_nPeriphKind = DbOutputAddr::kPeriphIOModule;
    relay.m_byPosition = 0x31;
    relay.m_byPort = 2;
    relay.m_nIdleState = DbOutputAddr::kIdleClosed;
    output.m_nOutputMode = DbOutput::kLatching;
    return output;
}

// The bytes of the door output from its type on.
Bytes DoorOutputBody()
{
    // Five bytes make one relay: used flag, peripheral kind, position, port and idle state. Eight
    // of them take 40 bytes.
    Bytes relays{0x01, 0x01, 0x31, 0x02, 0x01};
    for (int k = 1; k < 8; ++k)
        relays = Concat({relays, {0x00, 0x00, 0xFF, 0xFF, 0x00}});
    // Type, name, console, relays, output mode and safety button give 1 + 8 + 1 + 40 + 1 + 1 = 52
    // bytes. The aux number in front is left out because it is the part that differs between the
    // layouts.
    return Concat({{0x02}, kDoor, {0x04}, relays, {0x01, 0x00}});
}

// Opto #2 of the door on the audio box's port 3.
DbInput DoorInput()
{
    DbInput input;
    input.m_bIsDefined = true;
    input.m_wAuxIndex = 0x0123;
    input.m_byType = 2;
    // The slot counts from 0, so the second opto is stored as 1.
    input.m_byOptoSlot = 1;
    input.m_strName = "Door";
    input.m_byConsole = 4;
    input.m_nPeriphKind = DbOutputAddr::kPeriphYEM;
    input.m_byPosition = 0;
    input.m_byPort = 3;
    input.m_byDebounce = 10;
    // kNoCurrent is stored as 0 while a new input holds 1, so this field too is told apart from
    // its default.
    input.m_nDetectState = DbInput::kNoCurrent;
    input.m_bAlarm = 1;
    input.m_byAlarm = 7;
    return input;
}

// The bytes of the door input from its type on: type and slot, the name, then console, kind,
// position, port, debounce, detect state, alarm flag and alarm number, 2 + 8 + 8 = 18 bytes.
Bytes DoorInputBody()
{
    return Concat({{0x02, 0x01}, kDoor, {0x04, 0x02, 0x00, 0x03, 0x0A, 0x00, 0x01, 0x07}});
}

TEST(DbOutput, LayoutsWriteAndReadBack)
{
    // Up to schema 4 the aux number stands twice and there is no defined flag: 4 + 52 = 56 bytes.
    // From schema 5 on, a flag byte and one number take its place: 3 + 52 = 55 bytes.
    const Bytes older = Concat({{0x01, 0x23, 0x01, 0x23}, DoorOutputBody()});
    ASSERT_EQ(older.size(), 56u);
    const Bytes current = Concat({{0x01, 0x01, 0x23}, DoorOutputBody()});
    for (std::uint32_t schema = 2; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        const Bytes bytes = ImageOf(schema, DoorOutput());
        EXPECT_EQ(bytes, schema <= 4 ? older : current);
        // The static size must agree with the bytes really written, since offsets in the fixed
        // layouts are multiples of it.
        EXPECT_EQ(DbOutput::GetSchemaSize(schema), bytes.size());
        EXPECT_EQ(ReadFrom<DbOutput>(schema, bytes), DoorOutput());
    }

    // The defaults in the current layout.
    Bytes relays;
    for (int k = 0; k < 8; ++k)
        relays = Concat({relays, {0, 0, 255, 255, 0}});
    // In order: not defined, number 0xFFFF, type 255, a blank name, console 255, eight default
    // relays, mode 0 and safety button 0.
    EXPECT_EQ(ImageOf(9, DbOutput()), Concat({{0, 0xFF, 0xFF, 255}, Blanks(8), {255}, relays, {0, 0}}));

    // Every field from its own byte.
    Bytes distinct(55);
    // Byte i holds 0x41 + i, so two swapped or doubled fields would show up when the record is
    // written again. The relay bytes also prove to be kept whole: the first relay's used byte, at
    // offset 13, goes in and comes out as 0x4E, not as 1.
    for (std::size_t i = 0; i < distinct.size(); ++i)
        distinct[i] = static_cast<std::uint8_t>(0x41 + i);
    // Byte 0 is the defined flag, so it gets 1 instead of a letter.
    distinct[0] = 1;
    EXPECT_EQ(ImageOf(9, ReadFrom<DbOutput>(9, distinct)), distinct);
}

TEST(DbOutput, AnOlderImageHoldsOnlyOutputsInUseAndTheSecondAuxNumberCounts)
{
    for (std::uint32_t schema : {2u, 3u, 4u}) {
        SCOPED_TRACE(schema);
        // A free slot read from an older image becomes defined.
        const DbOutput output = ReadFrom<DbOutput>(schema, Concat({{0x00, 0x05, 0x00, 0x07}, DoorOutputBody()}));
        // The image holds 5 and then 7. The expected record carries 7, and it is defined because
        // DoorOutput sets the flag that the older layout cannot store.
        DbOutput expected = DoorOutput();
        expected.m_wAuxIndex = 7;
        EXPECT_EQ(output, expected);

        const DbInput input = ReadFrom<DbInput>(schema, Concat({{0x00, 0x05, 0x00, 0x07}, DoorInputBody()}));
        DbInput expectedInput = DoorInput();
        expectedInput.m_wAuxIndex = 7;
        EXPECT_EQ(input, expectedInput);
    }
    // A free output is written with its number twice as well: the older layout has no flag.
    EXPECT_EQ(Slice(ImageOf(3, DbOutput()), 0, 5), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(DbOutput, RelaysOfTheTableAreWrittenAsEightWhateverItHolds)
{
    // A table left with fewer entries is written with default relays in their place, and read
    // back as the eight relays of the layout.
    DbOutput shortened = DoorOutput();
    // The relay is copied out first, because Clear removes the entry it comes from.
    const DbOutputAddr first = shortened.m_AddrAr[0];
    shortened.m_AddrAr.Clear();
    shortened.m_AddrAr.AppendDefaults(1, first);
    // Writing a table of the wrong length is reported in the log but still yields a full record,
    // so the records behind it keep their places.
    test_util::LogCapture log;
    const Bytes bytes = ImageOf(9, shortened);
    EXPECT_TRUE(log.contains("Check failed"));
    EXPECT_EQ(bytes, Concat({{0x01, 0x01, 0x23}, DoorOutputBody()}));
    // The read starts from the record with one relay and must bring its table back to eight.
    EXPECT_EQ(ReadFrom(9, bytes, shortened), DoorOutput());
}

TEST(DbInput, LayoutsWriteAndReadBack)
{
    // The input follows the same two headers as the output: 4 + 18 = 22 bytes up to schema 4 and 3
    // + 18 = 21 bytes from schema 5 on.
    const Bytes older = Concat({{0x01, 0x23, 0x01, 0x23}, DoorInputBody()});
    ASSERT_EQ(older.size(), 22u);
    const Bytes current = Concat({{0x01, 0x01, 0x23}, DoorInputBody()});
    for (std::uint32_t schema = 2; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        const Bytes bytes = ImageOf(schema, DoorInput());
        EXPECT_EQ(bytes, schema <= 4 ? older : current);
        EXPECT_EQ(DbInput::GetSchemaSize(schema), bytes.size());
        EXPECT_EQ(ReadFrom<DbInput>(schema, bytes), DoorInput());
    }

    // After the blank name come console 255, kind 0, position 255, port 255, debounce 5, detect
    // state 1, alarm flag 0 and alarm number 255.
    EXPECT_EQ(ImageOf(9, DbInput()),
              Concat({{0, 0xFF, 0xFF, 255, 255}, Blanks(8), {255, 0, 255, 255, 5, 1, 0, 255}}));

    Bytes distinct(21);
    for (std::size_t i = 0; i < distinct.size(); ++i)
        distinct[i] = static_cast<std::uint8_t>(0x41 + i);
    distinct[0] = 1;
    EXPECT_EQ(ImageOf(9, ReadFrom<DbInput>(9, distinct)), distinct);
}

TEST(AuxIORecords, AnImageThatEndsInsideARecordIsRefused)
{
    const Bytes output = Concat({{0x01, 0x01, 0x23}, DoorOutputBody()});
    const Bytes input = Concat({{0x01, 0x01, 0x23}, DoorInputBody()});
    for (std::uint32_t schema : {5u, 9u}) {
        SCOPED_TRACE(schema);
        Buffer buffer;
        // Only 54 of the 55 bytes lie before the end of the image, so the last field, the safety
        // button, is missing.
        LoadAtImageEnd(buffer, schema, Slice(output, 0, 54));
        DbOutput readOutput;
        EXPECT_EQ(TypeThrown([&] { buffer.ReadObject(readOutput); }), DbaseException::INVALID_DBASE_SIZE);
        LoadAtImageEnd(buffer, schema, Slice(input, 0, 20));
        DbInput readInput;
        EXPECT_EQ(TypeThrown([&] { buffer.ReadObject(readInput); }), DbaseException::INVALID_DBASE_SIZE);

        // The relays are not touched unless all eight are there.
        LoadAtImageEnd(buffer, schema, Slice(output, 0, 13 + 39));
        // Flag, number, type, name and console take 13 bytes, and 39 is one short of the 40 relay
        // bytes. Serialize gets as far as the name and then throws before any relay changes. That
        // the relays are still the defaults also shows that the ReadObject above, which had all 40
        // bytes at hand, left them alone.
        EXPECT_EQ(TypeThrown([&] { readOutput.Serialize(buffer); }), DbaseException::INVALID_DBASE_SIZE);
        EXPECT_EQ(readOutput.m_strOutputName, DoorOutput().m_strOutputName);
        EXPECT_EQ(readOutput.m_AddrAr, DbOutput().m_AddrAr);

        // The whole record at the very end is read.
        LoadAtImageEnd(buffer, schema, output);
        // TypeThrown answers -1 when nothing was thrown. The same record is used again, so a read
        // has to succeed after refused ones.
        EXPECT_EQ(TypeThrown([&] { buffer.ReadObject(readOutput); }), -1);
        EXPECT_EQ(readOutput, DoorOutput());
    }
}

TEST(AuxIORecords, SchemasWithoutALayoutMoveNothing)
{
    // These are the schemas next to the supported range 2 to 9, and 0.
    for (std::uint32_t schema : {0u, 1u, 10u}) {
        SCOPED_TRACE(schema);
        // A buffer without an image: any byte moved would throw.
        Buffer buffer;
        buffer.SetDbSchema(schema);
        DbOutput output = DoorOutput();
        DbInput input = DoorInput();
        DbOutputAddr relay;
        // Going through the base class checks the overrides that a buffer calls, not just the
        // static sizes further down.
        DbObject* const records[] = {&output, &input, &relay};
        for (DbObject* record : records) {
            EXPECT_EQ(record->GetImageSize(buffer), 0u);
            EXPECT_EQ(TypeThrown([&] { record->Serialize(buffer); }), -1);
        }
        EXPECT_EQ(output, DoorOutput());
        EXPECT_EQ(input, DoorInput());
        EXPECT_EQ(DbOutput::GetSchemaSize(schema), 0u);
        EXPECT_EQ(DbInput::GetSchemaSize(schema), 0u);
        EXPECT_EQ(DbOutputAddr::GetSchemaSize(schema), 0u);
    }
    // A relay takes five bytes in both layouts; the older and current output differ only in their
    // headers.
    for (std::uint32_t schema = 2; schema <= 9; ++schema)
        EXPECT_EQ(DbOutputAddr::GetSchemaSize(schema), 5u) << schema;
}

// The entry is defined and filled, so an empty image cannot be put down to an empty slot. Neither
// the write position nor the allocation mark may move, and the whole table must report size 0.
TEST(AuxIOInfo, TheIndexIsNeverStored)
{
    AuxIOInfo entry;
    entry.m_bIsDefined = true;
    entry.m_nOutput = 12;
    entry.m_strName = "Door";
    for (std::uint32_t schema = 2; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        DbEArray<AuxIOInfo> index;
        index.SetNumOfObjs(MAX_NUM_AUX_IOS);
        index.SetAt(0x0123, entry);
        EXPECT_EQ(index.GetNumDefined(), 1u);
        TestRoot root(kLead, [&](Buffer& buffer) {
            buffer.WriteDword(0);
            const std::uint32_t mark = buffer.AllocOffset();
            buffer.WriteObject(index[0x0123]);
            EXPECT_EQ(buffer.CursorOffset(), kLead);
            EXPECT_EQ(buffer.AllocOffset(), mark);
        });
        // The returned image is not needed; the call runs the checks inside the writer above.
        StoredImage(schema, root);
        Buffer sizes;
        sizes.SetDbSchema(schema);
        EXPECT_EQ(index.GetImageSize(sizes), 0u);
    }
}

TEST(AuxIORecords, CopiesComparisonAndDefaultsCoverEveryField)
{
    // Each change must give a value other than the default, or it would prove nothing: the aux
    // number starts at 0xFFFF, so 0 counts as a change. Clearing the table shows that the number
    // of relays is compared too.
    ExpectEveryFieldCounts<DbOutput>({
        [](DbOutput& r) { r.m_bIsDefined = true; },
        [](DbOutput& r) { r.m_wAuxIndex = 0; },
        [](DbOutput& r) { r.m_byType = 9; },
        [](DbOutput& r) { r.m_strOutputName = "Gate"; },
        [](DbOutput& r) { r.m_byConsole = 35; },
        [](DbOutput& r) { r.m_AddrAr[7].m_byPort = 1; },
        [](DbOutput& r) { r.m_AddrAr.Clear(); },
        [](DbOutput& r) { r.m_nOutputMode = DbOutput::kLatching; },
        [](DbOutput& r) { r.m_bSafetyButton = 1; },
    }, true);
    ExpectEveryFieldCounts<DbOutputAddr>({
        [](DbOutputAddr& r) { r.m_bUsed = 1; },
        [](DbOutputAddr& r) { r.m_nPeriphKind = DbOutputAddr::kPeriphYEM; },
        [](DbOutputAddr& r) { r.m_byPosition = 5; },
        [](DbOutputAddr& r) { r.m_byPort = 0; },
        [](DbOutputAddr& r) { r.m_nIdleState = DbOutputAddr::kIdleClosed; },
    }, true);
    ExpectEveryFieldCounts<DbInput>({
        [](DbInput& r) { r.m_bIsDefined = true; },
        [](DbInput& r) { r.m_wAuxIndex = 2047; },
        [](DbInput& r) { r.m_byType = 0; },
        [](DbInput& r) { r.m_byOptoSlot = 0; },
        [](DbInput& r) { r.m_strName = "Gate"; },
        [](DbInput& r) { r.m_byConsole = 0; },
        [](DbInput& r) { r.m_nPeriphKind = DbOutputAddr::kPeriphIOModule; },
        [](DbInput& r) { r.m_byPosition = 0x30; },
        [](DbInput& r) { r.m_byPort = 1; },
        [](DbInput& r) { r.m_byDebounce = 255; },
        [](DbInput& r) { r.m_nDetectState = DbInput::kNoCurrent; },
        [](DbInput& r) { r.m_bAlarm = 1; },
        [](DbInput& r) { r.m_byAlarm = 0; },
    }, true);
    // Inputs 0 and 4095 and output 0 are real numbers, so they must differ from the defaults,
    // which lie just past the tables.
    ExpectEveryFieldCounts<AuxIOInfo>({
        [](AuxIOInfo& r) { r.m_bIsDefined = true; },
        [](AuxIOInfo& r) { r.m_nInput1 = 0; },
        [](AuxIOInfo& r) { r.m_nInput2 = 4095; },
        [](AuxIOInfo& r) { r.m_nOutput = 0; },
        [](AuxIOInfo& r) { r.m_byType = 3; },
        [](AuxIOInfo& r) { r.m_strName = "Door"; },
    }, true);

    // The defaults the tables start from.
    const AuxIOInfo entry;
    EXPECT_FALSE(entry.m_bIsDefined);
    // The default is one past the last valid number: inputs run from 0 to 4095 and outputs from 0
    // to 2047, so 4096 and 2048 name no record.
    EXPECT_EQ(entry.m_nInput1, 4096);
    EXPECT_EQ(entry.m_nInput2, 4096);
    EXPECT_EQ(entry.m_nOutput, 2048);
    EXPECT_EQ(entry.m_byType, 255);
    EXPECT_EQ(entry.m_strName, "");
    EXPECT_EQ(DbOutput().m_AddrAr.GetNumOfObjs(), 8u);
    EXPECT_FALSE(DbOutput().m_bIsDefined);
    EXPECT_FALSE(DbInput().m_bIsDefined);
}

// Writes a full image and compares the computed offsets with the pointers and records found there,
// then checks fixed numbers that do not depend on the writer.
TEST(AuxIORecords, OffsetsNameWhereTheImageHoldsEachOutputAndInput)
{
    // The consoles' pointer table lies behind the root and the system record; the output and
    // input tables follow the console blocks.
    struct Layout {
        std::uint32_t schema;
        std::uint32_t rootSize;
    };
    for (const Layout& layout : {Layout{5, 104}, Layout{6, 104}, Layout{7, 104}, Layout{8, 104}, Layout{9, 100}}) {
        SCOPED_TRACE(layout.schema);
        DbSysFeature system;
        DbRArray<DbConsole> consoles;
        consoles.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
        DbRArray<DbOutput> outputs;
        outputs.SetNumOfObjs(MAX_NUM_AUX_OUTPUTS);
        // Each record carries its own index as aux number, so the loops below can tell which
        // record lies at an offset.
        for (std::uint32_t n = 0; n < MAX_NUM_AUX_OUTPUTS; ++n)
            outputs[n].m_wAuxIndex = static_cast<std::uint16_t>(n);
        DbRArray<DbInput> inputs;
        inputs.SetNumOfObjs(MAX_NUM_AUX_INPUTS);
        for (std::uint32_t n = 0; n < MAX_NUM_AUX_INPUTS; ++n)
            inputs[n].m_wAuxIndex = static_cast<std::uint16_t>(n);
        // The order matters: each call puts a 4-byte pointer into the root, so the output table's
        // pointer lies at 8 and the input table's at 12.
        TestRoot root(layout.rootSize, [&](Buffer& buffer) {
            buffer.WriteObjectPtr(system);
            buffer.WriteTable(consoles);
            buffer.WriteTable(outputs);
            buffer.WriteTable(inputs);
        });
        const Bytes image = StoredImage(layout.schema, root);

        const std::uint32_t firstOutput = DbOutput::GetSchemaOffset(layout.schema, 0);
        // The table's pointers lie directly in front of its first record, four bytes each. In
        // schema 9 that is 13837 - 4 * 2048 = 5645.
        EXPECT_EQ(Slice(image, 8, 4), Pointer(firstOutput - 4 * MAX_NUM_AUX_OUTPUTS));
        const std::uint32_t firstInput = DbInput::GetSchemaOffset(layout.schema, 0);
        // The input pointers begin where the last output ends: in schema 9, 142861 - 4 * 4096 =
        // 126477, which is 126422 + 55.
        EXPECT_EQ(Slice(image, 12, 4), Pointer(firstInput - 4 * MAX_NUM_AUX_INPUTS));
        for (std::uint32_t n = 0; n < MAX_NUM_AUX_OUTPUTS; ++n) {
            const std::uint32_t at = outputs[n].GetImageOffset(layout.schema, n);
            ASSERT_EQ(Slice(image, firstOutput - 4 * MAX_NUM_AUX_OUTPUTS + 4 * n, 4), Pointer(at)) << n;
            // The number follows the flag byte, high byte first, so record 2047 shows 0x07, 0xFF.
            ASSERT_EQ(Slice(image, at + 1, 2), (Bytes{static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)}));
        }
        for (std::uint32_t n = 0; n < MAX_NUM_AUX_INPUTS; ++n) {
            const std::uint32_t at = inputs[n].GetImageOffset(layout.schema, n);
            ASSERT_EQ(Slice(image, firstInput - 4 * MAX_NUM_AUX_INPUTS + 4 * n, 4), Pointer(at)) << n;
            ASSERT_EQ(Slice(image, at + 1, 2), (Bytes{static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)}));
        }
    }

    struct Case {
        std::uint32_t schema;
        std::uint32_t n;
        std::uint32_t offset;
    };
    // Records lie 55 bytes apart: 13837 + 2047 * 55 = 126422 in schema 9. Schemas below 5 have no
    // fixed offsets and answer 0.
    const Case outputCases[] = {{9, 0, 13837},    {9, 2047, 126422}, {5, 0, 13881}, {6, 0, 13881},
                                {7, 0, 13877},    {8, 2047, 126462}, {4, 0, 0},     {2, 7, 0}};
    for (const Case& c : outputCases)
        EXPECT_EQ(DbOutput::GetSchemaOffset(c.schema, c.n), c.offset) << c.schema << " " << c.n;
    // Inputs lie 21 bytes apart: 142861 + 100 * 21 = 144961, and 142861 + 4095 * 21 = 228856.
    const Case inputCases[] = {{9, 0, 142861}, {9, 100, 144961}, {9, 4095, 228856}, {5, 0, 142905},
                               {6, 0, 142905}, {7, 0, 142901},   {4, 0, 0},         {2, 7, 0}};
    for (const Case& c : inputCases)
        EXPECT_EQ(DbInput::GetSchemaOffset(c.schema, c.n), c.offset) << c.schema << " " << c.n;
}

// An answer of 0 has two meanings: a number out of range, which is logged, and a schema without
// fixed offsets, which is not.
TEST(AuxIORecords, OffsetsOutOfRangeAreLogged)
{
    test_util::LogCapture log;
    EXPECT_EQ(DbOutput::GetSchemaOffset(9, MAX_NUM_AUX_OUTPUTS), 0u);
    EXPECT_EQ(DbInput::GetSchemaOffset(5, MAX_NUM_AUX_INPUTS), 0u);
    EXPECT_EQ(DbInput().GetImageOffset(9, 5000), 0u);
    // One log record for each of the three calls above, so the count has to be taken before the
    // later calls.
    EXPECT_EQ(log.texts().size(), 3u);
    EXPECT_TRUE(log.contains("Check failed"));
    // No fixed layout: 0 without a record.
    test_util::LogCapture quiet;
    EXPECT_EQ(DbOutput::GetSchemaOffset(3, 0), 0u);
    EXPECT_EQ(DbInput::GetSchemaOffset(0, 0), 0u);
    EXPECT_TRUE(quiet.texts().empty());
}

}  // namespace

}  // namespace db_aux_io_test
