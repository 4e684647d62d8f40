/*
 * Reads software image files of several formats into the byte buffer of a SoftwareImage. Each
 * public reader passes its format's parser to ReadFile, which opens the file, runs the parser and
 * turns its answer into an ImageRead; a parser returns nullptr to accept the file or the text of
 * its refusal. The parsers never resize the buffer, so Reset has to give it its capacity first.
 * ReadZurDspImage also needs the base address and DSP start that ReadZurBinaryImage takes from its
 * file, so the binary is read before it. A refused file can leave bytes already stored in the
 * image.
 */
#include "zorm/diagnostics/core/swu_image_files.h"

#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "zorm/dbase/db_file.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/data_folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEtx = 0x03;

// The image file open for reading, one byte at a time through the buffered reader.
class ImageFile {
public:
    explicit ImageFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        // The log call follows the open directly, since errno holds its reason only until another
        // call changes it.
        if (m_fd < 0)
            SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno), "Cannot open the software image %s",
                               path.c_str());
        else
            m_io.emplace(m_fd, true);
    }
    ~ImageFile()
    {
        // The reader works on the descriptor, so it goes before the descriptor is closed.
        m_io.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    bool IsOpen() const { return m_io.has_value(); }
    // Like Next, this needs an open file, because the reader exists only then. ReadFile tests
    // IsOpen before it calls a parser.
    std::int64_t Remaining() const { return m_io->Remaining(); }
    // The next byte; false at the end of the file. A failed read throws std::system_error.
    bool Next(std::uint8_t& byte)
    {
        // The end is found by the remaining count, so ReadByte is not called there and an
        // exception from it can mean a real failure.
        if (m_io->Remaining() <= 0)
            return false;
        byte = m_io->ReadByte();
        return true;
    }

private:
    int m_fd;
    std::optional<FileIO> m_io;
};

// Opens the file and hands it to the reader; a file that cannot be opened or read fails as such,
// a refusal is logged with its reason.
template <class Reader>
ImageRead ReadFile(const std::string& path, Reader reader)
{
    try {
        ImageFile file(path);
        if (!file.IsOpen())
            return ImageRead::CannotOpen;
        const char* refusal = reader(file);
        if (!refusal)
            return ImageRead::Ok;
        SYSERR_PRINT(3, "Software image %s refused: %s", path.c_str(), refusal);
        return ImageRead::Malformed;
    } catch (const std::system_error& error) {
        // A read that fails midway is reported like a failed open, not as Malformed, although part
        // of the image may already be filled.
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(error.code().value()), "Cannot read the software image %s",
                           path.c_str());
        return ImageRead::CannotOpen;
    }
}

constexpr const char* kBadDigit = "a character that is not a hexadecimal digit";
constexpr const char* kCutShort = "the file ends inside a record";
constexpr const char* kPastImage = "it reaches past the image";

// One record of the hexadecimal text formats: ':', CR and LF between records; the byte count,
// the 16-bit address, the type, the data and the checksum as pairs of hexadecimal digits.
struct HexRecord {
    std::uint8_t count = 0;
    std::uint16_t address = 0;
    std::uint8_t type = 0;
    // The count is a single byte, so 255 entries hold any record and the digit loop needs no
    // bounds check.
    std::array<std::uint8_t, 255> data{};
};

// The next record into `record`: nullptr with `end` set at the end of the file, else the reason
// it is refused, or nullptr for a record whose digits and checksum are right.
const char* NextRecord(ImageFile& file, HexRecord& record, bool& end)
{
    end = false;
    std::uint8_t first = 0;
    // The colon is skipped like a line break and not required. The character that ends the loop is
    // already the first digit of the byte count, so it is handed to the first `pair` call.
    do {
        if (!file.Next(first)) {
            end = true;
            return nullptr;
        }
    } while (first == ':' || first == '\r' || first == '\n');

    std::uint8_t sum = 0;
    // `pair` returns false both for a bad digit and for the end of the file; this flag tells them
    // apart for the refusal text.
    bool cutShort = false;
    // The next pair of digits (the first digit already read when given).
    auto pair = [&](std::uint8_t& value, std::optional<std::uint8_t> high = std::nullopt) {
        std::uint8_t digits[2] = {};
        if (high)
            digits[0] = *high;
        else if (!file.Next(digits[0]))
            return !(cutShort = true);
        if (!file.Next(digits[1]))
            return !(cutShort = true);
        if (!HexDigitPair(static_cast<char>(digits[0]), static_cast<char>(digits[1]), value))
            return false;
        // Every pair is added, the checksum included, so an intact record sums to 0 modulo 256. In
        // 02 00 00 04 00 01 F9 the first six bytes add up to 07, and 07 + F9 is 0x100, which
        // leaves 0.
        sum = static_cast<std::uint8_t>(sum + value);
        return true;
    };
    std::uint8_t addressHigh = 0;
    std::uint8_t addressLow = 0;
    std::uint8_t checksum = 0;
    bool ok = pair(record.count, first) && pair(addressHigh) && pair(addressLow) && pair(record.type);
    for (int i = 0; ok && i < record.count; ++i)
        ok = pair(record.data[static_cast<std::size_t>(i)]);
    ok = ok && pair(checksum);
    if (!ok)
        return cutShort ? kCutShort : kBadDigit;
    if (sum != 0)
        return "a record checksum does not match";
    record.address = static_cast<std::uint16_t>(addressHigh << 8 | addressLow);
    return nullptr;
}

