// The telephone, intercom and call director views as the program has them: made by the
// configuration reader and the resources dialog through the program's services, refreshed by the
// central processor's messages through the main frame, and the telephone line's keypad opened,
// placed and closed as the line's state changes.
#include "program_views_fixture.h"

#include "console/channel/channel_control_provider.h"
#include "console/channel/custom_keypad_ctrl.h"
#include "console/channel/custom_keypad_dialog.h"
#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/channel/popup_frame.h"
#include "console/document/console_doc.h"
#include "console/link/csl_strand.h"
#include "console/link/msg.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/frame_services.h"
#include "console/shell/main_frame.h"
#include "console/shell/metafile_button.h"
#include "console/testing/peer_endpoint.h"
#include "console/views/call_dir_view.h"
#include "console/views/console_object_views.h"
#include "console/views/intercom_object_view.h"
#include "console/views/telephone_object_view.h"
#include "support/stdiofileex.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/eventually.h"
#include "testing/manual_clock.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>

#include <climits>

namespace line_views_in_program_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// Handles the events already queued, for at most about 10 ms, and returns at once when there are
// none. Waiting is left to callers, which run it inside Eventually until their condition holds.
void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The main frame's services on a desktop whose work area reaches left of the primary screen, so
// that a keypad stays where it was left even there.
class WideDesktopShell : public FrameShellService {
public:
    using FrameShellService::FrameShellService;
    // The rectangle is ignored, so each keypad gets the same work area. Its left edge at -1000
    // keeps the position (-20, 150), used below, inside the area.
    std::optional<ScreenRect> GetWorkAreaNearest(const ScreenRect& /*rect*/) const override
    {
        return ScreenRect{-1000, 0, 3000, 2000};
    }
};

// The program's frame, services and views, the frame's link to the simulator's pipe when asked,
// and a page "North" read from the configuration with telephone lines 9 and 8, intercom 4 and the
// call director.
template <bool kSimulator> class ProgramLineViewsTest : public ProgramViewsTest<kSimulator, WideDesktopShell> {
protected:
    using Base = ProgramViewsTest<kSimulator, WideDesktopShell>;
    using Base::document;
    using Base::LinesFile;

    // The records must already exist here, since Line() dereferences what it finds. The press
    // clock is handed over as a bare pointer to this fixture's own member.
    ProgramLineViewsTest()
    {
        for (int index : {8, 9})
            Line(index).m_lineOption = 0; // in service, as the line configuration reports them
        gen_cbutton::SetPressClock(&clock);
    }
    ~ProgramLineViewsTest() override
    {
        // The destructor's body runs before the members are destroyed, so the buttons' clock
        // pointer is cleared while the clock still exists.
        gen_cbutton::SetPressClock(nullptr);
    }

    // The lookup's result is cast and dereferenced unchecked, so the index must name an existing
    // telephone record; the tests use 8 and 9.
    static TelephoneObjectDbase& Line(int index)
    {
        return *static_cast<TelephoneObjectDbase*>(SysResDb_G.FindRecord(KIND_TELEPHONE, index));
    }

    // The page's views in configuration order; empty when the page did not come.
    std::vector<PageObjectView*> ConfiguredViews()
    {
        auto file = LinesFile({"[BEGIN_PAGE_1 - 1]", "PANEID 59466", "North", "ZOOM 100", "[DB_PHONE_LINE_0 - 175]",
            "9 10 10", "[DB_PHONE_LINE_0 - 175]", "8 40 10", "[DB_ICOM_LINE_0 - 200]", "4 70 10",
            "[DB_CALL_DIRECTOR_0 - 875]", "0 100 10", "[END PAGE]"});
        document.ReadConfiguration(*file);
        ResourcePageService* north = document.FindPage(59466);
        return north ? north->PageObjects() : std::vector<PageObjectView*>{};
    }
    TelephoneObjectView* ConfiguredLine(int at)
    {
        const std::vector<PageObjectView*> views = ConfiguredViews();
        return views.size() == 4 ? dynamic_cast<TelephoneObjectView*>(views[static_cast<std::size_t>(at)]) : nullptr;
    }
    // Looks in the page that is already read, without reading the configuration again, so views
    // obtained earlier stay valid. The position is not checked against the number of views and
    // must be in range.
    TelephoneObjectView* FoundLine(int at)
    {
        ResourcePageService* north = document.FindPage(59466);
        return north ? dynamic_cast<TelephoneObjectView*>(north->PageObjects()[static_cast<std::size_t>(at)]) : nullptr;
    }

    // The view's keypad opened and active; null when none came.
    static CustomKeypadDialogLine* ActiveKeypad(TelephoneObjectView& view)
    {
        // The keypad is fetched once, before the wait, so whatever opens it must have created it
        // by now. The wait is for its window to become the active one.
        CustomKeypadDialogLine* keypad = view.Keypad();
        if (!keypad || !test_util::Eventually([&] {
                Pump();
                return QApplication::activeWindow() == keypad;
            }))
            return nullptr;
        return keypad;
    }
    static bool KeypadGone(TelephoneObjectView& view)
    {
        // Keypad() is asked again on each pass because a close requested by a posted message takes
        // effect only while events are being processed.
        return test_util::Eventually([&] {
            Pump();
            return view.Keypad() == nullptr;
        });
    }
    // The electronics report the line's state, in service and in no patch.
    static void State(int line, int state)
    {
        // The casts are needed because a braced list of bytes does not accept a narrowing from
        // int. Dispatch delivers the message directly, without the pipe. The tests use state 0 for
        // idle, 1 for ringing and 3 for active.
        Msg(34, std::vector<std::uint8_t>{static_cast<std::uint8_t>(line), static_cast<std::uint8_t>(state), 0, 0, 0})
            .Dispatch();
    }

    // No test here needs real time to pass for its button presses, as the buttons read this clock.
    test_util::ManualClock clock;
};

