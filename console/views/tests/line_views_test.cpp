// The telephone line and intercom views: their lines in the configuration file, their layout,
// the pictures of the line's states, the clicks of their buttons, their tooltips and the mouse
// filter that keeps presses away while another view's button is held.
#include "views_fixture.h"

#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "console/shell/metafile_button.h"
#include "console/testing/recording_services.h"
#include "console/views/intercom_object_view.h"
#include "console/views/view_strings.h"
#include "console/views/telephone_object_view.h"
#include "support/stdiofileex.h"
#include "support/syserrx.h"
#include "support/widgets/widgetcolors.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"

#include <QTest>

namespace line_views_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// A picture left as it was, and none shown.
constexpr int kUnchanged = -2;
constexpr int kHidden = -1;

// The tests here set fields of the database records directly, then call Update for one part of the
// view and look at its widgets. A test that changes a record and leaves out the Update call would
// be looking at the pictures and texts of the previous state.
class LineViewsTest : public ViewsTest {
protected:
    LineViewsTest()
    {
        LoadViewStrings();
        // The clock is set for the buttons as a whole, not for one button, and it lives in this
        // fixture. Time moves only when a test calls Advance, so the limits on presses can be
        // tested to the millisecond.
        gen_cbutton::SetPressClock(&clock);
    }
    // This body runs before the member clock is destroyed, so no button is left with a pointer to
    // a clock that has gone.
    ~LineViewsTest() override { gen_cbutton::SetPressClock(nullptr); }

    TelephoneObjectDbase& Line(int index)
    {
        // The cast is unchecked and relies on the kind passed to FindRecord. The result is
        // dereferenced at once, so the index must be one the database has a record for. A record
        // marked undefined is still found, which the tests for undefined lines depend on.
        return *static_cast<TelephoneObjectDbase*>(SysResDb_G.FindRecord(KIND_TELEPHONE, index));
    }
    PageObjectDbase& Intercom(int index) { return *SysResDb_G.FindRecord(KIND_INTERCOM, index); }

    // A view of the class read from its configuration lines; null when the reader would drop it.
    template <typename View> View* Read(int index)
    {
        // The unique_ptr owns the view until the reader has accepted the line, so a refused view
        // is destroyed on the early return. The raw pointer is taken before the move, because the
        // page owns the view afterwards. It stays valid only until the page deletes its objects.
        auto view = std::make_unique<View>(&page, &sizeInfo);
        auto file = LinesFile({std::to_string(index) + " 10 10"});
        if (!view->ReadIfRecordCode(*file, View::kTagCode))
            return nullptr;
        View* shown = view.get();
        page.AddPageObject(std::move(view));
        return shown;
    }
    // Line `index` in service, idle, with its name.
    TelephoneObjectView* InServiceLine(int index, const std::string& name = "Dispatch")
    {
        // The name and option are set before the view is read, so it starts out with them.
        // m_lineState is not touched here. A test that needs a state other than the record's
        // initial one sets it itself.
        Line(index).SetName(name);
        Line(index).m_lineOption = 0;
        return Read<TelephoneObjectView>(index);
    }

    // The tests compare picture addresses, not contents, so a widget must hold the very picture
    // that the store returns for the slot. An equal copy would fail.
    static const QPicture* Slot(int slot) { return StoredPicture(slot); }

    RecordingServices services;
    test_util::ManualClock clock;
};

