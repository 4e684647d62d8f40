// The page button and speed-dial button views: laid out as function buttons, their pictures and
// enabling by state, what their clicks ask of the page list and the speed-dial dialog (reached
// through fakes), the safety question, the refused clicks with their 2-second error picture, and
// their tooltips.
#include "views_fixture.h"

#include "console/channel/emf_image_store.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "console/shell/metafile_button.h"
#include "console/testing/recording_services.h"
#include "console/views/console_object_views.h"
#include "console/views/page_button_object_view.h"
#include "console/views/speed_dial_button_view.h"
#include "console/views/view_strings.h"
#include "support/stdiofileex.h"
#include "support/widgets/widgetcolors.h"
#include "testing/manual_clock.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>

namespace page_and_speed_dial_views_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;
using Calls = std::vector<std::string>;

// Places real views on the page over fake dialogs. A test sets an answer on a fake, clicks the
// button, then reads the calls it made from services.log and the frames it sent from link. The
// Windows and dialogs behind the buttons are not needed, because each fake writes its calls to
// that one log, in order.
class PagingButtonViewsTest : public ViewsTest {
protected:
    PagingButtonViewsTest()
    {
        LoadViewStrings();
        // Button presses are timed by this manual clock, so no test has to wait in real time;
        // Click moves it on.
        gen_cbutton::SetPressClock(&clock);
        services.paging.pageListAnswer = &pageList;
        services.paging.manualPageAnswer = &manualPage;
        services.paging.speedDialAnswer = &speedDial;
        SysResDb_G.SetPageButtonRecord(7, "Zone A", false);
        // The last argument gives the button safety, which is why 266 idles in picture 528 and 7
        // in 526. An index above 255 also shows that both bytes of it are sent.
        SysResDb_G.SetPageButtonRecord(266, "Zone B", true);
        SysResDb_G.SetSpeedDialRecord(12, "Home");
        // Both buttons have an entry before they are placed, since their first Update already asks
        // for it and would otherwise disable them.
        pageList.validPageButtons = {7, 266};
    }
    ~PagingButtonViewsTest() override
    {
        // The page belongs to the base class and outlives the members declared here, so the views
        // have to go now, while the fakes and the clock they use still exist.
        page.DeleteAllPageObjects();
        // The clock is a member and is destroyed after this body; the static pointer must not keep
        // its address. The global below is cleared for the same reason of not reaching into the
        // next test.
        gen_cbutton::SetPressClock(nullptr);
        HeldButtonType_G = 0;
    }

    static PageButtonDbase& PageButton(int index)
    {
        // The record must exist, as the result is dereferenced unchecked, and a record of this
        // kind is taken to be a PageButtonDbase.
        return *static_cast<PageButtonDbase*>(SysResDb_G.FindRecord(KIND_PAGE_BUTTON, index));
    }
    static PageObjectDbase& SpeedDialButton(int index) { return *SysResDb_G.FindRecord(KIND_SPEED_DIAL, index); }

    // The resources dialog's view of the record, placed on the page at (x, y) millimetres.
    template <typename View>
    View* Place(int kind, int index, int x = 0, int y = 0)
    {
        // Returns null when the view is not of the requested type; the view is then destroyed here
        // and the page stays as it was. Otherwise the page takes ownership, and the returned
        // pointer is good until DeleteAllPageObjects.
        std::unique_ptr<PageObjectView> made = views.CreateRecordView(kind, index, page);
        auto* view = dynamic_cast<View*>(made.get());
        if (!view)
            return nullptr;
        // The position is in millimetres and becomes pixels in RecalcLayout, so it has to be set
        // before that call. At 4 pixels a millimetre, (10, 20) puts the view at (40, 80).
        view->SetPosition(x, y);
        view->RecalcLayout();
        view->Update(255);
        page.AddPageObject(std::move(made));
        return view;
    }
    PageButtonObjectView* PlacePageButton(int index, int x = 0)
    {
        return Place<PageButtonObjectView>(KIND_PAGE_BUTTON, index, x);
    }
    FBSpeedDialView* PlaceSpeedDial(int index, int x = 0) { return Place<FBSpeedDialView>(KIND_SPEED_DIAL, index, x); }

