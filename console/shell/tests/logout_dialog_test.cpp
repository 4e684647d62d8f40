// The exit confirmation: the small dialog without changes, the save question of a changed
// configuration, and the reset mode that always ends with Cancel.
#include "shell_fixture.h"

#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/logout_dialog.h"
#include "console/shell/shell_strings.h"
#include "console/testing/recording_services.h"
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/programdialogs.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace logout_dialog_test {

namespace {

// The tests open the exit confirmation in its two modes and answer it from inside its own modal
// loop. Run queues the steps before DoModal starts, so they click and check while the dialog is
// open, and DoModal's result comes back to the test. Whether the dialog opens small or with the
// save question depends on the document's modified mark, which Modify sets beforehand. The console
// shell is a recording one: it answers the file dialog and logs the calls made to it.
class LogoutDialogTest : public ShellTest {
protected:
    LogoutDialogTest()
    {
        LoadShellStrings();
        ConsoleServices::SetShell(&shell);
        shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
        CMiscVariables::m_csConfigFileName = "Ops.cfg";
    }
    ~LogoutDialogTest() override
    {
        // The shell, the layout mode and the file name outlive the fixture, so they are put back
        // for the tests that follow.
        ConsoleServices::SetShell(nullptr);
        LayoutReconfigMode_G = false;
        CMiscVariables::m_csConfigFileName.clear();
    }

    void Modify()
    {
        LayoutReconfigMode_G = true;
        document.SetConfigurationModified(true);
        ASSERT_TRUE(document.IsConfigurationModified());
    }

    // Runs the dialog, doing the steps once it shows; the dialog's result.
    int Run(LogoutDialog& dialog, const std::function<void(LogoutDialog&)>& steps)
    {
        // The steps are captured by value because they run later, from the event loop. With the
        // dialog as the timer's context, they are dropped if it is destroyed first.
        QTimer::singleShot(0, &dialog, [&dialog, steps] { steps(dialog); });
        return dialog.DoModal();
    }

    static QString SaveText(LogoutDialog& dialog) { return FindControl<QLabel>(dialog, LogoutDialog::IDC_LOGOUT_SAVE_TEXT)->text(); }
    static QPushButton* Button(LogoutDialog& dialog, int id) { return FindControl<QPushButton>(dialog, id); }

    // Declared before the shell, which holds a reference to it, and therefore destroyed after it.
    CallLog calls;
    RecordingConsoleShell shell{calls};
    CConsoleDoc document;
};

TEST_F(LogoutDialogTest, UnchangedConfigurationAsksOnlyWhetherToLeave)
{
    const struct {
        const char* name;
        std::function<void(LogoutDialog&)> answer;
        int result;
    } cases[] = {
        {"Yes", [](LogoutDialog& d) { Button(d, IDOK)->click(); }, IDOK},
        {"No", [](LogoutDialog& d) { Button(d, IDCANCEL)->click(); }, IDCANCEL},
        {"Escape", [](LogoutDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, IDCANCEL},
    };
    for (const auto& each : cases) {
        LogoutDialog dialog(nullptr, LogoutDialog::kConfirmMode);
        EXPECT_TRUE(dialog.IsSmall()) << each.name;
        EXPECT_TRUE(Button(dialog, IDOK)->isEnabled()) << each.name;
        // The small dialog ends exactly where the save group begins, so the group lies wholly
        // beyond its right edge.
        EXPECT_EQ(dialog.width(), FindControl<QWidget>(dialog, LogoutDialog::IDC_LOGOUT_SAVE_GROUP)->x());
        EXPECT_EQ(Run(dialog,
                      [&each](LogoutDialog& d) {
                          // Both ways of finding the open dialog must lead to this one while its
                          // loop runs, and both must be empty again once DoModal has returned.
                          EXPECT_EQ(GetProgramDialog(ProgramDialog::LogoutDialog), &d);
                          EXPECT_EQ(pDlg_LogoutDialog_G, &d);
                          each.answer(d);
                      }),
                  each.result)
            << each.name;
        EXPECT_EQ(GetProgramDialog(ProgramDialog::LogoutDialog), nullptr);
        EXPECT_EQ(pDlg_LogoutDialog_G, nullptr);
    }
}

TEST_F(LogoutDialogTest, ChangedConfigurationIsOfferedForSavingBeforeLeaving)
{
    Modify();
    LogoutDialog dialog(nullptr, LogoutDialog::kConfirmMode);
    EXPECT_FALSE(dialog.IsSmall());
    const int result = Run(dialog, [this](LogoutDialog& d) {
        EXPECT_EQ(SaveText(d), "\"Ops.cfg\"\nSave changes to this configuration file?");
        EXPECT_FALSE(Button(d, IDOK)->isEnabled());
        // Save As cancelled: still changed, the question stays and "Yes" stays off.
        Button(d, LogoutDialog::IDC_LOGOUT_SAVE)->click();
        EXPECT_TRUE(document.IsConfigurationModified());
        EXPECT_EQ(SaveText(d), "\"Ops.cfg\"\nSave changes to this configuration file?");
        EXPECT_TRUE(Button(d, LogoutDialog::IDC_LOGOUT_SAVE)->isEnabled());
        EXPECT_FALSE(Button(d, IDOK)->isEnabled());
        // Not saved: the answer shows and the operator may leave.
        Button(d, LogoutDialog::IDC_LOGOUT_DONT_SAVE)->click();
        EXPECT_EQ(SaveText(d), "\"Ops.cfg\"\nConfiguration file not saved.");
        EXPECT_FALSE(Button(d, LogoutDialog::IDC_LOGOUT_SAVE)->isEnabled());
        EXPECT_TRUE(Button(d, IDOK)->isEnabled());
        // In this mode the answer alone does not end the dialog; the operator still has to press
        // "Yes", unlike in the reset mode.
        EXPECT_TRUE(d.isVisible());
        Button(d, IDOK)->click();
    });
    EXPECT_EQ(result, IDOK);
    // A cancelled save leaves the document as it was, so the call log is used to show that the
    // file dialog was asked for, with the configuration folder and the current name.
    EXPECT_NE(std::find(calls.Calls().begin(), calls.Calls().end(),
                        "RunFileDialog(\"" + ConfigurationFolder() + "\", \"CFG\", \"Ops.cfg\", false)"),
              calls.Calls().end());
}

TEST_F(LogoutDialogTest, TheEmptyConfigurationHasItsOwnTexts)
{
    Modify();
    // Set before the dialog is built. With this name the texts speak of "a configuration file"
    // instead of "this configuration file", as there is no file to save back to.
    CMiscVariables::m_csConfigFileName = "empty configuration (not a file)";
    LogoutDialog dialog(nullptr, LogoutDialog::kConfirmMode);
    Run(dialog, [](LogoutDialog& d) {
        EXPECT_EQ(SaveText(d), "\"empty configuration (not a file)\"\nSave changes to a configuration file?");
        Button(d, LogoutDialog::IDC_LOGOUT_DONT_SAVE)->click();
        EXPECT_EQ(SaveText(d), "\"empty configuration (not a file)\"\nNo configuration file saved.");
        // "Don't save" leaves the dialog open here, so the step has to end the loop itself.
        d.reject();
    });
}

TEST_F(LogoutDialogTest, ResetModeAlwaysEndsWithCancel)
{
    {
        // Unchanged: it ends itself shortly after it is first painted.
        LogoutDialog dialog(nullptr, LogoutDialog::kResetMode);
        EXPECT_EQ(dialog.windowTitle(), "QVS 9700 Reset");
        EXPECT_EQ(FindControl<QLabel>(dialog, LogoutDialog::IDC_LOGOUT_TEXT)->text(), "QVS 9700 console is about to reset.");
        // The dialog is not shown yet, when isVisible() would be false for every child; isHidden()
        // tells that these buttons were hidden on purpose.
        EXPECT_TRUE(Button(dialog, IDOK)->isHidden());
        EXPECT_TRUE(Button(dialog, IDCANCEL)->isHidden());
        // No steps are queued: that DoModal returns at all shows that the dialog ended itself.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    Modify();
    for (const int answer : {LogoutDialog::IDC_LOGOUT_SAVE, LogoutDialog::IDC_LOGOUT_DONT_SAVE}) {
        // Saving goes to a file of its own; either answer ends the dialog.
        shell.runFileDialogAnswer = FileDialogChoice{"Ops2.cfg", ConfigurationFolder() + "/Ops2.cfg"};
        // The first round saves and so clears the mark; without setting it again the second dialog
        // would open without the question.
        document.SetConfigurationModified(true);
        LogoutDialog dialog(nullptr, LogoutDialog::kResetMode);
        EXPECT_EQ(Run(dialog, [answer](LogoutDialog& d) { Button(d, answer)->click(); }), IDCANCEL) << answer;
        // Saving gives false == false and not saving gives true == true: only a save clears the
        // mark, though both rounds end with Cancel.
        EXPECT_EQ(document.IsConfigurationModified(), answer == LogoutDialog::IDC_LOGOUT_DONT_SAVE) << answer;
    }
}

TEST_F(LogoutDialogTest, Screenshots)
{
    {
        // Taken before Modify, while the configuration is unchanged; afterwards the same mode
        // opens with the save question.
        LogoutDialog small(nullptr, LogoutDialog::kConfirmMode);
        Run(small, [](LogoutDialog& d) {
            SaveScreenshot(d, "exit_dialog_small");
            d.reject();
        });
    }
    Modify();
    {
        LogoutDialog full(nullptr, LogoutDialog::kConfirmMode);
        Run(full, [](LogoutDialog& d) {
            SaveScreenshot(d, "exit_dialog_save_question");
            d.reject();
        });
    }
    // Built after Modify, so it stays open with the question until the step rejects it; an
    // unchanged one would end itself.
    LogoutDialog reset(nullptr, LogoutDialog::kResetMode);
    Run(reset, [](LogoutDialog& d) {
        SaveScreenshot(d, "exit_dialog_reset");
        d.reject();
    });
}

}  // namespace

}  // namespace logout_dialog_test