TEST_F(LineViewsTest, ViewLinesAreReadForDefinedRecordsAndWrittenWithTheirTags)
{
    Line(9).SetDefined(false);
    EXPECT_EQ(Read<TelephoneObjectView>(9), nullptr) << "an undefined line is dropped";
    // The refused view has already been destroyed by Read, and the record must not be left
    // counting it.
    EXPECT_EQ(Line(9).GetViewCount(), 0);

    TelephoneObjectView* line = Read<TelephoneObjectView>(8);
    IntercomObjectView* intercom = Read<IntercomObjectView>(4);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(intercom, nullptr);
    EXPECT_EQ(line->GetDbKind(), KIND_TELEPHONE);
    EXPECT_EQ(intercom->GetDbKind(), KIND_INTERCOM);
    EXPECT_EQ(Line(8).GetViewCount(), 1);
    EXPECT_EQ(Intercom(4).GetViewCount(), 1);
    // Each view writes two lines, its tag and then its index and position. The numbers are the
    // ones Read supplied, so this also checks that reading and writing agree.
    EXPECT_EQ(Written([&](CStdioFileEx& file) {
        line->WriteToConfig(file);
        intercom->WriteToConfig(file);
    }),
        (std::vector<std::string>{"[DB_PHONE_LINE_0 - 175]", "8 10 10", "[DB_ICOM_LINE_0 - 200]", "4 10 10"}));
    // The title is a list separated by commas in which an empty field is written as one space. The
    // second field is the caller's ID, so with an ID the first space is replaced, as in "Dispatch
    // 9,5551234, , , , ,RWnd;".
    EXPECT_EQ(line->windowTitle(), QString::fromStdString(Line(8).GetName()) + ", , , , , ,RWnd;");

    // Deleting the views must give back the counts taken when they were read. Both view pointers
    // are dangling from here on.
    page.DeleteAllPageObjects();
    EXPECT_EQ(Line(8).GetViewCount(), 0);
    EXPECT_EQ(Intercom(4).GetViewCount(), 0);
}

TEST_F(LineViewsTest, LayoutOfTheTwentyFourMillimetreViewAndTheEnlargedTelephone)
{
    struct Case {
        bool enlarged;
        bool telephone;
        QSize size;
        QRect button;
        QRect upper;
        QRect lower;
    };
    // The enlarged setting changes only the telephone, which grows from 96 to 128 pixels wide.
    // Nearly all of the added width goes between the indicators and the button: the gap is 37 - 33
    // = 4 pixels normally and 68 - 34 = 34 when enlarged. The intercom rows are the same with and
    // without the setting.
    const Case cases[] = {
        {false, true, {96, 96}, Edges(37, 40, 91, 91), Edges(5, 40, 33, 66), Edges(5, 65, 33, 91)},
        {false, false, {96, 96}, Edges(37, 40, 91, 91), Edges(5, 40, 33, 66), Edges(5, 65, 33, 91)},
        {true, true, {128, 96}, Edges(68, 40, 123, 91), Edges(5, 40, 34, 66), Edges(5, 65, 34, 91)},
        {true, false, {96, 96}, Edges(37, 40, 91, 91), Edges(5, 40, 33, 66), Edges(5, 65, 33, 91)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.telephone ? "telephone" : "intercom") + (c.enlarged ? ", enlarged" : ""));
        // This has to be set before Read, because the rectangles are checked straight after
        // reading, with no further update.
        CMiscVariables::m_bEnlargedPhoneIndArea = c.enlarged;
        LineObjectView* view = c.telephone ? static_cast<LineObjectView*>(Read<TelephoneObjectView>(9))
                                           : Read<IntercomObjectView>(4);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->geometry(), QRect(QPoint(40, 40), c.size));
        const auto& rects = view->Rects();
        // The inner area keeps a 3 pixel margin, so its right edge is 93 for a width of 96 and 125
        // for a width of 128. The title is the name strip (3 to 22) and the second strip (22 to
        // 35) together.
        const int right = c.size.width() - 3;
        EXPECT_EQ(rects[LineObjectView::kInner], Edges(3, 3, right, 93));
        EXPECT_EQ(rects[LineObjectView::kNameStrip], Edges(3, 3, right, 22));
        EXPECT_EQ(rects[LineObjectView::kSecondStrip], Edges(3, 22, right, 35));
        EXPECT_EQ(rects[LineObjectView::kTitle], Edges(3, 3, right, 35));
        EXPECT_EQ(rects[LineObjectView::kMainButton], c.button);
        EXPECT_EQ(rects[LineObjectView::kUpperIndicator], c.upper);
        EXPECT_EQ(rects[LineObjectView::kLowerIndicator], c.lower);
        EXPECT_EQ(view->MainButton()->geometry(), c.button);
        EXPECT_EQ(view->Indicator(0)->geometry(), c.upper);
        EXPECT_EQ(view->Indicator(1)->geometry(), c.lower);
        // Each case starts with an empty page, so views of earlier cases don't pile up at the same
        // position.
        page.DeleteAllPageObjects();
    }
}

