// What the statistics tests share: a document whose system database is loaded with the channels,
// lines and consoles a test names, the statistics services in the holder, the data folders in a
// scratch folder, the time zone UTC and the main frame's clock the test sets; the live tables and
// the settings empty on entry and on exit.
#pragma once

#include "testing/scoped_env.h"
#include "zorm/diagnostics/core/statistics_diagnostics.h"
#include "zorm/diagnostics/core/system_statistics.h"
#include "zorm/diagnostics/core/testing/local_time.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/testing/recording_frame.h"

#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace stats_test {

using Named = std::vector<std::pair<int, std::string>>;

// A local (here UTC) time.
constexpr auto At = LocalTimeAt;

// The consoles default to console 0 "Csl1", so that the system database counts as loaded.
Dbase StatsDbase(const Named& channels, const Named& lines = {}, const Named& consoles = {{0, "Csl1"}});

class StatsScope {
public:
    explicit StatsScope(const std::string& name);
    ~StatsScope();
    StatsScope(const StatsScope&) = delete;
    StatsScope& operator=(const StatsScope&) = delete;

    // The database becomes the loaded system database; the statistics take copies of its tables.
    void Load(const Dbase& dbase, bool rebuild = false);
    SystemStatistics& Statistics() { return *services.Statistics(); }
    std::string StatsFolder() const;

    test_util::ScopedEnv zone{"TZ", std::string("UTC")};
    ScratchDataFolders folders;
    RecordingFrame frame;
    StatisticsDiagnostics services;
    CZORMWinDoc doc;
};

// The lines of a file (without their CR LF), and whether every line ended with CR LF.
struct FileLines {
    std::vector<std::string> lines;
    bool crlf = true;
};
FileLines ReadLines(const std::string& path);
// A row line: the row name and seven values.
std::string RowLine(const std::string& name, const std::vector<std::string>& values);

}  // namespace stats_test
