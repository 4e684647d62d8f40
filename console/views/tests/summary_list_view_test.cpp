// The summary list's view: its view line, layout and sizing border, the column dividers, the
// tooltip, the rows' texts, pictures and colours, the clicks and keys that select a channel, open
// its popup or drag it, the emergency jumps, and the channel updates reaching the row and the open
// popup.
#include "summary_list_fixture.h"
#include "views_fixture.h"

#include "console/channel/channel_features_dlg.h"
#include "console/channel/custom_keypad_dialog.h"
#include "console/channel/emf_image_store.h"
#include "console/channel/popup_frame.h"
#include "console/channel/popup_placement.h"
#include "console/document/console_doc.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "console/shell/main_frame.h"
#include "console/shell/page_object.h"
#include "console/testing/recording_services.h"
#include "console/views/summary_list_ctrl.h"
#include "console/views/summary_list_object_view.h"
#include "console/views/list_view_line.h"
#include "console/views/summary_list_rows.h"
#include "console/views/view_strings.h"
#include "support/stdiofileex.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/widgetcolors.h"
#include "testing/eventually.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSlider>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace summary_list_view_test {

namespace {

using namespace summary_list_test;
using Frames = std::vector<std::vector<std::uint8_t>>;
using Slots = std::array<int, 4>;

// Handles the events already waiting and returns without sleeping. One call is enough after a
// click or key, or after a posted close report. Where a window is destroyed and perhaps opened
// again, the tests repeat it inside Eventually, since one pass may not get that far.
void Pump()
{
    QCoreApplication::processEvents();
}

// The main window as a drag reaches it: keeps the records of the posted drags.
class DragTarget : public platform::MessageTarget {
public:
    // The lparam of a drag message is a pointer to a record that the receiver has to free, so the
    // record goes straight into a unique_ptr. Other messages are dropped, but they get the same
    // true answer.
    bool Post(std::uint32_t id, platform::WPARAM /*wparam*/, platform::LPARAM lparam) override
    {
        if (id == WM_USER_DRAG_PAGE_OBJECT)
            drags.emplace_back(reinterpret_cast<PageObjectDragRecord*>(lparam));
        return true;
    }
    // Owns the records, so a test can read one after the mouse events are over, and they are freed
    // with the target.
    std::vector<std::unique_ptr<PageObjectDragRecord>> drags;
};

class SummaryListViewTest : public ViewsTest {
protected:
    // Sets up what the views and popups ask for before a test makes a view. The page is at the
    // origin, shown and active, because the tests compare global popup positions and ask
    // QApplication for the focus widget, which needs an active window.
    SummaryListViewTest()
    {
        LoadViewStrings();
        services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
        // The work area is much larger than the view and its popups, so the places where the tests
        // expect a window to open, such as (300, 200), lie well inside it.
        services.shell.getWorkAreaNearestAnswer = ScreenRect{0, 0, 4000, 3000};
        page.move(0, 0);
        page.show();
        QApplication::setActiveWindow(&page);
    }
    // The views go first, while the services and the document still exist. The three globals
    // outlive the fixture, so without the reset a later test could start in layout
    // reconfiguration, with a shared popup position already set or with the resources marked as
    // run out.
    ~SummaryListViewTest() override
    {
        page.DeleteAllPageObjects();
        ChanPopupSharedPosition_G = ChanPopupPosition{};
        OutOfResources_G = 0;
        LayoutReconfigMode_G = false;
    }

    // A view read from its line on the page; null when the reader would drop it.
    SummaryListObjectView* Read(const std::string& line, bool layoutAllowed = false)
    {
        // The view belongs to this function until its line is accepted. On a refused line the
        // unique_ptr destroys it, so the page does not get a half-read view.
        auto view = std::make_unique<SummaryListObjectView>(&page, layoutAllowed, &sizeInfo);
        auto file = LinesFile({line});
        if (!view->ReadIfRecordCode(*file, SummaryListObjectView::kTagCode))
            return nullptr;
        // The plain pointer is taken before the move empties the unique_ptr. It stays usable until
        // the page deletes its objects, so a test that clears the page must read the view again.
        SummaryListObjectView* shown = view.get();
        page.AddPageObject(std::move(view));
        return shown;
    }
    // The list of these channels (controllable, named as given), shown by a view at (0, 0).
    SummaryListObjectView* Shown(const std::vector<std::pair<int, std::string>>& channels)
    {
        // The records are filled before the view is read, so its first rows already have the names
        // and states. Rows are sorted by name, not by the order given here: for 17 "Fire North"
        // and 3 "Ambulance", row 0 is channel 3 and row 1 is channel 17.
        for (const auto& [index, name] : channels) {
            Controllable(index, name);
            Summary().AddChannel(index);
        }
        // The line gives record 0 and position (0, 0) only, so the view takes the default size of
        // 320 x 224 pixels and the column widths 100, 70 and 120.
        return Read("0 0 0");
    }

