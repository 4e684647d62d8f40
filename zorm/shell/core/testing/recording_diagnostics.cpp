/*
 * Turns requests into lines of text in m_calls, while flags set by the test decide which tools
 * seem to be there. Posts to the tool windows and the popup share Record, which checks those flags
 * before it writes, so a failed post leaves no line. Call-event frames go to m_events instead and
 * leave no line either.
 */
#include "zorm/shell/core/testing/recording_diagnostics.h"

#include <cstdio>

namespace {

// Digits are lower case and unpadded: 0x801c gives "0x801c" and 5 gives "0x5". The longest result,
// "0xffffffff", needs 11 bytes with its terminator, so the buffer suffices.
std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

}  // namespace

RecordingDiagnostics::RecordingDiagnostics()
{
    SetDiagnosticsServices(this);
}

RecordingDiagnostics::~RecordingDiagnostics()
{
    // The holder is emptied whoever is in it, so the lifetimes of two recorders must not overlap.
    SetDiagnosticsServices(nullptr);
}

void RecordingDiagnostics::CreateStatistics()
{
    m_statistics = true;
    m_calls.push_back("statistics made");
}

void RecordingDiagnostics::RefreshStatisticsConsoles(const DbRArray<DbConsole>& /*consoles*/, bool rebuild)
{
    m_calls.push_back(rebuild ? "consoles copied, rebuild" : "consoles copied");
}

void RecordingDiagnostics::RefreshStatisticsLines(const DbRArray<DbLine>& /*lines*/, bool rebuild)
{
    m_calls.push_back(rebuild ? "lines copied, rebuild" : "lines copied");
}

void RecordingDiagnostics::RefreshStatisticsChannels(const DbRArray<DbChannel>& /*channels*/, bool rebuild)
{
    m_calls.push_back(rebuild ? "channels copied, rebuild" : "channels copied");
}

void RecordingDiagnostics::RecreateCallEventPrinter()
{
    m_printer = true;
    m_calls.push_back("printer made");
}

void RecordingDiagnostics::DeleteCallEventPrinter()
{
    m_printer = false;
    m_calls.push_back("printer deleted");
}

// Each table is refilled from its defined indices in ascending order, so figures set earlier are
// lost and entry numbers can change. With 5 and 2 defined, 2 becomes entry 0 and 5 becomes entry
// 1.
void RecordingDiagnostics::RebuildStatisticsTables()
{
    m_calls.push_back("rebuild");
    Rebuild(m_channels);
    Rebuild(m_lines);
    Rebuild(m_consoles);
}

bool RecordingDiagnostics::QueueCallEvent(const std::uint8_t* frame, int length)
{
    if (!m_printer)
        return false;
    // The bytes are copied, so the caller keeps its buffer; length must not be negative.
    m_events.emplace_back(frame, frame + length);
    return true;
}

bool RecordingDiagnostics::PostToSoftwareUpload(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    return Record("upload", message, wparam, lparam, m_uploadOpen);
}

bool RecordingDiagnostics::PostToMemoryDisplay(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    return Record("memory", message, wparam, lparam, m_memoryDisplayOpen);
}

std::intptr_t RecordingDiagnostics::SendToMemoryDisplay(std::uint32_t message, std::uintptr_t wparam,
                                                        std::intptr_t lparam)
{
    // Unlike a post, a question is still answered while posts are refused.
    if (!m_memoryDisplayOpen)
        return 0;
    m_calls.push_back("ask " + Hex(message) + " " + std::to_string(wparam) + " " + std::to_string(lparam));
    return message == WM_APP_GET_VIK_GENERATION ? m_vikGeneration : 0;
}

bool RecordingDiagnostics::PostToLastActivePopup(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    // The popup counts as open at all times, so only RefusePosts makes this fail.
    return Record("popup", message, wparam, lparam, true);
}

void RecordingDiagnostics::ShowConsoleOf(const DbRArray<DbConsole>& consoles, const ResourceModel& /*resources*/,
                                         int console)
{
    m_calls.push_back("show console " + std::to_string(console) + " of " + std::to_string(consoles.GetNumDefined()));
}

void RecordingDiagnostics::ShowVikOf(const DbRArray<DbConsole>& consoles, const ResourceModel& /*resources*/,
                                     int console, int slot)
{
    m_calls.push_back("show vik " + std::to_string(console) + " " + std::to_string(slot) + " of " +
                      std::to_string(consoles.GetNumDefined()));
}

bool RecordingDiagnostics::Record(const char* window, std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam, bool open)
{
    if (!open || m_refusePosts)
        return false;
    m_calls.push_back(std::string(window) + " " + Hex(message) + " " + std::to_string(wparam) + " " +
                      std::to_string(lparam));
    return true;
}
