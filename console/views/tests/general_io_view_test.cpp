// The general I/O view: its layout for each I/O type, the pictures of its output and inputs, the
// output messages of its button held by the mouse, the Space key and let go when the focus leaves
// it, its tooltips, and the limit on the points that views read from a configuration may show.
#include "views_fixture.h"

#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/code/resources_apply.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "console/shell/metafile_button.h"
#include "console/testing/recording_services.h"
#include "console/views/console_object_views.h"
#include "console/views/general_io_object_view.h"
#include "console/views/view_strings.h"
#include "support/stdiofileex.h"
#include "support/widgets/widgetcolors.h"
#include "testing/manual_clock.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

namespace general_io_view_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;
// Checks the general I/O view, which shows one point of the global database as an output button,
// one or two input indicators, or both. A test writes the point's type, states and failure flags
// straight into its record, has a view made for it, and compares rectangles, picture slots,
// tooltips or the frames on the link. The view takes its data from the record when it is made or
// updated, so the record has to be set up first. The press clock and the held-button marker are
// global and are reset in the teardown, after the views have gone.
constexpr int kHidden = -1;

// Configure fills a point, Read puts its view on the page, and the slot helpers turn the pictures
// of the child widgets back into store numbers that the tests can list.
class GeneralIOViewTest : public ViewsTest {
protected:
    GeneralIOViewTest()
    {
        LoadViewStrings();
        gen_cbutton::SetPressClock(&clock);
    }
    ~GeneralIOViewTest() override
    {
        // The views go first, while the clock and the fakes still exist, because deleting a view
        // whose output is held sends a message. The page itself outlives this class's members.
        page.DeleteAllPageObjects();
        gen_cbutton::SetPressClock(nullptr);
        HeldButtonType_G = 0;
    }

    static GeneralIOObjectDbase& Point(int index)
    {
        // Nothing is checked here: the index must have a record, and the static cast relies on the
        // kind asked for.
        return *static_cast<GeneralIOObjectDbase*>(SysResDb_G.FindRecord(KIND_GENERAL_IO, index));
    }

    // Point `index` of the type, configured with the output id and nothing failed, its states off.
    static GeneralIOObjectDbase& Configure(int index, int type, std::uint16_t outputId = 0x0123)
    {
        GeneralIOObjectDbase& point = Point(index);
        point.m_type = type;
        // Flags and states share one numbering: 0 is the first input, 1 the second and 2 the
        // output. A failed output is therefore m_subPointFlags[2], and its state is m_pointState2.
        std::fill(std::begin(point.m_subPointFlags), std::end(point.m_subPointFlags), 0);
        point.m_pointState0 = point.m_pointState1 = point.m_pointState2 = 0;
        point.m_extraConfiguration = 0;
        // The output id is not part of the record. It sits in a global array indexed by the
        // point's number, and the button's messages carry it.
        GeneralIOControlNumbers_G[static_cast<std::size_t>(index)] = outputId;
        return point;
    }

    // The view the configuration reader makes of the line "index 10 10", on the page; null when
    // the reader drops it.
    GeneralIOObjectView* Read(int index)
    {
        std::unique_ptr<PageObjectView> made = views.CreateView(GeneralIOObjectView::kTagCode, page, false);
        auto file = LinesFile({std::to_string(index) + " 10 10"});
        // A refused view is destroyed on return. An accepted one has its layout and pictures from
        // the reading alone, so no Update follows here.
        if (!made || !made->ReadIfRecordCode(*file, GeneralIOObjectView::kTagCode))
            return nullptr;
        auto* view = dynamic_cast<GeneralIOObjectView*>(made.get());
        page.AddPageObject(std::move(made));
        return view;
    }

    static void Pump() { QCoreApplication::processEvents(); }

    static void SendSpace(QWidget* to, QEvent::Type type, bool autoRepeat = false)
    {
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
        QApplication::sendEvent(to, &key);
        Pump();
    }

