// The database manager's windows and commands reached as the user reaches them, in the program's
// main frame linked to the central processor played over a pseudo-terminal, with the system
// database downloaded and an administrator logged in: every window opened through its command of
// the menus (and the two tool commands without an item) shows its whole form, every control
// inside it and every text within its control at the font it is drawn in; the menu and tool bar
// follow the mode and the document at once; an editor taller than the main window's space is
// scrolled to.
#include "upload_dialog_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "zorm/editors/common/testing/combo_choice.h"
#include "support/widgets/help_browser.h"
#include "support/widgets/messageboxdlg.h"
#include "testing/log_capture.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/form_layout.h"
#include "testing/widgets/screenshot.h"
#include "zorm/dbase/buffer.h"
#include "zorm/editors/channel/dlg_rchan_gen_config.h"
#include "zorm/editors/channel/dlg_rchan_gen_signal.h"
#include "zorm/editors/channel/signal_rules.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/channel/rchan_page.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/editors/fview_aux_io.h"
#include "zorm/editors/fview_monitor_speaker.h"
#include "zorm/editors/fview_pa.h"
#include "zorm/editors/fview_sys_gen.h"
#include "zorm/hwres/core/system_resources.h"
#include "zorm/hwres/report_runner.h"
#include "zorm/hwres/zorm_report.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/child_view.h"
#include "zorm/shell/comm_status_dlg.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/view_forms.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/fview_generic.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/view_registry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace program_windows_in_program_test {

namespace {

// The commands that open no window of their own: the document's file commands (the program's
// application object, not the frame, carries them), the transfers, the mode, the logout question,
// the panes and bars, the desktop's help and the exit question.
const std::set<int> kNoWindow = {
    kCmdNewDatabase,       kCmdOpenDatabase, kCmdSaveDatabase, kCmdSaveDatabaseAs, kCmdDownloadDatabase,
    kCmdToggleLiveUpdateMode, kCmdSaveWorkspace, kCmdLogin,     kCmdExit,           kCmdAckAlarm,
    kCmdConfigurationTree, kCmdLogsWindow,   kCmdHelpTopics,   kCmdWhatsThis,      kCmdToolBar,
    kCmdStatusBar,
};

void CollectCommands(const std::vector<MenuItem>& items, std::vector<int>& commands)
{
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Popup)
            CollectCommands(item.items, commands);
        else if (item.kind == MenuItem::Kind::Command && !kNoWindow.contains(item.id))
            commands.push_back(item.id);
    }
}

// The desktop's browser while it exists: it takes every page and shows none.
class SilentBrowser : public HelpBrowser {
public:
    SilentBrowser() : m_previous(SetHelpBrowser(this)) {}
    ~SilentBrowser() override { SetHelpBrowser(m_previous); }
    SilentBrowser(const SilentBrowser&) = delete;
    SilentBrowser& operator=(const SilentBrowser&) = delete;
    bool Open(const QUrl&) override { return true; }

private:
    HelpBrowser* m_previous;
};

// Every window shown while it lives: the program's dialogs are judged as they come up (a dialog
// run modally is then ended, as Escape would), message boxes are noted and closed.
class WindowWatch : public QObject {
public:
    WindowWatch() { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // The form's problems noted, and its picture kept for a person to look at.
    void Judge(QWidget& form, const std::string& name)
    {
        for (const std::string& problem : FormLayoutProblems(form))
            problems.push_back(name + ": " + problem);
        SaveScreenshot(form, "zorm-window-" + command + "-" + std::to_string(++m_pictures));
    }

    std::string command;
    std::vector<std::string> problems;
    std::vector<std::string> boxes;
    // The windows shown for the command.
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !window || !window->isWindow())
            return false;
        if (auto* box = qobject_cast<MessageBoxDlg*>(window)) {
            boxes.push_back(command + ": " + box->Message().toStdString());
            QTimer::singleShot(0, [] { CloseAllMessageBoxes(); });
            return false;
        }
        ++shown;
        Judge(*window, command + " " + window->windowTitle().toStdString());
        // The report's progress ends by itself once the report is written.
        if (!window->inherits("ConfigurationReportDlg"))
            QTimer::singleShot(0, window, [window = QPointer<QDialog>(window)] {
                if (window)
                    window->reject();
            });
        return false;
    }

private:
    int m_pictures = 0;
};

class ProgramWindowsInProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetTransferGlobals();
        LoadZormStrings();
        sZORMSettings = ZORMSettings{};
        sZORMSettings.alarmType = 0;
        g_pConfigParser = &parser;
        std::filesystem::create_directories(GetDataFolder(kReportsFolder));
        ASSERT_TRUE(peer.IsValid());
        ASSERT_TRUE(peer.MapCom1());
        doc = std::make_unique<CZORMWinDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        RegisterDiagnosticsCommands();
        RegisterDiagnosticsViews();
        RegisterEditorViews();
        RegisterReportCommands();
        SetResourceModelFactory(ResourceManagement::SystemResourcesFactory());
    }
    void TearDown() override
    {
        CloseAllMessageBoxes();
        StopReports();
        for (const QPointer<CChildFrame>& window : frame.ViewFrames())
            if (window)
                delete window.data();
        PumpUntil([] { return true; });
        for (int command = kCmdNetworkStatus; command <= kCmdConnectionDisplay; ++command)
            SetCommandOpener(command, {});
        for (const int command : {kCmdSoftwareUpload, kCmdConfigurationReport})
            SetCommandOpener(command, {});
        for (const ViewForm& form : ViewForms())
            RegisterView(form.className, {});
        SetResourceModelFactory(nullptr);
        doc.reset();
        g_pConfigParser = nullptr;
        ResetTransferGlobals();
    }

    // The link up, the central processor's versions taken and its database downloaded, as the
    // user's OK in the link status box begins it; an administrator logged in.
    void Synchronise()
    {
        peer.ServeImage(ConsolesImage());
        ASSERT_TRUE(BringLinkUp(peer, frame, *doc));
        CommStatusDlg* status = frame.LinkStatusDialog();
        ASSERT_NE(status, nullptr);
        status->accept();
        ASSERT_TRUE(PumpUntil([&] { return doc->IsSysDbaseLoaded() && doc->m_nTransferMode == 0; }));
        CloseAllMessageBoxes();
        frame.LoginAsAdministrator();
        frame.resize(1280, 720);
        frame.show();
        PumpUntil([] { return QApplication::activeModalWidget() == nullptr; });
    }

    // The consoles of the upload tests, with a radio channel, and a PA, a monitor speaker and an
    // auxiliary I/O whose places are partly "none", as a central processor may hold them.
    static std::vector<std::uint8_t> ConsolesImage()
    {
        Dbase dbase = UploadDbase();
        DbPA pa;
        pa.m_bIsDefined = true;
        pa.m_strName = "Lobby";
        pa.m_byAudioConsole = 2;
        pa.m_byAudioPosition = 255;
        pa.m_byAudioPort = 255;
        dbase.m_PAAr.SetAt(0, pa);
        DbSpeaker speaker;
        speaker.m_bIsDefined = true;
        speaker.m_strName = "Hall";
        speaker.m_UserAr[0].m_bIsDefined = true;
        speaker.m_UserAr[0].m_byConsole = 2;
        speaker.m_UserAr[0].m_byPosition = 1;
        speaker.m_UserAr[0].m_byPort = 255;
        dbase.m_SpeakerAr.SetAt(0, speaker);
        DbOutput gate;
        gate.m_bIsDefined = true;
        gate.m_wAuxIndex = 0;
        gate.m_strOutputName = "Gate";
        gate.m_byConsole = 255;
        gate.m_AddrAr[0].m_bUsed = 1;
        gate.m_AddrAr[0].m_byPosition = 255;
        gate.m_AddrAr[0].m_byPort = 255;
        dbase.m_OutputAr.SetAt(0, gate);
        dbase.RebuildAuxIOInfo();
        // A radio channel on the single VIK of "Ops", so that its pages show what they hold.
        DbChannel fire;
        fire.m_bIsDefined = true;
        fire.m_strName = "Fire";
        fire.m_MainInterface.m_byNumOfFrequencies = 1;
        fire.m_MainInterface.m_byConsole = 2;
        fire.m_MainInterface.m_byPosition = 1;
        fire.m_MainInterface.m_byCircuit = 0;
        fire.m_MainInterface.m_eNumOfWires = DbChnInterface::FourWireHalfDuplex;
        dbase.m_ChnsAr.SetAt(0, fire);
        Buffer buffer;
        buffer.SetDbSchema(9);
        buffer.StoreDbase(dbase);
        return buffer.Image();
    }

    ScratchDataFolders folders{"zorm-program-windows"};
    test_util::ScratchFolder home{"zorm-program-windows-home"};
    test_util::ScopedEnv userData{"XDG_DATA_HOME", home.path().string()};
    ZORMSettingsParser parser{GetDataFolder(kConfigFolder) + "ZORMSettings.INI",
                              GetDataFolder(kStatisticsFolder) + "ZORMStats.INI"};
    SilentBrowser browser;
    ZurPeer peer;
    InstalledDiagnostics diagnostics;
    CMainFrame frame;
    std::unique_ptr<CZORMWinDoc> doc;
};

}  // namespace

