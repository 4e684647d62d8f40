// The function-button views: their layout, records and counts, pictures by state, tooltips, the
// messages their buttons send, the press locks, a held button against the other views' input,
// and the zoom preferences' sample button.
#include "views_fixture.h"

#include "console/channel/emf_image_store.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "console/shell/metafile_button.h"
#include "console/testing/recording_services.h"
#include "console/views/console_object_views.h"
#include "console/views/function_button_views.h"
#include "console/views/view_strings.h"
#include "console/views/zoom_preview_sample.h"
#include "support/stdiofileex.h"
#include "support/widgets/widgetcolors.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"
#include "testing/widgets/screenshot.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>

namespace function_button_views_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// Drives real button widgets on a page under a hand-moved clock and checks what comes out: frames
// on the link, calls in the fakes' log, pictures, tooltips and rectangles. A test places a view
// for a database record, sends it mouse or key events, lets the event loop run and takes the
// frames, which empties the link for the next step. The records, the held-button marker, the press
// clock and the shared lock are global, so the teardown deletes the views first and then resets
// the press state.
class FunctionButtonViewsTest : public ViewsTest {
protected:
    FunctionButtonViewsTest()
    {
        LoadViewStrings();
        gen_cbutton::SetPressClock(&clock);
    }
    ~FunctionButtonViewsTest() override
    {
        // The page outlives this class's members, so its views must go here, while the clock and
        // the fakes still exist: a view deleted with its button held sends its release.
        page.DeleteAllPageObjects();
        gen_cbutton::SetPressClock(nullptr);
        // The lock time comes from this test's clock and would mean nothing to the next test's
        // clock; a held marker left set would make the next test's views ignore input.
        gen_cbutton::SetSharedLockTime(0);
        HeldButtonType_G = 0;
    }

    // The record must exist, as the pointer is dereferenced unchecked. The reference is to the
    // global database's own record, so a state set through it is what a view picks up at its next
    // Update.
    static PageObjectDbase& Record(int kind, int index) { return *SysResDb_G.FindRecord(kind, index); }
    // The lowest index of the kind's records (the all-point bulletins start at 1).
    static int FirstIndex(int kind)
    {
        // The search has no upper end, so the kind needs at least one record.
        int index = 0;
        while (!SysResDb_G.FindRecord(kind, index))
            ++index;
        return index;
    }

    // The resources dialog's view of the record, placed on the page at (x, y) millimetres.
    FunctionButtonView* Place(int kind, int index, int x = 0, int y = 0)
    {
        std::unique_ptr<PageObjectView> made = views.CreateRecordView(kind, index, page);
        // The cast comes before the move because the page takes the object over. The returned
        // pointer is borrowed and ends with DeleteAllPageObjects. For a view of another class the
        // result is null and nothing reaches the page.
        auto* view = dynamic_cast<FunctionButtonView*>(made.get());
        if (!view)
            return nullptr;
        view->SetPosition(x, y);
        view->Update(255);
        page.AddPageObject(std::move(made));
        return view;
    }

    static void Pump() { QCoreApplication::processEvents(); }

    static void Click(FunctionButtonView* view)
    {
        // The clock does not move between press and release, so for the press locks a click takes
        // no time.
        QTest::mousePress(view->Button(), Qt::LeftButton);
        QTest::mouseRelease(view->Button(), Qt::LeftButton);
        Pump();
    }

    // The key goes straight to the widget, so the button needs no focus. With autoRepeat set the
    // event is marked as a repeat of a held key, which the button must tell from the first press
    // and the real release.
    static void SendKey(QWidget* to, QEvent::Type type, bool autoRepeat = false)
    {
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
        QApplication::sendEvent(to, &key);
        Pump();
    }

    // The calls of the fakes that name `what`.
    std::vector<std::string> CallsOf(const std::string& what)
    {
        // Take empties the log, so calls that do not match are lost as well, and a second question
        // about the same step would find nothing.
        std::vector<std::string> calls;
        for (const std::string& call : services.log.Take())
            if (call.find(what) != std::string::npos)
                calls.push_back(call);
        return calls;
    }

