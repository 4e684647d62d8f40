/*
 * Runs real message boxes in their modal loops and checks their look, answers, timers, owners and
 * clean-up. CreateMessageBox puts a box at the front of OpenMessageBoxes_G, RunModal queues a
 * callback that acts on the box once it is shown, DoModal returns the answer, and DeleteMessageBox
 * or a MessageBoxDlgGuard takes the box away. A fake shell stands in for the main window's
 * services and records what the boxes ask of it. Shell, string table, box list and registered
 * program dialogs are global: the fixture resets the first three, while a test that registers a
 * program dialog must unregister it before the dialog dies.
 */
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/messageboxdlg.h"
#include "support/widgets/messageboxicons.h"
#include "support/widgets/programdialogs.h"
#include "support/widgets/shellservices.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace messageboxdlg_test {

namespace {

// Answers with values a test sets beforehand and counts the calls made on it. Ending the modal
// state also clears the flag, so later questions see the state as ended.
class FakeShell : public ShellServices {
public:
    QWidget* MainWindow() override { return mainWindow; }
    QRect LastNormalRect() override { return lastNormal; }
    bool InModalState() override { return modal; }
    void EndModalState() override
    {
        modal = false;
        ++endModalCalls;
    }
    void RepaintAfterMessageBox() override { ++repaints; }

    // Not owned: tests point it at a widget of their own. Null stands for a program without a main
    // window.
    QWidget* mainWindow = nullptr;
    QRect lastNormal;
    bool modal = false;
    int endModalCalls = 0;
    int repaints = 0;
};

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetShellServices(&m_shell);
        // String 57344 becomes the caption of boxes made without one. Strings 1266 and 1267 are
        // joined into one message, which is why the second starts with a blank.
        StringTable::Program().Set({{57344, "QVS 9700"},
                                    {143, "Error!!"},
                                    {294, "Channel file missing"},
                                    {1266, "The system database has been modified. We need to close the dialog box."},
                                    {1267, " Do you want to keep all valid changes?"},
                                    {1268, "Live Update Message Received"}});
    }
    void TearDown() override
    {
        // Removes boxes left behind by a test that stopped early. This comes before the shell is
        // withdrawn, because deleting the last box may call the shell to end the modal state.
        while (!OpenMessageBoxes_G.empty())
            DeleteMessageBox(OpenMessageBoxes_G.front());
        SetShellServices(nullptr);
        StringTable::Program().Clear();
    }

    // Runs the box modally; `whileOpen` sees it shown and must end it. A box that stays open is
    // ended with -99 after a while so that a fault fails the test instead of hanging it.
    static int RunModal(MessageBoxDlg* box, const std::function<void(MessageBoxDlg&)>& whileOpen)
    {
        // DoModal blocks, so both timers have to be queued before it. The first fires in the box's
        // own event loop. The second may still be pending when the box has already ended, hence
        // the test for a living, visible box before it is ended again.
        QPointer<MessageBoxDlg> guarded(box);
        QTimer::singleShot(0, box, [box, whileOpen] { whileOpen(*box); });
        QTimer::singleShot(20000, box, [guarded] {
            if (guarded && guarded->isVisible())
                guarded->done(-99);
        });
        return box->DoModal();
    }

    static std::vector<int> VisibleButtons(const MessageBoxDlg& box)
    {
        // isVisible is true only while the box itself is shown, so this must run inside the
        // RunModal callback. All five buttons have to exist in the dialog, since hidden ones are
        // looked up and asked too.
        std::vector<int> ids;
        for (int id : {IDYES, IDNO, IDCANCEL, IDOK, IDCLOSE})
            if (FindControl<QPushButton>(box, id)->isVisible())
                ids.push_back(id);
        return ids;
    }

    static int DefaultButton(const MessageBoxDlg& box)
    {
        // Returns 0 when no button is the default and -1 when several are. Once -1, the value
        // stays -1 for further matches, so it cannot be mistaken for an id.
        int found = 0;
        for (int id : {IDYES, IDNO, IDCANCEL, IDOK, IDCLOSE})
            if (FindControl<QPushButton>(box, id)->isDefault())
                found = found ? -1 : id;  // more than one default is a fault
        return found;
    }

    FakeShell m_shell;
};

