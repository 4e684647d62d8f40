// The activity log window: its tabs and columns from the settings, sorting by the headers, the
// rows' colours, the emergency buttons and their message, the time format of every list, and the
// detail area of a deleted row.
#include "console/callerid/act_log_list.h"
#include "console/callerid/act_log_wnd.h"
#include "console/callerid/callerid_strings.h"
#include "console/code/caller_id_display.h"
#include "console/code/console_settings.h"
#include "console/link/msg.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/shell/metafile_button.h"
#include "console/shell/tab_window.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"
#include "support/widgets/sortheaderctrl.h"
#include "testing/widgets/event_count.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace act_log_wnd_test {

namespace {

using namespace act_log;

// Also the first byte of message 58, where it appears as 0x11.
constexpr int kChannel = 17;

// Delivers what the widgets have posted, such as paints and notices, for at most 10 ms. A test has
// to pump before it reads pixels, counts paints or expects the window to know of a click or key.
void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The channel index and the serial together identify a row: FindRow and DeleteEntryRow take them
// as these same strings. The type number decides colours and buttons, whatever text is passed
// beside it.
ActLogCallInfo Entry(int serial, const std::string& callerId, const std::string& type, int callType,
                     const ActivityLogTime& on, std::uint16_t number = 0)
{
    ActLogCallInfo entry;
    entry.m_channelName = "Harbor";
    entry.m_channelIndex = std::to_string(kChannel);
    entry.m_serial = std::to_string(serial);
    entry.m_callerId = callerId;
    entry.m_type = type;
    entry.m_initialType = type;
    entry.m_callType = std::to_string(callType);
    // Stored as decimal text: 0x0A0B becomes "2571" and must be turned back into two bytes for the
    // message.
    entry.m_emergencyNumber = std::to_string(number);
    entry.m_timeOn = on;
    entry.m_unitId = 42;
    return entry;
}

// The window reads its settings from globals, and some tests change them: saved widths, the time
// format, the tab bits. Both ends of the fixture reset them, so the tests can run in any order. A
// window made in a test body is destroyed before this fixture's destructor removes the records.
class ActLogWndTest : public ::testing::Test {
protected:
    ActLogWndTest()
    {
        ResetConsoleVariables();
        LoadConsoleStrings();
        LoadCallerIdStrings();
        LoadCallerIdDisplayStrings();
        // Turned off while a test runs and on again in the destructor, since the setting outlives
        // the fixture.
        sConsoleSettings.SetSaveActLogToFile(false);
        SysResDb_G.BuildDefaultRecords();
        Channel().SetDefined(true);
        Channel().SetName("Harbor");
        // Puts the channel on a page of the console; without a view the emergency buttons send
        // nothing for it.
        Channel().AddView();
    }
    ~ActLogWndTest() override
    {
        SysResDb_G.RemoveAllRecords();
        sConsoleSettings.SetSaveActLogToFile(true);
        ResetConsoleVariables();
    }

    static ChannelObjectDbase& Channel()
    {
        return *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, kChannel));
    }
    // The window made with the tab bits, shown.
    std::unique_ptr<ActLogWnd> Window(std::uint16_t bits)
    {
        // Has to come before Create, as the tabs and columns of the new window follow from these
        // bits.
        CMiscVariables::m_wActLogTabs = bits;
        auto window = std::make_unique<ActLogWnd>();
        EXPECT_TRUE(window->Create());
        // Wider than the default columns, which take 58 + 60 + 46 + 60 = 224 pixels. The colour
        // test needs the empty space to their right.
        window->resize(500, 300);
        window->show();
        Pump();
        return window;
    }
    static QStringList TabTitles(const ActLogWnd& window)
    {
        QStringList titles;
        for (int tab = 0; tab < window.TabWindow()->count(); ++tab)
            titles << window.TabWindow()->tabText(tab);
        return titles;
    }
    // Reads the rows from top to bottom as displayed, so the result shows the sort order.
    static QStringList Column(const ActLogCustomListCtrl& list, int column)
    {
        QStringList texts;
        for (int row = 0; row < list.GetItemCount(); ++row)
            texts << list.GetItemText(row, column);
        return texts;
    }
    static void ClickHeader(ActLogCustomListCtrl& list, int column)
    {
        QHeaderView* header = list.GetHeaderCtrl();
        // The click goes to the header's viewport, where the mouse events of a scrolling view
        // arrive. Ten pixels into the section keeps it off the divider, where a press would begin
        // a resize, and inside even a column of the least width, 25.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
        Pump();
    }
    // Selects the row of the visible list as a click would, and lets the window hear of it.
    static void Select(ActLogWnd& window, int row)
    {
        // Works on the list of the current tab, so a test that wants another list has to change
        // the tab first.
        window.GetCurrentList()->SelectRow(row);
        window.RefreshDetail();
    }

    RecordingServices services;
};

