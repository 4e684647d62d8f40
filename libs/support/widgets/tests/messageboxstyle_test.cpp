/*
 * Checks how a message box style number becomes buttons, an icon and answers, and how the box's
 * template is then fitted to its text and placed, with no window opened. The style tests run one
 * table of numbers through all the query functions, so a row states the whole behaviour of its
 * style. The geometry tests start from one fixed template; FitToText and LayOutButtons take it and
 * return a changed geometry, leaving the template as the measure for the expected values.
 * CentreInside comes last on the way to the screen and needs just a size and two rectangles.
 */
#include "support/widgets/controlid.h"
#include "support/widgets/messageboxstyle.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace messageboxstyle_test {

namespace {

// One row of the table: a style and what the query functions must answer for it. The rows are
// filled by position, so the order of the fields matters.
struct StyleCase {
    // Bits of separate groups added together: in 0x2404 the 0x4 gives Yes/No, the 0x400 the
    // question icon and the 0x2000 the second button as default.
    std::uint32_t style;
    // Compared as a whole vector, so the order of the buttons counts as well as which ones are
    // there.
    std::vector<int> buttons;
    MessageBoxIcon icon;
    // Picked by position within the buttons shown: 0x2008 shows Yes, No, Cancel and defaults to
    // the second, IDNO, while 0x2102 shows OK, Cancel and the second is IDCANCEL.
    int defaultButton;
    // Need not be a button that is shown: style 0x0 shows OK alone and still answers IDCANCEL, so
    // a caller can tell Escape from OK.
    int escape;
};

// Every combination the programs use, and the odd ones the rules settle.
const StyleCase kStyles[] = {
    {0x0, {IDOK}, MessageBoxIcon::Warning, IDOK, IDCANCEL},
    {0x1, {IDOK}, MessageBoxIcon::Warning, IDOK, IDCANCEL},
    {0x4, {IDYES, IDNO}, MessageBoxIcon::Warning, IDYES, IDNO},
    {0x100, {IDOK}, MessageBoxIcon::Warning, IDOK, IDCANCEL},
    {0x101, {IDOK}, MessageBoxIcon::Warning, IDOK, IDCANCEL},
    {0x200, {IDOK}, MessageBoxIcon::Error, IDOK, IDCANCEL},
    {0x201, {IDOK}, MessageBoxIcon::Error, IDOK, IDCANCEL},
    {0x404, {IDYES, IDNO}, MessageBoxIcon::Question, IDYES, IDNO},
    {0x408, {IDYES, IDNO, IDCANCEL}, MessageBoxIcon::Question, IDYES, IDCANCEL},
    {0x800, {IDOK}, MessageBoxIcon::Information, IDOK, IDCANCEL},
    {0x1110, {IDCLOSE}, MessageBoxIcon::Warning, IDCLOSE, IDCANCEL},
    {0x2004, {IDYES, IDNO}, MessageBoxIcon::Warning, IDNO, IDNO},
    {0x2102, {IDOK, IDCANCEL}, MessageBoxIcon::Warning, IDCANCEL, IDCANCEL},
    {0x2204, {IDYES, IDNO}, MessageBoxIcon::Error, IDNO, IDNO},
    {0x2404, {IDYES, IDNO}, MessageBoxIcon::Question, IDNO, IDNO},
    {0x2008, {IDYES, IDNO, IDCANCEL}, MessageBoxIcon::Warning, IDNO, IDCANCEL},
    {0x4008, {IDYES, IDNO, IDCANCEL}, MessageBoxIcon::Warning, IDCANCEL, IDCANCEL},
    {0x4004, {IDYES, IDNO}, MessageBoxIcon::Warning, IDYES, IDNO},   // third default: Yes/No has none
    {0x6, {IDOK}, MessageBoxIcon::Warning, IDOK, IDNO},               // several set bits: OK alone
    {0x600, {IDOK}, MessageBoxIcon::Warning, IDOK, IDCANCEL},         // several icon bits: warning
    {0x2, {IDOK, IDCANCEL}, MessageBoxIcon::Warning, IDOK, IDCANCEL},
};

// The expectations don't stop the loop, so one run reports every row that fails.
TEST(MessageBoxStyle, EachStyleGivesItsButtonsIconDefaultAndEscapeAnswer)
{
    for (const StyleCase& c : kStyles) {
        // Names the style in hex in a failure's message; the rows share the same source lines and
        // could not be told apart otherwise.
        SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style);
        EXPECT_EQ(ShownButtonsOf(c.style), c.buttons);
        EXPECT_EQ(IconOf(c.style), c.icon);
        EXPECT_EQ(DefaultButtonOf(c.style), c.defaultButton);
        EXPECT_EQ(EscapeResultOf(c.style), c.escape);
        // A timeout answers what Enter would.
        EXPECT_EQ(TimeoutResultOf(c.style), c.defaultButton);
        // A box with a single OK or Close button has no close command. The rule looks at the
        // buttons, not at the escape answer: 0x6 shows OK alone and has none, though its escape
        // answer is IDNO.
        const bool alone = c.buttons == std::vector<int>{IDOK} || c.buttons == std::vector<int>{IDCLOSE};
        EXPECT_EQ(HasCloseCommand(c.style), !alone);
    }
}

