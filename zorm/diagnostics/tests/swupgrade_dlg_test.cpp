// The software upload dialog over the program's link to the central processor played on a
// pseudo-terminal: its questions go out through the link, the answers come back through the
// link's handlers and the program's diagnostics services as posted messages.
#include "upload_dialog_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/listctrl.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"
#include "zorm/diagnostics/swupgrade_dlg.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/window_messages.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace swupgrade_dlg_test {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rows = std::vector<std::string>;

// Runs the dialog against a real document and link, with a scripted peer on the other end and
// timers the test advances by hand. Questions are checked as frames at the peer; answers arrive
// over the link or are posted directly through the diagnostics tools.
class SWUpgradeDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The transfer state is global and outlives a test, so it is reset before and after.
        ResetTransferGlobals();
        frame.State().m_bLinkUp = true;
        ASSERT_TRUE(doc.OnNewDocument());
        UseSystemDatabase(UploadDbase());
        doc.m_nZurSoftwareVersion = 138;
        // With a reported version and schema 9 the dialog asks the central processor about
        // consoles and boards. Tests for older systems set these back before they open it.
        doc.m_byVersionReported = 1;
        doc.m_nSysSchema = 9;
        ASSERT_TRUE(peer.IsValid());
        ASSERT_TRUE(link.Connect());
    }
    void TearDown() override
    {
        // The global pointer is cleared before the dialog is destroyed, so nothing can reach a
        // deleted dialog through it.
        pSoftwareUpgradeDlg_G = nullptr;
        dialog.reset();
        ResetTransferGlobals();
    }

    void UseSystemDatabase(const Dbase& dbase)
    {
        doc.SetAppDbase(dbase);
        doc.ReallocSysDbase();
        doc.SyncSysDbaseWithAppDbase();
    }
    void WriteImage(const std::string& name, const std::string& contents) const
    {
        // The temporary stream is closed at the end of the statement, so the file is complete when
        // this returns. Binary mode keeps the bytes as given.
        std::ofstream(images.path() / name, std::ios::binary) << contents;
    }

    // The dialog opened as the program opens it, its answers scripted.
    void Open(const UploadPeerScript& script = {})
    {
        // The answers are scripted first because the dialog asks its questions as it opens. The
        // global pointer is set before show() for the same reason: answers are delivered through
        // it.
        ScriptPresenceAnswers(peer, script);
        dialog = std::make_unique<SWUpgradeDlg>(diagnostics.timers);
        dialog->SetImageFolder(images.path().string());
        pSoftwareUpgradeDlg_G = dialog.get();
        dialog->show();
        QApplication::processEvents();
    }
    bool PumpUntil(const std::function<bool()>& condition)
    {
        // The link's answers reach the dialog as posted messages, so Qt's events must run on each
        // try, before the condition is tested.
        return link.PumpUntil([&] {
            QApplication::processEvents();
            return condition();
        });
    }
    // Every frame the program sent so far has reached the peer.
    bool Flushed()
    {
        // Relies on frames arriving in the order they were sent: a harmless request goes out last,
        // and its arrival shows that those before it are in. Tests call this before they check
        // that something was not sent.
        SendZurFrame(64, 0, nullptr);
        return PumpUntil([&] { return !peer.Received({64}).empty(); });
    }

    // The id must belong to a control of this type, since the pointer found is dereferenced
    // unchecked.
    ListCtrl& List(int id) const { return *FindControl<ListCtrl>(*dialog, id); }
    QPushButton& Button(int id) const { return *FindControl<QPushButton>(*dialog, id); }
    QString Text(int id) const { return FindControl<QLabel>(*dialog, id)->text(); }
    void Click(int id) { QTest::mouseClick(&Button(id), Qt::LeftButton); }
    void SelectRow(int id, int row)
    {
        ListCtrl& list = List(id);
        list.setCurrentItem(list.Row(row));
        list.Row(row)->setSelected(true);
    }
    int RowOf(int id, const std::string& text)
    {
        const Rows rows = RowTexts(List(id));
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == text)
                return static_cast<int>(i);
        // No row has this text; valid rows count from 0.
        return -1;
    }
    // The console's boards, once the central processor answered.
    bool ChooseConsole(int row, std::size_t boards)
    {
        SelectRow(SWUpgradeDlg::IDC_CONSOLE_LIST, row);
        return PumpUntil([&] { return RowTexts(List(SWUpgradeDlg::IDC_BOARD_LIST)).size() == boards; });
    }
    // The dialog open on console Ops, whose boards the central processor listed.
    void OpenOnOps(const UploadPeerScript& script = {}, std::size_t boards = 6)
    {
        Open(script);
        ASSERT_TRUE(PumpUntil([&] { return List(SWUpgradeDlg::IDC_CONSOLE_LIST).GetItemCount() == 3; }));
        // Row 1 is Ops: the defined consoles 0, 2 and 5 are listed without gaps.
        ASSERT_TRUE(ChooseConsole(1, boards));
    }
    // Every target the dialog asks about is there.
    static UploadPeerScript TargetsPresent()
    {
        UploadPeerScript script;
        // The peer appends these two bytes to the console and board it echoes, so a question {1,
        // 2, 0} is answered with {1, 2, 0, 3, 1}.
        script.presence = [](std::uint8_t, std::uint8_t) { return Bytes{3, 1}; };
        return script;
    }
    // Returns false when the board is not listed. True means that Add was clicked, not that the
    // board was queued.
    bool Queue(const std::string& board)
    {
        const int row = RowOf(SWUpgradeDlg::IDC_BOARD_LIST, board);
        if (row < 0)
            return false;
        SelectRow(SWUpgradeDlg::IDC_BOARD_LIST, row);
        Click(SWUpgradeDlg::IDC_ADD);
        return true;
    }
    // Fires the dialog's wait between two targets, which must be running for its 5 s.
    void EndTheWait()
    {
        QTimer* wait = dialog->NextTargetTimer();
        ASSERT_TRUE(wait->isActive());
        ASSERT_EQ(wait->interval(), 5000);
        // Changing the interval of a running timer restarts it, so with 0 it fires in the next
        // event round. The 5 s are put back afterwards for the check of the next wait.
        wait->setInterval(0);
        ASSERT_TRUE(PumpUntil([&] { return !wait->isActive(); }));
        wait->setInterval(5000);
    }
    Rows QueueRows() const { return RowTexts(List(SWUpgradeDlg::IDC_QUEUE_LIST)); }
    bool Enabled(int id) const { return FindControl<QWidget>(*dialog, id)->isEnabled(); }

