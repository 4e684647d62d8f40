// The activity log window in the program: made by the caller-ID service as the program makes it,
// it is the main window's "Activity Log Window" pane with the tabs of the settings; the user
// preferences' Activity Log page rebuilds its tabs; after a logout the next layout puts it back in
// its pane; the focus command lands on its Instant Tx button.
#include "console/testing/peer_endpoint.h"
#include "console/link/csl_strand.h"
#include "console/callerid/act_log_file.h"
#include "console/callerid/act_log_list.h"
#include "console/callerid/act_log_writer.h"
#include "console/callerid/act_log_wnd.h"
#include "console/callerid/caller_id_subsystem.h"
#include "console/code/console_settings.h"
#include "console/messages/enable_disable_data.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/callerid/callerid_strings.h"
#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/docking_pane_manager.h"
#include "console/shell/frame_services.h"
#include "console/shell/main_frame.h"
#include "console/shell/testing/frame_link.h"
#include "console/shell/metafile_button.h"
#include "console/shell/shell_strings.h"
#include "console/shell/size_info.h"
#include "console/shell/tab_window.h"
#include "console/shell/user_pref_actlog_dlg.h"
#include "console/shell/user_prefs_sheet.h"
#include "console/testing/console_folders.h"
#include "console/testing/console_variables.h"
#include "support/appendfile.h"
#include "support/data_management_tools.h"
#include "support/widgets/controlid.h"
#include "testing/eventually.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace act_log_in_program_test {

namespace {

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QStringList TabTitles(const ActLogWnd& window)
{
    QStringList titles;
    for (int tab = 0; tab < window.TabWindow()->count(); ++tab)
        titles << window.TabWindow()->tabText(tab);
    return titles;
}

class ActLogInProgramTest : public ::testing::Test {
protected:
    ActLogInProgramTest()
    {
        for (const char* folder : {"Config/Dispatch_Console", "Backup", "Emf/Dispatch_Console"})
            std::filesystem::create_directories(root.path() / "Kestrova/QVS 9700" / folder);
        data_folders_detail::reset();
        ResetConsoleVariables();
        LoadShellStrings();
        sConsoleSettings.SetSaveActLogToFile(true);
        pSizeInfo_G = new SizeInfo(QSize(400, 300), QSize(1600, 1200));  // the frame deletes it
        ConsoleServices::SetShell(&shell);
        ConsoleServices::SetCallerId(&callerId);
    }
    ~ActLogInProgramTest() override
    {
        if (pEnableDisableData_G == &m_enabled)
            pEnableDisableData_G = m_enabledBefore;
        document.RemoveAllPages();
        ConsoleServices::Clear();
        LayoutReconfigMode_G = false;
        data_folders_detail::reset();
        ResetConsoleVariables();
    }

    ActLogWnd* PaneWindow()
    {
        QDockWidget* pane = frame.PaneManager().FindPane(CMainFrame::kActivityLogPaneId);
        return pane ? qobject_cast<ActLogWnd*>(pane->widget()) : nullptr;
    }

    // The electronics' end of the simulator's pipe with the frame's link connected to it, the
    // activity log window in its pane writing day files, and channel 9 ("Harbor") on a page of
    // this console, enabled for it.
    void ConnectWithHarbor(PeerEndpoint& peer, ActLogWnd*& window)
    {
        frame.show();
        ASSERT_TRUE(ConnectFrameToPeer(frame, peer));
        callerId.CreateActivityLogWindow();
        shell.LoadPaneLayout({});
        Pump();
        window = PaneWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->Writer(), nullptr);
        LoadCallerIdStrings();
        if (!SysResDb_G.FindRecord(KIND_CHANNEL, 9))
            SysResDb_G.BuildDefaultRecords();
        auto& channel = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 9));
        channel.SetDefined(true);
        channel.SetName("Harbor");
        channel.AddView();  // on a page of this console
        channel.m_callerIdDisplay = 1;
        CMiscVariables::m_iConsoleId = 3;
        m_enabledBefore = pEnableDisableData_G;
        if (!pEnableDisableData_G)
            pEnableDisableData_G = &m_enabled;
        ASSERT_TRUE(pEnableDisableData_G->IsChannelEnabled(3, 9));
    }

    // A call on channel 9, on and off, as the electronics report it; the entry is closed.
    void CallOnAndOff(PeerEndpoint& peer, ActLogWnd& window)
    {
        ActLogCustomListCtrl& all = *window.List(act_log::kAllCalls);
        const int rowsBefore = all.GetItemCount();
        ASSERT_TRUE(peer.Send(66, {9, 1}));
        ASSERT_TRUE(test_util::Eventually([&] {
            Pump();
            return all.GetItemCount() == rowsBefore + 1;
        }));
        ASSERT_TRUE(peer.Send(66, {9, 0}));
        ASSERT_TRUE(test_util::Eventually([&] {
            Pump();
            return !all.GetItemText(0, act_log::kTimeOffColumn).isEmpty();
        }));
    }

    EnableDisableData m_enabled;
    EnableDisableData* m_enabledBefore = nullptr;
    test_util::ScratchFolder root{"qvs-actlog-program"};
    ScopedConsoleFolders folders{root.path()};
    CallerIdSubsystem callerId;
    CConsoleDoc document;
    CMainFrame frame{document, true};  // its link goes to the simulator's pipe
    FrameShellService shell{frame};
};

