#include "zorm/dbase/dbase_size_computer.h"

#include "testing/log_capture.h"
#include "test_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dbase_size_computer_test {

namespace {

constexpr std::uint32_t kImageSize = 390144;

// An image of schemas 2 to 4 written byte by byte: the whole allocation, 0xFF where nothing was
// put, as a fresh image is.
class OldImage {
public:
    OldImage() : m_bytes(kImageSize, 0xFF) {}

    void Put(std::uint32_t offset, const Bytes& bytes)
    {
        std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + offset);
    }
    // Root k: the stored pointer at offset 4k.
    void SetRoot(std::uint32_t k, std::uint32_t target) { Put(4 * k, Pointer(target)); }
    // A list of stored pointers to the targets, closed by a 0.
    void PutList(std::uint32_t offset, const std::vector<std::uint32_t>& targets)
    {
        for (const std::uint32_t target : targets) {
            Put(offset, Pointer(target));
            offset += 4;
        }
        Put(offset, {0, 0, 0, 0});
    }
    const Bytes& Data() const { return m_bytes; }

    std::optional<std::uint32_t> Walk(std::uint32_t schema) const
    {
        return DbaseSizeComputer(m_bytes, schema).ComputeSize();
    }

private:
    Bytes m_bytes;
};

// The roots of lists the walk only counts, of the speakers, of the consoles, of the channels and
// of the single-id block.
constexpr std::uint32_t kCountedRoots[] = {7, 11, 13, 18, 19, 20, 3, 4, 14, 12, 22};

// Every list empty (one shared 0 at 96) and the single-id block holding only its closing entry.
OldImage EmptyImage()
{
    OldImage image;
    image.PutList(96, {});
    for (const std::uint32_t k : kCountedRoots)
        image.SetRoot(k, 96);
    image.SetRoot(2, 96);
    image.SetRoot(5, 96);
    image.SetRoot(6, 96);
    image.SetRoot(17, 100);
    image.Put(101, {0});
    return image;
}

// One single-id entry, two lines, a speaker with two users, a console whose nested lists hold
// three and one entries, and two channels; the other lists empty.
OldImage FilledImage()
{
    OldImage image = EmptyImage();
    // The single-id block at 100: an entry whose second byte is not 0, then the closing one.
    image.Put(101, {7});
    image.Put(124, {0});
    image.SetRoot(7, 146);
    image.PutList(146, {1000, 1016});
    image.SetRoot(6, 160);
    image.PutList(160, {200});
    image.Put(208, Pointer(220));  // the speaker's users
    image.PutList(220, {1032, 1035});
    image.SetRoot(2, 240);
    image.PutList(240, {300});
    image.Put(339, Pointer(400));  // the console's first nested list
    image.PutList(400, {1038, 1039, 1040});
    image.Put(351, Pointer(420));  // and its second
    image.PutList(420, {1041});
    image.SetRoot(5, 440);
    image.PutList(440, {2000, 2800});
    return image;
}

TEST(DbaseSizeComputer, WalksTheListsOfAnOlderImageToItsEnd)
{
    struct Case {
        std::uint32_t schema;
        std::uint32_t filledEnd;
    };
    // Fixed part 22,681; single ids 23; lines 2 x 20 + 4; ten empty lists 40; speakers 16 + 4 and
    // users 2 x 7 + 4; consoles 64 + 4, their fixed blocks 38 + 183 (schema 2) or 38 + 150, nested
    // lists 3 x 5 + 4 and 1 x 6 + 4; channels 2 x (767, 769 or 773 + 4) + 4.
    const Case cases[] = {
        {2, 22681 + 23 + 44 + 40 + 20 + 18 + 68 + 221 + 19 + 10 + 1546},
        {3, 22681 + 23 + 44 + 40 + 20 + 18 + 68 + 188 + 19 + 10 + 1550},
        {4, 22681 + 23 + 44 + 40 + 20 + 18 + 68 + 188 + 19 + 10 + 1558},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        EXPECT_EQ(FilledImage().Walk(c.schema), c.filledEnd);
        // Fourteen empty lists of one 0 each.
        EXPECT_EQ(EmptyImage().Walk(c.schema), 22681u + 14 * 4);
    }
}

TEST(DbaseSizeComputer, OtherSchemasHaveNoWalkedEnd)
{
    const OldImage image = FilledImage();
    for (const std::uint32_t schema : {0u, 1u, 5u, 9u}) {
        SCOPED_TRACE(schema);
        EXPECT_EQ(image.Walk(schema), std::nullopt);
    }
}

