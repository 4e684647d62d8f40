// The image buffer: its primitives and their room checks, stored pointers and the objects they
// lead to, the allocation per schema, whole images in and out, and the saved positions.
#include "test_records.h"

#include "testing/fuzz_seed.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <random>

namespace buffer_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes BigEndian(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// Claims fewer bytes than it writes.
class OverlongElement : public DbEObject {
public:
    void Serialize(Buffer& buffer) override { buffer.WriteDword(0x11223344); }
    std::uint32_t GetImageSize(const Buffer& /*buffer*/) const override { return 2; }
};

TEST(Buffer, PrimitivesAreBigEndianAndReadBackUnsigned)
{
    TestRoot root(0, [](Buffer& buffer) {
        buffer.WriteByte(0x1FE);  // the low byte
        buffer.WriteWord(0xABCD);
        buffer.WriteDword(0x01020304);
        buffer.WriteByte(true);
    });
    const Bytes image = StoredImage(9, root);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 9), (Bytes{0xFE, 0xAB, 0xCD, 1, 2, 3, 4, 1, 0xFF}));

    Buffer buffer;
    LoadImage(buffer, 9, image);
    int byte = -1;
    int word = -1;
    std::int64_t dword = -1;
    bool flag = false;
    buffer.ReadByte(byte);
    buffer.ReadWord(word);
    buffer.ReadDword(dword);
    buffer.ReadByte(flag);
    EXPECT_EQ(byte, 0xFE);
    EXPECT_EQ(word, 0xABCD);
    EXPECT_EQ(dword, 0x01020304);
    EXPECT_TRUE(flag);
    EXPECT_EQ(buffer.CursorOffset(), 8u);
}

TEST(Buffer, NothingPassesTheEndOfTheImage)
{
    const std::uint32_t size = Buffer::ImageSizeOf(9);
    // A record that would pass the end: refused before anything of it (its pointer included)
    // is written.
    TestElement element;
    Buffer refused;
    refused.SetDbSchema(9);
    TestRoot nearEnd(size - 2, [&](Buffer& buffer) { buffer.WriteObjectPtr(element); });
    EXPECT_EQ(TypeThrown([&] { refused.StoreDbase(nearEnd); }), DbaseException::INVALID_DBASE_SIZE);
    EXPECT_EQ(refused.Detach(), Bytes(size, 0xFF));

    // A primitive beyond the end is refused whole.
    OverlongElement overlong;
    Buffer primitive;
    primitive.SetDbSchema(9);
    TestRoot lastTwo(size - 2, [&](Buffer& buffer) { buffer.WriteObjectPtr(overlong); });
    EXPECT_EQ(TypeThrown([&] { primitive.StoreDbase(lastTwo); }), DbaseException::INVALID_DBASE_SIZE);
    const Bytes image = primitive.Detach();
    EXPECT_EQ(Bytes(image.end() - 2, image.end()), (Bytes{0xFF, 0xFF}));

    // Reading: the same checks, and a buffer without an image has no room at all.
    Buffer empty;
    EXPECT_EQ(TypeThrown([&] { empty.ReadByte(); }), DbaseException::INVALID_DBASE_SIZE);
    EXPECT_EQ(TypeThrown([&] { empty.WriteDword(1); }), DbaseException::INVALID_DBASE_SIZE);
}

TEST(Buffer, StoredPointersNameOnlyWhatTheSchemaMayName)
{
    struct Case {
        std::uint32_t schema;
        std::uint32_t stored;
        std::int64_t offset;  // -1: refused as an invalid pointer
    };
    const Case cases[] = {
        {6, 0x06073DD8, 0x73DD8},  // the end of a schema 6 image
        {6, 0x06073DD9, -1},
        {6, 0x05FFFFFF, -1},
        {6, 0, -1},
        {9, 0x06000000, 0},
        {9, 0x0606EDCC, 0x6EDCC},
        {9, 0x0606EDCD, -1},
        {3, 0x067E0000, 0x7E0000},  // far beyond the image, but within the older address space
        {3, 0x067E0001, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.schema << " " << std::hex << c.stored);
        test_util::LogCapture log;
        Buffer buffer;
        LoadImage(buffer, c.schema, BigEndian(c.stored));
        if (c.offset < 0) {
            EXPECT_EQ(TypeThrown([&] { buffer.ReadPointer(); }), DbaseException::INVALID_DBASE_POINTER);
        } else {
            EXPECT_EQ(buffer.ReadPointer(), static_cast<std::uint32_t>(c.offset));
        }
        EXPECT_EQ(log.contains("Assertion failure: dw != 0"), c.stored == 0);
    }
    // A record read where such a pointer leads runs out of image.
    Buffer buffer;
    LoadImage(buffer, 3, BigEndian(0x067E0000));
    TestRecord record;
    EXPECT_EQ(TypeThrown([&] { buffer.ReadObjectPtr(record); }), DbaseException::INVALID_DBASE_SIZE);
    // Without an image nothing is read.
    Buffer empty;
    EXPECT_EQ(empty.ReadPointer(), std::nullopt);
    EXPECT_EQ(empty.GetAllocPointer(), 0u);
}