TEST_F(ActLogWndTest, TheDefaultSettingsShowTwoTabsAndFourColumns)
{
    const auto window = Window(0xCF);
    EXPECT_EQ(TabTitles(*window), (QStringList{"All Calls", "Emergency"}));
    EXPECT_TRUE(window->TabWindow()->isVisible());
    // A list without a tab has the index -1 but still exists: other tests read its widths through
    // List.
    EXPECT_EQ(window->TabOfList(kSelect), -1);
    for (const int list : {kAllCalls, kEmergency}) {
        const ActLogCustomListCtrl& control = *window->List(list);
        std::vector<int> widths;
        // The width is read by column number, not by position, so a change of the column order
        // does not disturb this check.
        for (int column = 0; column < kColumnCount; ++column)
            widths.push_back(control.ColumnWidth(column));
        EXPECT_EQ(widths, (std::vector<int>{58, 60, 46, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(control.model()->headerData(kCallerIdColumn, Qt::Horizontal).toString(), "Caller ID");
    }
    EXPECT_EQ(window->CurrentSort(), kDefaultSort);
    // The header shows -1 for descending and 1 for ascending, while Sort holds true for
    // descending.
    EXPECT_EQ(window->List(kAllCalls)->GetHeaderCtrl()->GetColumnState(kTimeOnColumn), -1) << "newest first";
}

TEST_F(ActLogWndTest, OneUnselectTabWithItsColumnOrder)
{
    const auto window = Window(0x1B);
    EXPECT_EQ(TabTitles(*window), (QStringList{"Unselect"}));
    const QHeaderView* header = window->List(kUnselect)->GetHeaderCtrl();
    std::vector<int> order;
    // logicalIndex turns a position on the screen into a column number. Column 1 is hidden by 0x1B
    // and comes last.
    for (int position = 0; position < kColumnCount; ++position)
        order.push_back(header->logicalIndex(position));
    EXPECT_EQ(order, (std::vector<int>{0, 2, 3, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 1}));

    // The bits 0x0F choose four columns and no list. The tab window then has no pages and hides
    // itself.
    const auto none = Window(0x0F);
    EXPECT_EQ(none->TabWindow()->count(), 0);
    EXPECT_FALSE(none->TabWindow()->isVisible());
}

TEST_F(ActLogWndTest, AHiddenSortColumnGivesWayAndTheHeaderTurnsTheSort)
{
    // 0x86 gives the all-calls tab and shows just Caller ID and Type, so the default sort by Time
    // On has no column to stand on.
    const auto window = Window(0x86);
    ActLogCustomListCtrl& list = *window->List(kAllCalls);
    // The three calls come in with the IDs 2, 9 and 5, so neither the order of arrival nor its
    // reverse could pass for the descending order expected below.
    window->InsertEntryRow(kAllCalls, Entry(1, "M: 0002", "PTT ID", 1, {2027, 3, 4, 9, 0, 0}));
    window->InsertEntryRow(kAllCalls, Entry(2, "M: 0009", "Status : 3", 7, {2027, 3, 4, 9, 1, 0}));
    window->InsertEntryRow(kAllCalls, Entry(3, "M: 0005", "Call Alert", 2, {2027, 3, 4, 9, 2, 0}));
    window->ApplyTabSettings(ActLogWnd::kKeep);
    EXPECT_EQ(window->CurrentSort(), (Sort{kCallerIdColumn, true}));
    EXPECT_EQ(Column(list, kCallerIdColumn), (QStringList{"M: 0009", "M: 0005", "M: 0002"}));
    EXPECT_EQ(list.GetHeaderCtrl()->GetColumnState(kCallerIdColumn), -1);

    // The first click on a new column sorts descending, which puts "Status : 3" on top. The second
    // turns the order round.
    ClickHeader(list, kTypeColumn);
    EXPECT_EQ(window->CurrentSort(), (Sort{kTypeColumn, true}));
    EXPECT_EQ(Column(list, kTypeColumn), (QStringList{"Status : 3", "PTT ID", "Call Alert"}));
    ClickHeader(list, kTypeColumn);
    EXPECT_EQ(window->CurrentSort(), (Sort{kTypeColumn, false}));
    EXPECT_EQ(Column(list, kTypeColumn), (QStringList{"Call Alert", "PTT ID", "Status : 3"}));
    EXPECT_EQ(list.GetHeaderCtrl()->GetColumnState(kTypeColumn), 1);

    // The saved sort comes back when the preferences are cancelled.
    window->ApplyTabSettings(ActLogWnd::kRestoreSaved);
    // The two clicks changed just the current sort, so restoring goes back to Caller ID,
    // descending.
    EXPECT_EQ(window->CurrentSort(), (Sort{kCallerIdColumn, true}));
}

TEST_F(ActLogWndTest, NoColumnIsNarrowerThan25AndHiddenOnesStayHidden)
{
    const auto window = Window(0xCF);
    ActLogCustomListCtrl& list = *window->List(kAllCalls);
    EXPECT_EQ(list.GetHeaderCtrl()->minimumSectionSize(), 25);
    list.GetHeaderCtrl()->resizeSection(kChannelColumn, 10);
    list.GetHeaderCtrl()->resizeSection(kTypeColumn, 90);
    // Time Off is hidden by 0xCF. Its new width must not reach the settings, where the 60 in use
    // before stays.
    list.GetHeaderCtrl()->resizeSection(kTimeOffColumn, 90);
    // Copies the widths into the settings that all four lists share. The loop below finds them in
    // the lists without a tab as well.
    window->SaveColumnWidths();
    EXPECT_EQ(CMiscVariables::m_wActLogColumnWidths[kChannelColumn], 25);
    EXPECT_EQ(CMiscVariables::m_wActLogColumnWidths[kTypeColumn], 90);
    EXPECT_EQ(CMiscVariables::m_wActLogColumnWidths[kTimeOffColumn], 60) << "a hidden column's width is not taken";
    for (const int l : {kAllCalls, kEmergency, kSelect, kUnselect}) {
        EXPECT_EQ(window->List(l)->ColumnWidth(kChannelColumn), 25);
        EXPECT_EQ(window->List(l)->ColumnWidth(kTypeColumn), 90);
        EXPECT_EQ(window->List(l)->ColumnWidth(kTimeOffColumn), 0);
        // The serial column is never shown here, yet it holds the number by which other tests
        // identify their rows.
        EXPECT_TRUE(window->List(l)->GetHeaderCtrl()->isSectionHidden(kSerialColumn));
    }
}

TEST_F(ActLogWndTest, AcoAndClrSendMessage58OnTheSelectedEmergency)
{
    RecordingMsgLink link;
    const auto window = Window(0xCF);
    // Type 38 is an emergency that can be acknowledged but not yet cleared, hence the opposite
    // states of the two buttons.
    window->InsertEntryRow(kAllCalls, Entry(1, "M: 0042", "Emerg Call", 38, {2027, 3, 4, 9, 0, 0}, 0x0A0B));
    Select(*window, 0);
    EXPECT_EQ(window->Selected().channel, kChannel);
    EXPECT_TRUE(window->AcoButton()->isEnabled());
    EXPECT_FALSE(window->ClrButton()->isEnabled());
    // Drops the entries logged so far, so that the next Take holds just what the click writes.
    services.log.Take();
    window->AcoButton()->click();
    // The row's decimal texts come back as bytes: 17 as 11, 2571 as 0A 0B, then 0 for the
    // acknowledgement.
    EXPECT_EQ(link.Take(), (std::vector<std::vector<std::uint8_t>>{
                               BuildFrame(Msg(58, std::vector<std::uint8_t>{0x11, 0x0A, 0x0B, 0x00}), link.sizes)}));
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{R"(WriteEvent("Button Down", "Emergency ACO"))"}));

    // Same channel and serial as the first entry, so the update meets the existing row and gives
    // it type 11.
    ActLogCallInfo acknowledged = Entry(1, "M: 0042", "Acked Emerg", 11, {2027, 3, 4, 9, 0, 0}, 0x0A0B);
    window->UpdateTypeRow(kAllCalls, acknowledged);
    // The buttons follow the detail area, which is brought up to date here after the row has
    // changed.
    window->RefreshDetail();
    EXPECT_FALSE(window->AcoButton()->isEnabled());
    EXPECT_TRUE(window->ClrButton()->isEnabled());
    window->ClrButton()->click();
    // The same message and number as before. The last byte, now 1, is what tells a clear from an
    // acknowledgement.
    EXPECT_EQ(link.Take(), (std::vector<std::vector<std::uint8_t>>{
                               BuildFrame(Msg(58, std::vector<std::uint8_t>{0x11, 0x0A, 0x0B, 0x01}), link.sizes)}));
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{R"(WriteEvent("Button Down", "Emergency Clear"))"}));

    // A channel that is on no page of this console is not commanded.
    Channel().RemoveView();
    window->AcoButton()->setEnabled(true);
    window->ClrButton()->click();
    EXPECT_TRUE(link.Take().empty());
}