using LineViewsInProgramTest = ProgramLineViewsTest<false>;
using LineViewsOnTheSimulatorPipeTest = ProgramLineViewsTest<true>;

TEST_F(LineViewsInProgramTest, TheConfigurationAndTheResourcesDialogMakeTheViewsOfTheirTagsAndKinds)
{
    const std::vector<PageObjectView*> read = ConfiguredViews();
    ASSERT_EQ(read.size(), 4u);
    EXPECT_NE(dynamic_cast<TelephoneObjectView*>(read[0]), nullptr);
    EXPECT_NE(dynamic_cast<IntercomObjectView*>(read[2]), nullptr);
    EXPECT_NE(dynamic_cast<CallDirView*>(read[3]), nullptr);
    EXPECT_EQ(Line(9).GetViewCount(), 1);
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_CALL_DIRECTOR, 0)->GetViewCount(), 1);

    // A second page, separate from the document's. It is declared outside the loops so that it
    // outlives the views created on it.
    ResourcePage other(nullptr, pSizeInfo_G, "South");
    for (const int kind : {KIND_TELEPHONE, KIND_INTERCOM, KIND_CALL_DIRECTOR}) {
        // Index 2 has no view on "North", so its count goes from 0 to 1 and back to 0. The call
        // director uses record 0, which "North" already shows, so its count goes from 1 to 2 and
        // back to 1.
        std::unique_ptr<PageObjectView> view = views.CreateRecordView(kind, kind == KIND_CALL_DIRECTOR ? 0 : 2, other);
        ASSERT_NE(view, nullptr) << kind;
        EXPECT_EQ(view->GetDbKind(), kind);
        PageObjectDbase* record = SysResDb_G.FindRecord(kind, view->GetDbIndex());
        EXPECT_EQ(record->GetViewCount(), kind == KIND_CALL_DIRECTOR ? 2 : 1) << kind;
        // Destroying the view must take it off its record's count, which the next check reads
        // while the record itself lives on.
        view.reset();
        EXPECT_EQ(record->GetViewCount(), kind == KIND_CALL_DIRECTOR ? 1 : 0) << kind;
    }
    // These are the tags of the configuration's section headers, so this is the reader's way of
    // making views, while the loop above goes by record kind.
    for (const int tag : {175, 200, 875})
        EXPECT_NE(views.CreateView(tag, other, false), nullptr) << tag;

    // The call director's status: call state 1, off hook, in patch window 5.
    auto* director = dynamic_cast<CallDirView*>(read[3]);
    Msg(55, std::vector<std::uint8_t>{1, 1, 1, 5}).Dispatch();
    EXPECT_EQ(director->Button()->Metafile(), StoredPicture(424));
    EXPECT_FALSE(director->Indicator(CallDirView::kOffHook)->isHidden());
    EXPECT_EQ(director->Indicator(CallDirView::kPatch)->Picture(), StoredPicture(449));
    // An intercom's status: state 4 (busy).
    auto* intercom = dynamic_cast<IntercomObjectView*>(read[2]);
    // The first byte is the intercom's index and the second its state; both happen to be 4 here.
    Msg(33, std::vector<std::uint8_t>{4, 4}).Dispatch();
    EXPECT_EQ(intercom->MainButton()->Metafile(), StoredPicture(487));
    EXPECT_EQ(intercom->Indicator(1)->Picture(), StoredPicture(485));
}

