// The caller-ID service in the program: started as a user starts it against a peer serving the
// simulator's pipe, with the service installed as the program's main() installs it, a trunked
// radio's private-call ID from the electronics reads as its text, and with a local caller-ID
// directory it reads as the alias the directory gives it.
#include "callerid_server_fixture.h"

#include "console/callerid/caller_id_db.h"
#include "console/callerid/callerid_strings.h"
#include "console/callerid/caller_id_subsystem.h"
#include "console/link/csl_strand.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/shell/console_app.h"
#include "console/shell/login_dialog.h"
#include "console/shell/main_frame.h"
#include "console/shell/testing/program_folders.h"
#include "console/testing/console_folders.h"
#include "console/testing/console_variables.h"
#include "console/testing/peer_endpoint.h"
#include "ibpp/caller_id_recordset.h"
#include "support/data_management_tools.h"
#include "support/registry.h"
#include "support/user_credentials.h"
#include "testing/eventually.h"
#include "testing/scratch_folder.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace callerid_in_program_test {

namespace {

using Bytes = PeerEndpoint::Bytes;

constexpr int kChannel = 5;

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class CallerIdInProgramTest : public ::testing::Test, public ProgramFolders {
protected:
    CallerIdInProgramTest() : ProgramFolders("qvs-callerid") {}
};

// The electronics' handshake up to the configuration request, then the start of the
// configuration download.
void StartConfiguration(PeerEndpoint& peer)
{
    EXPECT_TRUE(peer.StartLink(Pump));
    EXPECT_TRUE(peer.Send(87, {0x01, 0x60}));
    EXPECT_EQ(peer.Next(Pump), (Bytes{0x19, 0x00})) << "the configuration request";
    EXPECT_TRUE(peer.Send(22, {}));
}

const ChannelObjectDbase* Channel()
{
    return static_cast<const ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, kChannel));
}

// The private-call ID of the channel's site 0; empty while the channel is not configured.
std::string PrivateCallId()
{
    const ChannelObjectDbase* channel = Channel();
    const auto* site = channel ? channel->GetSiteInterface(0) : nullptr;
    return site ? site->m_privateCallId : std::string();
}

// Starts the program as a user starts it against the peer, with the caller-ID service installed
// as main() installs it. At the login dialog the electronics report channel 5 on a trunked
// interface of XQNR IDs (one site, enabled, three talkgroups) and then its private-call ID, in
// the form they send it; once it has come, `atLogin` looks at the program, and "&Exit" closes it.
void RunWithPrivateCall(const std::array<std::uint8_t, 12>& packedId, const std::function<void(CConsoleApp&)>& atLogin)
{
    PeerEndpoint peer;
    ASSERT_EQ(peer.Connect(CslStrand::kLinkProtocol, nullptr, CslStrand::kPipeMedium, "SERVER \\\\.\\pipe\\simulator.pip"),
              STRAND_OK);
    CallerIdSubsystem callerId;
    ConsoleServices::SetCallerId(&callerId);
    CConsoleApp program({"QVS9700", "-simulator"});
    CMainFrame::SetLoginShownHook([&] {
        StartConfiguration(peer);
        EXPECT_TRUE(peer.Send(89, {0, 8, kChannel, 0, 0, 0x01, 0x01, 0x03, 0x01}));
        Bytes privateCall = {0, 5, kChannel, 0, 0, 0x01};
        privateCall.insert(privateCall.end(), packedId.begin(), packedId.end());
        EXPECT_TRUE(peer.Send(89, privateCall));
        EXPECT_TRUE(test_util::Eventually([] {
            Pump();
            return !PrivateCallId().empty();
        })) << "the private-call ID came";
        atLogin(program);
        pDlg_LoginDialog_G->reject();
    });
    ASSERT_TRUE(program.InitInstance());
    // A watchdog of this run only: it goes with the run, so a later run in the process never meets it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(120000);
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the program closed by itself";
    program.ExitInstance();
    ConsoleServices::SetCallerId(nullptr);
}

TEST_F(CallerIdInProgramTest, ATrunkedRadiosPrivateCallIdFromThePeerReadsAsItsText)
{
    std::string privateCallId;
    int interfaceType = -1;
    int unitIdFormat = -1;
    RunWithPrivateCall({0x00, 0x0F, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x11, 0x70}, [&](CConsoleApp&) {
        privateCallId = PrivateCallId();
        if (Channel() && Channel()->GetSiteInterface(0)) {
            interfaceType = Channel()->GetSiteInterface(0)->m_interfaceType;
            unitIdFormat = Channel()->GetSiteInterface(0)->m_unitIdFormat;
        }
    });
    EXPECT_EQ(interfaceType, INTERFACE_TRUNKED_DIGITAL);
    EXPECT_EQ(unitIdFormat, 6);
    EXPECT_EQ(privateCallId, "1048575*0*70000");
}

