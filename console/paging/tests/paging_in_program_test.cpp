// The page history in the program: made by the paging service as the program makes it, it is the
// main window's "Page History" pane; a voice annotation's answer from the electronics' end of the
// link shows in it and, after the writer's pass, stands in the day's file. The manual paging
// dialog, made hidden beside it, takes the page formats from the link, comes up from the menu and
// sends the page keyed in it to the link, which the pane then shows.
#include "console/code/console_settings.h"
#include "console/document/console_doc.h"
#include "console/link/csl_strand.h"
#include "console/paging/manual_page_dlg.h"
#include "console/paging/page_hist_list.h"
#include "console/paging/page_hist_wnd.h"
#include "console/paging/page_list_box.h"
#include "console/paging/page_list_dlg.h"
#include "console/paging/paging_subsystem.h"
#include "console/paging/speed_dial_dlg.h"
#include "console/paging/tests/speed_dial_editing.h"
#include "support/widgets/exclistctrl.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/docking_pane_manager.h"
#include "console/shell/frame_services.h"
#include "console/shell/main_frame.h"
#include "console/shell/testing/frame_link.h"
#include "console/shell/shell_strings.h"
#include "console/shell/size_info.h"
#include "console/testing/console_folders.h"
#include "console/testing/console_variables.h"
#include "console/testing/peer_endpoint.h"
#include "support/data_management_tools.h"
#include "support/widgets/controlid.h"
#include "testing/eventually.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace paging_in_program_test {

namespace {

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The lines of the output folder's page history day files, without their line ends.
QStringList DayFileLines()
{
    QStringList lines;
    for (const auto& entry : std::filesystem::directory_iterator(GetConsoleDataFolder(8))) {
        if (entry.path().extension() != ".PHF")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < 2)
            continue;
        lines += QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2)
                     .split("\r\n", Qt::SkipEmptyParts);
    }
    return lines;
}

class PagingInProgramTest : public ::testing::Test {
protected:
    PagingInProgramTest()
    {
        for (const char* folder : {"Config/Dispatch_Console", "Backup", "Emf/Dispatch_Console"})
            std::filesystem::create_directories(root.path() / "Kestrova/QVS 9700" / folder);
        data_folders_detail::reset();
        ResetConsoleVariables();
        LoadShellStrings();
        sConsoleSettings.SetSavePageHistToFile(true);
        pSizeInfo_G = new SizeInfo(QSize(400, 300), QSize(1600, 1200));  // the frame deletes it
        ConsoleServices::SetShell(&shell);
        ConsoleServices::SetPaging(&paging);
    }
    ~PagingInProgramTest() override
    {
        document.RemoveAllPages();
        ConsoleServices::Clear();
        data_folders_detail::reset();
        ResetConsoleVariables();
    }

    // The frame's link connected to the peer, the paging windows made and the panes laid out.
    void StartWithPeer(PeerEndpoint& peer)
    {
        frame.show();
        ASSERT_TRUE(ConnectFrameToPeer(frame, peer));
        paging.CreateToolDialogs();
        shell.LoadPaneLayout({});
        Pump();
    }

    // The speed-dial file and the default configuration written to the Config folder; the
    // configuration's path.
    std::string WriteWithSpeedDialFile(const std::string& speedDial)
    {
        test_util::write_file(GetConsoleDataFolder(9) + "/Spddial.xml", speedDial);
        const std::string configuration = GetConsoleDataFolder(9) + "/console.cfg";
        document.BuildDefaultConfiguration();
        EXPECT_TRUE(document.WriteConfiguration(configuration));
        return configuration;
    }

    PageHistWnd* PaneWindow()
    {
        QDockWidget* pane = frame.PaneManager().FindPane(CMainFrame::kPageHistoryPaneId);
        return pane ? qobject_cast<PageHistWnd*>(pane->widget()) : nullptr;
    }

