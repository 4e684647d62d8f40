// The end of a session (logout and exit), the placement bit sets sent again, and the views
// dragged between the pages and the docked object bar.
#include "document_fixture.h"

#include "console/link/msg.h"
#include "console/messages/dispatcher.h"
#include "console/messages/link_startup.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace session_test {

namespace {

using Texts = DocumentTest::Texts;

// Adds recorded dialogs to the configuration fixture. Calls collect in services.log, frames in
// link and posted messages in mainWindow. Sent, CallsAmong and Posted each empty the store they
// read, so a test calls them once to discard what its set-up caused and again to see only what the
// tested step did.
class SessionTest : public ConfigurationTest {
protected:
    SessionTest()
    {
        // The services hand out pointers to these members, so the document reaches the recorders
        // below. The bar is set here too, for tests that do not call BuildFullConfiguration.
        services.callerId.activityLogAnswer = &activityLog;
        services.paging.pageListAnswer = &pageList;
        services.paging.manualPageAnswer = &manualPage;
        services.paging.speedDialAnswer = &speedDial;
        services.paging.pageHistoryAnswer = &pageHistory;
        services.shell.dockedPageAnswer = &bar;
    }
    // The mode is a global that many tests switch on; clearing it here keeps it out of the next
    // test, even when an ASSERT ends this one early.
    ~SessionTest() override { LayoutReconfigMode_G = false; }

    // The frames sent, by code and (for 41) sub-type.
    Texts Sent()
    {
        // A frame starting 41, 0, 5 is shown as "41/5", any other by its first byte alone. A frame
        // of code 41 must therefore have at least three bytes.
        Texts sent;
        for (const auto& frame : link.Take())
            sent.push_back(std::to_string(frame[0]) + (frame[0] == 41 ? "/" + std::to_string(frame[2]) : ""));
        return sent;
    }
    // The calls, among those named, in the order they came.
    Texts CallsAmong(const std::set<std::string>& names)
    {
        // Taking the log drops the calls that are not named as well. Names are compared whole up
        // to the bracket, so "Logout" keeps "Logout(true)" but not "SetLogoutMark(true)".
        Texts kept;
        for (const std::string& call : services.log.Take()) {
            if (names.contains(call.substr(0, call.find('('))))
                kept.push_back(call);
        }
        return kept;
    }
    // Returns messages of every id as they were posted, where Messages() keeps only the message
    // boxes.
    std::vector<platform::PostedMessage> Posted()
    {
        std::vector<platform::PostedMessage> posted;
        while (const auto message = mainWindow.Take())
            posted.push_back(*message);
        return posted;
    }

