// The texts and the fixed layout of the statistics day files. A day file is 8-bit text with
// CR LF line ends: two head lines, then one block per record, a name line of 16 characters and
// a row line per row of its kind: a tab, the row name of 20 characters and seven value fields (a
// tab and 7 characters each: TOTAL, then the four-hour periods from 0-4H to 20-0H). In memory the
// text keeps its bytes but holds single line feeds; a record's key is UTF-8 and its name line the
// key's Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kStatsColumns = 7;
inline constexpr int kStatsKeyWidth = 16;
inline constexpr int kStatsRowNameWidth = 20;
inline constexpr int kStatsFieldWidth = 7;
// A row line without its line end: a tab, the row name and the seven fields.
inline constexpr int kStatsRowLength = 1 + kStatsRowNameWidth + kStatsColumns * (1 + kStatsFieldWidth);
// The largest value a field holds; a larger one is stored as this and marks the file.
inline constexpr std::int64_t kStatsMaxValue = 9999999;

inline constexpr const char* kStatsCorruptedText = "Some statistics are corrupted   ";
inline constexpr const char* kStatsAvailableText = "All the Statistics are available.\n";
inline constexpr const char* kStatsColumnsText =
    "NAME\tSTATS               \tTOTAL  \t0-4H  \t4-8H   \t8-12H  \t12-16H \t16-20H \t20-0H  \n";

// The row names of a kind (1 channels, 2 lines, 3 dispatchers) in row order; none for another.
std::vector<std::string> StatisticsRowNames(int kind);

// A record's key: the name padded with blanks to 16 characters.
std::string StatsKey(const std::string& name);
// The key as a day file holds it: Windows-1252, exactly 16 bytes, a CR or LF in it as a blank.
std::string DayFileKey(const std::string& key);
// A name line's 16 bytes as a key.
std::string KeyFromDayFile(std::string_view bytes);

// A day file never comes near this size; a larger file is not one.
inline constexpr std::uintmax_t kLargestDayFile = 16u << 20;
// The bytes of a day file, nothing (errno saying why) when it cannot be read, is too large to be
// one, or is refused: a link, or a file with a second name, under the day file's name.
std::optional<std::string> ReadDayFileBytes(const std::string& path);

// The disk form of a text: each line feed preceded by a carriage return.
std::string ToDayFileBytes(std::string_view text);
// The text of a day file's bytes, which ToDayFileBytes writes back with every field as wide as
// it was. A CR LF becomes a line feed, and so does a bare line feed that ends one of the first
// `headLines` lines (the reader takes each head line up to its line feed). Below the head a bare
// line feed can lie only inside a name or a value field, which must keep its width: it becomes a
// blank. The bytes after the last line end, a cut line, are left out; a block added after them
// would make a line of them.
std::string FromDayFileBytes(std::string_view bytes, std::size_t headLines);

// A field's value: digits, then blanks only; nothing for any other text.
std::optional<std::int64_t> ParseStatsField(std::string_view field);
// The value as decimal, left-aligned and padded with blanks to the field's 7 characters.
std::string FormatStatsField(std::int64_t value);