TEST_F(CallerIdInProgramTest, WithALocalDirectoryAPrivateCallShowsTheCallersAlias)
{
    // The settings choose the local directory; its file holds the caller.
    test_util::write_file(ConfigFolder() + "/QVS9700Settings.INI",
                          "[FileInfo]\nversion=1\n[CallerID]\nCallerIDDatabaseType=Local\nLocal_FileName=callers.xml\n");
    const CallerIDRecord gate{"Gate 3", "Vexa XQNR", "5*6*7", CallerIDRecord::kAnyChannel};
    ASSERT_TRUE(WriteCallerIdRecordset(ConfigFolder() + "/callers.xml", {gate}, CallerIdColumns::withRecordId));

    std::string privateCallId;
    std::string shown;
    bool directoryOpen = false;
    QString caption;
    bool commandEnabled = false;
    RunWithPrivateCall({0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7}, [&](CConsoleApp& program) {
        directoryOpen = pCallerIDDB_G != nullptr && pCallerIDDB_G->IsAvailable();
        // The menu decides its items' states as it opens.
        if (QAction* command = program.MainFrame()->FindMenuCommand(32915)) {
            caption = command->text();
            if (auto* menu = qobject_cast<QMenu*>(command->parent()))
                emit menu->aboutToShow();
            commandEnabled = command->isEnabled();
        }
        privateCallId = PrivateCallId();
        if (Channel())
            shown = Channel()->GetPrivateCallDisplay();
    });
    EXPECT_TRUE(directoryOpen);
    EXPECT_EQ(caption, "&Caller ID...");
    EXPECT_TRUE(commandEnabled);
    EXPECT_EQ(privateCallId, "5*6*7");
    EXPECT_EQ(shown, "Gate 3");
    EXPECT_EQ(pCallerIDDB_G, nullptr) << "gone with the program";
}

// Whether the thread of that kernel id runs in this process.
bool ThreadRuns(int tid)
{
    return tid != 0 && std::filesystem::exists("/proc/self/task/" + std::to_string(tid));
}

class CallerIdServerInProgramTest : public CallerIdServerTest, public ProgramFolders {
protected:
    CallerIdServerInProgramTest() : ProgramFolders("qvs-callerid") {}
};

TEST_F(CallerIdServerInProgramTest, WithAServerDirectoryTheFrameShowsItSynchronisedAndTheExitEndsItsThread)
{
    // The settings choose the server directory on the test's server, logged in as its user.
    const std::string settings = ConfigFolder() + "/QVS9700Settings.INI";
    test_util::write_file(settings, "");
    ASSERT_EQ(::chmod(settings.c_str(), 0600), 0);
    test_util::write_file(settings, "[FileInfo]\nversion=1\n[CallerID]\nCallerIDDatabaseType=Server\n"
                                    "QEL Server=127.0.0.1\nDbmsTcpPort=" + Server().PortText() +
                                    "\nAuthentication=DBMS\nUserID=" + Server().User() +
                                    "\nPassword=" + Server().Password() + "\n");
    auto other = ConnectedClient();
    CallerIDRecord gate{"Gate 3", "Vexa XQNR", "5*6*7", CallerIDRecord::kAnyChannel};
    ASSERT_TRUE(other->InsertCallerID(gate));

    const std::string synchronised = "Connected and synchronized with the QEL server database.";
    std::string status;
    int pollThread = 0;
    QString caption;
    bool commandEnabled = false;
    RunWithPrivateCall({0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7}, [&](CConsoleApp& program) {
        EXPECT_TRUE(test_util::Eventually([&] {
            Pump();
            return program.MainFrame()->CallerIdStatusText() == synchronised;
        }));
        status = program.MainFrame()->CallerIdStatusText();
        if (pCallerIDDB_G)
            pollThread = pCallerIDDB_G->PollThreadTid();
        if (QAction* command = program.MainFrame()->FindMenuCommand(32915)) {
            caption = command->text();
            if (auto* menu = qobject_cast<QMenu*>(command->parent()))
                emit menu->aboutToShow();
            commandEnabled = command->isEnabled();
        }
    });
    EXPECT_EQ(status, synchronised);
    EXPECT_NE(pollThread, 0) << "the poll thread ran";
    EXPECT_EQ(caption, "&Caller ID...");
    EXPECT_TRUE(commandEnabled);
    EXPECT_EQ(pCallerIDDB_G, nullptr) << "gone with the program";
    EXPECT_FALSE(ThreadRuns(pollThread)) << "the program's exit ended the poll thread";
}

}  // namespace

}  // namespace callerid_in_program_test