    static SummaryListCustomListCtrl& List(SummaryListObjectView& view) { return *view.ListCtrl(); }
    // The middle of a cell, in the list's cell area.
    static QPoint CellPoint(SummaryListObjectView& view, int row, int column)
    {
        // The x comes from the list's own column rectangles and the y from the row's first cell,
        // so the row must exist and be laid out. The result is in viewport coordinates and suits
        // only events sent to the viewport.
        const QRect columnRect = List(view).ColumnRects()[static_cast<std::size_t>(column)];
        const QRect rowRect = List(view).visualRect(List(view).model()->index(row, 0));
        return QPoint(columnRect.center().x(), rowRect.center().y());
    }
    static void Click(SummaryListObjectView& view, int row, int column)
    {
        // An item view gets its mouse events through its viewport, so the click goes there and not
        // to the list widget itself. The events are then handled before the caller looks at the
        // result.
        QTest::mouseClick(List(view).viewport(), Qt::LeftButton, {}, CellPoint(view, row, column));
        Pump();
    }
    static void Key(SummaryListObjectView& view, int key, Qt::KeyboardModifiers modifiers = {})
    {
        // Keys go to the list widget, unlike the mouse clicks. The key is sent straight to it, so
        // the list need not have the focus.
        QTest::keyClick(&List(view), static_cast<Qt::Key>(key), modifiers);
        Pump();
    }
    // The operator drags the divider right of `column` by `by` pixels.
    static void DragDivider(SummaryListObjectView& view, int column, int by)
    {
        QHeaderView* header = List(view).horizontalHeader();
        QWidget* target = header->viewport();
        // The press lands on the last pixel of the section, where the header takes it as a grip on
        // the divider and not as a click on the column.
        const QPoint from(header->sectionViewportPosition(column) + header->sectionSize(column) - 1, header->height() / 2);
        const QPoint to = from + QPoint(by, 0);
        // The events are built by hand so that each move says the left button is held; without
        // that the header would not treat the moves as a drag.
        QMouseEvent press(QEvent::MouseButtonPress, from, target->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &press);
        for (int step = 1; step <= 4; ++step) {
            // Four steps end exactly at the target despite the integer division: for 30 pixels
            // they are 7, 15, 22 and 30, and for -60 they are -15, -30, -45 and -60.
            const QPoint at = from + QPoint(by * step / 4, 0);
            QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(target, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, to, target->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(target, &release);
        Pump();
    }
    // The frames sent since the last look, as bytes.
    Frames Sent() { return link.Take(); }

    // Declared before the document, so the services are constructed before it and destroyed after
    // it.
    RecordingServices services;
    CConsoleDoc document;
};

TEST_F(SummaryListViewTest, TheViewLineIsWrittenAndReadBackAndALayoutReturnsToTheDefaultSize)
{
    // The numbers are the record, the position in millimetres, the right and bottom values and
    // three column widths. The size is a difference that is not scaled: 220 - 20 = 200 wide and
    // 160 - 40 = 120 high, while the position 20, 40 becomes pixel 80, 160.
    SummaryListObjectView* view = Read("0 20 40 220 160 90 60 120");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDbKind(), SummaryListObjectView::kKindCode);
    EXPECT_EQ(Summary().GetViewCount(), 1);
    EXPECT_EQ(view->GetPosition(), QPoint(20, 40));
    EXPECT_EQ(view->geometry(), QRect(80, 160, 200, 120)) << "position at 4 pixels a millimetre, size as written";
    EXPECT_EQ(List(*view).GetColumnWidths(), (std::vector<int>{90, 60, 120}));
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(List(*view).columnWidth(column), List(*view).GetColumnWidths()[static_cast<std::size_t>(column)]);
    // The columns after the third are not for the operator. They hold the channel's states as
    // text, which the other tests read through Text().
    for (int column = 3; column < summary_list::kColumnCount; ++column)
        EXPECT_TRUE(List(*view).isColumnHidden(column)) << column;
    EXPECT_EQ(Written([&](CStdioFileEx& file) { view->WriteToConfig(file); }),
              (std::vector<std::string>{"[DB_SUMMARY_LIST_0 - 1025]", "0 20 40 220 160 90 60 120"}));
    EXPECT_FALSE(view->IsResizable());
    EXPECT_EQ(view->ClientRect(), view->rect()) << "no sizing border outside layout reconfiguration";

    // A zoom change lays the view out at its default size, 80 x 56 mm.
    view->RecalcLayout();
    EXPECT_EQ(view->geometry(), QRect(80, 160, 320, 224));
    const auto& rects = view->Rects();
    // The rectangles nest from the 320 x 224 view inwards. The inner one is 3 pixels in on each
    // side, the title takes its top 22 pixels, and the list keeps 10 pixels from the title and
    // from the inner edges: 25 + 10 = 35 at the top and 317 - 10 = 307 at the right.
    EXPECT_EQ(rects[ListObjectView::kInnerRect], Edges(3, 3, 317, 221));
    EXPECT_EQ(rects[ListObjectView::kTitleRect], Edges(3, 3, 317, 25));
    EXPECT_EQ(rects[ListObjectView::kLabelRect], Edges(3, 3, 317, 25));
    EXPECT_EQ(rects[ListObjectView::kListRect], Edges(13, 35, 307, 211));
    EXPECT_EQ(List(*view).geometry(), Edges(13, 35, 307, 211));
    // At 150 percent a millimetre is 6 pixels, so position 20, 40 becomes 120, 240 and the 80 x 56
    // mm size becomes 480 x 336.
    page.SetZoom(150);
    view->RecalcLayout();
    EXPECT_EQ(view->geometry(), QRect(120, 240, 480, 336));

    // The view made by the resources dialog writes what it shows.
    page.SetZoom(100);
    // This view is made from the record instead of a line and is not handed to the page. It counts
    // as a view of the record from its construction on, so the count is 2 while both exist.
    SummaryListObjectView placed(&page, false, &Summary(), &sizeInfo);
    EXPECT_EQ(Summary().GetViewCount(), 2);
    placed.SetPosition(20, 40);
    placed.resize(200, 120);
    List(placed).SetColumnWidths(90, 60, 120);
    EXPECT_EQ(Written([&](CStdioFileEx& file) { placed.WriteToConfig(file); })[1], "0 20 40 220 160 90 60 120");
}

TEST_F(SummaryListViewTest, ReadingInLayoutReconfigurationMarksNothingModified)
{
    // The mode is on before the views are read, since only then could a width set during reading
    // be mistaken for the operator's drag and mark the configuration as modified.
    LayoutReconfigMode_G = true;
    document.SetConfigurationModified(false);
    SummaryListObjectView* view = Shown({{17, "Fire North"}, {3, "Ambulance"}});
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(document.IsConfigurationModified());
    view = Read("0 20 40 220 160 90 60 120", true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(List(*view).GetColumnWidths(), (std::vector<int>{90, 60, 120}));
    EXPECT_FALSE(document.IsConfigurationModified()) << "widths set by the program are not the operator's";
    EXPECT_EQ(view->geometry(), QRect(80, 160, 200, 120));
}

TEST_F(SummaryListViewTest, ViewLinesWithoutARecordOrPositionBindNothingAndMissingValuesTakeDefaults)
{
    Summary().SetDefined(false);
    EXPECT_EQ(Read("0 20 40 220 160 90 60 120"), nullptr) << "no summary list record";
    Summary().SetDefined(true);
    // In turn these lines are empty, lack the y position, have a record that is not a number, and
    // name record 1 where only record 0 can be bound.
    for (const std::string& line : {"", "0 20", "x 1 2", "1 20 40 220 160 90 60 120"})
        EXPECT_EQ(Read(line), nullptr) << '"' << line << '"';
    // The refused views have given back what they took: none is left counted on the record.
    EXPECT_EQ(Summary().GetViewCount(), 0);

    // Width and height fall back together: with right 10 and left 20 the width would be -10, so
    // the valid height of 120 is dropped too. Column widths are settled one by one: a missing one
    // takes its default, -5 and 3 rise to 25, 119 rises to 120, and 99999 is cut to the maximum.
    // Numbers may be hexadecimal or octal, so 0x14 is 20 and 050 is 40.
    const struct {
        std::string line;
        QSize size;
        std::vector<int> widths;
    } cases[] = {
        {"0 20 40", QSize(320, 224), {100, 70, 120}},
        {"0 20 40 220 160", QSize(200, 120), {100, 70, 120}},
        {"0 20 40 220 160 90", QSize(200, 120), {90, 70, 120}},
        {"0 20 40 10 160 90 60 120", QSize(320, 224), {90, 60, 120}},
        {"0 20 40 220 160 -5 3 119", QSize(200, 120), {25, 25, 120}},
        {"0 0x14 050 0xDC 160 0x5A 60 120", QSize(200, 120), {90, 60, 120}},
        {"0 20 40 99999999999 160 99999 60 120", QSize(320, 224), {kMaxListViewPixels, 60, 120}},
    };
    for (const auto& c : cases) {
        SummaryListObjectView* view = Read(c.line);
        ASSERT_NE(view, nullptr) << c.line;
        EXPECT_EQ(view->GetPosition(), QPoint(20, 40)) << c.line;
        EXPECT_EQ(view->size(), c.size) << c.line;
        EXPECT_EQ(List(*view).GetColumnWidths(), c.widths) << c.line;
        // Each case starts with an empty page, and the pointer from this round must not be used
        // after this.
        page.DeleteAllPageObjects();
    }
}

TEST_F(SummaryListViewTest, DividersMoveOnlyInLayoutReconfigurationAndTheOperatorsWidthsNeedTwoRows)
{
    Controllable(17, "Fire North");
    Summary().AddChannel(17);
    SummaryListObjectView* view = Read("0 0 0 400 200 100 70 120");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(List(*view).RowCount(), 1);
    DragDivider(*view, 0, 30);
    EXPECT_EQ(List(*view).columnWidth(0), 100) << "outside the mode the dividers stay";
    EXPECT_EQ(view->HitTest(QPoint(0, 0)), ListObjectView::HTNOWHERE);

    // In the mode the Status column keeps at least 120, and with one row nothing is stored.
    LayoutReconfigMode_G = true;
    document.SetConfigurationModified(false);
    // 120 - 60 would leave 60 pixels, so the Status column stops at its minimum, which is also its
    // starting width.
    DragDivider(*view, 2, -60);
    EXPECT_EQ(List(*view).columnWidth(2), 120);
    DragDivider(*view, 0, 30);
    EXPECT_EQ(List(*view).columnWidth(0), 130) << "the header follows the operator";
    EXPECT_EQ(List(*view).GetColumnWidths(), (std::vector<int>{100, 70, 120})) << "one row: the stored widths stay";
    EXPECT_FALSE(document.IsConfigurationModified());

    // With two rows the second row's widths are stored.
    Controllable(3, "Ambulance");
    Summary().AddChannel(3);
    // Adding the channel to the record does not change the list by itself. Kind 3 makes the view
    // rebuild its rows from the record.
    view->Update(3);
    ASSERT_EQ(List(*view).RowCount(), 2);
    DragDivider(*view, 1, 20);
    // A drag with two rows stores all three widths as the header shows them. The 130 from the
    // earlier drag, which was not kept at the time, is therefore stored along with 70 + 20 = 90.
    EXPECT_EQ(List(*view).GetColumnWidths(), (std::vector<int>{130, 90, 120}));
    EXPECT_TRUE(document.IsConfigurationModified());
    EXPECT_EQ(Written([&](CStdioFileEx& file) { view->WriteToConfig(file); })[1], "0 0 0 400 200 130 90 120");
}

TEST_F(SummaryListViewTest, TheSizingBorderIsThereWhileResizableAndAPressOnItCountsOnlyInTheMode)
{
    SummaryListObjectView* view = Shown({{17, "Fire North"}});
    ASSERT_NE(view, nullptr);
    // The border takes 4 pixels on each side, so the client area shrinks from 320 x 224 to 312 x
    // 216 while the outer size stays. The rectangles are counted from the client area, so the list
    // widget needs 4 added to each edge to get its place in the view.
    view->SetResizable(true);
    EXPECT_EQ(view->geometry().size(), QSize(320, 224));
    EXPECT_EQ(view->ClientRect(), QRect(0, 0, 312, 216));
    EXPECT_EQ(view->Rects()[ListObjectView::kInnerRect], Edges(3, 3, 309, 213));
    EXPECT_EQ(List(*view).geometry(), Edges(13 + 4, 35 + 4, 299 + 4, 203 + 4)) << "inside the border";
    // The points lie on both sides of the border's limits. Pixels 0 to 3 belong to the left or top
    // edge, and 316 to 319 across or 220 to 223 down to the right or bottom. A point within both
    // strips is a corner, and (4, 4) is the first one inside.
    const struct {
        QPoint at;
        ListObjectView::HitCode hit;
    } hits[] = {{{0, 100}, ListObjectView::HTLEFT},          {{319, 100}, ListObjectView::HTRIGHT},
                {{100, 0}, ListObjectView::HTTOP},           {{100, 223}, ListObjectView::HTBOTTOM},
                {{1, 2}, ListObjectView::HTTOPLEFT},         {{317, 3}, ListObjectView::HTTOPRIGHT},
                {{3, 220}, ListObjectView::HTBOTTOMLEFT},    {{316, 222}, ListObjectView::HTBOTTOMRIGHT},
                {{4, 4}, ListObjectView::HTNOWHERE},         {{160, 100}, ListObjectView::HTNOWHERE}};
    for (const auto& h : hits)
        EXPECT_EQ(view->HitTest(h.at), h.hit) << h.at.x() << "," << h.at.y();

    // Outside the mode a press on the border changes nothing that is kept.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(319, 100));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(319, 100));
    LayoutReconfigMode_G = true;
    EXPECT_FALSE(document.IsConfigurationModified());
    // The press alone marks the configuration as modified, before the pointer has moved.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(319, 100));
    EXPECT_TRUE(document.IsConfigurationModified());
    // The drag follows the pointer, not below the smallest size.
    QMouseEvent move(QEvent::MouseMove, QPoint(379, 100), view->mapToGlobal(QPoint(379, 100)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(379, 100));
    // The edge was taken at 319 and let go at 379, so the width grows by 60 from 320 to 380. The
    // list then loses 8 pixels to the border, 6 to the inner edge and 20 to its margins.
    EXPECT_EQ(view->size(), QSize(380, 224));
    EXPECT_EQ(List(*view).geometry().width(), 380 - 8 - 6 - 20);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 223));
    QMouseEvent up(QEvent::MouseMove, QPoint(100, -500), view->mapToGlobal(QPoint(100, -500)), Qt::NoButton,
                   Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &up);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(100, -500));
    // The pointer ends far above the view, so the height stops at the smallest track size instead
    // of turning negative.
    EXPECT_EQ(view->height(), view->MinimumTrackSize().height());
    EXPECT_GT(view->height(), 50);

