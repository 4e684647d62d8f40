// Appending whole records to a file of lines, so that a reader (or the next start after a crash)
// never finds half a record: the bytes of an append go out in one write at the file's end, a
// write cut short (a full disk) is taken back, and a last line left unfinished by a writer killed
// in the middle of its write is found, so that it can be cut off before the next append.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The system calls by which the appending writers change a file. A test puts a fake in their
// place (a disk that fills up); everything else uses the system's.
class FileCalls {
public:
    virtual ~FileCalls() = default;
    // As pwrite: the bytes written (short when the disk is full), or -1 with errno.
    virtual ssize_t WriteAt(int fd, const void* data, std::size_t size, std::int64_t offset);
    // As ftruncate: 0, or -1 with errno.
    virtual int Truncate(int fd, std::int64_t length);
    // Copies `size` bytes from one file to another within the kernel where it can (as
    // copy_file_range), else through a buffer: the bytes copied (short when the disk is full), or
    // -1 with errno.
    virtual ssize_t CopyRange(int from, std::int64_t fromOffset, int to, std::int64_t toOffset, std::size_t size);
};

// The system's calls.
FileCalls& SystemFileCalls();

// How a file's lines end: a line feed byte, or a UTF-16 little-endian line feed unit (at an even
// offset).
enum class LineUnits { Bytes, Utf16 };

// Reads `length` bytes of the file from `offset` into `bytes`; false when they cannot all be read
// (errno; a file shorter than that gives EIO).
bool read_whole_at(int fd, std::int64_t offset, std::size_t length, std::string& bytes);

// The length of the file's first `length` bytes up to the end of its last whole line: the
// offset just after its last line feed at or beyond `start` (the start of the lines, after a
// byte-order mark), or `start` when there is none. -1 when the file cannot be read (logged).
std::int64_t whole_lines_length(int fd, std::int64_t length, LineUnits units, std::int64_t start);

// What an append left in the file.
struct AppendOutcome {
    bool complete = false;
    // The bytes of the append that stay in the file: all of them, or none when a failed write
    // was taken back, or the part written when even the taking back failed (logged).
    std::size_t kept = 0;
    // The errno of the failure (0 when complete).
    int error = 0;
};

// Writes the bytes at `offset`, the end of the file's whole lines, in one call (a write cut short
// goes on with the rest, as the disk may take it after all). When a write fails the file is cut
// back to `offset`, so it holds none of the bytes.
AppendOutcome write_whole_at(int fd, std::string_view bytes, std::int64_t offset, FileCalls& calls);

// Appends the text's lines as UTF-16 little-endian bytes to `out`: each CR, LF or CR LF of the
// text becomes CR LF, and a line end is added when the text does not end with one (an empty text
// is one empty line).
void append_utf16_lines(std::string& out, std::string_view text);
// The same into a buffer with room for utf16_lines_room(text.size()) bytes: the end of what was
// put there.
char* put_utf16_lines(char* out, std::string_view text);
// One record as one line, as put_utf16_lines puts it, but each CR or LF inside the text as a
// blank: a reader, or a writer cutting a file back to its last line end, never finds part of a
// record.
char* put_utf16_record(char* out, std::string_view text);
constexpr std::size_t utf16_lines_room(std::size_t textBytes)
{
    // A lone CR or LF takes four bytes, any other byte of the text at most two.
    return 4 * textBytes + 4;
}
