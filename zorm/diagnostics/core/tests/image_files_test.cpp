// The four image file formats as the readers place them, the checks that refuse a file, and how
// the files are found.
#include "upload_fixture.h"

#include "support/string_table.h"
#include "zorm/diagnostics/core/swu_image_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace image_files_test {

namespace {

using namespace upload_test;

// Each test writes file contents into a scratch folder, hands the path to one of the readers with
// a SoftwareImage of a chosen capacity, and compares the ImageRead result, the placed bytes, the
// length and the addresses. A reset image is blank at 0xFF, so a byte next to the expected data
// shows whether a reader wrote too far. The readers add to the image they are given, which lets
// two files fill one image, and a test that needs a blank one takes a new image or resets it. The
// last test covers the lookup of a file by string id, which is why the constructor loads the
// string table.
class ImageFilesTest : public ::testing::Test {
protected:
    ImageFilesTest() { LoadSoftwareUploadStrings(); }

    // Calls that keep the default name write over the same file, so a reader has to run before the
    // next Write.
    std::string Write(const std::string& contents, const std::string& name = "image") const
    {
        test_util::write_file(folder / name, contents);
        return folder / name;
    }
    // Built from iterators, so zero bytes in a binary file do not end the string early.
    std::string Write(const Bytes& contents) const { return Write(std::string(contents.begin(), contents.end())); }
    static SoftwareImage Fresh(std::size_t capacity)
    {
        SoftwareImage image;
        image.Reset(capacity);
        return image;
    }
    // There is no range check: from + count must not pass the image's size. Callers often ask for
    // one byte more than was stored, to see the 0xFF behind it.
    static Bytes Placed(const SoftwareImage& image, std::size_t from, std::size_t count)
    {
        return Bytes(image.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                     image.bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
    }

    test_util::ScratchFolder folder{"swu-files"};
};

TEST(HexDigitPairs, TakeUpperAndLowerCaseDigitsOnly)
{
    struct Case {
        char high, low;
        int value;  // -1: refused
    };
    // The refused characters include the direct neighbours of the valid ranges in ASCII: 'G'
    // follows 'F' and ':' follows '9', so a comparison that is off by one shows here.
    for (const Case c : {Case{'0', '0', 0x00}, Case{'9', 'F', 0x9F}, Case{'a', 'b', 0xAB}, Case{'F', 'f', 0xFF},
                         Case{'G', '0', -1}, Case{'0', ':', -1}, Case{' ', '1', -1}, Case{'\0', '0', -1}}) {
        // 0x55 is none of the expected values, so a call that returns true without storing its
        // result fails the check below. After a refusal the value is not looked at.
        std::uint8_t value = 0x55;
        EXPECT_EQ(HexDigitPair(c.high, c.low, value), c.value >= 0) << c.high << c.low;
        if (c.value >= 0)
            EXPECT_EQ(value, c.value);
    }
}

TEST_F(ImageFilesTest, IntelHexRecordsGoBackToBackWithWordAddresses)
{
    struct Case {
        std::string file;
        Bytes image;
        std::uint32_t base, last;
    };
    // Addresses count 16-bit words and the data counts bytes, so the last address is the final
    // data record's address + bytes / 2 - 1: four bytes at 0x0040 end at 0x0041. In the last case
    // the address record gives base 0x20000, and four bytes at 0x0010 end at 0x20011.
    const Case cases[] = {
        // An extended address record first: the base is its upper address, the data from offset 0.
        {HexRecord(4, 0, {0x00, 0x01}) + HexRecord(0, 0, {0xAA, 0xBB}), {0xAA, 0xBB}, 0x10000, 0x10000},
        // Records with a gap between them are placed back to back; the last address follows them.
        {HexRecord(0, 0x0010, {1, 2}) + HexRecord(0, 0x0040, {3, 4, 5, 6}), {1, 2, 3, 4, 5, 6}, 0x0010, 0x0041},
        // 16 bytes at word address 0x0100 end at word 0x0107.
        {HexRecord(0, 0x0100, DataBytes(16)), DataBytes(16), 0x0100, 0x0107},
        // The end-of-file record leaves the last address alone; lower-case digits are digits.
        {":020000040002f8\n:0400100011223344 42\n:00000001FF\n", {}, 0, 0},
        {":020000040002f8\n:040010001122334442\n:00000001FF\n:00000001FF", {0x11, 0x22, 0x33, 0x44}, 0x20000, 0x20011},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SoftwareImage image = Fresh(64);
        const ImageRead read = ReadIntelHexImage(Write(c.file), image);
        // An empty expected image marks a file to be refused; its base and last fields are not
        // compared.
        if (c.image.empty()) {
            EXPECT_EQ(read, ImageRead::Malformed) << "a blank is no digit";
            continue;
        }
        ASSERT_EQ(read, ImageRead::Ok);
        EXPECT_EQ(Placed(image, 0, c.image.size() + 1), Concat({c.image, {0xFF}}));
        EXPECT_EQ(image.length, c.image.size());
        EXPECT_EQ(image.baseAddress, c.base);
        EXPECT_EQ(image.lastAddress, c.last);
    }
}

TEST_F(ImageFilesTest, IntelHexFilesThatAreNotRightAreRefused)
{
    // The intact form of the first record sums to 0xBE before its checksum, and 0x42 brings that
    // to 0x100, whose low byte is 0; 0x43 leaves 1. The three-byte address record has a right
    // checksum, so its length alone refuses it. The last file brings 40 + 30 = 70 bytes for an
    // image of 64.
    const std::string cases[] = {
        ":040010001122334443\n",                    // checksum
        ":04001000112G334442\n",                    // not a digit
        ":0400100011223344\n",                      // ends inside the record
        ":03000004000102F6\n",                      // extended address of three bytes
        HexRecord(0, 0, DataBytes(40)) + HexRecord(0, 20, DataBytes(30)),  // past the image
    };
    for (const std::string& file : cases) {
        SCOPED_TRACE(file);
        SoftwareImage image = Fresh(64);
        EXPECT_EQ(ReadIntelHexImage(Write(file), image), ImageRead::Malformed);
        // A refusal must leave the buffer at its size, also when the data would have run past the
        // end.
        EXPECT_EQ(image.bytes.size(), 64u);
    }
    SoftwareImage image = Fresh(64);
    EXPECT_EQ(ReadIntelHexImage(folder / "missing", image), ImageRead::CannotOpen);
}

// The slave processor's halves: each byte at the half's offset plus its record's address, the
// type ignored; a record must end inside its half.
TEST_F(ImageFilesTest, HexTextRecordsGoToTheirAddressInTheirHalf)
{
    // One image holds both halves, and the second argument is the offset where the file's half
    // begins. The addresses here count bytes: C0 DE at 0x1234 lands at offsets 0x1234 and 0x1235,
    // with blank bytes on both sides.
    SoftwareImage image = Fresh(2 * kHexTextHalf);
    ASSERT_EQ(ReadHexTextImage(Write(":02123400C0DE1A\n:00000001FF\n"), 0, image), ImageRead::Ok);
    ASSERT_EQ(ReadHexTextImage(Write(HexRecord(4, 0x0100, {0x77})), kHexTextHalf, image), ImageRead::Ok);
    EXPECT_EQ(Placed(image, 0x1233, 4), (Bytes{0xFF, 0xC0, 0xDE, 0xFF}));
    EXPECT_EQ(image.bytes[kHexTextHalf + 0x100], 0x77);
    // The length adds up over both reads, 2 + 1 bytes; it is not the highest offset used.
    EXPECT_EQ(image.length, 3u);

    // Two bytes at 0xFEFE end just before 0xFF00 and fit, while the same two at 0xFEFF reach one
    // further and are refused, even in the first half, where the image itself goes on. The last
    // file has lost one digit, so its pairs no longer line up.
    EXPECT_EQ(ReadHexTextImage(Write(HexRecord(0, 0xFEFE, {1, 2})), kHexTextHalf, image), ImageRead::Ok);
    EXPECT_EQ(ReadHexTextImage(Write(HexRecord(0, 0xFEFF, {1, 2})), 0, image), ImageRead::Malformed);
    EXPECT_EQ(ReadHexTextImage(Write(HexRecord(0, 0xFFF0, {1})), kHexTextHalf, image), ImageRead::Malformed);
    EXPECT_EQ(ReadHexTextImage(Write(":0212340C0DE1A\n"), 0, image), ImageRead::Malformed);
}

TEST_F(ImageFilesTest, SectionsGoToTheirAddressAfterTheHead)
{
    // 57088 is 0xDF00, the span from 0x2000 to 0xFEFF. A section's offset is its address less
    // 0x2000, so 0xFEFE goes to 0xDEFE, the last two bytes of the image.
    SoftwareImage image = Fresh(57088);
    Bytes file = Concat({Bytes(28, 0xEE), Section(0x2000, {1, 2, 3}), Section(0xFEFE, {4, 5}), Section(0x3000, {6})});
    // The last section has a single data byte followed by a pad, so this removes the pad and
    // leaves the 6 in place. The pads are not counted either: the length is 3 + 2 + 1.
    file.pop_back();
    ASSERT_EQ(ReadSectionImage(Write(file), image), ImageRead::Ok);
    EXPECT_EQ(Placed(image, 0, 4), (Bytes{1, 2, 3, 0xFF}));
    EXPECT_EQ(Placed(image, 0xDEFE, 2), (Bytes{4, 5}));
    EXPECT_EQ(image.bytes[0x1000], 6) << "the last pad byte may be missing";
    EXPECT_EQ(image.length, 6u);

    // Address 0x12000 would pass as 0x2000 if its high word were dropped, and two bytes at 0xFEFF
    // end one byte too far.
    const Bytes refused[] = {
        Bytes(27, 0),                                         // shorter than the head
        Concat({Bytes(28, 0), Section(0x1FFF, {1})}),         // below 0x2000
        Concat({Bytes(28, 0), Section(0xFEFF, {1, 2})}),      // past 0xFEFF
        Concat({Bytes(28, 0), Section(0x12000, {1})}),        // the high word counts
        Concat({Bytes(28, 0), Bytes{0, 0, 0, 4, 0x20, 0x00, 0, 0, 1, 2}}),  // cut short
        Concat({Bytes(28, 0), Bytes{0, 0, 0, 1}}),            // a section head cut short
    };
    for (const Bytes& bad : refused) {
        SoftwareImage fresh = Fresh(57088);
        EXPECT_EQ(ReadSectionImage(Write(bad), fresh), ImageRead::Malformed) << bad.size();
    }
}

TEST_F(ImageFilesTest, TheCentralProcessorsBinaryCarriesItsAddresses)
{
    Bytes binary(0x2070, 0x00);
    // Four big-endian words at 0x2060 end exactly at the file's size of 0x2070. The first is the
    // base address, the second the last address and the fourth, at 0x206C, the DSP start; the
    // third is not checked here. The block is also copied into the image like the rest of the
    // file.
    const Bytes addresses = Concat({BigEndian(0x100000, 4), BigEndian(0x10207F, 4), BigEndian(7, 4), BigEndian(0x103000, 4)});
    std::copy(addresses.begin(), addresses.end(), binary.begin() + 0x2060);
    SoftwareImage image = Fresh(0x3000);
    ASSERT_EQ(ReadZurBinaryImage(Write(binary), image), ImageRead::Ok);
    EXPECT_EQ(image.length, 0x2070u);
    EXPECT_EQ(image.baseAddress, 0x100000u);
    EXPECT_EQ(image.lastAddress, 0x10207Fu);
    EXPECT_EQ(image.dspStart, 0x103000u);
    EXPECT_EQ(Placed(image, 0x206C, 5), (Bytes{0x00, 0x10, 0x30, 0x00, 0xFF}));

    // A shorter file leaves what it does not reach at 0.
    binary.resize(0x206F);
    // With one byte gone, only three of the four bytes of the DSP start are there, and the field
    // stays 0 instead of taking a partial value. The last address lies wholly before the cut and
    // is still read.
    SoftwareImage shorter = Fresh(0x3000);
    ASSERT_EQ(ReadZurBinaryImage(Write(binary), shorter), ImageRead::Ok);
    EXPECT_EQ(shorter.lastAddress, 0x10207Fu);
    EXPECT_EQ(shorter.dspStart, 0u);

    // One byte smaller than the file, the tightest case that must be refused.
    SoftwareImage small = Fresh(0x206E);
    EXPECT_EQ(ReadZurBinaryImage(Write(binary), small), ImageRead::Malformed);
}

TEST_F(ImageFilesTest, TheDspPartKeepsItsHeadAndMarkersAsText)
{
    SoftwareImage image = Fresh(0x40);
    image.baseAddress = 0x1000;
    image.dspStart = 0x1010;
    std::size_t stored = 0;
    // The literal is split before the 7 because a hex escape takes every hex digit that follows
    // it; unsplit, the 7 would become part of the escape.
    ASSERT_EQ(ReadZurDspImage(Write("\x02Head $A\r\n1F 2e,$A0040,\r\n7F\x03" "7"), image, stored), ImageRead::Malformed)
        << "a lone character at the end";
    image.Reset(0x40);
    image.baseAddress = 0x1000;
    image.dspStart = 0x1010;
    ASSERT_EQ(ReadZurDspImage(Write("\x02Head $A\r\n1F 2e,$A0040,\r\n7F\x03"), image, stored), ImageRead::Ok);
    // The DSP part starts at 0x1010 - 0x1000 = offset 0x10. "Head $A" gives 7 bytes, 1F 2E two,
    // the second "$A" two, 0040 two and 7F one, 14 together. The control characters, line ends,
    // commas and the blank between digit pairs are not stored.
    EXPECT_EQ(stored, 14u);
    EXPECT_EQ(image.length, 14u);
    EXPECT_EQ(Placed(image, 0x10, 15), Concat({{'H', 'e', 'a', 'd', ' ', '$', 'A', 0x1F, 0x2E, '$', 'A', 0x00, 0x40, 0x7F},
                                               {0xFF}}));

    struct Bad {
        const char* file;
        std::uint32_t dspStart;
        std::size_t capacity;
    };
    // In order: G is no digit; the DSP start lies below the base, so it has no offset in the
    // image; "$A" and two bytes need 4 places where 0x13 - 0x10 leaves 3; and eight characters
    // meet a room of 4 bytes.
    for (const Bad& bad : {Bad{"$A1G", 0x1010, 0x40}, Bad{"$A12", 0x0FFF, 0x40}, Bad{"$A1234", 0x1010, 0x13},
                           Bad{"ABCDEFGH", 0x1010, 0x14}}) {
        SCOPED_TRACE(bad.file);
        SoftwareImage refused = Fresh(bad.capacity);
        refused.baseAddress = 0x1000;
        refused.dspStart = bad.dspStart;
        EXPECT_EQ(ReadZurDspImage(Write(bad.file), refused, stored), ImageRead::Malformed);
    }
}

// The files are found by full path in the folder, their names matched without case, never in a
// folder that is not absolute.
TEST_F(ImageFilesTest, FilesAreFoundWithoutCaseInTheFolderOnly)
{
    const std::string here = folder.path().string();
    EXPECT_EQ(FindImageFile(here, kYemFileId), "");
    Write("x", "yem.ihx");
    // The path returned carries the spelling found on disk, not the one in the string table.
    EXPECT_EQ(FindImageFile(here, kYemFileId), folder / "yem.ihx");
    Write("x", "YEM.IHX");
    EXPECT_EQ(FindImageFile(here, kYemFileId), folder / "YEM.IHX") << "the exact name first";
    std::filesystem::create_directory(folder / "ZUR.BIN");
    EXPECT_EQ(FindImageFile(here, kZurBinFileId), "") << "a folder is no file";

    // The folder now holds a matching file and becomes the working directory, so "." and the empty
    // name would find it if relative folders were searched. The working directory belongs to the
    // whole process and must be put back; the checks between are EXPECTs, which do not leave the
    // test before that.
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    EXPECT_EQ(FindImageFile(".", kYemFileId), "");
    EXPECT_EQ(FindImageFile("", kYemFileId), "");
    std::filesystem::current_path(saved);

    EXPECT_EQ(FindImageFile(here, 99999), "") << "an id without a name";
    EXPECT_EQ(StringTable::Program().Get(kVikIIBootFileId), "VIKIIBoot.IHX");
    EXPECT_EQ(StringTable::Program().Get(kFileErrorBoxId), "File error! Operation has been cancelled.");
}

}  // namespace

}  // namespace image_files_test
