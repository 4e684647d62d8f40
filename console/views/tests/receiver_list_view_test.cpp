// The receiver list's view: its layout and view line by receivers a row, the rows of the selected
// channels, the selected cell moved by clicks and keys, the buttons by the selected receiver's
// state, the receiver command of their presses and releases, the state pictures, the Tab order
// and the refresh of one receiver.
#include "receiver_list_fixture.h"
#include "views_fixture.h"

#include "console/channel/emf_image_store.h"
#include "console/document/console_doc.h"
#include "console/services/misc_variables.h"
#include "console/shell/metafile_button.h"
#include "console/testing/recording_services.h"
#include "console/views/list_view_line.h"
#include "console/views/receiver_list_ctrl.h"
#include "console/views/receiver_list_object_view.h"
#include "console/views/receiver_list_rows.h"
#include "console/views/view_strings.h"
#include "support/stdiofileex.h"
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/widgetcolors.h"
#include "testing/fuzz_seed.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace receiver_list_view_test {

namespace {

using namespace receiver_list_test;
using namespace receiver_list;
using Frames = std::vector<std::vector<std::uint8_t>>;

// Delivers what is waiting in the event queue. The list posts a selection to its view instead of
// calling it, so SelectedCell() and the buttons are current after this has run.
void Pump()
{
    QCoreApplication::processEvents();
}

// Keeps the selections the list posts to its view.
class SelectionRecorder : public QObject {
public:
    // Watches the events on their way to the view. Each selection carries the receiver's position
    // in the high 16 bits and the channel in the low 16: 0x0004000C is position 4 of channel 12.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (const PostedMessageEvent* posted = PostedMessageEvent::From(event);
            posted && posted->Id() == WM_USER_RECEIVER_CELL_SELECTED)
            posted_.push_back(static_cast<std::uint32_t>(posted->LParam()));
        // False lets the event go on to the view, which still has to act on the selection.
        return false;
    }
    // Hands over the recorded selections and leaves the record empty, so a check sees just what
    // was posted since the one before.
    std::vector<std::uint32_t> Take() { return std::exchange(posted_, {}); }

private:
    std::vector<std::uint32_t> posted_;
};

// Tests work on real views placed on a shown page. They change the record, tell a view with
// Update(), pump the events, and then compare the list, the buttons and the commands on the link.
class ReceiverListViewTest : public ViewsTest {
protected:
    ReceiverListViewTest()
    {
        LoadViewStrings();
        // The buttons take their time from the manual clock, so their lock time passes when a test
        // advances it and not with the speed of the machine.
        gen_cbutton::SetPressClock(&clock);
        // A program-wide setting that the views read when they lay out and fill themselves, so it
        // is set before a view is created.
        CMiscVariables::m_iReceiverColumn = 3;
        page.move(0, 0);
        page.resize(1000, 800);
        page.show();
        // Keyboard focus works within the active window; the focus and Tab checks depend on this.
        QApplication::setActiveWindow(&page);
    }
    // The body runs before this class's members are destroyed. Views left on the page would
    // outlive the recorder and the clock, so they go first, and the buttons let go of the clock
    // before it is gone. The settings are program-wide and are put back for the next test.
    ~ReceiverListViewTest() override
    {
        page.DeleteAllPageObjects();
        CMiscVariables::m_iReceiverColumn = 1;
        LayoutReconfigMode_G = false;
        gen_cbutton::SetPressClock(nullptr);
    }

    // A view read from its line on the page, its posted selections handled; null when the reader
    // would drop it.
    ReceiverListObjectView* Read(const std::string& line = "0 0 0")
    {
        auto view = std::make_unique<ReceiverListObjectView>(&page, false, &sizeInfo);
        // Installed before the line is read, so that a selection posted while the list is first
        // filled is recorded too.
        view->installEventFilter(&selections);
        auto file = LinesFile({line});
        if (!view->ReadIfRecordCode(*file, ReceiverListObjectView::kTagCode))
            return nullptr;
        // The pointer is taken before the move, which hands the view to the page and leaves the
        // unique_ptr null.
        ReceiverListObjectView* shown = view.get();
        page.AddPageObject(std::move(view));
        // The first receiver's selection is still in the queue here; afterwards the returned view
        // has its selected cell.
        Pump();
        return shown;
    }
    // Channel 12 "Delta" with 7 receivers in cells 256 to 262, shown.
    ReceiverListObjectView* Delta(int state = 4, int flags = 3)
    {
        // Seven receivers do not divide by 3 or 2, so with either setting the last row is partly
        // empty. Position p is in cell 256 + p, which is how the expected cells below are found.
        Voting(12, "Delta", 7, 256, state, flags);
        return Read();
    }

