// The box-drawing characters of code page 437 that the report's pages draw with: each one is
// the set of its arms, and each has the HTML character reference written for it.
#pragma once

#include <string_view>

namespace report_boxes {

enum : unsigned { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };

inline constexpr unsigned char kVertical = 0xB3;
inline constexpr unsigned char kHorizontal = 0xC4;

// The arms of a character; 0 for any character that is not a box character.
unsigned ArmsOf(unsigned char character);
// The character of a set of arms (of two arms or more).
unsigned char CharacterOf(unsigned arms);
// The character reference of a box character, empty for any other character.
std::string_view HtmlOf(unsigned char character);
// The box character of a character reference, 0 for any other text.
unsigned char CharacterOfHtml(std::string_view reference);

}  // namespace report_boxes