TEST(DbaseSizeComputer, RefusesWhatLeadsOutOfTheImage)
{
    struct Case {
        std::string name;
        std::function<void(OldImage&)> damage;
        std::int32_t type;
    };
    const std::uint32_t end = kImageSize;
    const Case cases[] = {
        {"root beyond the image", [&](OldImage& i) { i.SetRoot(11, end + 1); }, DbaseException::INVALID_DBASE_POINTER},
        {"root at the furthest older address",
         [](OldImage& i) { i.SetRoot(4, Buffer::kOldSchemaAddressSpace); },
         DbaseException::INVALID_DBASE_POINTER},
        {"null root", [](OldImage& i) { i.Put(4 * 13, {0, 0, 0, 0}); }, DbaseException::INVALID_DBASE_POINTER},
        {"speaker beyond the image", [&](OldImage& i) { i.PutList(160, {end + 4}); },
         DbaseException::INVALID_DBASE_POINTER},
        {"speaker's users beyond the image", [&](OldImage& i) { i.Put(208, Pointer(end + 1)); },
         DbaseException::INVALID_DBASE_POINTER},
        {"console beyond the image", [&](OldImage& i) { i.PutList(240, {end + 60}); },
         DbaseException::INVALID_DBASE_POINTER},
        {"console's first list beyond the image", [&](OldImage& i) { i.Put(339, Pointer(end + 1)); },
         DbaseException::INVALID_DBASE_POINTER},
        {"console's second list beyond the image", [&](OldImage& i) { i.Put(351, Pointer(end + 100)); },
         DbaseException::INVALID_DBASE_POINTER},
        // The last eight bytes are 0xFF: two pointers and no 0 before the end.
        {"list without its 0", [&](OldImage& i) { i.SetRoot(22, end - 8); }, DbaseException::INVALID_DBASE_SIZE},
        {"list at the very end", [&](OldImage& i) { i.SetRoot(5, end); }, DbaseException::INVALID_DBASE_SIZE},
        {"nested list without its 0", [&](OldImage& i) { i.Put(351, Pointer(end - 4)); },
         DbaseException::INVALID_DBASE_SIZE},
        {"console record past the end", [&](OldImage& i) { i.PutList(240, {end - 56}); },
         DbaseException::INVALID_DBASE_SIZE},
        {"speaker record past the end", [&](OldImage& i) { i.PutList(160, {end - 11}); },
         DbaseException::INVALID_DBASE_SIZE},
        {"single-id block without its closing entry", [&](OldImage& i) { i.SetRoot(17, end - 46); },
         DbaseException::INVALID_DBASE_SIZE},
        // 600 channels of 777 bytes need more than the whole image.
        {"lists larger than the image",
         [](OldImage& i) {
             i.SetRoot(5, 4000);
             i.PutList(4000, std::vector<std::uint32_t>(600, 9000));
         },
         DbaseException::INVALID_DBASE_SIZE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OldImage image = FilledImage();
        c.damage(image);
        for (const std::uint32_t schema : {2u, 4u})
            EXPECT_EQ(TypeThrown([&] { image.Walk(schema); }), c.type) << schema;
    }
}

TEST(DbaseSizeComputer, ReadsNothingBeyondAShortImage)
{
    // Fewer bytes than the root: every read of it is refused.
    const Bytes root(40, 0);
    EXPECT_EQ(TypeThrown([&] { DbaseSizeComputer(root, 3).ComputeSize(); }), DbaseException::INVALID_DBASE_SIZE);
}

// The filled image with root 0 naming `end`, loaded into a buffer of the schema; the root read
// back notes where the cursor stood and how far the image reaches.
struct LoadResult {
    std::int32_t thrown = -1;
    bool rootRead = false;
    std::uint32_t cursor = 0;
    bool fitsToEnd = false;
    bool passesEnd = false;
};

LoadResult LoadWithEnd(std::uint32_t schema, std::uint32_t end)
{
    OldImage image = FilledImage();
    image.SetRoot(0, end);
    Buffer buffer;
    LoadImage(buffer, schema, image.Data());
    LoadResult result;
    TestRoot root(96, [&](Buffer& b) {
        result.rootRead = true;
        result.cursor = b.CursorOffset();
        result.fitsToEnd = TypeThrown([&] { b.RequireRoom(end); }) == -1;
        result.passesEnd = TypeThrown([&] { b.RequireRoom(end + 1); }) == -1;
    });
    result.thrown = TypeThrown([&] { buffer.LoadDbase(root); });
    return result;
}

TEST(DbaseSizeComputer, LoadDbaseTakesAnOlderImageEndingWhereItsFirstPointerSays)
{
    for (const std::uint32_t schema : {2u, 3u, 4u}) {
        SCOPED_TRACE(schema);
        const std::uint32_t end = *FilledImage().Walk(schema);
        test_util::LogCapture log;
        const LoadResult taken = LoadWithEnd(schema, end);
        EXPECT_EQ(taken.thrown, -1);
        EXPECT_TRUE(taken.rootRead);
        EXPECT_EQ(taken.cursor, 0u);
        EXPECT_TRUE(taken.fitsToEnd);
        EXPECT_FALSE(taken.passesEnd);
        EXPECT_TRUE(log.texts().empty());

        for (const std::uint32_t other : {end - 1, end + 1}) {
            const LoadResult refused = LoadWithEnd(schema, other);
            EXPECT_EQ(refused.thrown, DbaseException::DBASE_SIZE_MISMATCH);
            EXPECT_FALSE(refused.rootRead);
        }
        // An end beyond the image, though an older pointer may name it.
        const LoadResult outside = LoadWithEnd(schema, kImageSize + 1);
        EXPECT_EQ(outside.thrown, DbaseException::INVALID_DBASE_POINTER);
        EXPECT_FALSE(outside.rootRead);
    }
}

TEST(DbaseSizeComputer, LoadDbaseRefusesAnOlderImageItCannotWalk)
{
    OldImage image = FilledImage();
    image.SetRoot(0, *image.Walk(3));
    image.Put(339, Pointer(kImageSize + 8));
    Buffer buffer;
    LoadImage(buffer, 3, image.Data());
    bool rootRead = false;
    TestRoot root(96, [&](Buffer& /*b*/) { rootRead = true; });
    EXPECT_EQ(TypeThrown([&] { buffer.LoadDbase(root); }), DbaseException::INVALID_DBASE_POINTER);
    EXPECT_FALSE(rootRead);
}

}  // namespace

}  // namespace dbase_size_computer_test
