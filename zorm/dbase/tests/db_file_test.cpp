// Database files: the header and records an image is written as, reading them back, the files a
// reader refuses without touching the buffer, and the file errors that surface.
#include "dbase_fixture.h"
#include "test_records.h"

#include "testing/bytes.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"
#include "zorm/dbase/db_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace db_file_test {

namespace {

// One record as it lies in the file: a two-byte length, a two-byte count and a four-byte address,
// all big-endian, then the data. Length and count are kept apart so a test can check that the
// length is the count plus 5.
struct Record {
    std::uint32_t length;
    std::uint32_t count;
    std::uint32_t address;
    Bytes data;
};

// Takes size bytes with the most significant first, so {0x00, 0xFF} gives 255. Four bytes is the
// most the result can hold. The checked at() makes a truncated file throw instead of yielding a
// wrong number.
std::uint32_t BigEndianAt(const Bytes& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
    return value;
}

// The records of a file, taken apart by their length fields.
std::vector<Record> RecordsOf(const Bytes& file)
{
    std::vector<Record> records;
    // Starts behind the 28-byte header, so an empty file or a bare header gives no records.
    for (std::size_t at = kDbFileHeaderSize; at < file.size();) {
        Record record{BigEndianAt(file, at, 2), BigEndianAt(file, at + 2, 2), BigEndianAt(file, at + 4, 4), {}};
        // The data starts after the 8 bytes of length, count and address, and the count alone says
        // how long it is.
        record.data = Slice(file, at + 8, record.count);
        records.push_back(record);
        // A record takes count + 8 bytes and its length field holds count + 5, so the next one
        // starts length + 3 further on. A full record of 250 bytes has length 255 and takes 258.
        at += record.length + 3;
    }
    return records;
}

// A buffer of the schema holding the bytes as its image.
void Hold(Buffer& buffer, std::uint32_t schema, const Bytes& image)
{
    buffer.SetDbSchema(schema);
    // A fatal assertion ends only this helper, not the test that called it, so a test carries on
    // after a refused image.
    ASSERT_TRUE(buffer.SetImage(static_cast<std::int32_t>(image.size()), image.data()));
}

// Passes the bytes through a real file, because the reader works on a descriptor. Each call in the
// same folder overwrites read.db, so one folder serves a whole table of cases. The result is the
// reader's own answer: true when the file was taken.
bool ReadBack(Buffer& buffer, const test_util::ScratchFolder& folder, const Bytes& file)
{
    const std::string path = folder / "read.db";
    test_util::write_file(path, std::string(file.begin(), file.end()));
    const OpenFile opened(path, O_RDONLY);
    return buffer.ReadDbFile(opened.fd());
}

// A header with the format number's three characters.
Bytes Header(const std::string& format)
{
    // With a format of three characters this comes to 2 + 3 + 13 + 10 = 28 bytes, the header size
    // the tests slice by.
    return Concat({{0x80, 0x04}, Bytes(format.begin(), format.end()), Blanks(13),
                   {0x00, 0x07, 0x00, 0x10, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00}});
}

// A record with the count field `count` and `data` after its header.
Bytes RecordBytes(std::uint32_t count, std::uint32_t offset, const Bytes& data)
{
    // The length follows from the count argument, not from the size of the data, so a caller can
    // build a record whose data is shorter or longer than it claims.
    const std::uint32_t length = count + 5;
    return Concat({{static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length),
                    static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)},
                   Pointer(offset), data});
}

// The image the buffer holds, as far as its byte count says.
Bytes Held(const Buffer& buffer)
{
    // The image is allocated at the full size of its schema, so comparing it whole would take in
    // the fill behind the bytes in use.
    return Slice(buffer.Image(), 0, static_cast<std::size_t>(buffer.GetNumOfBytes()));
}

