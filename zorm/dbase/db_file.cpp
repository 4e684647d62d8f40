/*
 * Saves a database image to a file and loads it back, as a 28-byte header followed by records that
 * each carry a piece of the image. FileIO buffers single bytes over a descriptor and counts down
 * what is left to read. WriteDbFile cuts the image into records, flushes and then trims the file.
 * ReadDbFile checks the remaining length before it takes each part, collects the data in a
 * separate vector and hands it to the buffer at the end. Unsuitable content is reported by a false
 * result with a reason, while failed system calls throw std::system_error.
 */
#include "zorm/dbase/db_file.h"

#include "support/syserrx.h"
#include "zorm/dbase/buffer.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// A failed check logged with the text the model's records use for it.
#define DBFILE_ASSERT(ok, text) \
    ::syserr_detail::check(static_cast<bool>(ok), __FILE__, __LINE__, "Assertion failure: %s", (text))

namespace {

constexpr std::uint8_t kHeaderMark[2] = {0x80, 0x04};
constexpr std::size_t kHeaderBlanks = 13;
constexpr std::uint8_t kHeaderFixed[10] = {0x00, 0x07, 0x00, 0x10, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00};
constexpr std::size_t kFormatDigits = 3;
// The header bytes after the format number, which the reader does not use.
constexpr std::size_t kHeaderRest = kHeaderBlanks + sizeof kHeaderFixed;
// 2 + 3 + 13 + 10 gives 28 bytes. The writer emits the parts one by one and the reader skips the
// last 23, so a changed part has to fit both.
static_assert(sizeof kHeaderMark + kFormatDigits + kHeaderRest == kDbFileHeaderSize);

[[noreturn]] void ThrowErrno(int error, const char* what)
{
    throw std::system_error(error, std::generic_category(), what);
}

// High byte first, whatever the byte order of the machine: 0x0105 goes out as 01 05.
void PutWord(FileIO& file, std::uint32_t value)
{
    file.WriteByte(static_cast<std::uint8_t>(value >> 8));
    file.WriteByte(static_cast<std::uint8_t>(value));
}

void PutDword(FileIO& file, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        file.WriteByte(static_cast<std::uint8_t>(value >> shift));
}

// Reads the bytes instead of seeking, which keeps the buffer and the remaining count in step.
// Going past the end throws, so callers check Remaining first.
void Skip(FileIO& file, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        file.ReadByte();
}

// Schemas up to 4 pad a record of odd length to an even count.
bool PadsOddRecords(std::uint32_t schema)
{
    return schema <= 4;
}

}  // namespace

// An unknown schema gives an empty view, not an error.
std::string_view DbFormatName(std::uint32_t schema)
{
    const auto* format = std::find_if(kDbFileFormats.begin(), kDbFileFormats.end(),
                                      [schema](const DbFileFormat& f) { return f.schema == schema; });
    return format == kDbFileFormats.end() ? std::string_view{} : format->name;
}

// Rewinds the descriptor, so a transfer starts at byte 0 wherever the caller left it. A descriptor
// that cannot seek, such as a pipe, throws here.
FileIO::FileIO(int fd, bool readMode) : m_fd(fd), m_readMode(readMode)
{
    if (::lseek(m_fd, 0, SEEK_SET) < 0)
        ThrowErrno(errno, "seek to the start of the file");
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        ThrowErrno(errno, "length of the file");
    m_remaining = info.st_size;
}

FileIO::~FileIO()
{
    // Nothing is pending after reading. In neither mode is the descriptor closed; that stays with
    // the caller.
    if (m_readMode)
        return;
    try {
        Flush();
    } catch (const std::system_error& error) {
        // An exception leaving a destructor would end the program, so a failure is only logged
        // here. WriteDbFile calls Flush itself so that its caller learns of one.
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(error.code().value()), "%s", "Failed to write the file");
    }
}

