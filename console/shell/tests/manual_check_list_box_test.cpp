// The check list box that leaves its checks to its parent: which clicks and keys ask the parent,
// and that the box never changes a check by itself.
#include "console/shell/manual_check_list_box.h"

#include "support/widgets/testing/recording_parent.h"

#include "support/widgets/controlid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace manual_check_list_box_test {

namespace {

constexpr int kId = 1424;

// The box starts with three rows: row 1 checked, row 2 disabled, row 0 neither. That is why the
// tests keep comparing Checks() with {0, 1, 0}: any other result means the box changed a check by
// itself.
class ManualCheckListTest : public ::testing::Test {
protected:
    ManualCheckListTest()
    {
        // The id comes back as the second field of each recorded message, so Click() can match
        // only when the box carries kId.
        SetControlId(*box, kId);
        box->setGeometry(0, 0, 200, 120);
        for (const char* text : {"Display size", "Frequency", "Takeover"})
            box->AddString(text);
        box->SetCheck(1, ManualCCheckListBox::kChecked);
        box->Enable(2, false);
        // The parent is shown and its events are run before any test asks for item rectangles, so
        // that the list has been laid out by then.
        parent.resize(220, 140);
        parent.show();
        QCoreApplication::processEvents();
    }

    // The middle of the item's check box, and a point on its text.
    QPoint CheckBox(int index) const
    {
        // The style is asked where it would draw the indicator of a row with a check box and a
        // text. Both features must be set, or the style would leave no room for the indicator and
        // the point would be wrong.
        QStyleOptionViewItem option;
        option.initFrom(box->viewport());
        option.rect = box->visualItemRect(box->item(index));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = box->item(index)->text();
        return box->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, box).center();
    }
    // A row about as wide as the 200 pixel box has its centre near x 100, so the point lands near
    // 160, far from the check box at the left.
    QPoint Text(int index) const { return box->visualItemRect(box->item(index)).center() + QPoint(60, 0); }

    void Key(int key) const
    {
        // The event goes straight to the box, so the tests need neither keyboard focus nor an
        // active window.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(box, &press);
    }
    // As the mouse gives it: a click, then the double click and its release.
    void DoubleClick(QPoint at) const
    {
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, at);
    }
    std::vector<int> Checks() const { return {box->GetCheck(0), box->GetCheck(1), box->GetCheck(2)}; }

    // The request names the box by its id and the item by its index.
    static RecordedMessage Click(int index) { return {WM_USER_CHECKLIST_CLICK, kId, index}; }

    RecordingParent parent;
    // The parent must be declared before this member, because the initialiser takes its address.
    // No test deletes the box; it is left to the parent.
    ManualCCheckListBox* box = new ManualCCheckListBox(&parent);
};

TEST_F(ManualCheckListTest, AClickOnAnEnabledItemsCheckBoxAsksTheParentAndLeavesTheCheck)
{
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, CheckBox(1));
    EXPECT_EQ(parent.Take(), std::vector<RecordedMessage>{Click(1)});
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(box->currentRow(), 1) << "the click still selects the item";

    DoubleClick(CheckBox(0));
    EXPECT_EQ(parent.Take(), (std::vector<RecordedMessage>{Click(0), Click(0)})) << "a double click is two clicks";

    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, Text(1));
    // This also makes row 0 current, which the check after the clicks on row 2 relies on: had the
    // disabled item taken one of them, currentRow() would be 2.
    DoubleClick(Text(0));
    EXPECT_EQ(parent.Take(), std::vector<RecordedMessage>{}) << "clicks beside the check box";

    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, CheckBox(2));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, Text(2));
    EXPECT_EQ(parent.Take(), std::vector<RecordedMessage>{});
    EXPECT_EQ(box->currentRow(), 0) << "a disabled item takes no clicks";
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 0}));

    // Only the owner's call changes a check; the third state reads back as 2.
    box->SetCheck(0, ManualCCheckListBox::kIndeterminate);
    EXPECT_EQ(Checks(), (std::vector<int>{2, 1, 0}));
}

