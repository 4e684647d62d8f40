// The splash window (its picture and notice, what closes it and when the closing callback runs),
// the help pages chosen for the active form or dialog with the once-per-run warnings, and the
// help-text dialog of the connection tools.
#include "platform/message_target.h"
#include "support/widgets/controlid.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/child_view.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/help_info_dlg.h"
#include "zorm/shell/splash_wnd.h"
#include "zorm/shell/zorm_help.h"
#include "support/widgets/help_browser.h"
#include "test_view_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace splash_help_test {

namespace {

// ---------------------------------------------------------------------------------------------
// The splash window

// A main window behind the splash: an edit with the focus and a button.
class Behind : public QWidget {
public:
    // The window is shown and the edit focused at once, so a test can send keys straight away. The
    // button counts presses and not clicks, because the tests send a mouse press without its
    // release, and a click needs both.
    Behind()
    {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        button = new QPushButton(QStringLiteral("Behind"), this);
        layout->addWidget(edit);
        layout->addWidget(button);
        connect(button, &QPushButton::pressed, this, [this] { ++buttonPresses; });
        resize(400, 200);
        show();
        edit->setFocus();
    }
    QLineEdit* edit;
    QPushButton* button;
    int buttonPresses = 0;
};

// The splash window keeps its state in statics of SplashWnd, so the fixture has to leave them as
// it would like to find them: no window, no callback, disabled.
class SplashTest : public ::testing::Test {
protected:
    SplashTest()
    {
        // The callback notes whether the window was already deleted when it ran, which the
        // QPointer shows by being null. It captures the fixture, so it must not stay installed
        // after the fixture is gone.
        SplashWnd::SetOnClosed([this] {
            ++closedCalls;
            windowGoneAtCallback = window.isNull();
        });
    }
    // The order matters. The window is hidden and its deletion and queued work are run while the
    // callback and the members it writes to still exist; then the callback is removed. Removed too
    // late, it could write to a destroyed fixture.
    ~SplashTest() override
    {
        SplashWnd::HideSplashScreen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        SplashWnd::SetOnClosed(nullptr);
        SplashWnd::EnableSplashScreen(false, false);
    }

    // Shows the splash over the main window; false when it did not come.
    bool Show(bool connectOnClose)
    {
        // Enabling comes before showing, since a disabled splash does not appear. With
        // connectOnClose the splash closes by itself after a delay and runs the callback; without
        // it, it waits for a press and runs none.
        SplashWnd::EnableSplashScreen(true, connectOnClose);
        SplashWnd::ShowSplashScreen(&behind);
        window = SplashWnd::Current();
        return SplashWnd::IsShown() && window && window->isVisible();
    }

    // Lets the window's deletion and what it queued run.
    static void Settle()
    {
        // The first call deletes the window, and the second runs what that deletion queued, such
        // as the closing callback. The other way round, the callback could still be waiting when a
        // test counts it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    Behind behind;
    QPointer<SplashWnd> window;
    int closedCalls = 0;
    bool windowGoneAtCallback = false;
};

// Follows a splash nobody touches: placement, the single-shot timer, a repeated show, and the
// callback, which must come once and after the window is deleted.
TEST_F(SplashTest, ShowsTheCentredPictureAndClosesAfterItsDelayThenConnects)
{
    ASSERT_TRUE(Show(true));
    EXPECT_EQ(window->size(), QSize(kSplashWidth, kSplashHeight));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->isWindow());
    const QRect screen = behind.screen()->availableGeometry();
    // Centring uses whole pixels, so an odd difference in size leaves half a pixel over in each
    // direction. A total distance of up to 2 pixels is accepted for that. The area used leaves out
    // task bars and the like.
    EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 2);
    SaveScreenshot(*window, "splash");

    const QTimer& timer = window->CloseTimer();
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(timer.isSingleShot());
    EXPECT_EQ(timer.interval(), 1500);

    // A second show while it is up keeps the one window.
    SplashWnd::ShowSplashScreen(&behind);
    EXPECT_EQ(SplashWnd::Current(), window.data());
    EXPECT_EQ(closedCalls, 0);

    // Runs the event loop and returns as soon as the callback has come, normally soon after the
    // 1500 ms delay. The 10 seconds are an upper limit for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([this] { return closedCalls > 0; }, 10000));
    EXPECT_EQ(closedCalls, 1);
    EXPECT_TRUE(windowGoneAtCallback);
    EXPECT_FALSE(SplashWnd::IsShown());
}