std::uint8_t FileIO::ReadByte()
{
    // The buffered bytes are used up, so the next block is fetched. Reading and writing share the
    // buffer and the position, so one object must serve one direction only.
    if (m_position == m_lastRead) {
        if (m_remaining <= 0)
            ThrowErrno(EIO, "read past the end of the file");
        ssize_t got = 0;
        // A read interrupted by a signal before it delivered data is simply repeated.
        do {
            got = ::read(m_fd, m_buffer.data(), m_buffer.size());
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            ThrowErrno(errno, "read the file");
        // The file ended before the length it had when it was opened.
        if (got == 0)
            ThrowErrno(EIO, "read the file");
        m_lastRead = static_cast<std::size_t>(got);
        m_position = 0;
    }
    --m_remaining;
    return m_buffer[m_position++];
}

void FileIO::WriteByte(std::uint8_t byte)
{
    m_buffer[m_position++] = byte;
    // Flushing as soon as the buffer is full keeps the position below the buffer size on entry to
    // the next call.
    if (m_position == m_buffer.size())
        Flush();
}

void FileIO::Flush()
{
    std::size_t written = 0;
    // write may take only part of the data, so the loop goes on from the first byte not yet
    // accepted.
    while (written < m_position) {
        const ssize_t put = ::write(m_fd, m_buffer.data() + written, m_position - written);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno, "write the file");
        }
        written += static_cast<std::size_t>(put);
    }
    m_position = 0;
}

void Buffer::WriteDbFile(int fd)
{
    // Without an image nothing is written and the file keeps its content.
    if (!DBFILE_ASSERT(fd >= 0, "pFile") || !HasImage())
        return;
    const std::uint32_t schema = GetDbSchema();
    if (!DBFILE_ASSERT(schema >= MIN_DBASE_SCHEMA && schema <= MAX_DBASE_SCHEMA,
                       "m_nDbSchema >= MIN_DBASE_SCHEMA && m_nDbSchema <= MAX_DBASE_SCHEMA"))
        return;
    const std::vector<std::uint8_t>& image = Image();
    // A byte count left from an earlier, larger image never reaches past this one.
    std::uint32_t total = static_cast<std::uint32_t>(std::max(GetNumOfBytes(), 0));
    if (!DBFILE_ASSERT(total <= image.size(), "m_nNumOfBytes <= image size"))
        total = static_cast<std::uint32_t>(image.size());

    FileIO file(fd, false);
    for (std::uint8_t byte : kHeaderMark)
        file.WriteByte(byte);
    const std::uint32_t format = schema + kDbFormatOffset;
    // Three decimal digits, highest first: 208 becomes the characters 2, 0 and 8.
    file.WriteByte(static_cast<std::uint8_t>('0' + format / 100));
    file.WriteByte(static_cast<std::uint8_t>('0' + format / 10 % 10));
    file.WriteByte(static_cast<std::uint8_t>('0' + format % 10));
    for (std::size_t i = 0; i < kHeaderBlanks; ++i)
        file.WriteByte(' ');
    for (std::uint8_t byte : kHeaderFixed)
        file.WriteByte(byte);

    const bool pads = PadsOddRecords(schema);
    // An image of zero bytes writes no record; ReadDbFile accepts such a file, which is only a
    // header.
    for (std::uint32_t written = 0; written < total;) {
        const std::uint32_t count = std::min(total - written, kDbFileRecordData);
        const bool pad = pads && count % 2 != 0;
        // Both length words include the pad byte. Seven remaining bytes give 13 and 8 in schema 4,
        // but 12 and 7 in schema 9.
        PutWord(file, count + 5 + (pad ? 1 : 0));
        PutWord(file, count + (pad ? 1 : 0));
        PutDword(file, kImageBase + written);
        for (std::uint32_t i = 0; i < count; ++i)
            file.WriteByte(image[written + i]);
        if (pad)
            file.WriteByte(0x00);
        written += count;
    }
    // Has to come before the seek below: bytes still in the buffer would not count in the file
    // position, and the truncation would cut at the wrong place.
    file.Flush();
    // A file that held more before ends with this database, not with the rest of the old one.
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end < 0 || ::ftruncate(fd, end) != 0)
        throw std::system_error(errno, std::generic_category(), "database file");
}

