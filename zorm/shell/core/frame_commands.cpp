/*
 * Turns the frame's state into what its menus, tool bar and status bar show, and does the
 * once-a-second work on the clock and the upload countdown. A caller takes a snapshot with
 * CurrentCommandState and passes it to CommandLookOf, which works on the snapshot alone.
 * CommandText supplies the wording both there and in the menu trees that FrameMenu builds once, so
 * the two agree. The clock is handled in two steps: PlanClockTick decides from plain values
 * without touching the frame, then OnClockTick gathers those values and carries out the plan in a
 * fixed order. The state changed here is the main frame's, reached through ZormFrame::State().
 */
#include "zorm/shell/core/frame_commands.h"

#include "platform/clock.h"
#include "support/syserrx.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zur_time.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>

namespace {

// The items' texts of the logged-in menu; those of the other menu differ only where CommandText
// says.
struct CommandName {
    int command;
    const char* text;
};
// Searched by id from the front, so the order of the rows has no effect on the menus. Login and
// the live update toggle have no row because CommandText answers them before it looks here. A
// command that is in neither place gets an empty text.
constexpr CommandName kCommandNames[] = {
    {kCmdNewDatabase, "&New Database\tCtrl+N"},
    {kCmdOpenDatabase, "&Open Database...\tCtrl+O"},
    {kCmdDownloadDatabase, "&Download Database\tCtrl+D"},
    {kCmdUploadDatabase, "&Upload Database\tCtrl+U"},
    {kCmdSaveDatabase, "&Save Database\tCtrl+S"},
    {kCmdSaveDatabaseAs, "Save Database &As..."},
    {kCmdSaveWorkspace, "Sa&ve Workspace"},
    {kCmdConfigurationReport, "&Configuration Report..."},
    {kCmdRecentFile, "Recent File"},
    {kCmdExit, "E&xit"},
    {kCmdSystemGeneral, "&General..."},
    {kCmdCustomLabel, "Custom &Label..."},
    {kCmdConsoleGeneral, "&General..."},
    {kCmdConsolePeripheral, "&Peripheral..."},
    {kCmdConsoleCrossMuting, "Cross-&Muting..."},
    {kCmdConsoleYem, "&YEM..."},
    {kCmdChannelGeneral, "&General..."},
    {kCmdChannelCrossMuting, "Cross-&Muting..."},
    {kCmdChannelCrossBusies, "Cross-&Busies..."},
    {kCmdChannelAccess, "&Access..."},
    {kCmdToneSignaling, "&Tone Signaling..."},
    {kCmdDcSignaling, "&DC Signaling..."},
    {kCmdPreprogrammedMsel, "&Preprogrammed MSEL"},
    {kCmdCustomPage, "&Custom Page..."},
    {kCmdPageFormat, "Page &Format..."},
    {kCmdExternalPager, "&External Pager..."},
    {kCmdAuxIoGeneral, "&General..."},
    {kCmdAlarmAlias, "&Alarm Alias..."},
    {kCmdPhoneLineGeneral, "&General..."},
    {kCmdLinePool, "&Line Pool..."},
    {kCmdReceiverCell, "Recei&ver Cell..."},
    {kCmdAlertTone, "Alert &Tone..."},
    {kCmdPa, "&PA..."},
    {kCmdMonitorSpeaker, "&Monitor Speaker..."},
    {kCmdDateAndTime, "&Date and Time..."},
    {kCmdCallEventLogging, "&Call Event Logging..."},
    {kCmdSoftwareUpload, "Software &Upload..."},
    {kCmdAckAlarm, "&Ack Alarm"},
    {kCmdNetworkStatus, "&Network..."},
    {kCmdHardwareStatus, "&Hardware..."},
    {kCmdPeriodDefinition, "Period &Definition..."},
    {kCmdIncomingRadioCalls, "Incoming &Radio Calls..."},
    {kCmdOutgoingRadioCalls, "Outgoing R&adio Calls..."},
    {kCmdIncomingPhoneCalls, "Incoming &Phone Calls..."},
    {kCmdPhoneCallsAnswering, "Phone Calls Ans&wering..."},
    {kCmdDispatcherIncomingCalls, "Dispatcher &Incoming Calls..."},
    {kCmdDispatcherOutgoingCalls, "Dispatcher &Outgoing Calls..."},
    {kCmdDispatcherPhoneCalls, "Dispatcher Pho&ne Calls..."},
    {kCmdDispatcherCallDirector, "Dispatcher Call Dir&ector..."},
    {kCmdDispatcherBusy, "Dispatcher &Busy..."},
    {kCmdOutgoingPhoneCalls, "Outgoing P&hone Calls..."},
    {kCmdConfigurationView, "C&onfiguration View..."},
    {kCmdToolBar, "&Toolbar"},
    {kCmdStatusBar, "&Status Bar"},
    {kCmdConfigurationTree, "&Configuration Tree"},
    {kCmdLogsWindow, "&Logs Window"},
    {kCmdHelpTopics, "&Help Topics...\tF1"},
    {kCmdWhatsThis, "&What's This?"},
    {kCmdAbout, "&About ZORM..."},
};

// Building the menus -----------------------------------------------------------------------------

MenuItem Separator()
{
    return {MenuItem::Kind::Separator, 0, {}, {}};
}

// Takes the entries by value, so that a caller can move in a vector it has finished building.
MenuItem Popup(const char* text, std::vector<MenuItem> items)
{
    return {MenuItem::Kind::Popup, 0, text, std::move(items)};
}

// The items of one menu: each command's text as that menu shows it.
class MenuBuilder {
public:
    explicit MenuBuilder(bool loggedIn) : m_loggedIn(loggedIn) {}

