// Loading a configuration: the file read and pushed to the console electronics, or the empty
// default configuration when there is no file to read.
#include "console/document/console_doc.h"
#include "console/document/main_window_notice.h"
#include "console/messages/outbound_messages.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/channel_volume_request.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/services/document_string_ids.h"
#include "console/services/misc_variables.h"
#include "support/data_management_tools.h"
#include "support/stdiofileex.h"
#include "support/stdstringx.h"
#include "support/syserrx.h"
#include "support/user_config_login_manager.h"

#include <cerrno>

namespace {

constexpr int kChannelCount = 128;
constexpr int kLineCount = 72;
constexpr std::size_t kMostPages = 25;
constexpr int kDefaultZoom = 100;
constexpr int kUpdateAll = 255;
constexpr int kTabsKeepAndSave = 0;
constexpr int kTabsDefaultSort = 3;
constexpr int kConfigurationFolder = 0;

constexpr unsigned kNotConfigurationFile = 145;
constexpr unsigned kSaveChanges = 252;
constexpr unsigned kToolBarText = 136;
constexpr unsigned kEmptyConfigurationCreated = 249;
constexpr unsigned kEmptyConfiguration = 334;
constexpr unsigned kOperationWindow = 362;
constexpr unsigned kTooManyTabs = 1045;
constexpr unsigned kLoadEvent = 1056;

// Shown: a view shows the channel, or a view shows the summary list and the list holds it.
bool IsChannelShown(int channel)
{
    const PageObjectDbase* record = FindResourceRecord(KIND_CHANNEL, channel);
    if (!record)
        return false;
    if (record->GetViewCount() > 0)
        return true;
    const auto* list = static_cast<const SummaryListObjectDbase*>(FindResourceRecord(KIND_SUMMARY_LIST, 0));
    return list && list->GetViewCount() > 0 && list->ContainsChannel(channel);
}

std::bitset<kChannelCount> ShownChannels()
{
    std::bitset<kChannelCount> shown;
    for (int channel = 0; channel < kChannelCount; ++channel)
        shown[channel] = IsChannelShown(channel);
    return shown;
}

void ResetEveryChannelsAliases()
{
    for (int index = 0; index < kChannelCount; ++index) {
        if (auto* channel = dynamic_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, index)))
            channel->ResetAliasesToDefaults();
    }
}

// The open errors that mean "there is no configuration to read here".
bool MeansNoConfiguration(int error)
{
    return error == ENOENT || error == ENOTDIR || error == EACCES || error == EPERM;
}

// The notice of the pages beyond the 25th on its own, without the line feeds that put it below
// the backup message.
std::string TooManyTabsNotice()
{
    const std::string text = ConsoleString(kTooManyTabs);
    const std::size_t start = text.find_first_not_of('\n');
    return start == std::string::npos ? std::string() : text.substr(start);
}

// The restored rectangle of the default configuration's main window: the work area without a
// tenth of its width on either side and a tenth of its height above and below.
ScreenRect DefaultWindowRect(const ScreenRect& workArea)
{
    const int dx = (workArea.right - workArea.left) / 10;
    const int dy = (workArea.bottom - workArea.top) / 10;
    return {workArea.left + dx, workArea.top + dy, workArea.right - dx, workArea.bottom - dy};
}

}  // namespace

bool CConsoleDoc::LoadConfigurationFile(const std::string& path)
{
    const std::bitset<kChannelCount> shownBefore = ShownChannels();
    ConsoleShellService& shell = ConsoleServices::Shell();
    m_bLoading = true;
    m_bTabNoticeGiven = false;
    struct LoadingMark {
        bool& loading;
        ~LoadingMark() { loading = false; }
    } mark{m_bLoading};

    CStdioFileEx file;
    int error = 0;
    if (!file.Open(path, CFile::modeRead | CFile::typeText, &error)) {
        const std::string reason = system_error_text(error);
        if (MeansNoConfiguration(error)) {
            SYSERR_PRINT(4, "%s Building a default configuration.", reason.c_str());
            // The pages of a configuration loaded before do not belong to the empty one.
            if (m_bConfigurationLoaded)
                RemoveAllPages();
            BuildDefaultConfiguration();
            return true;
        }
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(error), "Unable to open the configuration file [%s]", path.c_str());
        shell.MessageBox(FormatWithArguments(ConsoleString(document_strings::kCannotOpenConfiguration), {path, reason}), {},
                         MBD_OK | MBD_ICONERROR);
        return false;
    }

    shell.BeginWaitCursor();
    const bool valid = CheckConfigurationHeader(file);
    if (valid)
        ApplyConfigurationFile(file, path, shownBefore);
    else
        PostMessageBox(kNotConfigurationFile);
    file.Close();
    shell.EndWaitCursor();
    if (!valid)
        return false;

    if (ConfigNeedsUpgrade_G)
        UpgradeConfigurationFile(path);
    if (GetPageCount() > kMostPages) {
        while (GetPageCount() > kMostPages)
            DeletePage(GetLastPage());
        shell.SyncPanesWithPages();
        if (!m_bTabNoticeGiven)
            PostMessageBox(TooManyTabsNotice());
    }
    return true;
}