    // Stands still until a test advances it, so a 300 ms lock can be tried at exactly 250 and 350
    // ms.
    test_util::ManualClock clock;
    RecordingServices services;
    ConsoleObjectViews views;
};

TEST_F(FunctionButtonViewsTest, TheViewIsA16MillimetreSquareWithATitleStripAboveItsButton)
{
    struct Case {
        int zoom;
        QRect geometry, inner, title, button;
    };
    // The title strip is the inner height less three quarters of it. At zoom 100 the inner height
    // is 58, three quarters are 43.5, cut to 43, and the 15 pixels left run from 3 to 18, where
    // the button begins.
    const Case cases[] = {
        {100, QRect(40, 80, 64, 64), Edges(3, 3, 61, 61), Edges(3, 3, 61, 18), Edges(5, 18, 59, 59)},
        // An inner height of 50 pixels: the title strip is 50 - 37 high, the division truncating.
        {87, QRect(35, 70, 56, 56), Edges(3, 3, 53, 53), Edges(3, 3, 53, 16), Edges(5, 16, 51, 51)},
    };
    for (const Case& c : cases) {
        page.SetZoom(c.zoom);
        FunctionButtonView* view = Place(KIND_ALERT, 3, 10, 20);
        ASSERT_NE(view, nullptr);
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(view->geometry(), c.geometry);
        const auto& rects = view->Rects();
        EXPECT_EQ(rects[FunctionButtonPageObject::kInner], c.inner);
        EXPECT_EQ(rects[FunctionButtonPageObject::kTitleArea], c.title);
        EXPECT_EQ(rects[FunctionButtonPageObject::kTitleText], c.title);
        EXPECT_EQ(rects[FunctionButtonPageObject::kButtonRect], c.button);
        EXPECT_EQ(view->Button()->geometry(), c.button);
        page.DeleteAllPageObjects();
    }
}