private:
    // Declared first, so these folders exist before the document is built and go away after it.
    ScratchDataFolders m_folders{"zorm-swu-dialog"};

protected:
    ZurPeer peer;
    RecordingFrame frame;
    InstalledDiagnostics diagnostics;
    CZORMWinDoc doc;
    // Built from the peer and the frame, so it must stay declared after both.
    ZurLink link{peer, frame.Window()};
    test_util::ScratchFolder images{"swu-dialog-images"};
    std::unique_ptr<SWUpgradeDlg> dialog;
};

TEST_F(SWUpgradeDlgTest, ACurrentZurNamesTheMasterConsoleAndTheFirstConsolesBoardsAreAskedFor)
{
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Payloads(peer, 112).size() == 2; }));
    EXPECT_EQ(RowTexts(List(SWUpgradeDlg::IDC_CONSOLE_LIST)), (Rows{"Csl1/0", "Ops/2", "Sup/5"}));
    EXPECT_TRUE(List(SWUpgradeDlg::IDC_CONSOLE_LIST).Row(0)->isSelected());
    // {2} asks for the master console and {0, 0} for the boards of console 0, the first in the
    // list.
    EXPECT_EQ(Payloads(peer, 112), (std::vector<Bytes>{{2}, {0, 0}}));
    EXPECT_EQ(dialog->MasterConsole(), 5);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Software Upload"));
    EXPECT_EQ(Text(SWUpgradeDlg::IDC_PERCENT), QStringLiteral("N/A"));
    EXPECT_EQ(Text(SWUpgradeDlg::IDC_TIME), QStringLiteral("10:00"));
}

