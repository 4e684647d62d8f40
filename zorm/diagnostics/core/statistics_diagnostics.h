// The statistics part of the program's diagnostics services: the statistics object, made with
// the first document and kept to the end, its live tables behind the central processor's reports,
// and its minute timer, started by the first download on the timers the program gives.
// User-interface thread only.
#pragma once

#include "zorm/diagnostics/core/system_statistics.h"
#include "zorm/diagnostics/core/upload_timers.h"
#include "zorm/shell/core/diagnostics_services.h"

#include <memory>

class StatisticsDiagnostics : public DiagnosticsServices {
public:
    StatisticsDiagnostics();
    ~StatisticsDiagnostics() override;
    StatisticsDiagnostics(const StatisticsDiagnostics&) = delete;
    StatisticsDiagnostics& operator=(const StatisticsDiagnostics&) = delete;

    void CreateStatistics() override;
    void RefreshStatisticsConsoles(const DbRArray<DbConsole>& consoles, bool rebuild) override;
    void RefreshStatisticsLines(const DbRArray<DbLine>& lines, bool rebuild) override;
    void RefreshStatisticsChannels(const DbRArray<DbChannel>& channels, bool rebuild) override;
    void StartStatisticsPeriodTimer() override;
    bool HasStatistics() override { return m_statistics != nullptr; }
    int FindChannelStats(int index) override;
    int FindLineStats(int index) override;
    int FindDispatcherStats(int index) override;
    std::optional<ChannelStats> GetChannelStats(int entry) override { return ::GetChannelStats(entry); }
    std::optional<LineStats> GetLineStats(int entry) override { return ::GetLineStats(entry); }
    std::optional<DispatcherStats> GetDispatcherStats(int entry) override { return ::GetDispatcherStats(entry); }
    bool SetChannelStats(int entry, const ChannelStats& stats) override { return ::SetChannelStats(entry, stats); }
    bool SetLineStats(int entry, const LineStats& stats) override { return ::SetLineStats(entry, stats); }
    bool SetDispatcherStats(int entry, const DispatcherStats& stats) override
    {
        return ::SetDispatcherStats(entry, stats);
    }
    void RebuildStatisticsTables() override;
    // Null until the first document.
    SystemStatistics* Statistics() { return m_statistics.get(); }

    // The timers of the statistics period; none, and the period timer does not start.
    virtual UploadTimers* StatisticsTimers() { return nullptr; }

private:
    // The statistics take a fresh copy of a table, and rebuild their live tables when asked.
    template <class Entry>
    void Refresh(void (SystemStatistics::*take)(const DbRArray<Entry>&), const DbRArray<Entry>& table,
                 bool rebuild);

    std::unique_ptr<SystemStatistics> m_statistics;
};
