// The main frame's decisions, kept apart from its windows: the commands of its menus, tool bar and
// accelerators with the rule that enables, checks and names each of them; the look of the status
// bar's alarm, link and clock panes; and the clock tick that keeps the status bar clock and sends
// it to the central processor once a minute. The windows build from these tables and show what
// these functions answer. User-interface thread only.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The command ids of the menus, the tool bar and the accelerators.
inline constexpr int kCmdNewDatabase = 57600;
inline constexpr int kCmdOpenDatabase = 57601;
inline constexpr int kCmdDownloadDatabase = 32783;
inline constexpr int kCmdUploadDatabase = 32784;
inline constexpr int kCmdToggleLiveUpdateMode = 32853;
inline constexpr int kCmdSaveDatabase = 57603;
inline constexpr int kCmdSaveDatabaseAs = 57604;
inline constexpr int kCmdSaveWorkspace = 32788;
inline constexpr int kCmdConfigurationReport = 32785;
inline constexpr int kCmdRecentFile = 57616;  // the first of the recent-file list's items
inline constexpr int kRecentFileCommands = 16;  // the ids the recent-file items may take
inline constexpr int kCmdLogin = 32786;       // login while nobody is logged in, else logout
inline constexpr int kCmdExit = 57665;
inline constexpr int kCmdDateAndTime = 32819;
inline constexpr int kCmdCallEventLogging = 32821;
inline constexpr int kCmdSoftwareUpload = 32822;
inline constexpr int kCmdAckAlarm = 32823;
inline constexpr int kCmdNetworkStatus = 32824;
inline constexpr int kCmdHardwareStatus = 32825;
inline constexpr int kCmdPeriodDefinition = 32826;
inline constexpr int kCmdIncomingRadioCalls = 32827;
inline constexpr int kCmdOutgoingRadioCalls = 32828;
inline constexpr int kCmdIncomingPhoneCalls = 32829;
inline constexpr int kCmdPhoneCallsAnswering = 32830;
inline constexpr int kCmdDispatcherIncomingCalls = 32831;
inline constexpr int kCmdDispatcherOutgoingCalls = 32832;
inline constexpr int kCmdDispatcherPhoneCalls = 32833;
inline constexpr int kCmdDispatcherCallDirector = 32834;
inline constexpr int kCmdDispatcherBusy = 32835;
inline constexpr int kCmdOutgoingPhoneCalls = 32836;
inline constexpr int kCmdConfigurationView = 32837;
inline constexpr int kCmdMemoryDisplay = 32838;      // no menu item
inline constexpr int kCmdConnectionDisplay = 32839;  // no menu item
inline constexpr int kCmdConfigurationTree = 32841;
inline constexpr int kCmdLogsWindow = 32842;
inline constexpr int kCmdHelpTopics = 57670;
inline constexpr int kCmdWhatsThis = 57669;
inline constexpr int kCmdAbout = 57664;
inline constexpr int kCmdToolBar = 59392;
inline constexpr int kCmdStatusBar = 59393;

// The two ranges of the configuration commands (editors, the tree's groups and a few ids that
// open nothing; the live update mode command lies in the second).
inline constexpr int kFirstConfigCommand = 32791;
inline constexpr int kLastConfigCommand = 32815;
inline constexpr int kFirstMoreConfigCommand = 32845;
inline constexpr int kLastMoreConfigCommand = 32854;