    // Gives six top-level popups after a login and four before it, when Configuration and Options
    // are left out.
    std::vector<MenuItem> Bar() const
    {
        const bool in = m_loggedIn;
        // A 0 marks a command withheld while nobody is logged in; Append drops it. Each of these
        // groups keeps at least one command in both menus, so no two separators end up side by
        // side.
        std::vector<MenuItem> bar{Popup("&File", Sections({{kCmdNewDatabase, kCmdOpenDatabase},
                                                           {kCmdDownloadDatabase, kCmdUploadDatabase,
                                                            in ? kCmdToggleLiveUpdateMode : 0},
                                                           {kCmdSaveDatabase, kCmdSaveDatabaseAs,
                                                            in ? kCmdSaveWorkspace : 0},
                                                           {kCmdConfigurationReport, in ? kCmdRecentFile : 0},
                                                           {kCmdLogin, kCmdExit}}))};
        if (in) {
            bar.push_back(Popup("&Configuration", Configuration()));
            std::vector<MenuItem> options{Popup("&Setup", Sections({{kCmdDateAndTime}})), Separator()};
            Append(options, {kCmdCallEventLogging, kCmdSoftwareUpload});
            bar.push_back(Popup("&Options", std::move(options)));
        }
        bar.push_back(Popup("&Tools", Tools()));
        bar.push_back(
            Popup("&View", Sections({{kCmdToolBar, kCmdStatusBar}, {kCmdConfigurationTree, kCmdLogsWindow}})));
        bar.push_back(Popup("&Help", Sections({{kCmdHelpTopics, kCmdWhatsThis}, {kCmdAbout}})));
        return bar;
    }

private:
    // The commands (0 for none), in groups parted by separators.
    std::vector<MenuItem> Sections(std::initializer_list<std::initializer_list<int>> groups) const
    {
        std::vector<MenuItem> items;
        for (const auto& group : groups) {
            // The test looks at the items collected so far, not at the group's position, so no
            // separator can come first. A later group holding nothing but zeros would still add
            // its separator, so every group needs a command that stays.
            if (!items.empty())
                items.push_back(Separator());
            Append(items, group);
        }
        return items;
    }

