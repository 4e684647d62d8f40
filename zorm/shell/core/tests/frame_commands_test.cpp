/*
 * Checks the decisions behind the main frame's commands, menus, status panes and clock. The
 * command tests start from one supervisor state, change it and compare the look that CommandLookOf
 * returns; another test checks that CurrentCommandState gathers that state from the frame, the
 * document and the globals. The menus are compared as indented text and as command ids. The clock
 * is tested in three layers: PlanClockTick as a table of decisions, OnClockTick with a calendar
 * set by the test and no link, and OnClockTick over a scripted link where the bytes sent are read
 * back.
 */
#include "zorm/shell/core/frame_commands.h"

#include "core_fixture.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/testing/zur_peer.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace frame_commands_test {

namespace {

using core_test::Bytes;
using core_test::kClock;

// 2031-02-03 14:06:00 UTC: the PC's calendar at the start of the minute after the frame's clock.
constexpr std::int64_t kMinute = kClock + 51;

// A supervisor connected to a ready central processor whose versions are known, with the system
// database loaded, nothing transferring and nothing modified, in classic mode.
FrameCommandState Supervisor()
{
    // Fields not set here keep the defaults of the struct. The tables rely on a ready central
    // processor and on live updates being allowed by default, since their rows switch these off
    // one at a time.
    FrameCommandState state;
    state.accessLevel = 1;
    state.document = true;
    state.linkUp = true;
    state.versionsKnown = true;
    state.sysDbaseLoaded = true;
    return state;
}

// Each row makes one change to the supervisor's state and names commands that must be enabled or
// greyed in it. A command in neither list is not checked for that row, so a new rule needs its
// command added to the rows it affects.
TEST(FrameCommandsTest, CommandsFollowTheFramesState)
{
    using Change = std::function<void(FrameCommandState&)>;
    const Change asIs = [](FrameCommandState&) {};
    const Change live = [](FrameCommandState& s) { s.liveMode = true; };
    const Change loggedOut = [](FrameCommandState& s) { s.accessLevel = 0; };
    const Change administrator = [](FrameCommandState& s) { s.accessLevel = 2; };
    // A running transfer greys both database transfers, while diagnostics such as the network
    // status stay available.
    const Change uploading = [](FrameCommandState& s) { s.transferMode = 2; };
    const Change notReady = [](FrameCommandState& s) { s.zurReady = false; };
    const Change versionsUnknown = [](FrameCommandState& s) { s.versionsKnown = false; };
    const Change linkDown = [](FrameCommandState& s) { s.linkUp = false; };
    // Without a loaded system database the download stays enabled, since it is the way to get one,
    // but the upload and the views of the system's state are greyed.
    const Change nothingLoaded = [](FrameCommandState& s) { s.sysDbaseLoaded = false; };
    // Saving follows the modified flag: it is greyed in the plain supervisor row and enabled here.
    const Change modified = [](FrameCommandState& s) { s.modified = true; };
    // Without a document the commands that need the link or a login are greyed, although linkUp
    // and accessLevel still hold the supervisor's values.
    const Change noDocument = [](FrameCommandState& s) { s.document = false; };
    struct Case {
        const char* name;
        Change change;
        std::vector<int> enabled;
        std::vector<int> greyed;
    };
    const Case cases[] = {
        {"supervisor", asIs,
         {kCmdDownloadDatabase, kCmdUploadDatabase, kCmdNetworkStatus, kCmdOpenDatabase, kCmdLogin,
          kCmdConfigurationTree, kCmdAckAlarm, kCmdDateAndTime, kCmdConnectionDisplay, kCmdExit},
         {kCmdNewDatabase, kCmdSaveDatabase, kCmdSaveDatabaseAs, kCmdCallEventLogging, kCmdSoftwareUpload}},
        {"supervisor in live mode", live, {kCmdDownloadDatabase, kCmdNetworkStatus},
         {kCmdUploadDatabase, kCmdOpenDatabase}},
        {"logged out", loggedOut, {kCmdDownloadDatabase, kCmdLogin, kCmdNetworkStatus},
         {kCmdUploadDatabase, kCmdOpenDatabase, kCmdConfigurationTree}},
        {"administrator", administrator,
         {kCmdNewDatabase, kCmdSaveDatabaseAs, kCmdCallEventLogging, kCmdSoftwareUpload}, {kCmdSaveDatabase}},
        {"administrator in live mode", [](FrameCommandState& s) {
             // The higher access level does not lift the limits of live mode: New and Open, which
             // an administrator has in classic mode, are greyed here, and Save As stays.
             s.accessLevel = 2;
             s.liveMode = true;
         },
         {kCmdSaveDatabaseAs}, {kCmdNewDatabase, kCmdOpenDatabase}},
        {"modified", modified, {kCmdSaveDatabase}, {}},
        {"uploading", uploading, {kCmdNetworkStatus, kCmdAckAlarm},
         {kCmdDownloadDatabase, kCmdUploadDatabase}},
        {"administrator uploading", [](FrameCommandState& s) {
             // The software upload needs access level 2 and no running transfer; the plain
             // administrator row shows it enabled.
             s.accessLevel = 2;
             s.transferMode = 1;
         }, {},
         {kCmdSoftwareUpload}},
        {"central processor not ready", notReady, {kCmdAckAlarm, kCmdConfigurationView},
         {kCmdDownloadDatabase, kCmdUploadDatabase, kCmdDateAndTime, kCmdNetworkStatus, kCmdMemoryDisplay}},
        {"versions unknown", versionsUnknown, {kCmdAckAlarm, kCmdDateAndTime},
         {kCmdDownloadDatabase, kCmdUploadDatabase, kCmdHardwareStatus, kCmdOutgoingPhoneCalls}},
        {"link down", linkDown, {kCmdDateAndTime, kCmdLogin},
         {kCmdDownloadDatabase, kCmdUploadDatabase, kCmdAckAlarm, kCmdPeriodDefinition}},
        {"no system database", nothingLoaded, {kCmdDownloadDatabase, kCmdConfigurationView},
         {kCmdUploadDatabase, kCmdAckAlarm, kCmdNetworkStatus, kCmdDispatcherBusy}},
        {"no document", noDocument,
         {kCmdOpenDatabase, kCmdSaveWorkspace, kCmdConfigurationReport, kCmdLogsWindow, kCmdHelpTopics,
          kCmdWhatsThis, kCmdAbout},
         {kCmdDownloadDatabase, kCmdLogin, kCmdDateAndTime, kCmdAckAlarm, kCmdNetworkStatus,
          kCmdConfigurationTree, kCmdToggleLiveUpdateMode}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from a fresh state, so the changes of earlier rows do not add up.
        FrameCommandState state = Supervisor();
        c.change(state);
        for (const int command : c.enabled) {
            const auto look = CommandLookOf(command, state);
            // CommandLookOf returns an empty optional for commands it does not decide, so the look
            // must be asserted before it is dereferenced. The same holds for the greyed list
            // below.
            ASSERT_TRUE(look) << command;
            EXPECT_TRUE(look->enabled) << command;
        }
        for (const int command : c.greyed) {
            const auto look = CommandLookOf(command, state);
            ASSERT_TRUE(look) << command;
            EXPECT_FALSE(look->enabled) << command;
        }
    }
}

// The item's text names the mode it leads to, while its check mark shows the mode in force. In
// live mode the item is therefore checked and reads as the switch to classic mode. Both stay
// correct when the item is greyed, which is why each row compares the whole look.
TEST(FrameCommandsTest, TheLiveModeCommandSaysWhereItLeads)
{
    constexpr const char* kToLive = "Switch to Live Update &Mode\tCtrl+M";
    constexpr const char* kToClassic = "Switch to Classic &Mode\tCtrl+M";
    using Change = std::function<void(FrameCommandState&)>;
    struct Case {
        const char* name;
        Change change;
        CommandLook look;
    };
    const Case cases[] = {
        {"classic", [](FrameCommandState&) {}, {true, false, kToLive}},
        {"live", [](FrameCommandState& s) { s.liveMode = true; }, {true, true, kToClassic}},
        // Entering live update mode needs a user, live updates allowed, the link and a ready
        // central processor; leaving it needs none of them.
        {"classic, logged out", [](FrameCommandState& s) { s.accessLevel = 0; }, {false, false, kToLive}},
        {"classic, live updates refused", [](FrameCommandState& s) { s.liveUpdateAllowed = false; },
         {false, false, kToLive}},
        {"classic, link down", [](FrameCommandState& s) { s.linkUp = false; }, {false, false, kToLive}},
        {"classic, not ready", [](FrameCommandState& s) { s.zurReady = false; }, {false, false, kToLive}},
        {"live, logged out, link down, not ready",
         [](FrameCommandState& s) {
             // Leaving live mode must work even when everything that entering it needs has gone,
             // so this row takes away the user, the link, the readiness and the permission
             // together.
             s.liveMode = true;
             s.accessLevel = 0;
             s.linkUp = false;
             s.zurReady = false;
             s.liveUpdateAllowed = false;
         },
         {true, true, kToClassic}},
        // An update waiting for its answer, or unknown versions, hold the mode either way.
        {"classic, update pending", [](FrameCommandState& s) { s.liveUpdatePending = true; }, {false, false, kToLive}},
        {"live, update pending", [](FrameCommandState& s) { s.liveMode = s.liveUpdatePending = true; },
         {false, true, kToClassic}},
        {"live, versions unknown", [](FrameCommandState& s) {
             // Unknown versions are the exception to the free way out: the item stays checked but
             // is greyed, as it is while an update is pending.
             s.liveMode = true;
             s.versionsKnown = false;
         },
         {false, true, kToClassic}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameCommandState state = Supervisor();
        c.change(state);
        // The expected look is given as enabled, checked and text, in that order.
        EXPECT_EQ(CommandLookOf(kCmdToggleLiveUpdateMode, state), c.look);
    }
}

// In these texts the ampersand marks the mnemonic and the tab separates the shortcut. The login
// item changes its wording with the access level, and the phone answering item changes its
// mnemonic, because the logged-in and logged-out menus differ there.
TEST(FrameCommandsTest, TextsAndCheckMarksFollowTheState)
{
    FrameCommandState state = Supervisor();
    EXPECT_EQ(CommandLookOf(kCmdLogin, state)->text, "&Logout...\tCtrl+L");
    EXPECT_EQ(CommandLookOf(kCmdPhoneCallsAnswering, state)->text, "Phone Calls Ans&wering...");
    // A command without a menu item still has a look, since the tool bar or a shortcut may need
    // its enabled state; only its text is empty.
    EXPECT_EQ(CommandLookOf(kCmdMemoryDisplay, state)->text, "") << "a command without a menu item";
    EXPECT_FALSE(CommandLookOf(kCmdConfigurationTree, state)->checked);
    EXPECT_FALSE(CommandLookOf(kCmdLogsWindow, state)->checked);

    // Logging out while both windows are visible separates the two properties: the tree item is
    // greyed and still checked, and the logs item is enabled and checked.
    state.accessLevel = 0;
    state.treeVisible = true;
    state.logsVisible = true;
    EXPECT_EQ(CommandLookOf(kCmdLogin, state)->text, "&Login...\tCtrl+L");
    EXPECT_EQ(CommandLookOf(kCmdPhoneCallsAnswering, state)->text, "Phone Calls &Answering...");
    EXPECT_EQ(CommandLookOf(kCmdConfigurationTree, state), (CommandLook{false, true, "&Configuration Tree"}));
    EXPECT_EQ(CommandLookOf(kCmdLogsWindow, state), (CommandLook{true, true, "&Logs Window"}));

    // The editors follow the access rights, the bar toggles their bars.
    for (const int command : {kCmdSystemGeneral, kCmdChannelAccess, kCmdPreprogrammedMsel, kCmdAlertTone,
                              kCmdRecentFile, kCmdToolBar, kCmdStatusBar, 0, 32840})
        EXPECT_FALSE(CommandLookOf(command, state)) << command;
}

// The values set below differ from those of the Supervisor state wherever a default could hide a
// mistake: access level 2, transfer mode 1, live updates refused and a central processor that is
// not ready. A field that is not gathered would then show up as a wrong value.
TEST(FrameCommandsTest, TheStateComesFromTheFrameTheDocumentAndTheGlobals)
{
    core_test::DataFolders folders;
    core_test::HandlerGlobals globals;
    RecordingFrame frame;
    // This call must come before the document is created, as it checks that a frame without a
    // document is accepted and reported as such.
    EXPECT_FALSE(CurrentCommandState(false, false).document);

    CZORMWinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    MainFrameState& state = frame.State();
    state.m_nAccessLevel = 2;
    state.m_bLinkUp = true;
    state.m_bLiveUpdateAllowed = false;
    doc.m_nTransferMode = 1;
    doc.SetModifiedFlag();
    doc.m_versioning.m_bCompatible = 1;
    // The system database is allocated first, because GetDbase(0) below is used to put a defined
    // console into it.
    doc.ReallocSysDbase();
    DbConsole console;
    console.m_bIsDefined = true;
    // A defined console, here in slot 3, stands in the system database before it is expected to
    // count as loaded.
    doc.GetDbase(0)->m_CslsAr.SetAt(3, console);
    g_bZurReady = 0;
    g_bLiveUpdateMode = 1;
    g_bLiveUpdatePending = 1;

    // The two arguments have different values, so that exchanging the tree's and the logs'
    // visibility would fail the checks at the end.
    const FrameCommandState current = CurrentCommandState(true, false);
    EXPECT_EQ(current.accessLevel, 2);
    EXPECT_TRUE(current.document);
    EXPECT_TRUE(current.linkUp);
    EXPECT_EQ(current.transferMode, 1);
    EXPECT_FALSE(current.zurReady);
    EXPECT_TRUE(current.versionsKnown);
    EXPECT_TRUE(current.sysDbaseLoaded);
    EXPECT_TRUE(current.modified);
    EXPECT_TRUE(current.liveMode);
    EXPECT_TRUE(current.liveUpdatePending);
    EXPECT_FALSE(current.liveUpdateAllowed);
    EXPECT_TRUE(current.treeVisible);
    EXPECT_FALSE(current.logsVisible);
}

// A menu as lines: each item's text, "-" for a separator, a popup's items indented under it.
std::vector<std::string> Lines(const std::vector<MenuItem>& items, const std::string& indent = "")
{
    // The result is flat, and nesting shows only as indentation. A popup System with the item
    // General becomes "&System>" followed by "  &General...", so one comparison covers texts,
    // order and depth.
    std::vector<std::string> lines;
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            lines.push_back(indent + "-");
            break;
        case MenuItem::Kind::RecentFiles:
            // The place of the recent files has no text of its own to compare, so a fixed mark
            // shows where the list goes.
            lines.push_back(indent + "[recent files]");
            break;
        case MenuItem::Kind::Command:
            lines.push_back(indent + item.text);
            break;
        case MenuItem::Kind::Popup: {
            lines.push_back(indent + item.text + ">");
            // The inner call gets two more spaces of indentation, and its lines are appended
            // directly after the popup's own line to keep the order seen on the screen.
            const auto inner = Lines(item.items, indent + "  ");
            lines.insert(lines.end(), inner.begin(), inner.end());
            break;
        }
        }
    }
    return lines;
}

// Every command id of a menu, popups included.
void CollectCommands(const std::vector<MenuItem>& items, std::vector<int>& commands)
{
    // Depth first, so the ids come out in the order in which the items appear in the menu. Results
    // are appended to the caller's vector, which lets several menus be collected into one.
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Command)
            commands.push_back(item.id);
        // Called for every kind of item; for one without inner items the loop does nothing.
        CollectCommands(item.items, commands);
    }
}