    view->SetResizable(false);
    EXPECT_EQ(view->ClientRect(), view->rect());
}

TEST_F(SummaryListViewTest, TheTipFollowsThePointerAndAVerticalMoveOfMoreThan16PixelsClearsIt)
{
    SummaryListObjectView* view = Shown({{17, "Fire North"}, {3, "Ambulance"}});
    ASSERT_NE(view, nullptr);
    SummaryListCustomListCtrl& list = List(*view);
    const auto& columns = list.ColumnRects();
    const int channel = columns[0].center().x();
    const int callerId = columns[1].center().x();
    const int status = columns[2].center().x();
    const int beyond = columns[2].right() + 20;
    // The tooltip does not exist until the pointer has been over the list; the first call below
    // makes it.
    EXPECT_FALSE(list.HasTool());
    const struct {
        int x;
        int y;
        const char* tip;
    } steps[] = {
        {channel, 0, "Click to select/deselect (Enter)"},
        {channel, 16, "Click to select/deselect (Enter)"},  // 16 pixels: kept
        {status, 16, "Click to open channel view (Shift+F10)"},
        {beyond, 16, "Click to open channel view (Shift+F10)"},  // outside the columns: unchanged
        {status, 17, ""},                                        // 17 pixels: cleared
        {status, 17, "Click to open channel view (Shift+F10)"},
        {callerId, 33, ""},                                      // 16 from where it was cleared
        {status, 33, "Click to open channel view (Shift+F10)"},
        {status, 0, ""},                                         // 17 pixels up: cleared
        {channel, 0, "Click to select/deselect (Enter)"},
    };
    // The steps depend on each other, because the list keeps the y at which it last cleared the
    // tip and measures from there. From 0, a move to 16 keeps the tip and 17 clears it, making 17
    // the new reference. The step to 33 is then only 16 away, and the return to 0 is 17 away and
    // clears it again.
    for (const auto& s : steps) {
        list.UpdateTooltip(s.x, s.y);
        EXPECT_EQ(list.ToolText(), QString::fromLatin1(s.tip)) << s.x << "," << s.y;
    }
    EXPECT_EQ(list.LastTipY(), 0);
    EXPECT_TRUE(list.HasTool());
}

TEST_F(SummaryListViewTest, RowsAreSortedByNameAndPaintedInAlternatingColoursAndAnOpenPopupsRowStandsOut)
{
    // Upper and lower case count as equal in the sort, so "Alpha" of channel 3 and "alpha" of
    // channel 6 tie. They stay in the order in which they were added.
    SummaryListObjectView* view =
        Shown({{17, "delta"}, {3, "Alpha"}, {64, "charlie"}, {5, "Bravo"}, {6, "alpha"}});
    ASSERT_NE(view, nullptr);
    SummaryListCustomListCtrl& list = List(*view);
    std::vector<std::string> names;
    std::vector<int> data;
    for (int row = 0; row < list.RowCount(); ++row) {
        names.push_back(list.Text(row, 0).toStdString());
        data.push_back(list.ItemData(row));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha", "Bravo", "charlie", "delta"}));
    EXPECT_EQ(data, (std::vector<int>{3, 6, 5, 64, 17})) << "equal names keep the list's order";
    EXPECT_EQ(list.FocusRow(), 0);

    for (int row = 0; row < 4; ++row) {
        const auto paint = list.CellPaintOf(row, 1);
        EXPECT_EQ(paint.background, row % 2 == 0 ? RGB(250, 250, 215) : RGB(255, 255, 255)) << row;
        EXPECT_EQ(paint.text, RGB(0, 0, 0)) << row;
    }
    // The mark is set by channel index, not by row: channel 5 is "Bravo", which the sort puts in
    // row 2. Row 2 is even, so it returns to the even colour once the mark is removed.
    list.MarkPopupRow(5, true);
    EXPECT_EQ(list.Text(2, summary_list::kPopupColumn), "1");
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(list.CellPaintOf(2, column).background, RGB(225, 225, 200)) << column;
    list.MarkPopupRow(5, false);
    EXPECT_EQ(list.Text(2, summary_list::kPopupColumn), "0");
    EXPECT_EQ(list.CellPaintOf(2, 1).background, RGB(250, 250, 215));
    EXPECT_EQ(list.Text(1, summary_list::kPopupColumn), "") << "no popup yet";
}

TEST_F(SummaryListViewTest, AChannelsRowShowsItsStatesPicturesAndNameColours)
{
    ChannelObjectDbase& channel = Channel(17);
    Controllable(17, "Fire North");
    channel.m_radioDisplay2 = "UNIT 12";
    channel.m_callIndicatorState = 3;
    // A transmit timeout replaces the transmit state in the row: the column shows -1 instead of 0,
    // and -1 has its own picture, 288.
    channel.m_transmitState = 0;
    channel.m_txTimeout = 1;
    channel.m_patchState = 5;
    channel.m_emergency = 2;
    channel.m_selected = 1;
    Summary().AddChannel(17);
    SummaryListObjectView* view = Read("0 0 0");
    ASSERT_NE(view, nullptr);
    SummaryListCustomListCtrl& list = List(*view);
    ASSERT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.Text(0, 0), "Fire North");
    EXPECT_EQ(list.Text(0, 1), "UNIT 12");
    std::vector<std::string> hidden;
    for (int column = summary_list::kReceiveColumn; column <= summary_list::kSelectedColumn; ++column)
        hidden.push_back(list.Text(0, column).toStdString());
    // In order these are receive, transmit, patch, control, emergency and selected. Control is 0
    // here because the channel can be controlled.
    EXPECT_EQ(hidden, (std::vector<std::string>{"3", "-1", "5", "0", "2", "1"}));
    EXPECT_EQ(list.StatusSlots(0), (Slots{1, 288, 268, 304}));
    const auto name = list.CellPaintOf(0, 0);
    EXPECT_EQ(name.background, RGB(255, 0, 0));
    EXPECT_EQ(name.text, RGB(0, 128, 255));

    // Not accessible: a grey name, no caller, only the control picture.
    channel.m_accessible = 0;
    // Changing the record does not touch the row; the update makes the list read the channel
    // again.
    view->UpdateChannel(255, 17);
    EXPECT_EQ(list.Text(0, 1), "");
    EXPECT_EQ(list.Text(0, summary_list::kControlColumn), "1");
    EXPECT_EQ(list.StatusSlots(0), (Slots{304, 304, 304, 283}));
    EXPECT_EQ(list.CellPaintOf(0, 0).text,
              ToColorRef(QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText)));
    // Empties the record of sent frames, so the check after the click sees only what the click
    // sent.
    Sent();
    Click(*view, 0, 0);
    EXPECT_TRUE(Sent().empty()) << "a channel that cannot be controlled is not selected";
}