    static void Pump() { QCoreApplication::processEvents(); }

    void Click(FunctionButtonPageObject* view)
    {
        // A second passes before each press, so that a click following another one in the same
        // test is not held back by the time since the last press.
        clock.Advance(1000);
        QTest::mousePress(view->Button(), Qt::LeftButton);
        QTest::mouseRelease(view->Button(), Qt::LeftButton);
        Pump();
    }

    // The calls of the fakes that name one of `names`.
    Calls CallsOf(std::initializer_list<const char*> names)
    {
        // Take empties the log, so calls that match no name are dropped and a second CallsOf sees
        // just what happened since. Names match as prefixes, without the arguments: "OnAbort"
        // finds "OnAbort()".
        Calls calls;
        for (const std::string& call : services.log.Take())
            for (const char* name : names)
                if (call.rfind(name, 0) == 0)
                    calls.push_back(call);
        return calls;
    }

    static const QPicture* Slot(int slot) { return StoredPicture(slot); }

    test_util::ManualClock clock;
    // Stands before the three fake dialogs because their initialisers take its log, and members
    // are built in the order of declaration.
    RecordingServices services;
    RecordingPageListDialog pageList{services.log};
    RecordingManualPageDialog manualPage{services.log};
    RecordingSpeedDialDialog speedDial{services.log};
    ConsoleObjectViews views;
};

TEST_F(PagingButtonViewsTest, BothAreSixteenMillimetreButtonsThatKeepTheirLinesInTheConfiguration)
{
    const struct {
        int kind, index, tag;
        const char* tagLine;
    } kinds[] = {{KIND_PAGE_BUTTON, 7, 975, "[DB_PAGE_BTN_0 - 975]"}, {KIND_SPEED_DIAL, 12, 1000, "[DB_SPD_BUTTON_0 - 1000]"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.tagLine);
        auto* placed = Place<FunctionButtonPageObject>(k.kind, k.index, 10, 20);
        ASSERT_NE(placed, nullptr);
        // 16 millimetres at 4 pixels each are the 64 pixels of the width and height. The title
        // below keeps 3 pixels from the edges (64 - 3 = 61), and the button starts at 18, where
        // the title ends.
        EXPECT_EQ(placed->geometry(), QRect(40, 80, 64, 64));
        EXPECT_EQ(placed->Rects()[FunctionButtonPageObject::kTitleArea], Edges(3, 3, 61, 18));
        EXPECT_EQ(placed->Button()->geometry(), Edges(5, 18, 59, 59));
        // A view counts itself on its record while it exists; the count must be back at 0 after
        // deletion, or the record would seem to be in use.
        EXPECT_EQ(SysResDb_G.FindRecord(k.kind, k.index)->GetViewCount(), 1);
        EXPECT_EQ(placed->windowTitle(), " , , , , , ,RWnd;") << "the labels are not filled";
        EXPECT_EQ(placed->Button()->text(), QString::fromStdString(SysResDb_G.FindRecord(k.kind, k.index)->GetName()));
        page.DeleteAllPageObjects();
        EXPECT_EQ(SysResDb_G.FindRecord(k.kind, k.index)->GetViewCount(), 0);

        std::unique_ptr<PageObjectView> read = views.CreateView(k.tag, page, false);
        ASSERT_NE(read, nullptr);
        // Two lines serve three reads. The call with code 1100 must leave the file where it is,
        // whereas the one that finds no record 99 has used up its line, so that the third call
        // gets the valid one.
        auto file = LinesFile({"99 1 1", std::to_string(k.index) + " 34 52"});
        EXPECT_FALSE(read->ReadIfRecordCode(*file, 1100)) << "another view's code";
        EXPECT_FALSE(read->ReadIfRecordCode(*file, k.tag)) << "no record 99";
        ASSERT_TRUE(read->ReadIfRecordCode(*file, k.tag));
        EXPECT_EQ(read->GetDbKind(), k.kind);
        EXPECT_EQ(SysResDb_G.FindRecord(k.kind, k.index)->GetViewCount(), 1);
        // The two numbers after the index come out as they were read, with no layout in between to
        // round them.
        EXPECT_EQ(Written([&](CStdioFileEx& out) { read->WriteToConfig(out); }),
                  (std::vector<std::string>{k.tagLine, std::to_string(k.index) + " 34 52"}));
        read.reset();
        EXPECT_EQ(SysResDb_G.FindRecord(k.kind, k.index)->GetViewCount(), 0);
    }
}