// Hands each record of the file to `place` until the end of the file: nullptr, or the reason the
// file is refused.
template <class Place>
const char* EachRecord(ImageFile& file, Place place)
{
    // One record serves the whole file. Bytes past its count are left over from earlier records,
    // so `place` may read only the first `count`.
    HexRecord record;
    for (;;) {
        bool end = false;
        if (const char* refusal = NextRecord(file, record, end))
            return refusal;
        // NextRecord returns nullptr at the end of the file too, so `end` must be tested before
        // the record is placed.
        if (end)
            return nullptr;
        if (const char* refusal = place(record))
            return refusal;
    }
}

const char* IntelHexRecords(ImageFile& file, SoftwareImage& image)
{
    std::uint32_t upper = 0;
    return EachRecord(file, [&](const HexRecord& record) -> const char* {
        // The end-of-file record, or any other that holds no byte, places nothing and leaves the
        // addresses alone.
        if (record.count == 0)
            return nullptr;
        // A base address of 0 counts as not set yet, which is why Reset must clear it before a new
        // image is read.
        if (image.baseAddress == 0) {
            const bool extended = record.type == 0x04;
            if (extended) {
                // The two bytes form the upper half of the address: 00 01 makes `upper` 1, which
                // adds 0x10000.
                if (record.count != 2)
                    return "an extended address record that does not hold two bytes";
                upper = static_cast<std::uint32_t>(record.data[0] << 8 | record.data[1]);
            }
            image.baseAddress = upper << 16 | record.address;
            if (extended)
                return nullptr;
        }
        // Data is appended in file order at `length`, not placed by its address, so the room left
        // is measured from `length`.
        if (image.length + record.count > image.bytes.size())
            return kPastImage;
        // An address stands for two bytes here: 16 bytes at 0x0100 end at 0x0107. Each record
        // overwrites the value, so the last one in the file decides.
        image.lastAddress = (upper << 16 | record.address) + record.count / 2 - 1;
        std::copy_n(record.data.begin(), record.count, image.bytes.begin() + static_cast<std::ptrdiff_t>(image.length));
        image.length += record.count;
        return nullptr;
    });
}

const char* HexTextRecords(ImageFile& file, std::uint32_t offset, SoftwareImage& image)
{
    return EachRecord(file, [&](const HexRecord& record) -> const char* {
        const std::size_t at = std::size_t{offset} + record.address;
        // Unlike the Intel reader, this one places data by address. The first test keeps a record
        // within its own half even where the buffer has room beyond it; the second guards the
        // buffer itself.
        if (std::size_t{record.address} + record.count > kHexTextHalf || at + record.count > image.bytes.size())
            return kPastImage;
        std::copy_n(record.data.begin(), record.count, image.bytes.begin() + static_cast<std::ptrdiff_t>(at));
        // Counts the bytes read, not the highest position filled. Gaps are left out, and a second
        // file read into the same image adds to the sum.
        image.length += record.count;
        return nullptr;
    });
}

// `count` bytes of the file into `into`; false when the file ends first.
bool ReadBytes(ImageFile& file, std::uint8_t* into, std::size_t count)
{
    // The caller must have made sure that `into` has room for `count` bytes. Bytes read before an
    // early end stay there.
    for (std::size_t i = 0; i < count; ++i)
        if (!file.Next(into[i]))
            return false;
    return true;
}