    test_util::ScratchFolder root{"qvs-paging-program"};
    ScopedConsoleFolders folders{root.path()};
    // The writer's period shortened: its pass comes within the test's wait.
    PagingSubsystem paging{20};
    CConsoleDoc document;
    CMainFrame frame{document, true};  // its link goes to the simulator's pipe
    FrameShellService shell{frame};
};

TEST_F(PagingInProgramTest, AVoiceAnnotationFromTheLinkIsShownInThePaneAndFiled)
{
    // The electronics' end of the simulator's pipe, and the frame's link connected to it.
    PeerEndpoint peer;
    ASSERT_NO_FATAL_FAILURE(StartWithPeer(peer));
    PageHistWnd* window = PaneWindow();
    ASSERT_NE(window, nullptr) << "the pane shows the page history window";
    EXPECT_EQ(paging.PageHistory(), static_cast<PageHistoryService*>(window));
    EXPECT_EQ(frame.PaneManager().FindPane(CMainFrame::kPageHistoryPaneId)->windowTitle(), "Page History");
    EXPECT_TRUE(window->isVisible());
    PageHistListCtrl& list = *window->List();
    QStringList titles;
    for (int column = 0; column < list.GetColumnCount(); ++column)
        titles << list.headerItem()->text(column);
    EXPECT_EQ(titles, (QStringList{"Type", "Format", "Code", "Channel", "Frequency", "Status", "Time"}));
    ASSERT_TRUE(window->WritesDayFile()) << "the settings ask for day files";

    // A manual page on the selected channel waits for its answer...
    CPageHistData manual;
    manual.type = "Manual";
    manual.format = "Alpha";
    manual.code = "4711";
    window->InsertRecord(manual);
    EXPECT_EQ(list.GetItemText(0, PageHistListCtrl::kChannel), "Selected");

    // ... when the voice annotation's answer comes: passed, from the manual paging.
    ASSERT_TRUE(peer.Send(76, {1, 0, 0}));
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return list.GetItemCount() == 2;
    }));
    EXPECT_EQ(list.GetItemText(1, PageHistListCtrl::kStatus), "TmOut");
    EXPECT_EQ(list.GetItemText(0, PageHistListCtrl::kType), "Voice Ann");
    EXPECT_EQ(list.GetItemText(0, PageHistListCtrl::kChannel), "---");
    EXPECT_EQ(list.GetItemText(0, PageHistListCtrl::kStatus), "Pass");
    const QString shownTime = list.GetItemText(0, PageHistListCtrl::kTime);

    // The writer's next pass files it, with the time it was shown.
    QStringList lines;
    ASSERT_TRUE(test_util::Eventually([&] {
        lines = DayFileLines();
        return !lines.isEmpty() && lines.back().startsWith("Voice Ann");
    })) << lines.join("\n").toStdString();
    const QStringList fields = lines.back().split('\t');
    ASSERT_EQ(fields.size(), 7) << lines.back().toStdString();
    EXPECT_EQ(fields[3].trimmed(), "---");
    EXPECT_EQ(fields[5].trimmed(), "Pass");
    EXPECT_EQ(fields[6], shownTime);

    // The screenshot of the pane, as the operator sees it.
    frame.resize(1000, 700);
    Pump();
    EXPECT_FALSE(SaveScreenshot(frame, "page_history_pane").empty());
}