// The frame asks for the master console at every link connect, the dialog as it opens: the other
// answer may come after the supervisor chose a console.
TEST_F(SWUpgradeDlgTest, ALateMasterConsoleReportKeepsTheChosenConsoleAndItsBoards)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnOps());
    const Rows consoles = RowTexts(List(SWUpgradeDlg::IDC_CONSOLE_LIST));
    const Rows boards = RowTexts(List(SWUpgradeDlg::IDC_BOARD_LIST));
    const std::size_t asked = Payloads(peer, 112).size();

    // Console 0 is in the list already, so the list stays as it is.
    peer.Send(113, {2, 0});
    ASSERT_TRUE(PumpUntil([&] { return dialog->MasterConsole() == 0; }));
    // Gives a wrongly sent board request time to reach the peer; without this the count below
    // could match too early.
    ASSERT_TRUE(Flushed());
    EXPECT_EQ(RowTexts(List(SWUpgradeDlg::IDC_CONSOLE_LIST)), consoles);
    EXPECT_TRUE(List(SWUpgradeDlg::IDC_CONSOLE_LIST).Row(1)->isSelected());
    EXPECT_EQ(dialog->CurrentConsole(), 2);
    EXPECT_EQ(RowTexts(List(SWUpgradeDlg::IDC_BOARD_LIST)), boards);
    EXPECT_EQ(Payloads(peer, 112).size(), asked) << "no board request for another console";
}

TEST_F(SWUpgradeDlgTest, ASchemaTwoDatabaseListsItsConsolesAtOnceAndAnEmptyOneOffersTheMaster)
{
    // With the old schema and no reported version the lists come from the database alone, and no
    // frame 112 goes out.
    doc.m_nSysSchema = 2;
    doc.m_byVersionReported = 0;
    Open();
    EXPECT_EQ(RowTexts(List(SWUpgradeDlg::IDC_CONSOLE_LIST)), (Rows{"Csl1/0", "Ops/2", "Sup/5"}));
    EXPECT_EQ(RowTexts(List(SWUpgradeDlg::IDC_BOARD_LIST)), (Rows{"ZUR/N/A/Master", "YEM/N/A/Master"}));
    ASSERT_TRUE(Flushed());
    EXPECT_TRUE(Payloads(peer, 112).empty());

    // The first dialog must be gone before the database under it is replaced.
    pSoftwareUpgradeDlg_G = nullptr;
    dialog.reset();
    UseSystemDatabase(DbaseOfConsoles({}));
    Open();
    // An empty database still gives one entry to choose, with number 0.
    EXPECT_EQ(RowTexts(List(SWUpgradeDlg::IDC_CONSOLE_LIST)), (Rows{"Master/0"}));
    EXPECT_EQ(RowTexts(List(SWUpgradeDlg::IDC_BOARD_LIST)), (Rows{"ZUR/N/A/Master", "YEM/N/A/Master"}));
}

TEST_F(SWUpgradeDlgTest, TheBoardPresenceAnswerFillsTheBoardList)
{
    UploadPeerScript script;
    script.boards = {3, 1, 0, 0xFF};
    // Five rows from two modules: ZUR, YEM, the single module, and a Master and a Slave row for
    // the dual one.
    ASSERT_NO_FATAL_FAILURE(OpenOnOps(script, 5));
    ListCtrl& boards = List(SWUpgradeDlg::IDC_BOARD_LIST);
    EXPECT_EQ(RowTexts(boards), (Rows{"ZUR/N/A/Master", "YEM/N/A/Master", "VIK/1/Master", "Dual VIK/2/Master",
                                      "Dual VIK/2/Slave"}));
    // The low byte is the console and the next one the slot: 0x502 is console 2, slot 5. The top
    // byte is 1 on the Slave row, as in 0x01030202.
    EXPECT_EQ(boards.GetItemData(0), 0x00000502u);
    EXPECT_EQ(boards.GetItemData(1), 0x00010002u);
    EXPECT_EQ(boards.GetItemData(4), 0x01030202u);
    EXPECT_EQ(Payloads(peer, 112).back(), (Bytes{0, 2}));

    // The central processor reports the console absent.
    ASSERT_TRUE(diagnostics.tools.PostToSoftwareUpload(WM_APP_BOARD_PRESENCE, 2, 0));
    QApplication::processEvents();
    EXPECT_EQ(RowTexts(boards), (Rows{"ABSENT//"}));
    EXPECT_FALSE(boards.isEnabled());
}

