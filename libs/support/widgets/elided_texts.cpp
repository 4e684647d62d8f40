#include "support/widgets/elided_texts.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr char16_t kEllipsis = u'\u2026';

}  // namespace

void ElidedTexts::UseFont(const QFont& font)
{
    if (m_measured && font == m_font)
        return;
    m_font = font;
    m_measured = true;
    m_kerning.assign(kCharacters * kCharacters, std::numeric_limits<double>::quiet_NaN());
    const QFontMetricsF metrics(font);
    for (char16_t character = kFirst; character <= kLast; ++character)
        m_widths[character - kFirst] = metrics.horizontalAdvance(QChar(character));
    // Qt cuts with the ellipsis character when the font itself has it, with three dots otherwise.
    m_ellipsis.reset();
    if (QRawFont::fromFont(font).supportsCharacter(QChar(kEllipsis)))
        m_ellipsis = metrics.horizontalAdvance(QChar(kEllipsis));
}

std::optional<double> ElidedTexts::Kerning(char16_t first, char16_t second)
{
    double& kerning = m_kerning[(first - kFirst) * kCharacters + (second - kFirst)];
    if (std::isnan(kerning)) {
        QString pair;
        pair.append(QChar(first)).append(QChar(second));
        QTextLayout layout(pair, m_font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // The first glyph's advance in the shaped pair is where the second one stands.
        const QList<QGlyphRun> runs = layout.glyphRuns();
        kerning = std::numeric_limits<double>::infinity();
        if (runs.size() == 1 && runs.front().positions().size() == 2) {
            const QList<QPointF> positions = runs.front().positions();
            kerning = positions[1].x() - positions[0].x() - m_widths[first - kFirst];
        }
    }
    if (std::isinf(kerning))
        return std::nullopt;
    return kerning;
}

std::optional<QString> ElidedTexts::CutRight(const QString& text, int width, const QFont& font)
{
    const qsizetype length = text.size();
    // Qt gives back a text of one character as it is.
    if (length <= 1)
        return text;
    for (const QChar character : text) {
        if (character.unicode() < kFirst || character.unicode() > kLast)
            return std::nullopt;
    }
    // Spacing and capitals that Qt adds as it shapes are left to it.
    if (font.letterSpacing() != 0 || font.wordSpacing() != 0 || font.capitalization() != QFont::MixedCase)
        return std::nullopt;
    UseFont(font);
    // Each character's width as Qt measures it in the shaped text: its own and what the next one
    // adds to it.
    std::vector<double> widths(static_cast<std::size_t>(length));
    double total = 0;
    for (qsizetype at = 0; at < length; ++at) {
        double advance = m_widths[text[at].unicode() - kFirst];
        if (at + 1 < length) {
            const std::optional<double> kerning = Kerning(text[at].unicode(), text[at + 1].unicode());
            if (!kerning)
                return std::nullopt;
            advance += *kerning;
        }
        widths[static_cast<std::size_t>(at)] = advance;
        total += advance;
    }
    const auto clear = [](double a, double b) { return std::abs(a - b) >= kDoubt; };
    if (!clear(total, width))
        return std::nullopt;
    if (total < width)
        return text;
    if (!m_ellipsis)
        return std::nullopt;
    const double available = width - *m_ellipsis;
    if (!clear(available, 0))
        return std::nullopt;
    if (available < 0)
        return QString();
    // As Qt does: characters are taken while what they come to stays short of the width left
    // beside the ellipsis; the one that reaches it is the first left out.
    double taken = 0;
    qsizetype at = 0;
    for (;; ++at) {
        taken += widths[static_cast<std::size_t>(at)];
        if (at + 1 == length)
            break;
        if (!clear(taken, available))
            return std::nullopt;
        if (taken >= available)
            break;
    }
    return text.left(at) + QChar(kEllipsis);
}
