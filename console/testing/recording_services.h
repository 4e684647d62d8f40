// Recording fakes of the services of the console's neighbours: every call is written to one
// shared call log, in order, with its arguments; what a call answers is a member the test sets
// (`<operation>Answer`). RecordingServices installs the five top-level fakes for the life of a
// test.
#pragma once

#include "console/services/console_services.h"
#include "console/testing/call_log.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Plays the login dialog once a test puts its address in RecordingConsoleShell::loginDialogAnswer,
// and must then live as long as the shell may be asked for it. No operation returns anything, so
// the log is all there is to check.
class RecordingLoginDialog : public LoginDialogService {
public:
    // The log is kept by reference and must outlive the fake. Giving every fake of a test the same
    // log is what puts calls on different services in one order that can be compared.
    explicit RecordingLoginDialog(CallLog& log) : m_log(log) {}

    void SetStatusText(unsigned stringId) override { m_log.Record("SetStatusText", stringId); }
    void SetConfigMessageCount(int count) override { m_log.Record("SetConfigMessageCount", count); }
    void StepProgress() override { m_log.Record("StepProgress"); }
    void RestartConfiguration() override { m_log.Record("RestartConfiguration"); }
    void SetConfigurationComplete(int complete) override { m_log.Record("SetConfigurationComplete", complete); }
    void AutoLogin(bool autoLogin, int reserved) override { m_log.Record("AutoLogin", autoLogin, reserved); }
    // The shell's ShowLinkErrors logs the same name with the same two arguments, so an entry alone
    // does not tell which of the two was called.
    void ShowLinkErrors(std::int32_t network, std::int32_t interfaceError) override { m_log.Record("ShowLinkErrors", network, interfaceError); }
    void End(int result) override { m_log.Record("End", result); }

private:
    CallLog& m_log;
};

// Reached through RecordingConsoleShell::systemPreferencesAnswer. It only logs; no check box state
// or counter is kept.
class RecordingSystemPreferences : public SystemPreferencesService {
public:
    explicit RecordingSystemPreferences(CallLog& log) : m_log(log) {}

    void SetSenseBox(int controlId, bool checked) override { m_log.Record("SetSenseBox", controlId, checked); }
    void SetFrameStatus(int frame, int alarm, const std::vector<std::uint16_t>& counters) override { m_log.Record("SetFrameStatus", frame, alarm, counters); }
    void SetLinkStatus(int link, int alarm, const std::vector<std::uint16_t>& counters) override { m_log.Record("SetLinkStatus", link, alarm, counters); }

private:
    CallLog& m_log;
};

// A page whose questions are answered from members and whose changes are only logged; the two are
// not tied. After SetZoom(75), for example, GetZoom still gives 100 unless the test sets
// getZoomAnswer itself.
class RecordingResourcePage : public ResourcePageService {
public:
    explicit RecordingResourcePage(CallLog& log) : m_log(log) {}

    void SetName(const std::string& name) override { m_log.Record("SetName", name); }
    std::string GetName() const override { m_log.Record("GetName"); return getNameAnswer; }
    int GetZoom() const override { m_log.Record("GetZoom"); return getZoomAnswer; }
    void SetZoom(int percent) override { m_log.Record("SetZoom", percent); }
    void SetBackgroundColor(std::uint32_t colour) override { m_log.Record("SetBackgroundColor", colour); }
    // The view is owned by the parameter and is destroyed once the call is over, without joining
    // pageObjectsAnswer, so a pointer a test kept to it must not be used afterwards.
    void AddPageObject(std::unique_ptr<PageObjectView>) override { m_log.Record("AddPageObject", "view"); }
    std::unique_ptr<PageObjectView> RemovePageObjectFromList(PageObjectView*) override { m_log.Record("RemovePageObjectFromList", "view"); return nullptr; }
    std::vector<PageObjectView*> PageObjects() const override { m_log.Record("PageObjects"); return pageObjectsAnswer; }
    void DeleteAllPageObjects() override { m_log.Record("DeleteAllPageObjects"); }
    bool AcceptsDrops() const override { m_log.Record("AcceptsDrops"); return acceptsDropsAnswer; }
    void Refresh() override { m_log.Record("Refresh"); }
    bool HasRecordView(int kindCode, int index) const override { m_log.Record("HasRecordView", kindCode, index); return hasRecordViewAnswer; }
    bool ReadPageHeader(CStdioFileEx&) override { m_log.Record("ReadPageHeader", "file"); return readPageHeaderAnswer; }

    std::string getNameAnswer = {};
    int getZoomAnswer = 100;
    // Pointers without ownership: the test keeps the views alive. When this is the docked page,
    // RecordingConsoleShell::WriteDockPageHeader calls through each pointer in order, so the list
    // must hold no null.
    std::vector<PageObjectView*> pageObjectsAnswer = {};
    bool acceptsDropsAnswer = false;
    bool hasRecordViewAnswer = false;
    bool readPageHeaderAnswer = false;

private:
    // A reference member can still be written through in a const method, which is how GetName and
    // the other const questions record themselves.
    CallLog& m_log;
};

// Besides logging, this fake keeps what is set as title, grid step, window placement and command
// captions, for later questions or for the test to read. Message boxes and credential prompts use
// up one queued answer per call, while the plain answer members give the same value until they are
// changed.
class RecordingConsoleShell : public ConsoleShellService {
public:
    explicit RecordingConsoleShell(CallLog& log) : m_log(log) {}