const char* Sections(ImageFile& file, SoftwareImage& image)
{
    constexpr std::size_t kHeadBytes = 28;
    std::array<std::uint8_t, kHeadBytes> head{};
    // The head is read only to get past it; its content is not used.
    if (!ReadBytes(file, head.data(), head.size()))
        return "the file is shorter than its head";
    for (;;) {
        std::array<std::uint8_t, 8> section{};
        // The file may end only here, before the first byte of a section. An end after one to
        // seven bytes of a section head is refused.
        if (!file.Next(section[0]))
            return nullptr;
        if (!ReadBytes(file, section.data() + 1, section.size() - 1))
            return "the file ends inside a section head";
        // Count and address have the high byte first within each 16-bit word, but the address has
        // its low word first: 24 00 00 00 in bytes 4 to 7 is 0x00002400.
        const std::size_t count = static_cast<std::size_t>(section[2] << 8 | section[3]);
        const std::uint32_t address = static_cast<std::uint32_t>(section[6] << 24 | section[7] << 16 |
                                                                  section[4] << 8 | section[5]);
        // The lower bound is tested first so that the subtraction cannot wrap, and the 64-bit
        // count keeps the sum from wrapping. An empty section may carry any address.
        if (count != 0 &&
            (address < kSectionFirstAddress || address - kSectionFirstAddress + std::uint64_t{count} > image.bytes.size()))
            return "a section lies outside 0x2000..0xFEFF";
        // An empty section's address was not checked, so the pointer stays at the start of the
        // buffer, where nothing is written.
        std::uint8_t* at = image.bytes.data() + (count != 0 ? address - kSectionFirstAddress : 0);
        if (!ReadBytes(file, at, count))
            return "the file ends inside a section";
        image.length += count;
        // The pad byte after an odd count; the file may end without it.
        std::uint8_t pad = 0;
        if (count % 2 != 0 && !file.Next(pad))
            return nullptr;
    }
}

const char* ZurBinary(ImageFile& file, SoftwareImage& image)
{
    const std::int64_t size = file.Remaining();
    // ReadBytes does not check the buffer, so the size must be compared before anything is read.
    if (size > static_cast<std::int64_t>(image.bytes.size()))
        return "the file is larger than the image";
    const auto length = static_cast<std::size_t>(size);
    if (!ReadBytes(file, image.bytes.data(), length))
        return "the file ended early";
    // Sets the length instead of adding to it, as the file fills the image from its first byte.
    image.length = length;
    // The addresses when the file reaches them; they stay in the image too.
    const auto at = [&](std::size_t offset, std::uint32_t& value) {
        // All four bytes must lie within the file, otherwise the field keeps its value. A file of
        // 0x2064 bytes supplies the base address but neither of the other two.
        if (offset + 4 <= length)
            value = ReadBigEndian32(image.bytes.data() + offset);
    };
    at(0x2060, image.baseAddress);
    at(0x2064, image.lastAddress);
    at(0x206C, image.dspStart);
    return nullptr;
}

bool IsFraming(std::uint8_t c)
{
    return c == kStx || c == kEtx || c == '\r' || c == '\n';
}

const char* ZurDsp(ImageFile& file, SoftwareImage& image, std::size_t& stored)
{
    stored = 0;
    // Both are unsigned, so without this test the difference below would wrap to a huge offset.
    if (image.dspStart < image.baseAddress)
        return "the DSP part starts before the base address";
    const std::uint64_t from = image.dspStart - image.baseAddress;
    const auto store = [&](std::uint8_t value) {
        // Tested for every byte because the size of the decoded text is not known beforehand.
        // `stored` counts this file's bytes alone, while `length` goes on from what the image
        // already held.
        if (from + stored >= image.bytes.size())
            return false;
        image.bytes[static_cast<std::size_t>(from + stored)] = value;
        ++stored;
        ++image.length;
        return true;
    };
    // The head is text up to and including the first "$A".
    std::uint8_t c = 0;
    std::uint8_t previous = 0;
    for (bool head = true; head;) {
        if (!file.Next(c))
            return nullptr;
        // Head characters are stored as they are, without the framing ones. A file that ends
        // inside its head is accepted with what was stored.
        if (!IsFraming(c) && !store(c))
            return kPastImage;
        head = !(previous == '$' && c == 'A');
        // Framing characters are remembered as well, so a "$" and an "A" separated by a line break
        // do not end the head.
        previous = c;
    }
    while (file.Next(c)) {
        // Separators are skipped only between pairs. A pair that is split, such as "4 1", is
        // refused as a bad digit.
        if (IsFraming(c) || c == ' ' || c == ',')
            continue;
        std::uint8_t second = 0;
        if (!file.Next(second))
            return "a lone character at the end";
        std::uint8_t value = 0;
        // Must come before the digit conversion, which would refuse "$". A later "$A" mark is kept
        // as its two characters, whereas "41" becomes the one byte 0x41.
        if (c == '$' && second == 'A') {
            if (!store('$') || !store('A'))
                return kPastImage;
            continue;
        }
        if (!HexDigitPair(static_cast<char>(c), static_cast<char>(second), value))
            return kBadDigit;
        if (!store(value))
            return kPastImage;
    }
    return nullptr;
}

