// The fixed-slot tables: allocating and freeing slots, copies, and their three image forms in
// current and older schemas.
#include "test_records.h"

#include "testing/log_capture.h"

#include <gtest/gtest.h>

namespace db_array_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks slot handling of the tables in memory, then their bytes in an image. The image tests
// write a table through a TestRoot, whose size fixes where the data behind its pointers begins,
// compare slices of the stored bytes, and load them into a second Buffer to read them back.
// Damaged or overlong images must throw INVALID_DBASE_SIZE. ThreeRecords supplies the usual table:
// 0x0B is freed from slot 1 and 0x0C takes its place, leaving 0x0A, 0x0C and 0x0D, all defined.
DbRArray<TestRecord> ThreeRecords()
{
    DbRArray<TestRecord> table;
    table.SetNumOfObjs(3);
    table.Add(TestRecord(0x0A));
    table.Add(TestRecord(0x0B));
    table.RemoveAt(1);
    table.Add(TestRecord(0x0C));
    table.Add(TestRecord(0x0D));
    return table;
}

TEST(DbArray, SlotsAreTakenLowestFirstAndFreedInPlace)
{
    // Slots 1 and 3 are filled first, so Add has to find the gaps: it answers 0, then 2, then -1
    // once all four slots are taken.
    DbRArray<TestRecord> table;
    table.SetNumOfObjs(4);
    table.SetAt(1, TestRecord(1));
    table.SetAt(3, TestRecord(3));
    EXPECT_EQ(table.GetNumDefined(), 2u);

    test_util::LogCapture log;
    EXPECT_EQ(table.Add(TestRecord(10)), 0);
    EXPECT_EQ(table.Add(TestRecord(12)), 2);
    EXPECT_FALSE(log.contains("verify("));
    EXPECT_EQ(table.Add(TestRecord(14)), -1);
    EXPECT_TRUE(log.contains("verify(Count < m_nNumOfObjs) failure"));
    EXPECT_EQ(table.GetNumDefined(), 4u);

    const DbRArray<TestRecord> before = table;
    // Index 9 lies beyond the four slots; such a removal must leave the table as it was.
    table.RemoveAt(9);
    EXPECT_EQ(table, before);
    table.RemoveAt(1);
    EXPECT_FALSE(table[1].m_bIsDefined);
    EXPECT_EQ(table[1].value, 0u);
    EXPECT_EQ(table.GetNumDefined(), 3u);
    EXPECT_EQ(table.Add(TestRecord(11)), 1);
    EXPECT_EQ(table.GetNumOfObjs(), 4u);

    // SetAt follows the flag of what it puts in.
    table.SetAt(2, TestRecord());
    EXPECT_EQ(table.GetNumDefined(), 3u);
    table.SetAt(2, TestRecord(2));
    EXPECT_EQ(table.GetNumDefined(), 4u);
}