TEST_F(PagingButtonViewsTest, APageButtonStartsItsPageAndASecondClickAbortsIt)
{
    // The first click names the button to the page list before asking it to send, and in the
    // second the abort comes before the index is set back to 65535, which is 0xFFFF, the value for
    // no button.
    PageButtonObjectView* view = PlacePageButton(7);
    ASSERT_NE(view, nullptr);
    services.log.Clear();
    Click(view);
    EXPECT_EQ(CallsOf({"SetPageButtonIndex", "OnSendPageButton", "OnAbort", "SetMessageText"}),
              (Calls{"SetPageButtonIndex(7)", "OnSendPageButton(7)"}));
    EXPECT_EQ(link.Take(), Frames{}) << "press and release send nothing";

    // Clicked again while its page is sent (the page list busy with it).
    pageList.getPagingStateAnswer = 2;
    Click(view);
    EXPECT_EQ(CallsOf({"SetPageButtonIndex", "OnSendPageButton", "OnAbort", "SetMessageText"}),
              (Calls{"OnAbort()", "SetPageButtonIndex(65535)"}));
    EXPECT_EQ(view->Button()->Metafile(), Slot(526)) << "no error picture";
}

TEST_F(PagingButtonViewsTest, ASafetyPageButtonAsksWhetherTheSafetyButtonIsPressed)
{
    PageButtonObjectView* view = PlacePageButton(266);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Button()->Metafile(), Slot(528));
    services.log.Clear();
    Click(view);
    // The page itself is not sent yet: OnSendPageButton is missing from the calls, and the link
    // carries the question about the safety button instead.
    EXPECT_EQ(CallsOf({"SetPageButtonIndex", "OnSendPageButton", "SetMessageText"}),
              (Calls{"SetPageButtonIndex(266)",
                     R"(SetMessageText("Verifying safety button state.  Re-click button Zone B to abort."))"}));
    // The last two bytes are the button index, high byte first: 0x01 * 256 + 0x0A = 266.
    EXPECT_EQ(link.Take(), (Frames{{0x43, 0x02, 0x01, 0x0A}}));

    // A second click before the answer aborts.
    Click(view);
    EXPECT_EQ(CallsOf({"SetPageButtonIndex", "OnAbort", "OnSendPageButton"}),
              (Calls{"OnAbort()", "SetPageButtonIndex(65535)"}));
    // Aborting is a matter between the view and the page list; nothing goes out on the link for
    // it.
    EXPECT_EQ(link.Take(), Frames{});
}