    // The view makes its tooltips when a mouse event reaches it, and this is the event the tests
    // use for that. The point (5, 5) lies in the title strip.
    static void MouseMove(GeneralIOObjectView* view)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }

    // The picture a child shows: its slot, or kHidden.
    static int ShownSlot(const QWidget& child, const QPicture* picture)
    {
        // isHidden tells whether the child itself was hidden. isVisible would not do, because it
        // is false for every child of a page that has not been shown.
        if (child.isHidden())
            return kHidden;
        // The picture is found by its address in the store. The null test keeps a child without a
        // picture from matching an empty slot; such a child gives -2, which is neither a slot nor
        // kHidden.
        for (int slot = 0; slot < kEmfImageSlotCount; ++slot)
            if (picture && StoredPicture(slot) == picture)
                return slot;
        return -2;
    }
    static int ButtonSlot(const GeneralIOObjectView& view)
    {
        return ShownSlot(*view.OutputButton(), view.OutputButton()->Metafile());
    }
    static int InputSlot(const GeneralIOObjectView& view, int which)
    {
        return ShownSlot(*view.Indicator(which), view.Indicator(which)->Picture());
    }

    test_util::ManualClock clock;
    RecordingServices services;
    ConsoleObjectViews views;
};

TEST_F(GeneralIOViewTest, EachTypeHasItsLayout)
{
    const QRect none;
    struct Case {
        int type;
        QSize size;
        QRect title, button, first, second;
    };
    // The view is 24 mm wide, which makes 96 pixels. It is 16 mm high, or 24 mm where a button and
    // inputs share it, as in types 2, 7 and 9.
    const Case cases[] = {
        {0, {96, 64}, Edges(3, 3, 93, 18), Edges(5, 19, 91, 59), none, none},
        {2, {96, 96}, Edges(3, 3, 93, 22), Edges(5, 40, 91, 91), Edges(5, 23, 91, 39), none},
        {4, {96, 64}, Edges(3, 3, 93, 18), none, Edges(5, 22, 91, 57), none},
        {6, {96, 64}, Edges(3, 3, 93, 18), none, Edges(5, 22, 46, 57), Edges(48, 22, 89, 57)},
        {7, {96, 96}, Edges(3, 3, 93, 22), Edges(5, 48, 91, 91), Edges(5, 23, 46, 47), Edges(48, 23, 89, 47)},
        {9, {96, 96}, Edges(3, 3, 93, 22), Edges(5, 48, 91, 91), Edges(5, 23, 46, 47), Edges(48, 23, 89, 47)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        Configure(40, c.type);
        GeneralIOObjectView* view = Read(40);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->geometry(), QRect(QPoint(40, 40), c.size)) << "4 pixels a millimetre, zoom 100";
        const auto& rects = view->Rects();
        EXPECT_EQ(rects[GeneralIOObjectView::kInner], Edges(3, 3, 93, c.size.height() - 3));
        EXPECT_EQ(rects[GeneralIOObjectView::kTitle], c.title);
        EXPECT_EQ(rects[GeneralIOObjectView::kNameStrip], c.title);
        EXPECT_EQ(rects[GeneralIOObjectView::kOutputButton], c.button);
        EXPECT_EQ(rects[GeneralIOObjectView::kFirstInput], c.first);
        EXPECT_EQ(rects[GeneralIOObjectView::kSecondInput], c.second);
        // A part that the type lacks has an empty rectangle, and for it the size alone is
        // compared; where its widget sits does not matter. With a button present, the whole
        // geometry must match.
        EXPECT_EQ(view->OutputButton()->geometry().size(), c.button.size());
        if (!c.button.isEmpty())
            EXPECT_EQ(view->OutputButton()->geometry(), c.button);
        EXPECT_EQ(view->OutputButton()->isHidden(), c.button.isEmpty()) << "an input-only type has no button";
        EXPECT_EQ(view->Indicator(0)->geometry().size(), c.first.size());
        EXPECT_EQ(view->Indicator(1)->geometry().size(), c.second.size());
        page.DeleteAllPageObjects();
    }
}