TEST(DbFile, ACurrentImageIsCutIntoRecordsOf250Bytes)
{
    const test_util::ScratchFolder folder("dbfile");
    const Bytes image = test_util::Counting(454092, 1);
    Buffer buffer;
    Hold(buffer, 9, image);
    const Bytes file = DbFileOf(buffer);

    // 454092 bytes make 1816 full records and one of 92. With 8 bytes before each of the 1817
    // records and the 28-byte header, that is 454092 + 14536 + 28 = 468656.
    EXPECT_EQ(file.size(), 468656u);
    EXPECT_EQ(Slice(file, 0, kDbFileHeaderSize), Header("208"));
    const std::vector<Record> records = RecordsOf(file);
    ASSERT_EQ(records.size(), 1817u);
    Bytes joined;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::uint32_t count = i + 1 < records.size() ? 250 : 92;
        EXPECT_EQ(records[i].count, count) << i;
        EXPECT_EQ(records[i].length, count + 5) << i;
        // Addresses are the image offset on a base of 0x06000000, so each record lies 250 above
        // the one before it.
        EXPECT_EQ(records[i].address, 0x06000000u + 250 * i) << i;
        joined.insert(joined.end(), records[i].data.begin(), records[i].data.end());
    }
    EXPECT_EQ(joined, image);

    Buffer read;
    ASSERT_TRUE(ReadBack(read, folder, file));
    EXPECT_EQ(read.GetDbSchema(), 9u);
    EXPECT_EQ(read.GetNumOfBytes(), 454092);
    EXPECT_EQ(read.Image(), image);
}

TEST(DbFile, FullImagesOfOlderSchemasEndWithTheirPartRecord)
{
    // The sizes follow the same sum. For schema 6, 474584 is 1898 * 250 + 84, so there are 1899
    // records and 474584 + 1899 * 8 + 28 = 489804 bytes. The last header holds length 0x59 = 89,
    // count 0x54 = 84 and the image offset 0x073D84 = 474500.
    struct Case {
        std::uint32_t schema;
        std::size_t imageSize;
        std::size_t fileSize;
        std::size_t records;
        Bytes lastHeader;
        std::uint32_t lastCount;
    };
    const Case cases[] = {
        {6, 474584, 489804, 1899, {0x00, 0x59, 0x00, 0x54, 0x06, 0x07, 0x3D, 0x84}, 84},
        {5, 474456, 489668, 1898, {0x00, 0xD3, 0x00, 0xCE, 0x06, 0x07, 0x3C, 0x8A}, 206},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        const Bytes image = test_util::Counting(c.imageSize, 7);
        const Bytes file = DbFileOf(c.schema, image);
        ASSERT_EQ(file.size(), c.fileSize);
        // The format number is the schema plus 199, so schema 6 is written as 205 and schema 5 as
        // 204.
        EXPECT_EQ(Slice(file, 0, kDbFileHeaderSize), Header("20" + std::to_string(c.schema - 1)));
        EXPECT_EQ(RecordsOf(file).size(), c.records);
        // Found from the end of the file, so a wrong length field in an earlier record can't shift
        // the place checked.
        const std::size_t last = c.fileSize - c.lastCount - kDbFileRecordHeaderSize;
        EXPECT_EQ(Slice(file, last, kDbFileRecordHeaderSize), c.lastHeader);
        EXPECT_EQ(Slice(file, last + kDbFileRecordHeaderSize, c.lastCount),
                  Slice(image, c.imageSize - c.lastCount, c.lastCount));
    }
}