TEST_F(PagingInProgramTest, AManualPageKeyedInTheDialogGoesToThePeerAndIntoTheHistory)
{
    PeerEndpoint peer;
    ASSERT_NO_FATAL_FAILURE(StartWithPeer(peer));
    CManualPageDlg* dialog = pDlg_CManualPageDlg_G;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(paging.ManualPage(), static_cast<ManualPageDialogService*>(dialog));
    EXPECT_FALSE(dialog->isVisible()) << "made hidden";

    // The central processor's page format for slot 5: type 8.
    ASSERT_TRUE(peer.Send(58, {5, 'S', 'L', 'O', 'T', ' ', '5', ' ', ' ', 8, 0, 0, 0}));
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return dialog->Tables().IsPageFormatDefined(5);
    }));

    // The menu's "Manual Page..." shows it with that tab.
    frame.OnCommand(32779);
    Pump();
    ASSERT_TRUE(dialog->isVisible());
    const auto* tabs = FindControl<QTabBar>(*dialog, CManualPageDlg::IDC_TABS);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "SLOT 5  ");
    FindControl<QPushButton>(*dialog, CManualPageDlg::IDC_KEY_0 + 1)->click();
    FindControl<QPushButton>(*dialog, CManualPageDlg::IDC_KEY_0 + 2)->click();
    Pump();
    EXPECT_FALSE(SaveScreenshot(*dialog, "manual_page_keyed").empty());
    FindControl<QPushButton>(*dialog, CManualPageDlg::IDC_SEND)->click();

    std::vector<std::uint8_t> sent;
    do {
        sent = peer.Next(Pump);
    } while (!sent.empty() && sent[0] != 51);
    std::vector<std::uint8_t> expected{51, 21, 0xFF, 0x00, 0x05, 0x02, 0x31, 0x32};
    expected.insert(expected.end(), 14, 0x20);
    expected.push_back(0);
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(dialog->GetPagingState(), 255);

    PageHistWnd* window = PaneWindow();
    ASSERT_NE(window, nullptr);
    PageHistListCtrl& list = *window->List();
    ASSERT_EQ(list.GetItemCount(), 1);
    QStringList row;
    for (const int column : {PageHistListCtrl::kType, PageHistListCtrl::kFormat, PageHistListCtrl::kCode,
                             PageHistListCtrl::kChannel, PageHistListCtrl::kFrequency, PageHistListCtrl::kStatus})
        row << list.GetItemText(0, column);
    EXPECT_EQ(row, (QStringList{"Manual", "SLOT 5  ", "12", "Selected", "0", "StdBy"}));

    frame.resize(1000, 700);
    Pump();
    EXPECT_FALSE(SaveScreenshot(frame, "manual_page_history").empty());
    EXPECT_FALSE(SaveScreenshot(*dialog, "manual_page_sending").empty());

    // The central processor reports the page (state 2), then answers it: passed, the last answer.
    ASSERT_TRUE(peer.Send(62, {0, 0, 2, 0, 0, 0}));
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return dialog->GetPagingState() == 2;
    }));
    EXPECT_EQ(dialog->StatusIcon(), 195);
    ASSERT_TRUE(peer.Send(61, {1, 0, 0, 0, 255, 0}));
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return dialog->GetPagingState() == 0;
    }));
    EXPECT_EQ(dialog->Code(), "");
    EXPECT_EQ(dialog->StatusIcon(), 0);
    EXPECT_EQ(list.GetItemText(0, PageHistListCtrl::kStatus), "Pass");

    // Custom pages: an index beyond the table is dropped; the next one brings the Custom tab.
    ASSERT_TRUE(peer.Send(59, {1, '9', '9', '9', 0, 0x01, 0x2C}));
    ASSERT_TRUE(peer.Send(59, {1, '2', '0', '1', 0, 0x00, 0x04}));
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return dialog->Tables().CustomPageCount() > 0;
    }));
    EXPECT_EQ(dialog->Tables().CustomPageCount(), 1);
    EXPECT_EQ(dialog->Tables().GetCustomPageCode(4), "201");
    EXPECT_EQ(tabs->tabText(0), "Custom");
    peer.Disconnect();
}

