// The console program's one top-level window: it owns the console link, takes every message that
// the link, the workers and the views post to the main window, keeps the main-window timers,
// runs each login and closes the program in order.
#pragma once

#include "console/link/csl_strand.h"
#include "console/messages/cross_busy_info.h"
#include "console/messages/enable_disable_data.h"
#include "console/code/frame_command_rules.h"
#include "console/code/shortcut_file.h"
#include "console/messages/link_startup.h"
#include "console/shell/console_help.h"
#include "console/shell/frame_commands.h"
#include "support/timeinfo.h"
#include "support/widgets/qtmessagetarget.h"

#include <QByteArray>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Authenticator;
class CConsoleDoc;
class CoolMenuManager;
class DisplayRateRepaints;
class QAction;
class QMenu;
class QShortcut;
class CDockPageObjToolBar;
namespace xdocking {
class CDockingPaneManager;
struct PaneActionRecord;
}
class CMultiplePageView;
class ConsoleStatusBar;
class QDockWidget;
class QLabel;
class QTimer;

// Set once when a view first fails to get drawing resources; the next login then closes the
// program.
extern int OutOfResources_G;

inline constexpr std::uint32_t WM_USER_OUT_OF_RESOURCES = 0x8407;
inline constexpr std::uint32_t WM_USER_DOCKING_WINDOW_SIZEDORMOVED = 0x8416;
inline constexpr std::uint32_t WM_USER_CLOSE_FRAME = 0x846F;
inline constexpr std::uint32_t WM_USER_UPDATE_PANE_TABS = 0x8471;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr unsigned ID_EXIT = 57611;
inline constexpr std::uint32_t WM_SETMESSAGESTRING = 0x0362;

