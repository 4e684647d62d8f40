// The call director's view: its layout, its pictures, and its button that keys the call director
// while it is held, with the mouse or the Space key, and refuses a press soon after a release.
#include "views_fixture.h"

#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/shell/metafile_button.h"
#include "console/testing/recording_services.h"
#include "console/views/call_dir_view.h"
#include "console/views/view_strings.h"
#include "support/stdiofileex.h"
#include "testing/eventually.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace call_dir_view_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// Gives each test a page for the view, a recording of the services and a clock moved by hand, so
// that the button's lock after a release can be tested without waiting.
class CallDirViewTest : public ViewsTest {
protected:
    CallDirViewTest()
    {
        LoadViewStrings();
        gen_cbutton::SetPressClock(&clock);
    }
    ~CallDirViewTest() override
    {
        // Both are globals that outlive the test. A held type left by a failed test would keep
        // later tests' buttons from input, and the press clock would point to the destroyed
        // member.
        HeldButtonType_G = 0;
        gen_cbutton::SetPressClock(nullptr);
    }

    // The result is dereferenced unchecked, so the database must hold a call director at index 0.
    CallDirDb& Director() { return *static_cast<CallDirDb*>(SysResDb_G.FindRecord(KIND_CALL_DIRECTOR, 0)); }

    // Builds the view from a configuration line, as a saved page would. The page owns it
    // afterwards, so the returned pointer ends with DeleteAllPageObjects; null means the line was
    // not accepted.
    CallDirView* Read()
    {
        auto view = std::make_unique<CallDirView>(&page, &sizeInfo);
        auto file = LinesFile({"0 10 10"});
        if (!view->ReadIfRecordCode(*file, CallDirView::kTagCode))
            return nullptr;
        CallDirView* shown = view.get();
        page.AddPageObject(std::move(view));
        return shown;
    }

    // The view on the page shown and active, its button with the focus.
    CallDirView* Focused()
    {
        CallDirView* view = Read();
        if (!view)
            return nullptr;
        page.show();
        page.activateWindow();
        // Activation comes from the window system some time after the call, and focus can only be
        // relied on once the page is the active window.
        if (!test_util::Eventually([&] {
                QCoreApplication::processEvents();
                return QApplication::activeWindow() == &page;
            }))
            return nullptr;
        view->Button()->setFocus();
        QCoreApplication::processEvents();
        return view->Button()->hasFocus() ? view : nullptr;
    }

    // Sends a Space event straight to the widget, with `repeat` marking it as auto-repeat, then
    // runs the events that it left in the queue.
    void Key(QWidget* to, QEvent::Type type, bool repeat = false)
    {
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
        QApplication::sendEvent(to, &key);
        QCoreApplication::processEvents();
    }

    RecordingServices services;
    test_util::ManualClock clock;
};

TEST_F(CallDirViewTest, ReadAndWrittenWithItsTagAndLaidOutAsALineView)
{
    CallDirView* view = Read();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Director().GetViewCount(), 1);
    EXPECT_EQ(Written([&](CStdioFileEx& file) { view->WriteToConfig(file); }),
        (std::vector<std::string>{"[DB_CALL_DIRECTOR_0 - 875]", "0 10 10"}));
    auto other = LinesFile({"0 10 10"});
    // 175 is the tag code of the telephone line view, so this record belongs to another kind of
    // view.
    EXPECT_FALSE(CallDirView(&page, &sizeInfo).ReadIfRecordCode(*other, 175)) << "its own tag only";

    // The stored 10, 10 lands at pixel 40, 40. The inner rectangles below are relative to the
    // view, not to the page.
    EXPECT_EQ(view->geometry(), QRect(40, 40, 96, 96));
    const auto& rects = view->Rects();
    EXPECT_EQ(rects[CallDirView::kInner], Edges(3, 3, 93, 93));
    EXPECT_EQ(rects[CallDirView::kButton], Edges(37, 40, 91, 91));
    EXPECT_EQ(rects[CallDirView::kTitleBand], Edges(3, 3, 93, 22));
    EXPECT_EQ(rects[CallDirView::kTitleText], Edges(3, 3, 93, 22));
    EXPECT_EQ(rects[CallDirView::kSecondBand], Edges(3, 22, 93, 35));
    EXPECT_EQ(rects[CallDirView::kOffHookIndicator], Edges(5, 40, 33, 66));
    EXPECT_EQ(rects[CallDirView::kPatchIndicator], Edges(5, 65, 33, 91));
    EXPECT_EQ(view->Button()->geometry(), rects[CallDirView::kButton]);
    EXPECT_EQ(view->Indicator(CallDirView::kOffHook)->geometry(), rects[CallDirView::kOffHookIndicator]);
    EXPECT_EQ(view->Indicator(CallDirView::kPatch)->geometry(), rects[CallDirView::kPatchIndicator]);
    EXPECT_EQ(view->ShownTooltipAt({50, 10}), "Call director");
    EXPECT_EQ(view->Button()->TooltipText(), "Call director");

    page.DeleteAllPageObjects();
    // The view counted itself on the record when it was read, and must take that back when it
    // goes.
    EXPECT_EQ(Director().GetViewCount(), 0);
}