TEST_F(PagingButtonViewsTest, AClickWhileOtherPagingIsBusyShowsTheErrorPictureForTwoSeconds)
{
    // Each row makes one condition alone refuse the click. In the last one both paging states are
    // 0 and the index of another button, 9, is enough. That row uses the safety button, to see
    // that the error ends in its own idle state and not in 0.
    const struct {
        const char* what;
        int pageListState, manualState, sending, button, idleSlot;
    } cases[] = {
        {"page list sending", 3, 0, 0xFFFF, 7, 526},
        {"manual paging starting", 0, 255, 0xFFFF, 7, 526},
        {"another button's page", 0, 0, 9, 266, 528},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All three answers are set in each round, so no condition carries over from the row
        // before.
        pageList.getPagingStateAnswer = c.pageListState;
        manualPage.getPagingStateAnswer = c.manualState;
        pageList.pageButtonIndex = c.sending;
        PageButtonObjectView* view = PlacePageButton(c.button);
        ASSERT_NE(view, nullptr);
        services.log.Clear();
        Click(view);
        // The message is the only one of these calls: a refused click must neither take over the
        // page list's index nor abort the paging that is under way.
        EXPECT_EQ(CallsOf({"SetPageButtonIndex", "OnSendPageButton", "OnAbort", "SetMessageText"}),
                  (Calls{R"(SetMessageText("Please wait while prior paging requests are being processed."))"}));
        EXPECT_EQ(link.Take(), Frames{});
        EXPECT_EQ(PageButton(c.button).GetButtonState(), 4);
        EXPECT_EQ(view->Button()->Metafile(), Slot(532));
        EXPECT_TRUE(view->ErrorTimer().isActive());
        EXPECT_EQ(view->ErrorTimer().interval(), 2000);

        // Calls the timer's handler directly instead of waiting 2 seconds. It must stop the timer
        // as well as restore the idle state, which is 1 for button 266 and 0 for button 7.
        view->OnTimer(PageButtonObjectView::kErrorTimer);
        EXPECT_FALSE(view->ErrorTimer().isActive());
        EXPECT_EQ(view->Button()->Metafile(), Slot(c.idleSlot)) << "idle again, with safety when it has it";
        EXPECT_EQ(PageButton(c.button).GetButtonState(), c.idleSlot == 528 ? 1 : 0);
        page.DeleteAllPageObjects();
    }
}

TEST_F(PagingButtonViewsTest, APageButtonWithoutAValidEntryIsDisabledInItsIdleStates)
{
    PageButtonObjectView* plain = PlacePageButton(7);
    PageButtonObjectView* safety = PlacePageButton(266, 20);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(safety, nullptr);
    page.show();
    // A widget reports focus just while its window is the active one, so without this the focus
    // checks below would prove nothing.
    QApplication::setActiveWindow(&page);
    plain->Button()->setFocus();
    ASSERT_TRUE(plain->Button()->hasFocus());
    services.log.Clear();

    // Emptying the list changes nothing on the page by itself; the views ask again in Update, once
    // each, as the two recorded calls show.
    pageList.validPageButtons.clear();
    plain->Update(3);
    safety->Update(3);
    EXPECT_EQ(plain->Button()->Metafile(), Slot(527));
    EXPECT_EQ(safety->Button()->Metafile(), Slot(529));
    EXPECT_FALSE(plain->Button()->isEnabled());
    EXPECT_FALSE(safety->Button()->isEnabled());
    EXPECT_FALSE(plain->Button()->hasFocus()) << "the focus moved on first";
    EXPECT_EQ(CallsOf({"IsPageButtonEntryValid"}), (Calls{"IsPageButtonEntryValid(7)", "IsPageButtonEntryValid(266)"}));

    // Transmitting and talking leave the enabling as it is.
    for (const auto& [state, slot] : {std::pair{2, 530}, std::pair{3, 531}}) {
        PageButton(7).SetButtonState(state);
        plain->Update(3);
        EXPECT_EQ(plain->Button()->Metafile(), Slot(slot));
        EXPECT_FALSE(plain->Button()->isEnabled());
    }
    // The same from the other side: enabled while idle, the button stays enabled when its state
    // turns to 3. Together with the loop above this shows that states 2 and 3 keep the earlier
    // setting and do not pick one.
    pageList.validPageButtons = {7};
    PageButton(7).SetButtonState(0);
    plain->Update(3);
    EXPECT_EQ(plain->Button()->Metafile(), Slot(526));
    EXPECT_TRUE(plain->Button()->isEnabled());
    PageButton(7).SetButtonState(3);
    plain->Update(3);
    EXPECT_EQ(plain->Button()->Metafile(), Slot(531));
    EXPECT_TRUE(plain->Button()->isEnabled());

    // Without a page list dialog no entry is valid, and a click does nothing.
    services.paging.pageListAnswer = nullptr;
    PageButton(7).SetButtonState(0);
    plain->Update(3);
    EXPECT_EQ(plain->Button()->Metafile(), Slot(527));
    services.log.Clear();
    // Qt gives no mouse presses to a disabled widget. Enabling it by hand lets the click through
    // to the view, so that the missing dialog is what stops it.
    plain->Button()->setEnabled(true);
    Click(plain);
    EXPECT_EQ(CallsOf({"SetPageButtonIndex", "OnSendPageButton", "SetMessageText"}), Calls{});
}