// A press closes the splash in two steps: the window hides and its timer stops at once, and the
// deletion and the callback follow when events are next handled. The press itself is swallowed, so
// neither the edit nor the button sees it.
TEST_F(SplashTest, FirstPressClosesItAtOnceAndGoesNoFurther)
{
    struct Case {
        const char* name;
        std::function<void(Behind&)> press;
    };
    // The presses go to the widgets behind the splash and not to the splash itself, so it has to
    // catch input meant for other widgets of the program.
    const Case cases[] = {
        {"key", [](Behind& b) { QTest::keyClick(b.edit, Qt::Key_X); }},
        {"left button", [](Behind& b) { QTest::mousePress(b.button, Qt::LeftButton); }},
        {"right button", [](Behind& b) { QTest::mousePress(b.button, Qt::RightButton); }},
        {"middle button", [](Behind& b) { QTest::mousePress(b.button, Qt::MiddleButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same fixture serves all the cases, so the counters and the edit are reset and a new
        // splash is shown for each.
        closedCalls = 0;
        behind.edit->clear();
        behind.buttonPresses = 0;
        ASSERT_TRUE(Show(true));

        c.press(behind);
        EXPECT_FALSE(SplashWnd::IsShown());
        // The window can still be read here because its deletion is deferred. After Settle() the
        // pointer is null, so these checks cannot move below it.
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(window->CloseTimer().isActive());
        EXPECT_EQ(behind.edit->text(), QString());
        EXPECT_EQ(behind.buttonPresses, 0);
        // The connection waits until the window is gone.
        EXPECT_EQ(closedCalls, 0);
        Settle();
        EXPECT_EQ(closedCalls, 1);
        EXPECT_TRUE(windowGoneAtCallback);
        QTest::mouseRelease(behind.button, Qt::LeftButton);
    }
    // With the splash gone the keys reach the window again.
    QTest::keyClick(behind.edit, Qt::Key_Y);
    EXPECT_EQ(behind.edit->text(), QStringLiteral("y"));
}

// Without connectOnClose the timer never starts, so a press is what closes the splash. The press
// is swallowed here too, but no connection follows it.
TEST_F(SplashTest, WithoutConnectOnCloseItWaitsForAPressAndRunsNoCallback)
{
    ASSERT_TRUE(Show(false));
    EXPECT_FALSE(window->CloseTimer().isActive());
    QTest::keyClick(behind.edit, Qt::Key_X);
    EXPECT_FALSE(SplashWnd::IsShown());
    Settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(closedCalls, 0);
    EXPECT_EQ(behind.edit->text(), QString());
}

// Hiding when nothing was shown must be harmless. In particular it must not run the callback, even
// though connectOnClose is set.
TEST_F(SplashTest, DisabledItShowsNothing)
{
    SplashWnd::EnableSplashScreen(false, true);
    SplashWnd::ShowSplashScreen(&behind);
    EXPECT_FALSE(SplashWnd::IsShown());
    EXPECT_EQ(SplashWnd::Current(), nullptr);
    SplashWnd::HideSplashScreen();
    Settle();
    EXPECT_EQ(closedCalls, 0);
}

// The splash is a child of the window it is shown over and dies with it. That is not a close by
// the user or the timer, so no connection may start.
TEST_F(SplashTest, WindowDestroyedWithItsParentRunsNoCallback)
{
    auto* parent = new QWidget;
    SplashWnd::EnableSplashScreen(true, true);
    SplashWnd::ShowSplashScreen(parent);
    window = SplashWnd::Current();
    ASSERT_TRUE(window);
    delete parent;
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(SplashWnd::IsShown());
    // The splash must also stop catching input when it is destroyed this way. If it went on, this
    // key would be swallowed and the edit would stay empty.
    QTest::keyClick(behind.edit, Qt::Key_X);
    Settle();
    EXPECT_EQ(closedCalls, 0);
    EXPECT_EQ(behind.edit->text(), QStringLiteral("x"));
}

TEST(SplashNoticeTest, NoticeEndsAt485By280AndMustStayWithinItsCorner)
{
    struct Case {
        QSize text;
        std::optional<QRect> rect;
    };
    // The notice is placed by its lower right end. For 300 x 12 that gives x = 485 - 300 = 185 and
    // y = 280 - 12 = 268. The corner is 450 wide and 75 high, so 450 x 75 begins exactly at 35,
    // 205, while one pixel more either way gives 34 or 204 and no rectangle.
    const Case cases[] = {
        {{300, 12}, QRect(185, 268, 300, 12)},
        {{450, 75}, QRect(35, 205, 450, 75)},  // just fits
        {{451, 12}, std::nullopt},             // would begin left of x = 35
        {{100, 76}, std::nullopt},             // would begin above y = 205
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.width() << "x" << c.text.height());
        EXPECT_EQ(LegalNoticeRect(c.text), c.rect);
    }
}

// Whether the pictures differ outside `inside`, and inside it.
struct Difference {
    bool outside = false;
    bool inside = false;
};
// Compares pixel by pixel over the size of the first picture, so both must have the same size. The
// conditional picks which of the two flags a differing pixel sets; pixels on the edge of the
// rectangle count as inside.
Difference Compare(const QImage& before, const QImage& after, const QRect& inside)
{
    Difference difference;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                (inside.contains(x, y) ? difference.inside : difference.outside) = true;
    return difference;
}

// Draws one notice that fits and one that does not. The first may touch pixels within the corner
// alone; the second must leave the whole picture as it was and log why.
TEST(SplashNoticeTest, NoticeIsDrawnInItsCornerOrNotAtAllAndLogged)
{
    QImage blank(kSplashWidth, kSplashHeight, QImage::Format_RGB32);
    // 3780 dots per metre is 96 dots per inch. Fixing it makes a font given in points come out at
    // the same pixel size whatever the screen, and the fit depends on that size.
    blank.setDotsPerMeterX(3780);
    blank.setDotsPerMeterY(3780);
    blank.fill(Qt::black);
    // The same limits as in the rectangle test: from 35, 205 to 485, 280, which is 450 x 75.
    const QRect corner(35, 205, 485 - 35, 280 - 205);

    QImage drawn = blank;
    {
        // The inner block ends the painter before the picture is compared, so that all drawing has
        // reached the image.
        QPainter painter(&drawn);
        EXPECT_TRUE(DrawLegalNotice(painter, QStringLiteral("Copyright (C) Kestrova.")));
    }
    const Difference fits = Compare(blank, drawn, corner);
    EXPECT_TRUE(fits.inside);
    EXPECT_FALSE(fits.outside);

    // Captured from here on, after the notice that fits, so that the message found below comes
    // from the one that is refused.
    const test_util::LogCapture log;
    QImage tooWide = blank;
    {
        QPainter painter(&tooWide);
        EXPECT_FALSE(DrawLegalNotice(painter, QString(90, QLatin1Char('W'))));
    }
    // The refusal comes before any drawing: not even part of the text may be left on the picture.
    EXPECT_EQ(tooWide, blank);
    EXPECT_TRUE(log.contains("does not fit"));

    // The program's own notice fits, so its picture logs nothing.
    const test_util::LogCapture quiet;
    EXPECT_EQ(SplashImage().size(), QSize(kSplashWidth, kSplashHeight));
    EXPECT_FALSE(quiet.contains("does not fit"));
}

// ---------------------------------------------------------------------------------------------
// Help

class HelpTest : public ::testing::Test {
protected:
    HelpTest() { area.resize(500, 300); }
    // The browser is a program-wide setting and points at a member of this fixture, so the old one
    // is put back before that member is destroyed.
    ~HelpTest() override { SetHelpBrowser(previousBrowser); }

    // The help folder holding these pages.
    void Pages(std::initializer_list<const char*> names)
    {
        // The folder is created here and not by the fixture, so a test that has not called Pages
        // runs without a help folder. Calling it for a folder that exists is fine.
        std::filesystem::create_directories(folder);
        for (const char* name : names)
            test_util::write_file(folder + "/" + name, "<html></html>");
    }
    // The names of the pages opened, in order.
    std::vector<std::string> Opened() const
    {
        std::vector<std::string> names;
        // A page from the help folder is listed by its file name. Anything else is listed as its
        // whole address, so a page opened from the wrong place fails the comparison and shows
        // where it came from.
        for (const QUrl& page : opened)
            names.push_back(page.isLocalFile() && page.toLocalFile().startsWith(QString::fromStdString(folder + "/"))
                                ? page.fileName().toStdString()
                                : page.toString().toStdString());
        return names;
    }
    // The ids of the boxes shown, each checked to be a warning that closes itself as cancelled.
    std::vector<unsigned> Warnings() const
    {
        std::vector<unsigned> ids;
        for (const RecordingFrame::Box& box : frame.Boxes()) {
            EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
            EXPECT_EQ(box.autoResult, 2);
            ids.push_back(box.stringId);
        }
        return ids;
    }
    // A child window of the area hosting a view of that class, made active.
    CChildFrame* OpenView(const std::string& className)
    {
        // The area takes over the child window and deletes it, so the pointer is good while the
        // area lives. Both tests that use this show the area first.
        auto* child = new CChildFrame(new TestView(className, false));
        area.addSubWindow(child);
        child->show();
        area.setActiveSubWindow(child);
        return child;
    }

    test_util::ScratchFolder scratch{"zorm-help"};
    // Declared after the scratch folder it lies in and before `help`, which is built from it. The
    // members below depend on this order as well.
    const std::string folder = scratch / kZormHelpFolderName;
    // The browser records the pages it is asked for and answers `browserOpens`.
    struct RecordingBrowser : HelpBrowser {
        bool Open(const QUrl& page) override
        {
            // Recorded before answering, so a refused page still counts as asked for. The test of
            // a refusing browser relies on that.
            opened.push_back(page);
            return opens;
        }
        std::vector<QUrl> opened;
        bool opens = true;
    };
    RecordingBrowser browser;
    // Installs the recording browser and keeps the one it replaces. The browser must therefore be
    // declared above this line.
    HelpBrowser* previousBrowser = SetHelpBrowser(&browser);
    std::vector<QUrl>& opened = browser.opened;
    ZormHelp help{folder};
    RecordingFrame frame;
    QMdiArea area;
};

// Follows F1 through both steps: the view's class name gives the id 335, and the id gives
// topic9.html. The page must be a local file and no box may appear.
TEST_F(HelpTest, F1InTheActiveFormOpensItsTopicPage)
{
    Pages({"index.html", "topic9.html"});
    area.show();
    OpenView("FViewPA");
    const int id = GetActiveHelpId(&area);
    EXPECT_EQ(id, 335);
    help.WinHelp(id);
    EXPECT_EQ(Opened(), std::vector<std::string>{"topic9.html"});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened.front().isLocalFile());
    EXPECT_TRUE(frame.Boxes().empty());
}

TEST_F(HelpTest, IdsChooseTheirPageOrTheDefaultPage)
{
    Pages({"index.html", "topic9.html", "topic48.html"});
    struct Case {
        const char* name;
        std::function<void(ZormHelp&)> ask;
        const char* page;
    };
    // The id 335 leads to topic9.html and 396 to topic48.html. With 0x20000 added the high bits
    // are dropped and 396 still counts, but with 0x40000 the id goes to the default page whatever
    // its low bits are. Id 128 is the frame's own and passes the question on to the active form.
    // ShowTopic takes the topic number itself, with 0 for the default page.
    const Case cases[] = {
        {"form id", [](ZormHelp& h) { h.WinHelp(335); }, "topic9.html"},
        {"high bits outside the non-client band", [](ZormHelp& h) { h.WinHelp(0x20000 | 396); }, "topic48.html"},
        {"non-client band", [](ZormHelp& h) { h.WinHelp(0x40000 | 335); }, "index.html"},
        {"id of the default page", [](ZormHelp& h) { h.WinHelp(100); }, "index.html"},
        {"frame id answers the active form",
         [](ZormHelp& h) {
             // The active form's id is handed over in HelpWindows, so this case needs no real
             // window.
             HelpWindows windows;
             windows.activeHelpId = 335;
             h.WinHelp(128, windows);
         },
         "topic9.html"},
        {"topic 0", [](ZormHelp& h) { h.ShowTopic(0); }, "index.html"},
        {"topic", [](ZormHelp& h) { h.ShowTopic(48); }, "topic48.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        c.ask(help);
        EXPECT_EQ(Opened(), std::vector<std::string>{c.page});
    }
    // Going to the default page by choice is not an error, so none of these cases may warn.
    EXPECT_TRUE(frame.Boxes().empty());
}

// Three ways to miss a topic page: id 335, whose page is not there, an id with no topic, and a
// topic number without a file. The reader gets the default page each time, but the warning comes
// once, as the same ZormHelp remembers having given it.
TEST_F(HelpTest, MissingTopicPageShowsTheDefaultPageAndSaysSoOnce)
{
    Pages({"index.html"});
    help.WinHelp(335);
    help.WinHelp(999);  // an id without a topic
    help.ShowTopic(9);
    EXPECT_EQ(Opened(), (std::vector<std::string>{"index.html", "index.html", "index.html"}));
    EXPECT_EQ(Warnings(), std::vector<unsigned>{kHelpContextMissingId});
}

// The first two calls find no folder, and the third finds a folder with neither the page asked for
// nor a default page. Nothing can be shown, so the browser is not asked at all. The one warning
// covers all three calls.
TEST_F(HelpTest, MissingFolderOrDefaultPageIsReportedOnce)
{
    help.WinHelp(335);
    help.ShowTopic(0);
    EXPECT_TRUE(opened.empty());
    // A folder without its default page is no better, and is not reported again.
    Pages({"topic8.html"});
    help.ShowTopic(9);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Warnings(), std::vector<unsigned>{kHelpFileErrorId});
}

TEST_F(HelpTest, RefusingBrowserOrUnknownFolderShowsNothing)
{
    Pages({"index.html", "topic9.html"});
    struct Case {
        const char* name;
        std::string folder;
        bool browserOpens;
        bool browserAsked;
    };
    // browserAsked separates the two failures: in the first the page is found and the browser
    // turns it down, in the second the request never gets that far. The user sees the same warning
    // for both.
    const Case cases[] = {
        {"browser refuses", folder, false, true},
        {"program folder unknown", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.ClearBoxes();
        opened.clear();
        browser.opens = c.browserOpens;
        // A new ZormHelp for each case, since one that has already warned would stay quiet and the
        // second case would find no box.
        ZormHelp other(c.folder);
        other.WinHelp(335);
        EXPECT_EQ(!opened.empty(), c.browserAsked);
        EXPECT_EQ(Warnings(), std::vector<unsigned>{kHelpFileErrorId});
    }
}

// Checks the order of precedence: a known active form comes first, then the active modal dialog,
// then 0 for no help id. A null area is allowed and means that there is no form to look at.
TEST_F(HelpTest, ActiveHelpIdIsTheActiveFormsElseTheModalDialogsElseNone)
{
    area.show();
    EXPECT_EQ(GetActiveHelpId(&area), 0);
    EXPECT_EQ(GetActiveHelpId(nullptr), 0);

    // The dialog's id is 561, the same number as its object name in the tests further down.
    HelpInfoDlg dialog(1, &area);
    dialog.open();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    EXPECT_EQ(GetActiveHelpId(&area), 561);
    EXPECT_EQ(GetActiveHelpId(nullptr), 561);

    // A form the program does not know has no id: the dialog's counts.
    OpenView("FViewUnknown");
    EXPECT_EQ(GetActiveHelpId(&area), 561);
    OpenView("FViewPA");
    // The dialog is still open and modal here, so this shows the known form winning over it.
    EXPECT_EQ(GetActiveHelpId(&area), 335);

    dialog.reject();
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    // The child windows stay open but none is active any more. An open form alone gives no id.
    area.setActiveSubWindow(nullptr);
    EXPECT_EQ(GetActiveHelpId(&area), 0);
}

// ---------------------------------------------------------------------------------------------
// The help-text dialog

const char* const kDisplayHelp =
    "Display Connections is a tool to display and/or modify audio connections on the ZUR.  This can be done "
    "according to 'Normal' connections (Digital Switch with DSP buses) or according to 'DSP only' connections "
    "(input and ouptut on the DSP chip).  Using 'Normal' allows the connections database on the 860 to stay "
    "synchronised with the DSP.\r\n"
    "\r\n"
    "There are two types of connections: single or conference.  A single connection is when a source is connected "
    "to a single destination.  The DSP is involved when the gain is other than 0 dB, and in conference connections "
    "which contains more than two entities (including tones and VoxDectect).  Conferences are maintained at the DSP "
    "but controlled by the 860.\r\n"
    "\r\n"
    "On the digital switch, a source may have multiple destinations; however each destination can only have one "
    "source.  The DSP allows multiple sources to multiple destinations.  Each bus has its own range of timeslots.\r\n"
    "\r\n"
    "Here are the steps to list connections:\r\n"
    "   1 - Select a console.\r\n"
    "   2 - Select the direction.\r\n"
    "       -> 'Destination' : connections to the given bus and timeslot\r\n"
    "       -> 'Source' : connections from the given bus and timeslot\r\n"
    "       -> 'Both' : connections to and from the given bus and timeslot\r\n"
    "       -> 'List All' : list all audio connections\r\n"
    "   3 - Select the connection type.\r\n"
    "   4 - Select a bus.\r\n"
    "   5 - Enter a timeslot for the given bus.\r\n"
    "   6 - Click the 'Get List' button.\r\n"
    "\r\n"
    "All the connections received from this request will populate the table below with the following information: "
    "Source bus, Source timeslot, Destination bus, Destination timeslot and the Gain.\r\n"
    "\r\n"
    "To clear the list simply click the 'Clear List' button.\r\n"
    "\r\n"
    "Pressing the 'Debug Connection' button will open the Modify Connection dialog.  If a connection was highlighted "
    "in the connections list, its information will be transfered to the modify dialog otherwise the default values "
    "are used.";

// Both texts are compared with the program's character for character, line ends included, so a
// change of wording there has to be made here as well.
const char* const kModifyHelp =
    "This dialog allows us to add, modify or delete connections.\r\n"
    "\r\n"
    "Here are the steps to add a connection:\r\n"
    "   1 - Select the 'Connect' operation type.\r\n"
    "   2 - Select the connection type.\r\n"
    "   3 - Select the source bus and timeslot.\r\n"
    "   4 - Select the destination bus and timeslot.\r\n"
    "   5 - Select the gain.\r\n"
    "   6 - Click OK.\r\n"
    "\r\n"
    "If there is already a connection between these timeslots, this will modify the gain of the existing "
    "connection.\r\n"
    "\r\n"
    "Here are the steps to delete a connection:\r\n"
    "   1 - Select the 'Disconnect' operation type.\r\n"
    "   2 - Select the connection type.\r\n"
    "   3 - Select the source bus and timeslot.\r\n"
    "   4 - Select the destination bus and timeslot.\r\n"
    "   5 - Click OK.";

// The tool number picks the text: 1 and 2 have their own, and the numbers on either side, 0 and 3,
// get the fallback sentence instead of an empty window.
TEST(HelpInfoDlgTest, ShowsTheTextOfItsToolReadOnly)
{
    struct Case {
        int tool;
        const char* text;
    };
    const Case cases[] = {
        {1, kDisplayHelp},
        {2, kModifyHelp},
        {3, "Desired information is unavailable."},
        {0, "Desired information is unavailable."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        EXPECT_EQ(HelpInfoText(c.tool), c.text);
        HelpInfoDlg dialog(c.tool);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("561"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Help and Information"));
        const auto* edit = FindControl<QPlainTextEdit>(dialog, HelpInfoDlg::IDC_HELP_INFO_EDIT);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isReadOnly());
        // The edit keeps its lines separated by a single \n, so the \r\n of the source text is
        // replaced before comparing.
        EXPECT_EQ(edit->toPlainText(), QString::fromLatin1(c.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // The button labelled Done carries the cancel id, which is why closing with it counts as
        // rejected in the next test.
        EXPECT_EQ(FindControl<QPushButton>(dialog, IDCANCEL)->text(), QStringLiteral("Done"));
    }
}

// Done and Escape must take the same path: the dialog hides, its result is Rejected and the target
// receives one message.
TEST(HelpInfoDlgTest, DoneAndEscapeTellTheParentAndCancel)
{
    QWidget parent;
    parent.resize(700, 500);
    parent.show();
    struct Case {
        const char* name;
        std::function<void(HelpInfoDlg&)> close;
    };
    const Case cases[] = {
        {"Done", [](HelpInfoDlg& d) { FindControl<QPushButton>(d, IDCANCEL)->click(); }},
        {"Escape", [](HelpInfoDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh queue for each case, so a leftover message cannot pass for this one's. It is
        // declared before the dialog that points to it and so outlives it.
        platform::QueueMessageTarget target;
        HelpInfoDlg dialog(1, &parent, &target);
        // open() returns at once, whereas exec() would wait here for the dialog to close and the
        // test could never press the button.
        dialog.open();
        if (std::string(c.name) == "Done")
            SaveScreenshot(dialog, "help_info_dlg");
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(target.Take(), (platform::PostedMessage{0x40B, 0, 0}));
        // Nothing more may be waiting: closing tells the parent once and not twice.
        EXPECT_EQ(target.Size(), 0u);
    }
    // Without a target for the parent the dialog still closes.
    HelpInfoDlg alone(2, &parent);
    alone.open();
    FindControl<QPushButton>(alone, IDCANCEL)->click();
    EXPECT_FALSE(alone.isVisible());
}

}  // namespace

}  // namespace splash_help_test