TEST_F(GeneralIOViewTest, ThePicturesFollowTheTypeStatesFailuresAndTheAlternativeFlag)
{
    struct Case {
        int type;
        int output, first, second;  // point states
        int alternative;
        int failed;  // the first failed point, -1 none
        int buttonSlot, firstSlot, secondSlot;
    };
    // The types treat an idle input differently. In type 2 state 0 shows picture 489, while in
    // type 3 the indicator is hidden at state 0 and shows 490 at state 1. Types 8 and 9 also hide
    // an idle indicator.
    const Case cases[] = {
        {0, 0, 0, 0, 0, -1, 493, kHidden, kHidden},
        {1, 1, 0, 0, 1, -1, 503, kHidden, kHidden},
        {8, 1, 0, 0, 0, -1, 499, kHidden, kHidden},
        {8, 0, 0, 0, 0, -1, 498, kHidden, kHidden},
        {8, 1, 0, 0, 1, -1, 505, kHidden, kHidden},
        {8, 0, 1, 1, 0, -1, 498, 496, 497},
        {9, 1, 1, 0, 0, -1, 501, 495, kHidden},
        {9, 0, 0, 0, 1, -1, 506, kHidden, kHidden},
        {3, 0, 1, 0, 0, -1, 493, 490, kHidden},
        {3, 0, 0, 0, 0, -1, 493, kHidden, kHidden},
        {2, 0, 0, 0, 0, -1, 493, 489, kHidden},
        {5, 0, 1, 0, 0, -1, kHidden, 490, kHidden},
        {6, 0, 0, 1, 0, -1, kHidden, 489, 492},
        {7, 1, 1, 0, 0, -1, 494, 490, 491},
        {7, 0, 0, 0, 0, 2, 508, 489, 491},
        {6, 0, 0, 0, 0, 1, kHidden, 489, 508},
        {4, 0, 0, 0, 0, 0, kHidden, 508, kHidden},
        {0, 0, 0, 0, 0, 0, 493, kHidden, kHidden},
        {9, 0, 0, 0, 0, 1, 500, kHidden, kHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " output " + std::to_string(c.output) + " failed " +
                     std::to_string(c.failed));
        GeneralIOObjectDbase& point = Configure(40, c.type);
        point.m_pointState2 = c.output;
        point.m_pointState0 = c.first;
        point.m_pointState1 = c.second;
        // The flag changes the button's picture and not its state: type 8 with its output on shows
        // 499 without the flag and 505 with it.
        point.m_extraConfiguration = c.alternative;
        // A failure shows on the part it belongs to: flag 2 puts 508 on the button of type 7, flag
        // 1 puts it on the second indicator of type 6. Flag 0 changes nothing in type 0, which has
        // no input, and in type 9 a failed second input leaves its indicator hidden.
        if (c.failed >= 0)
            point.m_subPointFlags[c.failed] = 1;
        GeneralIOObjectView* view = Read(40);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(ButtonSlot(*view), c.buttonSlot);
        EXPECT_EQ(InputSlot(*view, 0), c.firstSlot);
        EXPECT_EQ(InputSlot(*view, 1), c.secondSlot);
        page.DeleteAllPageObjects();
    }

    // After a reset every point has failed: the button shows the failure until the configuration
    // comes, or goes where the type has none.
    for (int type = 0; type <= 9; ++type) {
        SCOPED_TRACE("reset, type " + std::to_string(type));
        const int index = 50 + type;
        Configure(index, type);
        GeneralIOObjectView* view = Read(index);
        ASSERT_NE(view, nullptr);
        // Reset changes the record alone, so the view needs the Update below to show it. The type
        // is written again after it, so that the view is tested with the type of this round
        // whatever Reset leaves there.
        Point(index).Reset();
        Point(index).m_type = type;
        view->Update(GeneralIOObjectView::kUpdateAll);
        const bool hasButton = type <= 3 || type >= 7;
        EXPECT_EQ(ButtonSlot(*view), hasButton ? 508 : kHidden);
        page.DeleteAllPageObjects();
    }
}