    platform::MessageTarget* MainWindow() override { m_log.Record("MainWindow"); return mainWindowAnswer; }
    bool HasDocument() const override { m_log.Record("HasDocument"); return hasDocumentAnswer; }
    bool IsSimulator() const override { m_log.Record("IsSimulator"); return isSimulatorAnswer; }
    void WriteEvent(const std::string& event, const std::string& detail) override { m_log.Record("WriteEvent", event, detail); }
    // Starts no timer, so no tick follows and a test has to bring one about itself. KillTimer does
    // not change the answer.
    bool SetTimer(unsigned id, unsigned milliseconds) override { m_log.Record("SetTimer", id, milliseconds); return setTimerAnswer; }
    void KillTimer(unsigned id) override { m_log.Record("KillTimer", id); }
    void EndMenu() override { m_log.Record("EndMenu"); }
    void UpdatePageObjects(int index, int kindCode, int updateKind, int extra) override { m_log.Record("UpdatePageObjects", index, kindCode, updateKind, extra); }
    void UpdateChannelObjects(int channel) override { m_log.Record("UpdateChannelObjects", channel); }
    void RemovePageObjects(int index, int kindCode) override { m_log.Record("RemovePageObjects", index, kindCode); }
    void RepaintPageObjects(int index, int kindCode) override { m_log.Record("RepaintPageObjects", index, kindCode); }
    void RemoveDisabledRecordViews() override { m_log.Record("RemoveDisabledRecordViews"); }
    void UpdatePaneTabIcons() override { m_log.Record("UpdatePaneTabIcons"); }
    void SyncPanesWithPages() override { m_log.Record("SyncPanesWithPages"); }
    void ResetDockingPanes() override { m_log.Record("ResetDockingPanes"); }
    void ResetDockingPaneManager() override { m_log.Record("ResetDockingPaneManager"); }
    void CancelAllMessageBoxes() override { m_log.Record("CancelAllMessageBoxes"); }
    void EndAllDialogs() override { m_log.Record("EndAllDialogs"); }
    void HideMainWindow() override { m_log.Record("HideMainWindow"); }
    void SetPanesUnlocked(bool unlocked) override { m_log.Record("SetPanesUnlocked", unlocked); }
    bool IsLayoutChanged() const override { m_log.Record("IsLayoutChanged"); return isLayoutChangedAnswer; }
    // Adopts the text of the layout file, "default" when it is missing or empty.
    void LoadPaneLayout(const std::string& path) override;
    // Writes `layoutText` to the file, replacing it atomically.
    void SavePaneLayout(const std::string& path) override;
    void ClearCallOnChannel(int channel) override { m_log.Record("ClearCallOnChannel", channel); }
    void ShowCallOnChannel(int channel, const std::string& text, const std::string& secondText, bool keep) override { m_log.Record("ShowCallOnChannel", channel, text, secondText, keep); }
    // Only the channel reaches the log; the rest of the record goes unseen here.
    // RecordingActivityLog keeps whole records.
    void ShowChannelCallerID(const CallerIdDetectRecord& record) override { m_log.Record("ShowChannelCallerID", record.channel); }
    void ShowLinkErrors(std::int32_t network, std::int32_t interfaceError) override { m_log.Record("ShowLinkErrors", network, interfaceError); }
    void ShowStatusMessage(const std::string& text, bool beep) override { m_log.Record("ShowStatusMessage", text, beep); }
    void SetMessageText(const std::string& text) override { m_log.Record("SetMessageText", text); }
    void SetLevelSegments(int count) override { m_log.Record("SetLevelSegments", count); }
    bool UpdateDateAndTimeBios() const override { m_log.Record("UpdateDateAndTimeBios"); return updateDateAndTimeBiosAnswer; }
    void SetLogoutMark(bool running) override { m_log.Record("SetLogoutMark", running); }
    void ClearLogoutState() override { m_log.Record("ClearLogoutState"); }
    LoginDialogService* LoginDialog() override { m_log.Record("LoginDialog"); return loginDialogAnswer; }
    SystemPreferencesService* SystemPreferences() override { m_log.Record("SystemPreferences"); return systemPreferencesAnswer; }
    // The same target is given whichever dialog is named. This answer, isProgramDialogOpenAnswer
    // and getTopProgramDialogAnswer are separate members, so a test that plays an open dialog must
    // set those the code under test asks for and keep them in agreement.
    platform::MessageTarget* ProgramDialogTarget(ProgramDialog which) override { m_log.Record("ProgramDialogTarget", which); return programDialogTargetAnswer; }
    bool IsProgramDialogOpen(ProgramDialog which) const override { m_log.Record("IsProgramDialogOpen", which); return isProgramDialogOpenAnswer; }
    std::optional<ProgramDialog> GetTopProgramDialog() const override { m_log.Record("GetTopProgramDialog"); return getTopProgramDialogAnswer; }
    // The call is logged before the hook runs, so whatever the hook causes stands after
    // "RunLogoutDialog" in the log. The answer is read after the hook, which may therefore still
    // change runLogoutDialogAnswer.
    bool RunLogoutDialog(bool configurationChanged) override
    {
        m_log.Record("RunLogoutDialog", configurationChanged);
        // Calling an empty std::function throws, so an unset hook is passed over.
        if (whileLogoutDialogRuns)
            whileLogoutDialogRuns();
        return runLogoutDialogAnswer;
    }
    std::optional<FileDialogChoice> RunFileDialog(const std::string& folder, const std::string& extension, const std::string& fileName, bool load) override { m_log.Record("RunFileDialog", folder, extension, fileName, load); return runFileDialogAnswer; }
    // Answers with the next of `messageBoxAnswers`, IDOK when none is left.
    int MessageBox(const std::string& text, const std::string& caption, std::uint32_t style) override;
    // The boxes shown so far, in the log's words; and those words for one box.
    std::vector<std::string> Boxes() const;
    // The entry is built by hand, so its quotes, commas and order have to match what the log
    // writes for MessageBox. Box("Save?", "Console", 4) gives MessageBox("Save?", "Console", 4),
    // to be compared with an element of Boxes().
    static std::string Box(const std::string& text, const std::string& caption, std::uint32_t style);
    // Records whether the three buffers came in zeroed, then fills them with the next of
    // `credentialAnswers` and answers its result; 1 (cancelled) when none is left.
    int AskCredential(CredentialBuffer& user, CredentialBuffer& domain, CredentialBuffer& password,
                      const std::string& message, const std::string& caption) override;
    std::unique_ptr<ResourcePageService> CreatePage() override { m_log.Record("CreatePage"); return makePage ? makePage() : nullptr; }
    // ReadDockPageHeader and WriteDockPageHeader use dockedPageAnswer directly, so they leave no
    // "DockedPage" entry in the log.
    ResourcePageService* DockedPage() override { m_log.Record("DockedPage"); return dockedPageAnswer; }
    // The docked page takes the lines up to "[END HEADER]": "NAME" and "ZOOM" values.
    bool ReadDockPageHeader(CStdioFileEx& file) override;
    // The header, "NAME", "ZOOM", "[END HEADER]", the docked page's views and the section's end.
    void WriteDockPageHeader(CStdioFileEx& file, const std::string& header) override;
    void RepaintDockedObjects() override { m_log.Record("RepaintDockedObjects"); }
    void RecalcDockedBarSize() override { m_log.Record("RecalcDockedBarSize"); }
    void ArrangeDockedObjects() override { m_log.Record("ArrangeDockedObjects"); }
    void RepaintMainWindow() override { m_log.Record("RepaintMainWindow"); }
    void SetTitle(const std::string& title) override { m_log.Record("SetTitle", title); titleAnswer = title; }
    void BeginWaitCursor() override { m_log.Record("BeginWaitCursor"); }
    void EndWaitCursor() override { m_log.Record("EndWaitCursor"); }
    void FreezeMainWindow(bool frozen) override { m_log.Record("FreezeMainWindow", frozen); }
    void RefreshNonVisibleResources() override { m_log.Record("RefreshNonVisibleResources"); }
    void SetGridStep(int step) override { m_log.Record("SetGridStep", step); getGridStepAnswer = step; }
    int GetGridStep() const override { m_log.Record("GetGridStep"); return getGridStepAnswer; }
    std::optional<MainWindowPlacement> GetMainWindowPlacement() const override { m_log.Record("GetMainWindowPlacement"); return getMainWindowPlacementAnswer; }
    // The log gets seven values: the restored rectangle as left, top, right and bottom, then the
    // maximized flag and the maximized position. The whole placement is then kept, so
    // GetMainWindowPlacement returns what was last set.
    void SetMainWindowPlacement(const MainWindowPlacement& placement) override
    {
        const ScreenRect& r = placement.restored;
        m_log.Record("SetMainWindowPlacement", r.left, r.top, r.right, r.bottom, placement.maximized, placement.maximizedLeft, placement.maximizedTop);
        getMainWindowPlacementAnswer = placement;
    }
    void MoveMainWindow(const ScreenRect& r) override { m_log.Record("MoveMainWindow", r.left, r.top, r.right, r.bottom); }
    std::optional<ScreenRect> GetWorkAreaNearest(const ScreenRect& r) const override { m_log.Record("GetWorkAreaNearest", r.left, r.top, r.right, r.bottom); return getWorkAreaNearestAnswer; }
    std::optional<ScreenRect> GetDesktopWorkArea() const override { m_log.Record("GetDesktopWorkArea"); return getDesktopWorkAreaAnswer; }
    void ReloadMenuImages() override { m_log.Record("ReloadMenuImages"); }
    void LoadShortcutTable() override { m_log.Record("LoadShortcutTable"); }
    // A command without an entry gives nothing, while an entry with an empty text gives an empty
    // caption. Callers can tell the two apart, which GetShortcutName does not allow.
    std::optional<std::string> GetCommandWindowCaption(unsigned command) const override
    {
        m_log.Record("GetCommandWindowCaption", command);
        const auto found = captions.find(command);
        return found == captions.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void SetCommandWindowCaption(unsigned command, const std::string& caption) override { m_log.Record("SetCommandWindowCaption", command, caption); captions[command] = caption; }
    std::string GetShortcutName(unsigned command) const override
    {
        m_log.Record("GetShortcutName", command);
        const auto found = shortcutNames.find(command);
        return found == shortcutNames.end() ? std::string() : found->second;
    }

    // The pointer answers in this class are bare: the shell neither makes nor deletes what they
    // point to, and the test must keep it alive while it can be asked for. Null is the default.
    platform::MessageTarget* mainWindowAnswer = nullptr;
    bool hasDocumentAnswer = false;
    bool isSimulatorAnswer = false;
    bool setTimerAnswer = false;
    bool isLayoutChangedAnswer = false;
    bool updateDateAndTimeBiosAnswer = true;
    LoginDialogService* loginDialogAnswer = nullptr;
    SystemPreferencesService* systemPreferencesAnswer = nullptr;
    platform::MessageTarget* programDialogTargetAnswer = nullptr;
    bool isProgramDialogOpenAnswer = false;
    std::optional<ProgramDialog> getTopProgramDialogAnswer = std::nullopt;
    bool runLogoutDialogAnswer = false;
    // Runs while the exit dialog would be open (what arrives meanwhile).
    std::function<void()> whileLogoutDialogRuns;
    std::optional<FileDialogChoice> runFileDialogAnswer = std::nullopt;
    // Used up from the front, one per box. With 7 and 6 queued, the first box answers 7, the
    // second 6 and the third IDOK. A box the test did not foresee takes the next one's answer and
    // shifts the rest.
    std::deque<int> messageBoxAnswers;
    // What the credential prompt answers, one attempt each: result, user, domain, password.
    struct Credential {
        // Returned as it stands after the three buffers are filled, so an attempt played as
        // cancelled still leaves its texts in them. An empty queue leaves the buffers untouched.
        int result = 0;
        std::string user, domain, password;
    };
    std::deque<Credential> credentialAnswers;
    std::string titleAnswer;  // the title SetTitle gave
    std::optional<ScreenRect> getDesktopWorkAreaAnswer = std::nullopt;
    // Makes the pages CreatePage gives; none while unset.
    std::function<std::unique_ptr<ResourcePageService>()> makePage;
    // Also the page that ReadDockPageHeader fills and WriteDockPageHeader writes from. While it is
    // null, WriteDockPageHeader logs the call and puts nothing in the file, not even the section's
    // end line.
    ResourcePageService* dockedPageAnswer = nullptr;
    std::optional<ScreenRect> getWorkAreaNearestAnswer = std::nullopt;  // nothing: the monitor cannot be asked
    // Saving this to a path and loading the same path brings "layout" into loadedLayout. An empty
    // text does not survive the round trip: the file is empty then, and loading turns that into
    // "default".
    std::string layoutText = "layout";  // what SavePaneLayout writes
    std::string loadedLayout;           // what LoadPaneLayout adopted
    int getGridStepAnswer = 0;  // SetGridStep keeps its step here
    std::optional<MainWindowPlacement> getMainWindowPlacementAnswer = std::nullopt;
    // The windows that the menu commands show, by command, with their captions; and the
    // commands' shortcut names.
    std::map<unsigned, std::string> captions;
    std::map<unsigned, std::string> shortcutNames;

private:
    CallLog& m_log;
};

// RunChannelConfigSheet comes back at once, with no hook such as the shell's
// whileLogoutDialogRuns, and leaves channelConfigSheetAnswer as it is; a test that needs an open
// sheet sets that pointer itself.
class RecordingChannelControl : public ChannelControlService {
public:
    explicit RecordingChannelControl(CallLog& log) : m_log(log) {}