TEST_F(LineViewsTest, TheTelephoneButtonShowsTheLineStateWhileTheLineIsUsable)
{
    TelephoneObjectView* view = InServiceLine(9);
    ASSERT_NE(view, nullptr);
    TelephoneObjectDbase& line = Line(9);
    // The order of the rows matters. An unchanged state must keep the picture of the row before
    // it, so state 6 is expected to keep 487 from state 2, and state 9 to keep 486 from state 5.
    const std::pair<int, int> states[] = {{0, 486}, {1, 484}, {2, 487}, {6, kUnchanged}, {4, 487}, {7, kUnchanged},
        {5, 486}, {9, kUnchanged}, {8, 486}, {3, 487}};
    for (const auto& [state, slot] : states) {
        const QPicture* before = view->MainButton()->Metafile();
        line.m_lineState = state;
        view->Update(LineObjectView::kUpdateMainImage);
        EXPECT_EQ(view->MainButton()->Metafile(), slot == kUnchanged ? before : Slot(slot)) << "state " << state;
    }

    // Out of service, or no longer defined: the failure picture whatever the state.
    for (const int state : {0, 1, 3, 6}) {
        line.m_lineState = state;
        for (const bool outOfService : {true, false}) {
            // Exactly one cause applies in each pass: first a defined line with option 1, then an
            // undefined line with option 0. Each must bring up the failure picture by itself.
            line.m_lineOption = outOfService ? 1 : 0;
            line.SetDefined(outOfService);
            // The picture is cleared first, so 508 left over from the previous pass can't satisfy
            // the check when an update does nothing.
            view->MainButton()->SetMetafile(nullptr);
            view->Update(LineObjectView::kUpdateMainImage);
            EXPECT_EQ(view->MainButton()->Metafile(), Slot(508))
                << "state " << state << (outOfService ? " out of service" : " undefined");
        }
    }
}

TEST_F(LineViewsTest, TheTelephoneIndicatorsShowHoldsElsewhereAndPatches)
{
    TelephoneObjectView* view = InServiceLine(9);
    ASSERT_NE(view, nullptr);
    TelephoneObjectDbase& line = Line(9);
    PictureStatic* lower = view->Indicator(1);
    struct Lower {
        int state;
        int held; // held at another console
        int active; // active at another console
        int slot;
    };
    // The rows run in order on one indicator, and an unchanged row is judged against what the row
    // before it left. In state 0 a hold elsewhere shows 483 while activity alone shows nothing. In
    // state 3 both together give 488, a hold alone 483 and neither hides the indicator. In state 8
    // a hold replaces 485 with 483.
    const Lower lowers[] = {
        {0, 1, 0, 483},
        {0, 0, 1, kHidden},
        {3, 1, 1, 488},
        {3, 1, 0, 483},
        {3, 0, 0, kHidden},
        {4, 0, 0, 485},
        {1, 1, 1, kUnchanged},
        {5, 0, 0, 430},
        {2, 0, 0, kUnchanged},
        {8, 0, 0, 485},
        {8, 1, 0, 483},
        {6, 0, 0, kUnchanged},
        {7, 0, 0, kUnchanged},
        {9, 0, 0, kUnchanged},
    };
    for (const Lower& step : lowers) {
        // isHidden tells whether the indicator itself was hidden. isVisible would also depend on
        // the page being on screen, and this test never shows the page.
        const bool shownBefore = !lower->isHidden();
        const QPicture* before = lower->Picture();
        line.m_lineState = step.state;
        line.m_otherConsoleValue1 = step.held;
        line.m_otherConsoleValue2 = step.active;
        view->Update(LineObjectView::kUpdateLowerIndicator);
        SCOPED_TRACE("state " + std::to_string(step.state) + " held " + std::to_string(step.held) + " active "
            + std::to_string(step.active));
        if (step.slot == kHidden) {
            EXPECT_TRUE(lower->isHidden());
        } else if (step.slot == kUnchanged) {
            EXPECT_EQ(!lower->isHidden(), shownBefore);
            EXPECT_EQ(lower->Picture(), before);
        } else {
            EXPECT_FALSE(lower->isHidden());
            EXPECT_EQ(lower->Picture(), Slot(step.slot));
        }
    }

    PictureStatic* upper = view->Indicator(0);
    // Code 0 comes directly after a code with a picture, so the indicator really has to be hidden
    // by the update. Codes 13 and 255 follow 12 for the same reason and check values past the last
    // one with a picture.
    const std::pair<int, int> patches[] = {{1, 273}, {0, kHidden}, {2, 448},  {3, 269},      {5, 271},      {6, 272},
                                           {7, 449}, {9, 451},     {12, 454}, {13, kHidden}, {255, kHidden}};
    for (const auto& [patch, slot] : patches) {
        line.m_lampCode = patch;
        view->Update(LineObjectView::kUpdateUpperIndicator);
        EXPECT_EQ(upper->isHidden(), slot == kHidden) << "patch " << patch;
        if (slot != kHidden)
            EXPECT_EQ(upper->Picture(), Slot(slot)) << "patch " << patch;
    }
}