TEST_F(SWUpgradeDlgTest, BoardsAreQueuedInLoadingOrderOnceEachAndNothingStartsWithTheLinkDown)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnOps());
    // Added as slave, ZUR, master, but queued as master, slave, ZUR: the order of the clicks does
    // not decide here.
    ASSERT_TRUE(Queue("Dual VIK/2/Slave"));
    ASSERT_TRUE(Queue("ZUR/N/A/Master"));
    ASSERT_TRUE(Queue("Dual VIK/2/Master"));
    const Rows queued{"Ops/Dual VIK/2/Master/Ready/", "Ops/Dual VIK/2/Slave/Ready/", "Ops/ZUR/N/A/Master/Ready/"};
    EXPECT_EQ(QueueRows(), queued);
    EXPECT_TRUE(Enabled(SWUpgradeDlg::IDC_START));
    EXPECT_FALSE(Enabled(SWUpgradeDlg::IDC_ADD));

    SelectRow(SWUpgradeDlg::IDC_BOARD_LIST, RowOf(SWUpgradeDlg::IDC_BOARD_LIST, "ZUR/N/A/Master"));
    EXPECT_FALSE(Enabled(SWUpgradeDlg::IDC_ADD)) << "a queued board cannot be added again";
    // Called directly because a disabled button ignores clicks; the handler itself must refuse the
    // duplicate too.
    dialog->OnAdd();
    EXPECT_EQ(QueueRows(), queued);
    SaveScreenshot(*dialog, "zorm_software_upload_queue");

    // Start stays enabled while the link is down, so the click does reach the handler. It must
    // leave the rows at Ready and create no uploader.
    frame.State().m_bLinkUp = false;
    Click(SWUpgradeDlg::IDC_START);
    EXPECT_EQ(QueueRows(), queued);
    EXPECT_EQ(dialog->Uploader(), nullptr);
    EXPECT_FALSE(dialog->IsRunning());
}

TEST_F(SWUpgradeDlgTest, AMissingFileEndsItsEntryAndTheNextBeginsAfterTheWait)
{
    WriteImage("YEM.IHX", kYemImage);
    ASSERT_NO_FATAL_FAILURE(OpenOnOps());
    ASSERT_TRUE(Queue("VIK/1/Master"));
    ASSERT_TRUE(Queue("YEM/N/A/Master"));
    // No image was written for the VIK, so its entry ends on the spot, before a presence question
    // is asked.
    Click(SWUpgradeDlg::IDC_START);
    EXPECT_EQ(QueueRows(), (Rows{"Ops/VIK/1/Master/Files Not Found/", "Ops/YEM/N/A/Master/Pending/"}));
    EXPECT_TRUE(dialog->IsRunning());
    ASSERT_TRUE(Flushed());
    // The three are the master question and the board questions for consoles 0 and 2.
    EXPECT_EQ(Payloads(peer, 112).size(), 3u) << "the audio box waits for its turn";

    EndTheWait();
    ASSERT_TRUE(PumpUntil([&] { return Payloads(peer, 112).size() == 4; }));
    EXPECT_EQ(Payloads(peer, 112).back(), (Bytes{1, 2, 0}));

    // The central processor's countdown shows as the percent and the minutes and seconds left.
    const auto countdown = [&](std::uintptr_t percent, std::intptr_t seconds) {
        ASSERT_TRUE(diagnostics.tools.PostToSoftwareUpload(WM_APP_SW_UPGRADE_STAT, percent, seconds));
        QApplication::processEvents();
    };
    countdown(40, 12);
    EXPECT_EQ(Text(SWUpgradeDlg::IDC_PERCENT), QStringLiteral("40%"));
    EXPECT_EQ(Text(SWUpgradeDlg::IDC_TIME), QStringLiteral("0:12"));
    countdown(3, 7);
    EXPECT_EQ(Text(SWUpgradeDlg::IDC_TIME), QStringLiteral("0:07"));
    // 294 s is 4 minutes and 54 seconds. Seconds are padded to two digits, as in 0:07; minutes are
    // not.
    countdown(0, 294);
    EXPECT_EQ(Text(SWUpgradeDlg::IDC_TIME), QStringLiteral("4:54"));

    // Present: the audio box starts.
    ASSERT_TRUE(diagnostics.tools.PostToSoftwareUpload(WM_APP_TARGET_PRESENCE, 2, 3 | 1 << 16));
    ASSERT_TRUE(PumpUntil([&] { return !Payloads(peer, 32).empty(); }));
    EXPECT_EQ(Payloads(peer, 32).front(), (Bytes{2, 0x00, 0x22}));
    EXPECT_EQ(QueueRows()[1], "Ops/YEM/N/A/Master/Resetting/");
    // A repeated answer does not start the target again.
    ASSERT_TRUE(diagnostics.tools.PostToSoftwareUpload(WM_APP_TARGET_PRESENCE, 2, 3 | 1 << 16));
    ASSERT_TRUE(Flushed());
    EXPECT_EQ(Payloads(peer, 32).size(), 1u);
}