// Add looks for a slot whose entry is marked free. TestElement has no such mark, so Add logs and
// answers -1 even with both slots unused; entries are placed by index instead, and RemoveAt leaves
// them alone.
TEST(DbArray, EntriesWithoutTheFlagAreNeverAllocated)
{
    DbEArray<TestElement> elements;
    elements.SetNumOfObjs(2);
    test_util::LogCapture log;
    EXPECT_EQ(elements.Add(TestElement(1, 2)), -1);
    EXPECT_TRUE(log.contains("verify(m_vDbObjs[Count].UsingIsDefinedField()) failure"));
    elements[0] = TestElement(1, 2);
    elements.RemoveAt(0);
    EXPECT_EQ(elements[0], TestElement(1, 2));
    // A table without slots has none free.
    DbRArray<TestRecord> none;
    EXPECT_EQ(none.Add(TestRecord(1)), -1);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(DbArray, CopiesAreWholeAndIndependent)
{
    DbRArray<TestRecord> table = ThreeRecords();
    DbRArray<TestRecord> copy;
    copy = table;
    EXPECT_EQ(copy, table);
    EXPECT_EQ(copy.GetNumDefined(), 3u);
    copy[0].value = 99;
    EXPECT_NE(copy, table);
    auto& self = table;
    // Self-assignment must not empty the table before copying from it, so the count stays 3.
    table = self;
    EXPECT_EQ(table.GetNumDefined(), 3u);
    DbRArray<TestRecord> empty;
    EXPECT_EQ(empty, DbRArray<TestRecord>());
    // Grows the table from three slots to five, each new one a copy of the given record.
    copy.AppendDefaults(2, TestRecord(5));
    EXPECT_EQ(copy.GetNumOfObjs(), 5u);
    EXPECT_EQ(copy[4].value, 5u);
}

TEST(DbArray, ARecordTableIsAPointerTableAndTheRecordsBehindIt)
{
    DbRArray<TestRecord> table = ThreeRecords();
    struct Case {
        std::uint32_t schema;
        Bytes pointers;  // at 100
        // Three 4-byte pointers from 100 put the first record at 112 (0x70); schema 3 adds a
        // 4-byte 0 to end the list, moving it to 116 (0x74).
        std::uint32_t firstRecord;
        // The allocation offset once the table is written: three 5-byte records after the first
        // one's offset, so 112 + 15 = 127 or 116 + 15 = 131.
        std::uint32_t mark;
    };
    const Case cases[] = {
        {9, {6, 0, 0, 0x70, 6, 0, 0, 0x75, 6, 0, 0, 0x7A}, 112, 127},
        {3, {6, 0, 0, 0x74, 6, 0, 0, 0x79, 6, 0, 0, 0x7E, 0, 0, 0, 0}, 116, 131},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        std::uint32_t mark = 0;
        TestRoot root(100, [&](Buffer& buffer) {
            buffer.WriteTable(table);
            mark = buffer.AllocOffset();
            EXPECT_EQ(buffer.CursorOffset(), 4u);
        });
        const Bytes image = StoredImage(c.schema, root);
        EXPECT_EQ(mark, c.mark);
        // An older image keeps its end pointer in the first four bytes, so the table's own pointer
        // can be seen there only in schema 9. It is put back by hand below before reading.
        if (c.schema == 9) {
            EXPECT_EQ(Slice(image, 0, 4), (Bytes{6, 0, 0, 0x64}));
        }
        EXPECT_EQ(Slice(image, 100, c.pointers.size()), c.pointers);
        // Each record is its defined flag followed by the value as four bytes, high byte first.
        EXPECT_EQ(Slice(image, c.firstRecord, 15),
                  (Bytes{1, 0, 0, 0, 0x0A, 1, 0, 0, 0, 0x0C, 1, 0, 0, 0, 0x0D}));

        // Read back from the pointer at 100's owner: the same records and defined count.
        Bytes withPointer = image;
        const Bytes owner{6, 0, 0, 0x64};
        std::copy(owner.begin(), owner.end(), withPointer.begin());
        Buffer buffer;
        LoadImage(buffer, c.schema, withPointer);
        DbRArray<TestRecord> read;
        // The current form stores no count, so the table must already have its three slots. The
        // older list is counted up to its 0, and must replace the seven slots given here with
        // three.
        read.SetNumOfObjs(c.schema == 9 ? 3 : 7);
        buffer.ReadTable(read, 36);
        EXPECT_EQ(read, table);
        EXPECT_EQ(read.GetNumDefined(), 3u);
        EXPECT_EQ(buffer.CursorOffset(), 4u);
    }
}

TEST(DbArray, AnOlderListIsRefusedWithoutItsEndOrBeyondItsLimit)
{
    DbRArray<TestRecord> table = ThreeRecords();
    TestRoot root(100, [&](Buffer& buffer) { buffer.WriteTable(table); });
    Bytes image = StoredImage(3, root);
    const Bytes owner{6, 0, 0, 0x64};
    std::copy(owner.begin(), owner.end(), image.begin());

    // More entries than the table may hold: nothing changes.
    Buffer longList;
    LoadImage(longList, 3, image);
    DbRArray<TestRecord> limited;
    limited.SetNumOfObjs(2);
    limited.Add(TestRecord(1));
    const DbRArray<TestRecord> before = limited;
    EXPECT_EQ(TypeThrown([&] { longList.ReadTable(limited, 2); }), DbaseException::INVALID_DBASE_SIZE);
    EXPECT_EQ(limited, before);
    // Even after a refusal the cursor stands just behind the 4-byte owner pointer, not somewhere
    // in the list.
    EXPECT_EQ(longList.CursorOffset(), 4u);

    // Without its 0 the count runs into the end of the image.
    for (std::size_t at = 112; at < 116; ++at)
        image[at] = 0xFF;
    // The records end at 131, and none of the 4-byte groups counted from 100 through them is 0.
    // Filling the rest as well leaves nothing that could end the list.
    std::fill(image.begin() + 131, image.end(), 0xFF);
    Buffer unterminated;
    LoadImage(unterminated, 3, image);
    DbRArray<TestRecord> read;
    EXPECT_EQ(TypeThrown([&] { unterminated.ReadTable(read, 36); }), DbaseException::INVALID_DBASE_SIZE);

    // A table that starts exactly at the end of the image.
    Buffer atEnd;
    // The address one past the last byte of the image, stored high byte first like any other
    // pointer.
    const std::uint32_t end = Buffer::kImageBase + Buffer::ImageSizeOf(9);
    LoadImage(atEnd, 9, {static_cast<std::uint8_t>(end >> 24), static_cast<std::uint8_t>(end >> 16),
                         static_cast<std::uint8_t>(end >> 8), static_cast<std::uint8_t>(end)});
    EXPECT_EQ(TypeThrown([&] { atEnd.ReadTable(read); }), DbaseException::INVALID_DBASE_SIZE);
}

TEST(DbArray, ElementTablesAreOneBlockOrInline)
{
    DbEArray<TestElement> block;
    block.SetNumOfObjs(2);
    block[0] = TestElement(1, 0x0203);
    block[1] = TestElement(4, 0x0506);
    DbFArray<TestElement> inlined;
    inlined.SetNumOfObjs(2);
    inlined[0] = TestElement(7, 0x0809);
    inlined[1] = TestElement(10, 0x0B0C);
    // The root holds the block's pointer and the inline entries; the block follows the root.
    TestRoot root(10, [&](Buffer& buffer) {
        buffer.WriteTable(block);
        buffer.WriteObject(inlined);
    });
    // Sizes need only a schema, no image.
    Buffer schemaOnly;
    schemaOnly.SetDbSchema(9);
    EXPECT_EQ(block.GetImageSize(schemaOnly), 6u);
    // Only the pointers count, 3 * 4 = 12; the records behind them are not included.
    EXPECT_EQ(ThreeRecords().GetImageSize(schemaOnly), 12u);
    const Bytes image = StoredImage(9, root);
    EXPECT_EQ(Slice(image, 0, 16), (Bytes{6, 0, 0, 10, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));

    Buffer buffer;
    LoadImage(buffer, 9, image);
    DbEArray<TestElement> readBlock;
    readBlock.SetNumOfObjs(2);
    DbFArray<TestElement> readInline;
    readInline.SetNumOfObjs(2);
    buffer.ReadTable(readBlock);
    buffer.ReadObject(readInline);
    EXPECT_EQ(readBlock, block);
    EXPECT_EQ(readInline, inlined);

    // An inline block read near the end must be there whole before any of it is read.
    DbFArray<TestElement> three;
    three.SetNumOfObjs(3);
    TestElement untouched(0x55, 0x5555);
    three[0] = untouched;
    // Lets ReadObjectPtr reach an inline table through a pointer. It only refers to the table,
    // which must outlive it.
    class At : public DbRObject {
    public:
        explicit At(DbFArray<TestElement>& table) : m_table(table) {}
        void Serialize(Buffer& b) override { m_table.Serialize(b); }
        std::uint32_t GetImageSize(const Buffer&) const override { return 0; }

    private:
        DbFArray<TestElement>& m_table;
    } at(three);
    // Eight bytes before the end, while three 3-byte elements need nine. The first two would fit,
    // so an unchanged three[0] shows that the whole block is checked first.
    const std::uint32_t pointer = Buffer::kImageBase + Buffer::ImageSizeOf(9) - 8;
    Bytes lastBytes = image;
    lastBytes[0] = static_cast<std::uint8_t>(pointer >> 24);
    lastBytes[1] = static_cast<std::uint8_t>(pointer >> 16);
    lastBytes[2] = static_cast<std::uint8_t>(pointer >> 8);
    lastBytes[3] = static_cast<std::uint8_t>(pointer);
    Buffer shortBlock;
    LoadImage(shortBlock, 9, lastBytes);
    EXPECT_EQ(TypeThrown([&] { shortBlock.ReadObjectPtr(at); }), DbaseException::INVALID_DBASE_SIZE);
    EXPECT_EQ(three[0], untouched);
}

TEST(DbArray, ASingleIdListEndsWithAnEntryWhoseSecondByteIsZero)
{
    // The owner's pointer at 0 names the list at 8: two entries, then the terminating one.
    const Bytes listed{6, 0, 0, 8, 0xEE, 0xEE, 0xEE, 0xEE, 1, 1, 2, 2, 3, 4, 9, 0, 9};
    Buffer buffer;
    LoadImage(buffer, 3, listed);
    DbEArray<TestElement> list;
    buffer.ReadSingleIdList(list);
    // The list had no slots before; the read sizes it from the entries it counted.
    ASSERT_EQ(list.GetNumOfObjs(), 2u);
    EXPECT_EQ(list[0], TestElement(1, 0x0102));
    EXPECT_EQ(list[1], TestElement(2, 0x0304));
    EXPECT_EQ(buffer.CursorOffset(), 4u);

    // Only the terminating entry: the list keeps its slots.
    const Bytes empty{6, 0, 0, 4, 9, 0, 9};
    Buffer emptyBuffer;
    LoadImage(emptyBuffer, 3, empty);
    DbEArray<TestElement> untouched;
    untouched.SetNumOfObjs(1);
    emptyBuffer.ReadSingleIdList(untouched);
    EXPECT_EQ(untouched.GetNumOfObjs(), 1u);

    // No terminating entry before the end of the image.
    Bytes endless(Buffer::ImageSizeOf(3), 0xFF);
    endless[0] = 6;
    endless[1] = endless[2] = 0;
    endless[3] = 4;
    Buffer endlessBuffer;
    LoadImage(endlessBuffer, 3, endless);
    DbEArray<TestElement> none;
    EXPECT_EQ(TypeThrown([&] { endlessBuffer.ReadSingleIdList(none); }), DbaseException::INVALID_DBASE_SIZE);
}

}  // namespace

}  // namespace db_array_test
