#include "support/kept_records.h"

#include "support/shared_file.h"
#include "support/syserrx.h"

#include <sys/stat.h>

#include <algorithm>
#include <numeric>

KeptRecords::KeptRecords(std::string what, std::string pendingName)
    : m_what(std::move(what)), m_pendingName(std::move(pendingName)), m_clock(&platform::DefaultClock())
{
}

void KeptRecords::TakeFromLastStop()
{
    if (m_pendingName.empty() || m_lateTotal != 0)
        return;
    std::map<std::string, std::deque<std::string>> late;
    const auto fileOf = [](const PendingRecord& record) {
        return record.size() == 2 ? record[0] : std::string();
    };
    for (PendingRecord& record : read_late_records(m_pendingName, m_what, fileOf)) {
        if (!fileOf(record).empty())
            late[record[0]].push_back(std::move(record[1]));
    }
    for (auto& [path, records] : late) {
        m_lateLeft[path] = records.size();
        m_lateTotal += records.size();
        std::deque<std::string>& kept = m_kept[path];
        kept.insert(kept.begin(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
    }
}

KeptRecords::Change KeptRecords::Add(const std::string& path, std::string text, const Write& write)
{
    m_kept[path].push_back(std::move(text));
    return WriteKept(write);
}

KeptRecords::Change KeptRecords::WriteKept(const Write& write)
{
    Change change = Change::None;
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        const Change fileChange = WriteFile(it->first, it->second, write);
        if (fileChange == Change::Failed || (fileChange == Change::WorksAgain && change == Change::None))
            change = fileChange;
        it = it->second.empty() ? m_kept.erase(it) : std::next(it);
    }
    if (change != Change::Failed)
        return change;
    // Failures that come and go (a name taken and freed again and again) are logged each time,
    // but the user is not asked to look more often than once a minute.
    const std::int64_t now = m_clock->NowMs();
    if (m_lastBoxMs && now - *m_lastBoxMs < kBoxIntervalMs)
        return Change::None;
    m_lastBoxMs = now;
    return Change::Failed;
}

KeptRecords::Change KeptRecords::WriteFile(const std::string& path, std::deque<std::string>& records,
                                           const Write& write)
{
    int error = 0;
    m_writing = &path;
    const std::size_t written = std::min(write(path, records, error), records.size());
    m_writing = nullptr;
    if (written != 0) {
        CountWrittenLate(path, written);
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(written));
    }
    if (records.empty()) {
        if (m_failing.erase(path) == 0)
            return Change::None;
        SYSERR_PRINT(3, "The %s [%s] is written again; the %zu records kept for it went in.", m_what.c_str(),
                     path.c_str(), written);
        return Change::WorksAgain;
    }
    if (!m_failing.insert(path).second)
        return Change::None;
    SYSERR_PRINT(4, "The %s [%s] could not be written: %s. Its records are kept until it can be.", m_what.c_str(),
                 path.c_str(), shared_file_refusal(error).c_str());
    return Change::Failed;
}

std::int64_t KeptRecords::AppendStart(int fd, const std::string& path, std::int64_t length, LineUnits units,
                                      std::int64_t start, const std::string& what, FileCalls& calls)
{
    const std::int64_t whole = cut_to_whole_lines(fd, length, units, start, what, calls);
    if (whole < 0 || !m_cutRecord || m_cutRecord->path != path)
        return whole;
    std::optional<Placed> cut = std::move(m_cutRecord);
    m_cutRecord.reset();
    struct stat status {};
    if (whole <= cut->offset ||
        whole - cut->offset > static_cast<std::int64_t>(cut->bytes.size()) || ::fstat(fd, &status) != 0 ||
        status.st_dev != cut->device || status.st_ino != cut->inode)
        return whole;
    // The whole lines of a record of several lines that a full disk cut short, when nothing came
    // after them: they are no record, and go before the next append.
    std::string there;
    const auto size = static_cast<std::size_t>(whole - cut->offset);
    if (!read_whole_at(fd, cut->offset, size, there) || there != std::string_view(cut->bytes).substr(0, size))
        return whole;
    if (calls.Truncate(fd, cut->offset) != 0) {
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno), "The part of a record in the %s could not be cut.",
                           what.c_str());
        m_cutRecord = std::move(cut);
        return -1;
    }
    SYSERR_PRINT(3, "The %s held %zu bytes of a record cut short; they are taken off.", what.c_str(), size);
    return cut->offset;
}

