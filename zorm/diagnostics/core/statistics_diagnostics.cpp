#include "zorm/diagnostics/core/statistics_diagnostics.h"

StatisticsDiagnostics::StatisticsDiagnostics() = default;

StatisticsDiagnostics::~StatisticsDiagnostics()
{
    if (m_statistics)
        StopStatisticsTimer();
}

void StatisticsDiagnostics::CreateStatistics()
{
    if (!m_statistics)
        m_statistics = std::make_unique<SystemStatistics>();
}

void StatisticsDiagnostics::RefreshStatisticsConsoles(const DbRArray<DbConsole>& consoles, bool rebuild)
{
    if (!m_statistics)
        return;
    m_statistics->SetConsoles(consoles);
    if (rebuild)
        m_statistics->RebuildTables();
}

void StatisticsDiagnostics::RefreshStatisticsLines(const DbRArray<DbLine>& lines, bool rebuild)
{
    if (!m_statistics)
        return;
    m_statistics->SetLines(lines);
    if (rebuild)
        m_statistics->RebuildTables();
}

void StatisticsDiagnostics::RefreshStatisticsChannels(const DbRArray<DbChannel>& channels, bool rebuild)
{
    if (!m_statistics)
        return;
    m_statistics->SetChannels(channels);
    if (rebuild)
        m_statistics->RebuildTables();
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