// The configuration editors of the logged-in menu's "&Configuration" menu. Their states follow
// the user's access rights, which set them directly.
inline constexpr int kCmdSystemGeneral = 32800;
inline constexpr int kCmdCustomLabel = 32845;
inline constexpr int kCmdConsoleGeneral = 32802;
inline constexpr int kCmdConsolePeripheral = 32803;
inline constexpr int kCmdConsoleCrossMuting = 32804;
inline constexpr int kCmdConsoleYem = 32805;
inline constexpr int kCmdChannelGeneral = 32806;
inline constexpr int kCmdChannelCrossMuting = 32807;
inline constexpr int kCmdChannelCrossBusies = 32808;
inline constexpr int kCmdChannelAccess = 32809;
inline constexpr int kCmdToneSignaling = 32810;
inline constexpr int kCmdDcSignaling = 32811;
inline constexpr int kCmdPreprogrammedMsel = 32851;
inline constexpr int kCmdCustomPage = 32813;
inline constexpr int kCmdPageFormat = 32814;
inline constexpr int kCmdExternalPager = 32815;
inline constexpr int kCmdAuxIoGeneral = 32846;
inline constexpr int kCmdAlarmAlias = 32847;
inline constexpr int kCmdPhoneLineGeneral = 32812;
inline constexpr int kCmdLinePool = 32848;
inline constexpr int kCmdReceiverCell = 32850;
inline constexpr int kCmdAlertTone = 32795;
inline constexpr int kCmdPa = 32797;
inline constexpr int kCmdMonitorSpeaker = 32798;

// The two menus of the menu bar: 128 while nobody is logged in, 129 after a login.
inline constexpr int kLoggedOutMenu = 128;
inline constexpr int kLoggedInMenu = 129;

// One entry of a menu: a command (its text as shown in that menu), a separator, a popup with its
// entries, or the place of the recent-file list.
struct MenuItem {
    enum class Kind { Command, Separator, Popup, RecentFiles };
    Kind kind = Kind::Command;
    int id = 0;
    std::string text;
    std::vector<MenuItem> items;
};
// The top-level popups of menu 128 or 129, in order; empty for any other menu.
const std::vector<MenuItem>& FrameMenu(int menu);

// The tool bar, left to right: command ids, 0 for a separator.
inline constexpr int kToolBarSeparator = 0;
inline constexpr int kToolBarLayout[] = {
    kCmdNewDatabase,   kCmdOpenDatabase,      kCmdDownloadDatabase, kToolBarSeparator,
    kCmdSaveDatabase,  kCmdUploadDatabase,    kToolBarSeparator,    kCmdToggleLiveUpdateMode,
    kToolBarSeparator, kCmdConfigurationTree, kCmdLogsWindow,       kToolBarSeparator,
    kCmdAckAlarm,      kToolBarSeparator,     kCmdAbout,
};

// The frame's accelerators; the keys in the portable text form of key sequences ("Ctrl+D").
struct Accelerator {
    const char* keys;
    int command;
};
inline constexpr Accelerator kAccelerators[] = {
    {"Ctrl+D", kCmdDownloadDatabase}, {"Ctrl+L", kCmdLogin},       {"Ctrl+M", kCmdToggleLiveUpdateMode},
    {"Ctrl+N", kCmdNewDatabase},      {"Ctrl+O", kCmdOpenDatabase}, {"Ctrl+S", kCmdSaveDatabase},
    {"Ctrl+U", kCmdUploadDatabase},   {"F1", kCmdHelpTopics},       {"Shift+F1", kCmdWhatsThis},
};

// What the commands' states are decided by.
struct FrameCommandState {
    int accessLevel = 0;              // 0 logged out, 1 supervisor, 2 administrator
    bool document = false;            // the application's document exists
    bool linkUp = false;              // the link to the central processor is up
    int transferMode = 0;             // the document's: 0 none, 1 download, 2 upload
    bool zurReady = true;             // the central processor can serve database transfers
    bool versionsKnown = false;       // the document holds the central processor's capabilities
    bool sysDbaseLoaded = false;      // the system database holds a downloaded configuration
    bool modified = false;            // the document holds unsaved changes
    bool liveMode = false;            // live update mode
    bool liveUpdatePending = false;   // a Send Update waits for its answer
    bool liveUpdateAllowed = true;    // the central processor takes live updates
    bool treeVisible = false;         // the configuration tree pane is shown
    bool logsVisible = false;         // the logs pane is shown
};

// A command as its menu item and tool bar button show it. The text is the item's text in the
// menu shown for the access level (empty for a command without a menu item).
struct CommandLook {
    bool enabled = false;
    bool checked = false;
    std::string text;
    bool operator==(const CommandLook&) const = default;
};