TEST(DbFile, OnlySchemasUpTo4PadAnOddRecord)
{
    // The pad is counted as data. In schema 4 the last of 1001 bytes becomes a record of count 2
    // and length 7 with a zero behind it, while schema 5 writes count 1 and length 6. The 752-byte
    // image ends in an even record of two bytes, which gets no pad even in an old schema.
    struct Case {
        std::uint32_t schema;
        std::size_t imageSize;
        Record last;
    };
    const Case cases[] = {
        {4, 1001, {7, 2, 0x06000000 + 1000, {0x42, 0x00}}},
        {2, 1, {7, 2, 0x06000000, {0x42, 0x00}}},
        {3, 752, {7, 2, 0x06000000 + 750, {247, 0x42}}},
        {5, 1001, {6, 1, 0x06000000 + 1000, {0x42}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageSize);
        Bytes image = test_util::Counting(c.imageSize, 9);
        // A fixed last byte lets the expected data be written out without working out the counting
        // pattern, and tells it apart from a zero pad.
        image.back() = 0x42;
        const std::vector<Record> records = RecordsOf(DbFileOf(c.schema, image));
        ASSERT_EQ(records.size(), (c.imageSize + 249) / 250);
        for (std::size_t i = 0; i + 1 < records.size(); ++i)
            EXPECT_EQ(records[i].count, 250u);
        const Record& last = records.back();
        EXPECT_EQ(last.length, c.last.length);
        EXPECT_EQ(last.count, c.last.count);
        EXPECT_EQ(last.address, c.last.address);
        EXPECT_EQ(last.data, c.last.data);
    }
}

TEST(DbFile, WriteThenReadGivesTheSameImage)
{
    // An odd older image reads back with its pad byte behind it, inside the allocation.
    const struct {
        std::uint32_t schema;
        std::size_t imageSize;
        std::int32_t bytesRead;
    } cases[] = {{9, 454092, 454092}, {8, 473876, 473876}, {7, 500, 500}, {4, 1001, 1002}, {2, 390144, 390144}};
    const test_util::ScratchFolder folder("dbfile");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schema);
        const Bytes image = test_util::Counting(c.imageSize, 3);
        const Bytes file = DbFileOf(c.schema, image);

        Buffer read;
        // The buffer starts with another schema and other bytes, so anything the read fails to
        // replace shows up in the comparisons below.
        Hold(read, 6, {1, 2, 3});
        ASSERT_TRUE(ReadBack(read, folder, file));
        EXPECT_EQ(read.GetDbSchema(), c.schema);
        EXPECT_EQ(read.GetNumOfBytes(), c.bytesRead);
        Bytes expected = image;
        // Whatever the file doesn't cover must read as 0xFF up to the size of the schema's image,
        // as with the 500 bytes of schema 7.
        expected.resize(Buffer::ImageSizeOf(c.schema), 0xFF);
        if (c.bytesRead > static_cast<std::int32_t>(c.imageSize))
            expected[c.imageSize] = 0x00;
        EXPECT_EQ(read.Image(), expected);
    }
}

TEST(DbFile, TheFormatNumberNamesTheSchema)
{
    // Only 201 to 208 are taken, giving schemas 2 to 9, and all three characters must be digits:
    // the letter O, a blank or a minus sign is refused. A refused number still moves the buffer's
    // schema from 6 to 9.
    const struct {
        std::string format;
        bool accepted;
        std::uint32_t schema;
    } cases[] = {
        {"207", true, 8}, {"201", true, 2}, {"208", true, 9}, {"209", false, 9}, {"200", false, 9},
        {"2O8", false, 9}, {"20 ", false, 9}, {"-08", false, 9},
    };
    const test_util::ScratchFolder folder("dbfile");
    const Bytes before = test_util::Counting(300, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        Buffer buffer;
        Hold(buffer, 6, before);
        const Bytes file = Concat({Header(c.format), RecordBytes(4, 0, {9, 8, 7, 6})});
        EXPECT_EQ(ReadBack(buffer, folder, file), c.accepted);
        EXPECT_EQ(buffer.GetDbSchema(), c.schema);
        if (c.accepted) {
            EXPECT_EQ(Held(buffer), (Bytes{9, 8, 7, 6}));
            EXPECT_EQ(buffer.Image().size(), Buffer::ImageSizeOf(c.schema));
        } else {
            // Despite the changed schema number, the bytes and the allocation are still those of
            // schema 6.
            EXPECT_EQ(Held(buffer), before);
            EXPECT_EQ(buffer.Image().size(), Buffer::ImageSizeOf(6));
        }
    }
}