    static ReceiverListCustomListCtrl& List(ReceiverListObjectView& view) { return *view.ListCtrl(); }
    static QPoint CellPoint(ReceiverListObjectView& view, int row, int column)
    {
        return List(view).visualRect(List(view).model()->index(row, column)).center();
    }
    void Click(ReceiverListObjectView& view, int row, int column)
    {
        // The click goes to the viewport, because that is the widget that receives an item view's
        // mouse events and visualRect() gives its result in the viewport's coordinates.
        QTest::mouseClick(List(view).viewport(), Qt::LeftButton, {}, CellPoint(view, row, column));
        Pump();
    }
    static void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
        Pump();
    }
    // Presses without letting go, so that a test can look at the held state; Release() ends it.
    static void Press(QWidget* button)
    {
        QTest::mousePress(button, Qt::LeftButton);
        Pump();
    }
    static void Release(QWidget* button)
    {
        QTest::mouseRelease(button, Qt::LeftButton);
        Pump();
    }
    // Reads the hidden columns as well. A row has ten texts: the channel, three pairs of receiver
    // and status, then the three receivers' states.
    static std::vector<std::string> Row(ReceiverListCustomListCtrl& list, int row)
    {
        std::vector<std::string> texts;
        for (int column = 0; column < kColumnCount; ++column)
            texts.push_back(list.Text(row, column).toStdString());
        return texts;
    }
    static std::vector<int> ItemData(ReceiverListCustomListCtrl& list)
    {
        std::vector<int> data;
        for (int row = 0; row < list.RowCount(); ++row)
            data.push_back(list.ItemData(row));
        return data;
    }
    // The frame expected on the link. The cell goes high byte first, so 261 is sent as 0x01 0x05.
    // The function is 0 for force vote and 1 for enable/disable; the last byte is 0 for the press
    // and 1 for the release.
    static Frames Command(int cell, int function, int released)
    {
        return {{0x45, 0x04, static_cast<std::uint8_t>(cell >> 8), static_cast<std::uint8_t>(cell & 0xFF),
                 static_cast<std::uint8_t>(function), static_cast<std::uint8_t>(released)}};
    }

    RecordingServices services;
    CConsoleDoc document;
    test_util::ManualClock clock;
    SelectionRecorder selections;
};

TEST_F(ReceiverListViewTest, TheLayoutAndTheViewLineFollowTheReceiversARow)
{
    // A view of the resources dialog at (20, 40), laid out at its default size.
    ReceiverListObjectView placed(&page, false, &Receivers(), &sizeInfo);
    // A view is counted on the record as soon as it is constructed, before it has a position.
    EXPECT_EQ(Receivers().GetViewCount(), 1);
    placed.SetPosition(20, 40);
    placed.RecalcLayout();
    EXPECT_FALSE(placed.IsResizable());
    // The position is multiplied by 4 to get pixels, 20 and 40 becoming 80 and 160, while the size
    // is already in pixels.
    EXPECT_EQ(placed.geometry(), QRect(80, 160, 480, 224));
    const auto& rects = placed.Rects();
    EXPECT_EQ(rects[ListObjectView::kTitleRect], Edges(3, 3, 477, 25));
    EXPECT_EQ(rects[ReceiverListObjectView::kForceVoteRect], Edges(13, 168, 66, 211));
    EXPECT_EQ(rects[ReceiverListObjectView::kEnableDisableRect], Edges(76, 168, 129, 211));
    EXPECT_EQ(rects[ListObjectView::kListRect], Edges(13, 35, 467, 158));
    EXPECT_EQ(placed.ForceVoteButton()->geometry(), Edges(13, 168, 66, 211));
    EXPECT_EQ(placed.EnableButton()->geometry(), Edges(76, 168, 129, 211));
    EXPECT_EQ(List(placed).geometry(), Edges(13, 35, 467, 158));
    EXPECT_EQ(ControlId(*placed.ForceVoteButton()), ReceiverListObjectView::kForceVoteId);
    EXPECT_EQ(ControlId(*placed.EnableButton()), ReceiverListObjectView::kEnableDisableId);
    const std::vector<std::string> line{"[DB_RECEIVER_LIST_0 - 1050]", "0 20 40 500 264 100 100 50 100 50 100 50"};
    // The third and fourth numbers after the record's are the position plus the size in pixels: 20
    // + 480 = 500 and 40 + 224 = 264. The seven widths of the visible columns follow.
    EXPECT_EQ(Written([&](CStdioFileEx& file) { placed.WriteToConfig(file); }), line);

    // Read back: the same position, size and widths.
    ReceiverListObjectView* read = Read(line[1]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDbKind(), ReceiverListObjectView::kKindCode);
    EXPECT_EQ(read->geometry(), QRect(80, 160, 480, 224));
    // Writing the view that was read must give the same line again, so saving a configuration
    // repeatedly does not shift or resize the view.
    EXPECT_EQ(Written([&](CStdioFileEx& file) { read->WriteToConfig(file); }), line);

    // One receiver a row: the narrow view, the second and third receivers' columns without a
    // title and without width.
    CMiscVariables::m_iReceiverColumn = 1;
    ReceiverListObjectView narrow(&page, false, &Receivers(), &sizeInfo);
    narrow.SetPosition(20, 40);
    narrow.RecalcLayout();
    EXPECT_EQ(narrow.geometry(), QRect(80, 160, 320, 224));
    QHeaderView& header = *List(narrow).horizontalHeader();
    for (int column = 0; column < kVisibleColumns; ++column) {
        // Columns 0 to 2, the channel and the first receiver with its status, remain; the columns
        // from 3 on belong to the second and third receivers.
        const bool shown = column < kReceiverColumn2;
        EXPECT_EQ(List(narrow).columnWidth(column) == 0, !shown) << column;
        EXPECT_EQ(header.model()->headerData(column, Qt::Horizontal).toString().isEmpty(), !shown) << column;
    }
    // The right edge follows the narrower view, 20 + 320 = 340, and the hidden columns are written
    // with width 0.
    EXPECT_EQ(Written([&](CStdioFileEx& file) { narrow.WriteToConfig(file); })[1], "0 20 40 340 264 100 100 50 0 0 0 0");
    // The three are the placed view, the one read onto the page and the narrow one, which all
    // still exist here.
    EXPECT_EQ(Receivers().GetViewCount(), 3);
}