// The look of the command in that state. Nothing for the commands the frame does not decide: the
// configuration editors (set by the access rights), the recent-file list and the bar toggles
// (checked while their bar shows, by the frame), and ids that are no command of the frame.
std::optional<CommandLook> CommandLookOf(int command, const FrameCommandState& state);
// The item's text of the command: in the logged-in menu unless `loggedIn` is false, login or
// logout and the live mode command's by their state. Empty for an unknown command.
std::string CommandText(int command, bool loggedIn, bool liveMode);
// The state now: the main frame's, its document's and the central processor's; the panes'
// visibility is the windows' own.
FrameCommandState CurrentCommandState(bool treeVisible, bool logsVisible);

// The colour of a pane's text or background: the button face colour of the desktop's style, or
// the RGB value.
struct PaneColour {
    bool buttonFace = false;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const PaneColour&) const = default;
};
inline constexpr PaneColour kPaneButtonFace{true, 0, 0, 0};
inline constexpr PaneColour kPaneBlack{false, 0, 0, 0};
inline constexpr PaneColour kPaneWhite{false, 255, 255, 255};
inline constexpr PaneColour kPaneRed{false, 255, 0, 0};
inline constexpr PaneColour kPaneYellow{false, 255, 255, 100};

struct PaneLook {
    std::string text;
    PaneColour foreground;
    PaneColour background;
    bool operator==(const PaneLook&) const = default;
};

// The status bar panes' texts until the first clock tick, alarm state and link state.
inline constexpr const char* kClockPaneInitialText = "Jan 01, 2002  00:00:00 AM";
inline constexpr const char* kAlarmPaneInitialText = "           ";
inline constexpr const char* kLinkPaneInitialText = "LINK DOWN";

// The alarm pane for the alarm state (0 on, 1 acknowledged, 2 off). Any other state is logged
// ("Invalid alarm status") and answers nothing: the pane stays as it is.
std::optional<PaneLook> AlarmPaneLook(int state);
PaneLook LinkPaneLook(bool linkUp);
// The clock pane's text for the clock in local time, in the settings' 12-hour or 24-hour form
// (the latter with the locale's time); empty when the clock has no local time.
std::string ClockPaneText(std::time_t clock, bool twelveHour);

// What one tick of the status bar clock sees.
struct ClockTickInput {
    int pcSecond = -1;                // the second of the PC's local time, -1 when there is none
    bool clockExists = false;         // the frame's clock is set
    int clockSecond = -1;             // the second of the clock's local time, -1 when there is none
    std::optional<int> copySource;    // the clock source of the frame's copy of the system record
    bool linkUp = false;
    // The clock source of the document's system record while its system database is valid.
    std::optional<int> systemSource;
};

// What the tick does, in this order: set the clock from the PC, take a copy of the document's
// system record, send the clock to the central processor with the flag (1: the PC is the clock
// source), advance the clock by one second.
struct ClockTickPlan {
    bool setFromPc = false;
    bool takeSystemRecord = false;
    std::optional<std::uint8_t> sendFlag;
    bool advance = false;
    bool operator==(const ClockTickPlan&) const = default;
};

// The tick's decisions. Nothing happens without a clock or while the clock's second is the PC's.
// Without a copy of the system record the clock follows the PC, and the copy is taken at the
// clock's second 0 or 30 while the link is up. With the copy, a clock source other than 0 (an
// external clock that the central processor follows) has the clock run on by itself, else the PC
// sets it; at the PC's second 0 the clock goes to the central processor while the link is up.
ClockTickPlan PlanClockTick(const ClockTickInput& input);

// The tick of the main frame's clock (timer 1, each second): the PC's calendar and the frame's
// state decide, the frame's clock and copy of the system record follow, the time is sent. The
// clock pane's new text, or nothing when the tick did nothing.
std::optional<std::string> OnClockTick();

// The once-a-second step of the countdown that stands for the central processor's software
// upload, while it runs and the upload dialog is open: the percent done (wParam) and the seconds
// left (lParam) go to the dialog as WM_APP_SW_UPGRADE_STAT (a post that fails is logged), then a
// second is taken off, or the countdown stops when none was left.
void TickZurUploadCountdown();