TEST(Buffer, TheAllocationPointerOfTheImageEnd)
{
    std::uint32_t atEnd = 0;
    TestRoot whole(Buffer::ImageSizeOf(9), [&](Buffer& buffer) { atEnd = buffer.GetAllocPointer(); });
    std::int32_t length = 0;
    StoredImage(9, whole, &length);
    EXPECT_EQ(atEnd, 0x0606EDCCu);
    EXPECT_EQ(length, 454092);
}

TEST(Buffer, AnUnsupportedSchemaHasNoImage)
{
    test_util::LogCapture log;
    Buffer buffer;
    buffer.SetDbSchema(1);
    buffer.Allocate();
    EXPECT_TRUE(log.contains("Assertion failure: nDbSchema >= MIN_DBASE_SCHEMA"));
    EXPECT_TRUE(log.contains("Assertion failure: bufferLen"));
    EXPECT_TRUE(log.contains("Failed to allocate buffer. Unsupported schema."));
    EXPECT_FALSE(buffer.HasImage());
    EXPECT_EQ(TypeThrown([&] { buffer.WriteByte(1); }), DbaseException::INVALID_DBASE_SIZE);
    TestRoot root(0, [](Buffer&) {});
    EXPECT_EQ(TypeThrown([&] { buffer.StoreDbase(root); }), DbaseException::INVALID_DBASE_SIZE);
}

TEST(Buffer, SetImageTakesOnlyAnImageOfItsSchema)
{
    const Bytes bytes{1, 2, 3};
    Buffer buffer;
    // No schema yet: refused, and the schema becomes the current one.
    EXPECT_FALSE(buffer.SetImage(3, bytes.data()));
    EXPECT_EQ(buffer.GetDbSchema(), 9u);
    EXPECT_FALSE(buffer.HasImage());

    EXPECT_TRUE(buffer.SetImage(3, bytes.data()));
    EXPECT_EQ(buffer.GetNumOfBytes(), 3);
    // Nothing and too much are refused, and the image stays.
    const Bytes tooLong(Buffer::ImageSizeOf(9) + 1, 7);
    EXPECT_FALSE(buffer.SetImage(0, bytes.data()));
    EXPECT_FALSE(buffer.SetImage(static_cast<std::int32_t>(tooLong.size()), tooLong.data()));
    EXPECT_EQ(buffer.GetNumOfBytes(), 3);
    const Bytes image = buffer.Detach();
    ASSERT_EQ(image.size(), Buffer::ImageSizeOf(9));
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 4), (Bytes{1, 2, 3, 0xFF}));
    // Handed over: the buffer holds nothing more.
    EXPECT_FALSE(buffer.HasImage());
    EXPECT_EQ(buffer.GetAllocPointer(), 0u);
}

TEST(Buffer, AnOlderImageEndsWithZNamedByItsFirstPointer)
{
    DbRArray<TestRecord> table;
    table.SetNumOfObjs(2);
    table.Add(TestRecord(5));
    TestRoot root(8, [&](Buffer& buffer) {
        buffer.WriteDword(0);
        buffer.WriteTable(table);
    });
    std::int32_t length = 0;
    const Bytes image = StoredImage(4, root, &length);
    // Root 8, pointer table of 2 and its 0 (12), two records of 5: the 'Z' at 30.
    EXPECT_EQ(length, 31);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 4), BigEndian(0x0600001E));
    EXPECT_EQ(image[30], 'Z');

    // A current image fills from the mark on, with no end byte.
    std::int32_t current = 0;
    StoredImage(9, root, &current);
    EXPECT_EQ(current, 8 + 8 + 10);
}

