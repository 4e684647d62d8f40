// Texts in received messages: bytes of the link's 8-bit code page (Windows-1252).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bytes as UTF-8 text, one character a byte.
std::string LinkText(const std::vector<std::uint8_t>& payload, std::size_t from, std::size_t count);
// The same, ending at the first NUL byte or at the field's end.
std::string NulEndedLinkText(const std::vector<std::uint8_t>& payload, std::size_t from, std::size_t count);
// Removes trailing white space (blanks, tabs, line ends).
void TrimTrailingSpace(std::string& text);
