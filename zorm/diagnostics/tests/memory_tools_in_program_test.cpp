// The memory tools reached as a user reaches them: the program's main frame with its link on the
// central processor played over a pseudo-terminal standing for COM1, the program's diagnostics
// services and commands, an administrator logged in, and command 32838 (which has no menu item).
#include "memory_tools_fixture.h"

#include "support/widgets/controlid.h"
#include "testing/eventually.h"
#include "testing/widgets/screenshot.h"
#include "zorm/diagnostics/display_memory_dlg.h"
#include "zorm/diagnostics/mem_save_file_dlg.h"
#include "zorm/shell/controls/exc_edit_grid.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace memory_tools_in_program_test {

namespace {

namespace fs = std::filesystem;

// Each try runs Qt events for up to 5 ms before it tests the condition, so the link and the
// dialogs keep working during the wait, even when it is called from inside a modal dialog's event
// loop.
bool Pump(const std::function<bool()>& condition)
{
    return test_util::Eventually([&] {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        return condition();
    });
}

// Unlike MemoryToolsTest, this fixture uses the real main frame and leaves connecting to the test.
// Members are destroyed in reverse order, so the scratch folders outlast the frame and the peer.
class MemoryToolsInProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetTransferGlobals();
        g_bZurReady = 0;
        sZORMSettings = ZORMSettings{};
        ASSERT_TRUE(peer.IsValid());
        ASSERT_TRUE(peer.MapCom1());
        doc = std::make_unique<CZORMWinDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->SetAppDbase(MemoryToolsDbase());
        doc->ReallocSysDbase();
        doc->SyncSysDbaseWithAppDbase();
        RegisterDiagnosticsCommands();
        // Four address bytes are taken from byte 2 on, lowest first, so a read must carry at least
        // six bytes. The answer repeats the read and adds its 16 bytes.
        peer.Answer(18, [](const ZurPeer::Frame& f) {
            std::vector<std::uint8_t> answer = f.payload;
            std::uint32_t address = 0;
            for (std::size_t i = 0; i < 4; ++i)
                address |= static_cast<std::uint32_t>(f.payload[2 + i]) << (8 * i);
            const std::array<std::uint8_t, 16> chunk = PlayedChunk(address);
            answer.insert(answer.end(), chunk.begin(), chunk.end());
            return std::vector<ZurPeer::Frame>{{19, answer}};
        });
    }
    void TearDown() override
    {
        CloseAllMessageBoxes();
        // An empty opener replaces the one set up for the command, so that it does not outlive
        // this test.
        SetCommandOpener(kCmdMemoryDisplay, {});
        doc.reset();
        ZormFrame::State().m_memory = MemoryToolState{};
        ResetTransferGlobals();
    }

    ScratchDataFolders folders{"zorm-memory-program"};
    ZurPeer peer;
    InstalledDiagnostics diagnostics;
    CMainFrame frame;
    std::unique_ptr<CZORMWinDoc> doc;
};