TEST_F(ManualCheckListTest, ItemsAreFoundByTheirDataAndTheirCheckBoxByIndex)
{
    box->SetItemData(0, 40);
    box->SetItemData(1, 7);
    // Rows 1 and 2 share the value 7, so the search has a duplicate to decide and must give the
    // lower index.
    box->SetItemData(2, 7);
    EXPECT_EQ(box->FindItemData(7), 1) << "the first from the top";
    EXPECT_EQ(box->FindItemData(40), 0);
    EXPECT_EQ(box->FindItemData(3), -1);
    EXPECT_TRUE(box->CheckBoxRect(1).contains(CheckBox(1)));
    // With three rows, index 3 is one past the end and gives an empty rectangle.
    EXPECT_TRUE(box->CheckBoxRect(3).isEmpty());
}

TEST_F(ManualCheckListTest, SpaceOnTheCurrentItemAsksTheParent)
{
    box->setCurrentRow(1);
    Key(Qt::Key_Space);
    EXPECT_EQ(parent.Take(), std::vector<RecordedMessage>{Click(1)});
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 0}));
    Key(Qt::Key_Up);
    EXPECT_EQ(box->currentRow(), 0) << "other keys move as in any list";
    Key(Qt::Key_Space);
    EXPECT_EQ(parent.Take(), std::vector<RecordedMessage>{Click(0)});
    // A call can make a disabled item current although a click cannot, so Space has to refuse it
    // separately.
    box->setCurrentRow(2);
    Key(Qt::Key_Space);
    EXPECT_EQ(parent.Take(), std::vector<RecordedMessage>{}) << "a disabled item";

    // In a list of several selections, Space asks for a selected item and toggles its selection.
    box->setSelectionMode(QAbstractItemView::MultiSelection);
    box->clearSelection();
    // NoUpdate moves the current item without selecting it. Row 0 is then current but unselected,
    // so the first Space only selects it. The second Space finds it selected, asks the parent and
    // deselects it. The request thus depends on the selection as it was before the key.
    box->setCurrentItem(box->item(0), QItemSelectionModel::NoUpdate);
    Key(Qt::Key_Space);
    EXPECT_EQ(parent.Take(), std::vector<RecordedMessage>{});
    EXPECT_TRUE(box->item(0)->isSelected());
    Key(Qt::Key_Space);
    EXPECT_EQ(parent.Take(), std::vector<RecordedMessage>{Click(0)});
    EXPECT_FALSE(box->item(0)->isSelected());
    box->setCurrentItem(box->item(2), QItemSelectionModel::NoUpdate);
    Key(Qt::Key_Space);
    EXPECT_EQ(parent.Take(), std::vector<RecordedMessage>{}) << "a disabled item";
    EXPECT_FALSE(box->item(2)->isSelected());
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 0}));
}

TEST(ManualCheckListToolTip, ShowsTheItemUnderTheMouseCutTo79Characters)
{
    RecordingParent parent;
    auto* box = new ManualCCheckListBox(&parent, true);
    box->setGeometry(0, 0, 200, 120);
    // The text has 82 characters, and the cut after 79 drops exactly "bcd".
    const QString longText = QString(79, QLatin1Char('a')) + QStringLiteral("bcd");
    for (const QString& text : {longText, QString(), QStringLiteral("Takeover")})
        box->AddString(text);
    parent.resize(220, 140);
    parent.show();
    const auto at = [box](int index) { return box->visualItemRect(box->item(index)).center(); };
    EXPECT_EQ(box->ToolTipAt(at(0)), longText.left(79));
    EXPECT_EQ(box->ToolTipAt(at(1)), QString()) << "an empty item shows none";
    EXPECT_EQ(box->ToolTipAt(at(2)), QStringLiteral("Takeover"));
    EXPECT_EQ(box->ToolTipAt(QPoint(5, 115)), QString()) << "below the items";

    // The same answer is checked along the real route, with a help event sent to the viewport.
    QHelpEvent help(QEvent::ToolTip, at(0), box->viewport()->mapToGlobal(at(0)));
    QApplication::sendEvent(box->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), longText.left(79));
    QToolTip::hideText();

    // Without the second constructor argument the tooltips are off, even over an item that has a
    // text.
    ManualCCheckListBox plain(nullptr);
    plain.AddString(QStringLiteral("Takeover"));
    EXPECT_EQ(plain.ToolTipAt(plain.visualItemRect(plain.item(0)).center()), QString()) << "tooltips off";
}

} // namespace

}  // namespace manual_check_list_box_test
