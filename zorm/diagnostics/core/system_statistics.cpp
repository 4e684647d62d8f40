/*
 * Keeps the three global tables of call statistics and finds, adds, zeroes and rebuilds their
 * entries. A resource number leads through the object's copy of the database table to a name, the
 * name through StatsKey to a key, and the key by linear search to an entry. The Set functions for
 * the copies must therefore run before the finders or RebuildTables have anything to work from.
 * Entry numbers are plain positions in a table, so those handed out before a rebuild no longer
 * mean the same records.
 */
#include "zorm/diagnostics/core/system_statistics.h"

#include "support/string_table.h"
#include "zorm/diagnostics/core/statistics_text.h"
#include "zorm/shell/core/frame_services.h"

#include <utility>

std::vector<ChannelStats> ChannelStatsArray_G;
std::vector<LineStats> LineStatsArray_G;
std::vector<DispatcherStats> DispatcherStatsArray_G;
std::atomic<bool> StopStatsRead_G{false};

namespace {

// Hands out a copy, so a caller changes a record by reading it, editing the copy and giving it
// back through SetStats. The -1 that the finders answer for an unknown resource ends here as
// nothing.
template <class Stats>
std::optional<Stats> GetStats(const std::vector<Stats>& table, int entry)
{
    if (entry < 0 || static_cast<std::size_t>(entry) >= table.size())
        return std::nullopt;
    return table[static_cast<std::size_t>(entry)];
}

template <class Stats>
bool SetStats(std::vector<Stats>& table, int entry, Stats stats)
{
    if (entry < 0 || static_cast<std::size_t>(entry) >= table.size())
        return false;
    Stats& kept = table[static_cast<std::size_t>(entry)];
    // The table's own name is moved into the new record before the record overwrites the entry. In
    // the other order the caller's name would replace the key that FindStats searches for.
    stats.m_strName = std::move(kept.m_strName);
    kept = std::move(stats);
    return true;
}

// The name of a defined slot of a copy, null for a slot that is not there or not defined.
template <class Entry>
const std::string* DefinedName(const std::unique_ptr<DbRArray<Entry>>& copy, int index)
{
    if (!copy || index < 0 || static_cast<std::uint32_t>(index) >= copy->GetNumOfObjs())
        return nullptr;
    const Entry& entry = (*copy)[static_cast<std::uint32_t>(index)];
    return entry.m_bIsDefined ? &entry.m_strName.GetCString() : nullptr;
}

// Leads from a record type to its global table, so that AddStats and InitStats can be written
// once. The general form has no body: a new record type needs its own specialization.
template <class Stats>
std::vector<Stats>& LiveTable();
template <>
std::vector<ChannelStats>& LiveTable<ChannelStats>()
{
    return ChannelStatsArray_G;
}
template <>
std::vector<LineStats>& LiveTable<LineStats>()
{
    return LineStatsArray_G;
}
template <>
std::vector<DispatcherStats>& LiveTable<DispatcherStats>()
{
    return DispatcherStatsArray_G;
}

// Appends without looking for an equal key, and stores the key as given, so callers pass it
// through StatsKey first or FindStats will not match it. With three entries in the table the new
// one is number 3. The append may move the records, so references into the table do not survive
// it.
template <class Stats>
int AddStats(const std::string& key)
{
    std::vector<Stats>& table = LiveTable<Stats>();
    table.emplace_back();
    table.back().m_strName = key;
    return static_cast<int>(table.size()) - 1;
}

template <class Stats, class Entry>
void InitStats(int entry, const std::unique_ptr<DbRArray<Entry>>& copy, int index)
{
    std::vector<Stats>& table = LiveTable<Stats>();
    if (entry < 0 || static_cast<std::size_t>(entry) >= table.size())
        return;
    Stats zeroed;
    // Unlike DefinedName this does not ask whether the slot is defined: a slot that exists gives
    // its name either way, and only a missing copy or slot gives the blank.
    const bool named = copy && index >= 0 && static_cast<std::uint32_t>(index) < copy->GetNumOfObjs();
    zeroed.m_strName = StatsKey(named ? (*copy)[static_cast<std::uint32_t>(index)].m_strName.GetCString() : " ");
    table[static_cast<std::size_t>(entry)] = std::move(zeroed);
}

// Two defined resources with the same key get an entry each here, and FindStats then answers the
// first of them. Slots beyond the end of a shorter copy come back from DefinedName as null and are
// passed over.
template <class Stats, class Entry>
void AppendDefined(const std::unique_ptr<DbRArray<Entry>>& copy, int resources)
{
    if (!copy)
        return;
    for (int index = 0; index < resources; ++index) {
        if (const std::string* name = DefinedName(copy, index))
            AddStats<Stats>(StatsKey(*name));
    }
}

}  // namespace

