/*
 * Keeps a writer's unwritten records across a stop, as one string of counted fields that replaces
 * the pending file whole and is parsed back whole or not at all. A note of a write under way
 * travels in the same file as one more record, told apart by its empty first field. The order
 * matters: the note is saved before the append it describes, and the pending file is removed only
 * after that append. At the next start the noted bytes are compared with the target file, and the
 * records found there are dropped from the list.
 */
#include "support/pending_records.h"

#include "platform/runtime_folder.h"
#include "support/appendfile.h"
#include "support/atomicfile.h"
#include "support/scoped_handle.h"
#include "support/syserrx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

// The first field of the note of a placed write (a record's first field is its file, never empty).
const std::string kNoteTag;
// Tag, path, device, inode, offset, bytes and ends, in that order: save_pending_records_noting
// writes them and ReadNote indexes them, so both must change together.
constexpr std::size_t kNoteFields = 7;

// The whole text must be digits: "12x", "-1" and an empty text are all refused.
bool ParseNumber(std::string_view text, std::uint64_t& number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

// {5, 12} becomes "5,12"; an empty list becomes an empty text, which SplitNumbers reads back as an
// empty list.
std::string JoinNumbers(const std::vector<std::size_t>& numbers)
{
    std::string text;
    for (const std::size_t number : numbers) {
        if (!text.empty())
            text += ',';
        text += std::to_string(number);
    }
    return text;
}

bool SplitNumbers(std::string_view text, std::vector<std::size_t>& numbers)
{
    while (!text.empty()) {
        // The last number has no comma after it, so the end of the text stands in for one. With
        // "5,12" the first round takes "5" and leaves "12", the second takes "12" and leaves
        // nothing.
        const std::size_t comma = std::min(text.find(','), text.size());
        std::uint64_t number = 0;
        if (!ParseNumber(text.substr(0, comma), number))
            return false;
        numbers.push_back(static_cast<std::size_t>(number));
        text.remove_prefix(std::min(comma + 1, text.size()));
    }
    return true;
}

// The write a record notes; none when it is no note.
std::optional<PlacedWrite> ReadNote(PendingRecord& record)
{
    std::uint64_t offset = 0;
    PlacedWrite note;
    // The size is tested first, which makes the indexes after it valid. Nothing is moved out of
    // the record until every test has passed, so the caller can still keep a record that turns out
    // to be no note.
    if (record.size() != kNoteFields || record[0] != kNoteTag || !ParseNumber(record[2], note.device) ||
        !ParseNumber(record[3], note.inode) || !ParseNumber(record[4], offset) || !SplitNumbers(record[6], note.ends))
        return std::nullopt;
    note.path = std::move(record[1]);
    note.offset = static_cast<std::int64_t>(offset);
    note.bytes = std::move(record[5]);
    return note;
}

// The pending file's path, its folder made private first; empty (logged) when the user has none.
std::string PendingPath(const std::string& name)
{
    std::string folder;
    if (const int error = platform::StateFolder(folder)) {
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(-error), "The folder for kept records could not be had");
        return {};
    }
    return folder + "/" + name + ".pending";
}

// Each record: its number of fields, then each field's length and bytes, every number on a line
// of its own.
void PutNumber(std::string& out, std::size_t number)
{
    out += std::to_string(number);
    out += '\n';
}

// On success the view starts just after the line break; on failure it is unchanged.
bool TakeNumber(std::string_view& in, std::size_t& number)
{
    const std::size_t end = in.find('\n');
    if (end == std::string_view::npos || end == 0)
        return false;
    const auto [stop, error] = std::from_chars(in.data(), in.data() + end, number);
    if (error != std::errc() || stop != in.data() + end)
        return false;
    in.remove_prefix(end + 1);
    return true;
}

// Lengths rather than separators delimit the fields, so a field may hold line breaks: "2", "1",
// "a3", "b", "c" on successive lines is one record with the fields "a" and "b\nc".
bool Parse(std::string_view in, std::vector<PendingRecord>& records)
{
    while (!in.empty()) {
        std::size_t fields = 0;
        if (!TakeNumber(in, fields) || fields > in.size())
            return false;
        PendingRecord record;
        for (std::size_t i = 0; i < fields; ++i) {
            std::size_t length = 0;
            // A length beyond what is left means the file was cut short; substr would quietly
            // shorten the field instead.
            if (!TakeNumber(in, length) || length > in.size())
                return false;
            record.emplace_back(in.substr(0, length));
            in.remove_prefix(length);
        }
        records.push_back(std::move(record));
    }
    return true;
}

}  // namespace

bool save_pending_records(const std::string& name, const std::vector<PendingRecord>& records)
{
    if (records.empty()) {
        remove_pending_records(name);
        return true;
    }
    const std::string path = PendingPath(name);
    if (path.empty())
        return false;
    std::string bytes;
    for (const PendingRecord& record : records) {
        PutNumber(bytes, record.size());
        for (const std::string& field : record) {
            PutNumber(bytes, field.size());
            bytes += field;
        }
    }
    return write_file_atomically(path, bytes, 0600);
}