// Every kind: the resources dialog's view is bound and counted once, whatever its kind, and
// gives its count back when it goes; the reader's view binds from its position line and writes
// its tag line and position back.
TEST_F(FunctionButtonViewsTest, EveryKindIsCountedOnceAndKeepsItsLinesInTheConfiguration)
{
    struct Kind {
        int kind;
        int tag;
        const char* section;
    };
    // The section names are compared letter by letter with what the view writes, so the spelling
    // of DB_PUBLIC_ADRESS_0 has to stay as it is.
    const Kind kinds[] = {
        {KIND_ALARM, 250, "DB_ALARM_0"},
        {KIND_ALERT, 275, "DB_ALERT_0"},
        {KIND_ALL_MUTE, 300, "DB_ALL_MUTE_0"},
        {KIND_BASE_INTERCOM, 325, "DB_BASE_ICOM_0"},
        {KIND_RING, 350, "DB_RING_0"},
        {KIND_COMMON_TRANSMIT, 375, "DB_COMMON_TRANSMIT_0"},
        {KIND_MONITOR, 400, "DB_MONITOR_0"},
        {KIND_DIAL_LIST, 425, "DB_DIAL_LIST_0"},
        {KIND_PAGE_LIST, 475, "DB_PAGE_LIST_0"},
        {KIND_HOLD, 500, "DB_HOLD_0"},
        {KIND_FLASH, 525, "DB_FLASH_0"},
        {KIND_MANUAL_PAGE, 575, "DB_MANUAL_PAGE_0"},
        {KIND_SAFETY, 600, "DB_SAFETY_0"},
        {KIND_SUPERVISORY, 625, "DB_SUPERVISORY_0"},
        {KIND_PHONE_ICOM, 650, "DB_PHONE_ICOM_0"},
        {KIND_PUBLIC_ADDRESS, 675, "DB_PUBLIC_ADRESS_0"},
        {KIND_RELEASE, 700, "DB_RELEASE_0"},
        {KIND_PATCH, 725, "DB_PATCH_0"},
        {KIND_RADIO_ASSIST, 800, "DB_RADIO_ASSIST_0"},
        {KIND_PHONE_ASSIST, 825, "DB_PHONE_ASSIST_0"},
        {KIND_MSEL, 925, "DB_SIMULSELECT_0"},
        {KIND_MSEL_TX, 950, "DB_APB_0"},
        {KIND_PP_MSEL, 980, "DB_PPMSEL_0"},
        {KIND_PP_APB, 985, "DB_PPAPB_0"},
        {KIND_HEADSET_SPLIT, 1075, "DB_HEADSET_SPLIT_0"},
        {KIND_FIRE_AMP_MSEL, 1125, "DB_FIRE_AMP_MSEL_0"},
        {KIND_FIRE_AMP_APB, 1150, "DB_FIRE_AMP_APB_0"},
        {KIND_FIRE_AMP_UNSELECT, 1175, "DB_FIRE_AMP_UNSEL_0"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.section);
        const int index = FirstIndex(k.kind);
        // The five kinds that the resources dialog once placed without counting are counted too.
        std::unique_ptr<PageObjectView> placed = views.CreateRecordView(k.kind, index, page);
        ASSERT_NE(dynamic_cast<FunctionButtonView*>(placed.get()), nullptr);
        EXPECT_EQ(placed->GetDbKind(), k.kind);
        EXPECT_EQ(Record(k.kind, index).GetViewCount(), 1);
        placed.reset();
        EXPECT_EQ(Record(k.kind, index).GetViewCount(), 0);

        // This view is made from the tag code alone. It gets its record, and with it the count of
        // 1, from the position line.
        std::unique_ptr<PageObjectView> read = views.CreateView(k.tag, page, false);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetDbKind(), 255) << "unbound until its line is read";
        // Index, x and y in millimetres. The alarm's line is "0 34 52" under the tag line
        // "[DB_ALARM_0 - 250]", and the view must write both back unchanged.
        const std::string line = std::to_string(index) + " 34 52";
        auto file = LinesFile({line});
        ASSERT_TRUE(read->ReadIfRecordCode(*file, k.tag));
        EXPECT_EQ(read->GetDbKind(), k.kind);
        EXPECT_EQ(Record(k.kind, index).GetViewCount(), 1);
        const std::string tag = "[" + std::string(k.section) + " - " + std::to_string(k.tag) + "]";
        EXPECT_EQ(Written([&](CStdioFileEx& out) { read->WriteToConfig(out); }), (std::vector<std::string>{tag, line}));
        read.reset();
        EXPECT_EQ(Record(k.kind, index).GetViewCount(), 0);
    }

    // Any code of the family reads the line; another view's code does not, and code 550 makes no
    // view of its own.
    auto alert = views.CreateView(275, page, false);
    // Two copies of the line, so the accepted read finds one whether or not the refused read has
    // used one up.
    auto file = LinesFile({"2 1 1", "2 1 1"});
    EXPECT_FALSE(alert->ReadIfRecordCode(*file, 1100));
    EXPECT_TRUE(alert->ReadIfRecordCode(*file, 550));
    EXPECT_EQ(alert->GetDbIndex(), 2);
    EXPECT_EQ(views.CreateView(550, page, false), nullptr);
    // The channel controls come from the channel control, not from here.
    EXPECT_EQ(views.CreateRecordView(KIND_CHANNEL, 0, page), nullptr) << "no view of that kind here";
}

