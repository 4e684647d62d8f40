// A written report page read back as text, so tests compare pages as the canvas held them:
// the page with its anchor is found in the file's bytes, and each of its rows becomes one line
// of 8-bit characters ("&nbsp;" a blank, each box character reference its code page 437
// character, a text's reference ("&amp;") its character, a table-of-contents link the three
// digits it shows, CR LF the row's end).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The rows of the page whose anchor names `pageNumber`, from the first page with it; empty when
// there is none. A row of anything but 77 characters is returned as it was read.
std::vector<std::string> ReportPageLines(std::string_view file, int pageNumber);
// A text in UTF-8 with box-drawing glyphs (U+2500 and the like) in the canvas's 8-bit form, for
// expectations that read as the page looks.
std::string CanvasText(std::string_view utf8);