TEST_F(ReceiverListViewTest, AChannelTakesOneRowForEveryNReceivers)
{
    Voting(5, "Alpha", 0, 0);  // selected, without receivers
    ReceiverListObjectView* view = Delta();
    ASSERT_NE(view, nullptr);
    ReceiverListCustomListCtrl& list = List(*view);
    // A row's item data is its first receiver's position in the high 16 bits and the channel in
    // the low 16. Seven receivers, three a row, start rows at 0, 3 and 6. "Alpha" is selected but
    // has no receivers and so gets no row.
    EXPECT_EQ(ItemData(list), (std::vector<int>{0x0000000C, 0x0003000C, 0x0006000C}));
    // The status columns have no text of their own: their pictures are chosen from the state texts
    // in the last three columns.
    EXPECT_EQ(Row(list, 1), (std::vector<std::string>{"Delta", "12-3", "", "12-4", "", "12-5", "", "4", "4", "4"}));
    // The last row holds position 6 alone; the places of the other two receivers have neither a
    // name nor a state.
    EXPECT_EQ(Row(list, 2), (std::vector<std::string>{"Delta", "12-6", "", "", "", "", "", "4", "", ""}));

    const struct {
        int perRow;
        std::vector<int> data;
    } cases[] = {
        {2, {0x0000000C, 0x0002000C, 0x0004000C, 0x0006000C}},
        {1, {0x0000000C, 0x0001000C, 0x0002000C, 0x0003000C, 0x0004000C, 0x0005000C, 0x0006000C}},
        {7, {0x0000000C, 0x0001000C, 0x0002000C, 0x0003000C, 0x0004000C, 0x0005000C, 0x0006000C}},  // taken as 1
    };
    for (const auto& each : cases) {
        CMiscVariables::m_iReceiverColumn = each.perRow;
        view->Update(3, -1);
        EXPECT_EQ(ItemData(list), each.data) << each.perRow;
        // Row 1 starts at the position equal to the number of receivers a row: "12-2" for two,
        // "12-1" for one and also for 7.
        EXPECT_EQ(list.Text(1, kReceiverColumn1).toStdString(), ReceiverName(12, ReceiverColumnCount(each.perRow)));
    }

    // Two channels of one name keep their rows together, the first selected first; a deselected
    // channel has no rows.
    CMiscVariables::m_iReceiverColumn = 3;
    Voting(20, "delta", 4, 300);
    Voting(7, "Bravo", 2, 400, 4, 3, false);
    view->Update(3, -1);
    // Channel 20 is 0x14 and its four receivers start rows at 0 and 3. "Bravo" has receivers but
    // was not selected, so it is missing.
    EXPECT_EQ(ItemData(list), (std::vector<int>{0x0000000C, 0x0003000C, 0x0006000C, 0x00000014, 0x00030014}));
    EXPECT_EQ(list.Text(4, kReceiverColumn1).toStdString(), ReceiverName(20, 3));
}