class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    // The ids of the frame's own panes.
    static constexpr int kToolBarPaneId = 59433;
    static constexpr int kActivityLogPaneId = 59435;
    static constexpr int kPageHistoryPaneId = 59436;

    // The frame of the document; the link uses the simulator's pipe when asked.
    CMainFrame(CConsoleDoc& document, bool simulator);
    ~CMainFrame() override;

    // The frame's creation: panes posted, the process-wide tables, the keep-alive timer, the link
    // connected.
    void Create();

    // Where the link, the workers and the views post to the main window.
    platform::MessageTarget& Target() { return m_target; }
    CslStrand& Link() { return m_link; }
    // The view that holds the document's pages.
    CMultiplePageView* PageView() const { return m_pageView; }
    // The docked object bar, made by the frame's creation, and the pane that hosts it.
    CDockPageObjToolBar* DockToolBar() const { return m_pDockToolBar; }
    QDockWidget* DockPane() const { return m_dockPane; }
    // The docking panes: the tool bar pane, the activity log and page history panes and the pages'
    // panes (frame_panes.cpp).
    xdocking::CDockingPaneManager& PaneManager() { return *m_paneManager; }
    // The configuration's layout file: its layout applied, or the default layout made (and saved
    // when the file does not exist yet); the panes then follow the layout mode.
    void LoadPaneLayout(const std::string& path);
    void SavePaneLayout(const std::string& path);
    bool IsLayoutChanged() const;
    void SetPanesUnlocked(bool unlocked);
    void UpdatePaneTabIcons();
    // The pages' panes follow the document's pages: a pane per page, titled with its name, new
    // ones tabbed with the others; panes of pages that are gone go.
    void SyncPanesWithPages();
    // The window of a log pane (the activity log's, the page history's): the frame owns it from
    // now on, keeps it while the panes are made again, and shows it in its pane whenever that pane
    // exists (a window given earlier goes). A pane without its window shows an empty one.
    void SetLogWindow(int paneId, QWidget* window);
    // The window of a log pane; null while none was given or after it went.
    QWidget* LogWindow(int paneId) const;
    // Logout: every pane closed; every pane removed (the bar kept for the next layout).
    void CloseAllPanes();
    void RemoveAllPanes();
    // Ctrl+PageDown and Ctrl+PageUp: the next or previous open pane after the one that holds the
    // focus becomes the active one.
    void ActivateNextPane(bool forward);
    // The commands the shortcut keys dialog offers: the menu's, less the shortcut keys command and
    // the page focus commands (frame_commands.cpp).
    static std::vector<FrameCommand> ShortcutCommandList();
    // The accelerators: each key posts its command to the window (frame_commands.cpp).
    const AccelTable& Accelerators() const { return m_accelerators; }
    void SetAccelerators(const AccelTable& table);
    // The shortcut keys command: the dialog over a copy of the accelerators; changed and
    // confirmed, they are saved, applied and named in the captions.
    void OnShortcutKeys();

    // The menu and its commands (frame_menu.cpp). A command runs only while its rule enables it.
    void OnCommand(unsigned command);
    FrameCommandSnapshot CommandSnapshot() const;
    // The menu bar's menu as its resource made it; the item of a command, or null.
    QMenu* FrameMenu() const { return m_menu.get(); }
    QAction* FindMenuCommand(unsigned command) const;
    // The pane of the window that a view or focus command shows (0 for other commands).
    static int PaneOfCommand(unsigned command);
    // The page focus popup, rebuilt from the document's pages whenever it opens.
    QMenu* FocusMenu() const;
    void RebuildFocusMenu(QMenu& menu);
    // The menu images again, in the menu item size.
    void ReloadMenuImages();
    CoolMenuManager* MenuManager() const { return m_menuManager.get(); }
    // The layout reconfiguration mode's switch and what follows it; false when it stayed.
    bool OnAllowLayoutReconfiguration();
    void FollowLayoutMode(bool layoutMode);
    // The check of a supervisor's password (the system's own unless a test gives one).
    void SetAuthenticator(Authenticator* authenticator) { m_authenticator = authenticator; }
    void OnOperationWindows();
    // The user preferences sheet, modal, its four pages in order.
    void OnUserPreferences();
    void OnSystemSettings();
    // The resources dialog, modal; its OK changes the views on the pages, then the tab icons follow.
    void OnResources();
    void OnNonVisibleResources();
    // Help: the topics of the focused window, F1 in a window, the framework's requests.
    void OnHelpTopics();
    void OnHelpInfo(const QWidget* window, bool shiftHeld);
    void WinHelp(std::uint32_t data, unsigned command, FloatingHelpWindow floating);
    // A step of the creation: the docked object bar in its pane at the top of the window, over the
    // page geometry (frame_dock.cpp).
    void CreateDockToolBar();
    LinkStartup& Startup() { return m_startup; }
    bool IsSimulator() const { return m_simulator; }
    // The window's place from the configuration: its rectangle when restored, and maximized or
    // not. A locked layout keeps the window there from now on.
    void ApplyPlacement(const QRect& restored, bool maximized);
    // Any open menu, of the menu bar or a popup, closes as a click outside it would close it.
    static void CloseOpenMenus();
    // Whether the orderly close has begun.
    bool IsClosing() const { return m_closing; }
    // The window's normal rectangle when it was last minimized (the boxes centre on it).
    QRect LastNormalRect() const { return m_normalRect; }

    // Main-window timers by id: a timer set again restarts with the new period.
    bool SetTimer(unsigned id, unsigned milliseconds);
    void KillTimer(unsigned id);
    bool IsTimerRunning(unsigned id) const;
    // The period a running timer was last set to; -1 when it does not run.
    int TimerPeriodMs(unsigned id) const;
    // Where the status bar's clock reads the local time (the machine's unless a test sets another).
    void SetLocalTimeSource(std::function<SystemTime()> source) { m_localNow = std::move(source); }

    // The status bar: the alert text (with a beep first when asked), the message text, the
    // caller-ID pane and the level segments.
    void ShowStatusMessage(const QString& text, bool beep);
    void SetMessageText(const QString& text);
    void ShowCallerIDStatus(bool connected, const std::string& text);
    void SetLevelSegments(int count);
    QString MessageText() const;
    QString StatusText() const;
    // The error pane: the link's nonzero network and interface codes, or empty.
    void ShowErrorIndicator(std::int32_t network, std::int32_t interfaceError);
    ConsoleStatusBar* StatusBar() const { return m_statusBar; }
    int LevelSegments() const { return m_levelSegments; }
    const std::string& CallerIdStatusText() const { return m_callerIdText; }

    // A caller-ID file operation that the original ran under a supervisor's identity: the
    // program acts as its own user, so the operation simply runs.
    void RunImpersonated(const std::function<void()>& operation) const { operation(); }

    // The logout's marks.
    void SetLogoutMark(bool running) { m_loggingOut = running; }
    bool IsLoggingOut() const { return m_loggingOut; }

    // The desktop session ends: unless the end is critical, a changed configuration may be saved
    // first (215). The end itself closes the program in order.
    void OnQueryEndSession(bool critical);
    void OnEndSession();

    // Called once, when the login dialog first shows (tests).
    static void SetLoginShownHook(std::function<void()> hook);
    // Start-up work that nothing needs before the login dialog is on the screen (windows made
    // hidden): it runs on the event loop's turn after the dialog first paints, before the first
    // message from the link is handled or when the login succeeds, whichever comes first; once.
    void AfterLoginShown(std::function<void()> work);
    // Runs the start-up work left for later now, if any is left.
    void RunStartupWork();

    // A timer of the main window fired: the expiry of its id's range.
    void OnTimer(unsigned id);
    // Stops every timer the frame knows of (the window goes).
    void OnDestroy();