TEST_F(PagingButtonViewsTest, ASpeedDialButtonsPictureAndEnablingFollowItsState)
{
    FBSpeedDialView* view = PlaceSpeedDial(12);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Button()->Metafile(), Slot(517));
    EXPECT_TRUE(view->Button()->isEnabled());
    page.show();
    QApplication::setActiveWindow(&page);
    view->Button()->setFocus();
    ASSERT_TRUE(view->Button()->hasFocus());

    // State 1 disables the button, and the focus has to leave it, or the keyboard would be left on
    // a button that does not respond.
    SpeedDialButton(12).SetState(1);
    view->Update(3);
    EXPECT_EQ(view->Button()->Metafile(), Slot(518));
    EXPECT_FALSE(view->Button()->isEnabled());
    EXPECT_FALSE(view->Button()->hasFocus());

    // Updating in state 2 is enough to start the timer, with no click needed. The handler then
    // sets the record, and not just the picture, back to 0; otherwise the next Update would show
    // the error again.
    SpeedDialButton(12).SetState(2);
    view->Update(3);
    EXPECT_EQ(view->Button()->Metafile(), Slot(519));
    EXPECT_TRUE(view->Button()->isEnabled());
    EXPECT_TRUE(view->ErrorTimer().isActive());
    EXPECT_EQ(view->ErrorTimer().interval(), 2000);
    view->OnTimer(FBSpeedDialView::kErrorTimer);
    EXPECT_EQ(SpeedDialButton(12).GetState(), 0);
    EXPECT_EQ(view->Button()->Metafile(), Slot(517));
    EXPECT_FALSE(view->ErrorTimer().isActive());
}

TEST_F(PagingButtonViewsTest, ASpeedDialClickDialsItsEntryUnlessADialIsInProgress)
{
    FBSpeedDialView* view = PlaceSpeedDial(12);
    ASSERT_NE(view, nullptr);
    // Reads and empties the log, so each use covers the click just before it.
    const auto dialCalls = [&] { return CallsOf({"IsDialling", "FindEntryByButton", "DialEntry", "SetMessageText"}); };

    // Row and tab differ, so that passing them to DialEntry in the wrong order would be noticed.
    speedDial.findEntryRow = 3;
    speedDial.findEntryTab = 1;
    services.log.Clear();
    Click(view);
    EXPECT_EQ(dialCalls(), (Calls{"IsDialling()", "FindEntryByButton(12)", "DialEntry(3, 1)"}));
    EXPECT_EQ(link.Take(), Frames{});

    // A row of -1 means that no entry belongs to the button. The click ends there without a
    // message or an error picture.
    speedDial.findEntryRow = -1;
    Click(view);
    EXPECT_EQ(dialCalls(), (Calls{"IsDialling()", "FindEntryByButton(12)"})) << "no entry: nothing";

    // Whether a dial is in progress is asked first, and the entry is then not even looked up. The
    // row is still -1 here, yet the refusal shows, which confirms the order.
    speedDial.isDiallingAnswer = true;
    Click(view);
    EXPECT_EQ(dialCalls(), (Calls{"IsDialling()", R"(SetMessageText("Speed Dial already in progress."))"}));
    EXPECT_EQ(SpeedDialButton(12).GetState(), 2);
    EXPECT_EQ(view->Button()->Metafile(), Slot(519));
    EXPECT_TRUE(view->ErrorTimer().isActive());

    services.paging.speedDialAnswer = nullptr;
    Click(view);
    EXPECT_EQ(dialCalls(), Calls{}) << "no dialog, nothing";
}