TEST_F(LineViewsInProgramTest, AnIdleLineTakenOpensItsKeypadOnceActiveAndLosesItAndItsCallerWhenIdle)
{
    TelephoneObjectView* view = ConfiguredLine(0);
    ASSERT_NE(view, nullptr);
    ShowFrame();
    RecordingMsgLink sent; // in place of the frame's link to the electronics
    QTest::mouseClick(view->MainButton(), Qt::LeftButton, {}, view->MainButton()->rect().center());
    // One frame and no more: message 0x20, a length of 4, then four bytes of which the third is
    // the line, 9. The click merely asks for the line; the keypad waits for the electronics to
    // report it active.
    EXPECT_EQ(sent.Take(), (Frames{{0x20, 0x04, 0x00, 0x00, 0x09, 0x00}}));

    // The line's index comes first, then the caller's number as characters. It arrives before the
    // active state, so the label can be checked as soon as the keypad is up.
    Msg(44, std::vector<std::uint8_t>{9, '5', '5', '5', '1', '2', '3', '4'}).Dispatch();
    State(9, 3);
    CustomKeypadDialogLine* keypad = ActiveKeypad(*view);
    ASSERT_NE(keypad, nullptr);
    EXPECT_EQ(keypad->objectName(), QString::number(CustomKeypadDialogLine::IDD));
    EXPECT_TRUE(keypad->IsFirstPlacement()) << "the default place";
    // The view's top right corner is converted to screen coordinates because the keypad is a
    // window of its own.
    EXPECT_EQ(keypad->pos(), view->mapToGlobal(QPoint(view->width(), 0))) << "at the view's right edge and top";
    EXPECT_EQ(view->Labels()[1], "5551234");
    SaveScreenshot(*view, "line_active_caller_id");
    SaveScreenshot(*keypad, "line_active_keypad");

    // The keypad follows the dialled digits and the Hold key's state.
    Msg(91, std::vector<std::uint8_t>{9, '1', '2', '3'}).Dispatch();
    // The digits follow the line's index in message 91, so the leading 9 is not part of the text.
    EXPECT_EQ(keypad->DigitsBox()->text(), "123");
    Msg(8, std::vector<std::uint8_t>{1}).Dispatch();
    auto* hold = qobject_cast<MetafileButton*>(keypad->MainKeypad()->GetKey(2, 4));
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->Metafile(), StoredPicture(430));

    // Going idle closes the keypad, so the keypad and hold pointers must not be used after this.
    State(9, 0);
    EXPECT_TRUE(KeypadGone(*view));
    EXPECT_EQ(view->Labels()[1], "") << "no caller any more";
    EXPECT_EQ(Line(9).m_callerIdText, "");
}