    // Makes the process's own group the supervisors' group, which the full logout's check of
    // m_bSupervisor depends on.
    ProgramFolders folders;
    // The recorders share one log, so the order of calls across different dialogs can be compared.
    // The log belongs to the base class and is constructed before them.
    RecordingActivityLog activityLog{services.log};
    RecordingPageListDialog pageList{services.log};
    RecordingManualPageDialog manualPage{services.log};
    RecordingPageHistory pageHistory{services.log};
    test_util::LogCapture logged;
};

// --- Logout and exit.

TEST_F(SessionTest, FullLogoutWithRestartEndsEverythingInOrder)
{
    LayoutReconfigMode_G = true;
    BuildFullConfiguration();
    // The configuration is written, dropped and loaded again, so that the document has a path and
    // a loaded state for the logout to clear.
    Written();
    document.RemoveAllPages();
    ASSERT_TRUE(document.LoadConfigurationFile(Path()));
    document.SetConfigurationModified(true);
    CMiscVariables::m_iConsoleId = 5;
    auto& supervisory = dynamic_cast<FBSupervisoryDbase&>(*SysResDb_G.FindRecord(KIND_SUPERVISORY, 0));
    supervisory.HandleEvent(2, 1);  // a supervisor asked for the supervisory function
    Channel(3).m_emergencyEntries.resize(2);
    // A starting value no step produces: finding 0 at the end proves that the hook ran as well as
    // that the entries were gone.
    std::size_t emergenciesWhenHistoryCleared = 99;
    // The hook runs at the moment a call is recorded and so sees the state in the middle of the
    // logout. It shows that the emergencies go before the history is cleared, and it needs channel
    // 3's record to exist still at that point.
    services.log.onRecord = [&](const std::string& call) {
        if (call == "Clear()")
            emergenciesWhenHistoryCleared = static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 3))->m_emergencyEntries.size();
    };
    // Discards the messages and calls caused by building and loading the configuration.
    Posted();
    services.log.Take();

    document.Logout(true, true, true);
    // Calls not named here may come in between without failing the test. The logout mark is set
    // first and cleared last, around everything else, and the question to the user comes only
    // after the open dialogs have been ended.
    EXPECT_EQ(CallsAmong({"SetLogoutMark", "CancelAllMessageBoxes", "Dismiss", "CloseCallerIdDialog", "EndAllDialogs",
                          "RunLogoutDialog", "ResetDockingPaneManager", "Logout", "Clear", "SetLevelSegments", "ShowStatusMessage",
                          "UpdatePageObjects", "ClearLogoutState", "SetPanesUnlocked", "ResetPatches",
                          "ResetDockingPanes"}),
              (Texts{"SetLogoutMark(true)", "CancelAllMessageBoxes()", "Dismiss()", "Dismiss()", "Dismiss()",
                     "CloseCallerIdDialog()", "EndAllDialogs()", "RunLogoutDialog(false)", "ResetDockingPaneManager()", "Logout(true)", "Clear()",
                     "SetLevelSegments(0)", "ShowStatusMessage(\" \", false)", "UpdatePageObjects(0, 155, 3, -1)",
                     "ClearLogoutState()", "Logout(true)", "SetPanesUnlocked(false)", "ResetPatches()",
                     "ResetDockingPanes()", "SetLogoutMark(false)"}));
    EXPECT_EQ(emergenciesWhenHistoryCleared, 0u);
    EXPECT_EQ(document.GetPageCount(), 0u);
    // The bar is not among the document's pages, so a page count of zero says nothing about its
    // views.
    EXPECT_TRUE(bar.PageObjects().empty());
    EXPECT_EQ(CMiscVariables::m_iConsoleId, -1) << "a full reset";
    EXPECT_TRUE(CMiscVariables::m_bSupervisor) << "the role decided again";
    EXPECT_EQ(CMiscVariables::m_csUserName, ProgramFolders::UserName());
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_CHANNEL, 3), nullptr) << "every record removed";
    EXPECT_EQ(document.GetConfigurationPath(), "");
    EXPECT_FALSE(document.IsConfigurationLoaded());
    EXPECT_FALSE(LayoutReconfigMode_G);
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, WM_USER_STARTUP_DONE);
    // The logout left no records, so the default set is built again before the fixture is torn
    // down.
    SysResDb_G.BuildDefaultRecords();
}

TEST_F(SessionTest, TheHandshakeGoesOnWhileTheLogoutAsksToSaveAndTheDownloadAppliesAfterIt)
{
    LayoutReconfigMode_G = true;
    document.CreatePage("Main", 100);
    CMiscVariables::m_iConfigPhase = 3;
    document.SetConfigurationModified(true);
    CMiscVariables::m_iConsoleId = 5;
    Channel(3).m_volume = 3;
    // The startup object has to live through both logouts, since messages reach it during the
    // first and the disconnect is reported to it in the second.
    RecordingLinkControl linkControl{services.log};
    LinkStartup startup{linkControl};
    CMiscVariables::m_iLinkState = 1;  // the link is back and the capability was asked for
    InstallMessageDispatcher();
    // Drops frames sent while setting up, so that the hook sees only the answer to its own
    // message.
    link.Take();
    bool asked = false;
    // Runs inside Logout while the dialog is open, standing in for messages that arrive while the
    // user is deciding.
    services.shell.whileLogoutDialogRuns = [&] {
        asked = true;
        // This message is handled at once and its answer goes out, unlike the three after it,
        // which are held until the logout has finished its resets.
        Msg(87, std::vector<std::uint8_t>{0x01, 0x60}).Dispatch();
        EXPECT_EQ(Sent(), (Texts{"25"})) << "the capability answer is answered while the question is open";
        Msg(22, std::vector<std::uint8_t>{}).Dispatch();
        // Carries console id 7 and the master flag. The id must still read 5 inside the hook and
        // become 7 only after Logout returns.
        Msg(28, std::vector<std::uint8_t>{7, 1}).Dispatch();
        Msg(24, std::vector<std::uint8_t>{0, 0, 1}).Dispatch();
        EXPECT_EQ(CMiscVariables::m_iConsoleId, 5) << "the session being saved is left alone";
        EXPECT_EQ(Channel(3).m_volume, 3);
        EXPECT_EQ(CMiscVariables::m_iConfigPhase, 3);
    };

    document.Logout(true, true, true);
    // Without this check, a dialog that never ran would skip the hook's expectations unnoticed.
    ASSERT_TRUE(asked);
    EXPECT_FALSE(IsHoldingReceivedMessages());
    EXPECT_EQ(CMiscVariables::m_iConsoleId, 7) << "applied after the resets";
    EXPECT_TRUE(CMiscVariables::m_bMasterConsole);
    EXPECT_EQ(CMiscVariables::m_iConfigPhase, 2);
    EXPECT_NE(SysResDb_G.FindRecord(KIND_CHANNEL, 3), nullptr) << "the new configuration's records";
    const std::optional<LinkStartup::DownloadEnd> ended = startup.TakeUnseenDownloadEnd();
    ASSERT_TRUE(ended) << "kept for the login dialog";
    EXPECT_EQ(ended->complete, 1);
    EXPECT_TRUE(ended->autoLogin);
    // The hook's Sent() already took frame 25, so an empty result here means that applying the
    // held messages did not send it again.
    EXPECT_TRUE(Sent().empty()) << "asked once";

    // A loss of the link while the question is open drops what the lost link brought.
    LayoutReconfigMode_G = true;
    // The first logout removed the pages and the modified state, so both are set up again for the
    // question to be asked a second time.
    document.CreatePage("Main", 100);
    CMiscVariables::m_iConfigPhase = 3;
    document.SetConfigurationModified(true);
    services.shell.whileLogoutDialogRuns = [&] {
        Msg(28, std::vector<std::uint8_t>{9, 0}).Dispatch();
        // The message with id 9 is already held when the link goes, so the disconnect has to
        // discard it; otherwise the id would become 9 after the logout.
        startup.OnLinkDisconnect();
    };
    document.Logout(true, false, true);
    EXPECT_NE(CMiscVariables::m_iConsoleId, 9);
    // The dispatcher is installed globally and would otherwise stay in place for the tests that
    // follow.
    SetMsgDispatcher({});
}