TEST(DbFile, ARefusedFileLeavesTheBufferAsItWas)
{
    const std::uint32_t size9 = Buffer::ImageSizeOf(9);
    // Records filling the schema 9 image exactly.
    Bytes full = Header("208");
    // Steps through the image in 250s and cuts the last record to what is left, 92 bytes, so the
    // records end exactly at the image size.
    for (std::uint32_t at = 0; at < size9; at += 250) {
        const std::uint32_t count = std::min<std::uint32_t>(250, size9 - at);
        const Bytes record = RecordBytes(count, at, Bytes(count, 0x5A));
        full.insert(full.end(), record.begin(), record.end());
    }
    // A well-formed file, so each case cut from it or built on it is refused for its one defect
    // alone.
    const Bytes oneRecord = Concat({Header("208"), RecordBytes(4, 0, {1, 2, 3, 4})});

    // The cases stop the reader at different stages: in the leading bytes, the format number, the
    // rest of the header, a record header, the data, the pad byte, and at the end of the image. In
    // each the schema stays 6 too, unlike after a bad format number.
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"one byte more than the image", Concat({full, RecordBytes(1, size9, {0x77})})},
        {"cut inside the data", Slice(oneRecord, 0, oneRecord.size() - 1)},
        {"cut inside a record header", Concat({oneRecord, {0x00, 0x09, 0x00}})},
        {"cut inside the header", Slice(oneRecord, 0, 20)},
        {"cut inside the format number", Bytes{0x80, 0x04, '2', '0'}},
        {"an odd older record without its pad byte", Concat({Header("203"), RecordBytes(3, 0, {1, 2, 3})})},
        {"not a database file", Concat({{0x80, 0x05}, Slice(oneRecord, 2, oneRecord.size() - 2)})},
        {"one byte", Bytes{0x80}},
        {"empty", Bytes{}},
    };
    const test_util::ScratchFolder folder("dbfile");
    const Bytes before = test_util::Counting(300, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Buffer buffer;
        Hold(buffer, 6, before);
        EXPECT_FALSE(ReadBack(buffer, folder, c.file));
        EXPECT_EQ(buffer.GetDbSchema(), 6u);
        EXPECT_EQ(Held(buffer), before);
        EXPECT_EQ(buffer.Image().size(), Buffer::ImageSizeOf(6));
    }

    // The records that fill it exactly are taken.
    Buffer buffer;
    // The counterpart to the first case: the limit lies just past the last byte of the image, so a
    // completely full one must still load.
    ASSERT_TRUE(ReadBack(buffer, folder, full));
    EXPECT_EQ(buffer.GetNumOfBytes(), static_cast<std::int32_t>(size9));
    EXPECT_EQ(buffer.Image(), Bytes(size9, 0x5A));
}

TEST(DbFile, ReadingPlacesDataByRecordOrder)
{
    const test_util::ScratchFolder folder("dbfile");
    // Load addresses and length fields that disagree with the order are not followed; an older
    // odd record's pad byte is skipped.
    const Bytes file = Concat({Header("203"), RecordBytes(3, 0x1234, {1, 2, 3}), {0xEE},
                               RecordBytes(2, 0, {4, 5}), RecordBytes(0, 0, {})});
    Buffer buffer;
    ASSERT_TRUE(ReadBack(buffer, folder, file));
    EXPECT_EQ(buffer.GetDbSchema(), 4u);
    EXPECT_EQ(Held(buffer), (Bytes{1, 2, 3, 4, 5}));
    // The byte behind the five read is fill, so neither the pad 0xEE nor the record of count 0
    // left anything in the image.
    EXPECT_EQ(buffer.Image()[5], 0xFF);
}

TEST(DbFile, AnEmptyRecordListGivesAnImageOfAll0xFF)
{
    const test_util::ScratchFolder folder("dbfile");
    Buffer buffer;
    Hold(buffer, 9, {1, 2, 3});
    // A header with no records is a valid file, not a truncated one. It replaces the three bytes
    // held before and switches the schema from 9 to 6.
    ASSERT_TRUE(ReadBack(buffer, folder, Header("205")));
    EXPECT_EQ(buffer.GetDbSchema(), 6u);
    EXPECT_EQ(buffer.Image(), Bytes(Buffer::ImageSizeOf(6), 0xFF));
    EXPECT_EQ(buffer.GetNumOfBytes(), 0);
}

TEST(DbFile, ABufferWithoutAnImageWritesNothing)
{
    Buffer buffer;
    buffer.SetDbSchema(9);
    EXPECT_TRUE(DbFileOf(buffer).empty());
}

TEST(DbFile, NoFileIsLoggedAsAFailedCheck)
{
    Buffer buffer;
    Hold(buffer, 9, {1, 2, 3});
    {
        // Each call gets its own capture, so the message from the write can't satisfy the check on
        // the read.
        test_util::LogCapture log;
        buffer.WriteDbFile(-1);
        EXPECT_TRUE(log.contains("Assertion failure: pFile"));
    }
    test_util::LogCapture log;
    EXPECT_FALSE(buffer.ReadDbFile(-1));
    EXPECT_TRUE(log.contains("Assertion failure: pFile"));
    EXPECT_EQ(buffer.GetDbSchema(), 9u);
    EXPECT_EQ(Held(buffer), (Bytes{1, 2, 3}));
}