TEST_F(ActLogWndTest, RowsAreDrawnInTheColoursOfTheirCallType)
{
    const auto window = Window(0xCF);
    ActLogCustomListCtrl& list = *window->List(kAllCalls);
    // Each call is a minute later than the one before, so the newest-first list shows them in
    // reverse: row 0 is type 12, row 1 type 38, row 2 type 11 and row 3 type 1.
    window->InsertEntryRow(kAllCalls, Entry(1, "M: 0001", "PTT ID", 1, {2027, 3, 4, 9, 0, 0}));
    window->InsertEntryRow(kAllCalls, Entry(2, "M: 0002", "Acked Emerg", 11, {2027, 3, 4, 9, 1, 0}));
    window->InsertEntryRow(kAllCalls, Entry(3, "M: 0003", "Emerg Call", 38, {2027, 3, 4, 9, 2, 0}));
    window->InsertEntryRow(kAllCalls, Entry(4, "M: 0004", "Emerg Alarm", 12, {2027, 3, 4, 9, 3, 0}));
    Pump();
    const auto background = [&](int row) {
        const QImage image = list.viewport()->grab().toImage();
        const QRect rect = list.visualRect(list.model()->index(row, 0));
        // Samples near the cell's right edge, because a pixel of a letter would give the text
        // colour. The mask removes the alpha byte, which rgb() puts above the red.
        return image.pixelColor(rect.right() - 3, rect.center().y()).rgb() & 0xFFFFFF;
    };
    // Newest first: 12, 38, 11, 1.
    const auto pastTheColumns = [&](int row) {
        // The columns end well before the right edge of the viewport, so this pixel belongs to no
        // cell and shows whether the row's colour is carried on beyond them.
        const QImage image = list.viewport()->grab().toImage();
        const QRect rect = list.visualRect(list.model()->index(row, 0));
        return image.pixelColor(image.width() - 3, rect.center().y()).rgb() & 0xFFFFFF;
    };
    // RowColorsAt tells what was decided for the row, and the pixels tell what was drawn, so both
    // are checked.
    EXPECT_EQ(list.RowColorsAt(1), (RowColors{0x000000, 0xFF0000}));
    EXPECT_EQ(background(1), 0xFF0000u) << "type 38 black on red";
    EXPECT_EQ(pastTheColumns(1), 0xFF0000u) << "the colour runs to the list's edge";
    EXPECT_EQ(list.RowColorsAt(2), (RowColors{0xFF0000, 0xFFFFFF}));
    EXPECT_EQ(background(2), 0xFFFFFFu) << "type 11 red on white";

    list.SelectRow(0);
    Pump();
    // The emergency keeps its red background under the selection and just its text turns blue. Row
    // 3, an ordinary call, takes the blue background instead.
    EXPECT_EQ(list.RowColorsAt(0), (RowColors{0x0080FF, 0xFF0000})) << "a selected 12";
    EXPECT_EQ(background(0), 0xFF0000u);
    EXPECT_EQ(pastTheColumns(0), 0xFF0000u);
    list.SelectRow(3);
    Pump();
    EXPECT_EQ(list.RowColorsAt(3), (RowColors{0xFFFFFF, 0x0080FF}));
    EXPECT_EQ(background(3), 0x0080FFu) << "another selected row";
}