TEST_F(FunctionButtonViewsTest, TheButtonShowsThePictureOfTheRecordsState)
{
    CreateResourceRecord(12, "Patch 12", KIND_PATCH, CATEGORY_FUNCTION);
    Record(KIND_PATCH, 12).SetDefined(true);
    constexpr int kUnchanged = -1;
    struct Case {
        int kind, index, state, slot;
        int records = 0; // empty records written to the log
    };
    // The slot depends on the kind, the state and, for patches, the index: state 1 shows 451 for
    // patch 7 but 454 for patch 10. Slots do not follow the order of the states, as alert states
    // 1, 2 and 3 give 417, 415 and 416. An unlisted state may share a picture, as alarm state 9
    // does with state 1, or leave the old one in place.
    const Case cases[] = {
        {KIND_ALARM, 0, 0, 413},
        {KIND_ALARM, 0, 1, 412},
        {KIND_ALARM, 0, 2, 413},
        {KIND_ALARM, 0, 3, 414},
        {KIND_ALARM, 0, 9, 412},
        {KIND_ALERT, 0, 1, 417},
        {KIND_ALERT, 0, 3, 416},
        {KIND_ALERT, 0, 2, 415},
        {KIND_PP_MSEL, 0, 4, 478},
        {KIND_PP_MSEL, 0, 5, 479},
        {KIND_PP_MSEL, 0, 6, 474},
        {KIND_PAGE_LIST, 0, 2, 525},
        {KIND_PAGE_LIST, 0, 3, kUnchanged},
        {KIND_MANUAL_PAGE, 0, 1, 521},
        {KIND_PHONE_ICOM, 0, 2, 460},
        {KIND_PUBLIC_ADDRESS, 1, 2, 463},
        {KIND_MSEL_TX, 1, 0, 286},
        {KIND_MSEL, 0, 3, 475},
        {KIND_FIRE_AMP_MSEL, 2, 2, 477},
        {KIND_FIRE_AMP_APB, 1, 1, 289},
        {KIND_COMMON_TRANSMIT, 0, 5, 428},
        {KIND_RADIO_ASSIST, 0, 4, kUnchanged},
        {KIND_PATCH, 0, 0, 436},
        {KIND_PATCH, 7, 1, 451},
        {KIND_PATCH, 7, 0, 444},
        {KIND_PATCH, 3, 1, 271},
        {KIND_PATCH, 10, 1, 454},
        {KIND_PATCH, 12, 1, 268, 1},
        {KIND_PATCH, 3, 2, 437, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            "kind " + std::to_string(c.kind) + " index " + std::to_string(c.index) + " state " + std::to_string(c.state));
        // Placed in state 0, whose picture an unchanged one keeps.
        Record(c.kind, c.index).SetState(0);
        FunctionButtonView* view = Place(c.kind, c.index);
        ASSERT_NE(view, nullptr);
        const QPicture* before = view->Button()->Metafile();
        ASSERT_NE(before, nullptr);
        Record(c.kind, c.index).SetState(c.state);
        // The capture starts after the view is placed, so it holds the entries of the two
        // refreshes alone. The second refresh, with the state unchanged, must log again: a case
        // with one record expects two empty texts.
        test_util::LogCapture log;
        view->Update(3);
        view->Update(3);
        if (c.slot == kUnchanged) {
            EXPECT_EQ(view->Button()->Metafile(), before);
        } else {
            // Tested first because two null pointers would compare equal below. Pictures are
            // compared by address, so the button must show the store's own object and not a copy.
            ASSERT_NE(StoredPicture(c.slot), nullptr) << "every picture has its drawing";
            EXPECT_EQ(view->Button()->Metafile(), StoredPicture(c.slot));
        }
        const std::vector<std::string> records = log.texts();
        EXPECT_EQ(records, std::vector<std::string>(static_cast<std::size_t>(2 * c.records), "")) << "one per refresh";
        page.DeleteAllPageObjects();
    }

    // The supervisory button shows the value its record shows: 2 until a supervisor asks.
    FunctionButtonView* supervisory = Place(KIND_SUPERVISORY, 0);
    EXPECT_EQ(supervisory->Button()->Metafile(), StoredPicture(473));

    // The headset split's button is enabled whenever it gets a picture, and only then.
    FunctionButtonView* split = Place(KIND_HEADSET_SPLIT, 0);
    // Disabled by hand so that the enabling can be seen. State 7 has no picture, so the old one
    // and the disabled button stay; state 1 brings picture 480 and enables the button.
    split->Button()->setEnabled(false);
    const QPicture* before = split->Button()->Metafile();
    Record(KIND_HEADSET_SPLIT, 0).SetState(7);
    split->Update(3);
    EXPECT_EQ(split->Button()->Metafile(), before);
    EXPECT_FALSE(split->Button()->isEnabled());
    Record(KIND_HEADSET_SPLIT, 0).SetState(1);
    split->Update(3);
    EXPECT_EQ(split->Button()->Metafile(), StoredPicture(480));
    EXPECT_TRUE(split->Button()->isEnabled());
}