TEST_F(ReceiverListViewTest, ClicksAndArrowKeysMoveTheSelectedReceiver)
{
    ReceiverListObjectView* view = Delta();
    ASSERT_NE(view, nullptr);
    ReceiverListCustomListCtrl& list = List(*view);
    // Drops the selection posted when the view was read, so that the next check sees the click's
    // alone.
    selections.Take();
    EXPECT_EQ(list.SelectedRow(), 0);
    EXPECT_EQ(list.SelectedColumn(), 1);
    EXPECT_EQ(view->SelectedCell(), 256);

    Click(*view, 1, 3);
    // Row 1 starts at position 3 and column 3 shows the row's second receiver, so the click
    // selects position 4, which is in cell 260.
    EXPECT_EQ(selections.Take(), (std::vector<std::uint32_t>{0x0004000C}));
    EXPECT_EQ(view->SelectedCell(), 260);
    EXPECT_EQ(list.CellPaintOf(1, 3).background, ToColorRef(QGuiApplication::palette().color(QPalette::Highlight)));
    // The highlight covers the selected cell and not its row: another cell of row 1 keeps the
    // background of an odd row.
    EXPECT_EQ(list.CellPaintOf(1, 1).background, ListCustomListCtrl::kOddRowBackground);

    // An empty receiver cell, the cell already selected, a status column: nothing changes.
    for (const auto& [row, column] : {std::pair{2, 3}, std::pair{1, 3}, std::pair{1, 2}, std::pair{0, 0}}) {
        Click(*view, row, column);
        // The empty cell at row 2, column 3 would be position 7, one past the last receiver. The
        // selection stays on cell 260 in each of the four cases.
        EXPECT_TRUE(selections.Take().empty()) << row << "," << column;
        EXPECT_EQ(view->SelectedCell(), 260);
    }

    // The arrow keys: right, down into a row with fewer receivers, up, and the ends of the list.
    list.setFocus();
    // Right skips the status column, from column 3 to column 5, which is position 5 and cell 261.
    Key(&list, Qt::Key_Right);
    EXPECT_EQ(view->SelectedCell(), 261);
    Key(&list, Qt::Key_Right);  // beyond the last receiver column: nothing reported
    EXPECT_EQ(list.SelectedColumn(), 5);
    Key(&list, Qt::Key_Down);
    // Row 2 has no receiver in column 5, so the selection falls back to column 1, position 6 in
    // cell 262.
    EXPECT_EQ(std::pair(list.SelectedRow(), list.SelectedColumn()), std::pair(2, 1));
    EXPECT_EQ(view->SelectedCell(), 262);
    Key(&list, Qt::Key_Down);
    EXPECT_EQ(list.SelectedRow(), 2);
    // From row 2 the two steps pass position 3 and end on position 0; the column stays 1.
    Key(&list, Qt::Key_Up);
    Key(&list, Qt::Key_Up);
    EXPECT_EQ(view->SelectedCell(), 256);
    Key(&list, Qt::Key_Up);
    EXPECT_EQ(list.SelectedRow(), 0);
    // The four are the first Right, the first Down and the first two Ups. The keys pressed at an
    // edge of the list post nothing.
    EXPECT_EQ(selections.Take().size(), 4u);

    // One receiver a row: Left and Right are taken and do nothing.
    CMiscVariables::m_iReceiverColumn = 1;
    view->Update(3, -1);
    Pump();
    // The refill selects the first receiver anew; that selection is dropped before the keys are
    // tried.
    selections.Take();
    for (const int key : {Qt::Key_Right, Qt::Key_Left}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // Sent directly because the return value is needed, which QTest::keyClick does not give.
        // An arrow key the list did not accept would go on to its parent.
        EXPECT_TRUE(QApplication::sendEvent(&list, &press)) << "taken";
        Pump();
        EXPECT_EQ(std::pair(list.SelectedRow(), list.SelectedColumn()), std::pair(0, 1));
    }
    EXPECT_TRUE(selections.Take().empty());
    EXPECT_EQ(QApplication::focusWidget(), &list);
}

TEST_F(ReceiverListViewTest, TheButtonsFollowTheSelectedReceiversStateAndPermissions)
{
    Voting(12, "Delta", 1, 256);
    ReceiverListObjectView* view = Read();
    ASSERT_NE(view, nullptr);
    const struct {
        int state;
        int flags;
        int forceVoteSlot;
        int enableSlot;
    } cases[] = {
        {4, 1, 512, 514}, {3, 3, 512, 283}, {6, 3, 512, 283}, {1, 2, 513, 283},
        {1, 3, 513, 283}, {2, 3, 513, 283}, {0, 3, 513, 514}, {4, 0, 513, 514},
    };
    // A button needs both the permission and a fitting state. With state 1 and flags 3 both are
    // permitted, yet force vote shows its disabled picture 513, while enable/disable shows 283.
    // With state 4 and flags 1 it is the other way round: 512 and 514.
    for (const auto& each : cases) {
        Receivers().UpdateReceiver(256, 12, 1, 0, "12-0", each.state, each.flags & 1, each.flags & 2);
        view->Update(3, -1);
        Pump();
        SCOPED_TRACE(std::to_string(each.state) + " " + std::to_string(each.flags));
        EXPECT_EQ(view->ButtonSlot(ReceiverListObjectView::kForceVoteId), each.forceVoteSlot);
        EXPECT_EQ(view->ButtonSlot(ReceiverListObjectView::kEnableDisableId), each.enableSlot);
        EXPECT_EQ(view->ForceVoteButton()->isEnabled(), each.forceVoteSlot == 512);
        EXPECT_EQ(view->EnableButton()->isEnabled(), each.enableSlot == 283);
        EXPECT_EQ(view->ForceVoteButton()->Metafile(), StoredPicture(each.forceVoteSlot));
    }

    // A free cell at the channel's first position.
    Channel(12).SetSiteReceiverCell(0, 0, 100);
    view->Update(3, -1);
    Pump();
    // The cell number is still reported although no receiver is in it; it is the buttons that turn
    // the operator away.
    EXPECT_EQ(view->SelectedCell(), 100);
    EXPECT_FALSE(view->ForceVoteButton()->isEnabled());
    EXPECT_FALSE(view->EnableButton()->isEnabled());
}

