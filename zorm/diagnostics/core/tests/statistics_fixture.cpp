/*
 * Gives the statistics tests a clean shared state and the helpers to compare their files. The live
 * tables, the settings and the services holder are process-wide, so a StatsScope resets them at
 * both ends of its life. Load must run before a test asks for entries by resource, because it
 * fills the system database from one built by StatsDbase and then refreshes the statistics from
 * it. ReadLines and RowLine serve the text side.
 */
#include "statistics_fixture.h"

#include "zorm/diagnostics/core/statistics_text.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace stats_test {

namespace {

void ClearLiveTables()
{
    ChannelStatsArray_G.clear();
    LineStatsArray_G.clear();
    DispatcherStatsArray_G.clear();
}

// The table gets its full slot count first, so a slot can be filled by its number in any order.
template <class Entry>
void Define(DbRArray<Entry>& table, std::uint32_t slots, const Named& named)
{
    table.SetNumOfObjs(slots);
    for (const auto& [slot, name] : named) {
        Entry entry;
        entry.m_strName = name;
        entry.m_bIsDefined = true;
        table.SetAt(static_cast<std::uint32_t>(slot), entry);
    }
}

}  // namespace

Dbase StatsDbase(const Named& channels, const Named& lines, const Named& consoles)
{
    Dbase dbase;
    Define(dbase.m_ChnsAr, Dbase::kChannels, channels);
    Define(dbase.m_PhoneLineAr, Dbase::kLines, lines);
    Define(dbase.m_CslsAr, Dbase::kConsoles, consoles);
    return dbase;
}

// The zone member has set TZ before this body runs, so tzset picks up UTC before a test computes a
// time.
StatsScope::StatsScope(const std::string& name) : folders(name)
{
    ::tzset();
    ClearLiveTables();
    sZORMSettings = ZORMSettings{};
    SetDiagnosticsServices(&services);
    EXPECT_TRUE(doc.OnNewDocument());
}

StatsScope::~StatsScope()
{
    // The holder was given the address of a member, so it must let go before the members are
    // destroyed.
    SetDiagnosticsServices(nullptr);
    ClearLiveTables();
    sZORMSettings = ZORMSettings{};
}

void StatsScope::Load(const Dbase& dbase, bool rebuild)
{
    doc.SetAppDbase(dbase);
    doc.ReallocSysDbase();
    doc.SyncSysDbaseWithAppDbase();
    ASSERT_TRUE(doc.IsSysDbaseLoaded());
    doc.RefreshStatisticsConsoles(rebuild);
    doc.RefreshStatisticsLines(rebuild);
    doc.RefreshStatisticsChannels(rebuild);
}

std::string StatsScope::StatsFolder() const
{
    return GetDataFolder(kStatisticsFolder);
}

FileLines ReadLines(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    FileLines result;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find('\n', at);
        // A line feed at the start of a line has no carriage return of its own, and testing that
        // first also avoids reading before the string. "a\r\nb" yields "a" and "b" with crlf
        // false, because the last line has no ending. A file that cannot be opened yields no lines
        // and leaves crlf true.
        if (end == std::string::npos || end == at || bytes[end - 1] != '\r') {
            result.crlf = false;
            result.lines.push_back(bytes.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos)
                break;
        } else {
            result.lines.push_back(bytes.substr(at, end - 1 - at));
        }
        at = end + 1;
    }
    return result;
}

std::string RowLine(const std::string& name, const std::vector<std::string>& values)
{
    std::string line = "\t" + name;
    for (const std::string& value : values)
        line += "\t" + FormatStatsField(std::stoll(value));
    return line;
}

}  // namespace stats_test