// Runs through three cases in order, each relying on the positions left by the one before: a
// line's own remembered place, the shared place while still unset, and the shared place after
// another line's keypad has closed.
TEST_F(LineViewsInProgramTest, AKeypadOpensWhereTheLastOneClosedOrWhereAnyLinesClosedWhenTheyShareOne)
{
    TelephoneObjectView* nine = ConfiguredLine(0);
    ASSERT_NE(nine, nullptr);
    TelephoneObjectView* eight = FoundLine(1);
    ASSERT_NE(eight, nullptr);
    ShowFrame();
    State(9, 3);
    State(8, 3);
    // In the previous test a click had asked for the line before it became active, and the keypad
    // opened by itself. Here nobody asked, so the state change alone opens nothing.
    EXPECT_EQ(nine->Keypad(), nullptr) << "active without being asked for";

    QTest::keyClick(nine, Qt::Key_F10, Qt::ShiftModifier);
    CustomKeypadDialogLine* keypad = ActiveKeypad(*nine);
    ASSERT_NE(keypad, nullptr);
    // The keypad reports where it stood as it closes.
    QtMessageTarget::PostTo(nine, WM_USER_POPUP_CLOSED, 9, 0x0096FFEC);
    EXPECT_TRUE(KeypadGone(*nine));
    // The message packs y in the high word and x in the low word, both signed 16-bit: 0x0096 is
    // 150, and 0xFFEC is 65516 - 65536 = -20. Without the sign, x would land far to the right.
    EXPECT_EQ(nine->KeypadPosition(), QPoint(-20, 150));
    QTest::keyClick(nine, Qt::Key_F10, Qt::ShiftModifier);
    keypad = ActiveKeypad(*nine);
    ASSERT_NE(keypad, nullptr);
    EXPECT_EQ(keypad->pos(), QPoint(-20, 150));
    EXPECT_FALSE(keypad->IsFirstPlacement());
    QtMessageTarget::PostTo(nine, WM_USER_POPUP_CLOSED, 9, (200 << 16) | 300);
    ASSERT_TRUE(KeypadGone(*nine));

    // One place for all the lines.
    CMiscVariables::m_bUniquePhoneDlgLocation = true;
    QTest::keyClick(eight, Qt::Key_F10, Qt::ShiftModifier);
    keypad = ActiveKeypad(*eight);
    ASSERT_NE(keypad, nullptr);
    EXPECT_TRUE(keypad->IsFirstPlacement()) << "nothing shared yet";
    QtMessageTarget::PostTo(eight, WM_USER_POPUP_CLOSED, 8, (60 << 16) | 500);
    ASSERT_TRUE(KeypadGone(*eight));
    EXPECT_EQ(LinePhoneKeypadPos_G, QPoint(500, 60));
    // INT_MAX in both coordinates marks a place not yet set. With sharing on, the close is stored
    // in the global position and not in the view.
    EXPECT_EQ(eight->KeypadPosition(), QPoint(INT_MAX, INT_MAX)) << "its own place untouched";
    QTest::keyClick(nine, Qt::Key_F10, Qt::ShiftModifier);
    keypad = ActiveKeypad(*nine);
    ASSERT_NE(keypad, nullptr);
    EXPECT_EQ(keypad->pos(), QPoint(500, 60)) << "where line 8's closed";
    QtMessageTarget::PostTo(nine, WM_USER_POPUP_CLOSED, 9, (60 << 16) | 500);
    ASSERT_TRUE(KeypadGone(*nine));

    views.ForgetKeypadPosition();
    EXPECT_EQ(LinePhoneKeypadPos_G, QPoint(INT_MAX, INT_MAX));
}

TEST_F(LineViewsInProgramTest, OnAnActiveLineAClickBelowTheTitleShiftF10OrTheMenuKeyOpenTheKeypadButNotTheTitle)
{
    TelephoneObjectView* view = ConfiguredLine(0);
    ASSERT_NE(view, nullptr);
    ShowFrame();
    State(9, 3);

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(50, 10));
    Pump();
    EXPECT_EQ(view->Keypad(), nullptr) << "a click on the title";
    // Checked as well as the missing keypad, since a request could otherwise be waiting and open
    // one later.
    EXPECT_FALSE(view->IsKeypadPending());

    // Asks for the keypad in one way, then closes it again through its own window, so that each
    // way starts with none open. The early return is needed because EXPECT_NE does not stop the
    // test and a null keypad must not be posted to.
    const auto opens = [&](const std::function<void()>& ask, const char* how) {
        ask();
        CustomKeypadDialogLine* keypad = ActiveKeypad(*view);
        EXPECT_NE(keypad, nullptr) << how;
        if (!keypad)
            return;
        QtMessageTarget::PostTo(keypad, WM_CLOSE, 0, 0);
        EXPECT_TRUE(KeypadGone(*view)) << how;
    };
    opens([&] { QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 37)); }, "a click below the title");
    // The key goes to the button inside the view, not to the view itself, and must still open the
    // keypad.
    opens([&] { QTest::keyClick(view->MainButton(), Qt::Key_F10, Qt::ShiftModifier); }, "Shift+F10");
    opens([&] {
        QWidget* button = view->MainButton();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(10, 10), button->mapToGlobal(QPoint(10, 10)));
        // sendEvent delivers before it returns, so the event can live on the stack. Its Keyboard
        // reason is what makes it the menu key and not a right click.
        QApplication::sendEvent(button, &menu);
    }, "the context menu key");

    // Short of drawing resources a press only brings the focus.
    OutOfResources_G = 1;
    // The same point opened the keypad a moment ago with the line in the same state, so the
    // resource flag is the one thing that differs.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 37));
    Pump();
    EXPECT_EQ(view->Keypad(), nullptr);
    // Cleared before the next case, so that there the line's state alone keeps the keypad from
    // opening.
    OutOfResources_G = 0;

    // Not active here: nothing opens.
    State(9, 1);
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    Pump();
    EXPECT_EQ(view->Keypad(), nullptr);
}

