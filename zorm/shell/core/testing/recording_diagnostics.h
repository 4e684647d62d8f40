// The diagnostics, statistics and software upload tools for the core's tests: it records what the
// core asked of them, keeps the statistics entries in vectors and finds them by the resource's
// index, and opens tools as the test sets them up. Made, it fills the diagnostics holder with
// itself; gone, it empties the holder.
#pragma once

#include "zorm/shell/core/diagnostics_services.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class RecordingDiagnostics : public DiagnosticsServices {
public:
    RecordingDiagnostics();
    ~RecordingDiagnostics() override;
    RecordingDiagnostics(const RecordingDiagnostics&) = delete;
    RecordingDiagnostics& operator=(const RecordingDiagnostics&) = delete;

    void CreateStatistics() override;
    void RefreshStatisticsConsoles(const DbRArray<DbConsole>& consoles, bool rebuild) override;
    void RefreshStatisticsLines(const DbRArray<DbLine>& lines, bool rebuild) override;
    void RefreshStatisticsChannels(const DbRArray<DbChannel>& channels, bool rebuild) override;
    void StartStatisticsPeriodTimer() override { m_calls.emplace_back("statistics timer"); }
    void RecreateCallEventPrinter() override;
    void DeleteCallEventPrinter() override;

    bool HasStatistics() override { return m_statistics; }
    int FindChannelStats(int index) override { return Find(m_channels, index); }
    int FindLineStats(int index) override { return Find(m_lines, index); }
    int FindDispatcherStats(int index) override { return Find(m_consoles, index); }
    std::optional<ChannelStats> GetChannelStats(int entry) override { return Get(m_channels, entry); }
    std::optional<LineStats> GetLineStats(int entry) override { return Get(m_lines, entry); }
    std::optional<DispatcherStats> GetDispatcherStats(int entry) override { return Get(m_consoles, entry); }
    bool SetChannelStats(int entry, const ChannelStats& stats) override
    {
        return Noted("channel", entry, Set(m_channels, entry, stats));
    }
    bool SetLineStats(int entry, const LineStats& stats) override { return Noted("line", entry, Set(m_lines, entry, stats)); }
    bool SetDispatcherStats(int entry, const DispatcherStats& stats) override
    {
        return Noted("dispatcher", entry, Set(m_consoles, entry, stats));
    }
    void RebuildStatisticsTables() override;

    bool HasCallEventPrinter() override { return m_printer; }
    bool QueueCallEvent(const std::uint8_t* frame, int length) override;

    bool IsSoftwareUploadOpen() override { return m_uploadOpen; }
    bool PostToSoftwareUpload(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    bool IsMemoryDisplayOpen() override { return m_memoryDisplayOpen; }
    bool PostToMemoryDisplay(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    std::intptr_t SendToMemoryDisplay(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    bool PostToLastActivePopup(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    void ShowConsoleOf(const DbRArray<DbConsole>& consoles, const ResourceModel& resources, int console) override;
    void ShowVikOf(const DbRArray<DbConsole>& consoles, const ResourceModel& resources, int console, int slot) override;

    // What the core asked, in order: "statistics made", "rebuild", "upload 0x8004 196608 2097157",
    // "memory 0x800a ...", "ask 0x8022 1 0", "popup 0x801c 0 ...", "show console 2 of 3" and
    // "show vik 2 1 of 3" (the console, the slot, the consoles defined in the table handed), ...
    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

    // The statistics object, and the resources defined in its copies of the system database.
    void SetStatistics(bool exists) { m_statistics = exists; }
    void DefineChannel(int index) { m_channels.defined.insert(index); }
    void DefineLine(int index) { m_lines.defined.insert(index); }
    void DefineConsole(int index) { m_consoles.defined.insert(index); }
    // The entries, in the order they were made.
    const std::vector<ChannelStats>& ChannelEntries() const { return m_channels.entries; }
    const std::vector<LineStats>& LineEntries() const { return m_lines.entries; }
    const std::vector<DispatcherStats>& ConsoleEntries() const { return m_consoles.entries; }

    // The call-event printer and the frames queued for it.
    void SetPrinter(bool exists) { m_printer = exists; }
    const std::vector<std::vector<std::uint8_t>>& QueuedEvents() const { return m_events; }

    // The tool windows that are open; posts to a window that is not open fail, as do all posts
    // while refused.
    void OpenSoftwareUpload(bool open) { m_uploadOpen = open; }
    void OpenMemoryDisplay(bool open) { m_memoryDisplayOpen = open; }
    void RefusePosts(bool refuse) { m_refusePosts = refuse; }
    // The memory display's answer to the VIK generation question.
    void SetVikGeneration(std::intptr_t answer) { m_vikGeneration = answer; }

private:
    template <class Stats>
    struct Table {
        std::set<int> defined;
        std::map<int, int> entryOf;  // resource index -> entry
        std::vector<Stats> entries;
    };

    template <class Stats>
    static int Find(Table<Stats>& table, int index)
    {
        if (table.defined.count(index) == 0)
            return -1;
        const auto found = table.entryOf.find(index);
        if (found != table.entryOf.end())
            return found->second;
        table.entries.emplace_back();
        table.entries.back().m_strName = "Resource " + std::to_string(index);
        table.entries.back().m_strName.resize(16, ' ');
        return table.entryOf[index] = static_cast<int>(table.entries.size()) - 1;
    }
    template <class Stats>
    static std::optional<Stats> Get(const Table<Stats>& table, int entry)
    {
        if (entry < 0 || static_cast<std::size_t>(entry) >= table.entries.size())
            return std::nullopt;
        return table.entries[static_cast<std::size_t>(entry)];
    }
    template <class Stats>
    static bool Set(Table<Stats>& table, int entry, Stats stats)
    {
        if (entry < 0 || static_cast<std::size_t>(entry) >= table.entries.size())
            return false;
        Stats& kept = table.entries[static_cast<std::size_t>(entry)];
        stats.m_strName = kept.m_strName;
        kept = stats;
        return true;
    }
    template <class Stats>
    static void Rebuild(Table<Stats>& table)
    {
        table.entryOf.clear();
        table.entries.clear();
        for (const int index : table.defined)
            Find(table, index);
    }
    // A statistics entry written: recorded among the calls.
    bool Noted(const char* table, int entry, bool written)
    {
        m_calls.push_back(std::string("set ") + table + " " + std::to_string(entry) + (written ? "" : " refused"));
        return written;
    }
    bool Record(const char* window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam, bool open);

    std::vector<std::string> m_calls;
    bool m_statistics = false;
    Table<ChannelStats> m_channels;
    Table<LineStats> m_lines;
    Table<DispatcherStats> m_consoles;
    bool m_printer = false;
    std::vector<std::vector<std::uint8_t>> m_events;
    bool m_uploadOpen = false;
    bool m_memoryDisplayOpen = false;
    bool m_refusePosts = false;
    std::intptr_t m_vikGeneration = -1;
};