TEST_F(PagingInProgramTest, AUnitIdTabAsksThePeerForTheLastInboundIdAndTheAnswerFillsTheCode)
{
    // Channel 4: controllable, shown, on a tone interface with Pelmo unit IDs.
    SysResDb_G.BuildDefaultRecords();
    SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0)->SetDefined(true);
    auto& channel = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 4));
    channel.SetDefined(true);
    channel.SetEnabled(true);
    channel.SetName("CH 4");
    channel.m_accessible = 1;
    channel.CurrentInterface().m_interfaceReady = 1;
    channel.CurrentInterface().m_interfaceType = INTERFACE_TONE;
    channel.CurrentInterface().m_unitIdFormat = 4;
    channel.AddView();

    PeerEndpoint peer;
    ASSERT_NO_FATAL_FAILURE(StartWithPeer(peer));
    CManualPageDlg* dialog = pDlg_CManualPageDlg_G;
    ASSERT_NE(dialog, nullptr);
    // Slot 2: type 11, the Pelmo unit ID, after slot 1 of type 8.
    ASSERT_TRUE(peer.Send(58, {1, 'A', 'L', 'P', 'H', 'A', ' ', ' ', ' ', 8, 0, 0, 0}));
    ASSERT_TRUE(peer.Send(58, {2, 'P', 'E', 'L', 'M', 'O', ' ', ' ', ' ', 11, 0, 0, 0}));
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return dialog->Tables().IsPageFormatDefined(2);
    }));
    frame.OnCommand(32779);
    Pump();
    ASSERT_TRUE(dialog->isVisible());

    auto* tabs = FindControl<QTabBar>(*dialog, CManualPageDlg::IDC_TABS);
    ASSERT_EQ(tabs->count(), 2);
    tabs->setCurrentIndex(1);
    auto* channels = FindControl<QComboBox>(*dialog, CManualPageDlg::IDC_CHANNEL);
    const int item = channels->findData(4);
    ASSERT_GT(item, 0) << "channel 4 is offered on the Pelmo tab";
    channels->setCurrentIndex(item);

    std::vector<std::uint8_t> sent;
    do {
        sent = peer.Next(Pump);
    } while (!sent.empty() && sent[0] != 50);
    EXPECT_EQ(sent, (std::vector<std::uint8_t>{50, 4, 4, 1, 0, 0}));

    // The answer: channel 4, a Pelmo ID (kind 1) of 65000, for request 0.
    ASSERT_TRUE(peer.Send(60, {4, 0, 1, 0xE8, 0xFD, 0x00, 0}));
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return dialog->Code() == "65000";
    }));

    // "Manual Page..." on the visible dialog brings it back into the work area.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    dialog->move(area.left() - 150, area.top() - 90);
    Pump();
    frame.OnCommand(32779);
    Pump();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(area.contains(dialog->frameGeometry().topLeft())) << dialog->frameGeometry().x() << ","
                                                                  << dialog->frameGeometry().y();
    EXPECT_EQ(dialog->frameGeometry().topLeft(), area.topLeft());
    peer.Disconnect();
    SysResDb_G.RemoveAllRecords();
}

// The next message of that code the peer receives; empty when none comes.
std::vector<std::uint8_t> NextOfCode(PeerEndpoint& peer, std::uint8_t code)
{
    std::vector<std::uint8_t> sent;
    do {
        sent = peer.Next(Pump);
    } while (!sent.empty() && sent[0] != code);
    return sent;
}

// A page of the page list as message 51 carries it: on channel 3 at frequency 1, slot 5, the
// code, the stack and member numbers 1, the de-key code and no attribute.
std::vector<std::uint8_t> PageListPage(const std::string& code, std::uint8_t dekey)
{
    std::vector<std::uint8_t> page{51, 24, 3, 1, 5, static_cast<std::uint8_t>(code.size())};
    page.insert(page.end(), code.begin(), code.end());
    page.insert(page.end(), 16 - code.size(), 0x20);
    page.insert(page.end(), {1, 1, dekey, 0});
    return page;
}