TEST_F(LineViewsTest, IntercomPicturesAndTheStateThatIsNeverReported)
{
    IntercomObjectView* view = Read<IntercomObjectView>(4);
    ASSERT_NE(view, nullptr);
    PageObjectDbase& intercom = Intercom(4);
    PictureStatic* lower = view->Indicator(1);
    struct Step {
        int state;
        int main;
        int lower;
    };
    // State 4 appears twice. The second time it follows state 3, which hid the lower indicator, so
    // the update must show the indicator again as well as set picture 485. State 9 comes last and
    // must leave 487 and 485 in place.
    const Step steps[] = {
        {1, 484, kUnchanged},
        {4, 487, 485},
        {0, 515, kHidden},
        {5, 515, 430},
        {2, 487, kUnchanged},
        {6, 487, 483},
        {7, 515, 430},
        {3, 487, kHidden},
        {4, 487, 485},
        {9, kUnchanged, kUnchanged},
    };
    for (const Step& step : steps) {
        const QPicture* mainBefore = view->MainButton()->Metafile();
        const bool shownBefore = !lower->isHidden();
        const QPicture* lowerBefore = lower->Picture();
        intercom.SetState(step.state);
        view->Update(LineObjectView::kUpdateMainImage);
        view->Update(LineObjectView::kUpdateLowerIndicator);
        SCOPED_TRACE("state " + std::to_string(step.state));
        EXPECT_EQ(view->MainButton()->Metafile(), step.main == kUnchanged ? mainBefore : Slot(step.main));
        if (step.lower == kUnchanged) {
            EXPECT_EQ(!lower->isHidden(), shownBefore);
            EXPECT_EQ(lower->Picture(), lowerBefore);
        } else {
            EXPECT_EQ(lower->isHidden(), step.lower == kHidden);
            if (step.lower != kHidden)
                EXPECT_EQ(lower->Picture(), Slot(step.lower));
        }
    }
    EXPECT_TRUE(view->Indicator(0)->isHidden()) << "an intercom has no upper indicator";

    // State 8 is logged and changes nothing.
    intercom.SetState(4);
    // This brings the view to the pictures of state 4, so that there is something to keep. The log
    // capture starts afterwards and holds only what state 8 causes.
    view->Update(255);
    test_util::LogCapture log;
    intercom.SetState(8);
    view->Update(LineObjectView::kUpdateMainImage);
    view->Update(LineObjectView::kUpdateLowerIndicator);
    EXPECT_EQ(view->MainButton()->Metafile(), Slot(487));
    EXPECT_FALSE(lower->isHidden());
    EXPECT_EQ(lower->Picture(), Slot(485));
    // The main picture and the lower indicator are both updated in state 8, yet exactly one
    // message is expected. Reporting it from both updates would fail here.
    ASSERT_EQ(log.texts(), std::vector<std::string>{"Invalid intercom state Value=8"});
    // The level sits in the low three bits of the flags, so the mask drops the other bits.
    EXPECT_EQ(syserr_detail::kept_record(0).flags & 7, 4u) << "level 4";
}

