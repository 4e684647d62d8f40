// Text conversions at the file and wire boundaries. Inside the programs text is UTF-8; 8-bit text
// in files and link messages is Windows-1252, and Unicode text files are UTF-16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Windows-1252 to UTF-8. Every byte maps: the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same value, as Windows does.
std::string cp1252_to_utf8(std::string_view cp1252);

// UTF-8 to Windows-1252. Returns false when a character has no Windows-1252 byte or the UTF-8 is
// malformed; such a character is written as '?' (one per malformed sequence) and the rest is
// converted, so the caller may still use the result.
bool utf8_to_cp1252(std::string_view utf8, std::string& out);

// The Windows-1252 byte of a code point, or -1 when it has none.
int cp1252_from_code_point(char32_t code_point);

// UTF-8 to UTF-16 code units (surrogate pairs above U+FFFF). Each malformed sequence becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view utf8);

// Appends the UTF-16 little-endian bytes of a UTF-8 text, as utf8_to_utf16 gives its units.
void utf8_append_utf16le(std::string& out, std::string_view utf8);

// UTF-16 code units to UTF-8. A lone surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view utf16);

// Decodes the character at utf8[pos] and moves pos past it. Returns false for a malformed sequence
// (an invalid lead byte, a truncated, overlong or surrogate encoding, a value above U+10FFFF); pos
// then moves past the longest prefix that could have started a valid sequence (at least one byte),
// so each malformed sequence is met exactly once.
bool utf8_decode(std::string_view utf8, std::size_t& pos, char32_t& code_point);

// Appends the UTF-8 form of a code point; surrogates and values above U+10FFFF append U+FFFD.
void utf8_append(std::string& out, char32_t code_point);

// True when the whole text is well-formed UTF-8.
bool utf8_is_valid(std::string_view utf8);