TEST_F(FunctionButtonViewsTest, TheTooltipNamesTheFunction)
{
    struct Case {
        int kind, index, flag;
        const char* tooltip;
    };
    const Case cases[] = {
        {KIND_MSEL, 0, 0, "Multi Select Without Memory"},
        {KIND_MSEL, 1, 0, "Multi Select With Memory"},
        {KIND_FIRE_AMP_MSEL, 0, 0, "FA MSEL 1"},
        {KIND_FIRE_AMP_APB, 3, 0, "FA APB 4"},
        {KIND_PP_MSEL, 2, 1, "High Priority PpMSEL"},
        {KIND_PP_MSEL, 2, 0, "PreProgrammed MSEL"},
        {KIND_PHONE_ICOM, 0, 0, "TX - phone / intercom"},
        {KIND_FIRE_AMP_UNSELECT, 0, 0, "FA Unsel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tooltip);
        // The cast gives null for the other record classes, and their flag column is ignored. For
        // KIND_PP_MSEL the flag picks the name: 1 gives "High Priority PpMSEL", 0 gives
        // "PreProgrammed MSEL".
        if (auto* pp = dynamic_cast<FBPpMSelDbase*>(&Record(c.kind, c.index)))
            pp->SetFlag(c.flag);
        FunctionButtonView* view = Place(c.kind, c.index);
        ASSERT_NE(view, nullptr);
        QString label;
        view->GetDefaultLabel(label);
        EXPECT_EQ(label, c.tooltip);
        const QPoint middle = view->Rects()[FunctionButtonPageObject::kInner].center();
        EXPECT_EQ(view->ShownTooltipAt(middle), c.tooltip);
        EXPECT_EQ(view->ShownTooltipAt(QPoint(1, 1)), QString()) << "outside the inner area";

        // The button tells the same name, as the setting is when the pointer rests on it.
        QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), view->Button()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(view->Button(), &help);
        EXPECT_EQ(view->Button()->TooltipText(), c.tooltip);
        EXPECT_TRUE(view->Button()->TooltipActive());
        // The button takes up the setting when a help event arrives, so the event is sent again
        // before its tip is tested. The setting is global and is put back below, with no assertion
        // between that could leave the test early.
        CMiscVariables::m_bShowTooltips = false;
        QApplication::sendEvent(view->Button(), &help);
        EXPECT_FALSE(view->Button()->TooltipActive());
        EXPECT_EQ(view->ShownTooltipAt(middle), QString());
        CMiscVariables::m_bShowTooltips = true;
        page.DeleteAllPageObjects();
    }
}

TEST_F(FunctionButtonViewsTest, TheWindowTextsNameTheRecordAndItsPage)
{
    Record(KIND_ALERT, 0).SetName("Tone 1");
    FunctionButtonView* view = Place(KIND_ALERT, 0);
    EXPECT_EQ(view->windowTitle(), "Tone 1, , , , , ,RWnd;");
    EXPECT_EQ(view->Button()->windowTitle(), "Tone 1,BUTTON,RWnd;");

    // Off a page the page's name is a blank, which is no tool bar.
    QWidget window;
    // The view is declared after its parent window and so is destroyed before it. The other way
    // round, the window would delete a child that lives on the stack.
    FBAlertView loose(&window, &sizeInfo);
    EXPECT_EQ(loose.windowTitle(), " , , , , , ,RWnd;");
    EXPECT_EQ(loose.Button()->windowTitle(), " ,BUTTON,RWnd;");
}

