// The status views and the connection tools reached as the user reaches them: the program's main
// frame and its commands, the link on the central processor played over a pseudo-terminal, whose
// reports and answers come back through the link's handlers.
#include "status_link_fixture.h"

#include "support/widgets/controlid.h"
#include "zorm/diagnostics/dlg_display_conn.h"
#include "zorm/diagnostics/fview_hardware_status.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/status_monitors.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace status_in_program_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

class StatusInProgram : public StatusLinkTest {
protected:
    void SetUp() override
    {
        StatusLinkTest::SetUp();
        LoadSystem(DbaseOfConsoles({{1, "Csl2"}, {4, "Ops"}}));
        ConnectLink();
        peer.SendVersionReport(9, true, true);
        ASSERT_TRUE(Pump([&] { return doc->m_byVersionReported == 1; }));
        g_bZurReady = 1;
        frame.LoginAsAdministrator();
    }
    void TearDown() override
    {
        SetCommandOpener(kCmdConnectionDisplay, {});
        StatusLinkTest::TearDown();
    }
};

TEST_F(StatusInProgram, TheHardwareCommandOpensTheViewThatFollowsTheReportsAndGoesWithTheLink)
{
    frame.RunCommand(kCmdHardwareStatus);
    ASSERT_TRUE(frame.IsViewOpen(kHardwareStatusView));
    auto* window = frame.ViewFrames().front().data();
    EXPECT_EQ(window->windowTitle(), "Tools - Diagnostics - Hardware Status");
    ASSERT_TRUE(peer.WaitFor(80, [] { QApplication::processEvents(); }));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Sent(64).empty());
    EXPECT_EQ(Sent(80).front(), (Bytes{1, 5}));

    // The central processor reports a failed DSP on Csl2.
    auto* view = dynamic_cast<FViewHardwareStatus*>(window->View());
    ASSERT_NE(view, nullptr);
    peer.Send(80, {1, 5, 1, 9 << 4 | 1, 56, 34, 12});
    ASSERT_TRUE(Pump([&] { return view->DiagnosticsGrid().TextMatrix(10, 1) == "Failed"; }));
    peer.Send(64, Bytes(36, 0x37));
    ASSERT_TRUE(Pump([&] { return RowText(view->ConsoleGrid(), 1) == "Csl2/Failed"; }));
    EXPECT_TRUE(RowIs(view->ConsoleGrid(), 1, kRed));

    // The versions of the board the view shows reach its edits; those of another board do not.
    const auto versions = [](const std::string& master, std::uint8_t console) {
        Bytes payload(34, 0);
        std::copy(master.begin(), master.end(), payload.begin());
        payload[32] = console;
        payload[33] = 5;
        return payload;
    };
    QLineEdit& masterEdit = *FindControl<QLineEdit>(*view, FViewHardwareStatus::IDC_MASTER);
    peer.Send(54, versions("ZUR 1.40", 1));
    ASSERT_TRUE(Pump([&] { return masterEdit.text() == "ZUR 1.40"; }));
    // A network report behind the other board's versions tells when they were handled.
    peer.Send(54, versions("ZUR 1.38", 4));
    Bytes report(36, 0x37);
    report[4] = 0x27;
    peer.Send(64, report);
    ASSERT_TRUE(Pump([&] { return RowText(view->ConsoleGrid(), 2) == "Ops/Standalone"; }));
    EXPECT_EQ(doc->GetHardwareStatus()->MasterText(), "ZUR 1.40");
    EXPECT_EQ(masterEdit.text(), "ZUR 1.40");

    // The link drops.
    frame.Target().Post(WM_APP_COMM_DISCONNECT, 0, 0);
    EXPECT_TRUE(Pump([&] { return !frame.IsViewOpen(kHardwareStatusView); }));
}

TEST_F(StatusInProgram, APostedCommandOpensTheConnectionsWhoseListComesFromTheCentralProcessor)
{
    peer.Answer(22, [](const ZurPeer::Frame&) {
        return std::vector<ZurPeer::Frame>{{92, {7, 22, 13, 0x85, 9}}, {92, {}}};
    });
    std::string caption;
    std::string row;
    bool registered = false;
    // The user's steps, once the dialog runs modally.
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        DlgDisplayConn* dialog = DlgDisplayConn::Current();
        if (!dialog || !dialog->isVisible())
            return;
        steps.stop();
        caption = dialog->windowTitle().toStdString();
        registered = GetZormDialog(ZormDialog::ConnectionDisplay) == dialog;
        FindControl<QPushButton>(*dialog, DlgDisplayConn::IDC_GET_LIST)->click();
        Pump([&] { return !dialog->IsWaiting(); });
        row = RowText(dialog->ListGrid(), 1);
        dialog->reject();
    });
    steps.start(0);
    frame.Target().Post(WM_COMMAND, kCmdConnectionDisplay, 0);
    Pump([&] { return !caption.empty() && DlgDisplayConn::Current() == nullptr; });
    EXPECT_EQ(caption, "Tools - Display Connections");
    EXPECT_TRUE(registered);
    EXPECT_EQ(row, "PCM/ - /WEST1/22/-15 dB");
    EXPECT_EQ(Sent(22).front(), (Bytes{4, 0x52, 3, 13, 0, 0}));
}

}  // namespace

}  // namespace status_in_program_test