TEST_F(GeneralIOViewTest, TheOutputButtonSendsPressedWhileHeldAndReleasedWhenLetGo)
{
    Configure(40, 0, 0x0123);
    GeneralIOObjectView* view = Read(40);
    ASSERT_NE(view, nullptr);
    MetafileButton* button = view->OutputButton();

    // The mouse.
    QTest::mousePress(button, Qt::LeftButton);
    Pump();
    // The id goes high byte first, 0x0123 as 0x01, 0x23. The last byte is 0 for pressed and 1 for
    // released, not the other way round.
    EXPECT_EQ(link.Take(), (Frames{{0x28, 0x03, 0x01, 0x23, 0x00}}));
    EXPECT_TRUE(view->IsOutputHeld());
    EXPECT_EQ(HeldButtonType_G, kPressKindMouse);
    QTest::mouseRelease(button, Qt::LeftButton);
    Pump();
    EXPECT_EQ(link.Take(), (Frames{{0x28, 0x03, 0x01, 0x23, 0x01}}));
    EXPECT_FALSE(view->IsOutputHeld());
    EXPECT_EQ(HeldButtonType_G, 0);

    // The Space key held: its repeats send nothing.
    clock.Advance(1000);
    SendSpace(button, QEvent::KeyPress);
    EXPECT_EQ(HeldButtonType_G, kPressKindKeyboard);
    // The frames of the whole hold are taken together afterwards, so a repeat mistaken for a real
    // press or release would show up as an extra frame between the two.
    for (int repeat = 0; repeat < 3; ++repeat) {
        SendSpace(button, QEvent::KeyPress, true);
        SendSpace(button, QEvent::KeyRelease, true);
    }
    SendSpace(button, QEvent::KeyRelease);
    EXPECT_EQ(link.Take(), (Frames{{0x28, 0x03, 0x01, 0x23, 0x00}, {0x28, 0x03, 0x01, 0x23, 0x01}}));
    EXPECT_EQ(HeldButtonType_G, 0);

    // The focus leaving the held button lets it go, once.
    page.show();
    // Qt gives the keyboard focus to widgets of the active window, so the page is shown and made
    // active before the focus is moved.
    QApplication::setActiveWindow(&page);
    QWidget elsewhere(&page);
    elsewhere.setFocusPolicy(Qt::StrongFocus);
    elsewhere.show();
    button->setFocus();
    // Stops the test if the button did not get the focus, for then it could not lose it and the
    // steps below would prove nothing.
    ASSERT_TRUE(button->hasFocus());
    clock.Advance(1000);
    SendSpace(button, QEvent::KeyPress);
    EXPECT_EQ(link.Take(), (Frames{{0x28, 0x03, 0x01, 0x23, 0x00}}));
    elsewhere.setFocus();
    Pump();
    EXPECT_EQ(link.Take(), (Frames{{0x28, 0x03, 0x01, 0x23, 0x01}}));
    EXPECT_FALSE(view->IsOutputHeld());
    EXPECT_FALSE(button->isDown());
    // The key comes up after the change of focus has already switched the output off.
    SendSpace(button, QEvent::KeyRelease);
    EXPECT_EQ(link.Take(), Frames{}) << "let go once";
}