TEST_F(FunctionButtonViewsTest, PressReleaseAndClickSendTheFunctionsMessagesAndLogTheButton)
{
    Record(KIND_ALERT, 3).SetName("Tone 1");
    FunctionButtonView* alert = Place(KIND_ALERT, 3);
    FunctionButtonView* allMute = Place(KIND_ALL_MUTE, 0, 20);
    FunctionButtonView* alarm = Place(KIND_ALARM, 4, 40);
    services.log.Clear();

    QTest::mousePress(alert->Button(), Qt::LeftButton);
    Pump();
    // The third byte is the record's index, 3, and the last is 1 for the press and 0 for the
    // release.
    EXPECT_EQ(link.Take(), (Frames{{0x02, 0x02, 0x03, 0x01}}));
    EXPECT_EQ(HeldButtonType_G, kPressKindMouse);
    EXPECT_TRUE(alert->IsButtonHeld());
    QTest::mouseRelease(alert->Button(), Qt::LeftButton);
    Pump();
    EXPECT_EQ(link.Take(), (Frames{{0x02, 0x02, 0x03, 0x00}})) << "and the click adds nothing";
    EXPECT_EQ(HeldButtonType_G, 0);
    EXPECT_EQ(CallsOf("WriteEvent"),
        (std::vector<std::string>{R"(WriteEvent("Button Down", "Tone 1"))", R"(WriteEvent("Button Up", "Tone 1"))"}));

    // All Mute and the alarm act once per click: one frame, and a "Button Down" entry with no
    // "Button Up" after it. The alert's function lasts as long as its button is held, so it needs
    // both.
    Click(allMute);
    EXPECT_EQ(link.Take(), (Frames{{0x03, 0x00}}));
    Click(alarm);
    EXPECT_EQ(link.Take(), (Frames{{0x01, 0x01, 0x04}}));
    const std::string alarmName = Record(KIND_ALARM, 4).GetName();
    EXPECT_EQ(CallsOf("WriteEvent"),
        (std::vector<std::string>{
            R"(WriteEvent("Button Down", "All Mute"))", R"(WriteEvent("Button Down", ")" + alarmName + "\")"}));
}

TEST_F(FunctionButtonViewsTest, PressLocksKeepTheirButtonsFromBeingPressedTooSoon)
{
    FunctionButtonView* alert = Place(KIND_ALERT, 3);
    FunctionButtonView* intercom = Place(KIND_BASE_INTERCOM, 0, 20);
    FunctionButtonView* hold = Place(KIND_HOLD, 0, 40);
    FunctionButtonView* flash = Place(KIND_FLASH, 0, 60);

    // The transmitting buttons share one lock: a release of one blocks them all for 300 ms.
    Click(alert);
    EXPECT_EQ(link.Take().size(), 2u);
    // 250 ms are within the shared lock, so the click and the Space key are both refused. Refused
    // presses do not start the lock again: 100 ms later, 350 ms after the alert's release, the
    // intercom's click goes through.
    clock.Advance(250);
    Click(intercom);
    SendKey(intercom->Button(), QEvent::KeyPress);
    EXPECT_FALSE(intercom->Button()->isDown()) << "the key is swallowed while the lock runs";
    SendKey(intercom->Button(), QEvent::KeyRelease);
    EXPECT_EQ(link.Take(), Frames{}) << "refused 250 ms after the alert's release";
    clock.Advance(100);
    Click(intercom);
    EXPECT_EQ(link.Take(), (Frames{{0x04, 0x01, 0x01}, {0x04, 0x01, 0x00}}));

    // A button with a lock of its own is blocked for 200 ms after its own release only.
    clock.Advance(1000);
    Click(hold);
    EXPECT_EQ(link.Take(), (Frames{{0x08, 0x00}}));
    // At 150 ms the hold button is still locked, while the flash button works at the same moment.
    // Another 100 ms make 250, past the 200, and the hold button works again.
    clock.Advance(150);
    Click(hold);
    EXPECT_EQ(link.Take(), Frames{});
    Click(flash);
    EXPECT_EQ(link.Take(), (Frames{{0x0A, 0x00}}));
    clock.Advance(100);
    Click(hold);
    EXPECT_EQ(link.Take(), (Frames{{0x08, 0x00}}));

    // The buttons that open windows take every press.
    const struct {
        int kind, index;
        const char* call;
    } openers[] = {{KIND_DIAL_LIST, 0, "ShowSpeedDialDialog()"}, {KIND_PAGE_LIST, 0, "TogglePageListDialog()"},
        {KIND_MANUAL_PAGE, 0, "ToggleManualPageDialog()"}, {KIND_PATCH, 4, "OpenPatchWindow(4)"}};
    // The views pile up at the same place, which does not matter because the events go straight to
    // the button. Two clicks 10 ms apart must give two calls; a press lock would swallow the
    // second.
    for (const auto& opener : openers) {
        FunctionButtonView* view = Place(opener.kind, opener.index, 80);
        services.log.Clear();
        Click(view);
        clock.Advance(10);
        Click(view);
        EXPECT_EQ(CallsOf(opener.call), std::vector<std::string>(2, opener.call));
    }
}