TEST_F(CallDirViewTest, PicturesOfTheCallStateTheOffHookFlagAndThePatch)
{
    CallDirView* view = Read();
    ASSERT_NE(view, nullptr);
    CallDirDb& director = Director();
    // States 2 and 3 share one picture.
    const std::pair<int, int> calls[] = {{0, 423}, {1, 424}, {2, 425}, {3, 425}};
    for (const auto& [state, slot] : calls) {
        director.m_line = state;
        view->Update(6);
        EXPECT_EQ(view->Button()->Metafile(), StoredPicture(slot)) << "call state " << state;
    }

    PictureStatic* patch = view->Indicator(CallDirView::kPatch);
    // Shown and hidden values are mixed, so that hiding follows a visible picture: 2 shows one and
    // 0 must take it away. Values 7 and 12 both lie 442 below their slots, while 13 is past the
    // last one and hides the indicator, as 1 does.
    const std::pair<int, int> patches[] = {{2, 448}, {0, -1}, {3, 269}, {7, 449}, {12, 454}, {13, -1}, {1, -1}};
    for (const auto& [value, slot] : patches) {
        director.m_lampCode = value;
        view->Update(0);
        EXPECT_EQ(patch->isHidden(), slot < 0) << "patch value " << value;
        if (slot >= 0)
            EXPECT_EQ(patch->Picture(), StoredPicture(slot)) << "patch value " << value;
    }

    PictureStatic* offHook = view->Indicator(CallDirView::kOffHook);
    director.m_state = 1;
    view->Update(1);
    EXPECT_FALSE(offHook->isHidden());
    EXPECT_EQ(offHook->Picture(), StoredPicture(435));
    director.m_state = 0;
    view->Update(1);
    EXPECT_TRUE(offHook->isHidden());

    test_util::LogCapture log;
    // No record is bound, so the update must log the failed check and return. The whole log is
    // compared, which also shows that making the view logs nothing.
    CallDirView unbound(&page, &sizeInfo);
    unbound.UpdateOffHookIndicator();
    EXPECT_EQ(log.texts(), std::vector<std::string>{"verify(pDbase) failure"});
}

TEST_F(CallDirViewTest, SpaceHeldOnTheButtonKeysTheCallDirectorOnceAndAQuickPressIsRefused)
{
    CallDirView* view = Focused();
    ASSERT_NE(view, nullptr);
    MetafileButton* button = view->Button();

    Key(button, QEvent::KeyPress);
    for (int repeat = 0; repeat < 3; ++repeat)
        Key(button, QEvent::KeyPress, true);
    // One frame for four presses: the three auto-repeats send nothing. The last byte is 1 for down
    // and 0 for up.
    EXPECT_EQ(link.Take(), (Frames{{0x2F, 0x01, 0x01}}));
    // The held type is 1 for the keyboard and 2 for the mouse, as the mouse press further down
    // shows.
    EXPECT_EQ(HeldButtonType_G, 1);
    EXPECT_TRUE(view->IsButtonHeld());
    Key(button, QEvent::KeyRelease, true);
    EXPECT_TRUE(link.Take().empty()) << "an auto-repeat release: the key is still down";
    Key(button, QEvent::KeyRelease);
    EXPECT_EQ(link.Take(), (Frames{{0x2F, 0x01, 0x00}}));
    EXPECT_EQ(HeldButtonType_G, 0);
    EXPECT_EQ(services.log.Take(),
        (std::vector<std::string>{
            "WriteEvent(\"Button Down\", \"Call Dir\")", "WriteEvent(\"Button Up\", \"Call Dir\")"}));

    // The keyboard and the mouse are both tried inside the lock, and neither press nor release may
    // send a frame.
    clock.Advance(150);
    Key(button, QEvent::KeyPress);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    Key(button, QEvent::KeyRelease);
    EXPECT_TRUE(link.Take().empty()) << "150 ms after the release";
    EXPECT_EQ(HeldButtonType_G, 0);

    // The time adds up to 200 ms since the accepted release. That the press now works also shows
    // that the refused tries at 150 ms did not start the lock again.
    clock.Advance(50);
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(link.Take(), (Frames{{0x2F, 0x01, 0x01}})) << "200 ms after";
    EXPECT_EQ(HeldButtonType_G, 2);
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(link.Take(), (Frames{{0x2F, 0x01, 0x00}}));
}

TEST_F(CallDirViewTest, AHeldButtonThatLosesTheFocusStopsTheCallDirector)
{
    CallDirView* view = Focused();
    ASSERT_NE(view, nullptr);
    MetafileButton* button = view->Button();
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(link.Take(), (Frames{{0x2F, 0x01, 0x01}}));

    // A child of the same page, so the focus moves while the window stays active: the button must
    // react to its own loss of focus, not to the window's.
    QWidget elsewhere(&page);
    elsewhere.setFocusPolicy(Qt::StrongFocus);
    elsewhere.show();
    elsewhere.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(link.Take(), (Frames{{0x2F, 0x01, 0x00}}));
    EXPECT_FALSE(view->IsButtonHeld());
    EXPECT_EQ(HeldButtonType_G, 0);
    // The mouse button is still down as far as the test goes; this late release finds nothing held
    // and must not send a second stop.
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(link.Take().empty()) << "the release after it sends nothing more";
}

TEST_F(CallDirViewTest, AViewThatGoesWhileItsButtonIsHeldStopsTheCallDirector)
{
    CallDirView* view = Focused();
    ASSERT_NE(view, nullptr);
    MetafileButton* button = view->Button();
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(link.Take(), (Frames{{0x2F, 0x01, 0x01}}));
    // Deletes the view and its button in mid-press. `view` and `button` dangle from here on, so no
    // mouse release follows; the stop frame has to come from the teardown itself.
    page.DeleteAllPageObjects();
    EXPECT_EQ(link.Take(), (Frames{{0x2F, 0x01, 0x00}}));
    EXPECT_EQ(HeldButtonType_G, 0) << "the other views take input again";
}

}  // namespace

}  // namespace call_dir_view_test