TEST_F(SummaryListViewTest, TheRowsPicturesAndNameColoursFollowTheirNumbers)
{
    using summary_list::StatusImageSlots;
    // The first three slots each follow one number, and 304 stands where a number gives no other
    // picture. Receive 1 and 9 give 1, while 2 and 10 give 0. Control is looked at first: with 2
    // the other three are blanked and only the last slot is set, while control 3 leaves them as
    // they are with control 0.
    const struct {
        int receive, transmit, patch, control;
        Slots expected;
    } pictures[] = {
        {1, 1, 1, 0, {1, 289, 273, 304}},    {9, 6, 2, 0, {1, 289, 268, 304}},   {2, 2, 12, 0, {0, 285, 268, 304}},
        {10, 4, 13, 0, {0, 285, 304, 304}},  {11, 5, 0, 0, {304, 285, 304, 304}}, {0, 11, 3, 0, {304, 289, 268, 304}},
        {0, 3, 0, 0, {304, 304, 304, 304}},  {0, 12, 0, 0, {304, 304, 304, 304}}, {-1, -1, -1, 0, {304, 288, 304, 304}},
        {1, 1, 1, 2, {304, 304, 304, 284}},  {1, 1, 1, 3, {1, 289, 273, 304}},
    };
    for (const auto& p : pictures)
        EXPECT_EQ(StatusImageSlots(p.receive, p.transmit, p.patch, p.control), p.expected)
            << p.receive << " " << p.transmit << " " << p.patch << " " << p.control;

    // All six components differ, so a mix-up of the title and text colours would show in the
    // comparison below.
    CMiscVariables::m_crChanTitleSel = RGB(1, 2, 3);
    CMiscVariables::m_crChanTextSel = RGB(4, 5, 6);
    const summary_list::Paint even{RGB(0, 0, 0), RGB(250, 250, 215)};
    const COLORREF grey = RGB(128, 128, 128);
    // The marks are control, emergency, selected and popup open. Control 1 or 2 comes first: it
    // greys the name and drops the emergency and selection colours. Next comes the emergency,
    // whose red background with 2 also covers the open popup's colour. Selection alone uses the
    // configured colours. The other two columns change only for an open popup.
    const struct {
        int column;
        summary_list::RowMarks marks;
        summary_list::Paint expected;
    } colours[] = {
        {0, {0, 0, 0, false}, even},
        {0, {0, 0, 1, false}, {RGB(4, 5, 6), RGB(1, 2, 3)}},
        {0, {0, 1, 0, false}, {RGB(255, 0, 0), RGB(255, 255, 255)}},
        {0, {0, 1, 1, false}, {RGB(255, 0, 0), RGB(0, 128, 255)}},
        {0, {0, 2, 0, false}, {RGB(0, 0, 0), RGB(255, 0, 0)}},
        {0, {0, 2, 1, true}, {RGB(0, 128, 255), RGB(255, 0, 0)}},
        {0, {2, 2, 1, true}, {grey, RGB(225, 225, 200)}},
        {0, {1, 0, 0, false}, {grey, RGB(250, 250, 215)}},
        {1, {0, 2, 1, false}, even},
        {2, {0, 0, 0, true}, {RGB(0, 0, 0), RGB(225, 225, 200)}},
    };
    for (const auto& c : colours) {
        const summary_list::Paint paint = summary_list::CellColors(c.column, c.marks, even, grey);
        EXPECT_EQ(paint.text, c.expected.text) << c.column << " " << c.marks.control << c.marks.emergency << c.marks.selected;
        EXPECT_EQ(paint.background, c.expected.background) << c.column << " " << c.marks.control << c.marks.emergency;
    }
}

