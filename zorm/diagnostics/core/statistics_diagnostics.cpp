/*
 * Holds the single statistics object and passes table refreshes, lookups and the timer start on to
 * it. Until CreateStatistics has run, refreshes and the timer start do nothing and lookups give
 * -1. The timer works on the held object, so its start needs both that object and a timer source.
 */
#include "zorm/diagnostics/core/statistics_diagnostics.h"

StatisticsDiagnostics::StatisticsDiagnostics() = default;

StatisticsDiagnostics::~StatisticsDiagnostics()
{
    // The body runs before the members are destroyed, so the timer stops while the statistics it
    // points to still exist.
    if (m_statistics)
        StopStatisticsTimer();
}

void StatisticsDiagnostics::CreateStatistics()
{
    if (!m_statistics)
        m_statistics = std::make_unique<SystemStatistics>();
}

template <class Entry>
void StatisticsDiagnostics::Refresh(void (SystemStatistics::*take)(const DbRArray<Entry>&),
                                    const DbRArray<Entry>& table, bool rebuild)
{
    if (!m_statistics)
        return;
    (m_statistics.get()->*take)(table);
    // Rebuilding comes after the copy, so the live tables are made from the new entries.
    if (rebuild)
        m_statistics->RebuildTables();
}

void StatisticsDiagnostics::RefreshStatisticsConsoles(const DbRArray<DbConsole>& consoles, bool rebuild)
{
    Refresh(&SystemStatistics::SetConsoles, consoles, rebuild);
}

void StatisticsDiagnostics::RefreshStatisticsLines(const DbRArray<DbLine>& lines, bool rebuild)
{
    Refresh(&SystemStatistics::SetLines, lines, rebuild);
}

void StatisticsDiagnostics::RefreshStatisticsChannels(const DbRArray<DbChannel>& channels, bool rebuild)
{
    Refresh(&SystemStatistics::SetChannels, channels, rebuild);
}

void StatisticsDiagnostics::StartStatisticsPeriodTimer()
{
    if (m_statistics && StatisticsTimers() && !IsStatisticsTimerStarted())
        StartStatisticsTimer(*StatisticsTimers(), *m_statistics);
}

int StatisticsDiagnostics::FindChannelStats(int index)
{
    return m_statistics ? m_statistics->FindChannelStats(index) : -1;
}

int StatisticsDiagnostics::FindLineStats(int index)
{
    return m_statistics ? m_statistics->FindLineStats(index) : -1;
}

int StatisticsDiagnostics::FindDispatcherStats(int index)
{
    return m_statistics ? m_statistics->FindDispatcherStats(index) : -1;
}

void StatisticsDiagnostics::RebuildStatisticsTables()
{
    if (m_statistics)
        m_statistics->RebuildTables();
}
