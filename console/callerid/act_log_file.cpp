/*
 * Builds the text of the activity log's day files: name, header and entry lines. The fixed wording
 * comes from the program's string table, so LoadActLogFileStrings has to run before a name or
 * header is asked for. Nothing here opens or writes a file; the functions only return strings.
 */
#include "console/callerid/act_log_file.h"

#include "console/code/clock_text.h"
#include "support/string_table.h"

#include <cstdio>

namespace {

constexpr unsigned kFileExtension = 610;  // ".ALG"
constexpr unsigned kHeaderTop = 611;
constexpr unsigned kHeaderDate = 612;
constexpr unsigned kHeaderColumns = 613;
// Not among the texts LoadActLogFileStrings sets, though the header reads it from the same table.
constexpr unsigned kProgramTitle = 0xE000;

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

// Blanks up to `column` characters from the line's start, then a tab.
void PadAndTab(std::string& line, std::size_t column)
{
    // The line is counted in characters: a name may hold characters of more than one byte.
    std::size_t length = 0;
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte "é" counts as one.
    for (const char c : line)
        length += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    if (length < column)
        line.append(column - length, ' ');
    line += '\t';
}

}  // namespace

std::string ActLogTimeText(const ActivityLogTime& time, bool twelveHour)
{
    return ClockText(time.hour, time.minute, time.second, twelveHour);
}

std::string ActLogFileName(const ActivityLogTime& time)
{
    // Zero padding keeps the date at eight digits: 7 March 2024 gives "20240307.ALG".
    char text[32];
    std::snprintf(text, sizeof text, "%.4d%.2d%.2d", time.year, time.month, time.day);
    return text + Text(kFileExtension);
}

std::string ActLogFileHeader(const ActivityLogTime& time)
{
    char date[32];
    std::snprintf(date, sizeof date, "%.4d/%.2d/%.2d", time.year, time.month, time.day);
    return Text(kHeaderTop) + Text(kProgramTitle) + Text(kHeaderDate) + date + Text(kHeaderColumns);
}

std::string FormatActLogFileLine(const ActLogCallInfo& entry, bool twelveHour)
{
    std::string line = entry.m_channelName;
    // Columns count from the line's start, earlier tabs included: a 5-character name gets 12
    // blanks and a tab, so the caller ID starts after 18 characters.
    PadAndTab(line, 17);
    line += entry.m_callerId;
    PadAndTab(line, 36);
    line += entry.m_type;
    PadAndTab(line, 56);
    line += ActLogTimeText(entry.m_timeOn, twelveHour);
    PadAndTab(line, 70);
    // Without a time off the cell stays blank but is still padded, which keeps the qualifier in
    // its column.
    if (entry.HasTimeOff())
        line += ActLogTimeText(entry.m_timeOff, twelveHour);
    PadAndTab(line, 84);
    line += entry.m_qualifier;
    return line;
}

void LoadActLogFileStrings()
{
    const std::string stars(115, '*');
    const std::string indent(25, ' ');
    std::string overline;
    // Appended one by one because the character takes two bytes in UTF-8, which the string's fill
    // constructor cannot repeat.
    for (int i = 0; i < 115; ++i)
        overline += "\u00AF";
    StringTable::Program().Set({
        {kFileExtension, ".ALG"},
        {kHeaderTop, stars + "\n" + indent},
        {kHeaderDate, "\n" + indent + "Activity Log File for "},
        {kHeaderColumns, "\n" + stars + "\n" + std::string(115, '_') + "\n" +
                             "Channel          \tCaller ID          \tType of Call      \tTime On       \tTime Off  \tQualifier\n" +
                             overline + "\n"},
    });
}