TEST_F(ProgramWindowsInProgram, EachCommandsWindowShowsItsWholeForm)
{
    Synchronise();

    std::vector<int> commands;
    CollectCommands(FrameMenu(kLoggedInMenu), commands);
    commands.push_back(kCmdMemoryDisplay);
    commands.push_back(kCmdConnectionDisplay);
    // The configuration editors, the diagnostics, statistics and tools, the report, the upload,
    // date and time and about boxes.
    ASSERT_GE(commands.size(), 40u);

    WindowWatch watch;
    std::vector<std::string> silent;
    std::vector<int> greyed;
    for (const int command : commands) {
        // What the user cannot choose is not opened (the channel access item is greyed for all).
        if (QAction* action = frame.Action(command); action && !action->isEnabled()) {
            greyed.push_back(command);
            continue;
        }
        watch.command = std::to_string(command);
        watch.shown = 0;
        frame.RunCommand(command);
        if (command == kCmdConfigurationReport)
            ProgramReportRunner().Join();
        PumpUntil([] { return QApplication::activeModalWidget() == nullptr; });
        int views = 0;
        for (const QPointer<CChildFrame>& window : frame.ViewFrames()) {
            if (!window || !window->View())
                continue;
            ++views;
            QWidget* view = window->View()->Widget();
            const std::string name = watch.command + " " + window->windowTitle().toStdString();
            watch.Judge(*view, name);
            SaveScreenshot(frame, "zorm-frame-" + watch.command);
            // Each page of its tab controls in turn, and the pages of the tab controls on them.
            std::set<ExCTabCtrl*> visited;
            std::function<void(const std::string&)> judgePages = [&](const std::string& where) {
                for (ExCTabCtrl* tabs : view->findChildren<ExCTabCtrl*>()) {
                    if (!tabs->isVisibleTo(view) || !visited.insert(tabs).second)
                        continue;
                    const int shownTab = tabs->GetCurSel();
                    for (int tab = 0; tab < tabs->GetItemCount(); ++tab) {
                        const std::string page = where + " page " + std::to_string(tab);
                        if (tab != shownTab && tabs->SelectTab(tab)) {
                            QApplication::processEvents();
                            watch.Judge(*view, page);
                        }
                        judgePages(page);
                    }
                    tabs->SelectTab(shownTab);
                }
            };
            judgePages(name);
            // The child window shows the whole view.
            if (!window->rect().contains(view->geometry()) || view->width() < view->minimumWidth() ||
                view->height() < view->minimumHeight() || view->size().isEmpty())
                watch.problems.push_back(name + ": the window is smaller than its view");
            window->DestroyFrame();
        }
        PumpUntil([&] { return frame.ViewFrames().empty(); });
        if (views == 0 && watch.shown == 0)
            silent.push_back(watch.command);
    }
    EXPECT_EQ(greyed, std::vector<int>{kCmdChannelAccess});
    EXPECT_TRUE(silent.empty()) << "no window for " << testing::PrintToString(silent);
    std::string all;
    for (const std::string& problem : watch.problems)
        all += problem + "\n";
    EXPECT_TRUE(watch.problems.empty()) << watch.problems.size() << " problems:\n" << all;
}

