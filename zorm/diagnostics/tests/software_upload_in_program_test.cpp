// The software upload reached as a user reaches it: the program's main frame with its link on the
// central processor played over a pseudo-terminal standing for COM1, the program's diagnostics
// services and commands, an administrator logged in, the Software Upload command.
#include "upload_dialog_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/listctrl.h"
#include "testing/eventually.h"
#include "zorm/diagnostics/swupgrade_dlg.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace software_upload_in_program_test {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The audio box image in the program's folder while the test runs.
class ImageInProgramFolder {
public:
    explicit ImageInProgramFolder(const std::string& contents)
        : m_path(fs::path(GetDataFolder(kProgramFolder)) / "YEM.IHX")
    {
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement and is complete when the constructor returns.
        std::ofstream(m_path, std::ios::binary) << contents;
    }
    ~ImageInProgramFolder()
    {
        // The overload with an error code does not throw, which a destructor must not do. A file
        // already gone is no error either.
        std::error_code error;
        fs::remove(m_path, error);
    }
    // A copy would remove the file while the first object still counts on it.
    ImageInProgramFolder(const ImageInProgramFolder&) = delete;
    ImageInProgramFolder& operator=(const ImageInProgramFolder&) = delete;

private:
    fs::path m_path;
};

class SoftwareUploadInProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The transfer state is global and outlives a test, so it is reset here and again in
        // TearDown.
        ResetTransferGlobals();
        // No system database download comes between: the central processor never reports ready.
        g_bZurReady = 0;
        sZORMSettings = ZORMSettings{};
        // A fatal failure here skips the test's body, while TearDown still runs.
        ASSERT_TRUE(peer.IsValid());
        ASSERT_TRUE(peer.MapCom1());
        doc = std::make_unique<CZORMWinDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        // The consoles have the numbers 0 and 3, so a console's number differs from its row: Desk
        // is row 1 of the list but console 3 on the link.
        doc->SetAppDbase(DbaseOfConsoles({{0, "Csl1"}, {3, "Desk"}}));
        // The system database is built anew and then filled from the application database, which
        // must therefore be set before these two calls.
        doc->ReallocSysDbase();
        doc->SyncSysDbaseWithAppDbase();
        RegisterDiagnosticsCommands();
        UploadPeerScript script;
        script.master = 0;
        script.boards = {3, 0xFF, 0xFF, 0xFF};
        // The answer is the same whatever the two arguments are.
        script.presence = [](std::uint8_t, std::uint8_t) { return Bytes{3, 1}; };
        ScriptPresenceAnswers(peer, script);
        ScriptModuleReplies(peer);
    }
    void TearDown() override
    {
        CloseAllMessageBoxes();
        // An empty opener takes back what RegisterDiagnosticsCommands put into the program's
        // command table for the upload.
        SetCommandOpener(kCmdSoftwareUpload, {});
        doc.reset();
        ResetTransferGlobals();
    }

    // Declared first, so the scratch folders are in place before the other members are built and
    // go only after them.
    ScratchDataFolders folders{"zorm-swu-program"};
    ZurPeer peer;
    InstalledDiagnostics diagnostics;
    CMainFrame frame;
    std::unique_ptr<CZORMWinDoc> doc;
};

