// The program from its start to the configuration request, against a peer serving the
// simulator's pipe: the login dialog follows the link, the handshake goes out over it.
#include "shell_fixture.h"

#include "console/link/csl_strand.h"
#include "console/services/console_strings.h"
#include "console/shell/console_app.h"
#include "console/shell/login_dialog.h"
#include "console/shell/main_frame.h"
#include "console/testing/peer_endpoint.h"
#include "console/testing/recording_services.h"
#include "support/widgets/controlid.h"
#include "support/widgets/messageboxdlg.h"
#include "testing/eventually.h"
#include "testing/scratch_folder.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace startup_link_test {

namespace {

using Bytes = PeerEndpoint::Bytes;

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(ShellTest, LoginDialogFollowsTheLinkToTheConfigurationRequest)
{
    PeerEndpoint peer;
    ASSERT_EQ(peer.Connect(CslStrand::kLinkProtocol, nullptr, CslStrand::kPipeMedium, "SERVER \\\\.\\pipe\\simulator.pip"),
              STRAND_OK);
    // The settings ask for a local caller-ID directory.
    test_util::write_file(ConfigurationFolder() + "/QVS9700Settings.INI",
                          "[FileInfo]\r\nversion = 1\r\n[CallerID]\r\nCallerIDDatabaseType = Local\r\n");
    CallLog log;
    RecordingCallerId callerId(log);
    ConsoleServices::SetCallerId(&callerId);
    CConsoleApp program({"QVS9700", "-simulator"});
    bool reachedTheRequest = false;
    CMainFrame::SetLoginShownHook([&] {
        LoginDialog* dialog = pDlg_LoginDialog_G;
        ASSERT_NE(dialog, nullptr);
        const auto status = [dialog] { return FindControl<QLabel>(*dialog, LoginDialog::IDC_LOGIN_STATUS)->text().toStdString(); };
        const auto shows = [&](unsigned id) {
            return test_util::Eventually([&] {
                Pump();
                return status() == ConsoleString(id);
            });
        };
        EXPECT_TRUE(shows(575)) << status();

        EXPECT_TRUE(peer.StartLink(Pump));

        EXPECT_TRUE(peer.Send(87, {0x01, 0x60}));
        EXPECT_TRUE(shows(772)) << status();
        EXPECT_EQ(peer.Next(Pump), (Bytes{0x19, 0x00}));
        reachedTheRequest = true;
        dialog->reject();  // "&Exit": the program closes
    });
    ASSERT_TRUE(program.InitInstance());
    QTimer::singleShot(120000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the program closed by itself";
    EXPECT_TRUE(reachedTheRequest);
    program.ExitInstance();
    CMainFrame::SetLoginShownHook({});
    ConsoleServices::SetCallerId(nullptr);
    const auto& calls = log.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "OpenDirectory(1)"), calls.end());
    EXPECT_EQ(calls.back(), "CloseDirectory()");
}

// A caller-ID directory whose opening shows a box, as a directory that cannot be read does: the
// box stays open while the program's start-up goes on under it.
class BoxAtOpening : public RecordingCallerId {
public:
    using RecordingCallerId::RecordingCallerId;
    void OpenDirectory(int kind) override
    {
        RecordingCallerId::OpenDirectory(kind);
        // Runs in the box's own loop, while the box is open.
        QTimer::singleShot(0, whileOpen);
        ConsoleServices::Shell().MessageBox("The caller-ID directory cannot be read.", {}, MBD_OK | MBD_ICONWARNING);
    }
    std::function<void()> whileOpen;
};

