// The call events reached as the program runs: the program's main frame with its link on the
// central processor played over a pseudo-terminal standing for COM1, the program's diagnostics
// services printing on a recording printer, a served download of the system database that names
// this PC (or nobody) as the destination of the call events, the central processor's event, and
// the command that opens the call event logging editor.
#include "upload_dialog_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "zorm/dbase/buffer.h"
#include "zorm/diagnostics/core/print_call_events.h"
#include "zorm/diagnostics/core/testing/recording_call_event_printer.h"
#include "zorm/diagnostics/fview_call_event_logging.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/docking_logs_wnd.h"
#include "zorm/shell/main_frame.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace call_events_in_program_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Console 2 "Ops" and channel 7 "Harbor", the call events going to `destination`.
Bytes HarborImage(int destination)
{
    Dbase dbase = DbaseOfConsoles({{2, "Ops"}});
    dbase.m_ChnsAr.SetNumOfObjs(Dbase::kChannels);
    DbChannel channel;
    channel.m_strName = "Harbor";
    channel.m_bIsDefined = true;
    dbase.m_ChnsAr.SetAt(7, channel);
    dbase.m_Statistic.m_nHostKind = destination;
    Buffer buffer;
    buffer.SetDbSchema(9);
    buffer.StoreDbase(dbase);
    return buffer.Image();
}

// Harbor patched by Ops, 3 November 2025 14:05:30.
const Bytes kPatchEvent{0x07, 0xE9, 0x0B, 0x03, 0x0E, 0x05, 0x1E, 0x0A, 0x07, 0x02};

class CallEventsInProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetTransferGlobals();
        LoadZormStrings();
        RegisterDiagnosticsViews();
        diagnostics.tools.SetCallEventPrinter(printer);
        ASSERT_TRUE(peer.IsValid());
        ASSERT_TRUE(peer.MapCom1());
        doc = std::make_unique<CZORMWinDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
    }
    void TearDown() override
    {
        CloseAllMessageBoxes();
        doc.reset();
        ResetTransferGlobals();
    }
    std::string NewestLog() const
    {
        auto* list = FindControl<QTreeWidget>(*frame.LogsPane(), DockingLogsWnd::kListControlId);
        return list && list->topLevelItemCount() > 0 ? list->topLevelItem(0)->text(3).toStdString() : std::string();
    }

    ScratchDataFolders folders{"zorm-call-events"};
    std::shared_ptr<RecordingCallEventPrinter> printer = std::make_shared<RecordingCallEventPrinter>();
    ZurPeer peer;
    InstalledDiagnostics diagnostics;
    CMainFrame frame;
    std::unique_ptr<CZORMWinDoc> doc;
};

TEST_F(CallEventsInProgram, WithThisPcAsTheDestinationTheCentralProcessorsEventIsPrinted)
{
    ASSERT_TRUE(DownloadServedImage(peer, frame, *doc, HarborImage(1)));
    ASSERT_NE(pPrintCallEvents_G, nullptr);
    peer.Send(96, kPatchEvent);
    ASSERT_TRUE(PumpUntil([&] { return !printer->Lines().empty(); }));
    ASSERT_TRUE(printer->WaitForLines(1));
    EXPECT_EQ(printer->Lines(), std::vector<std::string>{"03/11/2025 14:05:30 Harbor patched by Ops\n\r"});
    EXPECT_EQ(printer->Documents(), std::vector<std::string>{"Call Event Logging"});

    // The editor of the destination opens from its command.
    frame.LoginAsAdministrator();
    frame.RunCommand(kCmdCallEventLogging);
    CChildFrame* child = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (CChildFrame* open : frame.ViewFrames())
            if (open && open->View()->ClassName() == "FViewCallEventLogging")
                child = open;
        return child != nullptr;
    }));
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Call Event Logging"));
    auto* view = dynamic_cast<FViewCallEventLogging*>(child->View());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Host().currentText(), QStringLiteral("ZORM"));
}

TEST_F(CallEventsInProgram, WithoutADestinationTheEventIsLoggedAsLost)
{
    ASSERT_TRUE(DownloadServedImage(peer, frame, *doc, HarborImage(0)));
    EXPECT_EQ(pPrintCallEvents_G, nullptr);
    ZormFrame::State().m_pConsoleTime = kTestFrameClock;
    peer.Send(96, kPatchEvent);
    ASSERT_TRUE(PumpUntil([&] { return NewestLog() == "Call event log was lost."; }));
    EXPECT_EQ(printer->ReadyQuestions(), 0);
    EXPECT_TRUE(printer->Lines().empty());
}

}  // namespace

}  // namespace call_events_in_program_test