// The error number a std::system_error carries, or 0 when the action throws none.
int ErrorThrown(const std::function<void()>& action)
{
    // Only std::system_error is turned into a number; another exception type passes through and
    // fails the test.
    try {
        action();
    } catch (const std::system_error& e) {
        return e.code().value();
    }
    return 0;
}

TEST(DbFile, FileErrorsSurfaceWithTheirErrorNumber)
{
    const test_util::ScratchFolder folder("dbfile");
    const std::string path = folder / "x.db";
    test_util::write_file(path, std::string(100, 'x'));
    Buffer buffer;
    Hold(buffer, 9, test_util::Counting(20000));

    {
        const OpenFile readOnly(path, O_RDONLY);
        EXPECT_EQ(ErrorThrown([&] { buffer.WriteDbFile(readOnly.fd()); }), EBADF);
    }
    {
        const OpenFile writeOnly(path, O_WRONLY);
        EXPECT_EQ(ErrorThrown([&] { buffer.ReadDbFile(writeOnly.fd()); }), EBADF);
    }
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // A pipe can't be repositioned, hence ESPIPE. The reader has to seek before it reads: the pipe
    // is empty and its write end still open, so a read would block here.
    EXPECT_EQ(ErrorThrown([&] { buffer.ReadDbFile(pipeEnds[0]); }), ESPIPE);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    // None of it touched the image.
    EXPECT_EQ(Held(buffer), test_util::Counting(20000));
}

TEST(DbFile, FileIOReadsFromTheStartAndNotPastTheEnd)
{
    const test_util::ScratchFolder folder("dbfile");
    const std::string path = folder / "bytes";
    // Three bytes more than a block, so reading has to go on into a second, partly filled one.
    const Bytes bytes = test_util::Counting(FileIO::kBlockSize + 3, 11);
    test_util::write_file(path, std::string(bytes.begin(), bytes.end()));
    const OpenFile opened(path, O_RDONLY);
    char skipped[5];
    // Moves the descriptor's own position to 5. FileIO must still deliver the bytes from offset 0.
    ASSERT_EQ(::read(opened.fd(), skipped, sizeof skipped), 5);

    FileIO file(opened.fd(), true);
    Bytes got;
    while (file.Remaining() > 0)
        got.push_back(file.ReadByte());
    EXPECT_EQ(got, bytes);
    // Reading on once nothing remains throws EIO rather than returning a made-up byte.
    EXPECT_EQ(ErrorThrown([&] { file.ReadByte(); }), EIO);
}

TEST(DbFile, EveryWrittenSchemaHasItsFormatName)
{
    for (std::uint32_t schema = MIN_DBASE_SCHEMA; schema <= MAX_DBASE_SCHEMA; ++schema) {
        SCOPED_TRACE(schema);
        const std::string name(DbFormatName(schema));
        // The first 14 characters are the 10 of the leading text, the three-digit number and a
        // blank, so schema 9 must begin with 208.
        EXPECT_EQ(name.substr(0, 14), "Db Format " + std::to_string(schema + 199) + " ");
    }
    EXPECT_EQ(DbFormatName(9), "Db Format 208 : R02.07.00 (current)");
    EXPECT_EQ(DbFormatName(4), "Db Format 203 : R02.02.03");
    EXPECT_TRUE(DbFormatName(1).empty());
    EXPECT_TRUE(DbFormatName(10).empty());
}

}  // namespace

namespace {

TEST(DbFile, AnOverwrittenLongerFileEndsWithTheNewDatabase)
{
    const test_util::ScratchFolder folder("dbfile");
    const std::string path = folder / "written.db";
    test_util::write_file(path, std::string(600000, 'x'));
    Buffer buffer;
    Hold(buffer, 9, {1, 2, 3});
    {
        // Opened without O_TRUNC, so the old 600000 bytes are still there when writing starts and
        // WriteDbFile itself has to cut the file to its new length.
        const OpenFile file(path, O_WRONLY);
        buffer.WriteDbFile(file.fd());
    }
    const std::string text = test_util::read_file(path);
    // The header, one record header and three bytes make 39. Schema 9 adds no pad to the odd
    // record.
    EXPECT_EQ(text.size(), kDbFileHeaderSize + 8 + 3);
}

}  // namespace

}  // namespace db_file_test