TEST_F(ReceiverListViewTest, AHeldButtonKeepsItsLookUntilReleased)
{
    Voting(12, "Delta", 1, 256, 4, 1);
    ReceiverListObjectView* view = Read();
    ASSERT_NE(view, nullptr);
    MetafileButton& forceVote = *view->ForceVoteButton();
    ASSERT_TRUE(forceVote.isEnabled());
    Press(&forceVote);
    EXPECT_EQ(view->PressedButton(), ReceiverListObjectView::kForceVoteId);

    // The receiver fails while the button is held.
    Receivers().SetReceiverState(256, 0);
    // The new state reaches the row's text at once, but the buttons wait: disabling the held one
    // now would change it under the operator's finger.
    view->Update(ReceiverListObjectView::kReceiverStateUpdate, 256);
    EXPECT_TRUE(forceVote.isEnabled());
    EXPECT_EQ(view->ButtonSlot(ReceiverListObjectView::kForceVoteId), 512);
    EXPECT_EQ(List(*view).Text(0, StateColumnOf(0)), "0");
    Release(&forceVote);
    EXPECT_EQ(view->PressedButton(), 0);
    // The release catches up with the change held back: state 0 allows no force vote.
    EXPECT_FALSE(forceVote.isEnabled());
    EXPECT_EQ(view->ButtonSlot(ReceiverListObjectView::kForceVoteId), 513);
}

TEST_F(ReceiverListViewTest, PressesAndReleasesSendTheReceiverCommandOfTheSelectedCell)
{
    ReceiverListObjectView* view = Delta();
    ASSERT_NE(view, nullptr);
    // Row 1 starts at position 3 and column 5 is its third receiver: position 5, cell 261.
    Click(*view, 1, 5);
    ASSERT_EQ(view->SelectedCell(), 261);
    link.Take();
    MetafileButton& forceVote = *view->ForceVoteButton();
    MetafileButton& enable = *view->EnableButton();

    // Space on the force vote button; the receiver is force-voted meanwhile, which its release
    // shows on the buttons.
    forceVote.setFocus();
    // Press and release are sent apart, so that the command of each can be checked by itself.
    QTest::keyPress(&forceVote, Qt::Key_Space);
    Pump();
    EXPECT_EQ(link.Take(), Command(261, 0, 0));
    EXPECT_TRUE(forceVote.isDown());
    Receivers().SetReceiverState(261, 0);
    QTest::keyRelease(&forceVote, Qt::Key_Space);
    Pump();
    EXPECT_EQ(link.Take(), Command(261, 0, 1));
    EXPECT_EQ(view->PressedButton(), 0);
    EXPECT_FALSE(forceVote.isEnabled()) << "the buttons were refreshed";
    EXPECT_FALSE(enable.isEnabled());

    // Enable/disable with the mouse.
    Receivers().SetReceiverState(261, 1);
    // The record was changed without an Update(), so the view has to be told to look at the state
    // again; the button would otherwise still be disabled.
    view->RefreshButtons();
    Press(&enable);
    EXPECT_EQ(link.Take(), Command(261, 1, 0));
    Release(&enable);
    EXPECT_EQ(link.Take(), Command(261, 1, 1));

    // A second press while one is held is ignored, and so is its release.
    Receivers().SetReceiverState(261, 4);
    view->RefreshButtons();
    // The manual clock has stood still since the earlier presses; this takes it past the buttons'
    // lock time before force vote is pressed again.
    clock.Advance(ReceiverListObjectView::kButtonLockMs);
    Press(&forceVote);
    EXPECT_EQ(link.Take(), Command(261, 0, 0));
    // Calls the view's handlers directly and then goes through the button itself, since the view
    // has to refuse a second button whichever way the report arrives.
    view->OnButtonDown(ReceiverListObjectView::kEnableDisableId);
    view->OnButtonUp(ReceiverListObjectView::kEnableDisableId);
    QTest::keyPress(&enable, Qt::Key_Space);
    QTest::keyRelease(&enable, Qt::Key_Space);
    Pump();
    EXPECT_TRUE(link.Take().empty());
    EXPECT_EQ(view->PressedButton(), ReceiverListObjectView::kForceVoteId);

    // A rebuild while held lets the button go first and selects the first receiver.
    view->Update(3, -1);
    // The release still names cell 261, the one that was pressed. If the list selected its first
    // receiver before letting go, the command would go to cell 256 and 261 would never see its
    // release.
    EXPECT_EQ(link.Take(), Command(261, 0, 1));
    Pump();
    EXPECT_EQ(view->PressedButton(), 0);
    EXPECT_EQ(std::pair(List(*view).SelectedRow(), List(*view).SelectedColumn()), std::pair(0, 1));
    EXPECT_EQ(view->SelectedCell(), 256);
    Release(&forceVote);
    // The rebuild already sent the release, so the late one from the mouse must not send a second.
    EXPECT_TRUE(link.Take().empty());

    // Without a selected cell nothing is sent.
    Receivers().RemoveChannel(12);
    view->Update(3, -1);
    Pump();
    // With its one selected channel removed the list is empty, and -1 stands for no cell.
    EXPECT_EQ(view->SelectedCell(), -1);
    view->OnButtonDown(ReceiverListObjectView::kForceVoteId);
    view->OnButtonUp(ReceiverListObjectView::kForceVoteId);
    EXPECT_TRUE(link.Take().empty());
}