TEST_F(LineViewsTest, ClicksSendTheLinesMessageAndLogTheButtonClickOnlyForUsableLines)
{
    page.show();
    TelephoneObjectView* line = InServiceLine(9, "Dispatch 9");
    IntercomObjectView* intercom = Read<IntercomObjectView>(4);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(intercom, nullptr);
    // The name is given after the view was read, and the click must still log "Tower" and not the
    // name the record had at reading.
    Intercom(4).SetName("Tower");
    MetafileButton* button = line->MainButton();
    const QPoint middle = button->rect().center();

    QTest::mouseClick(button, Qt::LeftButton, {}, middle);
    // The second byte is the number of bytes that follow, 4 here, and the line's index 9 is the
    // third of them. The intercom's frame further down is built alike: a count of 1, then index 4.
    EXPECT_EQ(link.Take(), (Frames{{0x20, 0x04, 0x00, 0x00, 0x09, 0x00}}));
    EXPECT_EQ(services.log.Take(), std::vector<std::string>{"WriteEvent(\"Button Click\", \"Dispatch 9\")"});
    EXPECT_TRUE(line->IsKeypadPending()) << "an idle line taken asks for its keypad";

    // The button takes no press for 200 ms after a release.
    clock.Advance(150);
    QTest::mouseClick(button, Qt::LeftButton, {}, middle);
    EXPECT_TRUE(link.Take().empty());
    // The total is now exactly 200 ms after the first release, and the press is taken, so the
    // limit excludes its end point. It also shows that the refused click at 150 ms didn't start
    // the wait again.
    clock.Advance(50);
    Line(9).m_lineState = 1;
    QTest::mouseClick(button, Qt::LeftButton, {}, middle);
    EXPECT_EQ(link.Take(), (Frames{{0x20, 0x04, 0x00, 0x00, 0x09, 0x00}})) << "answered";
    // The answering click may have written to the log too. Clearing it lets the loop below expect
    // an empty log for its own clicks.
    services.log.Clear();

    for (const bool outOfService : {true, false}) {
        // This puts the click well past the 200 ms limit, so a missing message can only come from
        // the line being unusable.
        clock.Advance(1000);
        Line(9).m_lineOption = outOfService ? 1 : 0;
        Line(9).SetDefined(outOfService);
        QTest::mouseClick(button, Qt::LeftButton, {}, middle);
        EXPECT_TRUE(link.Take().empty()) << (outOfService ? "out of service" : "undefined");
        EXPECT_TRUE(services.log.Take().empty());
    }

    // The point was computed from the telephone's button. It fits here because both buttons have
    // the same size in the normal layout.
    QTest::mouseClick(intercom->MainButton(), Qt::LeftButton, {}, middle);
    EXPECT_EQ(link.Take(), (Frames{{0x1F, 0x01, 0x04}}));
    EXPECT_EQ(services.log.Take(), std::vector<std::string>{"WriteEvent(\"Button Click\", \"Tower\")"});
    clock.Advance(1000);
    Intercom(4).SetDefined(false);
    QTest::mouseClick(intercom->MainButton(), Qt::LeftButton, {}, middle);
    EXPECT_TRUE(link.Take().empty());
    EXPECT_TRUE(services.log.Take().empty());
}

TEST_F(LineViewsTest, WhileAViewButtonIsHeldTheLineButtonsTakeNoPress)
{
    page.show();
    TelephoneObjectView* line = InServiceLine(9);
    ASSERT_NE(line, nullptr);
    MetafileButton* button = line->MainButton();
    const QPoint middle = button->rect().center();

    HeldButtonType_G = 1;
    QTest::mouseClick(button, Qt::LeftButton, {}, middle);
    EXPECT_TRUE(link.Take().empty()) << "a button held with the Space key";
    HeldButtonType_G = 2;
    QTest::mouseClick(button, Qt::LeftButton, {}, middle);
    EXPECT_TRUE(link.Take().empty()) << "a button held with the mouse";

    // A press made before the hold: the release reaches the button only while the held button
    // went down with the mouse.
    for (const int held : {1, 2}) {
        clock.Advance(1000);
        // The press has to come through, so nothing may be held yet. The hold is set only between
        // the press and the release.
        HeldButtonType_G = 0;
        QTest::mousePress(button, Qt::LeftButton, {}, middle);
        HeldButtonType_G = held;
        QTest::mouseRelease(button, Qt::LeftButton, {}, middle);
        // The message goes out on the release, so one frame means that the release got through to
        // the button.
        EXPECT_EQ(link.Take().size(), held == 2 ? 1u : 0u) << "held with " << held;
        // With the Space key hold the release never arrives and the button stays down. It is
        // raised by hand so that the next pass starts with a fresh press.
        button->setDown(false);
    }
    // The variable is global, and a value left in it would block the buttons in later tests.
    HeldButtonType_G = 0;
}