    void Append(std::vector<MenuItem>& items, std::initializer_list<int> commands) const
    {
        for (const int command : commands) {
            if (command == 0)
                continue;
            // The recent-file entry only marks where the list goes. It carries the first id of the
            // list's range, and its kind tells the windows to treat it differently from a command.
            const auto kind = command == kCmdRecentFile ? MenuItem::Kind::RecentFiles : MenuItem::Kind::Command;
            // These trees are built once and kept, so they cannot follow live update mode: the
            // toggle is stored with its classic mode wording, and the current wording comes from
            // CommandLookOf.
            items.push_back({kind, command, CommandText(command, m_loggedIn, false), {}});
        }
    }

    std::vector<MenuItem> Configuration() const
    {
        std::vector<MenuItem> items{
            Popup("&System", Sections({{kCmdSystemGeneral, kCmdCustomLabel}})),
            Popup("&Console",
                  Sections({{kCmdConsoleGeneral, kCmdConsolePeripheral, kCmdConsoleCrossMuting, kCmdConsoleYem}})),
            Popup("&Radio Channel", Sections({{kCmdChannelGeneral, kCmdChannelCrossMuting, kCmdChannelCrossBusies,
                                               kCmdChannelAccess, kCmdToneSignaling, kCmdDcSignaling,
                                               kCmdPreprogrammedMsel}})),
            Popup("Pa&ging", Sections({{kCmdCustomPage, kCmdPageFormat, kCmdExternalPager}})),
            Popup("&Auxiliary I/O", Sections({{kCmdAuxIoGeneral, kCmdAlarmAlias}})),
            Popup("Phone &Line", Sections({{kCmdPhoneLineGeneral, kCmdLinePool}})),
            Separator(),
        };
        Append(items, {kCmdReceiverCell, kCmdAlertTone, kCmdPa, kCmdMonitorSpeaker});
        return items;
    }

    std::vector<MenuItem> Tools() const
    {
        std::vector<MenuItem> statistics;
        // Relies on the ids from 32826 to 32836 being consecutive and in menu order, which gives
        // eleven entries. Renumbering one of these commands, or putting an unrelated id in the
        // range, changes this menu.
        for (int command = kCmdPeriodDefinition; command <= kCmdOutgoingPhoneCalls; ++command)
            Append(statistics, {command});
        std::vector<MenuItem> items{
            Popup("&Diagnostics", Sections({{kCmdNetworkStatus, kCmdHardwareStatus}, {kCmdAckAlarm}})),
            Popup("&Statistics", std::move(statistics)),
            Separator(),
        };
        Append(items, {kCmdConfigurationView});
        return items;
    }

    bool m_loggedIn;
};

// The clock tick ---------------------------------------------------------------------------------

// The second of the time's local time, -1 when it has none.
int LocalSecond(std::time_t time)
{
    std::tm local{};
    // The -1 can never match second 0 or 30. If both the PC's time and the clock fail to convert,
    // their seconds compare equal and the tick is skipped.
    return ::localtime_r(&time, &local) ? local.tm_sec : -1;
}

}  // namespace

// The first call builds both trees, whichever menu is asked for. The references stay valid for the
// rest of the program, and an unknown menu number gets a reference to a lasting empty list, not to
// a temporary.
const std::vector<MenuItem>& FrameMenu(int menu)
{
    static const std::vector<MenuItem> loggedOut = MenuBuilder(false).Bar();
    static const std::vector<MenuItem> loggedIn = MenuBuilder(true).Bar();
    static const std::vector<MenuItem> none;
    if (menu == kLoggedOutMenu)
        return loggedOut;
    if (menu == kLoggedInMenu)
        return loggedIn;
    return none;
}

std::string CommandText(int command, bool loggedIn, bool liveMode)
{
    // The texts that depend on state must be settled before the table search, which knows only one
    // text for each id.
    if (command == kCmdLogin)
        return loggedIn ? "&Logout...\tCtrl+L" : "&Login...\tCtrl+L";
    if (command == kCmdToggleLiveUpdateMode)
        return liveMode ? "Switch to Classic &Mode\tCtrl+M" : "Switch to Live Update &Mode\tCtrl+M";
    // Only the logged-out menu words this item differently; after a login the search below finds
    // the usual text.
    if (command == kCmdPhoneCallsAnswering && !loggedIn)
        return "Phone Calls &Answering...";
    const auto* name = std::find_if(std::begin(kCommandNames), std::end(kCommandNames),
                                    [command](const CommandName& entry) { return entry.command == command; });
    return name == std::end(kCommandNames) ? std::string() : name->text;
}