TEST_F(ReceiverListViewTest, AHeldButtonThatLosesTheFocusComesUp)
{
    ReceiverListObjectView* view = Delta();
    ASSERT_NE(view, nullptr);
    link.Take();
    MetafileButton& forceVote = *view->ForceVoteButton();
    // The second time at once: the button's lock refuses its own report, the view still lets go.
    for (const char* round : {"first", "again at once"}) {
        SCOPED_TRACE(round);
        forceVote.setFocus();
        QTest::keyPress(&forceVote, Qt::Key_Space);
        Pump();
        EXPECT_EQ(link.Take(), Command(256, 0, 0));
        // Moving the focus away takes the place of the key's release, which never comes. Without a
        // release command the electronics would go on seeing the button held.
        List(*view).setFocus();
        Pump();
        EXPECT_EQ(link.Take(), Command(256, 0, 1));
        EXPECT_EQ(view->PressedButton(), 0);
        // The button itself must come up as well, or the next round would start with it still
        // down.
        EXPECT_FALSE(forceVote.isDown());
    }
}

TEST_F(ReceiverListViewTest, TabRunsFromTheListThroughTheEnabledButtonsToTheView)
{
    ReceiverListObjectView* view = Delta();
    ASSERT_NE(view, nullptr);
    ReceiverListCustomListCtrl& list = List(*view);
    QWidget* forceVote = view->ForceVoteButton();
    QWidget* enable = view->EnableButton();
    // Puts the focus on a widget, sends Tab to whatever then has it and returns where the focus
    // went. Backward uses Backtab with Shift, as Qt reports Shift+Tab.
    const auto tab = [](QWidget* from, bool backward) {
        from->setFocus();
        Key(QApplication::focusWidget(), backward ? Qt::Key_Backtab : Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(tab(&list, false), forceVote);
    EXPECT_EQ(tab(forceVote, false), enable);
    // The view is a stop of its own between the last button and the list, which closes the ring in
    // both directions.
    EXPECT_EQ(tab(enable, false), view);
    EXPECT_EQ(tab(view, false), &list);
    EXPECT_EQ(tab(forceVote, true), &list);
    EXPECT_EQ(tab(enable, true), forceVote);
    EXPECT_EQ(tab(&list, true), view);

    // The arrow keys stay on a button.
    forceVote->setFocus();
    Key(forceVote, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), forceVote);

    // A receiver that can only be enabled or disabled, then one that allows neither.
    Receivers().SetReceiverState(256, 1);
    view->Update(ReceiverListObjectView::kReceiverStateUpdate, 256);
    // State 1 disables force vote, so Tab passes over it in both directions.
    EXPECT_EQ(tab(&list, false), enable);
    EXPECT_EQ(tab(enable, true), &list);
    Receivers().SetReceiverState(256, 0);
    view->Update(ReceiverListObjectView::kReceiverStateUpdate, 256);
    // With both buttons disabled the list's next stop is the view.
    EXPECT_EQ(tab(&list, false), view);
}

TEST_F(ReceiverListViewTest, TheStatePicturesOfARow)
{
    ReceiverListObjectView* view = Delta();
    ASSERT_NE(view, nullptr);
    ReceiverListCustomListCtrl& list = List(*view);
    const QRect cell(200, 40, 50, 18);
    const auto image = [&](int row, int column) { return list.StateImageOf(row, column, cell); };
    // Writes the hidden state column directly, so the picture can be checked for any state without
    // going through the record.
    list.SetText(0, StateColumnOf(0), "5");
    ASSERT_TRUE(image(0, kStatusColumn1));
    EXPECT_EQ(image(0, kStatusColumn1)->slot, 1);
    // The picture is 30 pixels wide and as high as the cell. In the first status column it starts
    // at 200 - 5 = 195, in the second at the cell's own left edge.
    EXPECT_EQ(image(0, kStatusColumn1)->rect, QRect(195, 40, 30, 18)) << "5 pixels further left";
    list.SetText(0, StateColumnOf(1), "3");
    EXPECT_EQ(image(0, kStatusColumn2)->rect, QRect(200, 40, 30, 18));
    EXPECT_EQ(image(0, kStatusColumn2)->slot, 511);

    list.SetText(2, StateColumnOf(1), "255");
    ASSERT_TRUE(image(2, kStatusColumn2));
    EXPECT_EQ(image(2, kStatusColumn2)->slot, kIdleSlot);
    EXPECT_FALSE(image(2, kStatusColumn3)) << "no third receiver in the row";
    list.SetText(2, StateColumnOf(0), "");
    ASSERT_TRUE(image(2, kStatusColumn1));
    // An empty state still draws the idle picture in the first status column, whereas in the third
    // it draws nothing.
    EXPECT_EQ(image(2, kStatusColumn1)->slot, kIdleSlot);
    EXPECT_FALSE(image(0, kReceiverColumn1));

    // Two receivers a row: the third one's column draws nothing.
    CMiscVariables::m_iReceiverColumn = 2;
    // The setting is read when the picture is asked for: no Update() came between, and row 0 still
    // holds its third receiver's state.
    EXPECT_FALSE(image(0, kStatusColumn3));
    EXPECT_TRUE(image(0, kStatusColumn2));
}

TEST_F(ReceiverListViewTest, OneReceiverIsRefreshedByItsCell)
{
    ReceiverListObjectView* view = Delta();
    ASSERT_NE(view, nullptr);
    ReceiverListCustomListCtrl& list = List(*view);
    // Changes name and state together, so that the two kinds of update can be told apart. Cell 260
    // is position 4, the second receiver of row 1.
    Receivers().UpdateReceiver(260, 12, 1, 4, "North", 2, 1, 1);
    view->Update(ReceiverListObjectView::kReceiverStateUpdate, 260);
    EXPECT_EQ(list.Text(1, kReceiverColumn2), "12-4") << "kind 7 changes the state alone";
    EXPECT_EQ(list.Text(1, StateColumnOf(1)), "2");
    view->Update(ReceiverListObjectView::kReceiverUpdate, 260);
    EXPECT_EQ(list.Text(1, kReceiverColumn2), "North");

    // Without a cell (the docked bar's form), and for a free cell, nothing changes.
    test_util::LogCapture log;
    const std::vector<std::string> before = Row(list, 1);
    Receivers().UpdateReceiver(260, 12, 1, 4, "South", 3, 1, 1);
    view->Update(ReceiverListObjectView::kReceiverUpdate, -1);
    view->Update(ReceiverListObjectView::kReceiverStateUpdate, -1);
    EXPECT_EQ(Row(list, 1), before);
    // Without a cell the update ends before the check of the assigned channel; a free cell such as
    // 500 gets as far as that check, which logs its condition.
    EXPECT_FALSE(log.contains("iAssignedChannelID"));
    view->Update(ReceiverListObjectView::kReceiverUpdate, 500);
    EXPECT_TRUE(log.contains("iAssignedChannelID >=0"));

    // The selected receiver's change refreshes the buttons at once.
    Receivers().SetReceiverState(256, 0);
    view->Update(ReceiverListObjectView::kReceiverStateUpdate, 256);
    // No Pump() comes before this check: the buttons are refreshed within the call to Update().
    EXPECT_FALSE(view->ForceVoteButton()->isEnabled());
}

TEST_F(ReceiverListViewTest, Screenshots)
{
    ReceiverListObjectView* view = Delta();
    ASSERT_NE(view, nullptr);
    Receivers().UpdateReceiver(257, 12, 1, 1, "12-1", 5, 1, 1);
    Receivers().UpdateReceiver(258, 12, 1, 2, "12-2", 3, 1, 1);
    Receivers().UpdateReceiver(259, 12, 1, 3, "12-3", 1, 1, 1);
    Receivers().UpdateReceiver(260, 12, 1, 4, "12-4", 2, 1, 1);
    Receivers().UpdateReceiver(261, 12, 1, 5, "12-5", 0, 1, 1);
    // Flags 0 deny both permissions, so state 6, which would otherwise allow both buttons, leaves
    // them disabled.
    Voting(9, "Charlie", 2, 300, 6, 0);
    const struct {
        int perRow;
        int row;
        int column;
        const char* name;
    } shots[] = {
        {3, 1, 1, "receiver_list_n3_both_enabled"},    // voted
        {3, 2, 3, "receiver_list_n3_enable_only"},     // failed
        {3, 2, 5, "receiver_list_n3_both_disabled"},   // input/output failure
        {3, 0, 3, "receiver_list_n3_no_permissions"},  // "Charlie" sorts first
        {1, 2, 1, "receiver_list_n1_both_enabled"},
        {1, 5, 1, "receiver_list_n1_enable_only"},     // disabled
        {1, 1, 1, "receiver_list_n1_no_permissions"},
    };
    // "Charlie" takes one row at three receivers a row and two rows at one. Row 5, column 1 of the
    // narrow list is therefore position 5 - 2 = 3 of "Delta", cell 259 in state 1.
    for (const auto& shot : shots) {
        CMiscVariables::m_iReceiverColumn = shot.perRow;
        // The number of receivers a row changes the view's width, so the layout comes before the
        // refill and before the click looks for its cell.
        view->RecalcLayout();
        view->Update(255, -1);
        Pump();
        Click(*view, shot.row, shot.column);
        // Makes sure the click arrived, so that a picture shows the receiver its name promises.
        EXPECT_EQ(std::pair(List(*view).SelectedRow(), List(*view).SelectedColumn()), std::pair(shot.row, shot.column));
        EXPECT_FALSE(SaveScreenshot(*view, shot.name).empty());
    }
    // A held button.
    CMiscVariables::m_iReceiverColumn = 3;
    view->RecalcLayout();
    view->Update(255, -1);
    Pump();
    Click(*view, 1, 1);
    ASSERT_TRUE(view->ForceVoteButton()->isEnabled());
    Press(view->ForceVoteButton());
    EXPECT_FALSE(SaveScreenshot(*view, "receiver_list_n3_force_vote_held").empty());
    Release(view->ForceVoteButton());
}

// Random view lines through the receiver list's reader: no crash, no value taken from unset
// storage (the sanitizers see to that), and whatever binds holds usable widths.
TEST_F(ReceiverListViewTest, RandomViewLinesNeverCrashAndOnlyUsableValuesAreTaken)
{
    const std::uint64_t seed = test_util::FuzzSeed(1050);
    // Any failure below prints the seed, with which the same lines can be generated again.
    SCOPED_TRACE("QVS_FUZZ_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);
    Voting(12, "Delta", 7, 256);
    // Numbers in decimal, octal and hexadecimal form, some beyond the range of an int, mixed with
    // text that is no number, a format directive and bytes outside ASCII.
    const char* pieces[] = {"0", "1", "-1", "20", "40", "500", "264", "100", "50", "0x32", "077", "08", "x", "",
                            "99999999999999999999", "-2147483648", "2147483647", "16384", "-16384", "+3", "\t",
                            "%n", "\xc3\xa9", "12abc", "0X7FFFFFFF", "34", "24"};
    // The smallest width accepted for each visible column when it is shown: 35 for a status
    // column, 25 for the others.
    const std::vector<int> minimums{25, 25, 35, 25, 35, 25, 35};
    int bound = 0;
    for (int round = 0; round < 300; ++round) {
        // Two lines in three start with a plain 0, so that enough of them get past the first
        // number.
        std::string line = random() % 3 ? "0 " : "";
        const int count = static_cast<int>(random() % 14);
        // About one piece in four is joined to the next without a space: "20" and "40" then read
        // as "2040".
        for (int i = 0; i < count; ++i)
            line += std::string(pieces[random() % std::size(pieces)]) + (random() % 4 ? " " : "");
        // One line in five is cut at a random place. The + 1 allows the full length and keeps the
        // divisor from being zero for an empty line.
        if (random() % 5 == 0)
            line.resize(random() % (line.size() + 1));
        // 0 to 4 goes past both ends of the usable 1 to 3; ReceiverColumnCount() below gives the
        // number really used.
        CMiscVariables::m_iReceiverColumn = static_cast<int>(random() % 5);
        ReceiverListObjectView view(&page, round % 2 == 0, &sizeInfo);
        auto file = LinesFile({line});
        if (!view.ReadIfRecordCode(*file, ReceiverListObjectView::kTagCode)) {
            // A line that is turned down must leave the view unbound, which kind 255 shows.
            EXPECT_EQ(view.GetDbKind(), 255) << line;
            continue;
        }
        ++bound;
        const int perRow = ReceiverColumnCount(CMiscVariables::m_iReceiverColumn);
        // The seven receivers need 7, 4 or 3 rows at one, two or three a row.
        EXPECT_EQ(view.ListCtrl()->RowCount(), RowsOfChannel(7, perRow)) << line;
        EXPECT_GT(view.width(), 0) << line;
        const std::vector<int>& widths = view.ListCtrl()->GetColumnWidths();
        ASSERT_EQ(widths.size(), 7u);
        for (int column = 0; column < kVisibleColumns; ++column) {
            // The last visible column is 2, 4 or 6 for one, two or three receivers a row. The
            // columns after it must have width 0, whatever the line said.
            const bool shown = column <= kStatusColumn1 + 2 * (perRow - 1);
            if (shown)
                EXPECT_GE(widths[static_cast<std::size_t>(column)], minimums[static_cast<std::size_t>(column)]) << line;
            else
                EXPECT_EQ(widths[static_cast<std::size_t>(column)], 0) << line;
            EXPECT_LE(widths[static_cast<std::size_t>(column)], kMaxListViewPixels) << line;
        }
        const auto written = Written([&](CStdioFileEx& out) { view.WriteToConfig(out); });
        ASSERT_EQ(written.size(), 2u);
        // Twelve numbers: the record's, the four edges and the seven widths. However broken the
        // line read was, the one written is complete.
        EXPECT_EQ(ScanLineIntegers(written[1]).size(), 12u) << written[1];
        Pump();
    }
    // Without this the test could pass with every line turned down and none of the checks above
    // reached.
    EXPECT_GT(bound, 20) << "the generator makes readable lines too";
    // Each round's view is destroyed at the end of its round, whether it was bound or not, and
    // must have taken itself off the record's count.
    EXPECT_EQ(Receivers().GetViewCount(), 0);
}

}  // namespace

}  // namespace receiver_list_view_test
