// The database manager's main window: an MDI frame that owns the link to the central processor,
// turns the link's window messages into calls of the core, shows the link, alarm and clock in its
// status bar, sends the clock to the central processor once a minute, and carries the commands of
// its menus, tool bar and accelerators. It is the core's FrameServices: the core reaches the
// windows only through it. User-interface thread only.
#pragma once

#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/shellservices.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/comm_status_dlg.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/access_rights.h"
#include "zorm/shell/dbase_transfer_dlg.h"
#include "zorm/shell/workspace.h"
#include "zorm/shell/zorm_help.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

class CChildFrame;
class CZORMWinDoc;
class DockingLogsWnd;
class DockingTreeWnd;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

// The commands that open windows of the editors, diagnostics and hardware resources: the program
// fills the registry as those windows exist; a command without an opener is logged.
using CommandOpener = std::function<void()>;
void SetCommandOpener(int command, CommandOpener opener);

class CMainFrame : public QMainWindow, public FrameServices {
    Q_OBJECT

public:
    // The status bar panes by their indicator ids.
    static constexpr int ID_INDICATOR_DATETIME = 59143;
    static constexpr int ID_INDICATOR_ALARM = 59144;
    static constexpr int ID_INDICATOR_LINK = 59145;
    static constexpr int kClockTimer = 1;
    static constexpr int kClockTickMs = 1000;
    // The system error log's record of a lost link to the central processor.
    static constexpr const char* kLinkLostText = "Lost communication with ZUR";

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The first connection of the link (the program makes it once the frame shows).
    void ConnectLink();
    Comm& Link() { return m_comm; }
    QtMessageTarget& Target() { return m_target; }