bool Buffer::ReadDbFile(int fd, std::string* refusal)
{
    if (!DBFILE_ASSERT(fd >= 0, "pFile"))
        return false;
    // The caller may pass a null pointer when the reason is not wanted.
    const auto refuse = [refusal](std::string why) {
        if (refusal)
            *refusal = std::move(why);
        return false;
    };
    FileIO file(fd, true);
    const std::int64_t length = file.Remaining();
    // The file's schema and data go into an image of their own; the buffer takes them only once
    // the whole file has proved sound, so a refused file leaves it as it was.
    if (file.Remaining() < static_cast<std::int64_t>(sizeof kHeaderMark))
        return refuse("it is shorter than the header of a database file");
    for (std::uint8_t mark : kHeaderMark) {
        if (file.ReadByte() != mark)
            return refuse("it does not start with the mark of a database file");
    }
    if (file.Remaining() < static_cast<std::int64_t>(kFormatDigits))
        return refuse("it is shorter than the header of a database file");
    std::uint32_t format = 0;
    bool decimal = true;
    for (std::size_t i = 0; i < kFormatDigits; ++i) {
        const std::uint8_t digit = file.ReadByte();
        decimal = decimal && digit >= '0' && digit <= '9';
        // A character that is no digit spoils the number, but the flag is already false then and
        // the value is not used. For "208" the value runs 2, 20, 208.
        format = format * 10 + static_cast<std::uint32_t>(digit - '0');
    }
    if (!decimal || format < MIN_DBASE_SCHEMA + kDbFormatOffset || format > MAX_DBASE_SCHEMA + kDbFormatOffset) {
        SetDbSchema(MAX_DBASE_SCHEMA);
        return refuse(decimal ? "its format number " + std::to_string(format) + " is none of 201 to 208"
                              : "its format number is not three digits");
    }
    const std::uint32_t schema = format - kDbFormatOffset;
    if (file.Remaining() < static_cast<std::int64_t>(kHeaderRest))
        return refuse("it is shorter than the header of a database file");
    Skip(file, kHeaderRest);

    // The records are placed one after another by their order; their length fields and load
    // addresses are not needed for that.
    std::vector<std::uint8_t> image(ImageSizeOf(schema), 0xFF);
    const bool pads = PadsOddRecords(schema);
    std::uint32_t total = 0;
    while (file.Remaining() > 0) {
        // Where the record starts in the file, for the reason of a refusal.
        const std::string at = "the record at byte " + std::to_string(length - file.Remaining());
        if (file.Remaining() < static_cast<std::int64_t>(kDbFileRecordHeaderSize))
            return refuse("it ends inside the head of " + at);
        Skip(file, 2);
        std::uint32_t count = file.ReadByte();
        // One byte per statement, because the order of two reads within one expression would not
        // be fixed.
        count = count << 8 | file.ReadByte();
        Skip(file, 4);
        // With an odd count in these schemas, one more byte follows the data; it is passed over
        // and does not enter the image.
        const std::uint32_t skipped = pads && count % 2 != 0 ? 1 : 0;
        // The total never exceeds the image size, so the subtraction cannot wrap, and this test
        // keeps it that way before a byte is stored. A record with count 0 passes and adds
        // nothing.
        if (count > image.size() - total)
            return refuse(at + " holds " + std::to_string(count) + " bytes after " + std::to_string(total) +
                          ", more than the " + std::to_string(image.size()) + "-byte image of schema " +
                          std::to_string(schema) + " has");
        if (file.Remaining() < static_cast<std::int64_t>(count + skipped))
            return refuse("it ends inside " + at + " of " + std::to_string(count) + " bytes");
        for (std::uint32_t i = 0; i < count; ++i)
            image[total + i] = file.ReadByte();
        Skip(file, skipped);
        total += count;
    }

    SetDbSchema(schema);
    // A file without record data is valid and gets a freshly allocated image.
    if (total == 0) {
        Allocate();
        return true;
    }
    if (!SetImage(static_cast<std::int32_t>(total), image.data()))
        return refuse("its data form no image of schema " + std::to_string(schema));
    return true;
}
