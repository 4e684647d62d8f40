/*
 * Appends bytes to files of lines and turns UTF-8 text into the UTF-16 little-endian bytes such a
 * file may hold. whole_lines_length finds where the last whole line ends; write_whole_at puts new
 * bytes at an offset and tries to cut the file back there when a write fails. Its file changes go
 * through a FileCalls object, so a test can make them fail. The put functions do not check the
 * size of their buffer, so the caller must first make room as utf16_lines_room says.
 */
#include "support/appendfile.h"

#include "support/codepage.h"
#include "support/syserrx.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

ssize_t FileCalls::WriteAt(int fd, const void* data, std::size_t size, std::int64_t offset)
{
    return ::pwrite(fd, data, size, static_cast<off_t>(offset));
}

int FileCalls::Truncate(int fd, std::int64_t length)
{
    return ::ftruncate(fd, static_cast<off_t>(length));
}

ssize_t FileCalls::CopyRange(int from, std::int64_t fromOffset, int to, std::int64_t toOffset, std::size_t size)
{
    // The kernel moves the offsets it is given, so it gets copies; the file positions of both
    // descriptors stay as they are.
    off64_t in = fromOffset;
    off64_t out = toOffset;
    const ssize_t copied = ::copy_file_range(from, &in, to, &out, size, 0);
    if (copied >= 0 || (errno != ENOSYS && errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP))
        return copied;
    // A file system that cannot copy within the kernel: through a buffer.
    std::string buffer;
    // This path copies at most 1 MiB in a call, so a larger request comes back short and the
    // caller goes on from the returned count.
    const std::size_t part = std::min<std::size_t>(size, std::size_t{1} << 20);
    if (!read_whole_at(from, fromOffset, part, buffer))
        return -1;
    return WriteAt(to, buffer.data(), buffer.size(), toOffset);
}

FileCalls& SystemFileCalls()
{
    static FileCalls calls;
    return calls;
}

