/*
 * Checks how a message box turns its type word into buttons, icon, default button and answer, and
 * how boxes open, nest, time out and close. Two tests put tables of cases through plain style
 * functions; the others use a fixture that installs a fake shell and two program strings. A show
 * call blocks until its box has ended, so a test first queues a callback with WhenShown, then
 * shows the box, and the callback inspects and ends it from inside the modal loop. The open boxes
 * are shared through OpenMessageBoxes_G, newest first.
 */
#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/messageboxicons.h"
#include "support/widgets/messageboxstyle.h"
#include "support/widgets/programdialogs.h"
#include "support/widgets/shellservices.h"
#include "testing/widgets/screenshot.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/controls/message_box_style.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace message_box_test {

namespace {

// The place in the program's dialog order the tests' dialog opened over a box takes.
constexpr int kDialogOverBoxPlace = 2;

// The type word is read digit by digit: the lowest hex digit picks the button set, the next the
// icon, the third the default button, and the top one the layout bits. A lowest digit outside the
// known sets falls back to OK alone, and no icon digit at all gives the warning icon.
TEST(MessageBoxStyle, FlagsChooseTheButtonsIconDefaultAndFitting)
{
    struct Case {
        unsigned type;
        std::vector<int> buttons;
        MessageBoxIcon icon;
        int defaultButton;
        // True in the rows whose box has more than the OK button: a box with OK alone offers no
        // close command.
        bool closeCommand;
        bool fits;
    };
    // Traced for 0x123: 3 gives Yes, No and Cancel, 0x20 the question icon, and 0x100 makes the
    // second button the default, which is No. With 0x141 the set is OK and Cancel, so the same
    // 0x100 makes Cancel the default.
    const Case cases[] = {
        {0x123, {IDYES, IDNO, IDCANCEL}, MessageBoxIcon::Question, IDNO, true, true},
        {0x203, {IDYES, IDNO, IDCANCEL}, MessageBoxIcon::Warning, IDCANCEL, true, true},
        {0x5, {IDOK}, MessageBoxIcon::Warning, IDOK, false, true},
        {0x2, {IDOK}, MessageBoxIcon::Warning, IDOK, false, true},
        {0x10, {IDOK}, MessageBoxIcon::Error, IDOK, false, true},
        {0x11, {IDOK, IDCANCEL}, MessageBoxIcon::Error, IDOK, true, true},
        {0x141, {IDOK, IDCANCEL}, MessageBoxIcon::Information, IDCANCEL, true, true},
        {0x34, {IDYES, IDNO}, MessageBoxIcon::Warning, IDYES, true, true},
        // The third button is the default in a Yes/No/Cancel box only.
        {0x224, {IDYES, IDNO}, MessageBoxIcon::Question, IDYES, true, true},
        {0x104, {IDYES, IDNO}, MessageBoxIcon::Warning, IDNO, true, true},
        // Bits 0x300 together choose no button: the first stays the default.
        {0x303, {IDYES, IDNO, IDCANCEL}, MessageBoxIcon::Warning, IDYES, true, true},
        {0xC040, {IDOK}, MessageBoxIcon::Information, IDOK, false, false},
        {0x8000, {IDOK}, MessageBoxIcon::Warning, IDOK, false, true},
        {0x4000, {IDOK}, MessageBoxIcon::Warning, IDOK, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
        const std::uint32_t style = MessageBoxStyleOf(c.type);
        EXPECT_EQ(ShownButtonsOf(style), c.buttons);
        EXPECT_EQ(IconOf(style), c.icon);
        EXPECT_EQ(DefaultButtonOf(style), c.defaultButton);
        EXPECT_EQ(HasCloseCommand(style), c.closeCommand);
        // The no-fit bit needs both 0x8000 and 0x4000. The rows with just one of them still fit,
        // and 0xC040, which has both, does not.
        EXPECT_EQ((style & MBD_NOFIT) == 0, c.fits);
    }
}

// An automatic result is translated to the box's own set: OK and Yes stand in for each other, No
// becomes Cancel where there is no No, and Cancel becomes No in a Yes/No box. IDCLOSE passes
// unchanged, and the values 3, 0 and -1 are treated like Cancel. An OK box still answers IDCANCEL
// for No, although it shows no Cancel button.
TEST(MessageBoxStyle, AutomaticResultsAreButtonsTheBoxShows)
{
    struct Case {
        int autoResult;
        unsigned type;
        int result;
    };
    const Case cases[] = {
        {IDOK, 0x4, IDYES},       {IDOK, 0x3, IDYES},       {IDOK, 0x1, IDOK},      {IDOK, 0x0, IDOK},
        {IDYES, 0x1, IDOK},       {IDYES, 0x0, IDOK},       {IDYES, 0x4, IDYES},    {IDYES, 0x3, IDYES},
        {IDNO, 0x0, IDCANCEL},    {IDNO, 0x1, IDCANCEL},    {IDNO, 0x4, IDNO},      {IDNO, 0x3, IDNO},
        {IDCLOSE, 0x0, IDCLOSE},  {IDCLOSE, 0x4, IDCLOSE},  {IDCANCEL, 0x4, IDNO},  {IDCANCEL, 0x3, IDCANCEL},
        {IDCANCEL, 0x0, IDCANCEL}, {3, 0x4, IDNO},          {0, 0x1, IDCANCEL},     {-1, 0x3, IDCANCEL},
        // A value outside the button sets reads as OK alone.
        {IDYES, 0x5, IDOK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoCloseResult(c.type, c.autoResult), c.result)
            << "automatic result " << c.autoResult << ", type " << c.type;
}

// Stands in for the main frame. The tests set its window and modal flag directly and read back how
// often a box ended the modal state.
class FakeShell : public ShellServices {
public:
    QWidget* MainWindow() override { return mainWindow; }
    QRect LastNormalRect() override { return {}; }
    bool InModalState() override { return modal; }
    void EndModalState() override
    {
        modal = false;
        ++endModalCalls;
    }
    void RepaintAfterMessageBox() override {}

    // Borrowed, not owned. Null plays a program that has no main window.
    QWidget* mainWindow = nullptr;
    bool modal = false;
    int endModalCalls = 0;
};

// Gives each test a fresh shell and main window. Both are members, so the pointers handed out in
// SetUp stay valid until TearDown has withdrawn them.
class ZormMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_shell.mainWindow = &m_mainWindow;
        SetShellServices(&m_shell);
        // Only these two ids have a text, which lets a test use another id, such as 9999, as a
        // missing string.
        StringTable::Program().Set({{491, "The system database is about to be downloaded.\n"
                                          "All affected windows will be closed."},
                                    {458, "All modifications will be lost! Are you sure you wish to close this "
                                          "window?"}});
    }
    void TearDown() override
    {
        // Boxes a failed test left behind are destroyed while the main window that may be their
        // parent still exists. The front is read afresh each round because destroying a box
        // changes the list.
        while (!OpenMessageBoxes_G.empty())
            DestroyMessageBox(OpenMessageBoxes_G.front());
        SetDialogParentFunction({});
        SetProgramDialogAt(kDialogOverBoxPlace, nullptr);
        SetShellServices(nullptr);
        StringTable::Program().Clear();
    }

    // Runs `whileOpen` on the newest box once its modal run shows it. A box still open a while
    // later is ended with -99, so that a fault fails the test instead of hanging it.
    static void WhenShown(const std::function<void(ZormMessageBoxDlg&)>& whileOpen)
    {
        // A zero timer fires once an event loop runs, which here is the loop inside the show call
        // that follows, so WhenShown must come before that call. The function is copied into the
        // timer because the caller's temporary is gone by then; what it captures by reference
        // lives on, as the show call blocks.
        QTimer::singleShot(0, [whileOpen] {
            auto* box = qobject_cast<ZormMessageBoxDlg*>(OpenMessageBoxes_G.front());
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isVisible());
            QPointer<ZormMessageBoxDlg> guarded(box);
            // With the box as context object the timer dies with it. The visibility test covers a
            // box that has ended but is not yet deleted, so that it is not ended a second time.
            QTimer::singleShot(20000, box, [guarded] {
                if (guarded && guarded->isVisible())
                    guarded->done(-99);
            });
            whileOpen(*box);
        });
    }

