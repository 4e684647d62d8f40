// Saving for an older central processor: the converted database in an older image byte for byte,
// refusals that write nothing, and the round trips between the schemas.
#include "dbase_fixture.h"
#include "older_images_fixture.h"
#include "test_records.h"

#include <gtest/gtest.h>

namespace older_write_test {

namespace {

// Root and list entries hold addresses, not offsets: 0x06007AFE names offset 31486. The entry must
// not be zero, since the unsigned subtraction would wrap to an offset far past the image.
std::uint32_t Named(const Bytes& image, std::uint32_t offset)
{
    return DwordAt(image, offset) - Buffer::kImageBase;
}

// The n-th record of the list that root entry `root` names.
std::uint32_t ListRecord(const Bytes& image, std::uint32_t root, std::uint32_t n)
{
    // The root and the list are both made of 4-byte entries: root 2 is read at offset 8, and
    // record 1 of its list through the entry 4 bytes in. `n` must lie before the list's closing
    // zero.
    return Named(image, Named(image, 4 * root) + 4 * n);
}

TEST(OlderWrite, AConvertedDatabaseIsWrittenAsItsListsAndReadBackIntoItsSlots)
{
    Dbase dbase = ConvertibleDbase();
    const Bytes image = CountedImage(4, dbase);
    EXPECT_EQ(image.size(), 31487u);
    EXPECT_EQ(Slice(image, 0, 4), (Bytes{6, 0, 0x7A, 0xFE}));
    const Bytes file = DbFileOf(4, image);
    EXPECT_EQ(file.size(), 32524u);
    // The last record takes 8 + 238 bytes: 31487 - 125 * 250 leaves 237, padded to 238 = 0xEE,
    // with 0xF3 = 238 + 5 and 0x7A12 = 31250.
    EXPECT_EQ(Slice(file, file.size() - 246, 8), (Bytes{0, 0xF3, 0, 0xEE, 6, 0, 0x7A, 0x12}));
    EXPECT_EQ(file.back(), 0);

    // A console record begins with the console's number, which is how it finds its slot again
    // although the list is compacted.
    EXPECT_EQ(image[ListRecord(image, 2, 0)], 2);
    EXPECT_EQ(image[ListRecord(image, 2, 1)], 5);
    EXPECT_EQ(DwordAt(image, Named(image, 4 * 2) + 8), 0u);  // two consoles
    std::uint32_t patches = 0;
    // The list holds no count of its own, so the entries are walked up to the closing zero.
    while (DwordAt(image, Named(image, 4 * 13) + 4 * patches) != 0)
        ++patches;
    EXPECT_EQ(patches, 22u);
    EXPECT_EQ(image[ListRecord(image, 11, 0)], 0);
    EXPECT_EQ(image[ListRecord(image, 11, 1)], 6);
    EXPECT_EQ(image[ListRecord(image, 12, 0)], 0);
    EXPECT_EQ(image[ListRecord(image, 12, 1)], 3);
    EXPECT_EQ(Slice(image, ListRecord(image, 3, 0), 4), (Bytes{0, 1, 0, 1}));
    EXPECT_EQ(Slice(image, ListRecord(image, 3, 1), 4), (Bytes{0, 0, 0, 0}));

    const Dbase read = ReadDbase(4, image);
    EXPECT_EQ(read.m_CslsAr[2].m_strName.GetCString(), "North   ");
    EXPECT_EQ(read.m_CslsAr[5].m_strName.GetCString(), "South   ");
    EXPECT_EQ(read.m_CslsAr.GetNumDefined(), 2u);
    // Channels come back in list order, unlike consoles and plans: the source's channel 10 is now
    // in slot 0.
    ASSERT_TRUE(read.m_ChnsAr[0].m_bIsDefined);
    // In the converted database the channel names this plan by its place in the list, 1; after
    // reading it is the number 6 again.
    EXPECT_EQ(read.m_ChnsAr[0].m_MainInterface.m_byTonePlan, 6);
    EXPECT_EQ(read.m_ChnsAr[0].m_MainInterface.m_byDCPlan, 3);
    EXPECT_EQ(read.m_ChnsAr[0].m_wAuxIO1Index, 1);
    EXPECT_TRUE(read.m_TonePlanAr[6].m_bIsDefined);
    EXPECT_TRUE(read.m_DCPlanAr[3].m_bIsDefined);
    EXPECT_TRUE(read.m_OutputAr[0].m_bIsDefined);
    EXPECT_TRUE(read.m_OutputAr[1].m_bIsDefined);
}

TEST(OlderWrite, ARefusedConversionWritesNothingAndLeavesTheDatabase)
{
    RecordingPrompt prompt;
    Dbase dbase = ConvertibleDbase();
    // A used label 100 is one of the things schema 4 refuses.
    dbase.m_CustomLabelAr[100].m_bUsed = 1;
    const Bytes before = CountedImage(9, dbase);
    Buffer buffer;
    buffer.SetDbSchema(4);
    EXPECT_EQ(TypeThrown([&] { buffer.StoreDbase(dbase); }), DbaseException::INCOMPATIBLE_FOR_BACKWARD_COMPATIBILITY);
    // The refusal must come before the first write: the whole buffer still has its fill value
    // 0xFF.
    EXPECT_EQ(buffer.Detach(), Bytes(Buffer::ImageSizeOf(4), 0xFF));
    EXPECT_EQ(CountedImage(9, dbase), before);
    ASSERT_EQ(prompt.messages.size(), 1u);
}

TEST(OlderWrite, TheLegacyCrossMuteMatrixGoesBackAsItCame)
{
    const HandImage hand = ComposeOlderImage();
    Dbase read = ReadDbase(3, hand.bytes);
    const Bytes saved = CountedImage(3, read);
    // The matrix may lie at different offsets in the two images, so each is found through its own
    // root entry 10.
    const std::uint32_t matrixIn = Named(hand.bytes, 4 * 10);
    const std::uint32_t matrixOut = Named(saved, 4 * 10);
    EXPECT_EQ(Slice(saved, matrixOut, 16256), Slice(hand.bytes, matrixIn, 16256));
}

TEST(OlderWrite, EachSchemasOwnImagesComeBackAlike)
{
    for (std::uint32_t schema = 2; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        Dbase start = schema <= 4 ? ConvertibleDbase(true) : RichDbase();
        const Bytes first = CountedImage(schema, start);
        Dbase read = ReadDbase(schema, first);
        // The first image only seeds the round trip; what must repeat is the image of a database
        // that has already been read once.
        const Bytes second = CountedImage(schema, read);
        Dbase again = ReadDbase(schema, second);
        EXPECT_EQ(CountedImage(schema, again), second);
    }
    // Through an older schema and back: consoles, plans and labels keep their numbered slots.
    for (std::uint32_t schema = 2; schema <= 4; ++schema) {
        SCOPED_TRACE(schema);
        Dbase start = ConvertibleDbase(true);
        Dbase back = ReadDbase(schema, CountedImage(schema, start));
        for (std::uint32_t n = 0; n < 36; ++n)
            EXPECT_EQ(back.m_CslsAr[n].m_bIsDefined, start.m_CslsAr[n].m_bIsDefined) << n;
        EXPECT_TRUE(back.m_TonePlanAr[6].m_bIsDefined);
        EXPECT_TRUE(back.m_DCPlanAr[3].m_bIsDefined);
        EXPECT_EQ(back.m_CustomLabelAr[3].m_bUsed, 1);
        // The channel moved from slot 10 to slot 0, yet it still refers to tone plan 6, because
        // plans keep their numbers.
        EXPECT_EQ(back.m_ChnsAr[0].m_MainInterface.m_byTonePlan, 6);
    }
}

}  // namespace

}  // namespace older_write_test