TEST_F(GeneralIOViewTest, AnOutputWithoutAnIdOrThatFailedSendsNothingButIsStillHeld)
{
    const struct {
        const char* what;
        std::uint16_t id;
        bool failed;
    } cases[] = {{"no output id", 0xFFFF, false}, {"failed output", 0x0123, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Configure(40, 0, c.id).m_subPointFlags[2] = c.failed ? 1 : 0;
        GeneralIOObjectView* view = Read(40);
        ASSERT_NE(view, nullptr);
        clock.Advance(1000);
        QTest::mousePress(view->OutputButton(), Qt::LeftButton);
        Pump();
        // The press counts as held although nothing is sent, so the release has a hold to end and
        // the global marker goes back to 0. If it stayed set, the other views would take no input.
        EXPECT_TRUE(view->IsOutputHeld());
        EXPECT_EQ(HeldButtonType_G, kPressKindMouse);
        QTest::mouseRelease(view->OutputButton(), Qt::LeftButton);
        Pump();
        EXPECT_FALSE(view->IsOutputHeld());
        EXPECT_EQ(HeldButtonType_G, 0);
        EXPECT_EQ(link.Take(), Frames{});
        page.DeleteAllPageObjects();
    }
}

TEST_F(GeneralIOViewTest, AViewThatGoesWhileItsOutputIsHeldSwitchesItOff)
{
    Configure(40, 7, 0x0456);
    GeneralIOObjectView* view = Read(40);
    ASSERT_NE(view, nullptr);
    SendSpace(view->OutputButton(), QEvent::KeyPress);
    EXPECT_EQ(link.Take(), (Frames{{0x28, 0x03, 0x04, 0x56, 0x00}}));
    // The message is expected without a Pump, so the view has to send it while it is being
    // destroyed.
    page.DeleteAllPageObjects();
    EXPECT_EQ(link.Take(), (Frames{{0x28, 0x03, 0x04, 0x56, 0x01}}));
    EXPECT_EQ(HeldButtonType_G, 0) << "the other views take input again";
}

TEST_F(GeneralIOViewTest, TooltipsFollowTheTypeAndAreMadeAgainWhenItChanges)
{
    Configure(40, 8);
    GeneralIOObjectView* voter = Read(40);
    ASSERT_NE(voter, nullptr);
    const auto centre = [](GeneralIOObjectView* view, int rect) { return view->Rects()[static_cast<std::size_t>(rect)].center(); };
    EXPECT_EQ(voter->ShownTooltipAt(centre(voter, GeneralIOObjectView::kTitle)), "") << "none before the mouse comes";
    MouseMove(voter);
    EXPECT_EQ(voter->ShownTooltipAt(centre(voter, GeneralIOObjectView::kTitle)), "Voter Interface");
    EXPECT_EQ(voter->ShownTooltipAt(centre(voter, GeneralIOObjectView::kFirstInput)), "Receive Indicator");
    EXPECT_EQ(voter->ShownTooltipAt(centre(voter, GeneralIOObjectView::kSecondInput)), "Vote Indicator");
    EXPECT_EQ(voter->OutputButton()->TooltipText(), "Force vote the receiver");
    EXPECT_TRUE(voter->OutputButton()->TooltipActive());

    // A live update turns an output into an input: the tooltips are made again for the new type
    // and the button goes.
    Configure(41, 0);
    GeneralIOObjectView* view = Read(41);
    ASSERT_NE(view, nullptr);
    MouseMove(view);
    EXPECT_EQ(view->ShownTooltipAt(centre(view, GeneralIOObjectView::kTitle)), "Auxiliary Output");
    EXPECT_EQ(view->OutputButton()->TooltipText(), "Output Button");
    // Writing the type does nothing to the view until the Update. That hides the button and drops
    // the old tips without making new ones, so the texts stay empty until the next mouse or help
    // event.
    Point(41).m_type = 4;
    view->Update(GeneralIOObjectView::kUpdateType);
    EXPECT_TRUE(view->OutputButton()->isHidden());
    EXPECT_EQ(view->OutputButton()->TooltipText(), "");
    EXPECT_EQ(view->ShownTooltipAt(centre(view, GeneralIOObjectView::kTitle)), "");
    EXPECT_EQ(view->size(), QSize(96, 64));
    // The pointer resting on the view asks for a tooltip.
    const QPoint title = centre(view, GeneralIOObjectView::kTitle);
    QHelpEvent rest(QEvent::ToolTip, title, view->mapToGlobal(title));
    QApplication::sendEvent(view, &rest);
    EXPECT_EQ(view->ShownTooltipAt(centre(view, GeneralIOObjectView::kTitle)), "Auxiliary Input");
    EXPECT_EQ(view->ShownTooltipAt(centre(view, GeneralIOObjectView::kFirstInput)), "Input Indicator");
    EXPECT_EQ(view->OutputButton()->TooltipText(), "") << "no button, no tip";

    CMiscVariables::m_bShowTooltips = false;
    // Switching the setting off reaches tips that were made earlier: after this move the voter's
    // button tip is inactive and its title gives none.
    MouseMove(voter);
    EXPECT_FALSE(voter->OutputButton()->TooltipActive());
    EXPECT_EQ(voter->ShownTooltipAt(centre(voter, GeneralIOObjectView::kTitle)), "");
}

// The configuration reader keeps the views of at most 512 distinct points; another view of a
// point already shown is always kept. A dropped view gives its count back.
TEST_F(GeneralIOViewTest, ViewsReadFromAConfigurationShowAtMost512DistinctPoints)
{
    // Points 100 to 610 count as shown once their view counts are raised, with no views made: 511
    // points, one below the limit. The assertion that follows also confirms that no other point
    // was shown at the start.
    for (int index = 0; index < 511; ++index)
        Point(index + 100).AddView();
    ASSERT_EQ(ShownGeneralIOCount(), 511);
    Configure(40, 0);
    EXPECT_NE(Read(40), nullptr) << "the 512th point";
    EXPECT_EQ(ShownGeneralIOCount(), 512);

    Configure(41, 0);
    // Made by hand and not through Read, so that the refused view stays within reach and the count
    // can be tested once it has gone.
    std::unique_ptr<PageObjectView> dropped = views.CreateView(GeneralIOObjectView::kTagCode, page, false);
    auto file = LinesFile({"41 10 10"});
    EXPECT_FALSE(dropped->ReadIfRecordCode(*file, GeneralIOObjectView::kTagCode)) << "the 513th point";
    dropped.reset();
    EXPECT_EQ(Point(41).GetViewCount(), 0);
    EXPECT_EQ(ShownGeneralIOCount(), 512);

    // The limit is on points and not on views, so point 40 gets a second view with 512 already
    // shown. Point 100 passes for the same reason, its count having been raised in the loop.
    EXPECT_NE(Read(40), nullptr) << "a second view of a point already shown";
    EXPECT_EQ(Point(40).GetViewCount(), 2);
    EXPECT_NE(Read(100), nullptr);
}

TEST_F(GeneralIOViewTest, TheViewKeepsItsLinesInTheConfigurationAndTheResourcesDialogsViewIsCounted)
{
    Configure(40, 2);
    GeneralIOObjectView* read = Read(40);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDbKind(), KIND_GENERAL_IO);
    // The line comes back in millimetres as it was read, not as the pixel position (40, 40), and
    // the tag line carries the view's code, 900.
    EXPECT_EQ(Written([&](CStdioFileEx& out) { read->WriteToConfig(out); }),
              (std::vector<std::string>{"[DB_GENERAL_IO_0 - 900]", "40 10 10"}));
    auto file = LinesFile({"40 10 10"});
    std::unique_ptr<PageObjectView> other = views.CreateView(GeneralIOObjectView::kTagCode, page, false);
    EXPECT_FALSE(other->ReadIfRecordCode(*file, 875)) << "another view's code";

    Point(40).SetName("Gate");
    // This view belongs to placed and is not put on the page, so the reset at the end destroys it.
    // The count then falls from 2 to 1, which is the view made by Read.
    std::unique_ptr<PageObjectView> placed = views.CreateRecordView(KIND_GENERAL_IO, 40, page);
    auto* view = dynamic_cast<GeneralIOObjectView*>(placed.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Point(40).GetViewCount(), 2);
    EXPECT_EQ(view->size(), QSize(96, 96)) << "laid out for its type";
    view->Update(GeneralIOObjectView::kUpdateAll);
    EXPECT_EQ(view->windowTitle(), "Gate, , , , , ,RWnd;");
    EXPECT_EQ(view->OutputButton()->windowTitle(), "Gate,BUTTON,RWnd;");
    placed.reset();
    EXPECT_EQ(Point(40).GetViewCount(), 1);
}