    platform::MessageTarget* ChannelConfigSheet() override { m_log.Record("ChannelConfigSheet"); return channelConfigSheetAnswer; }
    void ForgetPopupPosition() override { m_log.Record("ForgetPopupPosition"); }
    void RunChannelConfigSheet() override { m_log.Record("RunChannelConfigSheet"); }
    // The kind handed to makeView is fixed at 100: for index 3 the log gets CreateChannelView with
    // 3, and makeView is called with 100, 3 and the page. The page is not logged. Without a maker
    // the caller receives null.
    std::unique_ptr<PageObjectView> CreateChannelView(int index, ResourcePageService& page) override
    {
        m_log.Record("CreateChannelView", index);
        return makeView ? makeView(100, index, page) : nullptr;
    }
    // Makes the views the fake hands out: kind, index, page.
    std::function<std::unique_ptr<PageObjectView>(int, int, ResourcePageService&)> makeView;

    platform::MessageTarget* channelConfigSheetAnswer = nullptr;

private:
    CallLog& m_log;
};

// A view for a page to own or for a test to list in pageObjectsAnswer. Its entries carry no mark
// of which view made them, so two views on one log are told apart only by order or arguments.
class RecordingPageObjectView : public PageObjectView {
public:
    explicit RecordingPageObjectView(CallLog& log) : m_log(log) {}

