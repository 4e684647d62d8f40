// Small text helpers: paths, case and hexadecimal digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Splits a path at its last '.': `extension` is what follows the dot, `base` what precedes it.
// When there is no dot, or a '\' or '/' follows the last one, `base` is the whole path and
// `extension` empty.
void split_extension(std::string_view path, std::string& base, std::string& extension);

// The text without the trailing characters that are among `characters` (blanks by default).
std::string trim_right(std::string_view text, std::string_view characters = " ");

// A copy with A to Z lower-cased; every other byte, so every non-ASCII character, is kept.
std::string to_lower(std::string_view text);

// 1 to 9 for '1' to '9', 10 to 15 for 'A' to 'F' and 'a' to 'f'; 0 for '0' and anything else.
int HexDigitValue(char32_t character);

// The value of exactly four hexadecimal digits, the first the most significant (a character that
// is not a digit counts as 0); 0 for a text of any other number of characters.
std::uint16_t HexStringToWord(std::string_view text);

// Formats a text that holds at most one integer conversion (%d, %i or %u, with flags, width and
// precision) with the value; "%%" gives '%'. Meant for formats from the string table, which a
// language library may replace: any other conversion, or a second one, is kept as literal text,
// so a bad translation shows oddly but never reads a missing argument.
std::string FormatWithNumber(std::string_view format, long long value);

// Fills the message-style inserts of a text: %1 to %99, each optionally followed by a printf form
// of a number between exclamation marks ("%1!d!", "%2!3u!"), with the values in order; "%%" gives
// '%'. An insert without a value, or with any other form, is kept as literal text.
std::string FormatWithInserts(std::string_view format, const std::vector<long long>& values);

// Formats a text that holds at most one text conversion (%s, with flags and width) with the
// given text; "%%" gives '%'. As FormatWithNumber, any other conversion, or a second one, is
// kept as literal text.
std::string FormatWithText(std::string_view format, std::string_view text);

// A number or a text for FormatWithArguments.
using FormatArgument = std::variant<long long, std::string>;

// Formats a text with the arguments in order: each conversion takes the next argument when it
// suits it (%d, %i or %u a number, %s a text, as the two functions above take them); a
// conversion that does not suit the next argument, or comes after the last one, is kept as
// literal text. "%%" gives '%'.
std::string FormatWithArguments(std::string_view format, const std::vector<FormatArgument>& arguments);