bool read_whole_at(int fd, std::int64_t offset, std::size_t length, std::string& bytes)
{
    bytes.resize(length);
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, bytes.data() + got, length - got, offset + static_cast<std::int64_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // End of file sets no errno, so EIO is put there for the caller.
            if (n == 0)
                errno = EIO;
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Searches backwards in chunks of 8 KiB, so a file ending in a whole line needs only one read.
// With Utf16, a length of 11 is taken as 10; a last line feed unit at offset 6 then gives 8.
std::int64_t whole_lines_length(int fd, std::int64_t length, LineUnits units, std::int64_t start)
{
    constexpr std::int64_t kChunk = 8192;
    const std::int64_t step = units == LineUnits::Utf16 ? 2 : 1;
    // A UTF-16 line feed starts at an even offset; an odd last byte is half a unit.
    std::int64_t end = units == LineUnits::Utf16 ? length - length % 2 : length;
    std::string chunk;
    while (end - step >= start) {
        const std::int64_t from = std::max(start, end - kChunk);
        if (!SYSERR_VERIFY_ERR(read_whole_at(fd, from, static_cast<std::size_t>(end - from), chunk)))
            return -1;
        for (std::int64_t at = end - step; at >= from; at -= step) {
            const auto index = static_cast<std::size_t>(at - from);
            if (chunk[index] == '\n' && (units == LineUnits::Bytes || chunk[index + 1] == '\0'))
                return at + step;
        }
        end = from;
    }
    return start;
}

AppendOutcome write_whole_at(int fd, std::string_view bytes, std::int64_t offset, FileCalls& calls)
{
    AppendOutcome outcome;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            calls.WriteAt(fd, bytes.data() + written, bytes.size() - written, offset + static_cast<std::int64_t>(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes no bytes sets no errno. It counts as a full disk, which also
            // keeps the loop from spinning.
            outcome.error = n < 0 ? errno : ENOSPC;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (outcome.error == 0) {
        outcome.complete = true;
        outcome.kept = bytes.size();
        return outcome;
    }
    // What went in of a failed append would end in a broken record: it goes again.
    if (written > 0 && calls.Truncate(fd, offset) != 0) {
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno),
                           "A cut-short write of %zu bytes could not be taken back (%zu bytes stay)", bytes.size(), written);
        outcome.kept = written;
    }
    // The truncation and the logging may have changed errno, so the write's own error is put back.
    errno = outcome.error;
    return outcome;
}

namespace {

// Whether any byte of the word is zero.
constexpr bool HasZeroByte(std::uint64_t word)
{
    // Taking 1 from a zero byte borrows and sets its top bit, while ~word drops bytes that had
    // theirs set before. A borrow can also mark the byte above a zero one, which does not matter
    // to a yes or no answer.
    return ((word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL) != 0;
}

// Whether the eight bytes are ASCII without CR or LF: widened as they are.
bool IsPlainAscii(std::uint64_t word)
{
    return (word & 0x8080808080808080ULL) == 0 && !HasZeroByte(word ^ 0x0D0D0D0D0D0D0D0DULL) &&
           !HasZeroByte(word ^ 0x0A0A0A0A0A0A0A0AULL);
}

// Four bytes, each widened to a 16-bit unit (little-endian, as the words are).
static_assert(std::endian::native == std::endian::little, "the words are read and written little-endian");
constexpr std::uint64_t Widened(std::uint32_t bytes)
{
    // For example 0x44332211 becomes 0x0000443300002211 and then 0x0044003300220011.
    std::uint64_t units = bytes;
    units = (units | (units << 16)) & 0x0000FFFF0000FFFFULL;
    return (units | (units << 8)) & 0x00FF00FF00FF00FFULL;
}

// The text as UTF-16 little-endian units: its line ends as CR LF, or (`oneLine`) each CR or LF as
// a blank; a line end closes what does not end in one.
char* put_utf16(char* out, std::string_view text, bool oneLine)
{
    const auto unit = [&out](char32_t value) {
        *out++ = static_cast<char>(value & 0xFF);
        *out++ = static_cast<char>((value >> 8) & 0xFF);
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Most of a text is plain ASCII: eight characters at a time.
        std::uint64_t word = 0;
        if (pos + sizeof word <= text.size()) {
            std::memcpy(&word, text.data() + pos, sizeof word);
            if (IsPlainAscii(word)) {
                const std::uint64_t units[2] = {Widened(static_cast<std::uint32_t>(word)),
                                                Widened(static_cast<std::uint32_t>(word >> 32))};
                std::memcpy(out, units, sizeof units);
                out += sizeof units;
                pos += sizeof word;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte >= 0x80) {
            char32_t cp = 0;
            // Nothing else in this branch moves pos, so the loop relies on utf8_decode to step
            // past bytes it rejects too.
            if (!utf8_decode(text, pos, cp))
                cp = 0xFFFD;
            if (cp >= 0x10000) {
                // A surrogate pair carries ten bits in each half: 0x1F600 leaves 0xF600, which
                // gives 0xD83D and 0xDE00.
                cp -= 0x10000;
                unit(0xD800 + (cp >> 10));
                unit(0xDC00 + (cp & 0x3FF));
            } else {
                unit(cp);
            }
            continue;
        }
        ++pos;
        if (byte != '\r' && byte != '\n') {
            *out++ = static_cast<char>(byte);
            *out++ = '\0';
            continue;
        }
        if (oneLine) {
            unit(u' ');
            continue;
        }
        // pos is already past the CR, so a following LF is skipped here and the pair makes one
        // line end.
        if (byte == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
        unit(u'\r');
        unit(u'\n');
    }
    // With oneLine a final LF has already become a blank, so the record still needs its own line
    // end.
    if (oneLine || text.empty() || (text.back() != '\r' && text.back() != '\n')) {
        unit(u'\r');
        unit(u'\n');
    }
    return out;
}

}  // namespace

char* put_utf16_lines(char* out, std::string_view text)
{
    return put_utf16(out, text, false);
}

char* put_utf16_record(char* out, std::string_view text)
{
    return put_utf16(out, text, true);
}

void append_utf16_lines(std::string& out, std::string_view text)
{
    const std::size_t at = out.size();
    out.resize(at + utf16_lines_room(text.size()));
    // Cuts the worst-case room down to what was used: two ASCII letters get 12 bytes of room and
    // keep 8, line end included.
    out.resize(static_cast<std::size_t>(put_utf16_lines(out.data() + at, text) - out.data()));
}