TEST_F(SessionTest, SessionLogoutKeepsTheConsolesValuesAndRecords)
{
    LayoutReconfigMode_G = true;
    document.CreatePage("Main", 100);
    CMiscVariables::m_iConfigPhase = 3;
    document.SetConfigurationModified(true);
    CMiscVariables::m_iConsoleId = 5;
    Channel(3).m_volume = 3;
    Channel(3).m_emergencyEntries.resize(1);
    Channel(3).m_popupState = 1;
    Posted();
    services.log.Take();

    document.Logout(false, false, false);
    // Taken once and searched twice, because a second Take would find the log empty.
    const Texts calls = services.log.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "RunLogoutDialog(false)"), 0);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Logout(false)"), calls.end());
    EXPECT_EQ(CMiscVariables::m_iConsoleId, 5);
    // An ASSERT, because Channel(3) below dereferences the record without checking it.
    ASSERT_NE(SysResDb_G.FindRecord(KIND_CHANNEL, 3), nullptr) << "the records stay, without their run-time state";
    EXPECT_EQ(Channel(3).m_popupState, 0);
    // The pop-up state is cleared but the emergency entry stays, in contrast to the full logout,
    // which empties the list.
    EXPECT_EQ(Channel(3).m_emergencyEntries.size(), 1u);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(SessionTest, LogoutRunsOnceAndOnlyWithTheMainFrame)
{
    int nested = 0;
    services.log.onRecord = [&](const std::string& call) {
        // The counter lets only the first call start an inner logout. If that one went ahead, it
        // would record the call again and nested would reach 2; a count of 1 shows that it stopped
        // before doing anything. The counter also keeps a failure from recursing endlessly.
        if (call == "CancelAllMessageBoxes()" && nested++ == 0)
            document.Logout(true, true, true);
    };
    document.Logout(false, false, false);
    EXPECT_EQ(nested, 1) << "the logout inside the logout does nothing";
    EXPECT_TRUE(Posted().empty());

    // The hook is removed first, so the second half tests a single logout with no inner one.
    services.log.onRecord = {};
    // Without a placement the document has no main frame to work with, and the logout returns
    // before it even sets its mark.
    services.shell.getMainWindowPlacementAnswer.reset();
    services.log.Take();
    document.Logout(true, true, true);
    EXPECT_EQ(CallsAmong({"SetLogoutMark", "CancelAllMessageBoxes", "EndAllDialogs"}), Texts{});
    EXPECT_TRUE(Posted().empty());
}