TEST_F(SummaryListViewTest, TheChannelColumnAndEnterSelectTheCallerIdColumnDoesNothing)
{
    SummaryListObjectView* view = Shown({{17, "Fire North"}, {3, "Ambulance"}});
    ASSERT_NE(view, nullptr);
    Sent();
    Click(*view, 1, 0);
    // The last byte of the frame is the channel, not the row: row 1 is "Fire North", so it is
    // 0x11, which is 17. Row 0 gives 0x03 further down.
    EXPECT_EQ(Sent(), (Frames{{0x2A, 0x02, 0x02, 0x11}}));
    Click(*view, 1, 1);
    EXPECT_TRUE(Sent().empty()) << "the Caller ID column";
    List(*view).SetFocusRow(0);
    Key(*view, Qt::Key_Return);
    EXPECT_EQ(Sent(), (Frames{{0x2A, 0x02, 0x02, 0x03}}));
    Key(*view, Qt::Key_Down);
    EXPECT_EQ(List(*view).FocusRow(), 1);
    Key(*view, Qt::Key_Down);
    EXPECT_EQ(List(*view).FocusRow(), 1) << "no move past the end";
    Key(*view, Qt::Key_Enter);
    EXPECT_EQ(Sent(), (Frames{{0x2A, 0x02, 0x02, 0x11}}));
    // One press reaches row 0 and the second has nowhere to go, so the mark stops at the top just
    // as it stopped at the end.
    Key(*view, Qt::Key_Up);
    Key(*view, Qt::Key_Up);
    EXPECT_EQ(List(*view).FocusRow(), 0);

    // Tab goes between the list and its view.
    List(*view).setFocus();
    Key(*view, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &List(*view));
}