// Starts from a disabled, unchecked look, and each case sets only what applies to its command.
// Leaving through the default case with nothing tells the caller to leave that command's state
// alone.
std::optional<CommandLook> CommandLookOf(int command, const FrameCommandState& s)
{
    const bool loggedIn = s.accessLevel > 0;
    // The level must be exactly 2, while any level above 0 counts as logged in. A supervisor at
    // level 1 can therefore open and save a database, but not create one or save it under another
    // name.
    const bool administrator = s.accessLevel == 2;
    const bool noTransfer = s.transferMode == 0;
    // The status and statistics tools ask the central processor, about the loaded system.
    const bool tools = s.linkUp && s.document && s.sysDbaseLoaded && s.zurReady && s.versionsKnown;

    CommandLook look;
    switch (command) {
    case kCmdNewDatabase:
        look.enabled = administrator && !s.liveMode;
        break;
    case kCmdOpenDatabase:
        look.enabled = loggedIn && !s.liveMode;
        break;
    case kCmdDownloadDatabase:
        // Needs no login and no loaded system database, unlike the upload below, because a
        // download is what brings that database in.
        look.enabled = s.document && s.linkUp && noTransfer && s.zurReady && s.versionsKnown;
        break;
    case kCmdUploadDatabase:
        look.enabled = s.document && loggedIn && s.sysDbaseLoaded && s.linkUp && noTransfer && s.zurReady &&
                       !s.liveMode && s.versionsKnown;
        break;
    case kCmdToggleLiveUpdateMode:
        // Leaving live update mode waits only for the pending update's answer; entering it needs
        // a user, a central processor that takes live updates and the link.
        look.enabled = s.document && s.versionsKnown && !s.liveUpdatePending &&
                       (s.liveMode || (loggedIn && s.liveUpdateAllowed && s.linkUp && s.zurReady));
        look.checked = s.liveMode;
        break;
    case kCmdSaveDatabase:
        look.enabled = s.document && s.modified && loggedIn;
        break;
    case kCmdSaveDatabaseAs:
        look.enabled = s.document && administrator;
        break;
    case kCmdLogin:
        look.enabled = s.document;
        break;
    case kCmdDateAndTime:
        look.enabled = s.document && s.zurReady;
        break;
    case kCmdCallEventLogging:
        look.enabled = administrator && s.document && s.sysDbaseLoaded;
        break;
    case kCmdSoftwareUpload:
        // Asks for the link but not for zurReady, so this command can stay enabled while database
        // transfers are not being served.
        look.enabled = s.linkUp && administrator && s.document && noTransfer;
        break;
    case kCmdAckAlarm:
        // Lies just below the id range of the default case and has a looser rule than the tools
        // there: neither zurReady nor versionsKnown is needed.
        look.enabled = s.linkUp && s.document && s.sysDbaseLoaded;
        break;
    case kCmdConfigurationTree:
        look.enabled = s.document && loggedIn;
        look.checked = s.treeVisible;
        break;
    case kCmdLogsWindow:
        look.enabled = true;
        look.checked = s.logsVisible;
        break;
    case kCmdSaveWorkspace:
    case kCmdConfigurationReport:
    case kCmdExit:
    // Its id, 32837, falls inside the range tested in the default case. Without this label it
    // would be disabled whenever the tools are.
    case kCmdConfigurationView:
    case kCmdHelpTopics:
    case kCmdWhatsThis:
    case kCmdAbout:
        look.enabled = true;
        break;
    default:
        // Covers 32824 to 32839, which takes in the memory and connection displays. Those two
        // follow the same rule as the other tools but get an empty text, having no menu item.
        if (command < kCmdNetworkStatus || command > kCmdConnectionDisplay)
            return std::nullopt;
        look.enabled = tools;
        break;
    }
    look.text = CommandText(command, loggedIn, s.liveMode);
    return look;
}