TEST_F(SessionTest, ExitAfterTheDialogsOkLeavesTheConsole)
{
    services.shell.isProgramDialogOpenAnswer = true;
    document.OnExit();
    EXPECT_EQ(CallsAmong({"RunLogoutDialog", "HideMainWindow"}), Texts{}) << "the exit dialog is open already";

    services.shell.isProgramDialogOpenAnswer = false;
    document.OnExit();
    EXPECT_EQ(CallsAmong({"RunLogoutDialog"}), Texts{"RunLogoutDialog(true)"});
    // Cancelling sends no frame at all, so the link is left as it was.
    EXPECT_TRUE(link.Take().empty()) << "the dialog was cancelled";

    services.shell.runLogoutDialogAnswer = true;
    document.OnExit();
    EXPECT_EQ(CMiscVariables::m_iConfigPhase, 2);
    EXPECT_EQ(CallsAmong({"HideMainWindow"}), Texts{"HideMainWindow()"});
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, WM_CLOSE);
    // Compares the whole frames, both content and order, which Sent() would reduce to their codes.
    EXPECT_EQ(link.Take(), (std::vector<std::vector<std::uint8_t>>{{0xC1, 0x00}, {0x1B, 0x00}}));
}

TEST_F(SessionTest, BitsetsAfterPageEditsStartWithTheLatchedReleases)
{
    // An all-mute function in state 1 is latched, so its release, frame 3, has to come ahead of
    // the bit sets.
    Defined(KIND_ALL_MUTE, 0).SetState(1);
    Channel(0);
    document.SendConfigurationBitsets();
    EXPECT_EQ(Sent(), (Texts{"3", "41/5", "41/6", "41/4", "201", "41/9", "41/1", "41/2", "41/10", "41/11"}));
}

TEST_F(SessionTest, StatusTextTableIsTheTableOfMessage39)
{
    // A bare pointer carries no length; index 47 is the highest read here, so the table needs at
    // least 48 entries.
    const unsigned* table = CConsoleDoc::StatusTextTable();
    EXPECT_EQ(table[0], 878u);
    EXPECT_EQ(table[12], 894u);
    EXPECT_EQ(table[43], 135u);
    EXPECT_EQ(table[47], 995u);
}

// --- Views dragged.

TEST_F(SessionTest, OnlyFunctionsAndButtonsGoOnTheDockedBar)
{
    // No record at all is answered with false and is not dereferenced.
    EXPECT_FALSE(CConsoleDoc::CanPlaceOnToolbar(nullptr));
    // Page and speed-dial buttons come with the configuration.
    SysResDb_G.SetPageButtonRecord(0, "Page", true);
    SysResDb_G.SetSpeedDialRecord(0, "Dial");
    for (const auto& [kind, allowed] : std::vector<std::pair<int, bool>>{{KIND_CHANNEL, false},
                                                                         {KIND_GENERAL_IO, false},
                                                                         {KIND_TELEPHONE, false},
                                                                         {KIND_SUMMARY_LIST, false},
                                                                         {KIND_FIRE_AMP, false},
                                                                         {KIND_CALL_DIRECTOR, false},
                                                                         {KIND_ALL_MUTE, true},
                                                                         {KIND_PAGE_BUTTON, true},
                                                                         {KIND_SPEED_DIAL, true}}) {
        const PageObjectDbase* record = SysResDb_G.FindRecord(kind, 0);
        // A missing record would also be refused, and so would pass for the kinds that are not
        // allowed; this check keeps the two cases apart.
        ASSERT_NE(record, nullptr) << kind;
        EXPECT_EQ(CConsoleDoc::CanPlaceOnToolbar(record), allowed) << kind;
    }
}