TEST(MessageBoxStyle, LinesAreCountedByLineFeeds)
{
    // The count is the number of line feeds plus one, so an empty text still takes one line.
    EXPECT_EQ(MessageLineCount(QString()), 1);
    EXPECT_EQ(MessageLineCount(QStringLiteral("one")), 1);
    EXPECT_EQ(MessageLineCount(QStringLiteral("one\ntwo\nthree")), 3);
    // The feed at the end opens a further, empty line: one feed, two lines.
    EXPECT_EQ(MessageLineCount(QStringLiteral("ends with a feed\n")), 2);
}

// Template 157 at base units 6 x 13: buttons 90 x 23 px, No at 158, the text at 62,21
// and 33 high.
MessageBoxGeometry TemplateAt6x13()
{
    // Yes, No and Cancel stand 105 px apart in one row at y 63. OK and Close lie at y 0 and get
    // their place in the row from the layout functions.
    MessageBoxGeometry g;
    g.client = QSize(405, 106);
    g.yes = QRect(53, 63, 90, 23);
    g.no = QRect(158, 63, 90, 23);
    g.cancel = QRect(263, 63, 90, 23);
    g.ok = QRect(158, 0, 90, 23);
    g.close = QRect(219, 0, 90, 23);
    g.text = QRect(62, 21, 327, 33);
    return g;
}

TEST(MessageBoxFit, AShortLineEndsTheBoxTwentyPixelsAfterTheReferenceButton)
{
    // The text is 40 px wide and needs 62 + 40 + 20 = 122 px, less than any of the three reference
    // buttons does, so the button decides the width.
    const MessageBoxGeometry g = TemplateAt6x13();
    // OK alone by its bit: the reference is Yes; by a button field of 0 it is No.
    const MessageBoxGeometry okBit = FitToText(g, MBD_OK, 40, 15, 1);
    const MessageBoxGeometry okZero = FitToText(g, 0, 40, 15, 1);
    const MessageBoxGeometry cancel = FitToText(g, MBD_YESNOCANCEL, 40, 15, 1);
    // Left edge, width and margin of the reference button: 163, 268 and 373 px for Yes, No and
    // Cancel.
    EXPECT_EQ(okBit.client.width(), 53 + 90 + 20);
    EXPECT_EQ(okZero.client.width(), 158 + 90 + 20);
    EXPECT_EQ(cancel.client.width(), 263 + 90 + 20);
    EXPECT_LT(okBit.client.width(), okZero.client.width());
    // A line of two text-area heights: no growth, the text area as wide as the text.
    EXPECT_EQ(okBit.client.height(), 106);
    // The text area narrows from 327 to 40 px but keeps its template height, since one line needs
    // 21 + 2 * 15 = 51, above the template's lower edge at 54.
    EXPECT_EQ(okBit.text, QRect(62, 21, 40, 33));
}