TEST_F(SoftwareUploadInProgram, TheCommandOpensTheDialogAndTheAudioBoxOfConsoleThreeIsLoaded)
{
    // A local object, so the image is removed before the fixture's scratch folders are.
    ImageInProgramFolder image(kYemImage);
    ASSERT_TRUE(BringLinkUp(peer, frame, *doc));
    ASSERT_TRUE(SWUpgradeDlg::IsCurrentZur());
    frame.LoginAsAdministrator();

    // These outlive the dialog: the timer's steps fill them while it is open, and the checks read
    // them after it has closed.
    QString caption;
    std::vector<std::string> consoles;
    std::string row;
    bool registered = false;
    // The steps of the user, while the dialog runs modally.
    QTimer::singleShot(0, [&] {
        // An ASSERT in here leaves only the lambda, not the test. The checks after RunCommand
        // still run and fail on the values left unset.
        SWUpgradeDlg* dialog = pSoftwareUpgradeDlg_G;
        ASSERT_NE(dialog, nullptr);
        // Ending the dialog by a timer lets the current steps return first. With the dialog as the
        // timer's context, the call is dropped if the dialog is destroyed before it fires.
        const auto finish = [dialog] { QTimer::singleShot(0, dialog, [dialog] { dialog->done(-1); }); };
        // Only a stalled run meets this end: each of the script's waits has the tests' own limit.
        QTimer::singleShot(5 * test_util::kEventuallyLimit, dialog, [dialog] { dialog->done(-99); });
        caption = dialog->windowTitle();
        registered = GetZormDialog(ZormDialog::SoftwareUpload) == dialog;
        ListCtrl& consoleList = *FindControl<ListCtrl>(*dialog, SWUpgradeDlg::IDC_CONSOLE_LIST);
        ListCtrl& boardList = *FindControl<ListCtrl>(*dialog, SWUpgradeDlg::IDC_BOARD_LIST);
        ListCtrl& queue = *FindControl<ListCtrl>(*dialog, SWUpgradeDlg::IDC_QUEUE_LIST);
        // When a wait runs out, the dialog is closed, so that RunCommand returns and the checks
        // below show how far the run came.
        if (!PumpUntil([&] { return consoleList.GetItemCount() == 2; }))
            return finish();
        consoles = RowTexts(consoleList);
        consoleList.setCurrentItem(consoleList.Row(1));
        // The count alone is not enough: the low byte of the second row's data must be 3 before
        // that row is picked for the queue.
        if (!PumpUntil([&] { return boardList.GetItemCount() == 2 && (boardList.GetItemData(1) & 0xFF) == 3; }))
            return finish();
        boardList.setCurrentItem(boardList.Row(1));
        QTest::mouseClick(FindControl<QPushButton>(*dialog, SWUpgradeDlg::IDC_ADD), Qt::LeftButton);
        QTest::mouseClick(FindControl<QPushButton>(*dialog, SWUpgradeDlg::IDC_START), Qt::LeftButton);
        // The presence answer starts the target; the module's start reply has it prepared.
        if (!PumpUntil([&] { return dialog->GetState() == kSwuInitializing; }))
            return finish();
        // The upload's timers are moved by hand, so the test does not wait for the time to pass.
        diagnostics.timers.Advance(10000);
        diagnostics.timers.Advance(16);
        diagnostics.timers.Advance(16);
        // The result needs no check here: if the state is never reached, the row read next does
        // not say Done and the comparison below fails.
        PumpUntil([&] { return dialog->GetState() == kSwuDone; });
        row = RowTexts(queue).at(0);
        QTest::mouseClick(FindControl<QPushButton>(*dialog, IDCANCEL), Qt::LeftButton);
    });
    // This call returns only when the dialog has closed. The timer set above is already due, so
    // its steps run inside the dialog's own event loop.
    frame.RunCommand(kCmdSoftwareUpload);

    EXPECT_EQ(caption, QStringLiteral("Software Upload"));
    EXPECT_TRUE(registered);
    EXPECT_EQ(consoles, (std::vector<std::string>{"Csl1/0", "Desk/3"}));
    EXPECT_EQ(row, "Desk/YEM/N/A/Master/Done/6D0Dh");
    // Closing must clear both the global pointer and the dialog's registration, or later code
    // would reach a dialog that is gone.
    EXPECT_EQ(pSoftwareUpgradeDlg_G, nullptr);
    EXPECT_EQ(GetZormDialog(ZormDialog::SoftwareUpload), nullptr);

    const std::vector<Bytes> presence = Payloads(peer, 112);
    // Only the presence of this query is checked, since others may go out around it in an order
    // the test does not fix.
    EXPECT_NE(std::find(presence.begin(), presence.end(), Bytes{1, 3, 0}), presence.end());
    // The bytes 6D 0D that end the second frame and come again in the third are the value the
    // queue's row shows as 6D0Dh.
    const std::vector<ZurPeer::Frame> expected = {
        {32, {0x03, 0x00, 0x22}},
        {33, {0x03, 0x00, 0x02, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0x6D, 0x0D}},
        {34, {0x03, 0x00, 0x6D, 0x0D, 0x02, 0x00, 0x40}},
    };
    // Only these three frame kinds are compared, so the presence traffic does not matter, but
    // their order counts and an extra one fails the test.
    EXPECT_EQ(peer.Received({32, 33, 34}), expected);
}

}  // namespace

}  // namespace software_upload_in_program_test