TEST(FrameCommandsTest, TheMenusOfBothAccessStates)
{
    const auto& out = FrameMenu(kLoggedOutMenu);
    const auto& in = FrameMenu(kLoggedInMenu);
    // An unknown menu id gives an empty menu and not a failure.
    EXPECT_TRUE(FrameMenu(130).empty());
    // The sizes are asserted because the code below indexes the menus and starts iterators at
    // begin() + 1 and begin() + 3.
    ASSERT_EQ(out.size(), 4u);
    ASSERT_EQ(in.size(), 6u);

    EXPECT_EQ(Lines(out), (std::vector<std::string>{
                              "&File>",
                              "  &New Database\tCtrl+N",
                              "  &Open Database...\tCtrl+O",
                              "  -",
                              "  &Download Database\tCtrl+D",
                              "  &Upload Database\tCtrl+U",
                              "  -",
                              "  &Save Database\tCtrl+S",
                              "  Save Database &As...",
                              "  -",
                              "  &Configuration Report...",
                              "  -",
                              "  &Login...\tCtrl+L",
                              "  E&xit",
                              "&Tools>",
                              "  &Diagnostics>",
                              "    &Network...",
                              "    &Hardware...",
                              "    -",
                              "    &Ack Alarm",
                              "  &Statistics>",
                              "    Period &Definition...",
                              "    Incoming &Radio Calls...",
                              "    Outgoing R&adio Calls...",
                              "    Incoming &Phone Calls...",
                              "    Phone Calls &Answering...",
                              "    Dispatcher &Incoming Calls...",
                              "    Dispatcher &Outgoing Calls...",
                              "    Dispatcher Pho&ne Calls...",
                              "    Dispatcher Call Dir&ector...",
                              "    Dispatcher &Busy...",
                              "    Outgoing P&hone Calls...",
                              "  -",
                              "  C&onfiguration View...",
                              "&View>",
                              "  &Toolbar",
                              "  &Status Bar",
                              "  -",
                              "  &Configuration Tree",
                              "  &Logs Window",
                              "&Help>",
                              "  &Help Topics...\tF1",
                              "  &What's This?",
                              "  -",
                              "  &About ZORM...",
                          }));

    // Compared with the logged-out File menu, this one adds the live mode switch, the workspace
    // and the recent files, and has Logout in place of Login.
    EXPECT_EQ(Lines(in[0].items), (std::vector<std::string>{
                                      "&New Database\tCtrl+N",
                                      "&Open Database...\tCtrl+O",
                                      "-",
                                      "&Download Database\tCtrl+D",
                                      "&Upload Database\tCtrl+U",
                                      "Switch to Live Update &Mode\tCtrl+M",
                                      "-",
                                      "&Save Database\tCtrl+S",
                                      "Save Database &As...",
                                      "Sa&ve Workspace",
                                      "-",
                                      "&Configuration Report...",
                                      "[recent files]",
                                      "-",
                                      "&Logout...\tCtrl+L",
                                      "E&xit",
                                  }));
    EXPECT_EQ(Lines(in[1].items), (std::vector<std::string>{
                                      "&System>",
                                      "  &General...",
                                      "  Custom &Label...",
                                      "&Console>",
                                      "  &General...",
                                      "  &Peripheral...",
                                      "  Cross-&Muting...",
                                      "  &YEM...",
                                      "&Radio Channel>",
                                      "  &General...",
                                      "  Cross-&Muting...",
                                      "  Cross-&Busies...",
                                      "  &Access...",
                                      "  &Tone Signaling...",
                                      "  &DC Signaling...",
                                      "  &Preprogrammed MSEL",
                                      "Pa&ging>",
                                      "  &Custom Page...",
                                      "  Page &Format...",
                                      "  &External Pager...",
                                      "&Auxiliary I/O>",
                                      "  &General...",
                                      "  &Alarm Alias...",
                                      "Phone &Line>",
                                      "  &General...",
                                      "  &Line Pool...",
                                      "-",
                                      "Recei&ver Cell...",
                                      "Alert &Tone...",
                                      "&PA...",
                                      "&Monitor Speaker...",
                                  }));
    // The texts alone cannot tell the editors apart, since "&General..." occurs five times in this
    // menu. The ids are therefore compared in menu order: the one of Phone Line, for example, is
    // 32812 and comes after 32847 of the alarm aliases.
    std::vector<int> editors;
    CollectCommands(in[1].items, editors);
    EXPECT_EQ(editors, (std::vector<int>{32800, 32845, 32802, 32803, 32804, 32805, 32806, 32807, 32808, 32809,
                                         32810, 32811, 32851, 32813, 32814, 32815, 32846, 32847, 32812, 32848,
                                         32850, 32795, 32797, 32798}));
    EXPECT_EQ(Lines(in[2].items), (std::vector<std::string>{"&Setup>", "  &Date and Time...", "-",
                                                            "&Call Event Logging...", "Software &Upload..."}));

    // The menus after File and Configuration differ only in the statistics item's mnemonic.
    const std::vector<std::string> tail128 = Lines(std::vector<MenuItem>(out.begin() + 1, out.end()));
    // The logged-out menu is compared from its second entry and the logged-in one from its fourth,
    // which leaves three menus on each side: 4 - 1 and 6 - 3.
    const std::vector<std::string> tail129 = Lines(std::vector<MenuItem>(in.begin() + 3, in.end()));
    // Equal lengths are asserted so that one index can serve both lists in the loop.
    ASSERT_EQ(tail128.size(), tail129.size());
    for (std::size_t i = 0; i < tail128.size(); ++i)
        if (tail128[i] != "    Phone Calls &Answering...") {
            EXPECT_EQ(tail128[i], tail129[i]);
        }
    // The loop skips the one line that differs, so its logged-in form is looked up separately;
    // otherwise a missing item would go unnoticed.
    EXPECT_NE(std::find(tail129.begin(), tail129.end(), "    Phone Calls Ans&wering..."), tail129.end());

    // The tool bar's and accelerators' commands are all in the logged-in menu.
    std::vector<int> commands;
    // Collected from all six menus, so a button or shortcut whose command has no menu item fails
    // here.
    CollectCommands(in, commands);
    for (const int command : kToolBarLayout)
        if (command != kToolBarSeparator) {
            EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end()) << command;
        }
    for (const Accelerator& accelerator : kAccelerators)
        EXPECT_NE(std::find(commands.begin(), commands.end(), accelerator.command), commands.end())
            << accelerator.keys;
}

