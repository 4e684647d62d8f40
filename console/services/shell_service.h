// What the console's lower parts (the link, the messages, the records and the document) use of
// the application shell: the main window, its dialogs and timers, the pages. Every operation of
// this base does nothing and answers "nothing there" (no window, every dialog closed); the shell
// overrides it, and tests give a recording fake.
#pragma once

#include "console/services/object_view_service.h"
#include "support/message_box_codes.h"
#include "support/password_check.h"
#include "support/program_dialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CStdioFileEx;
class PageObjectDbase;
struct CallerIdDetectRecord;
struct CredentialBuffer;

namespace platform {
class MessageTarget;
}

// Window messages that the lower parts post to the main window.
inline constexpr std::uint32_t WM_USER_MESSAGEBOX = 0x8467;         // wparam 0: string id in lparam; 1: heap text
inline constexpr std::uint32_t WM_USER_STARTUP_DONE = 0x8468;
inline constexpr std::uint32_t WM_USER_RECEIVE_DATA = 0x8469;       // wparam length, lparam heap buffer
inline constexpr std::uint32_t WM_USER_DISCONNECT = 0x846D;
inline constexpr std::uint32_t WM_USER_CONNECT = 0x8473;
inline constexpr std::uint32_t WM_USER_LOGOUT = 0x8479;             // wparam offer to save, lparam full reset
inline constexpr std::uint32_t WM_USER_LIVE_UPDATE_ADDED = 0x847E;  // wparam live-update kind, lparam index or -1
inline constexpr std::uint32_t WM_USER_LIVE_UPDATE_DELETED = 0x847F;
inline constexpr std::uint32_t WM_USER_LIVE_UPDATE_CHANGED = 0x8480;
inline constexpr std::uint32_t WM_EXPRESS_DATA = 0x84C8;            // wparam 3-byte heap record
inline constexpr std::uint32_t WM_APP_CONFIG_UGRADE_NEEDS_SUPER = 0x84CB;

// The login dialog while it exists.
class LoginDialogService {
public:
    virtual ~LoginDialogService() = default;
    virtual void SetStatusText(unsigned /*stringId*/) {}
    // The progress bar's range becomes 0..count and the bar shows.
    virtual void SetConfigMessageCount(int /*count*/) {}
    // Advances the progress bar by one (one configuration message applied).
    virtual void StepProgress() {}
    virtual void RestartConfiguration() {}
    virtual void SetConfigurationComplete(int /*complete*/) {}
    // With the flag set: loads the user's last configuration, logs in and closes the dialog.
    virtual void AutoLogin(bool /*autoLogin*/, int /*reserved*/) {}
    virtual void ShowLinkErrors(std::int32_t /*network*/, std::int32_t /*interfaceError*/) {}
    // Ends the dialog from outside (12021 for a console that was disabled).
    virtual void End(int /*result*/) {}
};

// The system preferences sheet while it is shown.
class SystemPreferencesService {
public:
    virtual ~SystemPreferencesService() = default;
    // A sense, push-to-talk or monitor box of the Tests page (by its control id).
    virtual void SetSenseBox(int /*controlId*/, bool /*checked*/) {}
    // The status of one frame (index 0 to 15) of a T3 link, or of a link (0 East, 1 West): the
    // alarm (0 to 4) and the error counters.
    virtual void SetFrameStatus(int /*frame*/, int /*alarm*/, const std::vector<std::uint16_t>& /*counters*/) {}
    virtual void SetLinkStatus(int /*link*/, int /*alarm*/, const std::vector<std::uint16_t>& /*counters*/) {}
};

// One page of views. The page owns the views on it.
class ResourcePageService {
public:
    virtual ~ResourcePageService() = default;
    virtual void SetName(const std::string& /*name*/) {}
    virtual std::string GetName() const { return {}; }
    virtual int GetZoom() const { return 100; }
    virtual void SetZoom(int /*percent*/) {}
    // Sets the background and repaints.
    virtual void SetBackgroundColor(std::uint32_t /*colour*/) {}
    // The view joins the page, last in page order.
    virtual void AddPageObject(std::unique_ptr<PageObjectView> /*view*/) {}
    // The view leaves the page and is handed back; nothing when it is not on the page.
    virtual std::unique_ptr<PageObjectView> RemovePageObjectFromList(PageObjectView* /*view*/) { return nullptr; }
    // The views in page order.
    virtual std::vector<PageObjectView*> PageObjects() const { return {}; }
    // Destroys every view of the page.
    virtual void DeleteAllPageObjects() {}
    virtual bool AcceptsDrops() const { return false; }
    // Draws the page and its views again.
    virtual void Refresh() {}
    virtual bool HasRecordView(int /*kindCode*/, int /*index*/) const { return false; }
    // Reads the page's name line and then its zoom line, a word and a number (100 when it does
    // not scan); false when the file ended before the name.
    virtual bool ReadPageHeader(CStdioFileEx& /*file*/) { return false; }
};

