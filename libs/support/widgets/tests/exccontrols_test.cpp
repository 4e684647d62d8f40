/*
 * Checks four support classes against the rules their callers rely on: a combo box ordered by
 * numeric key, an edit field that filters typed and pasted text, a string array that takes over a
 * plain array, and a list with coloured rows, cell tooltips and click messages. Rules that need no
 * widget, such as SortedInsertPosition, IsCharAccepted, ChooseRowPaint and CellTipId, are tried on
 * plain values first and then through the widget. Input arrives as synthesised Qt events delivered
 * at once, so a result can be read on the next line. The clipboard and the program's string table
 * outlive a single test, so a test sets them itself before relying on them.
 */
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "support/widgets/exclistctrl.h"
#include "support/widgets/excstringarray.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/widgets/context_menu.h"
#include "testing/widgets/screenshot.h"
#include "support/widgets/widgetcolors.h"

#include "support/string_table.h"
#include "support/syserrx.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace exccontrols_test {

namespace {

// --- ExCComboBox ---

std::vector<std::uint32_t> KeysOf(const ExCComboBox& combo)
{
    // Collects the keys in display order, so one comparison with an expected vector covers count,
    // order and duplicates together.
    std::vector<std::uint32_t> keys;
    for (int i = 0; i < combo.count(); ++i)
        keys.push_back(combo.Key(i));
    return keys;
}

TEST(ExCComboBox, InsertSortedPutsKeysAtTheirPlaces)
{
    const std::vector<std::uint32_t> keys{10, 20, 30};
    EXPECT_EQ(SortedInsertPosition(keys, 25), 2);
    EXPECT_EQ(SortedInsertPosition(keys, 5), 0);
    EXPECT_EQ(SortedInsertPosition(keys, 40), 3);
    EXPECT_EQ(SortedInsertPosition(keys, 10), 0);  // equal to the first: in front of it
    EXPECT_EQ(SortedInsertPosition(keys, 30), 3);  // equal to the last: behind it
    EXPECT_EQ(SortedInsertPosition(keys, 20), 1);  // equal in between: in front of the one met
    EXPECT_EQ(SortedInsertPosition({}, 7), 0);
    // Keys are unsigned: the largest value sorts last.
    EXPECT_EQ(SortedInsertPosition({1, 0x80000000u}, 0xFFFFFFFFu), 2);

    // next_permutation stops when it wraps round to ascending order, so the array has to start
    // sorted for the loop to visit the 6 insertion orders of three keys. Each of them must give
    // the same list.
    std::array<std::uint32_t, 3> order{10, 20, 30};
    do {
        ExCComboBox combo;
        for (std::uint32_t key : order)
            combo.InsertSorted(QString::number(key), key);
        EXPECT_EQ(KeysOf(combo), (std::vector<std::uint32_t>{10, 20, 30}));
        // The text has to travel with its key: a wrong pairing would pass the key comparison but
        // fail here.
        EXPECT_EQ(combo.itemText(1), QStringLiteral("20"));
    } while (std::next_permutation(order.begin(), order.end()));

    ExCComboBox combo;
    for (std::uint32_t key : {10u, 20u, 30u})
        combo.InsertSorted(QString::number(key), key);
    // The result is the index at the moment of insertion. 25 lands at 2 between 20 and 30, 5 then
    // goes to 0 and pushes the others down, so 40 is appended at 5 and not at 4.
    EXPECT_EQ(combo.InsertSorted(QStringLiteral("25"), 25), 2);
    EXPECT_EQ(combo.InsertSorted(QStringLiteral("5"), 5), 0);
    EXPECT_EQ(combo.InsertSorted(QStringLiteral("40"), 40), 5);
    EXPECT_EQ(KeysOf(combo), (std::vector<std::uint32_t>{5, 10, 20, 25, 30, 40}));

    // With sorting off the key no longer decides the place. Key 1 would come first in order, but
    // it is appended behind the six entries already there.
    combo.SetSortByData(false);
    EXPECT_EQ(combo.InsertSorted(QStringLiteral("1"), 1), 6);
}

TEST(ExCComboBox, FindsSelectsAndDeletesByKey)
{
    ExCComboBox combo;
    // An empty combo answers -1 for an unknown key and for a missing selection, whether the
    // selection is asked for as a key (true) or as an index (false).
    EXPECT_EQ(combo.FindItemData(3), -1);
    EXPECT_EQ(combo.GetSelectedItem(true), -1);
    EXPECT_EQ(combo.GetSelectedItem(false), -1);

    // The overload with a number as first argument looks the text up in the string table. An id
    // without a string inserts nothing and returns -1, so the count stays 1. The entry is removed
    // again below because the table belongs to the whole program.
    StringTable::Program().Set(700, "Seven hundred");
    EXPECT_EQ(combo.InsertSorted(700u, 700), 0);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Seven hundred"));
    EXPECT_EQ(combo.InsertSorted(701u, 701), -1);  // no such string
    EXPECT_EQ(combo.count(), 1);
    StringTable::Program().Remove(700);

    // Key 0xFFFFFFFF has the bit pattern of -1 but must work as an ordinary key that sorts last.
    // After key 5 goes in front, the order is 5, 700, 0xFFFFFFFF, which puts 700 at index 1.
    combo.InsertSorted(QStringLiteral("b"), 0xFFFFFFFFu);
    combo.InsertSorted(QStringLiteral("a"), 5);
    EXPECT_EQ(combo.FindItemData(700), 1);
    // FindOrInsert returns the place of a key that is already present and adds no second entry.
    // The new key 800 is inserted in order, between 700 and 0xFFFFFFFF, hence 2.
    EXPECT_EQ(combo.FindOrInsert(QStringLiteral("again"), 700), 1);
    EXPECT_EQ(combo.FindOrInsert(QStringLiteral("c"), 800), 2);
    // The flag tells whether the number is a key (true) or an index (false). Selecting an unknown
    // key clears the selection and does not keep the old one.
    combo.SelectItem(700, true);
    EXPECT_EQ(combo.GetSelectedItem(false), 1);
    EXPECT_EQ(combo.GetSelectedItem(true), 700);
    combo.SelectItem(999, true);
    EXPECT_EQ(combo.GetSelectedItem(false), -1);
    combo.SelectItem(0, false);
    EXPECT_EQ(combo.GetSelectedItem(true), 5);
    // The second deletion counts in the list left by the first: without 800 it is 5, 700,
    // 0xFFFFFFFF, so index 0 removes key 5.
    combo.DeleteItem(800, true);
    combo.DeleteItem(0, false);
    EXPECT_EQ(KeysOf(combo), (std::vector<std::uint32_t>{700, 0xFFFFFFFFu}));
}

TEST(ExCComboBox, TheOwnerFillsTheListAfreshBeforeItDropsDown)
{
    ExCComboBox combo;
    combo.SetSortByData(false);
    combo.InsertSorted(QStringLiteral("old"), 1);
    // Three outcomes are kept apart: -1 if the handler never ran, 0 if it ran while the list was
    // still hidden, 1 if it ran too late, with the list already open.
    int shownWhenFilled = -1;
    QObject::connect(&combo, &ExCComboBox::dropDown, [&] {
        shownWhenFilled = combo.view()->isVisible() ? 1 : 0;
        combo.clear();
        combo.InsertSorted(QStringLiteral("new"), 2);
    });
    combo.show();
    combo.showPopup();
    EXPECT_EQ(shownWhenFilled, 0) << "filled before the list opened";
    EXPECT_EQ(combo.itemText(0), QStringLiteral("new"));
    combo.hidePopup();
}

// --- ExCEdit ---

struct Typed {
    // Key and text are separate because a key event carries both. The Ctrl combinations in these
    // tests have an empty text, so the control must recognise them by key and modifier.
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

QString TypeInto(ExCEdit& edit, const std::vector<Typed>& keys)
{
    // sendEvent calls the widget directly and returns after it has handled the key, so no event
    // loop is needed and the text is final when the loop ends. Only presses are sent, no releases.
    for (const Typed& typed : keys) {
        QKeyEvent press(QEvent::KeyPress, typed.key, typed.modifiers, typed.text);
        QCoreApplication::sendEvent(&edit, &press);
    }
    return edit.text();
}

TEST(ExCEdit, TypedCharactersAreFiltered)
{
    // The second argument lists the allowed characters, the third the forbidden ones, and an empty
    // list restricts nothing. Backspace (8) passes a digits-only list, but 22 does not. A
    // character on both lists is refused, as '5' shows.
    EXPECT_TRUE(IsCharAccepted('a', QString(), QString()));
    EXPECT_FALSE(IsCharAccepted('a', QStringLiteral("0123456789"), QString()));
    EXPECT_TRUE(IsCharAccepted(8, QStringLiteral("0123456789"), QString()));
    EXPECT_FALSE(IsCharAccepted(22, QStringLiteral("0123456789"), QString()));  // Ctrl+V
    EXPECT_FALSE(IsCharAccepted('&', QString(), QStringLiteral("&")));
    EXPECT_TRUE(IsCharAccepted(3, QString(), QStringLiteral("&")));              // Ctrl+C
    EXPECT_FALSE(IsCharAccepted('5', QStringLiteral("0123456789"), QStringLiteral("5")));

    // Traced from "7": 1 gives "71", a is refused, 2 gives "712", Backspace takes the 2 away
    // again, 3 gives "713", and Ctrl+B adds nothing.
    ExCEdit digits;
    digits.SetAllowedChars(QStringLiteral("0123456789"));
    digits.setText(QStringLiteral("7"));
    const QString typed = TypeInto(digits, {
        {Qt::Key_1, Qt::NoModifier, QStringLiteral("1")},
        {Qt::Key_A, Qt::NoModifier, QStringLiteral("a")},
        {Qt::Key_2, Qt::NoModifier, QStringLiteral("2")},
        {Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")},
        {Qt::Key_3, Qt::NoModifier, QStringLiteral("3")},
        {Qt::Key_B, Qt::ControlModifier, QString()},  // a control character the digits refuse
    });
    EXPECT_EQ(typed, QStringLiteral("713"));

    ExCEdit noAmpersand;
    noAmpersand.SetForbiddenChars(QStringLiteral("&"));
    EXPECT_EQ(TypeInto(noAmpersand, {{Qt::Key_A, Qt::NoModifier, QStringLiteral("a")},
                                     {Qt::Key_Ampersand, Qt::ShiftModifier, QStringLiteral("&")},
                                     {Qt::Key_B, Qt::NoModifier, QStringLiteral("b")}}),
              QStringLiteral("ab"));
    // Control characters pass: Ctrl+A then a letter replaces the whole text.
    EXPECT_EQ(TypeInto(noAmpersand, {{Qt::Key_A, Qt::ControlModifier, QString()},
                                     {Qt::Key_Z, Qt::NoModifier, QStringLiteral("z")}}),
              QStringLiteral("z"));

    // Both ends of the range are included, and the range is stored as the written-out list of
    // characters, so it reads back as ten digits.
    ExCEdit range;
    range.SetAllowedCharRange(u'0', u'9');
    EXPECT_EQ(range.GetAllowedChars(), QStringLiteral("0123456789"));
}

TEST(ExCEdit, TheEditingKeysWorkAndPastedTextIsFilteredAsTyped)
{
    ExCEdit name;
    name.SetAllowedChars(QStringLiteral(" _-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    name.setMaxLength(8);
    name.setText(QStringLiteral("Gate"));
    // Ctrl+A and Ctrl+C copy the whole name.
    QApplication::clipboard()->clear();
    // The selection made by Ctrl+A survives the copy. The paste below depends on that: it replaces
    // "Gate" and is not added behind it.
    TypeInto(name, {{Qt::Key_A, Qt::ControlModifier, QString()}, {Qt::Key_C, Qt::ControlModifier, QString()}});
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Gate"));
    // Ctrl+V puts the clipboard in place of the selection, without the characters typing could
    // not enter (here "!", "." and the line break), up to the limit.
    QApplication::clipboard()->setText(QStringLiteral("No.2!\nEast Gate"));
    // Filtering comes before the limit of 8. The clipboard text filters to "No2East Gate" and is
    // then cut to "No2East " with its trailing space. Cutting first would keep "No.2!", the line
    // break and "Ea", leaving only "No2Ea".
    EXPECT_EQ(TypeInto(name, {{Qt::Key_V, Qt::ControlModifier, QString()}}), QStringLiteral("No2East "));
    // Ctrl+Z takes the paste back; Ctrl+X cuts.
    EXPECT_EQ(TypeInto(name, {{Qt::Key_Z, Qt::ControlModifier, QString()}}), QStringLiteral("Gate"));
    name.setSelection(0, 2);
    EXPECT_EQ(TypeInto(name, {{Qt::Key_X, Qt::ControlModifier, QString()}}), QStringLiteral("te"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Ga"));
    // A paste of nothing the control takes changes nothing.
    QApplication::clipboard()->setText(QStringLiteral("!?"));
    // The whole text is selected, so a paste that filters down to nothing must not delete the
    // selection and leave the field empty.
    name.selectAll();
    EXPECT_EQ(TypeInto(name, {{Qt::Key_V, Qt::ControlModifier, QString()}}), QStringLiteral("te"));

    // The context menu's Paste and a drop go through the same filter.
    QApplication::clipboard()->setText(QStringLiteral("A.B"));
    name.setText(QString());
    // The checks that follow mean nothing if the menu offered no Paste, so a failure ends the test
    // here.
    ASSERT_TRUE(PasteFromContextMenu(name));
    EXPECT_EQ(name.text(), QStringLiteral("AB"));
    // The drag events keep only a pointer to this data, so it has to outlive both of them.
    QMimeData dropped;
    dropped.setText(QStringLiteral("C*D"));
    // The point lies near the right edge, beyond the two letters, so the dropped text goes to the
    // end: "AB" becomes "ABCD".
    const QPoint end(name.width() - 2, 2);
    // In a real drag Qt delivers the drop only to a widget that accepted the enter event, so the
    // test sends both in that order and checks the acceptance in between.
    QDragEnterEvent enter(end, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&name, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(end, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&name, &drop);
    EXPECT_EQ(name.text(), QStringLiteral("ABCD"));
}

TEST(ExCEdit, TrimsOnLeavingAndJudgesValidity)
{
    ExCEdit edit;
    // Blanks alone count as no input, which makes an enabled field invalid. A disabled field is
    // valid whatever it holds, since the user cannot correct it.
    edit.setText(QStringLiteral("   "));
    EXPECT_FALSE(edit.IsValid());
    edit.setEnabled(false);
    EXPECT_TRUE(edit.IsValid());
    edit.setEnabled(true);

    edit.setText(QStringLiteral("  name "));
    // Trimming happens on losing focus, not in setText. Sending the event directly spares the test
    // a second widget and an active window.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&edit, &leave);
    EXPECT_EQ(edit.text(), QStringLiteral("name"));
    EXPECT_TRUE(edit.IsValid());

    // The flag decides whether the default also replaces the displayed text. With false the field
    // still shows "name" although the default has changed.
    edit.SetDefaultText(QStringLiteral("default"), false);
    EXPECT_EQ(edit.text(), QStringLiteral("name"));
    EXPECT_EQ(edit.GetDefaultText(), QStringLiteral("default"));
    edit.SetDefaultText(QStringLiteral("shown"), true);
    EXPECT_EQ(edit.text(), QStringLiteral("shown"));

    // A default longer than the limit is logged and kept.
    edit.setMaxLength(3);
    // The counter runs on through the whole process, so only the difference is compared: exactly
    // one error logged by the call below, whose 7 characters exceed the limit of 3.
    const std::uint32_t before = syserr_detail::sequence_number();
    edit.SetDefaultText(QStringLiteral("toolong"), false);
    EXPECT_EQ(syserr_detail::sequence_number(), before + 1);
    EXPECT_EQ(edit.GetDefaultText(), QStringLiteral("toolong"));
}

// --- ExCStringArray ---

TEST(ExCStringArray, CopiesFromAPlainArray)
{
    const CStringArray source{"one", "two"};
    ExCStringArray copy(source);
    EXPECT_EQ(copy, source);
    ExCStringArray target;
    // Three strings are put in first so that assigning the two of source shows that old content is
    // replaced, with no third element left behind.
    target = CStringArray{"old", "older", "oldest"};
    target = source;
    EXPECT_EQ(static_cast<const CStringArray&>(target), source);
    // Assigning the array to itself must keep its content. An assignment that emptied the target
    // before copying would lose both strings.
    target = static_cast<const CStringArray&>(target);
    EXPECT_EQ(static_cast<const CStringArray&>(target), source);
}

// --- ExCListCtrl ---

class ListFixture : public ::testing::Test {
protected:
    // Each test starts with a fresh list: rows "row0" to "row2" with the numbers 100 to 102. The
    // two columns are 180 pixels wide together in a 300 pixel list, which leaves bare space at the
    // right for the hit tests.
    void SetUp() override
    {
        m_list.resize(300, 200);
        m_list.InsertColumn(0, QStringLiteral("Name"), 100);
        m_list.InsertColumn(1, QStringLiteral("Number"), 80);
        for (int row = 0; row < 3; ++row) {
            m_list.InsertItem(row, QStringLiteral("row%1").arg(row));
            m_list.SetItemText(row, 1, QString::number(100 + row));
        }
    }

    COLORREF Background(int row)
    {
        COLORREF color = 0;
        EXPECT_TRUE(m_list.GetItemBkColor(row, color));
        return color;
    }

    ExCListCtrl m_list;
};

TEST_F(ListFixture, RowColoursFollowTheirRows)
{
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF blue = RGB(0, 0, 255);
    // A row without a colour of its own reports this one, so it serves as the expected value for
    // uncoloured rows.
    const COLORREF system = SystemRowColors().background;
    EXPECT_TRUE(m_list.SetItemBkColor(0, red));
    EXPECT_TRUE(m_list.SetItemBkColor(2, blue));
    // Only rows 0 to 2 exist. An index past the end or below zero is refused with false, for
    // setting and for reading.
    EXPECT_FALSE(m_list.SetItemBkColor(3, red));
    EXPECT_FALSE(m_list.SetItemTextColor(-1, red));
    COLORREF unused = 0;
    EXPECT_FALSE(m_list.GetItemBkColor(7, unused));

    // An inserted row shifts the colours with the rows; deleting it shifts them back.
    m_list.InsertItem(0, QStringLiteral("new"));
    EXPECT_EQ(Background(0), system);
    EXPECT_EQ(Background(1), red);
    EXPECT_EQ(Background(3), blue);
    m_list.DeleteItem(0);
    EXPECT_EQ(Background(0), red);
    EXPECT_EQ(Background(2), blue);

    // Sorting moves them too: descending by the number column puts row2 (blue) first.
    m_list.SortItems([](std::uintptr_t, std::uintptr_t) { return 0; });  // stable: no change
    EXPECT_EQ(Background(0), red);
    // The comparator receives the item data of two rows, not their indexes or texts. Numbering the
    // data 0 to 2 lets the descending comparison below turn row0, row1, row2 into row2, row1,
    // row0.
    for (int row = 0; row < 3; ++row)
        m_list.SetItemData(row, static_cast<std::uintptr_t>(row));
    m_list.SortItems([](std::uintptr_t a, std::uintptr_t b) { return a > b ? -1 : a < b ? 1 : 0; });
    EXPECT_EQ(m_list.GetItemText(0, 0), QStringLiteral("row2"));
    EXPECT_EQ(Background(0), blue);
    EXPECT_EQ(Background(1), system);
    EXPECT_EQ(Background(2), red);

    EXPECT_TRUE(m_list.ResetItemColors(2));
    EXPECT_EQ(Background(2), system);
    m_list.DeleteAllItems();
    EXPECT_EQ(m_list.GetItemCount(), 0);
}

TEST_F(ListFixture, RowsArePaintedInTheirColoursAndFramedWhenFocused)
{
    // Six different values show which field was picked. The first flag switches text and
    // background to 4 and 5, the second switches the frame from 3 to 6, and the two work
    // independently.
    const RowColors colors{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ChooseRowPaint(colors, false, false).background, 2u);
    EXPECT_EQ(ChooseRowPaint(colors, false, false).frame, 3u);
    EXPECT_EQ(ChooseRowPaint(colors, true, false).text, 4u);
    EXPECT_EQ(ChooseRowPaint(colors, true, true).background, 5u);
    EXPECT_EQ(ChooseRowPaint(colors, false, true).frame, 6u);

    m_list.SetItemBkColor(1, RGB(0, 160, 0));
    m_list.SetItemTextColor(1, RGB(255, 255, 255));
    m_list.show();
    // grab renders the rows into an image. The sampled x of 170 lies in the second column, which
    // spans 100 to 179, well clear of the short text, so the white text colour cannot be hit.
    const QImage image = m_list.viewport()->grab().toImage();
    const QRect row1 = m_list.visualRect(m_list.model()->index(1, 0));
    // Inside the row, right of the text of the second column, the background shows.
    EXPECT_EQ(image.pixelColor(QPoint(170, row1.center().y())), QColor(0, 160, 0));
    SaveScreenshot(m_list, "exclistctrl_row_colours");
}

TEST_F(ListFixture, CellTooltipsAreNumberedByRowAndColumn)
{
    // An id is row * 1024 + column + 1. The added 1 keeps 0 free to mean no cell, which is why
    // CellFromTipId refuses 0.
    EXPECT_EQ(CellTipId(0, 0), 1);
    EXPECT_EQ(CellTipId(2, 1), 2 * 1024 + 2);
    int row = -1;
    int column = -1;
    EXPECT_FALSE(CellFromTipId(0, row, column));
    // This is the largest column an id can hold. The id is 5 * 1024 + 1023 + 1 = 6144, and the 1
    // must come off before dividing: 6143 gives row 5, column 1023, while 6144 would give row 6,
    // column 0.
    ASSERT_TRUE(CellFromTipId(CellTipId(5, 1023), row, column));
    EXPECT_EQ(row, 5);
    EXPECT_EQ(column, 1023);
    // Both edges of a column belong to it; the first column that holds x wins.
    const std::vector<QRect> columns{QRect(0, 0, 100, 0), QRect(100, 0, 80, 0)};
    // The rectangles have no height because only their x range counts. At 100 the two columns
    // touch and the first wins. The second reaches 100 + 80 = 180, so 181 belongs to none.
    EXPECT_EQ(ColumnAtX(columns, 100), 0);
    EXPECT_EQ(ColumnAtX(columns, 101), 1);
    EXPECT_EQ(ColumnAtX(columns, 180), 1);
    EXPECT_EQ(ColumnAtX(columns, 181), -1);

    m_list.show();
    const QRect cell = m_list.visualRect(m_list.model()->index(2, 1));
    QRect tool;
    // The hit test returns the id and fills in the cell's rectangle. A caller that does not need
    // the rectangle passes null, as below.
    const int id = m_list.OnToolHitTest(cell.center(), &tool);
    EXPECT_EQ(id, 2 * 1024 + 1 + 1);
    EXPECT_TRUE(tool.contains(cell.center()));
    EXPECT_EQ(m_list.ToolTipText(id), QStringLiteral("102"));
    EXPECT_EQ(m_list.ToolTipText(0), QString());
    EXPECT_EQ(m_list.OnToolHitTest(QPoint(250, cell.center().y()), nullptr), -1);  // right of the columns

    // The same id now gives the new text, since the text is looked up on demand. It is cut to 79
    // characters.
    m_list.SetItemText(2, 1, QString(100, QLatin1Char('x')));
    EXPECT_EQ(m_list.ToolTipText(id), QString(79, QLatin1Char('x')));

    // Cell tooltips belong to the view with columns. In the List view the same point hits no cell.
    m_list.SetView(ListCtrl::View::List);
    EXPECT_EQ(m_list.OnToolHitTest(cell.center(), nullptr), -1);
}

TEST_F(ListFixture, AClickOrAKeyPostsTheNotifyMessageWithTheControlId)
{
    platform::QueueMessageTarget parent;
    // The control id set here comes back as wparam of each message, which is how the receiver
    // tells which control sent it.
    SetControlId(m_list, 1234);
    m_list.show();
    const QPoint inRow = m_list.visualRect(m_list.model()->index(1, 0)).center();
    QTest::mouseClick(m_list.viewport(), Qt::LeftButton, Qt::NoModifier, inRow);
    EXPECT_EQ(parent.Size(), 0u);  // no message set: nothing posted

    m_list.SetNotifyMessage(0x846A, &parent);
    QTest::mouseClick(m_list.viewport(), Qt::LeftButton, Qt::NoModifier, inRow);
    // The click made row 1 current, so Down must lead to row 2. The final check shows that posting
    // the message does not swallow the key's normal effect.
    QTest::keyClick(&m_list, Qt::Key_Down);
    for (int i = 0; i < 2; ++i) {
        const auto message = parent.Take();
        ASSERT_TRUE(message);
        EXPECT_EQ(message->id, 0x846Au);
        EXPECT_EQ(message->wparam, 1234u);
        EXPECT_EQ(message->lparam, 0);
    }
    EXPECT_EQ(m_list.currentIndex().row(), 2);
}

}  // namespace

}  // namespace exccontrols_test