TEST_F(MessageBoxTest, EachStyleShowsItsButtonsIconAndDefaultAndEnterAnswersTheDefault)
{
    struct Case {
        std::uint32_t style;
        std::vector<int> buttons;  // shown, in the order Yes, No, Cancel, OK, Close
        MessageBoxIcon icon;
        int defaultButton;
    };
    // The styles are written as numbers to pin the values themselves. 0x404 and 0x2404 differ only
    // in 0x2000, which moves the default from Yes to No. In 0x2102 that bit selects Cancel, the
    // second button beside OK, and 0x4000 in 0x4008 selects the third. A style without icon bits
    // shows the warning icon.
    const Case cases[] = {
        {0x0, {IDOK}, MessageBoxIcon::Warning, IDOK},
        {0x201, {IDOK}, MessageBoxIcon::Error, IDOK},
        {0x800, {IDOK}, MessageBoxIcon::Information, IDOK},
        {0x2102, {IDCANCEL, IDOK}, MessageBoxIcon::Warning, IDCANCEL},
        {0x404, {IDYES, IDNO}, MessageBoxIcon::Question, IDYES},
        {0x2404, {IDYES, IDNO}, MessageBoxIcon::Question, IDNO},
        {0x408, {IDYES, IDNO, IDCANCEL}, MessageBoxIcon::Question, IDYES},
        {0x4008, {IDYES, IDNO, IDCANCEL}, MessageBoxIcon::Warning, IDCANCEL},
        {0x1110, {IDCLOSE}, MessageBoxIcon::Warning, IDCLOSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style);
        MessageBoxDlgGuard box(CreateMessageBox(QStringLiteral("Proceed?"), QString(), c.style));
        // The findings are copied out while the box is open, because after it has ended its
        // buttons no longer count as visible.
        std::vector<int> shown;
        int defaultButton = 0;
        bool iconMatches = false;
        const int result = RunModal(box.Get(), [&](MessageBoxDlg& dialog) {
            shown = VisibleButtons(dialog);
            defaultButton = DefaultButton(dialog);
            const QLabel* icon = FindControl<QLabel>(dialog, MessageBoxDlg::IDC_ICON);
            // The expected icon is drawn for the dialog's own pixel ratio. On a scaled screen an
            // image of another ratio would differ in size and never match.
            const QPixmap expected = MessageBoxIconPixmap(c.icon, 32, dialog.devicePixelRatioF());
            iconMatches = icon->pixmap().toImage() == expected.toImage();
            // The key goes to the focused widget, as a real key press would, or to the dialog if
            // nothing has the focus. It must also end the box; otherwise RunModal returns -99.
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Return);
        });
        EXPECT_EQ(shown, c.buttons);
        EXPECT_EQ(defaultButton, c.defaultButton);
        EXPECT_TRUE(iconMatches);
        EXPECT_EQ(result, c.defaultButton);
    }
}