    int GetDbKind() const override { m_log.Record("GetDbKind"); return getDbKindAnswer; }
    int GetDbIndex() const override { m_log.Record("GetDbIndex"); return getDbIndexAnswer; }
    void SetPageName(const std::string& page) override { m_log.Record("SetPageName", page); }
    void Update(int updateKind, int extra) override { m_log.Record("Update", updateKind, extra); }
    void UpdateChannel(int updateKind, int channel) override { m_log.Record("UpdateChannel", updateKind, channel); }
    void Repaint() override { m_log.Record("Repaint"); }
    bool ReadIfRecordCode(CStdioFileEx&, int code) override { m_log.Record("ReadIfRecordCode", "file", code); return readIfRecordCodeAnswer; }
    // Puts nothing in the file. A section written by WriteDockPageHeader with such views therefore
    // holds just the header lines and the end line, and the log shows the turn of each view.
    void WriteToConfig(CStdioFileEx&) override { m_log.Record("WriteToConfig", "file"); }
    void OnObjectClicked() override { m_log.Record("OnObjectClicked"); }
    void RecalcLayout() override { m_log.Record("RecalcLayout"); }
    void SetPosition(int x, int y) override { m_log.Record("SetPosition", x, y); }
    // Both coordinates stay as the caller passed them, and SetPosition is not remembered, so give
    // them a value before the call.
    void GetPosition(int&, int&) const override { m_log.Record("GetPosition"); }

    int getDbKindAnswer = 255;
    int getDbIndexAnswer = 0;
    bool readIfRecordCodeAnswer = false;

private:
    CallLog& m_log;
};

// Reached through RecordingObjectView::findPatchAnswer. The state setters only log, so after
// SetActiveState(1) GetActiveState still gives getActiveStateAnswer, 0 by default; a test that
// follows a change of state moves the answer on itself. Members added or removed are not kept
// either.
class RecordingPatchWindow : public PatchWindowService {
public:
    explicit RecordingPatchWindow(CallLog& log) : m_log(log) {}

    void AddChannels(const std::vector<int>& channels) override { m_log.Record("AddChannels", channels); }
    void AddLines(const std::vector<int>& lines) override { m_log.Record("AddLines", lines); }
    void AddCallDirector() override { m_log.Record("AddCallDirector"); }
    void RemoveChannels(const std::vector<int>& channels) override { m_log.Record("RemoveChannels", channels); }
    void RemoveLines(const std::vector<int>& lines) override { m_log.Record("RemoveLines", lines); }
    void RemoveCallDirector() override { m_log.Record("RemoveCallDirector"); }
    void SetChannelMark(const std::vector<int>& channels, int mark) override { m_log.Record("SetChannelMark", channels, mark); }
    void SetLineMark(const std::vector<int>& lines, int mark) override { m_log.Record("SetLineMark", lines, mark); }
    void SetCallDirectorMark(int mark) override { m_log.Record("SetCallDirectorMark", mark); }
    void AddMemberByKind(int memberType, int index) override { m_log.Record("AddMemberByKind", memberType, index); }
    void SetActiveState(int state) override { m_log.Record("SetActiveState", state); }
    int GetActiveState() const override { m_log.Record("GetActiveState"); return getActiveStateAnswer; }
    void SetTransmitState(int state) override { m_log.Record("SetTransmitState", state); }
    int GetTransmitState() const override { m_log.Record("GetTransmitState"); return getTransmitStateAnswer; }
    void SetStatusLine(const std::string& text) override { m_log.Record("SetStatusLine", text); }
    void ClearMessageText() override { m_log.Record("ClearMessageText"); }
    void UpdateActiveButton() override { m_log.Record("UpdateActiveButton"); }
    void UpdateTransmitButton() override { m_log.Record("UpdateTransmitButton"); }

    int getActiveStateAnswer = 0;
    int getTransmitStateAnswer = 0;

private:
    CallLog& m_log;
};

// Reached through RecordingObjectView::enableDisableDialogAnswer. Each refresh is logged under its
// own name, so a test can tell which of the three was chosen.
class RecordingEnableDisableDialog : public EnableDisableDialogService {
public:
    explicit RecordingEnableDisableDialog(CallLog& log) : m_log(log) {}