std::size_t KeptRecords::AppendRecords(int fd, const std::string& path, std::int64_t at, std::string_view lead,
                                       const std::vector<std::string>& records, FileCalls& calls, int& error)
{
    std::string bytes(lead);
    std::vector<std::size_t> ends;
    for (const std::string& record : records) {
        bytes += record;
        ends.push_back(bytes.size());
    }
    Placed placed = place_write(fd, path, at, std::move(bytes));
    const auto late = m_writing ? m_lateLeft.find(*m_writing) : m_lateLeft.end();
    if (late != m_lateLeft.end()) {
        placed.ends.assign(ends.begin(), ends.begin() + static_cast<std::ptrdiff_t>(std::min(late->second, ends.size())));
        NoteLateWrite(placed);
    }
    const AppendOutcome outcome = write_whole_at(fd, placed.bytes, at, calls);
    if (outcome.complete)
        return records.size();
    error = outcome.error;
    const std::size_t whole = static_cast<std::size_t>(
        std::count_if(ends.begin(), ends.end(), [&](std::size_t end) { return end <= outcome.kept; }));
    // What stays beyond the last whole record (or the header) is taken off at the next append.
    std::size_t kept = whole != 0 ? ends[whole - 1] : 0;
    if (whole == 0 && outcome.kept >= lead.size())
        kept = lead.size();
    if (outcome.kept > kept) {
        placed.offset = at + static_cast<std::int64_t>(kept);
        placed.bytes = placed.bytes.substr(kept, outcome.kept - kept);
        placed.ends.clear();
        m_cutRecord = std::move(placed);
    }
    return whole;
}

void KeptRecords::NoteLateWrite(const Placed& write)
{
    std::vector<PendingRecord> records;
    for (const auto& [path, left] : m_lateLeft) {
        const auto kept = m_kept.find(path);
        if (kept == m_kept.end())
            continue;
        for (std::size_t i = 0; i < left && i < kept->second.size(); ++i)
            records.push_back({path, kept->second[i]});
    }
    save_pending_records_noting(m_pendingName, std::move(records), write);
}

void KeptRecords::CountWrittenLate(const std::string& path, std::size_t written)
{
    const auto late = m_lateLeft.find(path);
    if (late == m_lateLeft.end())
        return;
    late->second -= std::min(late->second, written);
    if (late->second == 0)
        m_lateLeft.erase(late);
    if (!m_lateLeft.empty())
        return;
    SYSERR_PRINT(3, "%zu %s records kept at the last stop were written late.", m_lateTotal, m_what.c_str());
    m_lateTotal = 0;
    remove_pending_records(m_pendingName);
}

std::size_t KeptRecords::Count() const
{
    return std::accumulate(m_kept.begin(), m_kept.end(), std::size_t{0},
                           [](std::size_t count, const auto& file) { return count + file.second.size(); });
}

void KeptRecords::KeepForNextStart()
{
    std::vector<PendingRecord> records;
    for (const auto& [path, texts] : m_kept) {
        for (const std::string& text : texts)
            records.push_back({path, text});
    }
    if (m_pendingName.empty()) {
        if (!records.empty())
            SYSERR_PRINT(4, "%zu %s records could not be written and are lost.", records.size(), m_what.c_str());
        return;
    }
    if (records.empty() && m_lateTotal == 0)
        return;
    m_kept.clear();
    m_failing.clear();
    m_lateLeft.clear();
    m_lateTotal = 0;
    if (!save_pending_records(m_pendingName, records)) {
        SYSERR_PRINT(4, "%zu %s records could not be written and are lost.", records.size(), m_what.c_str());
        return;
    }
    if (!records.empty())
        SYSERR_PRINT(3, "%zu %s records could not be written; they are kept for the next start.", records.size(),
                     m_what.c_str());
}
