// The main frame as the console's lower parts and the support widgets see it: the services that
// the program installs while the frame exists.
#pragma once

#include "console/code/shortcut_file.h"

#include "console/services/shell_service.h"
#include "support/widgets/shellservices.h"

class CMainFrame;

class FrameShellService : public ConsoleShellService {
public:
    explicit FrameShellService(CMainFrame& frame) : m_frame(frame) {}

    platform::MessageTarget* MainWindow() override;
    bool HasDocument() const override;
    bool IsSimulator() const override;
    bool SetTimer(unsigned id, unsigned milliseconds) override;
    void KillTimer(unsigned id) override;
    // The open menu of the menu bar or a popup menu closes.
    void EndMenu() override;
    // The console setting "Update Date And Time Bios".
    bool UpdateDateAndTimeBios() const override;
    void ShowStatusMessage(const std::string& text, bool beep) override;
    void SetMessageText(const std::string& text) override;
    void SetLevelSegments(int count) override;
    void ShowLinkErrors(std::int32_t network, std::int32_t interfaceError) override;
    void SetLogoutMark(bool running) override;
    LoginDialogService* LoginDialog() override;
    void CancelAllMessageBoxes() override;
    bool IsProgramDialogOpen(ProgramDialog which) const override;
    SystemPreferencesService* SystemPreferences() override;
    // The first open program dialog in their fixed order, and where live updates reach it.
    std::optional<ProgramDialog> GetTopProgramDialog() const override;
    platform::MessageTarget* ProgramDialogTarget(ProgramDialog which) override;
    // The program dialogs that are open end as dismissed: the About box with OK, the login with
    // its own result, the others with Cancel.
    void EndAllDialogs() override;
    bool RunLogoutDialog(bool confirm) override;
    void RefreshNonVisibleResources() override;
    std::optional<FileDialogChoice> RunFileDialog(const std::string& folder, const std::string& extension,
                                                  const std::string& fileName, bool load) override;
    int MessageBox(const std::string& text, const std::string& caption, std::uint32_t style) override;
    int AskCredential(CredentialBuffer& user, CredentialBuffer& domain, CredentialBuffer& password,
                      const std::string& message, const std::string& caption) override;
    std::optional<PasswordCheck> WaitForPasswordCheck(std::function<PasswordCheck()> check) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void FreezeMainWindow(bool frozen) override;
    void WriteEvent(const std::string& event, const std::string& detail) override;
    void SetTitle(const std::string& title) override;
    void HideMainWindow() override;
    // The main frame's own place: its rectangle when restored and whether it is maximized.
    std::optional<MainWindowPlacement> GetMainWindowPlacement() const override;
    void SetMainWindowPlacement(const MainWindowPlacement& placement) override;
    MainWindowFrameLimits GetMainWindowFrameLimits() const override;
    void MoveMainWindow(const ScreenRect& rect) override;
    std::optional<ScreenRect> GetDesktopWorkArea() const override;
    std::optional<ScreenRect> GetWorkAreaNearest(const ScreenRect& rect) const override;

    // The refresh of the views by record.
    void UpdatePageObjects(int index, int kindCode, int updateKind, int extra) override;
    void UpdateChannelObjects(int channel) override;
    void RepaintPageObjects(int index, int kindCode) override;
    void RemovePageObjects(int index, int kindCode) override;
    void RemoveDisabledRecordViews() override;
    void ReleaseRecordViews(const PageObjectDbase* record) override;
    void BindRecordViewsAgain() override;
    void RefreshAllPageObjects() override;
    // A channel's call and its caller's ID on its display.
    void ShowCallOnChannel(int channel, const std::string& text, const std::string& secondText, bool keep) override;
    void ClearCallOnChannel(int channel) override;
    void ShowChannelCallerID(const CallerIdDetectRecord& record) override;
    // Pages are windows of the page view; the grid step is the page geometry's.
    std::unique_ptr<ResourcePageService> CreatePage() override;
    // The docking panes and the configuration's layout file.
    void LoadPaneLayout(const std::string& path) override;
    void SavePaneLayout(const std::string& path) override;
    bool IsLayoutChanged() const override;
    void SetPanesUnlocked(bool unlocked) override;
    void UpdatePaneTabIcons() override;
    void ResetDockingPanes() override;
    void SyncPanesWithPages() override;
    void ResetDockingPaneManager() override;
    // The docked object bar's page and its section of the configuration.
    ResourcePageService* DockedPage() override;
    bool ReadDockPageHeader(CStdioFileEx& file) override;
    void WriteDockPageHeader(CStdioFileEx& file, const std::string& header) override;
    void RepaintDockedObjects() override;
    void RecalcDockedBarSize() override;
    void ArrangeDockedObjects() override;
    void SetGridStep(int step) override;
    int GetGridStep() const override;
    // The shortcut names of the captions: the shortcut file's table, read anew each time.
    void LoadShortcutTable() override;
    std::string GetShortcutName(unsigned command) const override;
    // The tool bar, activity log and page history commands name their panes' captions.
    std::optional<std::string> GetCommandWindowCaption(unsigned command) const override;
    void SetCommandWindowCaption(unsigned command, const std::string& caption) override;
    void ReloadMenuImages() override;
    void RepaintMainWindow() override;
    void ClearLogoutState() override;

private:
    CMainFrame& m_frame;
    AccelTable m_shortcuts;
};

class FrameWidgetServices : public ShellServices {
public:
    explicit FrameWidgetServices(CMainFrame& frame) : m_frame(frame) {}

    QWidget* MainWindow() override;
    QRect LastNormalRect() override;
    bool InModalState() override { return false; }
    void EndModalState() override {}
    void RepaintAfterMessageBox() override;

private:
    CMainFrame& m_frame;
};