TEST_F(SummaryListViewTest, TheStatusColumnOpensThePopupOfTheChannelsRadioAndItsCloseReportSwitchesIt)
{
    SummaryListObjectView* view = Shown({{17, "Fire North"}, {3, "Ambulance"}});
    ASSERT_NE(view, nullptr);
    Click(*view, 1, 2);
    ChannelFeaturesDlg* features = view->FeaturesDialog();
    ASSERT_NE(features, nullptr);
    EXPECT_EQ(features->GetChannelIndex(), 17);
    const QPoint topRight = view->mapToGlobal(QPoint(view->width(), 0));
    EXPECT_EQ(view->PopupPosition(), topRight);
    EXPECT_EQ(features->pos(), topRight) << "the first popup opens at the view's top right";
    EXPECT_EQ(List(*view).Text(1, summary_list::kPopupColumn), "1");
    // While the popup of channel 17 is open, a click on the other row opens nothing and leaves
    // that row's popup mark empty.
    Click(*view, 0, 2);
    EXPECT_EQ(view->FeaturesDialog(), features) << "a second popup waits for the first";
    EXPECT_EQ(List(*view).Text(0, summary_list::kPopupColumn), "");

    // A Dravix radio: the features window asks for the private-call keypad.
    Channel(17).CurrentInterface().m_interfaceType = INTERFACE_MOBILE;
    Channel(17).CurrentInterface().m_radioModel = 4;
    // The close report carries the channel and, as extra bits, the window that should open next.
    // The second value packs the closing position with y in the high 16 bits and x in the low
    // ones, so this is (500, 160).
    QtMessageTarget::PostTo(view, WM_USER_POPUP_CLOSED, kPopupPrivateCall | 17, (160 << 16) | 500);
    Pump();
    EXPECT_EQ(view->FeaturesDialog(), nullptr);
    EXPECT_EQ(Channel(17).m_popupState, 2);
    EXPECT_NE(dynamic_cast<CustomKeypadDialogDravixSimple*>(view->KeypadDialog()), nullptr);
    EXPECT_EQ(view->PopupPosition(), QPoint(500, 160)) << "where the popup closed";
    EXPECT_EQ(List(*view).Text(1, summary_list::kPopupColumn), "1");

    // A trunked radio opens its keypad whatever keypad kind it is in.
    Controllable(3, "Ambulance", INTERFACE_TRUNKED_DIGITAL);
    // Each round starts with a popup of channel 17 open. It has to be closed first because the
    // view shows one popup at a time, and the last click opens it again for the next round.
    for (int kind : {1, 2, 3}) {
        // A report with no extra bits only closes the popup; nothing opens in its place.
        QtMessageTarget::PostTo(view, WM_USER_POPUP_CLOSED, 17, 0);
        Pump();
        EXPECT_EQ(view->KeypadDialog(), nullptr);
        Channel(3).m_popupState = kind;
        Click(*view, 0, 2);
        EXPECT_NE(dynamic_cast<CustomKeypadDialogVexa*>(view->KeypadDialog()), nullptr) << kind;
        EXPECT_EQ(List(*view).Text(0, summary_list::kPopupColumn), "1");
        QtMessageTarget::PostTo(view, WM_USER_POPUP_CLOSED, 3, 0);
        Pump();
        EXPECT_EQ(List(*view).Text(0, summary_list::kPopupColumn), "0");
        Click(*view, 1, 2);
    }
    // A radio without a keypad opens its features window.
    QtMessageTarget::PostTo(view, WM_USER_POPUP_CLOSED, 17, 0);
    Pump();
    Controllable(3, "Ambulance", INTERFACE_CONVENTIONAL_DIGITAL);
    // A keypad kind left over from before is set. As this radio has no keypad, opening the popup
    // puts the state back to 0 and shows the features window.
    Channel(3).m_popupState = 1;
    List(*view).SetFocusRow(0);
    QTest::keyClick(&List(*view), Qt::Key_F10, Qt::ShiftModifier);
    Pump();
    ASSERT_NE(view->FeaturesDialog(), nullptr);
    EXPECT_EQ(view->FeaturesDialog()->GetChannelIndex(), 3);
    EXPECT_EQ(Channel(3).m_popupState, 0);
}

TEST_F(SummaryListViewTest, ThePopupPositionIsTheViewsOwnOrTheSharedOne)
{
    SummaryListObjectView* view = Shown({{17, "Fire North"}});
    ASSERT_NE(view, nullptr);
    Click(*view, 0, 2);
    ASSERT_NE(view->FeaturesDialog(), nullptr);
    // The position lies left of and above the origin: 0xFFEC in the low half is -20 and 0xFFF6 in
    // the high half is -10. Read as unsigned they would be 65516 and 65526.
    QtMessageTarget::PostTo(view, WM_USER_POPUP_CLOSED, 17, (0xFFF6u << 16) | 0xFFECu);
    Pump();
    EXPECT_EQ(view->PopupPosition(), QPoint(-20, -10)) << "signed 16-bit coordinates";
    // INT_MAX is the value of a shared position that has not been set. It is still there because
    // the close went to the view's own position.
    EXPECT_EQ(ChanPopupSharedPosition_G.x, INT_MAX);

    // From here on the popup opens at the shared position, and its close report updates that one
    // instead of the view's.
    CMiscVariables::m_bUniqueChanDlgLocation = true;
    ChanPopupSharedPosition_G = ChanPopupPosition{300, 200};
    Click(*view, 0, 2);
    ASSERT_NE(view->FeaturesDialog(), nullptr);
    EXPECT_EQ(view->FeaturesDialog()->pos(), QPoint(300, 200));
    QtMessageTarget::PostTo(view, WM_USER_POPUP_CLOSED, 17, (250 << 16) | 350);
    Pump();
    EXPECT_EQ(view->SharedPopupPosition(), QPoint(350, 250));
    EXPECT_EQ(ChanPopupSharedPosition_G.x, 350);
    EXPECT_EQ(ChanPopupSharedPosition_G.y, 250);
    EXPECT_EQ(view->PopupPosition(), QPoint(-20, -10)) << "the view's own stays";
}

