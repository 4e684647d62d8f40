// The caller-ID dialog in the program: the main window's "&Caller ID..." command opens it over a
// local directory, a second one raises the same dialog back into its work area, and a logout
// destroys it; an entry typed into its list reaches the directory's file.
#include "console/callerid/caller_id_dialog.h"
#include "console/callerid/caller_id_list_editors.h"
#include "console/callerid/caller_id_subsystem.h"
#include "console/code/console_settings.h"
#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/frame_services.h"
#include "console/shell/main_frame.h"
#include "console/shell/shell_strings.h"
#include "console/shell/size_info.h"
#include "console/testing/console_folders.h"
#include "console/testing/console_variables.h"
#include "ibpp/caller_id_recordset.h"
#include "support/data_management_tools.h"
#include "support/widgets/controlid.h"
#include "support/widgets/msflexgrid.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace callerid_dialog_in_program_test {

namespace {

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class CallerIdDialogInProgramTest : public ::testing::Test {
protected:
    CallerIdDialogInProgramTest()
    {
        for (const char* folder : {"Config/Dispatch_Console", "Backup", "Emf/Dispatch_Console"})
            std::filesystem::create_directories(root.path() / "Kestrova/QVS 9700" / folder);
        data_folders_detail::reset();
        ResetConsoleVariables();
        LoadShellStrings();
        sConsoleSettings.SetCallerIdDatabaseType(ConsoleSettings::kCallerIdDatabaseLocal);
        pSizeInfo_G = new SizeInfo(QSize(400, 300), QSize(1600, 1200));  // the frame deletes it
        ConsoleServices::SetShell(&shell);
        ConsoleServices::SetCallerId(&callerId);
    }
    ~CallerIdDialogInProgramTest() override
    {
        document.RemoveAllPages();
        callerId.CloseDirectory();
        ConsoleServices::Clear();
        LayoutReconfigMode_G = false;
        sConsoleSettings.SetDefaults();
        data_folders_detail::reset();
        ResetConsoleVariables();
    }

    // The local directory over a file of the entries, the frame shown and its "&Caller ID..."
    // command given: the dialog it opened.
    CallerIDDialog* OpenDialog(const std::string& file, const std::vector<CallerIDRecord>& entries)
    {
        sConsoleSettings.SetLocalFileName(file);
        if (!WriteCallerIdRecordset(GetConsoleDataFolder(5) + "/" + file, entries, CallerIdColumns::withRecordId))
            return nullptr;
        callerId.OpenDirectory(1);
        frame.show();
        LayoutReconfigMode_G = true;
        Pump();
        frame.OnCommand(32915);
        Pump();
        return pCallerIDDialog_G;
    }

    test_util::ScratchFolder root{"qvs-callerid-dialog-program"};
    ScopedConsoleFolders folders{root.path()};
    CallerIdSubsystem callerId;
    CConsoleDoc document;
    CMainFrame frame{document, true};  // its link goes to the simulator's pipe
    FrameShellService shell{frame};
};

TEST_F(CallerIdDialogInProgramTest, TheCommandOpensOneDialogRaisesItIntoViewAndALogoutDestroysIt)
{
    QPointer<CallerIDDialog> dialog =
        OpenDialog("callers.xml", {{"Port", "Portable", "0042", -1}, {"Quay", "Zef Unit", "00B2", 3}});
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Caller ID");
    EXPECT_EQ(dialog->parentWidget(), &frame) << "owned by the main window";
    FindControl<QPushButton>(*dialog, CallerIDDialog::IDC_LIST_ALL)->click();
    EXPECT_EQ(dialog->Grid()->Rows(), 4);

    // Moved partly off its screen, the next command brings it back whole.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    dialog->move(area.right() - 50, area.top() + 10);
    Pump();
    frame.OnCommand(32915);
    Pump();
    EXPECT_EQ(pCallerIDDialog_G, dialog.data()) << "the same dialog";
    // (The offscreen platform keeps a frame's margin of its own, so the edge is compared loosely.)
    EXPECT_LT(dialog->frameGeometry().left(), area.right() - 50) << "moved left";
    EXPECT_LE(dialog->frameGeometry().right(), area.right() + 4);
    EXPECT_EQ(dialog->frameGeometry().top(), area.top() + 10) << "only moved left";
    EXPECT_EQ(dialog->Grid()->Rows(), 4) << "the list stays";

    document.Logout(false, false, false);
    Pump();
    EXPECT_EQ(pCallerIDDialog_G, nullptr);
    EXPECT_FALSE(dialog) << "destroyed";
}

TEST_F(CallerIdDialogInProgramTest, AnEntryTypedIntoTheNewEntryRowIsWrittenToTheLocalFile)
{
    QPointer<CallerIDDialog> dialog = OpenDialog("callerIdLocal.xml", {{"Port", "Portable", "0042", -1}});
    ASSERT_TRUE(dialog);
    const std::string file = GetConsoleDataFolder(5) + "/callerIdLocal.xml";
    CMSFlexGrid& grid = *dialog->Grid();
    ASSERT_EQ(grid.Rows(), 2) << "the new-entry row alone";

    // The first cell is current: Enter opens its editor, Tab the next cell's.
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_TRUE(dialog->EditEditor());
    QTest::keyClicks(dialog->EditEditor(), "Relay");
    QTest::keyClick(dialog->EditEditor(), Qt::Key_Tab);
    CallerIDDialog::CallerIDComboBox* type = dialog->ComboEditor();
    ASSERT_TRUE(type);
    type->setCurrentIndex(type->findText("Mobile"));
    Pump();
    EXPECT_EQ(type->geometry(), dialog->GetCellRect(false));
    dialog->resize(dialog->sizeHint().expandedTo(dialog->size()));
    EXPECT_FALSE(SaveScreenshot(*dialog, "callerid_type_editor").empty());
    QTest::keyClick(type, Qt::Key_Tab);
    ASSERT_TRUE(dialog->EditEditor());
    QTest::keyClicks(dialog->EditEditor(), "9");
    QTest::keyClick(dialog->EditEditor(), Qt::Key_Tab);
    CallerIDDialog::CallerIDComboBox* channel = dialog->ComboEditor();
    ASSERT_TRUE(channel);
    channel->setCurrentIndex(channel->findText("All"));
    // Tab from the last column leaves the row: the entry is added.
    QTest::keyClick(channel, Qt::Key_Tab);
    Pump();

    const std::optional<CallerIdRecordset> written = ReadCallerIdRecordset(file);
    ASSERT_TRUE(written);
    ASSERT_EQ(written->rows.size(), 2u);
    const CallerIDRecord& relay = written->rows.back();
    EXPECT_EQ(relay.alias, "Relay");
    EXPECT_EQ(relay.type, "Mobile");
    EXPECT_EQ(relay.id, "0009");
    EXPECT_EQ(relay.channel, CallerIDRecord::kAnyChannel);
    EXPECT_EQ(grid.TextMatrix(1, 5).toLongLong(), relay.recordId);
    // The editor moved on to the next new entry, which has a new-entry row of its own.
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_TRUE(dialog->EditEditor());
    delete dialog.data();
}

}  // namespace

}  // namespace callerid_dialog_in_program_test
