// The console's one document: what ties the pages and the settings to a configuration file,
// the file's reading and writing included.
#pragma once

#include "console/document/multiple_page_doc.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class Authenticator;
class PageObjectDbase;
class CallerIdDirectoryService;
class CStdioFileEx;

// What the header block of the file read says of the main window.
struct ConfigurationWindowState {
    // Nothing when the file held no SIZE line with four numbers.
    std::optional<ScreenRect> rectangle;
    // "MAXIMIZED" or "NORMAL" as written; empty when the file held none.
    std::string state;
};

class CConsoleDoc : public CMultiplePageDoc {
public:
    // The panes of the pages have ids from here upward; the shell's own panes lie below.
    static constexpr std::uint32_t kFirstPaneId = 59466;

    // The document of the program: pDocument_G while it lives.
    CConsoleDoc();
    ~CConsoleDoc() override;

    // The configuration's life cycle.
    //
    // Loads the file and pushes it to the console electronics; a file that is missing, lies in a
    // missing folder or may not be read gives the empty default configuration instead. True when
    // a configuration (the file's or the default) is now in place; false, with the current one
    // kept, when the file cannot be opened otherwise or is not a configuration file.
    bool LoadConfigurationFile(const std::string& path);
    // The menu's "Load Configuration...": offers to save a changed configuration, asks for the
    // file and loads it.
    void OnLoadConfiguration();
    // An empty configuration with one page and every setting at its default.
    void BuildDefaultConfiguration();
    // The menu's "Save Configuration", and whether it may run: in layout reconfiguration mode,
    // with a configuration that came from a file.
    void OnSaveConfiguration() { SaveConfiguration(); }
    bool CanSaveConfiguration() const;
    // Saves to the current path; a failure is shown to the user. True when saved.
    bool SaveConfiguration();
    // Writes to the current path; false (logged) when the write failed in any way.
    bool WriteCurrentConfiguration();
    // The menu's "Save Configuration As...": true when the configuration was saved under the name
    // chosen; false when the dialog was cancelled or the save failed (shown to the user).
    bool OnSaveConfigurationAs();
    // After loading a file of an older format: rewrites it at once for a supervisor, else asks the
    // main window to offer the rewrite under a supervisor's logon.
    void UpgradeConfigurationFile(const std::string& path);
    // Copies the file into the backup folder and rewrites it in the current format, then tells
    // the user where the copy went or why there is none. True when the file was rewritten.
    bool BackupAndRewriteConfiguration(const std::string& path);
    // The rewrite of the current file after a supervisor's logon; false when the logon was
    // cancelled or failed, or the rewrite failed.
    bool UpgradeAsSupervisor();
    // Asks for a supervisor's credentials until they are right or the user gives up; true when a
    // supervisor logged on.
    bool PromptSupervisorLogon();
    // Writes the caller-ID directory to the file after a supervisor's logon; false without one.
    bool SaveCallerIdFileAsSupervisor(CallerIdDirectoryService& directory, const std::string& path);
    // The password check of the supervisor's logon (the system's own unless a test gives one).
    void SetAuthenticator(Authenticator* authenticator) { m_authenticator = authenticator; }

    // Marks the configuration changed; refused while a file is loaded or read and outside layout
    // reconfiguration. False clears the mark.
    void SetConfigurationModified(bool modified);
    // In layout reconfiguration mode: the mark is set or the docking layout changed.
    bool IsConfigurationModified() const;
    // The main window's title: the program's name and the name without its folder.
    void UpdateTitle(const std::string& name) const;
    // Releases the latched functions (all mute, supervisory, ring) that no view shows any more.
    void ResendLatchedButtonStates() const;

    // The end of the operator's work: offers to save (when asked), forgets the configuration and
    // the session (the console electronics' values too with a full reset) and, with a restart,
    // brings the login back. Nothing while a logout runs or without the main frame.
    void Logout(bool askToSave, bool fullReset, bool restart);
    // The menu's "Exit": after the exit dialog's OK, ExitProgram.
    void OnExit();
    // Closes the main window and tells the console electronics that this position leaves; also
    // when the program is asked to end from outside.
    void ExitProgram();
    void SendLeaveMessages();
    // The placement bit sets again (after pages changed), the latched releases first.
    void SendConfigurationBitsets() const;
    // Ends every dialog of the console that may be open.
    void CloseAllDialogs();
    // The 48 string ids of the status texts of message 39, by text code.
    static const unsigned* StatusTextTable();

    // Dragging views: whether a record may have a view on the docked object bar; whether the
    // view may be dropped on the target page; the move itself (a click outside layout
    // reconfiguration); a drop at (5, 5).
    static bool CanPlaceOnToolbar(const PageObjectDbase* record);
    bool CanDropPageObject(PageObjectView* object, ResourcePageService* target,
                           ResourcePageService* source) const override;
    void MovePageObject(PageObjectView* object, ResourcePageService* target, ResourcePageService* source, int x,
                        int y) override;
    void DropPageObject(PageObjectView* object, ResourcePageService* target, ResourcePageService* source) override;