TEST_F(SummaryListViewTest, CtrlNAndCtrlPJumpBetweenChannelsInEmergencyRoundTheList)
{
    // Only rows 1 and 3 are in emergency, and both 1 and 2 count as one. From row 3 the next one
    // is row 1, past the end of the list; from row 1 the previous one is row 3, past the start.
    const int emergencies[] = {0, 2, 0, 1};
    const int channels[] = {20, 21, 22, 23};
    for (int row = 0; row < 4; ++row) {
        Controllable(channels[row], "Channel " + std::to_string(row));
        Channel(channels[row]).m_emergency = emergencies[row];
        Summary().AddChannel(channels[row]);
    }
    SummaryListObjectView* view = Read("0 0 0 300 300");
    ASSERT_NE(view, nullptr);
    SummaryListCustomListCtrl& list = List(*view);
    list.setFocus();
    list.SetFocusRow(3);
    Key(*view, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(list.FocusRow(), 1);
    Key(*view, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(list.FocusRow(), 3);
    Key(*view, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(list.FocusRow(), 1);

    // Without another channel in emergency the mark stays.
    Channel(23).m_emergency = 0;
    // The jumps go by what the rows show, so the row has to be refreshed with kind 58 after the
    // record has changed. Row 1 is then the only one left, and the row that has the mark is no
    // target for itself.
    view->UpdateChannel(58, 23);
    EXPECT_FALSE(list.FocusNextEmergency());
    EXPECT_EQ(list.FocusRow(), 1);
    EXPECT_FALSE(list.FocusPreviousEmergency());

    // The first selected channel has the mark after a rebuild.
    Channel(22).m_selected = 1;
    // Channel 22 is selected in the record only; the rebuild finds it and moves the mark from row
    // 1 to row 2.
    view->Update(3);
    EXPECT_EQ(list.FocusRow(), 2);
}

TEST_F(SummaryListViewTest, ChannelUpdatesReachTheRowAndTheOpenFeaturesWindow)
{
    using summary_list::FeaturesRefreshOf;
    // Each entry has the update's kind, the channel the window shows and the expected refresh, for
    // an update of channel 17. Kinds 51, 52, 53, 60 and 61 get through although the window shows
    // channel 3. Kinds 15, 16 and 62 do so only when it shows channel 17. Kinds 3, 34 and 58
    // refresh nothing even then.
    const struct {
        int kind;
        int shown;
        int refresh;
    } forwarding[] = {
        {15, 17, 66},  {62, 17, 0},   {16, 17, summary_list::kRefreshVolume}, {51, 3, 60}, {52, 3, 58},
        {53, 3, 61},   {60, 3, 62},   {61, 3, 59},  {2, 17, 2},  {5, 17, 3},  {6, 17, 4},  {8, 17, 8},
        {11, 17, 11},  {14, 17, 53},  {25, 17, 12}, {33, 17, 20}, {46, 17, 54}, {50, 17, 57}, {54, 17, 65},
        {16, 3, summary_list::kRefreshNothing}, {15, 3, summary_list::kRefreshNothing},
        {62, 3, summary_list::kRefreshNothing}, {58, 17, summary_list::kRefreshNothing},
        {3, 17, summary_list::kRefreshNothing}, {34, 17, summary_list::kRefreshNothing},
    };
    for (const auto& f : forwarding)
        EXPECT_EQ(FeaturesRefreshOf(f.kind, f.shown, 17), f.refresh) << f.kind << " shown " << f.shown;

    SummaryListObjectView* view = Shown({{17, "Fire North"}, {3, "Ambulance"}});
    ASSERT_NE(view, nullptr);
    SummaryListCustomListCtrl& list = List(*view);
    Click(*view, 1, 2);
    ChannelFeaturesDlg* features = view->FeaturesDialog();
    ASSERT_NE(features, nullptr);
    Channel(17).m_volume = 6;
    view->UpdateChannel(16, 17);
    EXPECT_EQ(features->VolumeSlider()->value(), 6);
    Channel(3).m_volume = 2;
    view->UpdateChannel(16, 3);
    EXPECT_EQ(features->VolumeSlider()->value(), 6) << "the window shows another channel";

    // The row's states.
    Channel(17).m_callIndicatorState = 2;
    view->UpdateChannel(0, 17);
    EXPECT_EQ(list.Text(1, summary_list::kReceiveColumn), "2");
    Channel(17).m_transmitState = 4;
    view->UpdateChannel(1, 17);
    EXPECT_EQ(list.Text(1, summary_list::kTransmitColumn), "4");
    Channel(17).m_patchState = 1;
    view->UpdateChannel(15, 17);
    EXPECT_EQ(list.StatusSlots(1), (Slots{0, 285, 273, 304}));
    // Both fields change before an update of kind 1, which must leave them out of the row. Kind 58
    // then brings in the emergency and the caller.
    Channel(17).m_emergency = 1;
    Channel(17).m_radioDisplay2 = "CALLER 9";
    view->UpdateChannel(1, 17);
    EXPECT_EQ(list.Text(1, summary_list::kEmergencyColumn), "0") << "kind 1 refreshes only the states";
    view->UpdateChannel(58, 17);
    EXPECT_EQ(list.Text(1, summary_list::kEmergencyColumn), "1");
    EXPECT_EQ(list.Text(1, 1), "CALLER 9");
    Channel(40).SetName("Elsewhere");
    view->UpdateChannel(255, 40);
    EXPECT_EQ(list.RowCount(), 2) << "a channel not in the list";
}

TEST_F(SummaryListViewTest, KindsThatClosePopupsReopenThemWhileTheChannelCanBeControlled)
{
    SummaryListObjectView* view = Shown({{17, "Fire North"}});
    ASSERT_NE(view, nullptr);
    Click(*view, 0, 2);
    // A QPointer turns null when its window is destroyed. This tells the old window from the
    // reopened one, which a comparison of addresses could not do if the new window got the same
    // address.
    QPointer<ChannelFeaturesDlg> features = view->FeaturesDialog();
    ASSERT_NE(features, nullptr);
    // The update only notes that the popup must come back. The old window goes and the new one
    // opens while events are handled, so the test waits for both.
    view->UpdateChannel(59, 17);
    EXPECT_TRUE(view->ReopenPending());
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return features.isNull() && view->FeaturesDialog() != nullptr;
    }));
    EXPECT_FALSE(view->ReopenPending());
    EXPECT_EQ(List(*view).Text(0, summary_list::kPopupColumn), "1");

    // Kind 6 of the view closes them too; a channel that cannot be controlled does not reopen.
    features = view->FeaturesDialog();
    // The channel is lost before the popup closes, so the answer depends on the check made when
    // the popup would reopen.
    Channel(17).m_accessible = 0;
    view->Update(6);
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return features.isNull();
    }));
    EXPECT_EQ(view->FeaturesDialog(), nullptr) << "the reopen finds the channel out of control";
    EXPECT_EQ(List(*view).Text(0, summary_list::kPopupColumn), "0");

    Controllable(17, "Fire North");
    Click(*view, 0, 2);
    features = view->FeaturesDialog();
    ASSERT_NE(features, nullptr);
    Channel(17).m_accessible = 0;
    view->UpdateChannel(63, 17);
    // With kind 63 and a channel that cannot be controlled, no reopen is noted at all, unlike kind
    // 59 above, so nothing is left waiting.
    EXPECT_FALSE(view->ReopenPending());
    EXPECT_EQ(List(*view).Text(0, summary_list::kControlColumn), "1") << "kind 63 refreshes the row too";
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return features.isNull();
    }));
    EXPECT_EQ(view->FeaturesDialog(), nullptr);
}