// RunCommand blocks while the tool is open, so the user's steps are queued beforehand and run
// inside the dialogs' own event loops. They store what they see in locals, which are checked once
// the command has returned. An ASSERT inside a lambda leaves only that lambda, not the test.
TEST_F(MemoryToolsInProgram, TheCommandOpensTheToolThatDisplaysAndDumpsTheCentralProcessor)
{
    frame.ConnectLink();
    ASSERT_TRUE(Pump([&] { return frame.LinkPane()->text() == "   LINK UP"; }));
    frame.LoginAsAdministrator();
    // A central processor that is ready and whose versions this program handles.
    g_bZurReady = 1;
    doc->m_versioning.m_bCompatible = 1;

    QString caption;
    bool registered = false;
    QString firstRow;
    QString firstCell;
    std::string dumpPath;
    // The steps of the user while the dialogs run modally, each over the one before.
    QTimer::singleShot(0, [&] {
        ToolsDisplayMemDlg* tool = pToolsDisplayMemDlg_G;
        ASSERT_NE(tool, nullptr);
        // Ends the tool with -99 if it is still open after 30 seconds. With the tool as context
        // object, the timer is dropped when the dialog is destroyed.
        QTimer::singleShot(30000, tool, [tool] { tool->done(-99); });
        caption = tool->windowTitle();
        registered = GetZormDialog(ZormDialog::MemoryDisplay) == tool;
        // Slot 0 is neither of the slots that MemoryToolsDbase makes a VIK.
        FindControl<ExCMSFlexGridShelf>(*tool, ToolsDisplayMemDlg::IDC_SHELF)->SelectSlot(0, true);

        // Queued before the click on Display, because that click does not return until the display
        // dialog has closed.
        QTimer::singleShot(0, [&] {
            DisplayMemoryDlg* display = pDisplayMemoryDlg_G;
            ASSERT_NE(display, nullptr);
            auto* pageDown = FindControl<QPushButton>(*display, DisplayMemoryDlg::IDC_PAGE_DOWN);
            // Page Down being enabled is taken as the sign that the page has been filled. If that
            // never happens, the strings stay empty and the checks at the end fail.
            if (Pump([&] { return pageDown->isEnabled(); })) {
                firstRow = display->Grid().TextMatrix(0, 0);
                // This is the last cell of the page: column 0 holds the address, so column 16 is
                // byte 15, and row 15 starts at 0x4002000 + 15 * 16 = 0x40020F0.
                firstCell = display->Grid().TextMatrix(15, 16);
                SaveScreenshot(*display, "zorm_display_memory_in_program");
            }
            // Clicked even when the wait failed, so that the display dialog closes and the steps
            // after it can run.
            QTest::mouseClick(FindControl<QPushButton>(*display, IDOK), Qt::LeftButton);
        });
        QTest::mouseClick(FindControl<QPushButton>(*tool, ToolsDisplayMemDlg::IDC_DISPLAY), Qt::LeftButton);

        // Queued only after the display dialog has closed, so it fires in the loop of the dump
        // dialog opened below.
        QTimer::singleShot(0, [&] {
            MemSaveFileDlg* dump = pMemSaveFileDlg_G;
            ASSERT_NE(dump, nullptr);
            FindControl<ExCEditNumUnsigned>(*dump, MemSaveFileDlg::IDC_BEGIN)->SetValue(0x4002000);
            // The end address is included: 0x4002000 to 0x400203F is 64 bytes, or four chunks of
            // 16.
            FindControl<ExCEditNumUnsigned>(*dump, MemSaveFileDlg::IDC_END)->SetValue(0x400203F);
            auto* start = FindControl<QPushButton>(*dump, MemSaveFileDlg::IDC_START);
            QTest::mouseClick(start, Qt::LeftButton);
            // Start being enabled again marks the end of the dump. The path is read before Cancel
            // closes the dialog.
            if (Pump([&] { return start->isEnabled(); }))
                dumpPath = dump->Path();
            QTest::mouseClick(FindControl<QPushButton>(*dump, IDCANCEL), Qt::LeftButton);
        });
        QTest::mouseClick(FindControl<QPushButton>(*tool, ToolsDisplayMemDlg::IDC_SAVE_TO_FILE), Qt::LeftButton);
        // Closing the tool is what lets RunCommand return to the test.
        QTest::mouseClick(FindControl<QPushButton>(*tool, ToolsDisplayMemDlg::IDC_DONE), Qt::LeftButton);
    });
    frame.RunCommand(kCmdMemoryDisplay);

    EXPECT_EQ(caption, QStringLiteral("Tools - Display Memory"));
    EXPECT_TRUE(registered);
    // Closing the tool must clear both the global pointer and the dialog's registration, which was
    // seen in place while it was open.
    EXPECT_EQ(pToolsDisplayMemDlg_G, nullptr);
    EXPECT_EQ(GetZormDialog(ZormDialog::MemoryDisplay), nullptr);
    EXPECT_EQ(firstRow, "04002000");
    const std::uint32_t lastChunk = 0x40020F0;
    // The low byte of 0x40020F * 3 is 45, and 15 * 9 adds 135, so the cell must read 180 in hex,
    // "B4".
    QString expectedCell = QStringLiteral("%1").arg(PlayedByte(lastChunk, 15), 2, 16, QLatin1Char('0')).toUpper();
    EXPECT_EQ(firstCell, expectedCell);

    ASSERT_FALSE(dumpPath.empty());
    // For a folder name that ends in a separator, parent_path only strips the separator, so both
    // sides name the memory folder itself.
    EXPECT_EQ(fs::path(dumpPath).parent_path(), fs::path(GetDataFolder(kMemoryFolder)).parent_path());
    EXPECT_EQ(fs::path(dumpPath).extension(), ".mem");
    const std::string dumped = test_util::read_file(dumpPath);
    // Four chunks make four lines of 62 bytes each, 248 in all.
    EXPECT_EQ(dumped.size(), 4u * 62u);
    // Eight address digits and the four characters of the separator make up the 12 compared.
    EXPECT_EQ(dumped.substr(0, 12), "04002000 :  ");
}

}  // namespace

}  // namespace memory_tools_in_program_test
