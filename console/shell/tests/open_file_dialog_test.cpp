// The open and save file dialog: what it lists, the names it gives back in each mode, the
// questions it asks before replacing a file, the characters it refuses, the list's two views and
// its order, and its help.
#include "shell_fixture.h"

#include "console/shell/open_file_dialog.h"
#include "console/testing/recording_services.h"
#include "platform/message_target.h"
#include "support/widgets/controlid.h"
#include "support/widgets/programdialogs.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace open_file_dialog_test {

namespace {

namespace fs = std::filesystem;

constexpr bool kOpen = true;
constexpr bool kSave = false;

// Every test starts with a scratch folder of its own holding three files: one whose name has
// capitals on disk, one in lower case, and one of another extension. The expected lists and paths
// below rest on these names.
class OpenFileDialogTest : public ::testing::Test, public DialogServices {
protected:
    OpenFileDialogTest()
    {
        // The strings are loaded before a dialog is made, because the tests compare its captions
        // and messages word for word.
        LoadOpenFileDialogStrings();
        for (const char* name : {"Day.CFG", "night.cfg", "notes.txt"})
            test_util::write_file(folder / name, "[CONFIG]\n");
    }

    // The dialog over the scratch folder, set up and shown.
    std::unique_ptr<OpenFileDialog> Show(bool openMode, const std::string& fileName = {})
    {
        // The dialog is set up and shown without DoModal(), so no nested event loop runs. A test
        // can call OnOK() itself and then read result() and the names.
        auto dialog = std::make_unique<OpenFileDialog>(Folder(), "CFG", OpenFileDialog::kConfigurationFileIcon,
                                                       fileName, openMode);
        EXPECT_TRUE(dialog->OnInitDialog());
        dialog->show();
        return dialog;
    }
    std::string Folder() const { return folder.path().string(); }

    static QStringList Items(const OpenFileDialog& dialog)
    {
        QStringList items;
        for (int row = 0; row < dialog.FileList().GetItemCount(); ++row)
            items << dialog.FileList().GetItemText(row);
        return items;
    }
    static QString Selected(const OpenFileDialog& dialog)
    {
        // No selection is row -1 and gives a null string, which cannot be mistaken for a listed
        // name.
        const int row = dialog.FileList().GetSelectedRow();
        return row < 0 ? QString() : dialog.FileList().GetItemText(row);
    }
    static void Type(OpenFileDialog& dialog, const QString& text)
    {
        dialog.NameEdit().clear();
        // The text goes in key by key, so characters the edit refuses drop out as they would for a
        // user.
        QTest::keyClicks(&dialog.NameEdit(), text);
    }
    static void ClickItem(OpenFileDialog& dialog, const QString& text, bool twice = false)
    {
        QAbstractItemView& view = dialog.FileList().ActiveView();
        const QModelIndex index = view.model()->index(dialog.FileList().FindItem(text), 0);
        // An unknown item gives row -1 and so an invalid index. The assertion records the failure
        // but leaves only this helper; the calling test goes on.
        ASSERT_TRUE(index.isValid()) << text.toStdString();
        const QPoint at = view.visualRect(index).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        // Work that the click left in the queue is done before the second press, or before the
        // caller looks at the dialog.
        QCoreApplication::processEvents();
        // A double click is a click and then the second press, which comes as the double click.
        if (twice)
            QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
    }
    // The edit holds the whole of its text selected and has the focus, ready to be typed over.
    static void ExpectEditReady(const OpenFileDialog& dialog)
    {
        EXPECT_EQ(dialog.NameEdit().selectedText(), dialog.NameEdit().text());
        // The dialog's own focusWidget() is asked because it holds the answer even when the window
        // is not the active one.
        EXPECT_EQ(dialog.focusWidget(), &dialog.NameEdit());
    }

    // Builds the text under which a message box is recorded. The style appears as a decimal
    // number, so a wrong button or default also breaks the comparison.
    static std::string Box(const std::string& text, const std::string& caption, std::uint32_t style)
    {
        return "MessageBox(\"" + text + "\", \"" + caption + "\", " + std::to_string(style) + ")";
    }