    const std::string& GetConfigurationPath() const { return m_configurationPath; }
    bool IsConfigurationLoaded() const { return m_bConfigurationLoaded; }
    bool IsLoading() const { return m_bLoading; }

    // Writes the whole configuration from the current state. The file at the path is replaced
    // only once every line reached the disk, so a failure or a crash half way leaves the old file
    // as it was; the docking layout is saved beside it after that. False when the main window is
    // not the main frame, when the file is read-only, or when any step of the write failed.
    bool WriteConfiguration(const std::string& path);
    // Reads an open configuration file from its start to its end into a document without pages,
    // puts the main window where the file says, loads the docking layout beside the file and
    // sends the console settings to the central processor.
    void ReadConfiguration(CStdioFileEx& file);
    // True when the file's first five lines are a configuration file's header; the file is then
    // positioned after them.
    static bool CheckConfigurationHeader(CStdioFileEx& file);

    // Every setting of the configuration file back to its default.
    void SetDefaultSettings();
    // The captions of the windows that menu commands show name the commands' shortcuts.
    void ApplyShortcutTexts();

    // Pages. A new page gets the smallest free pane id from kFirstPaneId upward; null when the
    // shell gives no page.
    ResourcePageService* CreatePage(const std::string& name, int zoom) override;
    // The page under that pane id, or under a new one when the id is in use.
    ResourcePageService* CreatePageWithId(const std::string& name, std::uint32_t paneId, int zoom) override;
    // Removes the page from the pane map and the page list and destroys it; false (logged) when
    // it is not one of the document's pages.
    bool DeletePage(ResourcePageService* page) override;
    // Destroys every page.
    void DeleteAllPages();
    // Every page, the pane map and the docked object bar's views.
    void RemoveAllPages();
    // The view reads its section; read, it joins the page, else it is destroyed.
    void LoadPageObject(std::unique_ptr<PageObjectView> view, ResourcePageService& page, CStdioFileEx& file, int code);
    // The page of a pane id; null when none.
    ResourcePageService* FindPage(std::uint32_t paneId) const;
    // The pane ids and their pages, ascending.
    const std::map<std::uint32_t, ResourcePageService*>& GetPaneMap() const { return m_paneMap; }
    // Whether a pane id read from a file can name a page: a page's id not yet in use.
    bool IsFreePaneId(std::uint32_t paneId) const;

    // True while a configuration is read (its settings may not mark it modified).
    bool IsReading() const { return m_bReading; }
    // The main window's rectangle and state as the last file read gave them.
    const ConfigurationWindowState& GetWindowStateRead() const { return m_windowStateRead; }

private:
    // Steps 4 to 12 of a load: a valid file read and pushed.
    void ApplyConfigurationFile(CStdioFileEx& file, const std::string& path, const std::bitset<128>& shownBefore);
    // The console electronics learn what this console shows.
    void PushConfiguration() const;
    // The placement bit sets that follow the channels' (alarms to fire-amplifier selections).
    static void SendFunctionBitsets();
    // A write of the configuration to the path that turns any exception into false.
    bool WriteConfigurationCaught(const std::string& path);
    // What follows a successful save to the path under the file name.
    void ConfigurationSaved(const std::string& path);
    // Every rule of a drop but the one against a second view of the record on the target.
    bool MayDropOn(PageObjectView* object, ResourcePageService* target, ResourcePageService* source) const;
    std::uint32_t NewPaneId() const;
    // The end of reading: colours, views, bar, tabs, the window's place and the layout.
    void FinishReading(const std::string& path);
    void PlaceMainWindow() const;

    std::map<std::uint32_t, ResourcePageService*> m_paneMap;
    std::string m_configurationPath;
    bool m_bConfigurationLoaded = false;
    bool m_bModified = false;
    bool m_bLoading = false;
    bool m_bReading = false;
    // The last backup message told of the pages beyond the 25th.
    bool m_bTabNoticeGiven = false;
    bool m_bLoggingOut = false;
    Authenticator* m_authenticator = nullptr;
    ConfigurationWindowState m_windowStateRead;
};

// The document while it exists, else null.
extern CConsoleDoc* pDocument_G;

// The docking layout's file beside a configuration file: its path with the extension ".wsp".
std::string WorkspacePath(const std::string& configurationPath);
// A window's rectangle fitted into the work area: made at least the smallest size the window
// takes and at most the area's size (never below that smallest size), then moved in over every
// edge. Where the window cannot fit, its top left corner is the area's, so its title bar and its
// left side stay on the screen.
ScreenRect MoveIntoWorkArea(ScreenRect rect, const ScreenRect& workArea, int minimumWidth = 0,
                            int minimumHeight = 0);