// The value of a hexadecimal digit, -1 for any other character.
int HexDigit(char character)
{
    const int value = HexDigitValue(static_cast<unsigned char>(character));
    // A result of 0 counts as a digit only for the character '0' itself; any other character that
    // yields 0 is reported as -1.
    return value != 0 || character == '0' ? value : -1;
}

}  // namespace

void LoadSoftwareUploadStrings()
{
    static constexpr std::pair<unsigned, const char*> kTexts[] = {
        {kZurBinFileId, "ZUR.BIN"},
        {kZurDspFileId, "ZURDSP.AHX"},
        {kVik152FileId, "VIK152.X"},
        {kVikTmsHiFileId, "VIKTMS.HI"},
        {kVikTmsLoFileId, "VIKTMS.LO"},
        {kVikIIBootFileId, "VIKIIBoot.IHX"},
        {kYemFileId, "YEM.IHX"},
        {kVikIIAppFileId, "VIKIIAPP.IHX"},
        {kFilesNotFoundBoxId, "Files not found! Operation has been cancelled."},
        {kFileErrorBoxId, "File error! Operation has been cancelled."},
    };
    StringTable& table = StringTable::Program();
    // Texts already in the table are kept, so a second call changes nothing.
    for (const auto& [id, text] : kTexts)
        if (!table.Contains(id))
            table.Set(id, text);
}

std::string SoftwareImageFolder()
{
    return GetDataFolder(kProgramFolder);
}

std::string FindImageFile(const std::string& folder, unsigned stringId)
{
    const std::string name = StringTable::Program().Get(stringId);
    // The name must be a plain file name and the folder an absolute path, so the search neither
    // leaves the folder through the name nor depends on the current directory.
    if (name.empty() || name.find('/') != std::string::npos || !fs::path(folder).is_absolute())
        return {};
    // With an error code the file system calls do not throw for a missing or unreadable folder;
    // the result is then an empty path.
    std::error_code error;
    const fs::path exact = fs::path(folder) / name;
    if (fs::is_regular_file(exact, error))
        return exact.string();
    // Otherwise the first name in order that matches without case.
    const std::string wanted = to_lower(name);
    std::string found;
    // Opening the folder sets `error` anew, so a failed lookup of the exact name does not stop
    // this loop.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        // Directory order is unspecified, so the smallest name wins: of "yem.ihx" and "Yem.ihx"
        // the second is taken, as capitals sort first.
        if (to_lower(candidate) == wanted && it->is_regular_file(error) && (found.empty() || candidate < found))
            found = candidate;
    }
    return found.empty() ? std::string() : (fs::path(folder) / found).string();
}

void SoftwareImage::Reset(std::size_t capacity)
{
    // The size set here is the limit that the readers check against, and places no file writes to
    // keep the value 0xFF.
    bytes.assign(capacity, 0xFF);
    length = 0;
    baseAddress = 0;
    lastAddress = 0;
    dspStart = 0;
    dspEnd = 0;
}

void SoftwareImage::Free()
{
    // Swapping with an empty vector gives the memory back, which clear() need not do. The
    // addresses keep their values.
    std::vector<std::uint8_t>().swap(bytes);
    length = 0;
}

bool HexDigitPair(char high, char low, std::uint8_t& value)
{
    const int h = HexDigit(high);
    const int l = HexDigit(low);
    // `value` is written only when both characters are digits, so a failed call leaves it
    // unchanged.
    if (h < 0 || l < 0)
        return false;
    value = static_cast<std::uint8_t>(h << 4 | l);
    return true;
}

ImageRead ReadIntelHexImage(const std::string& path, SoftwareImage& image)
{
    return ReadFile(path, [&](ImageFile& file) { return IntelHexRecords(file, image); });
}

ImageRead ReadHexTextImage(const std::string& path, std::uint32_t offset, SoftwareImage& image)
{
    return ReadFile(path, [&](ImageFile& file) { return HexTextRecords(file, offset, image); });
}

ImageRead ReadSectionImage(const std::string& path, SoftwareImage& image)
{
    return ReadFile(path, [&](ImageFile& file) { return Sections(file, image); });
}

ImageRead ReadZurBinaryImage(const std::string& path, SoftwareImage& image)
{
    return ReadFile(path, [&](ImageFile& file) { return ZurBinary(file, image); });
}

ImageRead ReadZurDspImage(const std::string& path, SoftwareImage& image, std::size_t& stored)
{
    // `stored` is reset by the parser, so it keeps the caller's value when the file cannot be
    // opened. After a refusal it tells how many bytes were stored before it.
    return ReadFile(path, [&](ImageFile& file) { return ZurDsp(file, image, stored); });
}