TEST_F(FunctionButtonViewsTest, AHeldButtonKeepsTheOtherViewsInputAway)
{
    FunctionButtonView* alert = Place(KIND_ALERT, 3);
    FunctionButtonView* hold = Place(KIND_HOLD, 0, 20);
    MetafileButton* button = alert->Button();

    // Held with the Space key.
    SendKey(button, QEvent::KeyPress);
    EXPECT_EQ(link.Take(), (Frames{{0x02, 0x02, 0x03, 0x01}}));
    EXPECT_EQ(HeldButtonType_G, kPressKindKeyboard);
    EXPECT_TRUE(button->isDown());
    // The hold button has not been pressed yet, so no lock of its own stops this click: it is
    // ignored because the alert's button is held.
    Click(hold);
    // Taken for real events, these repeats would send the alert's release and press again in each
    // round.
    for (int repeat = 0; repeat < 3; ++repeat) {
        SendKey(button, QEvent::KeyPress, true);
        SendKey(button, QEvent::KeyRelease, true);
    }
    EXPECT_EQ(link.Take(), Frames{}) << "the hold view's click and the key's repeats";
    SendKey(button, QEvent::KeyRelease);
    EXPECT_EQ(link.Take(), (Frames{{0x02, 0x02, 0x03, 0x00}}));
    EXPECT_EQ(HeldButtonType_G, 0);
    EXPECT_FALSE(button->isDown());

    // Held with the mouse: keys go nowhere, and the release over another view lets it go.
    clock.Advance(1000);
    QTest::mousePress(button, Qt::LeftButton);
    Pump();
    EXPECT_EQ(link.Take(), (Frames{{0x02, 0x02, 0x03, 0x01}}));
    SendKey(hold->Button(), QEvent::KeyPress);
    SendKey(hold->Button(), QEvent::KeyRelease);
    EXPECT_EQ(link.Take(), Frames{});
    // The release point is given in the alert button's coordinates. At zoom 100 the hold view's
    // centre is (111, 31) on the page and the alert's button starts at (5, 18), so the point is
    // (106, 13), well past the button's width of 54.
    const QPoint overHold = button->mapFrom(&page, hold->geometry().center());
    QTest::mouseRelease(button, Qt::LeftButton, {}, overHold);
    Pump();
    EXPECT_EQ(link.Take(), (Frames{{0x02, 0x02, 0x03, 0x00}}));
    EXPECT_EQ(HeldButtonType_G, 0);
}

TEST_F(FunctionButtonViewsTest, AHeldButtonThatLosesTheFocusIsLetGoOnce)
{
    FunctionButtonView* alert = Place(KIND_ALERT, 3);
    MetafileButton* button = alert->Button();
    const struct {
        const char* how;
        std::function<void()> press, release;
    } holds[] = {
        {"Space", [&] { SendKey(button, QEvent::KeyPress); }, [&] { SendKey(button, QEvent::KeyRelease); }},
        {"mouse",
            [&] {
                QTest::mousePress(button, Qt::LeftButton);
                Pump();
            },
            [&] {
                QTest::mouseRelease(button, Qt::LeftButton);
                Pump();
            }},
    };
    for (const auto& hold : holds) {
        SCOPED_TRACE(hold.how);
        // The round before ended with a release, which locks the transmitting buttons for 300 ms;
        // without this step the mouse press would be refused.
        clock.Advance(1000);
        hold.press();
        EXPECT_EQ(link.Take(), (Frames{{0x02, 0x02, 0x03, 0x01}}));
        // The handler is called directly, so the page need not be shown or hold the real focus.
        alert->OnChildButtonKillFocus(FunctionButtonPageObject::kButtonId, 0);
        Pump();
        EXPECT_EQ(link.Take(), (Frames{{0x02, 0x02, 0x03, 0x00}}));
        EXPECT_EQ(HeldButtonType_G, 0);
        EXPECT_FALSE(button->isDown());
        // The key or mouse button comes up only now, after the function was let go, and the focus
        // handler runs a second time. Neither may send another release.
        hold.release();
        alert->OnChildButtonKillFocus(FunctionButtonPageObject::kButtonId, 0);
        Pump();
        EXPECT_EQ(link.Take(), Frames{}) << "released once";
    }
}