// Every message of a call on the selected channel refreshes the detail area: what did not change
// is not drawn again, so a flood of calls redraws only the rows that change.
TEST_F(ActLogWndTest, ARefreshOfTheDetailRedrawsOnlyWhatChanged)
{
    const auto window = Window(0xCF);
    ActLogCustomListCtrl& list = *window->List(kAllCalls);
    window->InsertEntryRow(kAllCalls, Entry(1, "M: 0001", "PTT ID", 1, {2027, 3, 4, 9, 0, 0}));
    window->InsertEntryRow(kAllCalls, Entry(2, "M: 0002", "PTT ID", 1, {2027, 3, 4, 9, 1, 0}));
    Select(*window, 0);
    // Lets the paints caused by the selection finish before the counters are set up; they would be
    // counted otherwise.
    Pump();
    QTabBar* tabs = window->TabWindow()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // Each counter starts at zero when it is made and counts the paint events of its one widget.
    const test_util::EventCount tabsDrawn(*tabs, QEvent::Paint);
    const test_util::EventCount rowsDrawn(*list.viewport(), QEvent::Paint);
    const test_util::EventCount buttonDrawn(*window->InstantTxButton(), QEvent::Paint);
    const test_util::EventCount headerDrawn(*list.GetHeaderCtrl()->viewport(), QEvent::Paint);

    // Nothing differs from what is on the screen, so not one of the four widgets may be painted.
    window->OnChannelChanged(kChannel);
    Pump();
    EXPECT_EQ(tabsDrawn.count, 0);
    EXPECT_EQ(rowsDrawn.count, 0);
    EXPECT_EQ(buttonDrawn.count, 0) << "the button's picture is the same";
    EXPECT_EQ(headerDrawn.count, 0) << "the sort is the same";

    // Changes the cell directly, so there is something new to draw. The tabs and the header must
    // still stay as they are.
    list.SetItemText(0, kCallerIdColumn, "M: 0099");
    window->OnChannelChanged(kChannel);
    Pump();
    EXPECT_EQ(tabsDrawn.count, 0);
    EXPECT_GE(rowsDrawn.count, 1) << "the changed row is drawn";
    EXPECT_EQ(headerDrawn.count, 0);
    EXPECT_EQ(window->DetailText()->text(), "Harbor");

    // With no row selected the empty detail stays as it is drawn: every caller's report refreshes
    // the detail.
    list.clearSelection();
    // The first refresh after the selection is gone really empties the detail. Its paint is pumped
    // away before the next counters are made, and the three refreshes that follow have nothing
    // left to change.
    window->RefreshDetail();
    Pump();
    const test_util::EventCount detailDrawn(*window->DetailText(), QEvent::Paint);
    const test_util::EventCount windowDrawn(*window, QEvent::Paint);
    for (int report = 0; report < 3; ++report) {
        window->RefreshDetail();
        Pump();
    }
    EXPECT_EQ(detailDrawn.count, 0);
    EXPECT_EQ(windowDrawn.count, 0);
}