TEST_F(ProgramWindowsInProgram, TheMenuAndToolBarFollowTheModeAndTheDocumentAtOnce)
{
    Synchronise();
    QAction* mode = frame.Action(kCmdToggleLiveUpdateMode);
    QAction* open = frame.Action(kCmdOpenDatabase);
    QAction* upload = frame.Action(kCmdUploadDatabase);
    QAction* save = frame.Action(kCmdSaveDatabase);
    ASSERT_TRUE(mode && open && upload && save);
    auto* bar = frame.findChild<QToolBar*>(QStringLiteral("128"));
    ASSERT_NE(bar, nullptr);
    QWidget* modeButton = bar->widgetForAction(mode);
    QWidget* uploadButton = bar->widgetForAction(upload);
    ASSERT_TRUE(modeButton && uploadButton);
    const auto label = [](QWidget* button) { return qobject_cast<QToolButton*>(button)->text(); };
    EXPECT_EQ(label(modeButton), "Switch to Live Update Mode");
    EXPECT_TRUE(open->isEnabled());
    EXPECT_TRUE(uploadButton->isEnabled());

    // Ctrl+M: the central processor runs the database, so live update mode begins when its answer
    // comes; the tool bar's label and buttons are those of live update mode as it begins.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&frame, Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([] { return g_bLiveUpdateMode == 1; }));
    EXPECT_EQ(label(modeButton), "Switch to Classic Mode");
    EXPECT_FALSE(uploadButton->isEnabled());
    EXPECT_FALSE(open->isEnabled());

    // Ctrl+M again: classic mode, and Ctrl+O is there again at once.
    QTest::keyClick(&frame, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(g_bLiveUpdateMode, 0);
    EXPECT_EQ(label(modeButton), "Switch to Live Update Mode");
    EXPECT_TRUE(uploadButton->isEnabled());
    EXPECT_TRUE(open->isEnabled());

    // A classic OK in an editor changes the database: Save Database is enabled as it returns.
    EXPECT_FALSE(save->isEnabled());
    frame.RunCommand(kCmdSystemGeneral);
    auto* view = frame.findChild<FViewGeneric*>();
    ASSERT_NE(view, nullptr);
    auto* name = FindControl<QLineEdit>(*view, FViewSysGen::IDC_NAME);
    ASSERT_NE(name, nullptr);
    name->selectAll();
    QTest::keyClicks(name, "HARBOR");
    QPushButton* ok = FindControl<QPushButton>(*view, IDOK);
    ASSERT_TRUE(ok && ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(doc->IsModified());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(bar->widgetForAction(save)->isEnabled());
}

TEST_F(ProgramWindowsInProgram, AnEditorTallerThanTheWindowsSpaceIsScrolledTo)
{
    Synchronise();
    frame.RunCommand(kCmdToneSignaling);
    auto* mdi = qobject_cast<QMdiArea*>(frame.centralWidget());
    ASSERT_NE(mdi, nullptr);
    QMdiSubWindow* window = mdi->activeSubWindow();
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    // The window keeps the form's size, taller than the space between the bars and panes.
    QWidget* view = window->widget();
    EXPECT_EQ(FormLayoutProblems(*view), std::vector<std::string>{});
    ASSERT_GT(window->height(), mdi->viewport()->height());
    QScrollBar* scroll = mdi->verticalScrollBar();
    EXPECT_TRUE(scroll->isVisible());
    // Scrolled to the end, the view's buttons are in sight.
    scroll->setValue(scroll->maximum());
    QApplication::processEvents();
    QPushButton* ok = FindControl<QPushButton>(*view, IDOK);
    ASSERT_NE(ok, nullptr);
    const QRect okShown(ok->mapTo(mdi->viewport(), QPoint(0, 0)), ok->size());
    EXPECT_TRUE(mdi->viewport()->rect().contains(okShown)) << okShown.y() << " in " << mdi->viewport()->height();
    SaveScreenshot(frame, "zorm-tall-editor-scrolled");
}

TEST_F(ProgramWindowsInProgram, AChannelPageThatCannotBeLeftSaysWhyInTheStatusBar)
{
    Synchronise();
    // "Fire" is placed on the single VIK of "Ops", whose circuits carry no radio: the
    // Configuration page shows no circuit, which is no case for the error log.
    const test_util::LogCapture log;
    frame.RunCommand(kCmdChannelGeneral);
    auto* view = frame.findChild<FViewRChanGen*>();
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    auto* config = dynamic_cast<DlgRChanGenConfig*>(view->Page(RChanPageRole::Config));
    auto* signal = dynamic_cast<DlgRChanGenSignal*>(view->Page(RChanPageRole::Signal));
    ASSERT_TRUE(config && signal);
    EXPECT_EQ(config->CircuitList().count(), 0);
    EXPECT_FALSE(log.contains("Unhandled case"));

    // On the Signaling page a remote repeater disabled by a relay that is not there: the page
    // cannot be left, and a click on another tab keeps it while the status bar says why, the same
    // sentence however often asked.
    QTabBar* tabs = view->Tabs().TabBar();
    const auto click = [tabs](int tab) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        QApplication::processEvents();
    };
    click(1);
    ASSERT_EQ(tabs->currentIndex(), 1);
    Choose(signal->Repeaters(), kRepeaterRemote);
    Choose(signal->RemoteDisable(), kRepeatDisableRelayOnly);
    QApplication::processEvents();
    ASSERT_FALSE(signal->IsValid());
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString());
    click(0);
    EXPECT_EQ(tabs->currentIndex(), 1);
    const QString told = frame.statusBar()->currentMessage();
    EXPECT_EQ(told, "The remote repeat disable needs a relay: add one, or choose \"Signal Only\".");
    click(2);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(frame.statusBar()->currentMessage(), told);
    SaveScreenshot(frame, "zorm-channel-page-stays");

    // Put right, the page lets the user go, and the sentence goes.
    Choose(signal->RemoteDisable(), kRepeatDisableSignalOnly);
    QApplication::processEvents();
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString());
    click(0);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(ProgramWindowsInProgram, PlacesThatAreNoneShowEmptyOrAsNoneNotAsNumbers)
{
    Synchronise();
    const auto closeView = [this] {
        for (const QPointer<CChildFrame>& window : frame.ViewFrames())
            if (window)
                window->DestroyFrame();
        ASSERT_TRUE(PumpUntil([&] { return frame.ViewFrames().empty(); }));
    };
    const auto texts = [](const ExCComboBox& list) {
        std::vector<QString> items;
        for (int item = 0; item < list.count(); ++item)
            items.push_back(list.itemText(item));
        return items;
    };

    // The PA "Lobby" on "Ops", at no position and no port.
    frame.RunCommand(kCmdPa);
    auto* pa = frame.findChild<FViewPA*>();
    ASSERT_NE(pa, nullptr);
    QApplication::processEvents();
    auto* position = FindControl<ExCComboBox>(*pa, FViewPA::IDC_AUDIO_POSITION);
    auto* port = FindControl<ExCComboBox>(*pa, FViewPA::IDC_AUDIO_PORT);
    ASSERT_TRUE(position && port);
    EXPECT_EQ(texts(*position), std::vector<QString>{});
    EXPECT_EQ(position->currentText(), QString());
    EXPECT_EQ(port->currentText(), QString());
    SaveScreenshot(frame, "zorm-pa-at-no-position");
    closeView();

    // The speaker "Hall" on the VIK in position 1 of "Ops", at no port.
    frame.RunCommand(kCmdMonitorSpeaker);
    auto* speaker = frame.findChild<FViewMonitorSpeaker*>();
    ASSERT_NE(speaker, nullptr);
    QApplication::processEvents();
    const ExCMSFlexGrid& places = speaker->Locations();
    int ops = -1;
    for (int row = places.FixedRows(); row < places.Rows(); ++row)
        if (places.TextMatrix(row, 0) == "Ops")
            ops = row;
    ASSERT_GE(ops, 0);
    EXPECT_EQ(places.TextMatrix(ops, 2), "1");
    EXPECT_EQ(places.TextMatrix(ops, 3), "");
    closeView();

    // The auxiliary I/O "Gate", its relay on no console and no port.
    frame.RunCommand(kCmdAuxIoGeneral);
    auto* aux = frame.findChild<FViewAuxIO*>();
    ASSERT_NE(aux, nullptr);
    QApplication::processEvents();
    const FViewAuxIO::RelayRow& relay = aux->Relay(0);
    EXPECT_EQ(relay.console->currentText(), "None");
    EXPECT_EQ(relay.port->currentText(), "");
    const std::vector<QString> ports = texts(*relay.port);
    EXPECT_EQ(std::count(ports.begin(), ports.end(), QStringLiteral("256")), 0);
    const std::vector<QString> consoles = texts(*relay.console);
    EXPECT_EQ(std::count(consoles.begin(), consoles.end(), QStringLiteral("255")), 0);
    SaveScreenshot(frame, "zorm-aux-io-at-no-place");
    closeView();
}

