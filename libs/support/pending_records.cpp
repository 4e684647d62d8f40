#include "support/pending_records.h"

#include "platform/runtime_folder.h"
#include "support/atomicfile.h"
#include "support/scoped_handle.h"
#include "support/syserrx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>

namespace {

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

bool Parse(std::string_view in, std::vector<PendingRecord>& records)
{
    while (!in.empty()) {
        std::size_t fields = 0;
        if (!TakeNumber(in, fields) || fields > in.size())
            return false;
        PendingRecord record;
        for (std::size_t i = 0; i < fields; ++i) {
            std::size_t length = 0;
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
    const ScopedHandle file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno != ENOENT)
            SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno), "The kept records [%s] could not be read",
                               path.c_str());
        return {};
    }
    struct stat status {};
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
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    std::vector<PendingRecord> records;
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