    test_util::ScratchFolder folder{"open-file-dialog"};
};

// ---------------------------------------------------------------------------------------------

TEST_F(OpenFileDialogTest, ListsTheFolderFilesOfTheExtensionInLowerCase)
{
    // Three entries that must stay out of the list: a folder with a matching name, a file whose
    // last extension is another, and a name with a backslash, a character the name edit does not
    // take.
    fs::create_directory(folder.path() / "archive.cfg");
    test_util::write_file(folder / "ops.cfg.old", "");
    test_util::write_file(folder / "odd\\name.cfg", "");

    const auto dialog = Show(kOpen);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("102"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open"));
    EXPECT_EQ(dialog->OkButton().text(), QStringLiteral("&Open"));
    EXPECT_EQ(Items(*dialog), (QStringList{"day.cfg", "night.cfg"}));
    // Being current and being selected differ here. Row 0 is current, but as it is not selected
    // the edit stays empty and the OK button disabled.
    EXPECT_EQ(dialog->FileList().GetSelectedRow(), -1) << "item 0 has the focus mark only";
    EXPECT_EQ(dialog->FileList().ListView().currentIndex().row(), 0);
    EXPECT_EQ(dialog->FileList().GetView(), FileListCtrl::View::List);
    EXPECT_TRUE(FindControl<QRadioButton>(*dialog, OpenFileDialog::IDC_LIST_VIEW)->isChecked());
    EXPECT_EQ(FindControl(*dialog, OpenFileDialog::IDC_LIST_VIEW)->toolTip(), QStringLiteral("List view"));
    EXPECT_EQ(FindControl(*dialog, OpenFileDialog::IDC_REPORT_VIEW)->toolTip(), QStringLiteral("Report view"));
    const QAbstractItemModel& items = *dialog->FileList().ReportView().model();
    EXPECT_EQ(items.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_TRUE(dialog->NameEdit().text().isEmpty());
    EXPECT_FALSE(dialog->OkButton().isEnabled());
    EXPECT_EQ(dialog->focusWidget(), &dialog->NameEdit());
}

TEST_F(OpenFileDialogTest, TheProposedNameComesWithTheExtensionAndSelected)
{
    // The extension is added only when the name does not contain it yet: "Night" gets it,
    // "PLAN.CFG" has it in capitals, and "plan.cfg.v2" has it in the middle and stays as it is.
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"Night", "night.cfg"},
        {"PLAN.CFG", "plan.cfg"},
        {"plan.cfg.v2", "plan.cfg.v2"},
    };
    for (const auto& c : cases) {
        const auto dialog = Show(kSave, c.given);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save as..."));
        EXPECT_EQ(dialog->OkButton().text(), QStringLiteral("Save"));
        EXPECT_EQ(dialog->NameEdit().text(), QString::fromLatin1(c.shown)) << c.given;
        EXPECT_TRUE(dialog->OkButton().isEnabled()) << c.given;
        ExpectEditReady(*dialog);
    }
}

TEST_F(OpenFileDialogTest, OpenModeAcceptsAListedNameInAnyCase)
{
    // The two results differ in case. GetFileName() gives the lower-case name, while GetFilePath()
    // keeps the spelling on disk, without which the file would not be found on a file system that
    // tells case apart. Trailing blanks are dropped.
    const struct {
        const char* typed;
        const char* name;
        const char* onDisk;
    } cases[] = {
        {"DAY", "day.cfg", "Day.CFG"},
        {"day.CFG", "day.cfg", "Day.CFG"},
        {"Night.cfg  ", "night.cfg", "night.cfg"},
    };
    for (const auto& c : cases) {
        const auto dialog = Show(kOpen);
        Type(*dialog, c.typed);
        dialog->OnOK();
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(dialog->GetFileName(), c.name);
        EXPECT_EQ(dialog->GetFilePath(), (folder.path() / c.onDisk).string());
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(OpenFileDialogTest, OpenModeAnswersFileNotFoundForANameNotListed)
{
    const auto dialog = Show(kOpen);
    Type(*dialog, "Dusk");
    dialog->OnOK();
    // No file on disk lends its spelling, so the message shows the typed name in lower case with
    // the extension added, while the edit keeps "Dusk" as typed.
    const std::string path = (folder.path() / "dusk.cfg").string();
    const std::string text =
        "\"" + path + "\"\nFile not found.\nPlease verify that the path and the file name are correct.";
    EXPECT_EQ(Boxes(), std::vector{Box(text, "Open", MBD_OK)});
    // result() reads Rejected also for a dialog that was never closed, so only isVisible() shows
    // that it is still open.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(dialog->NameEdit().text(), QStringLiteral("Dusk"));
    ExpectEditReady(*dialog);

    // A file that is there but not of the extension is not offered either.
    Type(*dialog, "notes.txt");
    dialog->OnOK();
    // Boxes() hands over what was recorded since the last call, so this counts the second message
    // alone.
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(OpenFileDialogTest, SaveModeGivesTheTypedNameWithTheExtensionOnce)
{
    // Blanks at the end go, the one inside stays. "OPS.cfg.old" already contains the extension and
    // does not get it again. As none of these files exists, the path uses the lower-case name too.
    const struct {
        const char* typed;
        const char* name;
    } cases[] = {
        {"Night Shift  ", "night shift.cfg"},
        {"OPS.cfg.old", "ops.cfg.old"},
        {"Lead.Cfg", "lead.cfg"},
    };
    for (const auto& c : cases) {
        const auto dialog = Show(kSave);
        Type(*dialog, c.typed);
        dialog->OnOK();
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(dialog->GetFileName(), c.name);
        EXPECT_EQ(dialog->GetFilePath(), (folder.path() / c.name).string());
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(OpenFileDialogTest, BlanksAloneKeepSaveDisabled)
{
    const auto dialog = Show(kSave);
    Type(*dialog, "   ");
    EXPECT_FALSE(dialog->OkButton().isEnabled());
    // Called directly because Enter can get here although the button is disabled, so OnOK() has to
    // refuse blanks by itself.
    dialog->OnOK();  // Enter in the edit
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Boxes().empty());

    QTest::keyClick(&dialog->NameEdit(), Qt::Key_X);
    EXPECT_TRUE(dialog->OkButton().isEnabled());
    // Taking the letter away leaves the three blanks, so the button must follow each change of the
    // text and not only the first.
    QTest::keyClick(&dialog->NameEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(dialog->OkButton().isEnabled());
}

TEST_F(OpenFileDialogTest, BracketsAndSlashesNeverReachTheName)
{
    const auto dialog = Show(kSave);
    Type(*dialog, "[a]/b\\c");
    EXPECT_EQ(dialog->NameEdit().text(), QStringLiteral("abc"));

    dialog->NameEdit().clear();
    // Pasting reaches the edit by another way than typing, so the filter is checked there as well.
    QApplication::clipboard()->setText(QStringLiteral("../x"));
    dialog->NameEdit().paste();
    EXPECT_EQ(dialog->NameEdit().text(), QStringLiteral("..x"));
    dialog->OnOK();
    // With the slash gone, the two dots are only the start of a file name, and the path stays
    // directly in the folder.
    EXPECT_EQ(dialog->GetFilePath(), (folder.path() / "..x.cfg").string());
}

TEST_F(OpenFileDialogTest, SavingOntoAReadOnlyFileIsRefused)
{
    // The permissions are replaced as a whole, which leaves the file without any right to write.
    fs::permissions(folder.path() / "night.cfg",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto dialog = Show(kSave);
    Type(*dialog, "NIGHT");
    dialog->OnOK();
    // This is the only box, so a read-only file is refused without the question about replacing
    // it. Its caption is the file name, not the dialog's title.
    EXPECT_EQ(Boxes(), std::vector{Box("This file is read-only.", "night.cfg", MBD_OK)});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    ExpectEditReady(*dialog);
}

TEST_F(OpenFileDialogTest, ReplacingAFileAsksFirstWithNoAsTheDefault)
{
    const auto dialog = Show(kSave);
    // The answers are used up in order: the first OnOK() gets No, the second Yes.
    services.shell.messageBoxAnswers = {IDNO, IDYES};
    Type(*dialog, "Day");
    const std::string path = (folder.path() / "Day.CFG").string();
    const std::string question =
        Box(path + "\nThis file already exists.\n\nReplace existing file?", "Save as...",
            MBD_YESNO | MBD_ICONQUESTION | MBD_DEFBUTTON2);

    dialog->OnOK();
    EXPECT_EQ(Boxes(), std::vector{question});
    EXPECT_TRUE(dialog->isVisible()) << "No";
    ExpectEditReady(*dialog);

    // The name is still in the edit after the No, so the same OK asks the same question again.
    dialog->OnOK();
    EXPECT_EQ(Boxes(), std::vector{question});
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << "Yes";
    EXPECT_EQ(dialog->GetFileName(), "day.cfg");
    // The path has the spelling on disk, "Day.CFG". With "day.cfg" a file system that tells case
    // apart would get a second file instead of a replaced one.
    EXPECT_EQ(dialog->GetFilePath(), path);
}

TEST_F(OpenFileDialogTest, SavingLooksAtWhatTheFolderHoldsAtOk)
{
    // A listed file that went away is a new name; a file the list does not show is still
    // replaced only when the user says so.
    const auto dialog = Show(kSave);
    // Both changes come after the first dialog has read the folder, so its list is out of date
    // from here on.
    test_util::write_file(folder / "OPS.cfg.OLD", "");
    fs::remove(folder.path() / "night.cfg");
    // The first save must ask nothing, so this answer is left for the second dialog.
    services.shell.messageBoxAnswers = {IDNO};

    Type(*dialog, "night");
    dialog->OnOK();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->GetFilePath(), (folder.path() / "night.cfg").string());

    const auto second = Show(kSave);
    // The name differs from the one on disk in case only, and the list does not show the file
    // because of its last extension. The question must come all the same.
    Type(*second, "ops.cfg.old");
    second->OnOK();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(second->isVisible());
}

TEST_F(OpenFileDialogTest, AMissingFolderIsReportedAndEndsAsCancel)
{
    for (const bool openMode : {kOpen, kSave}) {
        const std::string missing = (folder.path() / "gone").string();
        OpenFileDialog dialog(missing, "CFG", OpenFileDialog::kConfigurationFileIcon, "", openMode);
        // DoModal() returns by itself when the folder is missing, so nothing has to be scheduled
        // to close the dialog.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(Boxes(), std::vector{Box("Directory \"" + missing + "\" does not exist",
                                           openMode ? "Open" : "Save as...", MBD_OK)});
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(OpenFileDialogTest, AnEmptyFolderListsNothingAndFindsNothing)
{
    test_util::ScratchFolder empty{"open-file-dialog-empty"};
    OpenFileDialog dialog(empty.path().string(), "CFG", OpenFileDialog::kConfigurationFileIcon, "", kOpen);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.FileList().GetItemCount(), 0);
    Type(dialog, "day");
    dialog.OnOK();
    // An empty list is not an error when the dialog opens; only the name that cannot be found
    // brings a message.
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(OpenFileDialogTest, TheEditFollowsTheListsSelection)
{
    const auto dialog = Show(kOpen);
    // Text typed earlier gives way to the name of the clicked item.
    Type(*dialog, "something");
    ClickItem(*dialog, "day.cfg");
    EXPECT_EQ(dialog->NameEdit().text(), QStringLiteral("day.cfg"));
    EXPECT_TRUE(dialog->OkButton().isEnabled());

    // The key moves the selection first; the edit then shows where it went.
    QTest::keyClick(&dialog->FileList().ActiveView(), Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(Selected(*dialog), QStringLiteral("night.cfg"));
    EXPECT_EQ(dialog->NameEdit().text(), QStringLiteral("night.cfg"));

    // With nothing selected the edit keeps its own name.
    dialog->FileList().ListView().clearSelection();
    Type(*dialog, "   ");
    // Shift moves no selection but is still a key in the list. It must neither empty the edit nor
    // enable the button.
    QTest::keyClick(&dialog->FileList().ActiveView(), Qt::Key_Shift);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->NameEdit().text(), QStringLiteral("   "));
    EXPECT_FALSE(dialog->OkButton().isEnabled());
}

TEST_F(OpenFileDialogTest, ADoubleClickOpensTheItem)
{
    const auto dialog = Show(kOpen);
    // The double click goes all the way to acceptance, with the same two names as typing the name
    // and pressing OK.
    ClickItem(*dialog, "day.cfg", true);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->GetFileName(), "day.cfg");
    EXPECT_EQ(dialog->GetFilePath(), (folder.path() / "Day.CFG").string());
}

TEST_F(OpenFileDialogTest, ReportViewFillsTheListAndGivesTheEditTheFocus)
{
    const auto dialog = Show(kSave);
    QTest::mouseClick(FindControl(*dialog, OpenFileDialog::IDC_REPORT_VIEW), Qt::LeftButton);
    EXPECT_EQ(dialog->FileList().GetView(), FileListCtrl::View::Report);
    EXPECT_EQ(&dialog->FileList().ActiveView(), &dialog->FileList().ReportView());
    const QTreeView& report = dialog->FileList().ReportView();
    // The single tested column must reach across the whole view.
    EXPECT_GE(report.columnWidth(0), report.viewport()->width());
    // The click on the radio button would leave the focus there, so the switch of view has to give
    // it back to the edit.
    EXPECT_EQ(dialog->focusWidget(), &dialog->NameEdit());

    QTest::mouseClick(FindControl(*dialog, OpenFileDialog::IDC_LIST_VIEW), Qt::LeftButton);
    EXPECT_EQ(&dialog->FileList().ActiveView(), &dialog->FileList().ListView());
}

TEST_F(OpenFileDialogTest, AHeaderClickReversesTheOrderAndKeepsTheSelection)
{
    const auto dialog = Show(kOpen);
    QTest::mouseClick(FindControl(*dialog, OpenFileDialog::IDC_REPORT_VIEW), Qt::LeftButton);
    ClickItem(*dialog, "night.cfg");
    QHeaderView& header = *dialog->FileList().ReportView().header();
    const auto clickHeader = [&header] {
        // A point 10 pixels from the left lies in the first column, away from the right edge where
        // a drag would resize it.
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(10, header.height() / 2));
    };

    clickHeader();
    EXPECT_EQ(Items(*dialog), (QStringList{"night.cfg", "day.cfg"}));
    // The selection follows the name and not the row: "night.cfg" moves from row 1 to row 0 here,
    // and to row 2 after the next click.
    EXPECT_EQ(Selected(*dialog), QStringLiteral("night.cfg"));

    // The folder is read again: a file that came meanwhile shows.
    test_util::write_file(folder / "Dawn.cfg", "");
    clickHeader();
    // The second click restores the ascending order, in which "dawn" comes before "day" because w
    // sorts before y.
    EXPECT_EQ(Items(*dialog), (QStringList{"dawn.cfg", "day.cfg", "night.cfg"}));
    EXPECT_EQ(Selected(*dialog), QStringLiteral("night.cfg"));
}

TEST_F(OpenFileDialogTest, HelpAsksForTheTopicOfTheMode)
{
    for (const bool openMode : {kOpen, kSave}) {
        const auto dialog = Show(openMode);
        EXPECT_TRUE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
        QTest::keyClick(&dialog->NameEdit(), Qt::Key_F1);
        // Qt sends this event when the help button in the title bar is pressed, so it is the
        // second way to the same help.
        QEvent helpButton(QEvent::EnterWhatsThisMode);
        QCoreApplication::sendEvent(dialog.get(), &helpButton);
    }
    // Each mode asks twice, once by F1 and once by the button, with topic 46 for opening and 60
    // for saving.
    EXPECT_EQ(HelpTopicsPosted(), (std::vector<unsigned>{46, 46, 60, 60}));
}

TEST_F(OpenFileDialogTest, IsRegisteredWhileShownAndCanBeEndedFromOutside)
{
    OpenFileDialog accepted(Folder(), "CFG", OpenFileDialog::kConfigurationFileIcon, "", kOpen);
    // DoModal() blocks, so the steps are queued beforehand and run inside its event loop.
    QTimer::singleShot(0, &accepted, [&accepted] {
        EXPECT_EQ(GetProgramDialog(ProgramDialog::OpenFileDialog), &accepted);
        QTest::keyClicks(&accepted.NameEdit(), "DAY");
        QTest::mouseClick(&accepted.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(accepted.DoModal(), IDOK);
    EXPECT_EQ(accepted.GetFilePath(), (folder.path() / "Day.CFG").string());
    // The registration must end with the dialog, or others would be left with a pointer to one
    // that is finished.
    EXPECT_EQ(GetProgramDialog(ProgramDialog::OpenFileDialog), nullptr);

    OpenFileDialog ended(Folder(), "CFG", OpenFileDialog::kConfigurationFileIcon, "night", kSave);
    QTimer::singleShot(0, &ended, [] {
        // The dialog is reached only through the registry here, as code that does not own it would
        // reach it.
        if (auto* dialog = qobject_cast<QDialog*>(GetProgramDialog(ProgramDialog::OpenFileDialog)))
            dialog->reject();
    });
    EXPECT_EQ(ended.DoModal(), IDCANCEL);
    EXPECT_EQ(GetProgramDialog(ProgramDialog::OpenFileDialog), nullptr);
    // The proposed name "night" belongs to a file that exists, yet cancelling asks nothing about
    // replacing it.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(OpenFileDialogTest, Screenshots)
{
    // Capitals, blanks and a digit in the names make the pictures show how such names look in the
    // list.
    for (const char* name : {"Evening.cfg", "weekend.cfg", "Training Room.CFG", "backup.cfg", "console 4.cfg"})
        test_util::write_file(folder / name, "");

    const auto open = Show(kOpen);
    ClickItem(*open, "evening.cfg");
    // The pictures are only saved here; no pixel is compared, so a change in looks does not fail
    // the test.
    SaveScreenshot(*open, "open_file_dialog_open_list");

    const auto save = Show(kSave, "Night Shift");
    QTest::mouseClick(FindControl(*save, OpenFileDialog::IDC_REPORT_VIEW), Qt::LeftButton);
    SaveScreenshot(*save, "open_file_dialog_save_report");
}

}  // namespace

}  // namespace open_file_dialog_test