TEST(MessageBoxFit, ALongTextGrowsTheBoxAndCentresTheButtonRow)
{
    const MessageBoxGeometry g = TemplateAt6x13();
    // Here the text decides the width: 582 px against the 373 that the Cancel button asks for.
    const MessageBoxGeometry fitted = FitToText(g, MBD_YESNOCANCEL, 500, 15, 3);
    EXPECT_EQ(fitted.client.width(), 62 + 500 + 20);
    // Room for one line more than the text: 21 + 4 * 15 = 81, 27 below the template's 54.
    EXPECT_EQ(fitted.client.height(), 106 + 27);
    EXPECT_EQ(fitted.text, QRect(62, 21, 500, 33 + 27));
    // Met with nothing to spare: 33 + 27 = 60 = 4 * 15.
    EXPECT_GE(fitted.text.height(), 4 * 15);
    // The No button is centred in the new width: 291 - 45 = 246. The row moves down by the same 27
    // px as the box grew, which keeps the space below it.
    const int noLeft = 582 / 2 - 90 / 2;
    EXPECT_EQ(fitted.no, QRect(noLeft, 63 + 27, 90, 23));
    EXPECT_EQ(fitted.yes, QRect(noLeft - 105, 63 + 27, 90, 23));  // one pitch: 7/6 of 90
    EXPECT_EQ(fitted.cancel, QRect(noLeft + 105, 63 + 27, 90, 23));
}

TEST(MessageBoxFit, ButtonSetsAreLaidOutAroundTheNoButton)
{
    const MessageBoxGeometry g = TemplateAt6x13();
    // Whole-number arithmetic: 630 / 12 gives 52, so a pair stands at 106 and 210. The product
    // must come first, as 7 / 12 alone would be 0.
    const int halfPitch = 90 * 7 / 12;
    const MessageBoxGeometry okCancel = LayOutButtons(g, MBD_OKCANCEL);
    // A pair is set half a pitch to either side of No's template place, and takes No's y: OK moves
    // from 0 to 63.
    EXPECT_EQ(okCancel.ok.topLeft(), QPoint(158 - halfPitch, 63));
    EXPECT_EQ(okCancel.cancel.topLeft(), QPoint(158 + halfPitch, 63));
    const MessageBoxGeometry yesNo = LayOutButtons(g, MBD_YESNO);
    EXPECT_EQ(yesNo.yes.topLeft(), QPoint(158 - halfPitch, 63));
    EXPECT_EQ(yesNo.no.topLeft(), QPoint(158 + halfPitch, 63));
    const MessageBoxGeometry yesNoCancel = LayOutButtons(g, MBD_YESNOCANCEL);
    // Three buttons already fit the template's row and stay where they are.
    EXPECT_EQ(yesNoCancel.yes, g.yes);
    EXPECT_EQ(yesNoCancel.no, g.no);
    EXPECT_EQ(yesNoCancel.cancel, g.cancel);
    // A lone button takes No's own place: Close goes from 219 to 158.
    EXPECT_EQ(LayOutButtons(g, MBD_CLOSE).close.topLeft(), QPoint(158, 63));
    EXPECT_EQ(LayOutButtons(g, 0).ok.topLeft(), QPoint(158, 63));
}

TEST(MessageBoxPlacement, CentresOnTheRectangleAndStaysInsideTheWorkArea)
{
    const QRect work(0, 0, 800, 600);
    const QSize box(200, 100);
    // Nothing to correct here: 100 + (400 - 200) / 2 = 200 across and 100 + (300 - 100) / 2 = 200
    // down.
    EXPECT_EQ(CentreInside(box, QRect(100, 100, 400, 300), work), QPoint(200, 200));
    // Centring alone gives -300, -200; the point is pulled to the work area's left and top edges.
    EXPECT_EQ(CentreInside(box, QRect(-300, -200, 200, 100), work), QPoint(0, 0));
    // Centring alone gives 750, 560; the box must end at 800, 600, so it starts at 600, 500.
    EXPECT_EQ(CentreInside(box, QRect(750, 560, 200, 100), work), QPoint(600, 500));
    // A box larger than the work area starts at its left and top edges.
    EXPECT_EQ(CentreInside(QSize(900, 700), QRect(0, 0, 800, 600), work), QPoint(0, 0));
}

}  // namespace

}  // namespace messageboxstyle_test