void LoadStatisticsStrings()
{
    StringTable& table = StringTable::Program();
    // Row n of a list gets the id first + n, so the third line row gets 399 + 2 = 401. The groups
    // adjoin (391 to 398, 399 to 411, 412 to 430), so a list longer than its row count would write
    // into the ids that follow.
    const auto load = [&table](unsigned first, const std::vector<std::string>& rows) {
        for (std::size_t row = 0; row < rows.size(); ++row)
            table.Set(first + static_cast<unsigned>(row), rows[row]);
    };
    load(kFirstChannelRowId, StatisticsRowNames(kStatsChannels));
    load(kFirstLineRowId, StatisticsRowNames(kStatsLines));
    load(kFirstDispatcherRowId, StatisticsRowNames(kStatsDispatchers));
    table.Set(kStatsCorruptedId, kStatsCorruptedText);
    table.Set(kStatsAvailableId, kStatsAvailableText);
    table.Set(kStatsColumnsId, kStatsColumnsText);
}

std::optional<ChannelStats> GetChannelStats(int entry)
{
    return GetStats(ChannelStatsArray_G, entry);
}

std::optional<LineStats> GetLineStats(int entry)
{
    return GetStats(LineStatsArray_G, entry);
}

std::optional<DispatcherStats> GetDispatcherStats(int entry)
{
    return GetStats(DispatcherStatsArray_G, entry);
}

bool SetChannelStats(int entry, const ChannelStats& stats)
{
    return SetStats(ChannelStatsArray_G, entry, stats);
}

bool SetLineStats(int entry, const LineStats& stats)
{
    return SetStats(LineStatsArray_G, entry, stats);
}

bool SetDispatcherStats(int entry, const DispatcherStats& stats)
{
    return SetStats(DispatcherStatsArray_G, entry, stats);
}

int FindStatsName(const std::vector<std::string>& names, const std::string& name)
{
    // The index is tested before it is lowered, so the unsigned count stops at 0 without wrapping:
    // three names are visited as 2, 1, 0, and an empty list goes straight to -1.
    for (std::size_t index = names.size(); index-- > 0;) {
        if (names[index] == name)
            return static_cast<int>(index);
    }
    return -1;
}

SystemStatistics::SystemStatistics()
{
    // The strings must be in the table before the rows and the header are read back from it below.
    LoadStatisticsStrings();
    const StringTable& table = StringTable::Program();
    const auto rows = [&table](unsigned first, int count) {
        std::vector<std::string> names;
        for (int row = 0; row < count; ++row)
            names.push_back(table.Get(first + static_cast<unsigned>(row)));
        return names;
    };
    m_astrChannelRows = rows(kFirstChannelRowId, kChannelRows);
    m_astrLineRows = rows(kFirstLineRowId, kLineRows);
    m_astrDispatcherRows = rows(kFirstDispatcherRowId, kDispatcherRows);
    m_strHeader = table.Get(kStatsAvailableId) + table.Get(kStatsColumnsId);
    // One zero cell for each column, every cell led by a tab, and a single line feed after the
    // last.
    for (int field = 0; field < kStatsColumns; ++field)
        m_strZeroRow += "\t0      ";
    m_strZeroRow += '\n';
    // A new object leaves period reads stopped, so a read has to clear the flag first. The flag is
    // global: making another object also stops a read under way.
    StopStatsRead_G = true;
}

