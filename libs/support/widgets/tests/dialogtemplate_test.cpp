/*
 * Checks how a dialog is built from a template described in dialog units. DialogUnits derives its
 * base units from a font and turns template rectangles into pixels; BuildDialog creates the
 * controls, places them with those units and returns the units, so a test can compute the expected
 * geometry itself. Controls are then found again by id and by class.
 */
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace dialogtemplate_test {

namespace {

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height: 60 * 6 / 4 = 90 and 14 * 13 / 8 = 22.75.
TEST(DialogUnits, ScaleAQuarterCharacterAcrossAndAnEighthDown)
{
    const DialogUnits units(6, 13);
    EXPECT_EQ(units.X(4), 6);
    EXPECT_EQ(units.Y(8), 13);
    EXPECT_EQ(units.X(60), 90);
    EXPECT_EQ(units.Y(14), 23);  // 22.75 rounds up
    EXPECT_EQ(units.Y(3), 5);    // 4.875
    EXPECT_EQ(units.X(-6), -9);  // halves round away from zero
    // Each edge is converted on its own, so neighbouring controls meet exactly.
    const QRect first = units.Rect(QRect(3, 3, 7, 5));
    const QRect second = units.Rect(QRect(10, 8, 7, 5));
    // Uses x() + width() because right() of a QRect is one pixel less. The left edge 3 becomes 4.5
    // and rounds to 5, the shared edge 10 becomes 15, so the width is 10. Converting the width 7
    // by itself would give 10.5, rounded to 11, and overlap the neighbour by a pixel.
    EXPECT_EQ(first.x() + first.width(), second.x());
    EXPECT_EQ(first.y() + first.height(), second.y());
    EXPECT_EQ(units.Rect(QRect(3, 3, 7, 5)), QRect(5, 5, 10, 8));
}

TEST(DialogUnits, BaseUnitsComeFromTheFontMetrics)
{
    const QFont font = DialogFont(QStringLiteral("MS Shell Dlg"), 8);
    EXPECT_EQ(font.pointSize(), 8);
    const QFontMetrics metrics(font);
    const DialogUnits units(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // The average width of the 52 letters, rounded to the nearest pixel in integers: 338 / 26 =
    // 13, and (13 + 1) / 2 = 7 for an average of 6.5.
    EXPECT_EQ(units.BaseX(), (letters / 26 + 1) / 2);
    EXPECT_EQ(units.BaseY(), metrics.height());
    EXPECT_GT(units.BaseX(), 0);
}

TEST(DialogTemplate, BuildsControlsFoundByIdInTabOrderAndPlacedInDialogUnits)
{
    DialogTemplate dialogTemplate;
    dialogTemplate.id = 200;
    dialogTemplate.size = QSize(120, 60);
    dialogTemplate.caption = QStringLiteral("Test");
    // After the rectangle come visible, enabled and a factory for the widget. Cancel is hidden,
    // the check box is visible but disabled, and 1003 gets a line edit although its kind is a
    // label.
    dialogTemplate.controls = {
        {1001, DialogControlKind::Edit, QStringLiteral("abc"), QRect(5, 5, 60, 12)},
        {1002, DialogControlKind::CheckBox, QStringLiteral("&Check"), QRect(5, 20, 60, 10), true, false},
        {IDOK, DialogControlKind::DefPushButton, QStringLiteral("&OK"), QRect(5, 40, 50, 14)},
        {IDCANCEL, DialogControlKind::PushButton, QStringLiteral("&Cancel"), QRect(60, 40, 50, 14), false},
        {IDC_STATIC, DialogControlKind::LText, QStringLiteral("label"), QRect(70, 5, 40, 8)},
        {1003, DialogControlKind::LText, QString(), QRect(70, 20, 40, 8), true, true,
         [](QWidget* parent) { return new QLineEdit(parent); }},
    };
    QDialog dialog;
    const DialogUnits units = BuildDialog(dialog, dialogTemplate);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Test"));
    EXPECT_EQ(dialog.size(), units.Size(QSize(120, 60)));
    EXPECT_EQ(ControlId(dialog), 200);
    auto* edit = FindControl<QLineEdit>(dialog, 1001);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(edit->geometry(), units.Rect(QRect(5, 5, 60, 12)));
    auto* check = FindControl<QCheckBox>(dialog, 1002);
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isEnabled());
    auto* ok = FindControl<QPushButton>(dialog, IDOK);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    auto* cancel = FindControl<QPushButton>(dialog, IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isDefault());
    // A control of another class than asked for is not returned as that class.
    EXPECT_EQ(FindControl<QLabel>(dialog, 1001), nullptr);
    EXPECT_EQ(FindControl(dialog, 4242), nullptr);
    // IDC_STATIC is the id of labels nobody looks up, so it finds nothing although such a label
    // was built.
    EXPECT_EQ(FindControl(dialog, IDC_STATIC), nullptr);
    // The factory's class took the place of the kind's.
    EXPECT_NE(FindControl<QLineEdit>(dialog, 1003), nullptr);

    // A child of a hidden dialog is never visible, so only after show() does isVisible() tell the
    // hidden button from the shown one.
    dialog.show();
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_TRUE(ok->isVisible());
    // Tab order is template order.
    EXPECT_EQ(edit->nextInFocusChain(), check);
}

TEST(DialogTemplate, RadioButtonsAreBuiltAsRadioButtonsWithTheirText)
{
    DialogTemplate dialogTemplate;
    dialogTemplate.size = QSize(80, 40);
    dialogTemplate.controls = {
        {1010, DialogControlKind::RadioButton, QStringLiteral("&First"), QRect(5, 5, 50, 10)},
        {1011, DialogControlKind::RadioButton, QStringLiteral("&Second"), QRect(5, 18, 50, 10), true, false},
    };
    QDialog dialog;
    const DialogUnits units = BuildDialog(dialog, dialogTemplate);

    auto* first = FindControl<QRadioButton>(dialog, 1010);
    auto* second = FindControl<QRadioButton>(dialog, 1011);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("&First"));
    EXPECT_EQ(first->geometry(), units.Rect(QRect(5, 5, 50, 10)));
    EXPECT_FALSE(second->isEnabled());
    // Building the group selects nothing, not even its first button.
    EXPECT_FALSE(first->isChecked());
}

}  // namespace

}  // namespace dialogtemplate_test
