// Texts cut at the right to a width behind an ellipsis, as QFontMetrics::elidedText cuts them,
// from the widths of their characters and of each pair of them in the font, each measured once:
// a list that takes a new text into a narrow column many times a second (a time, a caller's
// number) spent most of a row's drawing shaping each text anew only to cut it. Only texts of
// printable ASCII are cut here, and only where no difference of a fraction of a pixel (rounding,
// a kerning the pairs do not show) could change the cut; every other text is left to Qt.
#pragma once

#include <QFont>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

class ElidedTexts {
public:
    // The text as QFontMetrics(font).elidedText(text, Qt::ElideRight, width) gives it, or nothing
    // when the text is left to Qt.
    std::optional<QString> CutRight(const QString& text, int width, const QFont& font);

private:
    static constexpr char16_t kFirst = u' ';
    static constexpr char16_t kLast = u'~';
    // The least distance from a limit at which a width decides a cut.
    static constexpr double kDoubt = 0.25;

    void UseFont(const QFont& font);
    static constexpr std::size_t kCharacters = kLast - kFirst + 1;

    // What the second character of a pair adds to the width of the first when shaped beside it;
    // nothing when the pair is not two glyphs side by side (a ligature).
    std::optional<double> Kerning(char16_t first, char16_t second);

    QFont m_font;
    bool m_measured = false;
    std::array<double, kCharacters> m_widths{};
    std::optional<double> m_ellipsis;  // the width of the ellipsis Qt cuts with, when it is one character
    // By pair, measured when first met: a number, NaN not measured yet, infinity a ligature.
    std::vector<double> m_kerning;
};