TEST_F(LineViewsTest, TooltipsNameTheLineAndWhatAClickDoesInEachState)
{
    TelephoneObjectView* line = InServiceLine(9);
    IntercomObjectView* intercom = Read<IntercomObjectView>(4);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(intercom, nullptr);
    const std::pair<int, const char*> tips[] = {
        {0, "Click to make a call"},
        {1, "Click to answer the call"},
        {2, "Telephone line"},
        {3, "Click to release the call"},
        {4, "Line is busy"},
        {5, "Click to take the call off hold"},
        {6, "Telephone line"},
        {8, "Click to join the call"},
    };
    for (const auto& [state, tip] : tips) {
        Line(9).m_lineState = state;
        line->Update(LineObjectView::kUpdateMainImage);
        EXPECT_EQ(line->MainButton()->TooltipText(), tip) << "state " << state;
        EXPECT_TRUE(line->MainButton()->TooltipActive());
        // Row 34 is the last row of the title, which ends before 35. The title's tooltip is the
        // same in every state.
        EXPECT_EQ(line->ShownTooltipAt({3, 34}), "Telephone line");
        // Below the title, only a line active here offers its keypad.
        const QString keypadTip = state == 3 ? "Click to open keypad (Shift+F10)" : "";
        // These are the first row below the title, the last pixel of the inner area, and a point
        // within the upper indicator's rectangle. The right and bottom edges at 93 are already
        // outside.
        for (const QPoint at : {QPoint(3, 35), QPoint(92, 92), QPoint(20, 60)})
            EXPECT_EQ(line->ShownTooltipAt(at), keypadTip) << "state " << state << " at " << at.x() << "," << at.y();
        EXPECT_EQ(line->ShownTooltipAt({93, 50}), "") << "outside the inner area";
        EXPECT_EQ(line->ShownTooltipAt({50, 93}), "");
    }
    EXPECT_EQ(intercom->ShownTooltipAt({50, 10}), "Intercom");
    EXPECT_EQ(intercom->MainButton()->TooltipText(), "Intercom");

    CMiscVariables::m_bShowTooltips = false;
    // The button's tooltip is switched together with its picture, so the changed setting reaches
    // the button through this update.
    line->Update(LineObjectView::kUpdateMainImage);
    EXPECT_FALSE(line->MainButton()->TooltipActive());
    EXPECT_EQ(line->ShownTooltipAt({3, 35}), "");
}

TEST_F(LineViewsTest, TheTitleShowsTheNameAndTheCallersId)
{
    page.show();
    TelephoneObjectView* view = InServiceLine(9, "Dispatch 9");
    ASSERT_NE(view, nullptr);
    Line(9).m_callerIdText = "5551234";
    view->Update(LineObjectView::kUpdateSecondLine);
    EXPECT_EQ(view->Labels()[0], "Dispatch 9");
    EXPECT_EQ(view->Labels()[1], "5551234");
    EXPECT_EQ(view->windowTitle(), "Dispatch 9,5551234, , , , ,RWnd;");
    const QImage image = view->grab().toImage();
    int text = 0;
    // The loops cover the second strip, 90 by 13 pixels. Any pixel that isn't the title's
    // background colour counts as text. The low threshold of 20 keeps the check independent of the
    // font.
    for (int x = 3; x < 93; ++x)
        for (int y = 22; y < 35; ++y)
            text += QColor(image.pixel(x, y)) != ToQColor(CMiscVariables::m_crLineTitle);
    EXPECT_GT(text, 20) << "the caller's ID drawn in the second strip";

    Line(9).m_callerIdText.clear();
    view->Update(LineObjectView::kUpdateSecondLine);
    EXPECT_EQ(view->Labels()[1], "");
    const QImage plain = view->grab().toImage();
    // With no ID the whole strip must be background, which shows that the pixels counted above
    // came from the text and not from a border. ASSERT stops at the first wrong pixel instead of
    // reporting up to 1170 of them.
    for (int x = 3; x < 93; ++x)
        for (int y = 22; y < 35; ++y)
            ASSERT_EQ(QColor(plain.pixel(x, y)), ToQColor(CMiscVariables::m_crLineTitle)) << x << "," << y;
}

}  // namespace

}  // namespace line_views_test