// A rectangle in screen pixels.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The main window's place on the screen: the rectangle it has when restored (for a window that
// is not maximized, its rectangle), whether it is maximized and where a maximized window's
// corner goes.
struct MainWindowPlacement {
    ScreenRect restored;
    bool maximized = false;
    int maximizedLeft = 0;
    int maximizedTop = 0;
    bool operator==(const MainWindowPlacement&) const = default;
};

// What the main window needs around and within the rectangle it is given: the window system's
// frame (title bar and borders) on each side of it, and the smallest rectangle it takes.
struct MainWindowFrameLimits {
    ScreenRect margins;
    int minimumWidth = 0;
    int minimumHeight = 0;
    bool operator==(const MainWindowFrameLimits&) const = default;
};

// The message that asks the main window to close.
inline constexpr std::uint32_t WM_CLOSE = 0x0010;

// The message that activates the main window, as a click does.
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WA_CLICKACTIVE = 2;

// The menu commands that show the docked object bar, the activity log window and the page
// history window; their windows' captions name the commands' keyboard shortcuts.
inline constexpr unsigned ID_VIEW_TOOLBAR = 32776;
inline constexpr unsigned ID_VIEW_ACTIVITY_LOG = 32920;
inline constexpr unsigned ID_VIEW_PAGE_HISTORY = 32922;

// What the configuration file dialog chose.
struct FileDialogChoice {
    std::string fileName;  // without its folder
    std::string filePath;  // folder, separator and name
};

class ConsoleShellService {
public:
    virtual ~ConsoleShellService() = default;

    // The main window, to post to (null while there is none).
    virtual platform::MessageTarget* MainWindow() { return nullptr; }
    // The console document exists (a session can be ended).
    virtual bool HasDocument() const { return false; }
    // The command-line switch "simulator" was given.
    virtual bool IsSimulator() const { return false; }
    virtual void WriteEvent(const std::string& /*event*/, const std::string& /*detail*/) {}

    // Main-window timers. What a timer does on expiry is a plain function of the part that starts
    // it, which the main window calls.
    virtual bool SetTimer(unsigned /*id*/, unsigned /*milliseconds*/) { return false; }
    virtual void KillTimer(unsigned /*id*/) {}
    virtual void EndMenu() {}

    // The main frame's operations on records, views and panes.
    virtual void UpdatePageObjects(int /*index*/, int /*kindCode*/, int /*updateKind*/, int /*extra*/ = -1) {}
    virtual void UpdateChannelObjects(int /*channel*/) {}
    virtual void RemovePageObjects(int /*index*/, int /*kindCode*/) {}
    virtual void RepaintPageObjects(int /*index*/, int /*kindCode*/) {}
    virtual void RemoveDisabledRecordViews() {}
    // Before records are deleted (every record when null): the views of the pages and the docked
    // bar let go of them. Then, once the database holds its new records, each view that let go
    // binds to the record of its kind and index, and those whose record is gone leave their page.
    virtual void ReleaseRecordViews(const PageObjectDbase* /*record*/) {}
    virtual void BindRecordViewsAgain() {}
    // Every view of the pages and the docked bar shows its record anew.
    virtual void RefreshAllPageObjects() {}
    virtual void UpdatePaneTabIcons() {}
    virtual void SyncPanesWithPages() {}
    virtual void ResetDockingPanes() {}
    // The docking pane manager forgets every pane (the pages are gone).
    virtual void ResetDockingPaneManager() {}
    virtual void SetPanesUnlocked(bool /*unlocked*/) {}
    virtual bool IsLayoutChanged() const { return false; }
    virtual void LoadPaneLayout(const std::string& /*path*/) {}
    virtual void SavePaneLayout(const std::string& /*path*/) {}
    virtual void ClearCallOnChannel(int /*channel*/) {}
    virtual void ShowCallOnChannel(int /*channel*/, const std::string& /*text*/, const std::string& /*secondText*/,
                                   bool /*keep*/)
    {
    }
    virtual void ShowChannelCallerID(const CallerIdDetectRecord& /*record*/) {}
    virtual void ShowLinkErrors(std::int32_t /*network*/, std::int32_t /*interfaceError*/) {}
    virtual void ShowStatusMessage(const std::string& /*text*/, bool /*beep*/) {}
    // The status bar's message text (the frame's message string).
    virtual void SetMessageText(const std::string& /*text*/) {}
    virtual void SetLevelSegments(int /*count*/) {}
    // The console setting "Update Date And Time Bios": the central processor's time sets the PC
    // clock.
    virtual bool UpdateDateAndTimeBios() const { return true; }
    // Set by the document's logout while it runs; the logout also clears the frame's two state
    // words.
    virtual void SetLogoutMark(bool /*running*/) {}
    virtual void ClearLogoutState() {}