TEST_F(ProgramWindowsInProgram, CopyAndPasteWorkInAnEditorsTextAndNumberEdits)
{
    Synchronise();
    frame.RunCommand(kCmdPa);
    auto* pa = frame.findChild<FViewPA*>();
    ASSERT_NE(pa, nullptr);
    QApplication::processEvents();
    auto* name = FindControl<ExCEdit>(*pa, FViewPA::IDC_NAME);
    auto* level = FindControl<ExCEditNum>(*pa, FViewPA::IDC_LEVEL);
    ASSERT_TRUE(name && level);
    ASSERT_EQ(name->text(), "Lobby");

    // Ctrl+A and Ctrl+C in the name, Ctrl+V in the level: the level takes the digits and the
    // sign it allows and drops the rest; the view hears of the edit.
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Lobby");
    QApplication::clipboard()->setText("-1x2");
    level->setFocus();
    QTest::keyClick(level, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(level, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(level->text(), "-12");
    EXPECT_TRUE(pa->IsModified());

    // Ctrl+C in the level, Ctrl+V at the end of the name: digits and the dash are name characters.
    QTest::keyClick(level, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(level, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "-12");
    name->setFocus();
    name->end(false);
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->text(), "Lobby-12");
    // Ctrl+Z takes the paste back.
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(name->text(), "Lobby");
}

}  // namespace program_windows_in_program_test