TEST_F(GeneralIOViewTest, PicturesOfAnOutputTwoInputsAndAVoter)
{
    page.resize(400, 140);
    page.show();
    const struct {
        int index, type;
        const char* name;
        const char* shot;
    } shown[] = {{40, 0, "Gate", "general_io_type0_output"},
                 {41, 6, "Doors", "general_io_type6_two_inputs"},
                 {42, 8, "Voter 3", "general_io_type8_voter"}};
    int x = 2;
    for (const auto& s : shown) {
        GeneralIOObjectDbase& point = Configure(s.index, s.type);
        point.SetName(s.name);
        point.m_pointState0 = 1;
        // The output is on for the voter alone. The first input is on for all three points, though
        // type 0 has no indicator to show it.
        point.m_pointState2 = s.type == 8 ? 1 : 0;
        std::unique_ptr<PageObjectView> made = views.CreateRecordView(KIND_GENERAL_IO, s.index, page);
        auto* view = dynamic_cast<GeneralIOObjectView*>(made.get());
        ASSERT_NE(view, nullptr);
        view->SetPosition(x, 2);
        view->RecalcLayout();
        view->Update(GeneralIOObjectView::kUpdateAll);
        page.AddPageObject(std::move(made));
        // The views start at 2, 32 and 62 mm and are 24 mm wide, so they do not overlap; the last
        // ends at 86 mm, or 344 pixels, inside the page's 400.
        x += 30;
        const QImage image = view->grab().toImage();
        // One pixel in from the corner of the strip, where its background colour shows and not the
        // name.
        const QPoint inTitle(view->Rects()[GeneralIOObjectView::kTitle].left() + 1,
                             view->Rects()[GeneralIOObjectView::kTitle].top() + 1);
        EXPECT_EQ(QColor(image.pixel(inTitle)), ToQColor(CMiscVariables::m_crGenioTitle)) << s.name;
        SaveScreenshot(*view, s.shot);
    }
}

}  // namespace

}  // namespace general_io_view_test