TEST_F(ActLogInProgramTest, TheWindowIsThePanesAndFollowsThePreferencesTheLogoutAndTheFocusCommand)
{
    frame.show();
    callerId.CreateActivityLogWindow();
    shell.LoadPaneLayout({});
    Pump();
    ActLogWnd* window = PaneWindow();
    ASSERT_NE(window, nullptr) << "the pane shows the activity log window";
    EXPECT_EQ(callerId.ActivityLog(), static_cast<ActivityLogService*>(window));
    EXPECT_EQ(frame.PaneManager().FindPane(CMainFrame::kActivityLogPaneId)->windowTitle(), "Activity Log Window");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(TabTitles(*window), (QStringList{"All Calls", "Emergency"}));
    ASSERT_NE(window->Writer(), nullptr) << "the settings ask for day files";
    EXPECT_TRUE(window->Writer()->IsRunning());

    // The preferences' Activity Log page: Emergency off, Select on, OK.
    LayoutReconfigMode_G = true;
    bool pageSeen = false;
    auto* poll = new QTimer(&frame);
    QObject::connect(poll, &QTimer::timeout, [&] {
        if (!pUserPrefsSheet_G || !pUserPrefsSheet_G->isVisible())
            return;
        poll->stop();
        pUserPrefsSheet_G->SetActivePage(3);
        QWidget& page = *pUserPrefsSheet_G->Page(3);
        if (auto* emergency = FindControl<QCheckBox>(page, UserPrefActLogSettingDlg::IDC_LIST_EMERGENCY)) {
            pageSeen = true;
            emergency->click();
            FindControl<QCheckBox>(page, UserPrefActLogSettingDlg::IDC_LIST_SELECTED)->click();
        }
        pUserPrefsSheet_G->accept();
    });
    poll->start(5);
    frame.OnCommand(32773);
    Pump();
    EXPECT_TRUE(pageSeen);
    EXPECT_EQ(TabTitles(*window), (QStringList{"All Calls", "Select"}));
    LayoutReconfigMode_G = false;

    // The screenshot of the window in its pane, as the operator sees it.
    window->InsertEntryRow(act_log::kAllCalls, [] {
        ActLogCallInfo entry;
        entry.m_channelName = "Harbor";
        entry.m_channelIndex = "17";
        entry.m_serial = "1";
        entry.m_callerId = "M: 0042";
        entry.m_type = "Emerg Call";
        entry.m_callType = "38";
        entry.m_emergencyNumber = "2571";
        entry.m_timeOn = {2027, 3, 4, 9, 5, 7};
        return entry;
    }());
    frame.resize(1000, 700);
    Pump();
    EXPECT_FALSE(SaveScreenshot(frame, "activity_log_pane").empty());

    // A logout takes the panes away; the next layout gives the window its pane again.
    document.Logout(false, false, false);
    Pump();
    EXPECT_EQ(callerId.ActivityLog(), static_cast<ActivityLogService*>(window)) << "the window outlives its pane";
    shell.LoadPaneLayout({});
    Pump();
    EXPECT_EQ(PaneWindow(), window);

    // "Focus in Activity Log Window" lands on Instant Tx.
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    frame.OnCommand(32921);
    Pump();
    EXPECT_TRUE(test_util::Eventually([&] {
        Pump();
        return QApplication::focusWidget() == window->InstantTxButton();
    }));
}