void CConsoleDoc::ApplyConfigurationFile(CStdioFileEx& file, const std::string& path,
                                         const std::bitset<128>& shownBefore)
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    PagingService& paging = ConsoleServices::Paging();
    if (m_bConfigurationLoaded)
        RemoveAllPages();
    if (PageListDialogService* pageList = paging.PageList())
        pageList->ReloadPageList();
    if (SpeedDialDialogService* speedDial = paging.SpeedDial())
        speedDial->ReloadSpeedDialFile();
    if (auto* list = dynamic_cast<SummaryListObjectDbase*>(SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0)))
        list->RemoveAllChannels();
    ResetEveryChannelsAliases();
    ConsoleServices::ChannelControl().ForgetPopupPosition();
    ConsoleServices::ObjectViews().ForgetKeypadPosition();
    CMiscVariables::m_iReceiverColumn = 1;

    ReadConfiguration(file);

    if (PageListDialogService* pageList = paging.PageList())
        pageList->RefreshEntries();
    PcYemConfigMsg().SendAll();
    CMiscVariables::m_iConfigPhase = 3;
    m_configurationPath = path;
    m_bConfigurationLoaded = true;
    UpdateTitle(path);
    PushConfiguration();

    const std::bitset<kChannelCount> shownNow = ShownChannels();
    ActivityLogService* activityLog = ConsoleServices::CallerId().ActivityLog();
    for (int channel = 0; activityLog && channel < kChannelCount; ++channel) {
        if (shownNow[channel] && !shownBefore[channel])
            activityLog->RestoreChannelEntries(channel);
        else if (shownBefore[channel] && !shownNow[channel])
            activityLog->RemoveChannelEntries(channel);
    }
    if (activityLog)
        activityLog->ApplyTabSettings(kTabsKeepAndSave);
    for (int line = 0; line < kLineCount; ++line)
        shell.UpdatePageObjects(line, KIND_TELEPHONE, kUpdateAll, -1);
    m_bModified = false;
    if (SpeedDialDialogService* speedDial = paging.SpeedDial())
        speedDial->RefreshAllEntries();
}

void CConsoleDoc::PushConfiguration() const
{
    PcZurChannelBitsetMsg().Send();
    PcZurChannelVolumeRequestMsg(PcZurChannelVolumeRequestMsg::kSweep, 0).Send();
    ResendLatchedButtonStates();
    SendFunctionBitsets();
}

void CConsoleDoc::SendConfigurationBitsets() const
{
    ResendLatchedButtonStates();
    PcZurChannelBitsetMsg().Send();
    SendFunctionBitsets();
}

void CConsoleDoc::SendFunctionBitsets()
{
    PcZurAlarmBitsetMsg().Send();
    CallDirMsg().Send();
    CallDirMsgToYem().Send();
    PcZurMultiSelectBitsetMsg().Send();
    PcZurPhoneBitsetMsg().Send();
    PcZurIntercomBitsetMsg().Send();
    PcZurFireAmpBitSetMsg().Send();
    PcZurFireAmpMSELBitSetMsg().Send();
}

void CConsoleDoc::BuildDefaultConfiguration()
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    m_bReading = true;
    ApplyShortcutTexts();

    const std::string emptyConfiguration = ConsoleString(kEmptyConfiguration);
    m_configurationPath = GetConsoleDataFolder(kConfigurationFolder) + "/" + emptyConfiguration;
    CMiscVariables::m_csConfigFileName = emptyConfiguration;
    UpdateTitle(ConsoleString(kEmptyConfigurationCreated));
    m_bConfigurationLoaded = true;
    CMiscVariables::m_iConfigPhase = 3;
    shell.ReloadMenuImages();

    CreatePage(ConsoleString(kOperationWindow), kDefaultZoom);
    if (ResourcePageService* docked = shell.DockedPage()) {
        docked->SetName(ConsoleString(kToolBarText));
        docked->SetZoom(kDefaultZoom);
    }
    for (const auto& [paneId, page] : m_paneMap)
        page->SetBackgroundColor(CMiscVariables::m_crMultipleTabWindow);
    shell.RepaintMainWindow();

    SetDefaultSettings();
    if (const std::optional<ScreenRect> workArea = shell.GetDesktopWorkArea())
        shell.SetMainWindowPlacement({DefaultWindowRect(*workArea), true, workArea->left, workArea->top});

    shell.SetPanesUnlocked(LayoutReconfigMode_G);
    if (ActivityLogService* activityLog = ConsoleServices::CallerId().ActivityLog())
        activityLog->ApplyTabSettings(kTabsDefaultSort);
    ResetEveryChannelsAliases();
    shell.LoadPaneLayout({});
    m_bReading = false;
}

void CConsoleDoc::OnLoadConfiguration()
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    if (IsConfigurationModified()) {
        const int answer = shell.MessageBox(FormatWithText(ConsoleString(kSaveChanges), CMiscVariables::m_csConfigFileName), {},
                                            MBD_YESNOCANCEL | MBD_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        // The changes the user wanted kept are not thrown away by the load.
        if (answer == IDYES && !OnSaveConfigurationAs())
            return;
    }

    const std::optional<FileDialogChoice> choice =
        shell.RunFileDialog(GetConsoleDataFolder(kConfigurationFolder), "CFG", {}, true);
    if (choice) {
        shell.FreezeMainWindow(true);
        SetDefaultSettings();
        if (LoadConfigurationFile(choice->filePath)) {
            // A default built in place of a missing file keeps its own name, so that a save
            // never writes a file under it.
            if (m_configurationPath == choice->filePath)
                CMiscVariables::m_csConfigFileName = choice->fileName;
            UserConfigLoginManager().SaveConfigFile(choice->fileName, false);
            const std::string& name = CMiscVariables::m_csConfigFileName;
            shell.WriteEvent(ConsoleString(kLoadEvent), name.empty() ? ConsoleString(kEmptyConfiguration) : name);
        }
        shell.FreezeMainWindow(false);
    }
    shell.RefreshNonVisibleResources();
}