TEST_F(PagingButtonViewsTest, TheTooltipsNameTheButtonAndItsRecord)
{
    PageButtonObjectView* pageButton = PlacePageButton(266);
    FBSpeedDialView* speedDialButton = PlaceSpeedDial(12, 20);
    ASSERT_NE(pageButton, nullptr);
    ASSERT_NE(speedDialButton, nullptr);
    // The button is a child widget that gets its own tooltip events, so the text is checked both
    // on the view's surface and on the button; the two must agree.
    const std::pair<FunctionButtonPageObject*, const char*> tips[] = {
        {pageButton, "Single Button Page: Zone B"}, {speedDialButton, "Speed Dial: Home"}};
    for (const auto& [view, tip] : tips) {
        SCOPED_TRACE(tip);
        EXPECT_EQ(view->ShownTooltipAt(view->Rects()[FunctionButtonPageObject::kInner].center()), tip);
        QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), view->Button()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(view->Button(), &help);
        EXPECT_EQ(view->Button()->TooltipText(), tip);
    }

    // Declared before the two views so that they are destroyed first; a parent widget that went
    // first would delete children living on the stack.
    QWidget window;
    // Views without a record have no name to show, so the text is the bare label, without the
    // colon.
    PageButtonObjectView loosePage(&window, &sizeInfo);
    FBSpeedDialView looseSpeedDial(&window, &sizeInfo);
    QString text;
    loosePage.GetTooltipText(text);
    EXPECT_EQ(text, "Single Button Page");
    looseSpeedDial.GetTooltipText(text);
    EXPECT_EQ(text, "Speed Dial");
}

TEST_F(PagingButtonViewsTest, PicturesOfPageButtonsAndASpeedDialButton)
{
    page.resize(400, 100);
    page.show();
    // The buttons stand 20 millimetres apart and are 16 wide, so 4 millimetres stay free between
    // them. The last ends at 78 millimetres, or 312 pixels, within the page's 400.
    PageButtonObjectView* idle = PlacePageButton(7, 2);
    PageButtonObjectView* safety = PlacePageButton(266, 22);
    SysResDb_G.SetPageButtonRecord(30, "Zone C", false);
    // The entry has to be there before the button is placed, as in the constructor.
    pageList.validPageButtons.insert(30);
    PageButtonObjectView* error = PlacePageButton(30, 42);
    FBSpeedDialView* speed = PlaceSpeedDial(12, 62);
    ASSERT_TRUE(idle && safety && error && speed);
    PageButton(30).SetButtonState(4);
    error->Update(3);
    const QImage image = idle->grab().toImage();
    // The point (4, 4) lies just inside the title area, which starts at (3, 3), so it shows the
    // title's background colour.
    EXPECT_EQ(QColor(image.pixel(4, 4)), ToQColor(CMiscVariables::m_crPageBtnTitle));
    EXPECT_EQ(QColor(speed->grab().toImage().pixel(4, 4)), ToQColor(CMiscVariables::m_crSpdBtnTitle));
    SaveScreenshot(*idle, "page_button_idle");
    SaveScreenshot(*safety, "page_button_safety");
    SaveScreenshot(*error, "page_button_error");
    SaveScreenshot(*speed, "speed_dial_button");
}

}  // namespace

}  // namespace page_and_speed_dial_views_test