TEST_F(SWUpgradeDlgTest, AModuleOfAnotherGenerationIsTheWrongVik)
{
    // The file only has to exist, so that the entry gets as far as the presence question. Its
    // contents are not sent in this test.
    WriteImage("VIK152.X", std::string(32, '\0'));
    ASSERT_NO_FATAL_FAILURE(OpenOnOps());
    ASSERT_TRUE(Queue("Dual VIK/2/Master"));
    Click(SWUpgradeDlg::IDC_START);
    ASSERT_TRUE(PumpUntil([&] { return Payloads(peer, 112).size() == 4; }));
    EXPECT_EQ(Payloads(peer, 112).back(), (Bytes{1, 2, 2}));
    // The board answers as a second-generation module (kind 1, generation 1).
    ASSERT_TRUE(diagnostics.tools.PostToSoftwareUpload(WM_APP_TARGET_PRESENCE, 2 | 2 << 16, 3 | 0x11 << 16));
    ASSERT_TRUE(PumpUntil([&] { return !dialog->IsRunning(); }));
    EXPECT_EQ(QueueRows(), (Rows{"Ops/Dual VIK/2/Master/Wrong VIK/"}));
    // The failed entry was the only one, so the run is over and Start is available again.
    EXPECT_TRUE(Enabled(SWUpgradeDlg::IDC_START));
    EXPECT_TRUE(Payloads(peer, 32).empty());
}

TEST_F(SWUpgradeDlgTest, ALostLinkAbortsTheLoadingAndDoneFetchesTheSystemDatabaseOnceItIsBack)
{
    WriteImage("YEM.IHX", kYemImage);
    ScriptModuleReplies(peer);
    ASSERT_NO_FATAL_FAILURE(OpenOnOps(TargetsPresent()));
    ASSERT_TRUE(Queue("YEM/N/A/Master"));
    Click(SWUpgradeDlg::IDC_START);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetState() == kSwuInitializing; }));
    // Moves the dialog's timers on by 10 s without real waiting, which takes it from initializing
    // to sending.
    diagnostics.timers.Advance(10000);
    ASSERT_EQ(dialog->GetState(), kSwuInProgress);
    EXPECT_FALSE(Enabled(SWUpgradeDlg::IDC_CONSOLE_LIST));
    EXPECT_TRUE(Enabled(SWUpgradeDlg::IDC_STOP));

    // The flag drops before the message is posted, so the dialog already finds the link down when
    // it handles the disconnect.
    frame.State().m_bLinkUp = false;
    ASSERT_TRUE(diagnostics.tools.PostToSoftwareUpload(WM_APP_COMM_DISCONNECT, 0, 0));
    QApplication::processEvents();
    EXPECT_EQ(QueueRows(), (Rows{"Ops/YEM/N/A/Master/Aborted/"}));
    EXPECT_FALSE(dialog->IsRunning());
    EXPECT_EQ(dialog->Uploader(), nullptr);
    for (const int id : std::vector<int>{SWUpgradeDlg::IDC_CONSOLE_LIST, SWUpgradeDlg::IDC_BOARD_LIST, SWUpgradeDlg::IDC_START, IDCANCEL})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(SWUpgradeDlg::IDC_STOP));

    frame.State().m_bLinkUp = true;
    // Set so that the last check can tell whether closing the dialog cleared it.
    frame.State().m_bLiveBeforeSwUpload = true;
    Click(IDCANCEL);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(PumpUntil([&] { return !Payloads(peer, 48).empty(); }));
    // Closing after a lost link asks for the system database with frame 48. The next test shows
    // the other case: no request, and the flag is cleared.
    EXPECT_EQ(Payloads(peer, 48).front(), (Bytes{0, 1, 0}));
    EXPECT_TRUE(frame.State().m_bLiveBeforeSwUpload) << "the download decides about live update mode";
}