TEST_F(LineViewsInProgramTest, AKeypadThatWentByItselfLeavesNothingBehind)
{
    TelephoneObjectView* view = ConfiguredLine(0);
    ASSERT_NE(view, nullptr);
    ShowFrame();
    State(9, 3);
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_NE(ActiveKeypad(*view), nullptr);

    // Deletes the keypad directly, without a close message to the view, which must then report
    // null and not a dangling pointer.
    delete view->Keypad();
    EXPECT_EQ(view->Keypad(), nullptr);
    // The digit, the Hold state and the idle state all arrive with no keypad to show them, and
    // must be handled without one.
    Msg(91, std::vector<std::uint8_t>{9, '7'}).Dispatch();
    Msg(8, std::vector<std::uint8_t>{1}).Dispatch();
    State(9, 0);
    Pump();
    State(9, 3);
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    CustomKeypadDialogLine* keypad = ActiveKeypad(*view);
    ASSERT_NE(keypad, nullptr) << "a new one opens";
    // The 7 was dialled while no keypad existed and the line has been idle since, so the digits
    // are kept apart from the keypad and a new one picks them up.
    EXPECT_EQ(keypad->DigitsBox()->text(), "7");
}

TEST_F(LineViewsInProgramTest, ScreenshotsOfTheLineViews)
{
    // Four views also mean that the page was found, so the lookups by position below need no check
    // of their own.
    ASSERT_EQ(ConfiguredViews().size(), 4u);
    ResourcePageService* north = document.FindPage(59466);
    auto* idle = dynamic_cast<TelephoneObjectView*>(north->PageObjects()[0]);
    auto* intercom = dynamic_cast<IntercomObjectView*>(north->PageObjects()[2]);
    auto* director = dynamic_cast<CallDirView*>(north->PageObjects()[3]);
    ShowFrame();
    State(9, 0);
    SaveScreenshot(*idle, "line_idle");
    State(9, 1);
    SaveScreenshot(*idle, "line_ringing");
    Msg(33, std::vector<std::uint8_t>{4, 5}).Dispatch();
    SaveScreenshot(*intercom, "intercom_on_hold");
    Msg(55, std::vector<std::uint8_t>{1, 1, 1, 5}).Dispatch();
    SaveScreenshot(*director, "call_director_off_hook_patch_5");

    CMiscVariables::m_bEnlargedPhoneIndArea = true;
    Msg(29, std::vector<std::uint8_t>{9, 1, 0}).Dispatch();
    Msg(34, std::vector<std::uint8_t>{9, 0, 1, 3, 0}).Dispatch();
    // The update comes after the setting and both messages, so the width and the two indicators
    // are checked with all of them applied.
    idle->Update(255);
    EXPECT_EQ(idle->width(), 128);
    EXPECT_FALSE(idle->Indicator(0)->isHidden());
    EXPECT_FALSE(idle->Indicator(1)->isHidden());
    SaveScreenshot(*idle, "line_enlarged_held_elsewhere_patch_3");
}

// The electronics on the simulator's pipe: their line status changes the view's picture, and the
// view's click reaches them.
TEST_F(LineViewsOnTheSimulatorPipeTest, ALineStatusFromTheElectronicsReachesTheViewAndItsClickReachesThem)
{
    TelephoneObjectView* view = ConfiguredLine(0);
    ASSERT_NE(view, nullptr);
    PeerEndpoint peer;
    ASSERT_TRUE(ConnectedTo(peer));

    // Line 9 rings, in service.
    ASSERT_TRUE(peer.Send(34, {9, 1, 0, 0, 0}));
    // The status crosses the pipe and arrives through the event loop, so unlike a dispatched
    // message it has to be waited for.
    EXPECT_TRUE(test_util::Eventually([&] {
        Pump();
        return view->MainButton()->Metafile() == StoredPicture(484);
    }));

    QTest::mouseClick(view->MainButton(), Qt::LeftButton, {}, view->MainButton()->rect().center());
    std::vector<std::uint8_t> frameSent;
    do {
        // Frames of other kinds are skipped until the one for message 32, which is 0x20. An empty
        // answer also ends the loop, so a click that sent nothing fails the comparison below. Pump
        // keeps the program's side running meanwhile.
        frameSent = peer.Next(Pump);
    } while (!frameSent.empty() && frameSent[0] != 32);
    EXPECT_EQ(frameSent, (std::vector<std::uint8_t>{0x20, 0x04, 0x00, 0x00, 0x09, 0x00}));
    peer.Disconnect();
}

}  // namespace

}  // namespace line_views_in_program_test