TEST(Buffer, LoadDbaseReadsTheRootFromTheImageStart)
{
    DbRArray<TestRecord> written;
    written.SetNumOfObjs(3);
    written.Add(TestRecord(7));
    written.Add(TestRecord(8));
    TestRoot store(4, [&](Buffer& buffer) { buffer.WriteTable(written); });
    const Bytes image = StoredImage(7, store);

    DbRArray<TestRecord> read;
    read.SetNumOfObjs(3);
    TestRoot load(4, [&](Buffer& buffer) { buffer.ReadTable(read); });
    Buffer buffer;
    LoadImage(buffer, 7, image);
    buffer.LoadDbase(load);
    EXPECT_FALSE(buffer.IsStoring());
    EXPECT_EQ(read, written);
    EXPECT_EQ(read.GetNumDefined(), 2u);

    test_util::LogCapture log;
    Buffer empty;
    empty.SetDbSchema(9);
    EXPECT_EQ(TypeThrown([&] { empty.LoadDbase(load); }), DbaseException::INVALID_DBASE_SIZE);
    EXPECT_TRUE(log.contains("Assertion failure: m_pbyBufStart != 0"));
}

// Writes a byte, then its inner object behind the mark.
class Outer : public DbRObject {
public:
    explicit Outer(DbObject& inner) : m_inner(inner) {}
    void Serialize(Buffer& buffer) override
    {
        buffer.WriteByte(1);
        buffer.WriteObjectPtr(m_inner);
    }
    std::uint32_t GetImageSize(const Buffer& /*buffer*/) const override { return 5; }

private:
    DbObject& m_inner;
};

TEST(Buffer, PositionsComeBackOnEveryWayOut)
{
    test_util::LogCapture log;
    Buffer buffer;
    buffer.PopPosition();
    EXPECT_TRUE(log.contains("Assertion failure: !m_dwStack.empty()"));
    EXPECT_EQ(buffer.CursorOffset(), 0u);

    // An exception from a nested object leaves the cursor behind the outer stored pointer.
    OverlongElement overlong;
    Outer outer(overlong);
    std::uint32_t cursorAfter = 0;
    std::int32_t type = -1;
    TestRoot root(Buffer::ImageSizeOf(9) - 8, [&](Buffer& b) {
        b.WriteDword(0);
        try {
            b.WriteObjectPtr(outer);
        } catch (const DbaseException& e) {
            type = e.m_eEType;
            cursorAfter = b.CursorOffset();
        }
        // Nothing is left on the stack: a further pop finds it empty.
        test_util::LogCapture inner;
        b.PopPosition();
        EXPECT_TRUE(inner.contains("Assertion failure: !m_dwStack.empty()"));
    });
    StoredImage(9, root);
    EXPECT_EQ(type, DbaseException::INVALID_DBASE_SIZE);
    EXPECT_EQ(cursorAfter, 8u);
}

// Reading images of random bytes whose pointers lead near and past the end: every read either
// succeeds or throws the model's exception; the sanitizer sees every access.
TEST(Buffer, RandomImagesAreReadWithinTheAllocation)
{
    std::mt19937_64 random(test_util::FuzzSeed(20261214));
    for (int round = 0; round < 3000; ++round) {
        const std::uint32_t schema = round % 2 == 0 ? 3 : 9;
        const std::uint32_t size = Buffer::ImageSizeOf(schema);
        Bytes bytes(size);
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<std::uint32_t> nearEnd(size - 64, size + 8);
        for (std::uint32_t at = 0; at < 64; at += 4) {
            const std::uint32_t word = random() % 3 == 0 ? static_cast<std::uint32_t>(random())
                                                         : Buffer::kImageBase + nearEnd(random);
            const Bytes stored = BigEndian(word);
            std::copy(stored.begin(), stored.end(), bytes.begin() + at);
        }
        for (std::uint32_t at = size - 64; at < size; ++at)
            bytes[at] = static_cast<std::uint8_t>(random() % 4 == 0 ? 0 : byte(random));
        // The image ends at a random place; the rest of the allocation is 0xFF.
        bytes.resize(size - random() % 32);
        Buffer buffer;
        LoadImage(buffer, schema, bytes);
        try {
            switch (round % 4) {
            case 0: {
                DbRArray<TestRecord> table;
                table.SetNumOfObjs(3);
                buffer.ReadTable(table, 64);
                break;
            }
            case 1: {
                DbEArray<TestElement> list;
                buffer.ReadSingleIdList(list);
                break;
            }
            case 2: {
                DbEArray<TestElement> table;
                table.SetNumOfObjs(5);
                buffer.ReadTable(table);
                break;
            }
            default: {
                TestRecord record;
                buffer.ReadObjectPtr(record);
                break;
            }
            }
        } catch (const DbaseException& e) {
            EXPECT_TRUE(e.m_eEType == DbaseException::INVALID_DBASE_SIZE ||
                        e.m_eEType == DbaseException::INVALID_DBASE_POINTER)
                << e.m_eEType;
        }
    }
}

}  // namespace

}  // namespace buffer_test
