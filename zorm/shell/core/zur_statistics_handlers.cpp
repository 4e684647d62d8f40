/*
 * Keeps the statistics of channels, lines and consoles up to date from the reports of the central
 * processor. Apart from the period message, each handler names a table for its kind of resource,
 * the payload size it needs and a small function that makes the change; one shared routine does
 * the checking, reading and writing around it. The period message instead rebuilds the tables and
 * saves the time at which the period began. Counter reports replace values through Set functions,
 * while call and period reports go through Add functions.
 */
#include "zorm/shell/core/zur_statistics_handlers.h"

#include "platform/clock.h"
#include "support/syserrx.h"
#include "zorm/dbase/dbase.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/statistics_records.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <ctime>
#include <optional>

namespace {

// Message 97: byte 7 at 1 begins a new period.
constexpr int kNewPeriodOffset = 7;
// The reports of one call: the resource and a 16-bit duration.
constexpr int kCallReportLength = 3;
// The period reports: the console and a 32-bit period.
constexpr int kPeriodReportLength = 5;
// Message 102: the line, the call's and the ring's durations and the outcome.
constexpr int kIncomingCallLength = 6;

// Low byte first: the bytes 0x2C 0x01 give 0x012C, which is 300.
std::uint16_t Word(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// Two low-first words, the lower one first: 0x2C 0x01 0x01 0x00 gives 300 + 65536 = 65836. The
// upper word is made unsigned before the shift, since a value of 0x8000 or more would not fit a
// signed int.
std::uint32_t Long(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(Word(bytes)) | static_cast<std::uint32_t>(Word(bytes + 2)) << 16;
}

// The statistics of one kind of resource: how many there are and how the statistics object
// finds, reads and writes their entries.
template <class Stats>
struct StatsTable {
    // Used only in the log texts.
    const char* kind;
    // The limit for the index in the payload; valid indexes run from 0 to one below it.
    int resources;
    // Turns a resource index into an entry number, negative when there is none. The two functions
    // below take the entry number, not the index.
    int (DiagnosticsServices::*find)(int index);
    std::optional<Stats> (DiagnosticsServices::*get)(int entry);
    bool (DiagnosticsServices::*set)(int entry, const Stats& stats);
};

const StatsTable<ChannelStats> kChannels{"Channel", static_cast<int>(Dbase::kChannels),
                                         &DiagnosticsServices::FindChannelStats,
                                         &DiagnosticsServices::GetChannelStats,
                                         &DiagnosticsServices::SetChannelStats};
const StatsTable<LineStats> kLines{"Line", static_cast<int>(Dbase::kLines), &DiagnosticsServices::FindLineStats,
                                   &DiagnosticsServices::GetLineStats, &DiagnosticsServices::SetLineStats};
// Consoles are counted in the dispatcher entries of the statistics object, hence the different
// names here.
const StatsTable<DispatcherStats> kConsoles{"Console", static_cast<int>(Dbase::kConsoles),
                                            &DiagnosticsServices::FindDispatcherStats,
                                            &DiagnosticsServices::GetDispatcherStats,
                                            &DiagnosticsServices::SetDispatcherStats};

// Applies a report of at least `needed` payload bytes to the entry of the resource of payload
// byte 0: the entry is read, changed by `change` (with the payload) and written back.
template <class Stats, class Change>
int UpdateStats(const StatsTable<Stats>& table, const std::uint8_t* frame, int length, int needed, Change change)
{
    const int size = length - kZurFrameHeaderLength;
    if (size < needed) {
        SYSERR_PRINT(4, "%s statistics of %d payload bytes are too short (%d needed); ignored.", table.kind, size,
                     needed);
        return 0;
    }
    const CZORMWinDoc* doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return 0;
    DiagnosticsServices& statistics = Diagnostics();
    if (!statistics.HasStatistics())
        return 0;
    // Without a loaded system database the report is dropped quietly and still answers 1.
    if (!doc->IsSysDbaseLoaded())
        return 1;
    const std::uint8_t* payload = frame + kZurFrameHeaderLength;
    const int index = payload[0];
    // The index is one byte and can reach 255, so it is held against the table's size before it is
    // used to look up an entry.
    if (index >= table.resources) {
        SYSERR_PRINT(4, "%s statistics of %s %d, which does not exist; ignored.", table.kind, table.kind, index);
        return 1;
    }
    // A resource that is not defined has no entry.
    const int entry = (statistics.*table.find)(index);
    if (entry < 0)
        return 1;
    std::optional<Stats> stats = (statistics.*table.get)(entry);
    if (!stats) {
        SYSERR_PRINT(4, "%s statistics entry %d was not found.", table.kind, entry);
        return 1;
    }
    // The change works on a local copy; nothing reaches the statistics object until the write
    // below.
    change(*stats, payload);
    // A failed write is logged but does not alter the answer, and the change is then lost.
    if (!(statistics.*table.set)(entry, *stats))
        SYSERR_PRINT(4, "%s statistics entry %d could not be written.", table.kind, entry);
    return 1;
}

// The five console call reports have the same three-byte layout and differ only in the kind, which
// the lambda captures and passes on.
int AddConsoleCall(const std::uint8_t* frame, int length, DispatcherCall kind)
{
    return UpdateStats(kConsoles, frame, length, kCallReportLength,
                       [kind](DispatcherStats& stats, const std::uint8_t* payload) {
                           AddDispatcherCall(stats, kind, Word(payload + 1));
                       });
}

}  // namespace

int OnZurStatisticsPeriod(const std::uint8_t* frame, int length)
{
    const int size = length - kZurFrameHeaderLength;
    // Byte 7 is read below, so at least 8 payload bytes are needed; a size of exactly 7 is still
    // too short.
    if (size <= kNewPeriodOffset) {
        SYSERR_PRINT(4, "Statistics period message of %d payload bytes is too short (%d needed); ignored.", size,
                     kNewPeriodOffset + 1);
        return 0;
    }
    const platform::MessageTarget* window = ZormFrame::Services().MainWindow();
    const MainFrameState& state = ZormFrame::State();
    if (!SYSERR_VERIFY(window) || !SYSERR_VERIFY(state.m_pDoc))
        return 0;
    // A value other than 1 in byte 7 is a valid message that changes nothing.
    if (!state.m_pDoc->IsSysDbaseLoaded() || frame[kZurFrameHeaderLength + kNewPeriodOffset] != 1)
        return 1;

    // A missing statistics object skips only the rebuild; the new period's time is still recorded
    // and saved.
    DiagnosticsServices& statistics = Diagnostics();
    if (statistics.HasStatistics())
        statistics.RebuildStatisticsTables();
    // The main frame clock may be unset, and then the PC's calendar clock stands in for it.
    sZORMSettings.lastStatsPeriod =
        state.m_pConsoleTime ? static_cast<std::int64_t>(*state.m_pConsoleTime) : platform::Calendar().NowSeconds();
    // The null test comes first, so a missing parser is logged just like a failed save. The new
    // time stays in the settings in memory either way.
    if (!g_pConfigParser || !g_pConfigParser->save_stats_settings(sZORMSettings))
        SYSERR_PRINT(4, "Assertion failure: %s", "g_pConfigParser->save_stats_settings(sZORMSettings)");
    return 1;
}

int OnZurChannelCounters(const std::uint8_t* frame, int length)
{
    // The extra byte is the channel index, which comes before the counters; the copying function
    // therefore starts at payload + 1.
    return UpdateStats(kChannels, frame, length, 1 + kChannelCountersSize,
                       [](ChannelStats& stats, const std::uint8_t* payload) {
                           SetChannelCounters(stats, payload + 1);
                       });
}

int OnZurChannelCall(const std::uint8_t* frame, int length)
{
    // One index byte and a 16-bit duration make the three bytes asked for.
    return UpdateStats(kChannels, frame, length, kCallReportLength,
                       [](ChannelStats& stats, const std::uint8_t* payload) {
                           AddChannelCall(stats, Word(payload + 1));
                       });
}

int OnZurChannelPttCall(const std::uint8_t* frame, int length)
{
    return UpdateStats(kChannels, frame, length, kCallReportLength,
                       [](ChannelStats& stats, const std::uint8_t* payload) {
                           AddChannelPttCall(stats, Word(payload + 1));
                       });
}

int OnZurLineCounters(const std::uint8_t* frame, int length)
{
    return UpdateStats(kLines, frame, length, 1 + kLineCountersSize,
                       [](LineStats& stats, const std::uint8_t* payload) {
                           SetLineCounters(stats, payload + 1);
                       });
}

int OnZurLineIncomingCall(const std::uint8_t* frame, int length)
{
    // Bytes 1 and 2 hold the call's duration, 3 and 4 the ring's, and byte 5 the outcome, which
    // with the index gives the six bytes needed.
    return UpdateStats(kLines, frame, length, kIncomingCallLength, [](LineStats& stats, const std::uint8_t* payload) {
        AddLineIncomingCall(stats, Word(payload + 1), Word(payload + 3), payload[5]);
    });
}

int OnZurLineOutgoingCall(const std::uint8_t* frame, int length)
{
    return UpdateStats(kLines, frame, length, kCallReportLength, [](LineStats& stats, const std::uint8_t* payload) {
        AddLineOutgoingCall(stats, Word(payload + 1));
    });
}

int OnZurConsoleCounters(const std::uint8_t* frame, int length)
{
    return UpdateStats(kConsoles, frame, length, 1 + kDispatcherCountersSize,
                       [](DispatcherStats& stats, const std::uint8_t* payload) {
                           SetDispatcherCounters(stats, payload + 1);
                       });
}

int OnZurConsoleSelectedCall(const std::uint8_t* frame, int length)
{
    return AddConsoleCall(frame, length, DispatcherCall::SelectedIncoming);
}

int OnZurConsolePtt(const std::uint8_t* frame, int length)
{
    return AddConsoleCall(frame, length, DispatcherCall::Ptt);
}

int OnZurConsolePhoneCall(const std::uint8_t* frame, int length)
{
    return AddConsoleCall(frame, length, DispatcherCall::PhoneIntercom);
}

int OnZurConsoleCallDirectorCall(const std::uint8_t* frame, int length)
{
    return AddConsoleCall(frame, length, DispatcherCall::CallDirector);
}

int OnZurConsoleBusyPeriod(const std::uint8_t* frame, int length)
{
    // Periods are 32 bits wide, so five bytes are required where a call report needs three.
    return UpdateStats(kConsoles, frame, length, kPeriodReportLength,
                       [](DispatcherStats& stats, const std::uint8_t* payload) {
                           AddDispatcherBusyPeriod(stats, Long(payload + 1));
                       });
}

int OnZurConsoleIdlePeriod(const std::uint8_t* frame, int length)
{
    return UpdateStats(kConsoles, frame, length, kPeriodReportLength,
                       [](DispatcherStats& stats, const std::uint8_t* payload) {
                           AddDispatcherIdlePeriod(stats, Long(payload + 1));
                       });
}