TEST_F(PagingInProgramTest, APageListStackGoesToThePeerPageByPageAndAPageButtonStartsItsPage)
{
    SysResDb_G.BuildDefaultRecords();
    PeerEndpoint peer;
    ASSERT_NO_FATAL_FAILURE(StartWithPeer(peer));
    ASSERT_TRUE(peer.Send(58, {5, 'S', 'L', 'O', 'T', ' ', '5', ' ', ' ', 8, 0, 0, 0}));
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return pDlg_CManualPageDlg_G->Tables().IsPageFormatDefined(5);
    }));
    // Two pages on the selected channel; the third is bound to page button 9.
    test_util::write_file(GetConsoleDataFolder(4) + "/pagelist.pag",
                          "[PAGE_LIST_BEGIN_TAB_3 - 2803]\nNorth\n1\n"
                          "\"1\"\"Fire\"\"5\"\"11\"\"255\"\"0\"\"65535\"\"0\"\n"
                          "\"2\"\"Flood\"\"5\"\"12\"\"255\"\"0\"\"65535\"\"0\"\n[END TAB]\n"
                          "[PAGE_LIST_BEGIN_TAB_3 - 2803]\nSouth\n2\n"
                          "\"3\"\"Gate\"\"5\"\"13\"\"255\"\"0\"\"9\"\"0\"\n[END TAB]\n");
    const std::string configuration = GetConsoleDataFolder(4) + "/console.cfg";
    document.BuildDefaultConfiguration();
    ASSERT_TRUE(document.WriteConfiguration(configuration));
    ASSERT_TRUE(document.LoadConfigurationFile(configuration));
    PageListDlg* dialog = pDlg_PageListDlg_G;
    ASSERT_NE(dialog, nullptr);
    frame.OnCommand(32780);
    Pump();
    ASSERT_TRUE(dialog->isVisible());
    for (int row = 0; row < dialog->EntryList()->count(); ++row)
        dialog->EntryList()->item(row)->setSelected(true);
    ASSERT_EQ(dialog->Stack().size(), 2u);

    FindControl<QPushButton>(*dialog, PageListDlg::IDC_SEND)->click();
    EXPECT_EQ(NextOfCode(peer, 66), (std::vector<std::uint8_t>{66, 0}));
    ASSERT_TRUE(peer.Send(75, {3}));
    EXPECT_EQ(NextOfCode(peer, 51), PageListPage("11", 0x02));
    ASSERT_TRUE(peer.Send(61, {1, 1, 1, 0, 3, 1}));
    // The first item passed and left: the second is stack item 1 now, the run's last page.
    EXPECT_EQ(NextOfCode(peer, 51), PageListPage("12", 0x81));
    frame.resize(1000, 700);
    Pump();
    EXPECT_FALSE(SaveScreenshot(*dialog, "page_list_sending").empty());
    ASSERT_TRUE(peer.Send(61, {1, 1, 1, 0, 3, 1}));
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return dialog->GetPagingState() == 0;
    }));
    EXPECT_TRUE(dialog->Stack().empty());
    PageHistWnd* window = PaneWindow();
    ASSERT_NE(window, nullptr);
    PageHistListCtrl& list = *window->List();
    ASSERT_EQ(list.GetItemCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(list.GetItemText(row, PageHistListCtrl::kType), row == 0 ? "Flood" : "Fire");
        EXPECT_EQ(list.GetItemText(row, PageHistListCtrl::kStatus), "Pass");
    }
    // Wide enough for every column.
    window->resize(760, 160);
    EXPECT_FALSE(SaveScreenshot(*window, "page_list_history").empty());

    // Page button 9 (no safety button here): the peer's answer that the safety button is on
    // starts its page alone.
    const auto* button = static_cast<const PageButtonDbase*>(SysResDb_G.FindRecord(KIND_PAGE_BUTTON, 9));
    ASSERT_NE(button, nullptr);
    dialog->EntryList()->item(0)->setSelected(true);
    paging.PageList()->SetPageButtonIndex(9);
    ASSERT_TRUE(peer.Send(74, {0, 9, 1}));
    EXPECT_EQ(NextOfCode(peer, 66), (std::vector<std::uint8_t>{66, 0}));
    ASSERT_EQ(dialog->Stack().size(), 1u);
    EXPECT_EQ(dialog->StackList()->item(0)->text(), "Gate*");
    ASSERT_TRUE(peer.Send(75, {3}));
    EXPECT_EQ(NextOfCode(peer, 51), PageListPage("13", 0x81));
    ASSERT_TRUE(peer.Send(62, {1, 0, 1, 0, 0, 0}));
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return dialog->GetPagingState() == 1;
    }));
    EXPECT_EQ(button->GetButtonState(), 2);
    ASSERT_TRUE(peer.Send(61, {1, 1, 1, 0, 3, 1}));
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return dialog->GetPagingState() == 0;
    }));
    EXPECT_EQ(button->GetButtonState(), 0);
    EXPECT_EQ(frame.MessageText(), "Ready.");
    EXPECT_EQ(paging.PageList()->GetPageButtonIndex(), 0xFFFF);
    peer.Disconnect();
    SysResDb_G.RemoveAllRecords();
}