    static QPushButton* Button(const QWidget& box, int id) { return FindControl<QPushButton>(box, id); }

    // Lists ids in the fixed order of the loop, not in screen order, so expected lists must follow
    // Yes, No, Cancel, OK, Close. A box has to contain all five buttons, hidden or not, since the
    // lookup result is used without a null check.
    static std::vector<int> VisibleButtons(const QWidget& box)
    {
        std::vector<int> ids;
        for (int id : {IDYES, IDNO, IDCANCEL, IDOK, IDCLOSE})
            if (Button(box, id)->isVisible())
                ids.push_back(id);
        return ids;
    }

    FakeShell m_shell;
    QWidget m_mainWindow;
};

// Enter must answer No, the default chosen by 0x100. The automatic result passed is Cancel, so an
// answer of No proves that the key ended the box.
TEST_F(ZormMessageBoxTest, AYesNoCancelQuestionFocusesNoAndIsPictured)
{
    std::vector<int> shown;
    QString focused;
    bool questionIcon = false;
    QString title;
    std::string picture;
    // Everything is read while the box is open and compared after the show call returns, when the
    // box may no longer be used.
    WhenShown([&](ZormMessageBoxDlg& box) {
        shown = VisibleButtons(box);
        QWidget* focus = box.focusWidget();
        focused = focus ? focus->objectName() : QString();
        // The expected picture is made at the box's own pixel ratio; otherwise the images would
        // differ on a scaled display even with the right icon.
        const QPixmap expected = MessageBoxIconPixmap(MessageBoxIcon::Question, 32, box.devicePixelRatioF());
        questionIcon = FindControl<QLabel>(box, MessageBoxDlg::IDC_ICON)->pixmap().toImage() == expected.toImage();
        title = box.windowTitle();
        picture = SaveScreenshot(box, "zorm_messagebox_yesnocancel");
        EXPECT_TRUE(Button(box, IDNO)->isDefault());
        QTest::keyClick(focus ? focus : &box, Qt::Key_Return);
    });
    const int result = ShowMessageBox(
        QStringLiteral("The configuration has been modified.\nDo you want to save the changes before you close it?"),
        0x123, IDCANCEL);
    EXPECT_EQ(result, IDNO);
    EXPECT_EQ(shown, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
    EXPECT_EQ(focused, QString::number(IDNO));
    EXPECT_TRUE(questionIcon);
    // No caption was passed, so the title is the program's default.
    EXPECT_EQ(title, QStringLiteral("ZORM"));
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_TRUE(OpenMessageBoxes_G.empty());
}

// Escape and the title bar are not the same answer: in a Yes/No box Escape gives No while closing
// the window gives IDCLOSE, and in a Yes/No/Cancel box Escape gives Cancel.
TEST_F(ZormMessageBoxTest, EachWayOfEndingABoxAnswersItsButton)
{
    struct Case {
        const char* what;
        unsigned type;
        std::function<void(ZormMessageBoxDlg&)> end;
        int result;
        bool closeCommand;
    };
    // These helpers return the action to run later, so the id or key is captured by value: the
    // helper's own parameter is gone when the box opens.
    const auto click = [](int id) {
        return [id](ZormMessageBoxDlg& box) { QTest::mouseClick(Button(box, id), Qt::LeftButton); };
    };
    const auto key = [](Qt::Key k) {
        return [k](ZormMessageBoxDlg& box) { QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, k); };
    };
    const auto closeWindow = [](ZormMessageBoxDlg& box) { box.close(); };
    const Case cases[] = {
        {"OK alone, Enter", 0x5, key(Qt::Key_Return), IDOK, false},
        {"Yes/No, Escape", 0x4, key(Qt::Key_Escape), IDNO, true},
        {"Yes/No, title bar", 0x4, closeWindow, IDCLOSE, true},
        {"Yes/No/Cancel, Escape", 0x3, key(Qt::Key_Escape), IDCANCEL, true},
        {"Yes/No/Cancel, Cancel", 0x3, click(IDCANCEL), IDCANCEL, true},
        {"Yes/No/Cancel, Yes", 0x3, click(IDYES), IDYES, true},
        {"OK/Cancel, title bar", 0x1, closeWindow, IDCLOSE, true},
        {"OK/Cancel, OK", 0x1, click(IDOK), IDOK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool closeButton = false;
        // One queued callback serves one box, so it is queued again for every case.
        WhenShown([&](ZormMessageBoxDlg& box) {
            closeButton = box.windowFlags().testFlag(Qt::WindowCloseButtonHint);
            c.end(box);
        });
        EXPECT_EQ(ShowMessageBox(QStringLiteral("Proceed?"), c.type, IDCANCEL), c.result);
        EXPECT_EQ(closeButton, c.closeCommand);
    }
}

// Three boxes are nested, each shown from the callback of the one before. Closing them all in the
// innermost callback lets the show calls return from the inside out, so inner is set first, then
// middle, then outer.
TEST_F(ZormMessageBoxTest, OpenBoxesNumberTheirTimersAndCloseAllEndsEachByItsAutomaticResult)
{
    std::vector<int> timerIds;
    int middle = 0;
    int inner = 0;
    WhenShown([&](ZormMessageBoxDlg&) {
        WhenShown([&](ZormMessageBoxDlg&) {
            WhenShown([&](ZormMessageBoxDlg&) {
                for (MessageBoxDlg* box : OpenMessageBoxes_G)
                    timerIds.push_back(box->TimerId());
                // Each box ends by its own translated result: No in an OK box gives Cancel, Yes in
                // an OK/Cancel box gives OK, and OK in a Yes/No box gives Yes.
                CloseAllMessageBoxes();
            });
            inner = ShowMessageBoxFromId(458, 0x0, IDNO, 15);
        });
        middle = ShowMessageBoxFromId(491, 0x1, IDYES, 15);
    });
    const int outer = ShowMessageBoxFromId(491, 0x4, IDOK, 15);
    // Numbers are handed out upwards from 3000 in opening order, and the list is walked from its
    // front, so they appear falling.
    EXPECT_EQ(timerIds, (std::vector<int>{3002, 3001, 3000}));  // newest first
    EXPECT_EQ(inner, IDCANCEL);
    EXPECT_EQ(middle, IDOK);
    EXPECT_EQ(outer, IDYES);
    EXPECT_EQ(RunningMessageBoxTimers(), 0);
    EXPECT_TRUE(OpenMessageBoxes_G.empty());

    // The numbers are used again once the boxes have closed; a box without a time-out has none.
    int reused = 0;
    int untimed = 0;
    WhenShown([&](ZormMessageBoxDlg& box) {
        reused = box.TimerId();
        // Ending the box by hand before its time-out must free its timer number as well.
        box.done(IDOK);
    });
    ShowMessageBoxFromId(458, 0x0, IDOK, 5);
    WhenShown([&](ZormMessageBoxDlg& box) {
        untimed = box.TimerId();
        box.done(IDOK);
    });
    ShowMessageBoxFromId(458, 0x0, IDOK);
    EXPECT_EQ(reused, 3000);
    EXPECT_EQ(untimed, -1);
    CloseAllMessageBoxes();  // nothing open: nothing happens
}

// The callback leaves the box open, so only its time-out of 1 ends it; a time-out that never came
// would show as -99 from the watchdog.
TEST_F(ZormMessageBoxTest, ATimeOutClosesTheBoxByItsAutomaticResultAndHandsOnTheDialogOpenedOverIt)
{
    m_mainWindow.show();
    // The shell reports a modal state, so closing the box has one it could end. The count checked
    // below shows that it did not.
    m_shell.modal = true;
    QPointer<QDialog> overBox;
    WhenShown([&](ZormMessageBoxDlg& box) {
        // A program dialog opened over the box while it waits, not running a loop of its own.
        overBox = new QDialog(&box);
        SetProgramDialogAt(kDialogOverBoxPlace, overBox);
        // Opening returns at once, so the callback ends and the box's own loop goes on to its
        // time-out.
        overBox->open();
    });
    // No is the default; the automatic result OK closes a Yes/No box with Yes.
    const int result = ShowMessageBoxFromId(491, 0x104, IDOK, 1, &m_mainWindow);
    EXPECT_EQ(result, IDYES);
    ASSERT_FALSE(overBox.isNull());
    EXPECT_EQ(overBox->parentWidget(), &m_mainWindow);
    EXPECT_TRUE(overBox->isVisible());
    // That dialog is still open: the main window's modal state is its business.
    EXPECT_EQ(m_shell.endModalCalls, 0);
    delete overBox.data();
}

// A fitted box grows to one line spacing more than its number of lines and does not shrink below
// its template. With a spacing of 15 and a template text height of 40, three lines need 4 * 15 =
// 60, so the box becomes 20 higher.
TEST_F(ZormMessageBoxTest, TheBoxFitsItsTextUnlessBothLayoutBitsAreSet)
{
    const QString threeLines = QStringLiteral("First line\nSecond line\nThird line");
    const QString longLine(150, QLatin1Char('W'));
    // Copied out while the box is open, so that boxes can be compared after they have closed.
    struct Measured {
        QSize size;
        QRect text;
        int lineSpacing = 0;
        QSize templateSize;
    };
    const auto measure = [](const QString& text, unsigned type) {
        Measured m;
        WhenShown([&m](ZormMessageBoxDlg& box) {
            const QLabel* label = FindControl<QLabel>(box, MessageBoxDlg::IDC_TEXT);
            m.size = box.size();
            m.text = label->geometry();
            m.lineSpacing = QFontMetrics(label->font()).lineSpacing();
            // The template's 270 by 60 dialog units become pixels through the box's font, which
            // keeps the comparison independent of the font installed.
            m.templateSize = DialogUnits(box.font()).Size(QSize(270, 60));
            box.done(IDOK);
        });
        ShowMessageBox(text, type, IDOK);
        return m;
    };
    const Measured layout = measure(threeLines, kMessageBoxKeepLayout);
    EXPECT_EQ(layout.size, layout.templateSize);
    // The unfitted label gives the template's text height, the base from which the growth of the
    // later boxes is counted.
    const int textHeight = layout.text.height();

    const Measured one = measure(QStringLiteral("One line"), 0x0);
    EXPECT_EQ(one.size.height(), one.templateSize.height());

    const Measured three = measure(threeLines, 0x0);
    // If three lines already fitted into the template, the box would have no need to grow and the
    // checks below would not test fitting.
    ASSERT_GT(4 * three.lineSpacing, textHeight);
    EXPECT_EQ(three.size.height(), three.templateSize.height() + 4 * three.lineSpacing - textHeight);
    EXPECT_EQ(three.text.height(), 4 * three.lineSpacing);

    // The long line and the three short ones make four lines, hence five spacings. The width
    // follows the text: its left edge, its width and a margin of 20.
    const Measured wide = measure(longLine + QLatin1Char('\n') + threeLines, 0x3);
    EXPECT_EQ(wide.size.width(), wide.text.x() + wide.text.width() + 20);
    EXPECT_GT(wide.size.width(), wide.templateSize.width());
    EXPECT_EQ(wide.size.height(), wide.templateSize.height() + 5 * wide.lineSpacing - textHeight);

    // The same oversized text with the layout kept must leave both box and label at template size.
    const Measured kept = measure(longLine + QLatin1Char('\n') + threeLines, 0x3 | kMessageBoxKeepLayout);
    EXPECT_EQ(kept.size, kept.templateSize);
    EXPECT_EQ(kept.text.height(), textHeight);
}

// The owner is the given parent if there is one, else what the installed function returns, else
// the main window. The owners are gathered in call order and compared in one go.
TEST_F(ZormMessageBoxTest, ABoxWithoutParentSitsOverTheDialogParentAndNeedsAMainWindow)
{
    QDialog editor;
    QDialog given;
    std::vector<QWidget*> owners;
    const auto show = [&](QWidget* parent) {
        WhenShown([&](ZormMessageBoxDlg& box) {
            owners.push_back(box.Owner());
            box.done(IDOK);
        });
        return ShowMessageBox(QStringLiteral("x"), 0x0, IDOK, QString(), parent);
    };
    EXPECT_EQ(show(nullptr), IDOK);  // until the frame installs its function: the main window
    SetDialogParentFunction([&editor] { return &editor; });
    EXPECT_EQ(show(nullptr), IDOK);
    EXPECT_EQ(show(&given), IDOK);
    // A function that returns null counts like none at all: the box falls back to the main window.
    SetDialogParentFunction([]() -> QWidget* { return nullptr; });
    EXPECT_EQ(show(nullptr), IDOK);
    EXPECT_EQ(owners, (std::vector<QWidget*>{&m_mainWindow, &editor, &given, &m_mainWindow}));

    // A minimised main window comes back before the box is shown over it.
    m_mainWindow.showMinimized();
    ASSERT_TRUE(m_mainWindow.isMinimized());
    EXPECT_EQ(show(nullptr), IDOK);
    EXPECT_FALSE(m_mainWindow.isMinimized());

    // Without a main window a box needs a parent; without one nothing is shown.
    m_shell.mainWindow = nullptr;
    // Called without WhenShown, because no box opens: a queued callback would stay behind and run
    // in the loop of a later box. The answer 0 is not a button's.
    EXPECT_EQ(ShowMessageBox(QStringLiteral("x"), 0x0, IDOK), 0);
    EXPECT_EQ(ShowMessageBoxFromId(491, 0x0, IDOK, 5), 0);
    // The refused call had a time-out of 5, and it must not leave a timer running.
    EXPECT_EQ(RunningMessageBoxTimers(), 0);
    EXPECT_EQ(show(&given), IDOK);
    EXPECT_EQ(owners.back(), &given);
}

// A text taken by id makes that id the help id, even when the string is missing and the box shows
// an empty text. A literal text has help id 0.
TEST_F(ZormMessageBoxTest, TextsCaptionsAndHelpIds)
{
    struct Seen {
        QString text;
        QString caption;
        // Starts at 1 so that the 0 expected for a literal text must have come from the box.
        unsigned helpId = 1;
    };
    // The callback writes through this reference later, during the show call, so the target has to
    // outlive that call.
    const auto seen = [](Seen& into) {
        WhenShown([&into](ZormMessageBoxDlg& box) {
            into = {box.Message(), box.windowTitle(), box.HelpId()};
            box.done(IDOK);
        });
    };
    Seen fromId;
    seen(fromId);
    ShowMessageBoxFromId(491, 0x40, IDOK);
    EXPECT_EQ(fromId.text, QStringLiteral("The system database is about to be downloaded.\n"
                                          "All affected windows will be closed."));
    EXPECT_EQ(fromId.caption, QStringLiteral("ZORM"));
    EXPECT_EQ(fromId.helpId, 491u);

    Seen missing;
    seen(missing);
    ShowMessageBoxFromId(9999, 0x0, IDOK);
    EXPECT_EQ(missing.text, QString());
    EXPECT_EQ(missing.helpId, 9999u);

    Seen literal;
    seen(literal);
    ShowMessageBox(QStringLiteral("Live update failed."), 0x0, IDCANCEL, QStringLiteral("Live Update"));
    EXPECT_EQ(literal.text, QStringLiteral("Live update failed."));
    EXPECT_EQ(literal.caption, QStringLiteral("Live Update"));
    EXPECT_EQ(literal.helpId, 0u);
}

TEST_F(ZormMessageBoxTest, TheTopBoxIsTheActiveOneElseTheOldest)
{
    EXPECT_EQ(GetTopMessageBox(), nullptr);
    // Made but not yet shown: none is active.
    auto* older = new ZormMessageBoxDlg(QStringLiteral("a"), QString(), 0, IDOK, 0, 0, &m_mainWindow);
    // The list is filled by hand, each box put at the front, to keep the newest-first order that
    // the open boxes have.
    OpenMessageBoxes_G.push_front(older);
    auto* newer = new ZormMessageBoxDlg(QStringLiteral("b"), QString(), 0, IDOK, 0, 0, &m_mainWindow);
    OpenMessageBoxes_G.push_front(newer);
    // No box is active, so the answer is the oldest, at the back of the list, and not the newer
    // one at its front.
    EXPECT_EQ(GetTopMessageBox(), older);

    MessageBoxDlg* top = nullptr;
    MessageBoxDlg* shown = nullptr;
    bool active = false;
    WhenShown([&](ZormMessageBoxDlg& box) {
        // Window systems activate a window some time after showing it, so the top box is asked for
        // only after that wait.
        active = QTest::qWaitForWindowActive(&box);
        top = GetTopMessageBox();
        shown = &box;
        box.done(IDOK);
    });
    ShowMessageBox(QStringLiteral("c"), 0x0, IDOK);
    ASSERT_TRUE(active);
    // Only the addresses are compared; the shown box has ended and is not used again.
    EXPECT_EQ(top, shown);
    DestroyMessageBox(newer);
    DestroyMessageBox(older);
    EXPECT_EQ(GetTopMessageBox(), nullptr);
}

}  // namespace

}  // namespace message_box_test
