#include "zorm/hwres/report/testing/report_page_text.h"

#include "zorm/hwres/report/box_characters.h"

#include <cstdio>

namespace {

// The character a text's reference stands for ("&amp;", "&#39;"), 0 for any other text.
char TextCharacterOf(std::string_view reference)
{
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    for (const auto& [name, character] : kNamed)
        if (reference == name)
            return character;
    return 0;
}

// One row's HTML up to its "<br>" as the canvas's characters.
std::string RowText(std::string_view html)
{
    std::string line;
    std::size_t i = 0;
    while (i < html.size()) {
        if (html.substr(i, 6) == "&nbsp;") {
            line += ' ';
            i += 6;
        } else if (html[i] == '&') {
            const std::size_t end = html.find(';', i);
            const std::string_view reference = html.substr(i, end - i + 1);
            const unsigned char box = report_boxes::CharacterOfHtml(reference);
            const char text = TextCharacterOf(reference);
            line += box ? static_cast<char>(box) : text ? text : '?';
            i = end == std::string_view::npos ? html.size() : end + 1;
        } else if (html.substr(i, 9) == "<a href=\"") {
            // The link shows its page number: the text between the tags.
            const std::size_t text = html.find('>', i) + 1;
            const std::size_t close = html.find("</a>", text);
            line += std::string(html.substr(text, close - text));
            i = close + 4;
        } else {
            line += html[i++];
        }
    }
    return line;
}

}  // namespace

std::vector<std::string> ReportPageLines(std::string_view file, int pageNumber)
{
    char anchor[40];
    std::snprintf(anchor, sizeof anchor, "<tt><a name=\"%.3d\"></a>", pageNumber);
    const std::size_t start = file.find(anchor);
    if (start == std::string_view::npos)
        return {};
    const std::size_t end = file.find("</tt>", start);
    std::string_view body = file.substr(start + std::string_view(anchor).size(),
                                        end == std::string_view::npos ? std::string_view::npos
                                                                      : end - start - std::string_view(anchor).size());
    std::vector<std::string> lines;
    constexpr std::string_view kRowEnd = "<br>\r\n";
    for (std::size_t row = body.find(kRowEnd); row != std::string_view::npos; row = body.find(kRowEnd)) {
        lines.push_back(RowText(body.substr(0, row)));
        body.remove_prefix(row + kRowEnd.size());
    }
    return lines;
}

std::string CanvasText(std::string_view utf8)
{
    static constexpr std::pair<std::string_view, unsigned char> kGlyphs[] = {
        {"│", 0xB3}, {"┤", 0xB4}, {"┐", 0xBF}, {"└", 0xC0}, {"┴", 0xC1}, {"┬", 0xC2},
        {"├", 0xC3}, {"─", 0xC4}, {"┼", 0xC5}, {"┘", 0xD9}, {"┌", 0xDA},
    };
    std::string text;
    std::size_t i = 0;
    while (i < utf8.size()) {
        bool glyph = false;
        for (const auto& [form, code] : kGlyphs)
            if (utf8.substr(i, form.size()) == form) {
                text += static_cast<char>(code);
                i += form.size();
                glyph = true;
                break;
            }
        if (!glyph)
            text += utf8[i++];
    }
    return text;
}