std::vector<PendingRecord> read_pending_records(const std::string& name)
{
    const std::string path = PendingPath(name);
    if (path.empty())
        return {};
    // O_NONBLOCK keeps the open from waiting when a pipe stands at this path; the check for a
    // plain file then turns it away.
    const ScopedHandle file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno != ENOENT)
            SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno), "The kept records [%s] could not be read",
                               path.c_str());
        return {};
    }
    struct stat status {};
    // The facts come from the open descriptor, not the path, so the file checked is the file read.
    if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        SYSERR_PRINT(4, "The kept records [%s] are not a plain file of the user's; left alone.", path.c_str());
        return {};
    }
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t read = ::read(file.Get(), bytes.data() + got, bytes.size() - got);
        if (read < 0 && errno == EINTR)
            continue;
        // An error or an early end leaves `got` short of the size, which the test after the loop
        // reports.
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    std::vector<PendingRecord> records;
    // Records parsed before the damage are not returned either.
    if (got != bytes.size() || !Parse(bytes, records)) {
        SYSERR_PRINT(4, "The kept records [%s] could not be read whole; left alone.", path.c_str());
        return {};
    }
    return records;
}

void remove_pending_records(const std::string& name)
{
    const std::string path = PendingPath(name);
    if (!path.empty() && ::unlink(path.c_str()) != 0 && errno != ENOENT)
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno), "The kept records [%s] could not be removed",
                           path.c_str());
}

PlacedWrite place_write(int fd, const std::string& path, std::int64_t offset, std::string bytes,
                        std::vector<std::size_t> ends)
{
    PlacedWrite write{.path = path, .offset = offset, .bytes = std::move(bytes), .ends = std::move(ends)};
    struct stat status {};
    if (::fstat(fd, &status) == 0) {
        write.device = status.st_dev;
        write.inode = status.st_ino;
    }
    return write;
}

// Counts the leading records whose bytes match the file exactly. The size test also keeps the
// subtraction below it above zero.
std::size_t placed_records_found(const PlacedWrite& write)
{
    const ScopedHandle file(::open(write.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_dev != write.device || status.st_ino != write.inode || status.st_size <= write.offset)
        return 0;
    // A write cut off midway leaves fewer bytes than were noted, and later appends leave more;
    // only the overlap is compared.
    const std::size_t there = std::min(write.bytes.size(), static_cast<std::size_t>(status.st_size - write.offset));
    std::string bytes;
    if (!read_whole_at(file.Get(), write.offset, there, bytes))
        return 0;
    const std::size_t same =
        static_cast<std::size_t>(std::mismatch(bytes.begin(), bytes.end(), write.bytes.begin()).first - bytes.begin());
    // An end is the count of bytes up to and including its record. With ends 3, 6 and 9 and 7
    // matching bytes the answer is 2: the third record is only partly there and must be written
    // again.
    return static_cast<std::size_t>(
        std::count_if(write.ends.begin(), write.ends.end(), [same](std::size_t end) { return end <= same; }));
}

bool save_pending_records_noting(const std::string& name, std::vector<PendingRecord> records,
                                 const PlacedWrite& write)
{
    records.push_back({kNoteTag, write.path, std::to_string(write.device), std::to_string(write.inode),
                       std::to_string(write.offset), write.bytes, JoinNumbers(write.ends)});
    return save_pending_records(name, records);
}

std::vector<PendingRecord> read_late_records(const std::string& name, const std::string& what,
                                             const std::function<std::string(const PendingRecord&)>& fileOf)
{
    std::vector<PendingRecord> records;
    std::optional<PlacedWrite> noted;
    for (PendingRecord& record : read_pending_records(name)) {
        if (std::optional<PlacedWrite> note = ReadNote(record))
            noted = std::move(note);
        else
            records.push_back(std::move(record));
    }
    if (!noted)
        return records;
    // The last run may have been stopped between putting records in and removing the pending
    // file: those its file holds where they were going are not written again.
    const std::size_t there = placed_records_found(*noted);
    std::size_t found = 0;
    std::vector<PendingRecord> left;
    for (PendingRecord& record : records) {
        // Records for other files stay and do not use up the count. With 2 found in A and records
        // for A, B, A, A, the first and third go and B, A remain. This needs the noted ends to
        // follow the order of that file's records.
        if (found < there && fileOf(record) == noted->path)
            ++found;
        else
            left.push_back(std::move(record));
    }
    records = std::move(left);
    if (found != 0)
        SYSERR_PRINT(3, "%zu %s records kept at the last stop were found in [%s] already.", found, what.c_str(),
                     noted->path.c_str());
    // While records remain, the pending file keeps its old contents, note included, until the
    // caller saves or removes it.
    if (records.empty())
        remove_pending_records(name);
    return records;
}