// A delegate that draws as another does and counts the cells it is asked to measure.
class MeasureCountingDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference and does not own the other delegate, which must outlive this one.
    explicit MeasureCountingDelegate(QAbstractItemDelegate& drawing) : m_drawing(drawing) {}
    // Mutable because sizeHint, where the count goes up, is const.
    mutable int measured = 0;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_drawing.paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++measured;
        return m_drawing.sizeHint(option, index);
    }

private:
    QAbstractItemDelegate& m_drawing;
};

// In a flood the log takes a row in and drops its oldest with every call: the row is put in its
// place without the thousand rows being laid out again, and the list shows it.
TEST_F(ActLogWndTest, ARowThatComesOrGoesLaysOutNoOtherRow)
{
    const auto window = Window(0xCF);
    ActLogCustomListCtrl& list = *window->List(kAllCalls);
    const auto call = [](int serial) {
        // Uses the serial as seconds after midnight, so serial 1000 is 00:16:40 and a higher
        // serial is always a later call. The newest-first order is then the falling order of
        // serials.
        return Entry(serial, "", "", 0, {2027, 3, 4, serial / 3600, serial / 60 % 60, serial % 60});
    };
    for (int serial = 1; serial <= 1000; ++serial)
        window->InsertCallOnRow(kAllCalls, call(serial));
    // Settles the layout of the first thousand rows before the counting delegate is put in place.
    Pump();
    QAbstractItemDelegate* drawing = list.itemDelegate();
    MeasureCountingDelegate counting(*drawing);
    // The list does not take ownership of a delegate. This one is destroyed before the window, so
    // the original is put back as soon as the counting is over.
    list.setItemDelegate(&counting);
    const test_util::EventCount rowsDrawn(*list.viewport(), QEvent::Paint);
    for (int serial = 1001; serial <= 1020; ++serial) {
        window->InsertCallOnRow(kAllCalls, call(serial));
        // Removes the oldest row, serial 1 in the first round, right after 1001 came in. The list
        // goes to 1001 rows and back to 1000 each time.
        window->DeleteEntryRow(kAllCalls, std::to_string(kChannel), std::to_string(serial - 1000));
        Pump();
    }
    list.setItemDelegate(drawing);
    // A full layout would ask for the size of rows, so a zero here means that the insertions and
    // deletions moved rows without measuring them.
    EXPECT_EQ(counting.measured, 0) << "rows measured to lay the list out again";
    EXPECT_GE(rowsDrawn.count, 1);
    EXPECT_EQ(list.GetItemCount(), 1000);
    // Twenty rounds leave the serials 21 to 1020. The newest stands in row 0 and the oldest in row
    // 999.
    EXPECT_EQ(list.GetItemText(0, kSerialColumn), "1020");
    EXPECT_EQ(list.GetItemText(999, kSerialColumn), "21");
    EXPECT_EQ(list.FindRow(std::to_string(kChannel), "1019"), 1);
}

