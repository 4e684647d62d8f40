/*
 * Builds the text of the page history's day files: the file name, the header block and one line
 * per page. Nothing is opened or written here; the functions return strings to their caller. Fixed
 * wording comes from the program's string table. A line is put together from columns whose widths
 * count UTF-8 characters rather than bytes, so accented names do not shift the columns after them.
 */
#include "console/paging/page_hist_file.h"

#include "console/code/clock_text.h"
#include "console/paging/paging_strings.h"
#include "support/string_table.h"

#include <cstdio>

namespace {

constexpr int kSelectedIndex = 255;

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

// The byte length of the first `count` characters of a UTF-8 text (all of it when shorter).
std::size_t CharactersLength(const std::string& text, std::size_t count)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so the cut falls only on a first byte:
        // for "aéb" and a count of 2 the result is 3, past both bytes of é.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (characters == count)
            return i;
        ++characters;
    }
    return text.size();
}

std::size_t CharacterCount(const std::string& text)
{
    std::size_t characters = 0;
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return characters;
}

// The text cut or padded with blanks to `width` characters, then " \t".
std::string Column(const std::string& text, std::size_t width)
{
    std::string column = text.substr(0, CharactersLength(text, width));
    const std::size_t characters = CharacterCount(column);
    if (characters < width)
        column.append(width - characters, ' ');
    return column + " \t";
}

std::string StatusColumn(int status)
{
    switch (status) {
    case CPageHistData::kPass:
        return Text(paging_strings::kPass) + "   \t";
    case CPageHistData::kTimedOut:
        return Text(paging_strings::kTimedOut) + "  \t";
    // Any other status, standby included, is written as a failure.
    default:
        return Text(paging_strings::kFail) + "   \t";
    }
}

}  // namespace

std::string PageHistTimeText(const PageHistTime& time, bool twelveHour)
{
    return ClockText(time.hour, time.minute, time.second, twelveHour);
}

std::string PageHistFileName(const PageHistTime& time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4d%.2d%.2d.PHF", time.year, time.month, time.day);
    return text;
}

std::string PageHistFileHeader(const PageHistTime& time)
{
    using namespace paging_strings;
    const std::string stars = std::string(123, '*') + "\n";
    std::string overline;
    // U+00AF takes two bytes in UTF-8, so the string constructor that repeats a single char cannot
    // build this row.
    for (int i = 0; i < 123; ++i)
        overline += "\u00AF";
    char created[128];
    // The string table's text is itself the format and must take three ints in the order year,
    // month, day; output past 127 bytes is cut.
    std::snprintf(created, sizeof created, Text(kCreatedOn).c_str(), time.year, time.month, time.day);
    return stars + std::string(48, ' ') + Text(kProductName) + "\n" + "\t\t\t\t\t  " + Text(kHistoryTitle) + "\n" +
           "  \t\t\t\t\t" + created + "\n" + stars + std::string(123, '_') + "\n" + Text(kFileColumns) + "\n" +
           overline + "\n";
}

std::string FormatPageHistFileLine(const CPageHistData& record, const std::string& channelName, bool twelveHour)
{
    using namespace paging_strings;
    std::string code = record.code;
    // For a code of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole code is erased.
    code.erase(code.find_last_not_of(' ') + 1);
    std::string line = Column(record.type, 15) + Column(record.format, 8) + Column(code, 16);
    if (record.completed) {
        line += Column(Text(kNoValue), 16) + Column(Text(kNoValue), 9);
    } else {
        // "Selected" takes one place fewer before its tab than a name or a number.
        line += record.channel == kSelectedIndex ? Text(kSelected) + std::string(9, ' ') + "\t" : Column(channelName, 16);
        line += record.frequency == kSelectedIndex ? Text(kSelected) + " \t"
                                                   : Column(std::to_string(record.frequency), 9);
    }
    return line + StatusColumn(record.status) + PageHistTimeText(record.time, twelveHour);
}