TEST_F(ShellTest, TheHandshakeGoesOnWhileABoxIsOpenAndTheBoxStays)
{
    PeerEndpoint peer;
    ASSERT_EQ(peer.Connect(CslStrand::kLinkProtocol, nullptr, CslStrand::kPipeMedium, "SERVER \\\\.\\pipe\\simulator.pip"),
              STRAND_OK);
    test_util::write_file(ConfigurationFolder() + "/QVS9700Settings.INI",
                          "[FileInfo]\r\nversion = 1\r\n[CallerID]\r\nCallerIDDatabaseType = Local\r\n");
    CallLog log;
    BoxAtOpening callerId(log);
    ConsoleServices::SetCallerId(&callerId);
    CConsoleApp program({"QVS9700", "-simulator"});
    bool answered = false;
    // Runs once the box shows, in its own loop (looked for again until then: the box may run
    // events of its own before it shows).
    std::function<void()> drive = [&] {
        if (OpenMessageBoxes_G.empty() || !OpenMessageBoxes_G.front()->isVisible()) {
            QTimer::singleShot(10, drive);
            return;
        }
        EXPECT_EQ(pDlg_LoginDialog_G, nullptr) << "the login dialog waits for the box";
        EXPECT_TRUE(peer.StartLink(Pump)) << "193 is answered by 74";
        EXPECT_TRUE(peer.Send(87, {0x01, 0x60}));
        EXPECT_EQ(peer.Next(Pump), (Bytes{0x19, 0x00})) << "87 is answered by 25 with the box open";
        EXPECT_FALSE(OpenMessageBoxes_G.empty()) << "the box stays";
        EXPECT_TRUE(OpenMessageBoxes_G.front()->isVisible());
        answered = true;
        CancelAllMessageBoxes();
    };
    callerId.whileOpen = drive;
    CMainFrame::SetLoginShownHook([&] {
        ASSERT_NE(pDlg_LoginDialog_G, nullptr);
        pDlg_LoginDialog_G->reject();  // "&Exit": the program closes
    });
    ASSERT_TRUE(program.InitInstance());
    // A guard of this test alone (a repeated test must not meet an earlier run's guard).
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(120000);
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the program closed by itself";
    EXPECT_TRUE(answered);
    program.ExitInstance();
    CMainFrame::SetLoginShownHook({});
    ConsoleServices::SetCallerId(nullptr);
}

// The windows nobody needs before the login dialog (the activity log, the hidden tool dialogs,
// the patch windows) are made once the dialog is on the screen, or before the first message of
// the link is handled when one comes earlier; once either way.
TEST_F(ShellTest, TheHiddenWindowsOfTheStartComeWhenTheLoginDialogShowsOrTheLinkSpeaks)
{
    for (const bool linkFirst : {false, true}) {
        SCOPED_TRACE(linkFirst ? "a message of the link first" : "the login dialog first");
        RecordingServices services;
        const auto count = [&services](const std::string& call) {
            const auto& calls = services.log.Calls();
            return std::count(calls.begin(), calls.end(), call);
        };
        CConsoleApp program({"QVS9700", "-simulator"});
        bool checked = false;
        CMainFrame::SetLoginShownHook([&] {
            EXPECT_EQ(count("CreateActivityLogWindow()"), 0) << "not before the login dialog";
            EXPECT_EQ(count("CreateToolDialogs()"), 0);
            if (linkFirst) {
                pMainFrame_G->Target().Post(WM_EXPRESS_DATA, 0, 0);
                QCoreApplication::sendPostedEvents(pMainFrame_G);
                EXPECT_EQ(count("CreateActivityLogWindow()"), 1) << "before the link's message";
            } else {
                EXPECT_TRUE(test_util::Eventually([&] {
                    Pump();
                    return count("CreateActivityLogWindow()") == 1;
                }));
            }
            EXPECT_EQ(count("CreateToolDialogs()"), 1);
            EXPECT_EQ(count("GetOrCreatePatch(10)"), 1);
            checked = true;
            pDlg_LoginDialog_G->reject();
        });
        ASSERT_TRUE(program.InitInstance());
        EXPECT_EQ(count("CreateActivityLogWindow()"), 0);
        // A guard of this run alone (a later run must not meet an earlier run's guard).
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(120000);
        EXPECT_EQ(QCoreApplication::exec(), 0) << "the program closed by itself";
        program.ExitInstance();
        CMainFrame::SetLoginShownHook({});
        EXPECT_TRUE(checked);
        EXPECT_EQ(count("CreateActivityLogWindow()"), 1) << "once";
        EXPECT_EQ(count("CreateToolDialogs()"), 1);
    }
}

}  // namespace

}  // namespace startup_link_test