TEST_F(PagingInProgramTest, TheServiceAnswersNoWindowOnceTheFrameDestroyedIt)
{
    sConsoleSettings.SetSavePageHistToFile(false);
    paging.CreateToolDialogs();
    auto* window = qobject_cast<PageHistWnd*>(frame.LogWindow(CMainFrame::kPageHistoryPaneId));
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->WritesDayFile()) << "no day files without the setting";
    EXPECT_EQ(window->BarId(), 59431);
    frame.SetLogWindow(CMainFrame::kPageHistoryPaneId, nullptr);
    EXPECT_EQ(paging.PageHistory(), nullptr);
}

}  // namespace

namespace {

// The text of each loading dialog shown while it watches.
class LoadingDialogWatch : public QObject {
public:
    LoadingDialogWatch() { qApp->installEventFilter(this); }
    ~LoadingDialogWatch() override { qApp->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->inherits("LoadingConfig")) {
            if (auto* label = FindControl<QLabel>(*static_cast<QWidget*>(object), 1686))
                texts << label->text();
        }
        return false;
    }
};

}  // namespace

TEST_F(PagingInProgramTest, AConfigurationLoadReadsTheSpeedDialListsWhichDialThroughThePeer)
{
    PeerEndpoint peer;
    ASSERT_NO_FATAL_FAILURE(StartWithPeer(peer));
    // The central processor names line pool 4.
    std::vector<std::uint8_t> pool{1, 4};
    for (const char c : std::string("North Pool      "))
        pool.push_back(static_cast<std::uint8_t>(c));
    ASSERT_TRUE(peer.Send(77, pool));
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return SysResDb_G.GetLinePoolValue(4) != 0;
    }));

    const std::string configuration = WriteWithSpeedDialFile(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SPD_LIST><TAB>Utilities<SPD_ENTRY "
        "name=\"Water Works\"><SPD_NUMBER>9#*0,7</SPD_NUMBER><SPD_ADDRESS/><SPD_CIRCUIT "
        "type=\"2\">4</SPD_CIRCUIT></SPD_ENTRY></TAB><TAB>Doctors</TAB></SPD_LIST>");
    LoadingDialogWatch watch;
    ASSERT_TRUE(document.LoadConfigurationFile(configuration));
    EXPECT_EQ(watch.texts, QStringList{"Currently loading the Speed Dial Configuration file."});

    // "Speed Dial..." shows it with its tabs.
    SpdDialDlg* dialog = pDlg_SpdDialDlg_G;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(paging.SpeedDial(), static_cast<SpeedDialDialogService*>(dialog));
    frame.OnCommand(32946);
    Pump();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Speed Dial");
    const auto* tabs = FindControl<QTabBar>(*dialog, SpdDialDlg::IDC_TABS);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Utilities");
    EXPECT_EQ(tabs->tabText(1), "Doctors");
    EXPECT_EQ(dialog->TabList(0)->GetItemText(0, SpdDialDlg::kCircuit), "North Pool");
    EXPECT_TRUE(dialog->IsNarrow()) << "outside the layout mode";
    EXPECT_FALSE(SaveScreenshot(*dialog, "speed_dial_in_program").empty());

    // Dial sends message 68 to the peer; its answer 77 (0, 0) is shown.
    auto* dial = FindControl<QPushButton>(*dialog, SpdDialDlg::IDC_DIAL);
    ASSERT_TRUE(dial->isEnabled());
    dial->click();
    std::vector<std::uint8_t> sent;
    do {
        sent = peer.Next(Pump);
    } while (!sent.empty() && sent[0] != 68);
    EXPECT_EQ(sent, (std::vector<std::uint8_t>{68, 6, 0x02, 0x04, 0x06, 0x9B, 0xA0, 0xC7}));
    EXPECT_FALSE(dial->isEnabled()) << "while dialling";
    ASSERT_TRUE(peer.Send(77, {0, 0}));
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return !dialog->IsDialling();
    }));
    EXPECT_EQ(dialog->StatusText(), "Speed Dial Successful");
    EXPECT_TRUE(dial->isEnabled());
    EXPECT_FALSE(SaveScreenshot(*dialog, "speed_dial_successful").empty());
    peer.Disconnect();
}