TEST_F(ActLogInProgramTest, CallReportsAndACallersReportFromTheMessagesFillTheLog)
{
    PeerEndpoint peer;
    ActLogWnd* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(ConnectWithHarbor(peer, window));
    auto& channel = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 9));

    ActLogCustomListCtrl& all = *window->List(act_log::kAllCalls);
    const int rowsBefore = all.GetItemCount();
    ASSERT_TRUE(peer.Send(66, {9, 1}));
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return all.GetItemCount() == rowsBefore + 1;
    })) << "the call-on makes an entry";
    EXPECT_EQ(all.GetItemText(0, act_log::kChannelColumn), "Harbor");
    EXPECT_TRUE(all.GetItemText(0, act_log::kTimeOffColumn).isEmpty());

    ASSERT_TRUE(peer.Send(66, {9, 0}));
    EXPECT_TRUE(test_util::Eventually([&] {
        Pump();
        return !all.GetItemText(0, act_log::kTimeOffColumn).isEmpty();
    })) << "the call-off closes it";
    // The writer's last pass (its stop) writes the closed entry's line into the day file.
    window->Writer()->Stop();
    std::vector<std::filesystem::path> dayFiles;
    for (const auto& entry : std::filesystem::directory_iterator(GetConsoleDataFolder(6)))
        if (entry.path().extension() == ".ALG")
            dayFiles.push_back(entry.path());
    ASSERT_EQ(dayFiles.size(), 1u);
    const std::filesystem::path dayFile = dayFiles.front();
    ASSERT_TRUE(std::filesystem::is_regular_file(dayFile)) << dayFile;
    EXPECT_EQ(window->Writer()->PendingCount(), 0u);
    {
        std::ifstream in(dayFile, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), 2u);
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
        const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.back().startsWith("Harbor")) << lines.back().toStdString();
        // Channel, caller ID, type, time on and time off, each ended by its TAB.
        const QStringList fields = lines.back().split('\t');
        ASSERT_EQ(fields.size(), 6) << lines.back().toStdString();
        EXPECT_FALSE(fields[4].trimmed().isEmpty()) << "the closed entry's time off";
    }
    // A leading PTT ID: channel 9, call type 2, leading, ID format 1, unit 42.
    ASSERT_TRUE(peer.Send(67, {9, 2, 1, 0x10, 0, 0, 0, 42, 0}));
    EXPECT_TRUE(test_util::Eventually([&] {
        Pump();
        return all.GetItemText(0, act_log::kCallerIdColumn) == "M: 0042";
    })) << "the leading caller's report names the entry's caller";
    EXPECT_EQ(channel.m_radioDisplay2, "M: 0042") << "the caller's text shown on the channel";
}

// The console was killed while it wrote today's day file: the file ends in half a line. The next
// call's line follows the last whole line; nothing of the cut one stays or merges with it.
TEST_F(ActLogInProgramTest, AFinishedCallFollowsTheLastWholeLineOfADayFileAKilledConsoleLeft)
{
    // Today's file and tomorrow's, in case the call ends past midnight.
    const std::time_t now = std::time(nullptr);
    std::vector<std::filesystem::path> dayFiles;
    std::vector<std::string> seeded;
    for (const std::time_t when : {now, now + 24 * 60 * 60}) {
        std::tm local{};
        ::localtime_r(&when, &local);
        const ActivityLogTime day{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0};
        std::string bytes = "\xFF\xFE";
        append_utf16_lines(bytes, ActLogFileHeader(day));
        append_utf16_lines(bytes, "Earlier call  \tM: 0007");
        std::string cut;
        append_utf16_lines(cut, "Cut call  \tM: 0008");
        bytes += cut.substr(0, 13);
        dayFiles.push_back(GetConsoleDataFolder(6) + "/" + ActLogFileName(day));
        std::filesystem::create_directories(dayFiles.back().parent_path());
        std::ofstream(dayFiles.back(), std::ios::binary) << bytes;
        seeded.push_back(bytes);
    }

    PeerEndpoint peer;
    ActLogWnd* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(ConnectWithHarbor(peer, window));
    ASSERT_NO_FATAL_FAILURE(CallOnAndOff(peer, *window));
    window->Writer()->Stop();
    EXPECT_EQ(window->Writer()->PendingCount(), 0u);

    int written = 0;
    for (std::size_t file = 0; file < dayFiles.size(); ++file) {
        std::ifstream in(dayFiles[file], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes == seeded[file])
            continue;
        ++written;
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
        EXPECT_TRUE(text.endsWith("\r\n"));
        const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[lines.size() - 2], "Earlier call  \tM: 0007");
        EXPECT_TRUE(lines.back().startsWith("Harbor")) << lines.back().toStdString();
        EXPECT_FALSE(text.contains("Cut")) << "the cut line is gone";
    }
    EXPECT_EQ(written, 1) << "the line went to the day of its call";
}

TEST_F(ActLogInProgramTest, TheServiceAnswersNoWindowOnceItIsGone)
{
    sConsoleSettings.SetSaveActLogToFile(false);
    callerId.CreateActivityLogWindow();
    ActLogWnd* window = qobject_cast<ActLogWnd*>(frame.LogWindow(CMainFrame::kActivityLogPaneId));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Writer(), nullptr) << "no day files without the setting";
    frame.SetLogWindow(CMainFrame::kActivityLogPaneId, nullptr);
    EXPECT_EQ(callerId.ActivityLog(), nullptr);
}

}  // namespace

}  // namespace act_log_in_program_test
