#include "support/kept_records.h"

#include "support/shared_file.h"
#include "support/syserrx.h"

#include <numeric>

KeptRecords::KeptRecords(std::string what, std::string pendingName)
    : m_what(std::move(what)), m_pendingName(std::move(pendingName))
{
}

void KeptRecords::TakeFromLastStop()
{
    if (m_pendingName.empty() || m_lateTotal != 0)
        return;
    std::map<std::string, std::deque<std::string>> late;
    for (PendingRecord& record : read_pending_records(m_pendingName)) {
        if (record.size() != 2)
            continue;
        late[record[0]].push_back(std::move(record[1]));
        ++m_lateLeft[record[0]];
        ++m_lateTotal;
    }
    for (auto& [path, records] : late) {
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
    return change;
}

KeptRecords::Change KeptRecords::WriteFile(const std::string& path, std::deque<std::string>& records,
                                           const Write& write)
{
    const std::string text = std::accumulate(records.begin(), records.end(), std::string());
    int error = 0;
    if (write(path, text, error)) {
        CountWrittenLate(path, records.size());
        const std::size_t written = records.size();
        records.clear();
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
    std::size_t count = 0;
    for (const auto& [path, records] : m_kept)
        count += records.size();
    return count;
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