TEST_F(SummaryListViewTest, DraggingARowDragsTheViewWithItsChannel)
{
    DragTarget mainWindow;
    services.shell.mainWindowAnswer = &mainWindow;
    SummaryListObjectView* view = Shown({{17, "Fire North"}, {3, "Ambulance"}});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDragChannel(), -1);
    QWidget* cells = List(*view).viewport();
    const QPoint from = CellPoint(*view, 1, 1);
    QTest::mousePress(cells, Qt::LeftButton, {}, from);
    // The small move with the button held turns the press into a drag. It starts in the Caller ID
    // column, where a plain click does nothing, and row 1 gives channel 17.
    const QPoint to = from + QPoint(0, 5);
    QMouseEvent move(QEvent::MouseMove, to, cells->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(cells, &move);
    QTest::mouseRelease(cells, Qt::LeftButton, {}, to);
    Pump();
    ASSERT_EQ(mainWindow.drags.size(), 1u);
    // The record names the view and its page by id, not by pointer, so the receiver looks the view
    // up.
    EXPECT_EQ(PageObject::FromId(mainWindow.drags[0]->objectId), view) << "the drag carries the view's id";
    EXPECT_EQ(mainWindow.drags[0]->pageId, PageWindowIds::IdOf(&page));
    EXPECT_EQ(view->GetDragChannel(), 17);
    EXPECT_TRUE(Sent().empty()) << "a drag is no click";

    // While the resources have run out nothing is dragged.
    OutOfResources_G = 1;
    // The action is called directly for channel 3. Besides posting nothing, it must leave the drag
    // channel at 17.
    view->OnListAction(SummaryListCustomListCtrl::kDragAction, 3);
    EXPECT_EQ(mainWindow.drags.size(), 1u);
    EXPECT_EQ(view->GetDragChannel(), 17);
}

// Pictures for a person to look at: channels in emergency, not accessible and failed, and a row
// whose popup is open.
TEST_F(SummaryListViewTest, Screenshots)
{
    Controllable(17, "Fire North");
    Channel(17).m_emergency = 2;
    Channel(17).m_callIndicatorState = 1;
    Channel(17).m_transmitState = 1;
    Controllable(18, "Fire South");
    Channel(18).m_emergency = 1;
    Channel(18).m_selected = 1;
    Channel(18).m_radioDisplay2 = "UNIT 4411";
    Channel(18).m_patchState = 4;
    Controllable(19, "Police 1");
    Channel(19).m_selected = 1;
    Channel(19).m_transmitState = 2;
    // This channel is set up without Controllable, which expects the channel to be controllable
    // and would fail the test here.
    Channel(20).SetName("Rescue (off)");
    Channel(20).m_accessible = 0;
    Controllable(21, "Works (failed)");
    // The interface is taken down only after Controllable has made its check, so the row shows a
    // channel that is accessible but not ready.
    Channel(21).CurrentInterface().m_interfaceReady = 0;
    Controllable(22, "Ambulance");
    Channel(22).m_txTimeout = 1;
    for (int index : {17, 18, 19, 20, 21, 22})
        Summary().AddChannel(index);
    SummaryListObjectView* view = Read("0 0 0 420 230 110 90 120");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(List(*view).RowCount(), 6);
    Pump();
    // The picture is not compared with anything; the test only checks that a screenshot was saved.
    EXPECT_FALSE(SaveScreenshot(*view, "summary_list_emergency_and_not_accessible").empty());

    // Sorted by name, row 0 is "Ambulance" and row 1 is "Fire North", so the popup belongs to
    // channel 17, which is in emergency.
    Click(*view, 1, 2);
    ASSERT_NE(view->FeaturesDialog(), nullptr);
    Pump();
    EXPECT_FALSE(SaveScreenshot(*view, "summary_list_popup_open").empty());
    EXPECT_FALSE(SaveScreenshot(*view->FeaturesDialog(), "summary_list_popup_window").empty());

    view->SetResizable(true);
    Pump();
    EXPECT_FALSE(SaveScreenshot(*view, "summary_list_resizable").empty());
}

}  // namespace

}  // namespace summary_list_view_test
