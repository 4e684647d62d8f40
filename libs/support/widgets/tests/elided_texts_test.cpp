// Texts cut to a width without shaping them: wherever the cut is decided here it is Qt's own, and
// the texts of a log's narrow columns are decided here.
#include "support/widgets/elided_texts.h"

#include <QApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <vector>

namespace elided_texts_test {

namespace {

QFont Font(const QString& family, int points, bool bold)
{
    QFont font(family, points);
    font.setBold(bold);
    return font;
}

// An empty result means that the cutter leaves the text to Qt; when it does answer, the cut must
// equal Qt's exactly, for each font and pixel width tried.
TEST(ElidedTexts, AWidthDecidedHereCutsAsQtCuts)
{
    const std::vector<QString> texts{"12:44:30 AM", "23:59:59", "M: 3739", "Channel 12", "AVATAR WAVE Tokyo",
                                     "Yellow Fox, To.", "Acked Emerg", "office fluff", "ab", "x", ""};
    const std::vector<QFont> fonts{QApplication::font(), Font("Sans Serif", 11, true), Font("Monospace", 9, false),
                                   Font("Serif", 14, false)};
    for (const QFont& font : fonts) {
        ElidedTexts cutter;
        const QFontMetrics metrics(font);
        int decided = 0;
        int asked = 0;
        for (const QString& text : texts) {
            // Runs from no room at all to 20 pixels more than the text needs, so it covers texts
            // cut to nothing, cut in part and left whole.
            for (int width = 0; width <= metrics.horizontalAdvance(text) + 20; ++width) {
                const std::optional<QString> cut = cutter.CutRight(text, width, font);
                ++asked;
                if (!cut)
                    continue;
                ++decided;
                ASSERT_EQ(*cut, metrics.elidedText(text, Qt::ElideRight, width))
                    << text.toStdString() << " in " << width << " px, " << font.toString().toStdString();
            }
        }
        // Without this a cutter that never decided would pass. Of 1000 widths asked, more than 750
        // must be decided here.
        EXPECT_GT(decided, asked * 3 / 4) << font.toString().toStdString();
    }
}

TEST(ElidedTexts, TimesInANarrowColumnAreDecidedHereAndOtherScriptsLeftToQt)
{
    ElidedTexts cutter;
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    // A time a little too wide for its column, as in the log's default widths.
    const int width = metrics.horizontalAdvance(QStringLiteral("12:44:30 AM")) - 12;
    int decided = 0;
    for (int second = 0; second < 60; ++second) {
        // Padded to two digits, so second 5 reads 12:44:05 AM and the texts differ only in their
        // digits.
        const QString time = QStringLiteral("12:44:%1 AM").arg(second, 2, 10, QChar(u'0'));
        const std::optional<QString> cut = cutter.CutRight(time, width, font);
        if (cut) {
            ++decided;
            EXPECT_EQ(*cut, metrics.elidedText(time, Qt::ElideRight, width));
        }
    }
    // Up to five of the sixty times may be left to Qt.
    EXPECT_GE(decided, 55);
    // An accented letter, a tab and added letter spacing are each left to Qt. The last case
    // repeats a plain time at the same width, so only the spacing of the font sets it apart.
    EXPECT_FALSE(cutter.CutRight(QStringLiteral("Café du Port"), 30, font).has_value());
    EXPECT_FALSE(cutter.CutRight(QStringLiteral("M:\t12"), 30, font).has_value());
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    EXPECT_FALSE(cutter.CutRight(QStringLiteral("12:44:30 AM"), width, spaced).has_value());
}

}  // namespace

}  // namespace elided_texts_test