    void RefreshConsole(int console) override { m_log.Record("RefreshConsole", console); }
    void RefreshCell(int console, int channel) override { m_log.Record("RefreshCell", console, channel); }
    void RefreshChannel(int channel) override { m_log.Record("RefreshChannel", channel); }
    // The manual page, page list and speed dial fakes log the same bare "Target", so an entry does
    // not say which dialog was asked.
    platform::MessageTarget* Target() override { m_log.Record("Target"); return targetAnswer; }

    platform::MessageTarget* targetAnswer = nullptr;

private:
    CallLog& m_log;
};

// One findPatchAnswer serves both FindPatch and GetOrCreatePatch, and no call here opens or closes
// a patch window: after OpenPatchWindow or RemoveAllPatches, FindPatch answers as before.
class RecordingObjectView : public ObjectViewService {
public:
    explicit RecordingObjectView(CallLog& log) : m_log(log) {}

    // Only the tag code reaches makeView; the page and the layout flag do not, and the log has
    // just the word "page" for the page. A maker that needs the page must capture it.
    std::unique_ptr<PageObjectView> CreateView(int tagCode, ResourcePageService&, bool layoutReconfigMode) override
    {
        m_log.Record("CreateView", tagCode, "page", layoutReconfigMode);
        return makeView ? makeView(tagCode) : nullptr;
    }
    PatchWindowService* FindPatch(int number) override { m_log.Record("FindPatch", number); return findPatchAnswer; }
    void OpenPatchWindow(int number) override { m_log.Record("OpenPatchWindow", number); }
    void SetPatchZoom(int percent) override { m_log.Record("SetPatchZoom", percent); getPatchZoomAnswer = percent; }
    int GetPatchZoom() const override { m_log.Record("GetPatchZoom"); return getPatchZoomAnswer; }
    void ResetPatches() override { m_log.Record("ResetPatches"); }
    // Creates nothing: while findPatchAnswer is null this gives null too, so a test of code that
    // relies on the window must set the answer first.
    PatchWindowService* GetOrCreatePatch(int number) override { m_log.Record("GetOrCreatePatch", number); return findPatchAnswer; }
    void RemoveAllPatches() override { m_log.Record("RemoveAllPatches"); }
    void GiveRacValue(int entry, std::uint16_t value) override { m_log.Record("GiveRacValue", entry, value); }
    EnableDisableDialogService* EnableDisableDialog() override { m_log.Record("EnableDisableDialog"); return enableDisableDialogAnswer; }
    void RunEnableDisableDialog() override { m_log.Record("RunEnableDisableDialog"); }
    void RelayoutPatchWindows() override { m_log.Record("RelayoutPatchWindows"); }
    // Unlike CreateView, this hands the page on to its maker, though the page is left out of the
    // log.
    std::unique_ptr<PageObjectView> CreateRecordView(int kindCode, int index, ResourcePageService& page) override
    {
        m_log.Record("CreateRecordView", kindCode, index);
        return makeRecordView ? makeRecordView(kindCode, index, page) : nullptr;
    }
    std::function<std::unique_ptr<PageObjectView>(int, int, ResourcePageService&)> makeRecordView;
    void UpdateImageLists() override { m_log.Record("UpdateImageLists"); }
    void RunEnterRacDialog() override { m_log.Record("RunEnterRacDialog"); }
    void ForgetKeypadPosition() override { m_log.Record("ForgetKeypadPosition"); }

    // Makes the views CreateView gives, by tag code; none while unset.
    std::function<std::unique_ptr<PageObjectView>(int)> makeView;
    PatchWindowService* findPatchAnswer = nullptr;
    int getPatchZoomAnswer = 100;  // SetPatchZoom keeps its value here
    EnableDisableDialogService* enableDisableDialogAnswer = nullptr;

private:
    CallLog& m_log;
};

// Reached through RecordingCallerId::activityLogAnswer. Removing, restoring and timing out a
// channel only log. What it does keep is the caller-ID reports, in callerIdRecords, which the log
// shows by channel alone.
class RecordingActivityLog : public ActivityLogService {
public:
    explicit RecordingActivityLog(CallLog& log) : m_log(log) {}

    void ApplyTabSettings(int mode) override { m_log.Record("ApplyTabSettings", mode); }
    void SaveColumnWidths() override { m_log.Record("SaveColumnWidths"); }
    void RefreshLists() override { m_log.Record("RefreshLists"); }
    // The out flag is written on every call, so the caller's earlier value does not survive. The
    // time is not logged.
    void OnCallDetect(int channel, int event, const ActivityLogTime&, bool& stopped) override
    {
        m_log.Record("OnCallDetect", channel, event);
        stopped = onCallDetectStopped;
    }
    // The record and its time are copied before the answer is given, so a report is kept even when
    // onCallerIDDetectAnswer is false. Reports stand in the order they came.
    bool OnCallerIDDetect(const CallerIdDetectRecord& record, const ActivityLogTime& time) override
    {
        m_log.Record("OnCallerIDDetect", record.channel);
        callerIdRecords.emplace_back(record, time);
        return onCallerIDDetectAnswer;
    }
    void OnChannelChanged(int channel) override { m_log.Record("OnChannelChanged", channel); }
    void RefreshDetail(int channel) override { m_log.Record("RefreshDetail", channel); }
    void OnLeadTimeout(int channel) override { m_log.Record("OnLeadTimeout", channel); }
    void OnTrailTimeout(int channel) override { m_log.Record("OnTrailTimeout", channel); }
    void RemoveChannelEntries(int channel) override { m_log.Record("RemoveChannelEntries", channel); }
    void RestoreChannelEntries(int channel) override { m_log.Record("RestoreChannelEntries", channel); }
    // RecordingManualPageDialog logs the same name and argument, so with both on one log a logout
    // that reaches each of them gives two equal entries.
    void Logout(bool fullReset) override { m_log.Record("Logout", fullReset); }
    void UseTimeFormat(bool twentyFourHour) override { m_log.Record("UseTimeFormat", twentyFourHour); }