// The three known alarm states each have a text, a text colour and a background. Any other value
// must give no look and leave a record in the log; 3 and -1 test the values next to the valid
// range on both sides.
TEST(FrameCommandsTest, StatusPanes)
{
    struct Case {
        int state;
        std::optional<PaneLook> look;
    };
    const Case cases[] = {
        {0, PaneLook{"ALARM", kPaneWhite, kPaneRed}},
        {1, PaneLook{"   ACK", kPaneBlack, PaneColour{false, 255, 255, 100}}},
        {2, PaneLook{"      ", kPaneBlack, kPaneButtonFace}},
        {3, std::nullopt},
        {-1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // A new capture for each row, so that the record of an earlier row cannot satisfy the
        // check of a later one.
        test_util::LogCapture log;
        EXPECT_EQ(AlarmPaneLook(c.state), c.look);
        // The record must be there exactly when there is no look, so this one line also fails if a
        // valid state is logged.
        EXPECT_EQ(log.contains("Invalid alarm status Value=" + std::to_string(c.state)), !c.look);
    }
    EXPECT_EQ(LinkPaneLook(true), (PaneLook{"   LINK UP", kPaneBlack, kPaneButtonFace}));
    EXPECT_EQ(LinkPaneLook(false), (PaneLook{"LINK DOWN", kPaneWhite, kPaneRed}));
    EXPECT_EQ(std::string(kAlarmPaneInitialText), std::string(11, ' '));
}

// The locale's time format of a scope is the C locale's.
class ScopedCTimeLocale {
public:
    // Calling setlocale with a null pointer only asks for the current name. The returned string
    // may be overwritten by the next call, so it is copied into m_old before the body changes the
    // locale.
    ScopedCTimeLocale() : m_old(std::setlocale(LC_TIME, nullptr)) { std::setlocale(LC_TIME, "C"); }
    ~ScopedCTimeLocale() { std::setlocale(LC_TIME, m_old.c_str()); }
    // A copy would restore the old locale a second time, possibly while another scope still needs
    // the C locale.
    ScopedCTimeLocale(const ScopedCTimeLocale&) = delete;
    ScopedCTimeLocale& operator=(const ScopedCTimeLocale&) = delete;

private:
    std::string m_old;
};

// The time zone and the locale are both fixed, because the hour depends on the first and the month
// name and AM or PM on the second. The two formats also differ in their spacing: the 24-hour one
// has three leading spaces and two after the comma.
TEST(FrameCommandsTest, TheClockPaneInBothFormats)
{
    core_test::ScopedTimeZone zone;
    ScopedCTimeLocale locale;
    EXPECT_EQ(ClockPaneText(kClock, true), "Feb 03, 2031  02:05:09 PM");
    EXPECT_EQ(ClockPaneText(kClock, false), "   Feb 03,  2031  14:05:09");
    // Fourteen hours earlier is 00:05:09 on the same day, which the 12-hour format must show as 12
    // and not as 00.
    EXPECT_EQ(ClockPaneText(kClock - 14 * 3600, true), "Feb 03, 2031  12:05:09 AM");
}

// The plan depends on its input alone, so no frame, document or link is needed. A tick does
// nothing when the clock's second equals the PC's. Without a copy of the system record the PC's
// time is used, and the copy is taken at the PC's seconds 0 and 30 if the link is up and the
// record is valid. Once the copy is there, its source decides whether the clock follows the PC or
// runs on by itself.
TEST(FrameCommandsTest, TheClockTicksDecisions)
{
    struct Case {
        const char* name;
        ClockTickInput input;
        // In order: whether the clock takes the PC's time, whether the system record is copied,
        // the flag of the time frame to send or none, and a last value that is true in the rows
        // whose source in force is 2. The flag is 1 when the PC is the source and 0 when the
        // source is external.
        ClockTickPlan plan;
    };
    // Inputs: PC second, clock exists, clock second, copy's source, link up, system record's source.
    const Case cases[] = {
        {"no clock", {5, false, -1, 0, true, 0}, {}},
        {"the clock's second is the PC's", {5, true, 5, 2, true, 0}, {}},
        {"neither has a local time", {-1, true, -1, std::nullopt, true, 0}, {}},
        {"no copy: the PC's time", {5, true, 4, std::nullopt, true, 0}, {true, false, std::nullopt, false}},
        {"no copy, second 30: the copy is taken",
         {30, true, 29, std::nullopt, true, 2},
         {true, true, std::nullopt, true}},
        {"no copy, second 0, the PC the source: copy and send",
         {0, true, 59, std::nullopt, true, 0},
         {true, true, 1, false}},
        {"no copy, second 0, link down", {0, true, 59, std::nullopt, false, 0}, {true, false, std::nullopt, false}},
        {"no copy, second 0, no valid system record",
         {0, true, 59, std::nullopt, true, std::nullopt},
         {true, false, std::nullopt, false}},
        {"no copy, second 31", {31, true, 30, std::nullopt, true, 0}, {true, false, std::nullopt, false}},
        {"the PC the source", {7, true, 6, 0, true, std::nullopt}, {true, false, std::nullopt, false}},
        {"the PC the source, second 0", {0, true, 59, 0, true, std::nullopt}, {true, false, 1, false}},
        {"the PC the source, second 0, link down",
         {0, true, 59, 0, false, std::nullopt},
         {true, false, std::nullopt, false}},
        {"external source: the clock runs on", {7, true, 41, 2, true, 0}, {false, false, std::nullopt, true}},
        {"external source, the PC's second 0", {0, true, 41, 2, true, 0}, {false, false, 0, true}},
        {"external source, the clock's second 0 only", {41, true, 0, 2, true, 0}, {false, false, std::nullopt, true}},
        {"external source, second 0, link down", {0, true, 41, 2, false, 0}, {false, false, std::nullopt, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The minute is that of the PC even for an external source: PC second 0 with clock second
        // 41 sends, while PC second 41 with clock second 0 does not.
        EXPECT_EQ(PlanClockTick(c.input), c.plan);
    }
}

// A document whose system database is valid with the clock source, the settings' 24-hour clock,
// the calendar of CoreScratch and no link: a time frame that is sent leaves its refusal in the log.
class ClockTickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With no link installed a time frame cannot leave, and the refusal in the log becomes the
        // sign that the tick tried to send one.
        CommMsg::SetLink(nullptr);
        sZORMSettings.timeFormat = false;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.ReallocSysDbase();
        // The tick decides by this flag, which is independent of the missing link above; without
        // it no send would be tried.
        frame.State().m_bLinkUp = true;
        frame.State().m_pConsoleTime = kClock;
    }
    // Writes to the system database, from which the frame's copy is taken. In these tests 0 means
    // the PC and 2 an external source.
    void SetClockSource(int source) { doc.GetDbase(0)->m_SysFeature.m_nClockSource = source; }

    core_test::CoreScratch scratch;
    RecordingFrame frame;
    CZORMWinDoc doc;
    ScopedCTimeLocale locale;
};

// Applies the decisions to real state: each row sets source, copy, link and calendar, runs one
// tick and checks the clock, the pane, the attempt to send and the copy. For an external source at
// the PC's 17:47:00 the clock only moves from 14:05:09 to 14:05:10, yet the time is sent because
// the PC's minute has begun.
TEST_F(ClockTickTest, TheClockFollowsItsSourceAndIsSentAtTheMinute)
{
    constexpr std::int64_t kPcMinute = core_test::kPcClock + 20;  // 2030-03-17 17:47:00
    struct Case {
        const char* name;
        int source;
        bool copied;            // the frame holds a copy of the system record before the tick
        bool linkUp;
        std::int64_t pc;        // the PC's calendar
        std::int64_t clock;     // the clock after the tick
        bool sent;
        bool copiedAfter;
    };
    const Case cases[] = {
        {"the PC's minute: the copy is taken, the time sent", 0, false, true, kMinute, kMinute, true, true},
        {"the PC the source at its minute", 0, true, true, kMinute, kMinute, true, true},
        {"the PC the source, link down", 0, true, false, kMinute, kMinute, false, true},
        {"no copy, link down", 0, false, false, kMinute, kMinute, false, false},
        {"no copy within the minute", 2, false, true, kMinute + 7, kMinute + 7, false, false},
        // The central processor's clock runs on from its own time, whatever the PC says.
        {"external source at the PC's minute", 2, true, true, kPcMinute, kClock + 1, true, true},
        {"external source within the minute", 2, true, true, kPcMinute + 1, kClock + 1, false, true},
        {"external source, link down", 2, true, false, kPcMinute, kClock + 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetClockSource(c.source);
        MainFrameState& state = frame.State();
        // The copy is put in place or removed before every tick, since an earlier row may have
        // left one behind.
        state.m_pSysSystemDb = c.copied ? doc.GetSysFeature(0) : nullptr;
        state.m_bLinkUp = c.linkUp;
        // The previous row moved the clock, so it goes back to 14:05:09. Its second 9 differs from
        // the PC seconds 0, 1 and 7 of the rows, so no tick is skipped as unchanged.
        state.m_pConsoleTime = kClock;
        scratch.SetCalendar(c.pc);

        test_util::LogCapture log;
        const std::optional<std::string> pane = OnClockTick();
        EXPECT_EQ(state.m_pConsoleTime, c.clock);
        EXPECT_EQ(pane, ClockPaneText(c.clock, false));
        // Expects the record when the row says sent and its absence otherwise, so a needless send
        // fails too.
        EXPECT_EQ(log.contains("frame of type 4 not sent"), c.sent);
        // Asserted, because the next check reads through the copy.
        ASSERT_EQ(state.m_pSysSystemDb != nullptr, c.copiedAfter);
        if (c.copiedAfter) {
            EXPECT_EQ(state.m_pSysSystemDb->m_nClockSource, c.source);
        }
    }
}

TEST_F(ClockTickTest, ATickThatChangesNothingLeavesThePaneAlone)
{
    // The clock's second is the PC's.
    scratch.SetCalendar(kClock + 60);
    // Only the seconds are compared: 14:06:09 and 14:05:09 both have second 9, so the clock keeps
    // its value although the PC is a whole minute ahead.
    EXPECT_EQ(OnClockTick(), std::nullopt);
    EXPECT_EQ(frame.State().m_pConsoleTime, kClock);

    // No clock.
    frame.State().m_pConsoleTime.reset();
    // At the start of a minute an existing clock would be set, the record copied and the time
    // sent; without a clock none of this may happen.
    scratch.SetCalendar(kMinute);
    EXPECT_EQ(OnClockTick(), std::nullopt);
    EXPECT_FALSE(frame.State().m_pConsoleTime);
    EXPECT_EQ(frame.State().m_pSysSystemDb, nullptr);
}

TEST_F(ClockTickTest, AnExternalClockRunsOnTickAfterTick)
{
    SetClockSource(2);
    frame.State().m_pSysSystemDb = doc.GetSysFeature(0);
    // The PC shows the seconds 41, 42 and 43 while the clock goes from 9 to 12. The two are never
    // equal and no minute begins, so every tick adds exactly one second and nothing else happens.
    for (int tick = 1; tick <= 3; ++tick) {
        scratch.SetCalendar(core_test::kPcClock + tick);
        EXPECT_EQ(OnClockTick(), ClockPaneText(kClock + tick, false));
    }
    EXPECT_EQ(frame.State().m_pConsoleTime, kClock + 3);
}

// The tick over the link to the scripted central processor.
class ClockTickOverLink : public ::testing::Test, protected core_test::DocumentOverLink {
protected:
    void SetUp() override
    {
        sZORMSettings.timeFormat = false;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.ReallocSysDbase();
        // Set by hand because the tick reads this flag, while Connect below opens the real link
        // that carries the frame.
        frame.State().m_bLinkUp = true;
        ASSERT_TRUE(link.Connect());
        // The link's own time frame as it opens.
        ASSERT_TRUE(peer.WaitFor(4));
    }
    // Puts back the settings that were copied when the fixture was constructed, before SetUp
    // changed the time format.
    void TearDown() override { sZORMSettings = m_settings; }

    ZORMSettings m_settings = sZORMSettings;
    core_test::ScopedTimeZone m_zone;
    // The PC's calendar stands at 14:06:00, so the single tick of the test falls on the start of a
    // minute.
    test_util::FixedCalendar m_calendar{kMinute};
    ScopedCTimeLocale m_locale;
};

TEST_F(ClockTickOverLink, ThePcTimeGoesOutAtTheMinute)
{
    frame.State().m_pConsoleTime = kClock;
    // The link has already sent a time frame of its own, so the test waits for the count to grow
    // and not just for a frame of type 4.
    const std::size_t before = peer.Received({4}).size();
    // The clock was at 14:05:09 and no copy existed, so the tick takes the PC's time; the pane
    // shows it in the 24-hour format chosen in SetUp.
    ASSERT_EQ(OnClockTick(), "   Feb 03,  2031  14:06:00");
    ASSERT_TRUE(link.PumpUntil([&] { return peer.Received({4}).size() > before; }));
    const ZurPeer::Frame sent = peer.Received({4}).back();
    // The frame is the type 4, the length 9 in two bytes and the payload, which begins with 0x07EF
    // = 2031, month 2, day 3 and 14:06:00.
    EXPECT_EQ(core_test::Frame(sent.type, sent.payload),
              (Bytes{0x04, 0x00, 0x09, 0x07, 0xEF, 0x02, 0x03, 0x0E, 0x06, 0x00, 0x00, 0x01}));
}

}  // namespace

}  // namespace frame_commands_test
