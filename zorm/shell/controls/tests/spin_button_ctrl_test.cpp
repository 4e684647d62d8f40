// The editors' up-down control: steps within the range into its buddy edit, the position read
// from what the edit holds, and the step growing with the time an arrow is held.
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/spin_button_ctrl.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace spin_button_ctrl_test {

namespace {

TEST(SpinButtonCtrl, ArrowsStepTheBuddyWithinTheRangeAndItReportsTheChange)
{
    ExCEditNum edit;
    CSpinButtonCtrl spin;
    edit.SetRange(-12, 12);
    spin.SetBuddy(&edit);
    spin.SetRange(-12, 12);
    spin.SetPos(11);
    EXPECT_EQ(edit.text(), QStringLiteral("11"));
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    EXPECT_EQ(changes.count(), 1);
    spin.SetPos(-30);
    EXPECT_EQ(edit.text(), QStringLiteral("-12"));
    // A negative position keeps its sign in the low 16 bits.
    EXPECT_EQ(spin.GetPos(), 0xFFF4);
    QTest::mouseClick(spin.DownButton(), Qt::LeftButton);
    EXPECT_EQ(edit.text(), QStringLiteral("-12"));

    spin.setEnabled(false);
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    EXPECT_EQ(edit.text(), QStringLiteral("-12"));
}

TEST(SpinButtonCtrl, APositionThatIsNoNumberOfTheRangeCarriesTheErrorWordAndTypingMovesTheArrows)
{
    ExCEditNum edit;
    CSpinButtonCtrl spin;
    edit.SetRange(0, 120);
    spin.SetRange(0, 120);
    EXPECT_NE(spin.GetPos() & 0xFFFF0000, 0) << "no buddy";
    spin.SetBuddy(&edit);
    edit.setText(QString());
    EXPECT_NE(spin.GetPos() & 0xFFFF0000, 0);
    // What the user typed is where the arrows step from.
    edit.setText(QStringLiteral("45"));
    EXPECT_EQ(spin.GetPos(), 45);
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    EXPECT_EQ(edit.text(), QStringLiteral("46"));
    // Held a second, the arrows take the larger step.
    spin.SetAccel({{0, 1}, {1, 5}});
    spin.Step(-1, 1000);
    EXPECT_EQ(edit.text(), QStringLiteral("41"));
    spin.Step(1, 999);
    EXPECT_EQ(edit.text(), QStringLiteral("42"));
}

}  // namespace

}  // namespace spin_button_ctrl_test