// The speed-dial lists edited in the program: the supervisor's layout mode, "Speed Dial...", a
// tab titled with one blank after "Police" and an entry whose name, address and alias are made of
// blanks, a tab and CR LF. Close writes the file, and the next configuration load reads every
// tab back in its place, the blank one's entry in it.
TEST_F(PagingInProgramTest, SpeedDialTextsOfBlanksComeBackWithTheNextConfigurationLoad)
{
    PeerEndpoint peer;
    ASSERT_NO_FATAL_FAILURE(StartWithPeer(peer));
    const std::string configuration = WriteWithSpeedDialFile(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SPD_LIST><TAB>Police<SPD_ENTRY name=\"Desk\">"
        "<SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS/><SPD_CIRCUIT type=\"0\">255</SPD_CIRCUIT>"
        "</SPD_ENTRY></TAB><TAB>Fire</TAB></SPD_LIST>");
    ASSERT_TRUE(document.LoadConfigurationFile(configuration));

    CMiscVariables::m_bSupervisor = true;
    frame.OnCommand(32964);
    ASSERT_TRUE(LayoutReconfigMode_G);
    SpdDialDlg* dialog = pDlg_SpdDialDlg_G;
    ASSERT_NE(dialog, nullptr);
    frame.OnCommand(32946);
    Pump();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsNarrow()) << "in the layout mode";

    ASSERT_TRUE(InsertTabInEditor(*dialog, " "));
    ASSERT_TRUE(InsertEntryInEditor(*dialog, "  Night desk  ", "2", "\t\r\n", QString("  ")));
    const std::vector<ShownTab> edited = Shown(*dialog);
    ASSERT_EQ(edited.size(), 3u);
    EXPECT_EQ(edited[1].name, " ");
    ASSERT_EQ(edited[1].entries.size(), 1u);
    EXPECT_EQ(edited[1].entries[0].name, "  Night desk  ");
    EXPECT_EQ(edited[1].entries[0].alias, "  ");
    EXPECT_FALSE(SaveScreenshot(*dialog, "speed_dial_blank_tab").empty());

    FindControl<QPushButton>(*dialog, IDCANCEL)->click();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(document.LoadConfigurationFile(configuration));
    EXPECT_EQ(dialog->LoadResult(), 0);
    EXPECT_EQ(Shown(*dialog), edited);
    peer.Disconnect();
}

}  // namespace paging_in_program_test