TEST_F(SWUpgradeDlgTest, DoneWithoutALostLinkForgetsTheLiveUpdateModeOfTheStart)
{
    frame.State().m_bLiveBeforeSwUpload = true;
    Open();
    Click(IDCANCEL);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(frame.State().m_bLiveBeforeSwUpload);
    ASSERT_TRUE(Flushed());
    EXPECT_TRUE(Payloads(peer, 48).empty());
}

TEST_F(SWUpgradeDlgTest, OnlyTheLastEntryFailingGivesTheControlsBack)
{
    // An older central processor: no presence questions, and no module answers.
    doc.m_byVersionReported = 0;
    WriteImage("YEM.IHX", kYemImage);
    WriteImage("VIK152.X", std::string(32, '\0'));
    ASSERT_NO_FATAL_FAILURE(OpenOnOps());
    ASSERT_TRUE(Queue("YEM/N/A/Master"));
    ASSERT_TRUE(Queue("VIK/1/Master"));
    Click(SWUpgradeDlg::IDC_START);
    // Without a presence question the target begins as soon as Start is clicked.
    EXPECT_EQ(dialog->GetState(), kSwuResetting);

    // The audio box does not answer, and 120 s of timer time is enough for the dialog to give it
    // up. The module below takes 60 s.
    diagnostics.timers.Advance(120000);
    EXPECT_EQ(QueueRows()[0], "Ops/YEM/N/A/Master/Failed/");
    QApplication::processEvents();
    for (const int id : std::vector<int>{SWUpgradeDlg::IDC_CONSOLE_LIST, SWUpgradeDlg::IDC_START, IDCANCEL})
        EXPECT_FALSE(Enabled(id)) << id;

    EndTheWait();
    EXPECT_EQ(QueueRows()[1], "Ops/VIK/1/Master/Resetting/");
    diagnostics.timers.Advance(60000);
    QApplication::processEvents();
    EXPECT_EQ(QueueRows()[1], "Ops/VIK/1/Master/Failed/");
    for (const int id : std::vector<int>{SWUpgradeDlg::IDC_CONSOLE_LIST, SWUpgradeDlg::IDC_START, IDCANCEL})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(dialog->IsRunning());
    EXPECT_EQ(dialog->Uploader(), nullptr);
}

TEST_F(SWUpgradeDlgTest, StopBetweenTwoTargetsKeepsTheEndedOneAndStartsNoOther)
{
    // The audio box takes its blocks and its end message, and then says nothing more.
    WriteImage("YEM.IHX", kYemImage);
    // With false the peer acknowledges the start but leaves the end message (type 34) unanswered.
    ScriptModuleReplies(peer, false);
    ASSERT_NO_FATAL_FAILURE(OpenOnOps(TargetsPresent()));
    ASSERT_TRUE(Queue("YEM/N/A/Master"));
    ASSERT_TRUE(Queue("ZUR/N/A/Master"));
    Click(SWUpgradeDlg::IDC_START);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetState() == kSwuInitializing; }));
    diagnostics.timers.Advance(10000);
    // The first 10 s end the initializing; these two short steps then take the transfer through
    // its blocks to the end message.
    diagnostics.timers.Advance(16);
    diagnostics.timers.Advance(16);
    ASSERT_TRUE(PumpUntil([&] { return !Payloads(peer, 34).empty(); }));
    // Nothing follows the end message, so the entry times out as Failed and the wait for the next
    // target begins.
    diagnostics.timers.Advance(120000);
    ASSERT_TRUE(PumpUntil([&] { return dialog->NextTargetTimer()->isActive(); }));
    EXPECT_EQ(QueueRows()[0], "Ops/YEM/N/A/Master/Failed/");
    ASSERT_TRUE(Enabled(SWUpgradeDlg::IDC_STOP)) << "enabled since the blocks began";

    // Stop comes while no target is loading, so there is nothing to mark as aborted: the first
    // entry stays Failed and the second Pending.
    Click(SWUpgradeDlg::IDC_STOP);
    EXPECT_FALSE(dialog->NextTargetTimer()->isActive());
    EXPECT_FALSE(dialog->IsRunning());
    EXPECT_EQ(QueueRows(), (Rows{"Ops/YEM/N/A/Master/Failed/", "Ops/ZUR/N/A/Master/Pending/"}));
    EXPECT_TRUE(Enabled(SWUpgradeDlg::IDC_START));
    EXPECT_FALSE(Enabled(SWUpgradeDlg::IDC_STOP));
}

}  // namespace

}  // namespace swupgrade_dlg_test