SystemStatistics::~SystemStatistics() = default;

// The object works on its own copy, so later changes to the caller's table show only after another
// call. The live entries are not touched here.
void SystemStatistics::SetChannels(const DbRArray<DbChannel>& channels)
{
    m_pChannels = std::make_unique<DbRArray<DbChannel>>(channels);
}

void SystemStatistics::SetLines(const DbRArray<DbLine>& lines)
{
    m_pLines = std::make_unique<DbRArray<DbLine>>(lines);
}

void SystemStatistics::SetConsoles(const DbRArray<DbConsole>& consoles)
{
    m_pConsoles = std::make_unique<DbRArray<DbConsole>>(consoles);
}

// The search runs over `table`, but a missing key is appended to the live table of the record
// type. Callers must pass that same table, or the number answered would not belong to it.
template <class Stats>
int SystemStatistics::FindStats(std::vector<Stats>& table, const std::string* name)
{
    if (!name)
        return -1;
    const std::string key = StatsKey(*name);
    for (std::size_t entry = 0; entry < table.size(); ++entry) {
        if (table[entry].m_strName == key)
            return static_cast<int>(entry);
    }
    return AddStats<Stats>(key);
}

int SystemStatistics::FindChannelStats(int channel)
{
    // A number past the database's limit becomes -1, which DefinedName refuses, even if the copy
    // should hold more slots than that.
    return FindStats(ChannelStatsArray_G, DefinedName(m_pChannels, channel < int(Dbase::kChannels) ? channel : -1));
}

int SystemStatistics::FindLineStats(int line)
{
    return FindStats(LineStatsArray_G, DefinedName(m_pLines, line < int(Dbase::kLines) ? line : -1));
}

int SystemStatistics::FindDispatcherStats(int console)
{
    return FindStats(DispatcherStatsArray_G, DefinedName(m_pConsoles, console < int(Dbase::kConsoles) ? console : -1));
}

int SystemStatistics::AddChannelStats(const std::string& key)
{
    return AddStats<ChannelStats>(key);
}

int SystemStatistics::AddLineStats(const std::string& key)
{
    return AddStats<LineStats>(key);
}

int SystemStatistics::AddDispatcherStats(const std::string& key)
{
    return AddStats<DispatcherStats>(key);
}

void SystemStatistics::InitChannelStats(int entry, int channel)
{
    // A channel out of range still zeroes the entry, which then carries the blank name; only an
    // entry outside the table leaves everything as it was.
    InitStats<ChannelStats>(entry, m_pChannels, channel < int(Dbase::kChannels) ? channel : -1);
}

void SystemStatistics::InitLineStats(int entry, int line)
{
    InitStats<LineStats>(entry, m_pLines, line < int(Dbase::kLines) ? line : -1);
}

void SystemStatistics::InitDispatcherStats(int entry, int console)
{
    InitStats<DispatcherStats>(entry, m_pConsoles, console < int(Dbase::kConsoles) ? console : -1);
}

void SystemStatistics::RebuildTables()
{
    ChannelStatsArray_G.clear();
    LineStatsArray_G.clear();
    DispatcherStatsArray_G.clear();
    // The central processor has begun a new period: the next hour's counters are new ones.
    m_mergedHour.reset();
    // Without a document the tables stay empty, and the finders append entries later as resources
    // are looked up.
    if (!ZormFrame::Doc())
        return;
    AppendDefined<ChannelStats>(m_pChannels, int(Dbase::kChannels));
    AppendDefined<LineStats>(m_pLines, int(Dbase::kLines));
    AppendDefined<DispatcherStats>(m_pConsoles, int(Dbase::kConsoles));
}
