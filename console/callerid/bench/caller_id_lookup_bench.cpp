// Naming a caller from a local directory of 12,000 entries, as every caller report does: a look-up
// that finds its entry and one that finds none, each against a pass over the working table (the
// way a look-up went before the table kept its index) measured in the same run.
#include "console/callerid/caller_id_db.h"
#include "console/callerid/caller_id_table.h"
#include "console/code/console_settings.h"
#include "console/testing/console_folders.h"
#include "ibpp/caller_id_recordset.h"
#include "support/data_management_tools.h"
#include "support/stdstringx.h"
#include "testing/scratch_folder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 12000;
const char* const kTypes[] = {"Zef Unit", "Mobile", "Portable", "DTMF"};

CallerIDRecord EntryNumber(int n)
{
    char id[16];
    std::snprintf(id, sizeof id, "%05X", n * 7);
    return CallerIDRecord{"Unit " + std::to_string(n), kTypes[n % 4], id, n % 9 == 0 ? CallerIDRecord::kAnyChannel : n % 16,
                          n + 1};
}

// A local directory of kEntries entries in a scratch data root, opened once for all benchmarks.
class Directory {
public:
    Directory()
    {
        std::filesystem::create_directories(m_root.path() / "Kestrova/QVS 9700/Config/Dispatch_Console");
        std::filesystem::create_directories(m_root.path() / "Kestrova/QVS 9700/Backup");
        sConsoleSettings.SetDefaults();
        sConsoleSettings.SetCallerIdDatabaseType(ConsoleSettings::kCallerIdDatabaseLocal);
        sConsoleSettings.SetLocalFileName("callers.xml");
        std::vector<CallerIDRecord> entries;
        for (int n = 0; n < kEntries; ++n)
            entries.push_back(EntryNumber(n));
        WriteCallerIdRecordset(GetConsoleDataFolder(5) + "/callers.xml", entries, CallerIdColumns::withRecordId);
        m_directory = std::make_unique<CallerIDDB>();
        m_directory->Open();
        for (const CallerIDRecord& entry : entries)
            AppendCallerIDRow(m_table, entry);
    }

    CallerIDDB* Get() { return m_directory && m_directory->IsAvailable() ? m_directory.get() : nullptr; }
    const CallerIDTable& Table() const { return m_table; }

private:
    test_util::ScratchFolder m_root{"qvs-callerid-bench"};
    ScopedConsoleFolders m_folders{m_root.path()};
    std::unique_ptr<CallerIDDB> m_directory;
    CallerIDTable m_table;
};

Directory& TheDirectory()
{
    static Directory directory;
    return directory;
}

// The query of a caller report: the entry numbered `n`, or an ID no entry has.
CallerIDRecord Query(bool hit, int n)
{
    CallerIDRecord query = EntryNumber(n);
    query.alias.clear();
    if (!hit)
        query.id = "FFFFF";
    if (query.channel == CallerIDRecord::kAnyChannel)
        query.channel = 3;
    return query;
}

void BM_FindAlias(benchmark::State& state)
{
    CallerIDDB* directory = TheDirectory().Get();
    if (!directory) {
        state.SkipWithError("the directory did not open");
        return;
    }
    const bool hit = state.range(0) != 0;
    int n = 0;
    for (auto _ : state) {
        CallerIDRecord query = Query(hit, n);
        n = (n + 977) % kEntries;
        const int found = directory->FindAlias(query);
        if (found != (hit ? 1 : 0))
            state.SkipWithError("a look-up gave the wrong answer");
        benchmark::DoNotOptimize(query);
    }
    state.SetLabel(hit ? "entry found" : "no entry");
}
BENCHMARK(BM_FindAlias)->ArgName("hit")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The yardstick: the same look-up as a pass over the table that reads and lower-cases each row.
void BM_PassOverTheTable(benchmark::State& state)
{
    const CallerIDTable& table = TheDirectory().Table();
    const bool hit = state.range(0) != 0;
    int n = 0;
    for (auto _ : state) {
        CallerIDRecord query = Query(hit, n);
        n = (n + 977) % kEntries;
        const std::string type = CallerIdLowerCase(query.type);
        const std::string id = CallerIdLowerCase(query.id);
        bool found = false;
        for (const CallerIDRecord& stored : table.Rows()) {
            CallerIDRecord row = stored;
            row.id = trim_right(row.id);
            row.type = trim_right(row.type);
            if (row.id.size() == id.size() && CallerIdLowerCase(row.id) == id && CallerIdLowerCase(row.type) == type &&
                (row.channel == query.channel || row.channel == CallerIDRecord::kAnyChannel)) {
                query = row;
                found = true;
                break;
            }
        }
        if (found != hit)
            state.SkipWithError("a look-up gave the wrong answer");
        benchmark::DoNotOptimize(query);
    }
    state.SetLabel(hit ? "entry found" : "no entry");
}
BENCHMARK(BM_PassOverTheTable)->ArgName("hit")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