TEST_F(MessageBoxTest, EscapeAnswersNoInAYesNoBoxAndCancelInEveryOther)
{
    // Escape has an answer even in boxes without a Cancel button: a plain OK box and a Close box
    // return IDCANCEL. Only the Yes/No styles turn it into No.
    const std::pair<std::uint32_t, int> cases[] = {
        {MBD_YESNO, IDNO}, {0x2404, IDNO}, {0x0, IDCANCEL}, {MBD_OK, IDCANCEL},
        {MBD_OKCANCEL, IDCANCEL}, {MBD_YESNOCANCEL, IDCANCEL}, {MBD_CLOSE, IDCANCEL},
    };
    for (const auto& [style, expected] : cases) {
        MessageBoxDlgGuard box(CreateMessageBox(QStringLiteral("Question"), QString(), style));
        const int result = RunModal(box.Get(), [](MessageBoxDlg& dialog) {
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(result, expected) << "style " << style;
    }
}

TEST_F(MessageBoxTest, ButtonsAnswerTheirIds)
{
    const std::pair<std::uint32_t, int> cases[] = {
        {MBD_YESNOCANCEL, IDYES}, {MBD_YESNOCANCEL, IDNO}, {MBD_YESNOCANCEL, IDCANCEL},
        {MBD_OKCANCEL, IDOK}, {MBD_CLOSE, IDCLOSE},
    };
    for (const auto& [style, button] : cases) {
        MessageBoxDlgGuard box(CreateMessageBox(QStringLiteral("Pick one"), QString(), style));
        // C++17 does not let a lambda capture a structured binding by name, so the id is copied
        // into a new capture of the same name.
        const int result = RunModal(box.Get(), [button = button](MessageBoxDlg& dialog) {
            QTest::mouseClick(FindControl<QPushButton>(dialog, button), Qt::LeftButton);
        });
        EXPECT_EQ(result, button);
    }
}

TEST_F(MessageBoxTest, CancelAllEndsEveryOpenBoxWithCancel)
{
    QWidget mainWindow;
    m_shell.mainWindow = &mainWindow;
    // Plain pointers are used here because the list is examined after both boxes have ended, and a
    // guard would decide the moment of deletion itself.
    MessageBoxDlg* outer = CreateMessageBox(QStringLiteral("Outer"), QString(), MBD_YESNO);
    MessageBoxDlg* inner = nullptr;
    int innerResult = 0;
    // The inner box runs inside the callback of the outer one, so two modal loops are nested.
    // Cancelling from the innermost marks both as ended. The inner DoModal returns first, then the
    // callback, then the outer DoModal.
    const int outerResult = RunModal(outer, [&](MessageBoxDlg&) {
        inner = CreateMessageBox(QStringLiteral("Inner"), QString(), MBD_OK);
        // Made without a parent while the outer box is the active or newest one.
        EXPECT_EQ(inner->Owner(), outer);
        innerResult = RunModal(inner, [](MessageBoxDlg&) { CancelAllMessageBoxes(); });
    });
    EXPECT_EQ(innerResult, IDCANCEL);
    EXPECT_EQ(outerResult, IDCANCEL);
    // Ended, not deleted: the callers delete their boxes, newest first in the list.
    ASSERT_EQ(OpenMessageBoxes_G.size(), 2u);
    EXPECT_EQ(OpenMessageBoxes_G.front(), inner);
    // One repaint of the main window for each box that ended.
    EXPECT_EQ(m_shell.repaints, 2);
    DeleteMessageBox(inner);
    DeleteMessageBox(outer);
    EXPECT_TRUE(OpenMessageBoxes_G.empty());
    CancelAllMessageBoxes();  // nothing open: nothing happens
}

TEST_F(MessageBoxTest, ALongTextGrowsTheBoxAndAShortOneShrinksIt)
{
    // A box with MBD_NOFIT keeps the template's size, which gives the reference for the
    // comparisons. It is built directly and destroyed at once, so it never enters the list of open
    // boxes.
    const QSize templateSize = [] {
        MessageBoxDlg plain(QString(), QString(), MBD_NOFIT, 0, nullptr);
        return plain.size();
    }();
    const QString longLine(120, QLatin1Char('W'));
    MessageBoxDlgGuard wide(CreateMessageBox(longLine + QStringLiteral("\nsecond\nthird"), QString(), MBD_YESNO));
    QRect text;
    QSize size;
    int lineSpacing = 0;
    RunModal(wide.Get(), [&](MessageBoxDlg& dialog) {
        const QLabel* label = FindControl<QLabel>(dialog, MessageBoxDlg::IDC_TEXT);
        text = label->geometry();
        size = dialog.size();
        lineSpacing = QFontMetrics(label->font()).lineSpacing();
        EXPECT_EQ(label->text(), longLine + QStringLiteral("\nsecond\nthird"));
        dialog.done(IDNO);
    });
    EXPECT_GT(size.width(), templateSize.width());
    EXPECT_GT(size.height(), templateSize.height());
    // The text has three lines but gets room for at least four, so the last one is not cut off.
    EXPECT_GE(text.height(), 4 * lineSpacing);
    // The text decides the width here: the box ends 20 pixels to the right of it.
    EXPECT_EQ(size.width(), text.x() + text.width() + 20);

    // A short line: the box ends 20 pixels after the reference button (Yes for MBD_OK).
    MessageBoxDlgGuard narrow(CreateMessageBox(QStringLiteral("Hi"), QString(), MBD_OK));
    RunModal(narrow.Get(), [&](MessageBoxDlg& dialog) {
        // Dialog units depend on the font, so the rectangle is converted with the dialog's own. An
        // OK box hides Yes, but the place of Yes in the template still sets the narrowest width.
        const QRect yes = DialogUnits(dialog.font()).Rect(QRect(35, 39, 60, 14));  // in the template
        EXPECT_EQ(dialog.width(), yes.x() + yes.width() + 20);
        const QRect ok = FindControl<QPushButton>(dialog, IDOK)->geometry();
        // Each half is rounded by itself, as in the layout. With a width of 200 and a button of 75
        // this gives 100 - 37 = 63, while (200 - 75) / 2 would give 62.
        EXPECT_EQ(ok.x(), dialog.width() / 2 - ok.width() / 2);
        dialog.accept();
    });

    // MBD_NOFIT keeps the template's size and Yes/No/Cancel positions.
    MessageBoxDlgGuard fixed(CreateMessageBox(longLine, QString(), MBD_YESNOCANCEL | MBD_NOFIT));
    RunModal(fixed.Get(), [&](MessageBoxDlg& dialog) {
        EXPECT_EQ(dialog.size(), templateSize);
        const DialogUnits units(dialog.font());
        // The template places the buttons 70 units apart, at 35, 105 and 175. A long text must not
        // shift them when fitting is off.
        EXPECT_EQ(FindControl<QPushButton>(dialog, IDYES)->x(), units.X(35));
        EXPECT_EQ(FindControl<QPushButton>(dialog, IDNO)->x(), units.X(105));
        EXPECT_EQ(FindControl<QPushButton>(dialog, IDCANCEL)->x(), units.X(175));
        dialog.reject();
    });
}

TEST_F(MessageBoxTest, ScreenshotOfAYesNoCancelBoxWithTwoLines)
{
    MessageBoxDlgGuard box(CreateMessageBox(
        QStringLiteral("The configuration has been changed.\nDo you want to save the changes before you log out?"),
        QStringLiteral("Logout"), MBD_YESNOCANCEL | MBD_ICONQUESTION));
    std::string path;
    RunModal(box.Get(), [&](MessageBoxDlg& dialog) {
        // The picture has to be taken while the box is open, so the path is handed out to be
        // checked afterwards.
        path = SaveScreenshot(dialog, "messagebox_yesnocancel_two_lines");
        // The row of buttons sits under the text, one pitch apart, No centred.
        const QRect text = FindControl<QLabel>(dialog, MessageBoxDlg::IDC_TEXT)->geometry();
        const QRect yes = FindControl<QPushButton>(dialog, IDYES)->geometry();
        const QRect no = FindControl<QPushButton>(dialog, IDNO)->geometry();
        const QRect cancel = FindControl<QPushButton>(dialog, IDCANCEL)->geometry();
        EXPECT_GT(yes.top(), text.bottom());
        // The pitch is 7/6 of a button's width, multiplied before dividing. A button 90 pixels
        // wide gives 105, which leaves a gap of 15.
        EXPECT_EQ(no.x() - yes.x(), no.width() * 7 / 6);
        EXPECT_EQ(cancel.x() - no.x(), no.width() * 7 / 6);
        EXPECT_EQ(no.x(), dialog.width() / 2 - no.width() / 2);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Logout"));
        dialog.done(IDCANCEL);
    });
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(MessageBoxTest, ATimeoutAnswersTheDefaultButton)
{
    const std::pair<std::uint32_t, int> cases[] = {
        {MBD_YESNO | MBD_DEFBUTTON2, IDNO}, {MBD_YESNO, IDYES}, {0x0, IDOK}, {MBD_CLOSE, IDCLOSE},
        {MBD_OKCANCEL | MBD_DEFBUTTON2, IDCANCEL},
    };
    for (const auto& [style, expected] : cases) {
        // The fourth argument is the timeout. It must run out before the twenty-second fallback in
        // RunModal, which would answer -99 and fail the comparison.
        MessageBoxDlgGuard box(CreateMessageBox(QStringLiteral("Waiting"), QString(), style, 5));
        int timersWhileOpen = 0;
        // The box is left alone: only its timer ends it.
        const int result = RunModal(box.Get(), [&](MessageBoxDlg& dialog) {
            timersWhileOpen = RunningMessageBoxTimers();
            EXPECT_NE(dialog.TimerId(), -1);
        });
        EXPECT_EQ(result, expected) << "style " << style;
        EXPECT_EQ(timersWhileOpen, 1);
        // Ending the box has to stop its timer. The guard still holds the ended box, so its id can
        // be read and must be back at -1, the value for no timer.
        EXPECT_EQ(RunningMessageBoxTimers(), 0);
        EXPECT_EQ(box.Get()->TimerId(), -1);
    }
}

TEST_F(MessageBoxTest, CaptionsAndTextsComeFromTheStringTable)
{
    // A caption left out falls back to the program's name from the string table, while one passed
    // explicitly is used as it is.
    MessageBoxDlgGuard untitled(CreateMessageBox(QStringLiteral("x")));
    EXPECT_EQ(untitled.Get()->Caption(), QStringLiteral("QVS 9700"));
    MessageBoxDlgGuard empty(CreateMessageBox(QStringLiteral("x"), QStringLiteral("")));
    EXPECT_EQ(empty.Get()->Caption(), QString());

    MessageBoxDlgGuard fromId(CreateMessageBoxFromId(294));
    EXPECT_EQ(fromId.Get()->Message(), QStringLiteral("Channel file missing"));
    // Two ids give one message, with the texts on separate lines in the order of the arguments.
    MessageBoxDlgGuard fromIds(CreateMessageBoxFromIds(143, 294, QStringLiteral("Files")));
    EXPECT_EQ(fromIds.Get()->Message(), QStringLiteral("Error!!\nChannel file missing"));
    EXPECT_EQ(fromIds.Get()->Caption(), QStringLiteral("Files"));

    // The flag chooses between a notice that the dialog will close (false) and the question
    // whether to keep the changes (true). The question's style 0x2404 has Yes and No with No as
    // default, so Enter or a timeout does not keep changes.
    MessageBoxDlgGuard closing(CreateLiveUpdateMessageBox(nullptr, false));
    EXPECT_EQ(closing.Get()->Caption(), QStringLiteral("Live Update Message Received"));
    EXPECT_EQ(closing.Get()->Style(), 0x101u);
    EXPECT_EQ(closing.Get()->Message(),
              QStringLiteral("The system database has been modified. We need to close the dialog box."));
    MessageBoxDlgGuard keeping(CreateLiveUpdateMessageBox(nullptr, true));
    EXPECT_EQ(keeping.Get()->Style(), 0x2404u);
    EXPECT_EQ(keeping.Get()->Message(), QStringLiteral("The system database has been modified. We need to close the "
                                                       "dialog box. Do you want to keep all valid changes?"));
}

// The live-update question of an edit dialog: Yes ends it with its OK, any other answer with its
// Cancel; while a live-update box is up a second question is not asked and the dialog stays.
TEST_F(MessageBoxTest, TheLiveUpdateQuestionEndsTheDialogAsAnswered)
{
    const struct {
        int answer;
        int result;
    } cases[] = {{IDYES, QDialog::Accepted}, {IDNO, QDialog::Rejected}, {IDCANCEL, QDialog::Rejected}};
    for (const auto& each : cases) {
        QDialog dialog;
        // The dialog is shown first so that isHidden below proves that the answer ended it.
        dialog.show();
        int nested = -1;
        // AskLiveUpdateQuestion creates its box and blocks, so the answer has to be queued
        // beforehand. The box can be reached only through the global pointer. If that were null,
        // nested would stay -1 and the check below would fail.
        QTimer::singleShot(0, [&] {
            MessageBoxDlg* box = pLiveUpdateMessageBox_G;
            if (!box)
                return;
            QDialog other;
            // Asked while the first box is open, this must return 0 at once without showing
            // anything. Only then is the first box answered.
            nested = AskLiveUpdateQuestion(other, false);
            box->done(each.answer);
        });
        EXPECT_EQ(AskLiveUpdateQuestion(dialog, true), each.answer);
        EXPECT_EQ(nested, 0) << "one live-update box at a time";
        EXPECT_EQ(dialog.result(), each.result);
        EXPECT_TRUE(dialog.isHidden());
        // Pointer and list must be clear again, or the next round would be turned away as a second
        // question.
        EXPECT_EQ(pLiveUpdateMessageBox_G, nullptr);
        EXPECT_TRUE(OpenMessageBoxes_G.empty());
    }
}

TEST_F(MessageBoxTest, ABoxWithoutParentSitsOverTheAboutBoxWhileTheLoginDialogIsOpen)
{
    QDialog login;
    QDialog about;
    SetProgramDialog(ProgramDialog::LoginDialog, &login);
    MessageBoxDlgGuard overLogin(CreateMessageBox(QStringLiteral("x")));
    EXPECT_EQ(overLogin.Get()->Owner(), &login);
    SetProgramDialog(ProgramDialog::CAboutDlg, &about);
    // The first box is still in the list, yet the new one takes the registered program dialog as
    // owner, and the about box comes before the login dialog.
    MessageBoxDlgGuard overAbout(CreateMessageBox(QStringLiteral("x")));
    EXPECT_EQ(overAbout.Get()->Owner(), &about);
    // The registry keeps plain pointers and TearDown does not clear it, so both entries are
    // withdrawn before the local dialogs are destroyed.
    SetProgramDialog(ProgramDialog::CAboutDlg, nullptr);
    SetProgramDialog(ProgramDialog::LoginDialog, nullptr);
    EXPECT_EQ(GetTopProgramDialog(), nullptr);
}

TEST_F(MessageBoxTest, DeletingTheLastBoxEndsTheMainWindowsModalState)
{
    QWidget mainWindow;
    m_shell.mainWindow = &mainWindow;
    m_shell.modal = true;

    // A box that is not in the list is not deleted.
    QPointer<MessageBoxDlg> stray(new MessageBoxDlg(QStringLiteral("x"), QString(), 0, 0, nullptr));
    MessageBoxDlg* first = CreateMessageBox(QStringLiteral("one"));
    MessageBoxDlg* second = CreateMessageBox(QStringLiteral("two"));
    // The box was built directly and is unknown to the list, so the call must leave it alone. The
    // QPointer would turn null if it had been deleted. The test then frees it itself.
    DeleteMessageBox(stray);
    EXPECT_FALSE(stray.isNull());
    delete stray.data();

    DeleteMessageBox(first);
    EXPECT_EQ(m_shell.endModalCalls, 0);  // a box is still open
    // A program dialog is open: the modal state is its business.
    QDialog logout;
    SetProgramDialog(ProgramDialog::LogoutDialog, &logout);
    {
        // The guard takes over the existing box and deletes it at the end of this block. The list
        // is then empty, but the registered logout dialog keeps the modal state from being ended.
        MessageBoxDlgGuard guard(second);
    }
    EXPECT_TRUE(OpenMessageBoxes_G.empty());
    EXPECT_EQ(m_shell.endModalCalls, 0);
    SetProgramDialog(ProgramDialog::LogoutDialog, nullptr);

    // With no other box and no program dialog left, deleting this one ends the modal state,
    // exactly once.
    DeleteMessageBox(CreateMessageBox(QStringLiteral("three")));
    EXPECT_EQ(m_shell.endModalCalls, 1);
    EXPECT_FALSE(m_shell.modal);
}

TEST_F(MessageBoxTest, ABoxOutlivesAnOwnerThatClosesFirst)
{
    // Created on the heap so that it can be destroyed while its box lives on.
    auto* owner = new QDialog;
    MessageBoxDlg* first = CreateMessageBox(QStringLiteral("x"), QString(), MBD_OK, 0, owner);
    MessageBoxDlg* second = CreateMessageBox(QStringLiteral("y"));  // over the newest box
    EXPECT_EQ(second->Owner(), first);
    delete owner;
    // The boxes must not die with their owner as Qt children would, because their creators still
    // hold pointers and will delete them. The owner link turns null instead, first for the dialog
    // and then for the deleted first box.
    EXPECT_EQ(OpenMessageBoxes_G.size(), 2u);
    EXPECT_EQ(first->Owner(), nullptr);
    DeleteMessageBox(first);
    EXPECT_EQ(second->Owner(), nullptr);
    // A box that has lost its owner can still be run. QDialog's accept returns 1, which is also
    // the value of IDOK.
    const int result = RunModal(second, [](MessageBoxDlg& dialog) { dialog.accept(); });
    EXPECT_EQ(result, IDOK);
    DeleteMessageBox(second);
    EXPECT_TRUE(OpenMessageBoxes_G.empty());
}

TEST_F(MessageBoxTest, WithTheMainWindowMinimisedABoxCentresOnItsLastNormalRectangle)
{
    QWidget mainWindow;
    mainWindow.showMinimized();
    ASSERT_TRUE(mainWindow.isMinimized());
    m_shell.mainWindow = &mainWindow;
    // Taking positions relative to the screen's work area keeps the saved rectangle on the screen
    // whatever its size or origin.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    m_shell.lastNormal = QRect(work.x() + 100, work.y() + 80, 400, 300);

    MessageBoxDlgGuard centred(CreateMessageBox(QStringLiteral("Centred"), QString(), MBD_OK, 0, &mainWindow));
    RunModal(centred.Get(), [&](MessageBoxDlg& dialog) {
        const QRect& saved = m_shell.lastNormal;
        // Half of the spare space goes on each side: with a box 200 wide and the saved width of
        // 400 the offset is 100. If the box is larger than the rectangle, the offset turns
        // negative and it still centres.
        EXPECT_EQ(dialog.pos(), QPoint(saved.x() + (saved.width() - dialog.width()) / 2,
                                       saved.y() + (saved.height() - dialog.height()) / 2));
        dialog.accept();
    });

    // Near the work area's right and bottom edges the box is pushed back inside.
    m_shell.lastNormal = QRect(work.right() - 50, work.bottom() - 20, 100, 40);
    MessageBoxDlgGuard pushed(CreateMessageBox(QStringLiteral("Pushed"), QString(), MBD_OK, 0, &mainWindow));
    RunModal(pushed.Get(), [&](MessageBoxDlg& dialog) {
        // The edges are compared as position plus size, because QRect's right() and bottom() lie
        // one pixel inside that sum.
        EXPECT_EQ(dialog.pos().x() + dialog.width(), work.x() + work.width());
        EXPECT_EQ(dialog.pos().y() + dialog.height(), work.y() + work.height());
        dialog.accept();
    });
}

}  // namespace

}  // namespace messageboxdlg_test