    bool onCallerIDDetectAnswer = false;
    bool onCallDetectStopped = false;  // the out flag OnCallDetect gives
    // The reports OnCallerIDDetect was given, with their times.
    std::vector<std::pair<CallerIdDetectRecord, ActivityLogTime>> callerIdRecords;

private:
    CallLog& m_log;
};

// Reached through RecordingCallerId::directoryAnswer. SaveLocal and SaveAs write no file, and both
// answer false until the test says otherwise.
class RecordingCallerIdDirectory : public CallerIdDirectoryService {
public:
    explicit RecordingCallerIdDirectory(CallLog& log) : m_log(log) {}

    bool FindAlias(const std::string& type, const std::string& id, int channel, std::string& alias) override
    {
        m_log.Record("FindAlias", type, id, channel);
        // The alias is written only when found; otherwise the caller's text stays as it was.
        if (findAliasAnswer)
            alias = findAliasText;
        return findAliasAnswer;
    }
    bool SaveLocal() override { m_log.Record("SaveLocal"); return saveLocalAnswer; }
    bool SaveAs(const std::string& path) override { m_log.Record("SaveAs", path); return saveAsAnswer; }
    // Chooses by the filter's channel alone: alias, type, id and the prefix flag are logged but
    // filter nothing. Matches are appended. With two entries for channel 3 and one record already
    // in `found`, it ends with three and the answer is 1, a yes and not a count.
    int FindRecords(const CallerIDRecord& filter, std::vector<CallerIDRecord>& found, bool idPrefix) override
    {
        m_log.Record("FindRecords", filter.alias, filter.type, filter.id, filter.channel, idPrefix);
        const auto answer = findRecordsAnswers.find(filter.channel);
        if (answer == findRecordsAnswers.end() || answer->second.empty())
            return 0;
        found.insert(found.end(), answer->second.begin(), answer->second.end());
        return 1;
    }

    // The entries each channel's search appends.
    std::map<int, std::vector<CallerIDRecord>> findRecordsAnswers;
    bool findAliasAnswer = false;
    bool saveAsAnswer = false;
    std::string findAliasText;  // the alias given when found
    bool saveLocalAnswer = false;

private:
    CallLog& m_log;
};

// Plays the formatting and the private-ID conversions with fixed texts and codes. No text is
// worked out from a record: the test sets what each conversion gives and checks from the log what
// it was asked.
class RecordingCallerId : public CallerIdService {
public:
    explicit RecordingCallerId(CallLog& log) : m_log(log) {}

    ActivityLogService* ActivityLog() override { m_log.Record("ActivityLog"); return activityLogAnswer; }
    // The three formatters log the channel alone and return their member text unchanged, so the
    // same text comes back for different records.
    std::string FormatPrimaryText(const CallerIdDetectRecord& record) override { m_log.Record("FormatPrimaryText", record.channel); return primaryText; }
    std::string FormatDetailText(const CallerIdDetectRecord& record) override { m_log.Record("FormatDetailText", record.channel); return detailText; }
    std::string FormatPrivateCallText(const CallerIdDetectRecord& record) override { m_log.Record("FormatPrivateCallText", record.channel); return privateCallText; }
    std::string primaryText = "Bad ID";
    std::string detailText;
    std::string privateCallText;
    CallerIdDirectoryService* Directory() override { m_log.Record("Directory"); return directoryAnswer; }
    void CreateActivityLogWindow() override { m_log.Record("CreateActivityLogWindow"); }
    // Opening, closing, directoryAnswer and isDirectoryUsableAnswer are independent: after
    // OpenDirectory, Directory still gives null unless the test set the pointer.
    void OpenDirectory(int kind) override { m_log.Record("OpenDirectory", kind); }
    void CloseDirectory() override { m_log.Record("CloseDirectory"); }
    bool IsDirectoryUsable() const override { m_log.Record("IsDirectoryUsable"); return isDirectoryUsableAnswer; }
    void ShowCallerIdDialog() override { m_log.Record("ShowCallerIdDialog"); }
    void CloseCallerIdDialog() override { m_log.Record("CloseCallerIdDialog"); }
    bool isDirectoryUsableAnswer = false;
    // Any answer other than 0 copies getPrivateIdStructPacked out, negative ones included. With 0,
    // the default, the caller's twelve bytes stay as they were.
    int GetPrivateIdStruct(int idType, const std::string& text, std::array<std::uint8_t, 12>& packed) override
    {
        m_log.Record("GetPrivateIdStruct", idType, text);
        if (getPrivateIdStructAnswer)
            packed = getPrivateIdStructPacked;
        return getPrivateIdStructAnswer;
    }
    // Unlike GetPrivateIdStruct, this writes its output whatever the answer: with the defaults the
    // caller gets 0 and the text "Bad ID" together. The bytes are copied into a vector for the
    // log.
    int PrivateIdStructToText(int idType, const std::array<std::uint8_t, 12>& packed, std::string& text) override
    {
        m_log.Record("PrivateIdStructToText", idType, std::vector<std::uint8_t>(packed.begin(), packed.end()));
        text = privateIdStructToTextText;
        return privateIdStructToTextAnswer;
    }
    // The text is looked up first and the general answer is the fallback; idType is only logged.
    // With "12" mapped to 0, the text "12" gives 0 and "13" gives 11, the default.
    int ValidatePrivateIdText(int idType, const std::string& text) override
    {
        m_log.Record("ValidatePrivateIdText", idType, text);
        const auto given = validatePrivateIdTextAnswers.find(text);
        return given != validatePrivateIdTextAnswers.end() ? given->second : validatePrivateIdTextAnswer;
    }
    // Answers for particular texts, ahead of the one answer.
    std::map<std::string, int> validatePrivateIdTextAnswers;

    ActivityLogService* activityLogAnswer = nullptr;
    CallerIdDirectoryService* directoryAnswer = nullptr;
    int getPrivateIdStructAnswer = 0;
    std::array<std::uint8_t, 12> getPrivateIdStructPacked{};  // handed out when accepted
    int privateIdStructToTextAnswer = 0;
    std::string privateIdStructToTextText = "Bad ID";
    int validatePrivateIdTextAnswer = 11;

private:
    CallLog& m_log;
};

// Reached through RecordingPaging::manualPageAnswer. It keeps nothing: SetPagingStatus does not
// change what GetPagingState gives, nor do ShowDialog and Dismiss change IsVisible. A test that
// plays a page in progress sets getPagingStateAnswer itself.
class RecordingManualPageDialog : public ManualPageDialogService {
public:
    explicit RecordingManualPageDialog(CallLog& log) : m_log(log) {}