// As in a list, Home and End go to the first and last row, and the window hears of the selection.
TEST_F(ActLogWndTest, HomeAndEndSelectTheFirstAndLastRow)
{
    const auto window = Window(0xCF);
    ActLogCustomListCtrl& list = *window->List(kAllCalls);
    for (int serial = 1; serial <= 5; ++serial)
        window->InsertEntryRow(kAllCalls, Entry(serial, "M: 0042", "PTT ID", 1, {2027, 3, 4, 9, serial, 0}));
    // Starts in the middle, on serial 3, so that both keys have to move the selection.
    Select(*window, 2);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_End);
    Pump();
    EXPECT_EQ(list.SelectedRow(), 4);
    // RefreshDetail is not called after the key, so the window must have heard of the selection
    // from the list itself.
    EXPECT_EQ(window->Selected().serial, 1) << "the oldest, at the end";
    QTest::keyClick(&list, Qt::Key_Home);
    Pump();
    EXPECT_EQ(list.SelectedRow(), 0);
    EXPECT_EQ(window->Selected().serial, 5);
    // Down from row 0 reaches row 1, the second newest call.
    QTest::keyClick(&list, Qt::Key_Down);
    Pump();
    EXPECT_EQ(window->Selected().serial, 4);
}

// A double click on a column's divider fits the column to its longest text.
TEST_F(ActLogWndTest, AColumnFittedToItsTextsTakesTheLongestText)
{
    const auto window = Window(0xCF);
    ActLogCustomListCtrl& list = *window->List(kAllCalls);
    const QString longest = QStringLiteral("M: 0001 of the harbour master's launch");
    window->InsertEntryRow(kAllCalls, Entry(1, "M: 0002", "PTT ID", 1, {2027, 3, 4, 9, 0, 0}));
    window->InsertEntryRow(kAllCalls, Entry(2, longest.toStdString(), "PTT ID", 1, {2027, 3, 4, 9, 1, 0}));
    Pump();
    list.resizeColumnToContents(kCallerIdColumn);
    const int width = list.ColumnWidth(kCallerIdColumn);
    // The column has to hold the whole text. The upper bound allows less than 40 pixels beyond it,
    // so a column that merely became very wide fails.
    EXPECT_GE(width, list.fontMetrics().horizontalAdvance(longest));
    EXPECT_LT(width, list.fontMetrics().horizontalAdvance(longest) + 40);
}