FrameCommandState CurrentCommandState(bool treeVisible, bool logsVisible)
{
    const MainFrameState& frame = ZormFrame::State();
    FrameCommandState state;
    state.accessLevel = frame.m_nAccessLevel;
    state.linkUp = frame.m_bLinkUp;
    state.zurReady = g_bZurReady != 0;
    state.liveMode = g_bLiveUpdateMode != 0;
    state.liveUpdatePending = g_bLiveUpdatePending != 0;
    state.liveUpdateAllowed = frame.m_bLiveUpdateAllowed;
    state.treeVisible = treeVisible;
    state.logsVisible = logsVisible;
    // Without a document the defaults stand: no transfer, versions unknown, no system database,
    // nothing modified. That alone disables most commands in CommandLookOf.
    if (const CZORMWinDoc* doc = frame.m_pDoc) {
        state.document = true;
        state.transferMode = doc->m_nTransferMode;
        state.versionsKnown = doc->m_versioning.m_bCompatible != 0;
        state.sysDbaseLoaded = doc->IsSysDbaseLoaded();
        state.modified = doc->IsModified();
    }
    return state;
}

std::optional<PaneLook> AlarmPaneLook(int state)
{
    switch (state) {
    case AlarmManager::kAlarmOn:
        return PaneLook{"ALARM", kPaneWhite, kPaneRed};
    case AlarmManager::kAlarmAck:
        return PaneLook{"   ACK", kPaneBlack, kPaneYellow};
    case AlarmManager::kAlarmOff:
        // The alarm-off pane is spaces on the button face colour, so it blends into the status bar
        // instead of being hidden.
        return PaneLook{"      ", kPaneBlack, kPaneButtonFace};
    default:
        SYSERR_PRINT_VALUE(4, state, "Invalid alarm status");
        return std::nullopt;
    }
}

PaneLook LinkPaneLook(bool linkUp)
{
    return linkUp ? PaneLook{"   LINK UP", kPaneBlack, kPaneButtonFace} : PaneLook{"LINK DOWN", kPaneWhite, kPaneRed};
}

std::string ClockPaneText(std::time_t clock, bool twelveHour)
{
    std::tm local{};
    if (!::localtime_r(&clock, &local))
        return {};
    std::array<char, 64> text{};
    // strftime returns 0 when the result does not fit in the buffer, which makes the text empty.
    // The 12-hour form looks like "Jan 05, 2024  03:07:09 PM".
    const std::size_t length = std::strftime(text.data(), text.size(),
                                             twelveHour ? "%b %d, %Y  %I:%M:%S %p" : "   %b %d,  %Y  %X", &local);
    return std::string(text.data(), length);
}

// For example, with the clock at second 59, the PC at 0 and the link up, a copy with source 0
// gives setFromPc and sendFlag 1, while a copy with source 2 gives sendFlag 0 and advance. Without
// a copy and with the PC at second 15, only setFromPc is set.
ClockTickPlan PlanClockTick(const ClockTickInput& input)
{
    ClockTickPlan plan;
    // Only the seconds within the minute are compared, so a second timer tick within the same PC
    // second does not advance the clock twice. Every path beyond this point sets setFromPc or
    // advance, which lets OnClockTick read an empty plan as a skipped tick.
    if (!input.clockExists || input.clockSecond == input.pcSecond)
        return plan;
    // Kept apart from the input so that a system record taken during this tick can already decide
    // the steps below.
    std::optional<int> source = input.copySource;
    if (!source) {
        plan.setFromPc = true;
        // The clock is the PC's now.
        const int second = input.pcSecond;
        // systemSource is empty while the document has no valid system record; the copy then waits
        // for the next second 0 or 30.
        if (input.linkUp && (second == 0 || second == 30) && input.systemSource) {
            plan.takeSystemRecord = true;
            source = input.systemSource;
        }
    }
    if (!source)
        return plan;
    // Goes by the PC's second, not the clock's, even when the clock runs on by itself.
    const bool minute = input.pcSecond == 0 && input.linkUp;
    if (*source != 0) {
        if (minute)
            plan.sendFlag = 0;
        plan.advance = true;
    } else {
        plan.setFromPc = true;
        if (minute)
            plan.sendFlag = 1;
    }
    return plan;
}