TEST_F(SessionTest, MovesBetweenPagesAndOntoTheBar)
{
    LayoutReconfigMode_G = true;
    Channel(4);
    Defined(KIND_ALL_MUTE, 0);
    auto& a = static_cast<FakeResourcePage&>(*document.CreatePage("A", 100));
    auto& b = static_cast<FakeResourcePage&>(*document.CreatePage("B", 100));
    // The references stay usable after a move because the view itself changes page and no copy is
    // made; the pointer comparisons below rely on that.
    FakePageView& channel = a.AddView(150, 4, 10, 10);
    FakePageView& allMute = a.AddView(300, 0, 50, 10);
    services.log.Take();

    // The destination comes before the source in all three calls: CanDropPageObject,
    // MovePageObject and DropPageObject.
    EXPECT_TRUE(document.CanDropPageObject(&channel, &b, &a));
    document.MovePageObject(&channel, &b, &a, 30, 40);
    ASSERT_EQ(b.PageObjects(), std::vector<PageObjectView*>{&channel});
    EXPECT_EQ(a.PageObjects(), std::vector<PageObjectView*>{&allMute});
    int x = 0, y = 0;
    channel.GetPosition(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(30, 40));
    EXPECT_EQ(channel.pageName, "B");
    EXPECT_TRUE(document.IsConfigurationModified());
    EXPECT_EQ(CallsAmong({"ShowStatusMessage", "UpdatePaneTabIcons"}),
              (Texts{"ShowStatusMessage(\"The object has been moved successfully\", false)", "UpdatePaneTabIcons()"}));

    // A second view of the same channel cannot join B.
    FakePageView& again = a.AddView(150, 4, 0, 0);
    // A page holds one view of a record. Channel 4 already has its view on B, while A could take a
    // new one because the first had left.
    EXPECT_FALSE(document.CanDropPageObject(&again, &b, &a));
    document.MovePageObject(&again, &b, &a, 1, 1);
    EXPECT_EQ(CallsAmong({"ShowStatusMessage", "UpdatePaneTabIcons"}),
              Texts{"ShowStatusMessage(\"The object already exists at destination\", true)"});
    EXPECT_EQ(b.PageObjects().size(), 1u);
    // A still holds all mute and the refused second channel view.
    EXPECT_EQ(a.PageObjects().size(), 2u);

    // Dropped where it is: a click.
    document.MovePageObject(&channel, &b, &b, 30, 40);
    // Source and destination are the same page, so nothing moves and no status text appears.
    EXPECT_EQ(channel.clicks, 1);
    EXPECT_EQ(CallsAmong({"ShowStatusMessage"}), Texts{});

    // The bar takes all mute but no channel.
    EXPECT_FALSE(document.CanDropPageObject(&again, &bar, &a));
    document.MovePageObject(&again, &bar, &a, 2, 2);
    EXPECT_TRUE(bar.PageObjects().empty());
    document.MovePageObject(&allMute, &bar, &a, 4, 0);
    EXPECT_EQ(bar.PageObjects(), std::vector<PageObjectView*>{&allMute});
    // The log covers both attempts on the bar. The channel's refusal left no text, unlike the
    // duplicate on B, and the move onto the bar arranges the docked objects where a move between
    // pages updates the tab icons.
    EXPECT_EQ(CallsAmong({"ShowStatusMessage", "UpdatePaneTabIcons", "ArrangeDockedObjects"}),
              (Texts{"ArrangeDockedObjects()", "ShowStatusMessage(\"The object has been moved successfully\", false)"}));

    // A drop lands at (5, 5).
    document.DropPageObject(&allMute, &b, &bar);
    allMute.GetPosition(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(5, 5));
    // B now has the channel and all mute, which came back from the bar.
    EXPECT_EQ(b.PageObjects().size(), 2u);

    // Outside layout reconfiguration a drop is a click.
    LayoutReconfigMode_G = false;
    document.MovePageObject(&channel, &a, &b, 70, 70);
    // The target was another page, but with the mode off the view stays on B and its click count
    // goes from 1 to 2.
    EXPECT_EQ(channel.clicks, 2);
    EXPECT_EQ(b.PageObjects().size(), 2u);
}

TEST_F(SessionTest, NothingIsDroppedWhereThePageRefuses)
{
    LayoutReconfigMode_G = true;
    Channel(4);
    auto& a = static_cast<FakeResourcePage&>(*document.CreatePage("A", 100));
    auto& b = static_cast<FakeResourcePage&>(*document.CreatePage("B", 100));
    FakePageView& channel = a.AddView(150, 4, 10, 10);
    // Makes B refuse whatever is dropped on it, though the channel has no view there yet.
    b.acceptsDrops = false;
    EXPECT_FALSE(document.CanDropPageObject(&channel, &b, &a));
    EXPECT_FALSE(document.CanDropPageObject(nullptr, &b, &a));
    EXPECT_FALSE(document.CanDropPageObject(&channel, nullptr, &a));
    // The view's own page is a valid target, because releasing it there counts as a click.
    EXPECT_TRUE(document.CanDropPageObject(&channel, &a, &a));
    document.MovePageObject(&channel, &b, &a, 1, 1);
    EXPECT_EQ(a.PageObjects().size(), 1u);
    // A refused drop on another page is not turned into a click: the view simply stays where it
    // was.
    EXPECT_EQ(channel.clicks, 0);
}

}  // namespace

}  // namespace session_test