    // FrameServices.
    platform::MessageTarget* MainWindow() override { return &m_target; }
    void SetTimer(int id, int periodMs) override;
    void KillTimer(int id) override;
    void ShowTransferDialog(int mode, int size) override;
    void UpdateTransferProgress(int bytesDone) override;
    void CloseTransferDialog() override;
    bool CloseWindowsForDownload() override;
    bool CloseAllViews() override { return CloseAllViews(false, {}); }
    void NotifyUpdateModeChanged(bool includeModified) override;
    void PostToViews(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    bool PostToFirstView(const std::string& className, std::uint32_t message, std::uintptr_t wparam,
                         std::intptr_t lparam) override;
    bool IsViewOpen(const std::string& className) override;
    // The diagnostics answer whether their hardware status view shows the board.
    bool IsHardwareViewShowing(int console, int boardType) override;
    // The open console general view takes the new En/Dis Status (WM_APP_CONSOLE_ENABLE_STATUS).
    void NotifyConsoleEnabled(int console, bool enabled) override;
    void RefreshTitleAndMenus() override;
    void UpdateCommandStates() override { UpdateCommands(); }
    void ShowAlarmState(int state) override;
    void SetMessageText(const std::string& text) override;
    int ShowMessageBox(const std::string& text, unsigned type, int autoResult, const char* caption,
                       int timeoutSeconds) override;
    int ShowMessageBoxFromId(unsigned stringId, unsigned type, int autoResult, int timeoutSeconds) override;

    // The views, each in its child window: one window per view class (an open one is activated);
    // an editor command closes the other editors first and marks its tree leaf. Null when the
    // class is not registered or there is no document.
    CChildFrame* OpenView(const std::string& className);
    void OnOpenConfigView(int command);
    // The mode command: classic mode after live update mode; else changed editors close first and
    // the central processor is asked whether live update mode may begin.
    void OnToggleLiveUpdateMode();
    // Closes every view but the status and configuration views and those of `keptClass`, each
    // asking about its changes; true when every one of them closed.
    bool CloseAllViews(bool logout, const std::string& keptClass);
    // Closes one view's window, asking about its changes first; true when it closed or its
    // changes were committed.
    bool CloseView(CChildFrame* frame);
    // Closes the hardware status views, and the network status views when asked.
    void CloseStatusViews(bool alsoNetwork);
    // The child windows of the views, oldest first; a window that goes while the caller asks a
    // question reads as null.
    std::vector<QPointer<CChildFrame>> ViewFrames() const;
    // The topmost open program dialog (a message box first), null when none is open.
    QWidget* GetTopProgramDialog() const;
    // The window new dialogs and boxes sit over: the top program dialog, else the active view,
    // else the frame.
    QWidget* GetDialogParent();

    // Login and logout (the command toggles between them) and the access rights they apply to
    // the menu and the tree. Login prompts until a login succeeds or the user cancels.
    void OnLoginLogout();
    bool Login();
    void LoginAsAdministrator();
    void LoginAsSupervisor();
    // False, the user still logged in, when the document's changes were to be saved and were not.
    bool Logout();
    void ApplyAccessRights();
    void ApplySupervisorRestrictions();
    // The editor command's menu item enabled (or greyed when `disabled`), its tree leaf shown and
    // enabled (or disabled).
    void SetConfigCommandState(bool disabled, int id);
    void EnableMenuCommand(int id, bool disabled);
    // After a database was opened: nobody logged in, the tree pane goes.
    void AfterDocumentOpened();

    // The workspace: the windows it covers, the snapshot of the layout last saved or opened, and
    // the question whether a changed layout is saved (false when the box was closed).
    WorkspaceWindows Workspace();
    void TakeWorkspaceSnapshot();
    bool IsWorkspaceChanged();
    bool AskToSaveWorkspace();

    DockingTreeWnd* TreePane() const { return m_treePane; }
    DockingLogsWnd* LogsPane() const { return m_logsPane; }
    ZormHelp& Help() { return m_help; }
    void AddLogRow(const std::string& date, const std::string& time, const std::string& origin,
                   const std::string& text) override;
    void SelectTreeItem(int command) override;

    // Files dropped on the frame open through `opener`, one after the other.
    void SetFileDropOpener(std::function<void(const std::string&)> opener) { m_dropOpener = std::move(opener); }
    std::optional<std::string> PromptSaveFileName(const std::string& proposed) override;
    void ActivateFirstView() override;

    // Every open box ends by its automatic result, every modal dialog as cancelled and a login
    // stops asking; the frame closes without its questions.
    void EndWithoutQuestions();
    // Asked to end from outside (a signal, the session's end): the program's event loops end, the
    // modal ones with them, and any modal window opened from then on returns at once; then
    // EndWithoutQuestions. For the program, whose event loop runs or has yet to start.
    void EndAtRequest();
    bool IsEndingWithoutQuestions() const { return m_endingWithoutQuestions; }
    // Whether the frame closed (by Exit, or asked to end).
    bool IsClosed() const { return m_closed; }

    // The link pane from the link state.
    void ShowLinkState();
    // Runs a command as its menu item, button or accelerator does.
    void RunCommand(int command);
    // The enabled, checked and text of every command, from the frame's state now. The frame runs
    // it after each of its commands, posted messages and timers, and soon after every key, click,
    // posted message of a view and showing or hiding of its bars and panes anywhere in the
    // program, so that the menu items and tool bar buttons follow the state at once.
    void UpdateCommands();
    // UpdateCommands as soon as the event being handled is done (several requests run it once).
    void RequestCommandUpdate();

    // The panes, for the tests.
    QLabel* ClockPane() const { return m_clockPane; }
    QLabel* AlarmPane() const { return m_alarmPane; }
    QLabel* LinkPane() const { return m_linkPane; }
    QAction* Action(int command) const;
    DbaseTransferDlg* TransferDialog() const { return m_transferDlg; }
    CommStatusDlg* LinkStatusDialog() const { return m_linkDlg; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void UpdateBarToggles();
    // Shows the bar of the command when it is hidden, else hides it.
    void ToggleBar(int command);
    // The recent-file items of the File menu, from the document's list; greyed in live update mode.
    void FillRecentFiles();
    QAction* MakeAction(int command);
    void OnTimer(int id);
    void OnClockTick();
    void OnCommConnect();
    void OnCommDisconnect();
    // The link status box: told the new state while open, else made and opened.
    void ShowLinkStatus();
    void OnUploadCommand();
    void OnSaveWorkspace();
    void ShowTreePane(bool show);
    // Steps 10 and 11 of a login: the workspace opened and its snapshot taken.
    void OnLoggedIn();
    void OnLogout();

    // The menu and tree that the access rights set.
    class FrameAccessTarget : public AccessTarget {
    public:
        explicit FrameAccessTarget(CMainFrame& frame) : m_frame(frame) {}
        void EnableMenuItem(int id, bool enabled) override;
        void HideTreeItem(int id, bool hide) override;
        void DisableTreeItem(int id, bool disable) override;

    private:
        CMainFrame& m_frame;
    };

    // What the shared widgets (the message box) need of the main window.
    class WidgetServices : public ShellServices {
    public:
        explicit WidgetServices(CMainFrame& frame) : m_frame(frame) {}
        QWidget* MainWindow() override { return &m_frame; }
        QRect LastNormalRect() override { return m_frame.normalGeometry(); }
        bool InModalState() override { return false; }
        void EndModalState() override {}
        void RepaintAfterMessageBox() override { m_frame.update(); }

    private:
        CMainFrame& m_frame;
    };

    Comm m_comm;
    WidgetServices m_widgetServices{*this};
    QtMessageTarget m_target{this};
    QMdiArea* m_mdi = nullptr;
    QMenu* m_menuBarMenus[2] = {nullptr, nullptr};
    int m_shownMenu = 0;
    std::map<int, QAction*> m_actions;
    // The File menu's recent-file items stand before this marker.
    QPointer<QAction> m_recentMarker;
    std::vector<QAction*> m_recentActions;
    std::function<void(const std::string&)> m_dropOpener;
    std::map<int, QTimer*> m_timers;
    // Runs UpdateCommands once the events that asked for it are handled.
    QTimer* m_commandUpdate = nullptr;
    QLabel* m_clockPane = nullptr;
    QLabel* m_alarmPane = nullptr;
    QLabel* m_linkPane = nullptr;
    QPointer<DbaseTransferDlg> m_transferDlg;
    QPointer<CommStatusDlg> m_linkDlg;
    MainFrameState m_state;
    QToolBar* m_toolBar = nullptr;
    DockingTreeWnd* m_treePane = nullptr;
    DockingLogsWnd* m_logsPane = nullptr;
    FrameAccessTarget m_accessTarget{*this};
    // The user's last choice of the tree pane's visibility.
    bool m_bTreeVisible = false;
    // The user logged in (the program acts as its own user; the name stands for the logon).
    std::string m_loggedOnUser;
    WorkspaceSnapshot m_snapshot;
    ZormHelp m_help;
    bool m_endingWithoutQuestions = false;
    bool m_closed = false;
};