    void Dismiss() override { m_log.Record("Dismiss"); }
    void FillFrequencyList() override { m_log.Record("FillFrequencyList"); }
    int GetPagingState() const override { m_log.Record("GetPagingState"); return getPagingStateAnswer; }
    void OnPageAnswer(int answer, int zero, bool more) override { m_log.Record("OnPageAnswer", answer, zero, more); }
    void OnVoiceAnnotationAnswer(int zero) override { m_log.Record("OnVoiceAnnotationAnswer", zero); }
    void RemovePageFormat(int index) override { m_log.Record("RemovePageFormat", index); }
    void RemoveCustomPage(int position) override { m_log.Record("RemoveCustomPage", position); }
    void SetCustomPage(int position, const std::string& code, int value) override { m_log.Record("SetCustomPage", position, code, value); }
    void SetPageFormat(int index, const std::string& name, int type, int parameter1, int parameter2, int parameter3) override { m_log.Record("SetPageFormat", index, name, type, parameter1, parameter2, parameter3); }
    void SetPagingStatus(int state, const std::string& text) override { m_log.Record("SetPagingStatus", state, text); }
    void ShowLastInboundId(int channel, int format, int idKind, std::uint32_t unitId, int mode) override { m_log.Record("ShowLastInboundId", channel, format, idKind, unitId, mode); }
    void Logout(bool fullReset) override { m_log.Record("Logout", fullReset); }
    void UpdateControls() override { m_log.Record("UpdateControls"); }
    platform::MessageTarget* Target() override { m_log.Record("Target"); return targetAnswer; }
    bool IsVisible() const override { m_log.Record("IsVisible"); return isVisibleAnswer; }
    void ShowDialog() override { m_log.Record("ShowDialog"); }
    void MoveIntoWorkArea() override { m_log.Record("MoveIntoWorkArea"); }

    bool isVisibleAnswer = false;
    int getPagingStateAnswer = 0;
    platform::MessageTarget* targetAnswer = nullptr;

private:
    CallLog& m_log;
};

// Reached through RecordingPaging::pageListAnswer. The page button index is kept as set, and the
// test fills the set of valid buttons. Paging state and visibility are plain answers that no call
// here moves.
class RecordingPageListDialog : public PageListDialogService {
public:
    explicit RecordingPageListDialog(CallLog& log) : m_log(log) {}

    void Dismiss() override { m_log.Record("Dismiss"); }
    int GetPagingState() const override { m_log.Record("GetPagingState"); return getPagingStateAnswer; }
    void OnPageAnswer(int answer, int tab, int entry, bool more) override { m_log.Record("OnPageAnswer", answer, tab, entry, more); }
    void OnSelectedChannelAnswer(int channel) override { m_log.Record("OnSelectedChannelAnswer", channel); }
    void OnVoiceAnnotationAnswer(int tab, int entry) override { m_log.Record("OnVoiceAnnotationAnswer", tab, entry); }
    void RefreshEntries() override { m_log.Record("RefreshEntries"); }
    void UpdateControls() override { m_log.Record("UpdateControls"); }
    void ReloadPageList() override { m_log.Record("ReloadPageList"); }
    void SetPageButtonIndex(int index) override
    {
        m_log.Record("SetPageButtonIndex", index);
        pageButtonIndex = index;
    }
    int GetPageButtonIndex() const override { m_log.Record("GetPageButtonIndex"); return pageButtonIndex; }
    // A button is valid when it is in the set, so with the set empty, as at first, every button is
    // refused. SetPageButtonIndex and OnSendPageButton do not make this check.
    bool IsPageButtonEntryValid(int button) const override
    {
        m_log.Record("IsPageButtonEntryValid", button);
        return validPageButtons.contains(button);
    }
    void OnAbort() override { m_log.Record("OnAbort"); }
    void OnSendPageButton(int button) override { m_log.Record("OnSendPageButton", button); }
    void SetPagingStatus(int state, const std::string& text) override { m_log.Record("SetPagingStatus", state, text); }
    platform::MessageTarget* Target() override { m_log.Record("Target"); return targetAnswer; }
    bool IsVisible() const override { m_log.Record("IsVisible"); return isVisibleAnswer; }
    void ShowDialog() override { m_log.Record("ShowDialog"); }
    void MoveIntoWorkArea() override { m_log.Record("MoveIntoWorkArea"); }
    void AdjustForLayoutMode(bool layoutMode) override { m_log.Record("AdjustForLayoutMode", layoutMode); }

    bool isVisibleAnswer = false;
    int getPagingStateAnswer = 0;
    platform::MessageTarget* targetAnswer = nullptr;
    int pageButtonIndex = 0xFFFF;  // the last one set
    std::set<int> validPageButtons;  // the page buttons whose entries are valid

private:
    CallLog& m_log;
};

// Keeps two sets of column widths: ApplyColumnWidths copies the remembered ones to the list,
// TakeColumnWidthsFromList copies the list's back. The order matters. If SetColumnWidths makes the
// first width 40 and TakeColumnWidthsFromList follows without an apply, the list's 25 replaces the
// 40.
class RecordingSpeedDialDialog : public SpeedDialDialogService {
public:
    explicit RecordingSpeedDialDialog(CallLog& log) : m_log(log) {}