TEST_F(FunctionButtonViewsTest, AViewThatGoesWhileItsButtonIsHeldLetsTheFunctionGo)
{
    FunctionButtonView* alert = Place(KIND_ALERT, 3);
    Place(KIND_HOLD, 0, 20);
    SendKey(alert->Button(), QEvent::KeyPress);
    EXPECT_EQ(link.Take(), (Frames{{0x02, 0x02, 0x03, 0x01}}));
    // No Pump follows, so the release has to be sent while the view is being destroyed. The hold
    // view goes too, but it was not held and adds no frame.
    page.DeleteAllPageObjects();
    EXPECT_EQ(link.Take(), (Frames{{0x02, 0x02, 0x03, 0x00}})) << "the alert only";
    EXPECT_EQ(HeldButtonType_G, 0) << "the other views take input again";
}

TEST_F(FunctionButtonViewsTest, PicturesOfAnAlertAndAPatchButton)
{
    Record(KIND_ALERT, 3).SetName("Tone 1");
    Record(KIND_PATCH, 2).SetName("Patch 2");
    page.resize(360, 120);
    FunctionButtonView* alert = Place(KIND_ALERT, 3, 2, 2);
    FunctionButtonView* patch = Place(KIND_PATCH, 2, 22, 2);
    page.show();
    const QImage released = alert->grab().toImage();
    // Row 5 lies in the title strip, which covers rows 3 to 17 at zoom 100.
    EXPECT_EQ(QColor(released.pixel(30, 5)), ToQColor(CMiscVariables::m_crButtonTitle));
    SaveScreenshot(*alert, "function_button_alert_released");
    SaveScreenshot(*patch, "function_button_patch_idle");

    SendKey(alert->Button(), QEvent::KeyPress);
    // The picture follows the record's state and not the press, so the test sets state 1 itself
    // and has the view update.
    Record(KIND_ALERT, 3).SetState(1);
    alert->Update(3);
    Record(KIND_PATCH, 2).SetState(1);
    patch->Update(3);
    EXPECT_NE(alert->grab().toImage(), released) << "the held button is drawn pushed in";
    SaveScreenshot(*alert, "function_button_alert_held");
    SaveScreenshot(*patch, "function_button_patch_active");
    SendKey(alert->Button(), QEvent::KeyRelease);
}

TEST_F(FunctionButtonViewsTest, TheZoomSampleIsAHoldButtonAtItsOwnZoom)
{
    QWidget window;
    std::unique_ptr<ZoomPreviewView> made = views.CreateZoomPreview(&window);
    // A borrowed pointer to the object that made owns. The object is destroyed before window, its
    // Qt parent, because locals go in reverse order.
    auto* sample = dynamic_cast<ZoomPreviewSample*>(made.get());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->parentWidget(), &window);
    EXPECT_EQ(sample->Button()->Metafile(), StoredPicture(430));
    QString label;
    sample->GetDefaultLabel(label);
    EXPECT_EQ(label, "This is a sample resource");

    made->SetZoom(200);
    // The new zoom takes effect in the layout: 16 mm at 4 pixels and zoom 200 give 128. The inner
    // height is 122, three quarters of it are cut to 91, and the title strip of 31 puts the
    // button's top at 3 + 31 = 34.
    made->RecalcLayout();
    EXPECT_EQ(sample->size(), QSize(128, 128));
    EXPECT_EQ(sample->Rects()[FunctionButtonPageObject::kButtonRect], Edges(5, 34, 123, 123));
    EXPECT_EQ(sample->Button()->Metafile(), StoredPicture(430));
}

}  // namespace

}  // namespace function_button_views_test
