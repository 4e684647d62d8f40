// The editors' shared control helpers: the entry list on the list grid, values taken only from
// enabled and valid controls, name edits, and the focus handed to a fall-back when controls are
// disabled under it.
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace editor_controls_test {

namespace {

// Walks one list from header only to three entries and back. Rows are found by the entry number
// they carry, not by their position: entries 7, 2 and 30 stand in rows 1, 2 and 3 in the order
// they were added.
TEST(EntryList, RowsCarryTheirEntryAndTheHighlightShowsOnlyWithDataRows)
{
    ExCMSFlexGrid grid;
    grid.SetCols(2);
    grid.SetRows(1);
    grid.SetFixedCols(0);
    PrepareEntryList(grid);
    // The header row carries -1, the same value SelectedEntry gives when no entry is selected.
    EXPECT_EQ(grid.RowData(0), -1);
    EXPECT_EQ(grid.HighLight(), CMSFlexGrid::kHighLightNever);
    EXPECT_EQ(SelectedEntry(grid), -1);

    EXPECT_EQ(AddEntryRow(grid, 7, {QStringLiteral("Line7")}), 1);
    EXPECT_EQ(grid.HighLight(), CMSFlexGrid::kHighLightAlways);
    AddEntryRow(grid, 2, {QStringLiteral("Line2")});
    AddEntryRow(grid, 30, {QStringLiteral("Line30")});
    // Adding a row also selects it, so the last one added is the selected entry.
    EXPECT_EQ(SelectedEntry(grid), 30);
    EXPECT_EQ(EntryListTexts(grid, 0), (std::vector<std::string>{"Line7", "Line2", "Line30"}));

    EXPECT_EQ(SelectEntryRow(grid, 7), 1);
    EXPECT_EQ(SelectedEntry(grid), 7);
    // An entry without a row gives -1, which cannot be mistaken for a row number.
    EXPECT_EQ(SelectEntryRow(grid, 99), -1);

    // The row after a removed one takes its place; after the last, the one before it.
    EXPECT_EQ(RemoveEntryRow(grid, 7), 2);
    // The 2 returned above is the entry now selected, not a row: with 7 gone, entry 2 has moved up
    // to row 1.
    EXPECT_EQ(SelectedEntry(grid), 2);
    EXPECT_EQ(RemoveEntryRow(grid, 30), 2);
    EXPECT_EQ(RemoveEntryRow(grid, 2), -1);
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.HighLight(), CMSFlexGrid::kHighLightNever);
    // With only the header left, removing an absent entry changes nothing and again reports -1.
    EXPECT_EQ(RemoveEntryRow(grid, 2), -1);
}

// Each kind of control is first read while enabled and valid, then disabled with a value that
// would otherwise be storable, so the disabled state alone accounts for the empty result.
TEST(EditorControls, AValueIsTakenOnlyFromAnEnabledValidControl)
{
    ExCComboBox list;
    list.InsertSorted(QStringLiteral("Audible"), 0);
    list.InsertSorted(QStringLiteral("Muted"), 1);
    list.setCurrentIndex(-1);
    // A list without a current item has no key to store, even while it is enabled.
    EXPECT_EQ(StorableKey(list), std::nullopt);
    list.setCurrentIndex(1);
    EXPECT_EQ(StorableKey(list), 1u);
    list.setEnabled(false);
    EXPECT_EQ(StorableKey(list), std::nullopt);

    QCheckBox box;
    box.setChecked(true);
    EXPECT_EQ(StorableCheck(box), true);
    box.setEnabled(false);
    EXPECT_EQ(StorableCheck(box), std::nullopt);

    ExCEditNum number;
    number.SetRange(-12, 12);
    number.SetValue(5);
    EXPECT_EQ(StorableValue(number), 5);
    // One past the upper limit of 12: the edit holds the value but it is not storable.
    number.SetValue(13);
    EXPECT_EQ(StorableValue(number), std::nullopt);
    // Back in range, so that only the disabling below can empty the result.
    number.SetValue(-3);
    number.setEnabled(false);
    EXPECT_EQ(StorableValue(number), std::nullopt);

    ExCEdit name;
    SetupNameEdit(name, 8);
    EXPECT_EQ(StorableText(name), std::nullopt);  // empty
    // The "." and "/" are refused as they are typed, and the width of 8 is reached at "Ops 1234",
    // so 5, 6 and 7 are dropped.
    QTest::keyClicks(&name, QStringLiteral("Op.s 1/234567"));
    EXPECT_EQ(name.text(), QStringLiteral("Ops 1234"));
    EXPECT_EQ(StorableText(name), "Ops 1234");
    name.setEnabled(false);
    EXPECT_EQ(StorableText(name), std::nullopt);
}

// The fall-backs are tried in the order given. OK is disabled and is passed over, Cancel is
// enabled and takes the focus, and the form behind it is not reached.
TEST(EditorControls, DisablingTheFocusedControlHandsTheFocusToTheFirstEnabledFallback)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* grid = new ExCMSFlexGrid;
    auto* add = new QPushButton(QStringLiteral("Add"));
    // Next in the focus chain, which the toolkit alone would choose.
    auto* discard = new QPushButton(QStringLiteral("Discard Changes"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    for (QWidget* widget : std::initializer_list<QWidget*>{grid, add, discard, ok, cancel})
        layout->addWidget(widget);
    form.show();
    // Disabled before the call so that the first fall-back in the list cannot take the focus.
    ok->setEnabled(false);

    add->setFocus();
    EnableControls({grid, add}, false, {ok, cancel, &form});
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(form.focusWidget(), cancel);

    // The focus elsewhere stays where it is.
    EnableControls({grid, add}, true, {ok, cancel});
    ok->setEnabled(true);
    // OK is not among the controls disabled next, so the focus must stay here although Cancel is
    // offered as a fall-back.
    ok->setFocus();
    EnableControls({grid, add}, false, {cancel});
    EXPECT_EQ(form.focusWidget(), ok);
}

}  // namespace

}  // namespace editor_controls_test