protected:
    bool event(QEvent* event) override;
    // Clicks on the frames of the tool bar, activity log and page history panes (frame_panes.cpp).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnMessage(std::uint32_t id, platform::WPARAM wparam, platform::LPARAM lparam);
    void OnClockTimer();
    void OnOutOfResources();
    void AskToExitForResources();
    // Whether the window system may move, size or change the state of the window now.
    bool IsLayoutLocked() const;
    void KeepLockedGeometry();
    // The notice that the layout is locked goes once it is not.
    void ClearLockedNotice();
    void KeepTitleBarOnScreen();
    // WM_USER_STARTUP_DONE: the login, with the frame hidden behind the splash window.
    void OnStartupDone();
    int RunLoginDialog();
    void OnOutOfResourcesAtLogin();
    // WM_CLOSE: the orderly end of the program.
    void OnClose();
    void OnExpressData(const std::uint8_t* record);
    void ShowPostedMessageBox(platform::WPARAM wparam, platform::LPARAM lparam);
    void OnUpgradeNeedsSupervisor();
    // WM_USER_DRAG_PAGE_OBJECT: the drag of a page object (frame_drag.cpp).
    void OnDragPageObject(platform::WPARAM wparam, platform::LPARAM lparam);
    void DestroyDockToolBar();
    void InstallMenu();
    void OnInitMenuPopup(QMenu& menu);
    void OnFocusPage(unsigned position);
    // The tool bar pane made around the bar, or removed from around it (the bar stays).
    void AttachToolBarPane();
    void DetachToolBarPane();
    // The tool bar, activity log and page history panes, made when missing.
    void EnsureFixedPanes();
    void ApplyDefaultPaneLayout();
    // LoadPaneLayout's work, on a window that is shown or normal.
    void ApplyPaneLayout(const std::string& path);
    // The floating panes, as a layout left them, each moved (and sized down where larger) into the
    // work area of the screen that holds most of it, title bar included; the window too when its
    // title bar is off the screen.
    void KeepWindowsOnScreen();
    // The layout a hidden window that is to be maximized or full screen took at that size, laid
    // out again once the window shows at its size; each further size it takes while so and
    // locked lays it out again too. Forgotten at the next layout, or once the window shows
    // normal or its panes may be arranged.
    void QueueLayoutAtWholeSize();
    void ApplyLayoutAtWholeSize();
    // Every floating pane is owned by the window, so that the window system keeps it above it.
    void KeepFloatingPanesOwned();
    // A floating pane put on the screen while the window was hidden (the layout a log-in loads
    // comes before the window shows) names as its owner a window the window manager does not
    // manage: it takes the pane as nobody's, and stacks the window, shown after it, over it. Such
    // panes, taken as the window shows, are shown again once it is on the screen.
    void ShowFloatingPanesAgainOverTheWindow();
    // The default layout shares the window out: the page history its 300 pixels and the activity
    // log the rest of the top row, that row a quarter of the window's height (150 pixels at
    // least); the page panes fill the rest, as in any layout. It keeps doing so as the window is
    // sized, until a layout is loaded or saved or the panes may be arranged.
    void FitDefaultPaneSizes();
    void QueueDefaultPaneFit();
    void StopFittingDefaultPanes();
    void InstallPaneKeys();
    // A pane goes; its page or log window stays, kept by the frame.
    void RemovePane(QDockWidget* dock);
    // The log pane shows its window (or an empty one while it has none).
    void FillLogPane(QDockWidget& dock, int paneId);
    // The frame's own handling of the pane actions, before the pane manager's rules.
    void OnPaneAction(xdocking::PaneActionRecord& record);
    // A page's pane is about to close: never the last, and a page with objects only when the user
    // agrees; closed, its page leaves the document.
    void OnPagePaneClosing(xdocking::PaneActionRecord& record);
    void OnPagePaneClosed(QDockWidget* pane);
    // The tool bar pane fits the docked object bar's objects: docked across the window (or
    // floating) when horizontal, along a side otherwise; the bar lines its objects up that way.
    void RefitToolBarPane(bool horizontal);
    bool IsToolBarPaneAcross() const;
    // WM_USER_DOCKING_WINDOW_SIZEDORMOVED: the re-fit while the tool bar pane is shown.
    void OnDockingWindowSizedOrMoved();

    CConsoleDoc& m_document;
    bool m_simulator;
    CslStrand m_link;
    LinkStartup m_startup{m_link};
    QtMessageTarget m_target{this};
    std::unique_ptr<EnableDisableData> m_enableDisable;
    std::unique_ptr<CrossBusyInfo> m_crossBusy;
    std::map<unsigned, QTimer*> m_timers;
    std::function<SystemTime()> m_localNow = local_time_now;
    CMultiplePageView* m_pageView = nullptr;
    ConsoleStatusBar* m_statusBar = nullptr;
    std::unique_ptr<xdocking::CDockingPaneManager> m_paneManager;
    // The pages' tab icons by icon id, drawn once.
    std::map<int, QIcon> m_tabAlertIcons;
    // The window and its floating panes are repainted at a display rate.
    std::unique_ptr<DisplayRateRepaints> m_repaints;
    QDockWidget* m_dockPane = nullptr;
    CDockPageObjToolBar* m_pDockToolBar = nullptr;
    std::map<int, QPointer<QWidget>> m_logWindows;
    std::vector<std::function<void()>> m_startupWork;
    std::string m_callerIdText;
    int m_levelSegments = 0;
    bool m_loggingOut = false;
    bool m_closing = false;
    bool m_closed = false;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<CoolMenuManager> m_menuManager;
    Authenticator* m_authenticator = nullptr;
    AccelTable m_accelerators;
    std::vector<QShortcut*> m_acceleratorKeys;
    QRect m_lockedGeometry;
    QRect m_normalRect;
    Qt::WindowStates m_lockedState = Qt::WindowNoState;
    bool m_restoringGeometry = false;
    // The last placement counted no frame of the window system's: none was known yet.
    bool m_placedWithoutFrame = false;
    bool m_fitDefaultPanes = false;
    bool m_defaultPaneFitQueued = false;
    QByteArray m_layoutAtWholeSize;
    bool m_layoutAtWholeSizeQueued = false;
    std::string m_defaultLayoutFile;
};

// The main frame while it exists, else null.
extern CMainFrame* pMainFrame_G;
