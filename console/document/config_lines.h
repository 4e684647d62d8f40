// Reading the lines of the console configuration file: numbers as the file's writer printed
// them, section headers, and texts that count characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The leading numbers of a line, read as "%i" reads them (decimal, 0x hexadecimal, leading 0
// octal, a sign), at most `most` of them; reading stops at the first text that is no number.
// With base 10 they are read as "%u" reads them: decimal only.
std::vector<long long> ScanNumbers(std::string_view line, std::size_t most, int base = 0);

// The numbers after the line's first word, as "%s %i" reads them; nothing when the line holds no
// word.
std::vector<long long> ScanNumbersAfterWord(std::string_view line, std::size_t most);

// A section header "[NAME - code]": the name of at most `longestName` characters and the code.
bool ParseSectionHeader(std::string_view line, std::string& name, int& code, std::size_t longestName = 81);
// The header line of a section as the file's writer writes it: "[NAME - code]".
std::string SectionHeader(std::string_view name, int code);

// The first `count` characters of a UTF-8 text (never a part of one).
std::string FirstCharacters(std::string_view text, std::size_t count);
// The text without its leading or trailing blanks.
std::string_view DropLeadingBlanks(std::string_view text);
std::string_view DropTrailingBlanks(std::string_view text);