std::optional<std::string> OnClockTick()
{
    MainFrameState& frame = ZormFrame::State();
    ClockTickInput input;
    input.pcSecond = LocalSecond(static_cast<std::time_t>(platform::Calendar().NowSeconds()));
    input.clockExists = frame.m_pConsoleTime.has_value();
    if (frame.m_pConsoleTime)
        input.clockSecond = LocalSecond(*frame.m_pConsoleTime);
    input.linkUp = frame.m_bLinkUp;
    // Holds the record from the planning to the step that stores it, so the one the plan was based
    // on is the one kept. It is fetched exactly when systemSource is set, so a plan with
    // takeSystemRecord has a record to move.
    std::unique_ptr<DbSysFeature> record;
    // Once the frame has its copy, the document's record is no longer consulted; a clock source
    // changed there has no effect on the tick while the copy remains.
    if (frame.m_pSysSystemDb) {
        input.copySource = frame.m_pSysSystemDb->m_nClockSource;
    } else if (frame.m_pDoc && frame.m_pDoc->IsSysFeatureValid()) {
        record = frame.m_pDoc->GetSysFeature(0);
        input.systemSource = record->m_nClockSource;
    }

    const ClockTickPlan plan = PlanClockTick(input);
    // Every tick that goes ahead sets or advances the clock: an empty plan is a tick skipped.
    if (plan == ClockTickPlan{})
        return std::nullopt;
    // The steps keep the order promised by ClockTickPlan: the clock is set before it is sent, and
    // the send goes out before the second is added.
    if (plan.setFromPc)
        SetFrameClockFromPc();
    if (plan.takeSystemRecord)
        frame.m_pSysSystemDb = std::move(record);
    if (plan.sendFlag)
        SendTimeToZur(*plan.sendFlag);
    // An advance is planned only if the clock existed when the tick began. Testing again keeps the
    // dereference valid whatever the calls above did to the clock.
    if (plan.advance && frame.m_pConsoleTime)
        ++*frame.m_pConsoleTime;
    // An empty string is still an answer and blanks the pane, while nullopt above leaves the old
    // text in place.
    return frame.m_pConsoleTime ? ClockPaneText(*frame.m_pConsoleTime, sZORMSettings.timeFormat) : std::string();
}

void TickZurUploadCountdown()
{
    ZurUploadCountdown& countdown = ZormFrame::State().m_zurCountdown;
    DiagnosticsServices& tools = Diagnostics();
    // While the dialog is closed the countdown pauses: no second is taken off, and it goes on from
    // the same value when the dialog is open again.
    if (!countdown.running || !tools.IsSoftwareUploadOpen())
        return;
    const int total = countdown.totalSeconds;
    const int remaining = countdown.remainingSeconds;
    // Whole percent, rounded down: 120 seconds in total with 90 left gives 30 * 100 / 120 = 25. A
    // total of 0 reports 0 percent instead of dividing by zero.
    const int percent = total > 0 ? (total - remaining) * 100 / total : 0;
    // A failed post does not hold the countdown back; the step below runs either way.
    if (!tools.PostToSoftwareUpload(WM_APP_SW_UPGRADE_STAT, static_cast<std::uintptr_t>(percent), remaining))
        SYSERR_PRINT(4, "The upload countdown could not be posted to the software upload dialog.");
    // Stopping one step after reaching zero lets the dialog receive the final 100 percent. A
    // countdown with 2 of 2 seconds left posts 0, 50 and 100 percent, and stops after the third
    // post.
    if (remaining > 0)
        --countdown.remainingSeconds;
    else
        countdown.running = false;
}