TEST_F(ActLogWndTest, TheTimeFormatRewritesTheTimesOfEveryList)
{
    // 0xFF gives each of the four lists a tab. Time Off stays hidden, but its text has to be
    // rewritten all the same.
    const auto window = Window(0xFF);
    ActLogCallInfo entry = Entry(1, "M: 0042", "PTT ID", 1, {2027, 3, 4, 23, 0, 59});
    entry.m_timeOff = {2027, 3, 4, 23, 1, 5};
    for (const int list : {kAllCalls, kEmergency, kSelect, kUnselect})
        window->InsertEntryRow(list, entry);
    window->UseTimeFormat(false);
    // The second call in the same form must change nothing: the hour 23 became 11 PM and may not
    // be converted again.
    window->UseTimeFormat(false);
    for (const int list : {kAllCalls, kEmergency, kSelect, kUnselect}) {
        EXPECT_EQ(window->List(list)->GetItemText(0, kTimeOnColumn), "11:00:59 PM");
        EXPECT_EQ(window->List(list)->GetItemText(0, kTimeOffColumn), "11:01:05 PM");
    }
    window->UseTimeFormat(true);
    for (const int list : {kAllCalls, kEmergency, kSelect, kUnselect}) {
        EXPECT_EQ(window->List(list)->GetItemText(0, kTimeOnColumn), "23:00:59");
        EXPECT_EQ(window->List(list)->GetItemText(0, kTimeOffColumn), "23:01:05");
    }
    // Rows made while the 12-hour form is set come in that form.
    CMiscVariables::m_iTimeFormat = 1;
    // The time format was changed just in the settings, without UseTimeFormat, so a new row must
    // read it from there. The hour 0 is written as 12 AM.
    window->InsertCallOnRow(kAllCalls, Entry(2, "", "", 0, {2027, 3, 4, 0, 5, 9}));
    const int row = window->List(kAllCalls)->FindRow(std::to_string(kChannel), "2");
    EXPECT_EQ(row, 1) << "the earlier call goes below the later one, newest first";
    EXPECT_EQ(window->List(kAllCalls)->GetItemText(row, kTimeOnColumn), "12:05:09 AM");
}

TEST_F(ActLogWndTest, DeletingTheSelectedRowClearsTheDetailArea)
{
    const auto window = Window(0xCF);
    window->InsertEntryRow(kAllCalls, Entry(1, "M: 0042", "Emerg Call", 38, {2027, 3, 4, 9, 0, 0}, 7));
    window->InsertEntryRow(kAllCalls, Entry(2, "M: 0043", "PTT ID", 1, {2027, 3, 4, 9, 1, 0}));
    // Row 1 is the older call, serial 1, because the newest stands on top.
    Select(*window, 1);
    EXPECT_EQ(window->Selected().serial, 1);
    EXPECT_EQ(window->DetailText()->text(), "Harbor");
    // The row is named by channel and serial, not by its position. The window clears its detail
    // without a call of RefreshDetail from here.
    window->DeleteEntryRow(kAllCalls, std::to_string(kChannel), "1");
    EXPECT_EQ(window->Selected().channel, ActLogWnd::kNoChannel);
    EXPECT_TRUE(window->DetailText()->text().isEmpty());
    // The selection must not slide to the call that is left, or the buttons and the detail would
    // silently refer to another caller.
    EXPECT_EQ(window->GetCurrentList()->SelectedRow(), -1);
    EXPECT_EQ(window->GetCurrentList()->GetItemCount(), 1);
    EXPECT_FALSE(window->AcoButton()->isEnabled());
}

TEST_F(ActLogWndTest, TheListsNoticesReachTheWindow)
{
    const auto window = Window(0xCF);
    window->InsertEntryRow(kAllCalls, Entry(1, "M: 0042", "Emerg Call", 38, {2027, 3, 4, 9, 0, 0}, 7));
    Pump();  // the row is on the screen before it is clicked
    ActLogCustomListCtrl& list = *window->List(kAllCalls);
    const QRect row = list.visualRect(list.model()->index(0, 0));
    // A real mouse click, without the Select helper, so the selection can reach the window just
    // through the list's own notice.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    Pump();
    EXPECT_EQ(window->Selected().serial, 1) << "a click selects";
    EXPECT_TRUE(window->AcoButton()->isEnabled());

    // Keyboard focus is reported for the active window, so the window is activated before the list
    // takes the focus.
    window->activateWindow();
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Tab);
    Pump();
    EXPECT_EQ(QApplication::focusWidget(), window->InstantTxButton()) << "Tab leaves the list";

    window->RefreshLists();
    Pump();
    EXPECT_EQ(window->Selected().serial, 1) << "the refresh keeps the selection";
}

}  // namespace

}  // namespace act_log_wnd_test