    void Dismiss() override { m_log.Record("Dismiss"); }
    SpeedDialColumnWidths GetColumnWidths() const override { m_log.Record("GetColumnWidths"); return columnWidths; }
    void SetColumnWidths(const SpeedDialColumnWidths& widths) override
    {
        m_log.Record("SetColumnWidths", std::vector<int>(widths.begin(), widths.end()));
        columnWidths = widths;
    }
    void TakeColumnWidthsFromList() override { m_log.Record("TakeColumnWidthsFromList"); columnWidths = listColumnWidths; }
    bool IsVisible() const override { m_log.Record("IsVisible"); return isVisibleAnswer; }
    void ApplyColumnWidths() override { m_log.Record("ApplyColumnWidths"); listColumnWidths = columnWidths; }
    void RefreshAllEntries() override { m_log.Record("RefreshAllEntries"); }
    void RefreshLineKeypad() override { m_log.Record("RefreshLineKeypad"); }
    void RefreshLineKeypadName() override { m_log.Record("RefreshLineKeypadName"); }
    void ReloadSpeedDialFile() override { m_log.Record("ReloadSpeedDialFile"); }
    void SetDialling(bool dialling) override { m_log.Record("SetDialling", dialling); }
    bool IsDialling() const override { m_log.Record("IsDialling"); return isDiallingAnswer; }
    // The row is returned and the tab comes back through the reference, which is written even when
    // the row is -1. The button only goes to the log, so every button finds the same entry.
    int FindEntryByButton(int button, int& tab) const override
    {
        m_log.Record("FindEntryByButton", button);
        tab = findEntryTab;
        return findEntryRow;
    }
    void DialEntry(int row, int tab) override { m_log.Record("DialEntry", row, tab); }
    void ShowResult(unsigned stringId) override { m_log.Record("ShowResult", stringId); }
    void ValidateSelectedLine() override { m_log.Record("ValidateSelectedLine"); }
    platform::MessageTarget* Target() override { m_log.Record("Target"); return targetAnswer; }
    void BringIntoView() override { m_log.Record("BringIntoView"); }
    void AdjustForLayoutMode() override { m_log.Record("AdjustForLayoutMode"); }

    platform::MessageTarget* targetAnswer = nullptr;
    bool isVisibleAnswer = false;
    bool isDiallingAnswer = false;
    int findEntryRow = -1;  // FindEntryByButton's answer, with its tab
    int findEntryTab = -1;
    SpeedDialColumnWidths columnWidths{25, 24, 10, 30, 10};      // the kept widths
    SpeedDialColumnWidths listColumnWidths{25, 24, 10, 30, 10};  // what the list shows (the user may drag them)

private:
    CallLog& m_log;
};

// A history with a real list of rows behind it: InsertRecord appends and NewestRecord points at
// the last. The status, channel and clear calls are only logged and leave `records` as it was, so
// a test checks them from the log.
class RecordingPageHistory : public PageHistoryService {
public:
    explicit RecordingPageHistory(CallLog& log) : m_log(log) {}

    // The pointer leads into `records`, so the caller can change the row in place. It is good only
    // until the next InsertRecord, since a growing vector may move its rows. The empty case is
    // tested first because back() on an empty vector is undefined.
    CPageHistData* NewestRecord() override { m_log.Record("NewestRecord"); return records.empty() ? nullptr : &records.back(); }
    bool WritesDayFile() const override { m_log.Record("WritesDayFile"); return writesDayFileAnswer; }
    // Seven fields are logged, while the whole record is copied to the end of `records`, where
    // NewestRecord finds it.
    void InsertRecord(const CPageHistData& record) override
    {
        m_log.Record("InsertRecord", record.type, record.format, record.code, record.channel, record.frequency,
                     record.status, record.completed);
        records.push_back(record);
    }
    void SetNewestStatus(int status) override { m_log.Record("SetNewestStatus", status); }
    void SetNewestChannel(const CPageHistData& record) override { m_log.Record("SetNewestChannel", record.channel, record.frequency); }
    // Adds no row, unlike InsertRecord; the log gets the record's status alone.
    void AddPageRecord(const CPageHistData& record) override { m_log.Record("AddPageRecord", record.status); }

    // The rows, oldest first.
    std::vector<CPageHistData> records;
    bool writesDayFileAnswer = false;
    void UseTimeFormat(bool twentyFourHour) override { m_log.Record("UseTimeFormat", twentyFourHour); }
    void Clear() override { m_log.Record("Clear"); }

private:
    CallLog& m_log;
};

// Hands out the four paging services, each null until the test sets its pointer. RecordingServices
// installs this object but makes none of the four, so a test builds those it needs on the same
// log.
class RecordingPaging : public PagingService {
public:
    explicit RecordingPaging(CallLog& log) : m_log(log) {}

    ManualPageDialogService* ManualPage() override { m_log.Record("ManualPage"); return manualPageAnswer; }
    PageListDialogService* PageList() override { m_log.Record("PageList"); return pageListAnswer; }
    SpeedDialDialogService* SpeedDial() override { m_log.Record("SpeedDial"); return speedDialAnswer; }
    PageHistoryService* PageHistory() override { m_log.Record("PageHistory"); return pageHistoryAnswer; }
    void ShowSpeedDialDialog() override { m_log.Record("ShowSpeedDialDialog"); }
    // Makes no dialogs, and DestroyToolDialogs clears no pointer: what ManualPage, PageList and
    // SpeedDial give stays as the test set it.
    void CreateToolDialogs() override { m_log.Record("CreateToolDialogs"); }
    void DestroyToolDialogs() override { m_log.Record("DestroyToolDialogs"); }
    void TogglePageListDialog() override { m_log.Record("TogglePageListDialog"); }
    void ToggleManualPageDialog() override { m_log.Record("ToggleManualPageDialog"); }

    ManualPageDialogService* manualPageAnswer = nullptr;
    PageListDialogService* pageListAnswer = nullptr;
    SpeedDialDialogService* speedDialAnswer = nullptr;
    PageHistoryService* pageHistoryAnswer = nullptr;

private:
    CallLog& m_log;
};

// The five fakes, installed into ConsoleServices while the object lives.
class RecordingServices {
public:
    // The fakes go in by address, so they must stay where they are while installed. A second
    // object made meanwhile would put its own fakes in their place.
    RecordingServices();
    ~RecordingServices();
    // A copy would hold fakes that were never installed, yet its destructor would clear the
    // services under the original.
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;

    // Must stay the first member. The five fakes below take a reference to it, so it has to be
    // built before them and, as members are destroyed in reverse, outlive them.
    CallLog log;
    // The fakes are public so that a test sets answers on them directly; pages and dialogs are
    // built by the test on `log` and plugged in through the pointer members.
    RecordingConsoleShell shell{log};
    RecordingChannelControl channelControl{log};
    RecordingObjectView objectViews{log};
    RecordingCallerId callerId{log};
    RecordingPaging paging{log};
};