    // Dialogs: null, or false, while closed.
    virtual LoginDialogService* LoginDialog() { return nullptr; }
    virtual SystemPreferencesService* SystemPreferences() { return nullptr; }
    // The window of an open program dialog, to post the live-update notices to; null while it
    // is closed.
    virtual platform::MessageTarget* ProgramDialogTarget(ProgramDialog /*which*/) { return nullptr; }
    virtual bool IsProgramDialogOpen(ProgramDialog /*which*/) const { return false; }
    virtual std::optional<ProgramDialog> GetTopProgramDialog() const { return std::nullopt; }
    // The exit confirmation: true when the user confirmed.
    virtual bool RunLogoutDialog(bool /*configurationChanged*/) { return false; }
    // Ends every open message box of the program, each as its Cancel would.
    virtual void CancelAllMessageBoxes() {}
    // Ends every dialog of the console that may be open, each with the result that says it was
    // dismissed, and destroys the modeless ones (the document hides the paging dialogs first).
    virtual void EndAllDialogs() {}
    // The program's message box over the main window (style: the MBD_ bits); the id of the button
    // that ended it. An empty caption shows the program's name.
    virtual int MessageBox(const std::string& /*text*/, const std::string& /*caption*/, std::uint32_t /*style*/)
    {
        return IDCANCEL;
    }
    // The credential prompt over the main window: the three buffers get what was entered. 0 when
    // credentials were entered, 1 when the user cancelled, 2 when the prompt failed.
    virtual int AskCredential(CredentialBuffer& /*user*/, CredentialBuffer& /*domain*/, CredentialBuffer& /*password*/,
                              const std::string& /*message*/, const std::string& /*caption*/)
    {
        return 2;
    }
    // Runs a password check off the user-interface thread and waits for its answer while the
    // event loop turns, with a window that says the check is under way. Nothing when that window
    // was ended first (cancelled, a lost link, the program's end): as the prompt's Cancel. `check`
    // owns what it uses. Without a window the check runs here.
    virtual std::optional<PasswordCheck> WaitForPasswordCheck(std::function<PasswordCheck()> check) { return check(); }
    // The configuration file dialog (load or save), owned by the exit dialog while that is open:
    // nothing when it was cancelled.
    virtual std::optional<FileDialogChoice> RunFileDialog(const std::string& /*folder*/, const std::string& /*extension*/,
                                                          const std::string& /*fileName*/, bool /*load*/)
    {
        return std::nullopt;
    }

    // Pages and the docked object bar. A new page is a window of the main window; nothing while
    // there is no main window.
    virtual std::unique_ptr<ResourcePageService> CreatePage() { return nullptr; }
    // The docked object bar's page; null while there is no bar or it has no page.
    virtual ResourcePageService* DockedPage() { return nullptr; }
    // The bar's page reads its header lines, up to and including "[END HEADER]".
    virtual bool ReadDockPageHeader(CStdioFileEx& /*file*/) { return false; }
    // Writes the bar's section: the header line, the page's name and zoom, its views and its end.
    virtual void WriteDockPageHeader(CStdioFileEx& /*file*/, const std::string& /*header*/) {}
    // After a configuration was read the bar repaints its views, recomputes its size from them
    // and lays them out.
    virtual void RepaintDockedObjects() {}
    virtual void RecalcDockedBarSize() {}
    virtual void ArrangeDockedObjects() {}
    virtual void RepaintMainWindow() {}
    // The main window's title.
    virtual void SetTitle(const std::string& /*title*/) {}
    virtual void HideMainWindow() {}
    // The wait cursor shows from Begin to End.
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // The main window stops drawing itself while frozen and draws everything when thawed.
    virtual void FreezeMainWindow(bool /*frozen*/) {}
    // The non-visible-resources dialog, when it exists, lists the resources afresh.
    virtual void RefreshNonVisibleResources() {}
    virtual void SetGridStep(int /*step*/) {}
    virtual int GetGridStep() const { return 0; }

    // The main frame's placement; nothing while the main window is not the main frame.
    virtual std::optional<MainWindowPlacement> GetMainWindowPlacement() const { return std::nullopt; }
    virtual void SetMainWindowPlacement(const MainWindowPlacement& /*placement*/) {}
    // The main frame's window frame and smallest size; none while there is no main frame.
    virtual MainWindowFrameLimits GetMainWindowFrameLimits() const { return {}; }
    // Moves the shown main window over the rectangle, keeping its place in the z-order.
    virtual void MoveMainWindow(const ScreenRect& /*rect*/) {}
    // The work area (the screen without its task bars) of the monitor that holds most of the
    // rectangle, or of the nearest one when none holds any of it; nothing when the monitor
    // cannot be asked.
    virtual std::optional<ScreenRect> GetWorkAreaNearest(const ScreenRect& /*rect*/) const { return std::nullopt; }
    // The work area of the primary monitor; nothing without a screen.
    virtual std::optional<ScreenRect> GetDesktopWorkArea() const { return std::nullopt; }
    // The menu images are drawn again in the size of the menu item size setting.
    virtual void ReloadMenuImages() {}
    // The keyboard shortcut table is read again.
    virtual void LoadShortcutTable() {}
    // The caption of the window that a menu command shows; nothing when the menu holds no such
    // command or the window does not exist.
    virtual std::optional<std::string> GetCommandWindowCaption(unsigned /*command*/) const { return std::nullopt; }
    virtual void SetCommandWindowCaption(unsigned /*command*/, const std::string& /*caption*/) {}
    // The name of the keyboard shortcut assigned to a menu command; empty when it has none.
    virtual std::string GetShortcutName(unsigned /*command*/) const { return {}; }
};
