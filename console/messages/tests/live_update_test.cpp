// The live update message: what each kind does to the records and which dialogs hear of it.
#include "console/resources/list_records.h"
#include "console/resources/record_classes.h"
#include "console/services/misc_variables.h"
#include "messages_fixture.h"

#include <array>

namespace live_update_test {

namespace {

// Starts each test with a loaded configuration and a top dialog that listens to updates, so a test
// only sets up what departs from that. The base constructor has already reset the console
// variables by the time this one runs, which is why the phase set here lasts.
class LiveUpdateTest : public MessagesTest {
protected:
    LiveUpdateTest()
    {
        CMiscVariables::m_iConfigPhase = 3;
        services.shell.programDialogTargetAnswer = &top;
        Top(ProgramDialog::CResourcesManagement);
    }
    // Changes the answer of services.shell only. Once UseRemovingShell() has been called, the
    // answer has to be set on the shell it returns.
    void Top(ProgramDialog dialog) { services.shell.getTopProgramDialogAnswer = dialog; }
    // The notice a dialog should receive: the kind travels in wparam and the index in lparam.
    static platform::PostedMessage Notice(std::uint32_t id, int kind, int index)
    {
        return {id, static_cast<platform::WPARAM>(kind), index};
    }
    // Empties the queue while reading it, so each check sees only what was posted since the
    // previous one.
    static std::vector<platform::PostedMessage> Posted(platform::QueueMessageTarget& target)
    {
        std::vector<platform::PostedMessage> posted;
        while (const auto message = target.Take())
            posted.push_back(*message);
        return posted;
    }

    platform::QueueMessageTarget top;
};

using Posts = std::vector<platform::PostedMessage>;

TEST_F(LiveUpdateTest, AChangedLineIsAnnouncedToItsDialogsAndPatchWindows)
{
    auto& line = Record(KIND_TELEPHONE, 4);
    line.SetDefined(true);
    line.SetEnabled(false);
    line.AddView();
    RecordingSpeedDialDialog speedDial{services.log};
    platform::QueueMessageTarget speedDialWindow;
    speedDial.targetAnswer = &speedDialWindow;
    services.paging.speedDialAnswer = &speedDial;
    RecordingPatchWindow patch{services.log};
    services.objectViews.findPatchAnswer = &patch;
    // The shell copies its answers at this point, so it is installed after the top dialog has been
    // set.
    RemovingShell& shell = UseRemovingShell();
    services.log.Clear();

    Receive(86, {0x0D, 0x04, 0x01});
    const Calls calls = services.log.Take();
    EXPECT_EQ(calls.front(), "RemovePageObjects(4, 102)");
    // One recording window answers for whichever patch is looked up, so its log gathers the calls
    // for all of them.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "AddMemberByKind(13, 4)"), 11);
    Bytes lines(10, 0);
    lines[0] = 1;
    EXPECT_EQ(link.Take(), (Frames{Frame(41, lines)})) << "the line set, without line 4";
    EXPECT_EQ(Posted(top), (Posts{Notice(WM_USER_LIVE_UPDATE_CHANGED, 13, 4)}));
    EXPECT_EQ(Posted(speedDialWindow), (Posts{Notice(WM_USER_LIVE_UPDATE_CHANGED, 13, 4)}));

    // A dialog that does not show lines hears nothing.
    shell.getTopProgramDialogAnswer = ProgramDialog::EnterRACDlg;
    // The speed dial window is told regardless of which dialog is on top; only the post to the top
    // dialog depends on its type.
    Receive(86, {0x0D, 0x04, 0x00});
    EXPECT_TRUE(Posted(top).empty());
    EXPECT_EQ(Posted(speedDialWindow).size(), 1u);
    // Before a configuration is loaded, not even the concerned one.
    shell.getTopProgramDialogAnswer = ProgramDialog::CResourcesManagement;
    CMiscVariables::m_iConfigPhase = 2;
    Receive(86, {0x0D, 0x04, 0x03});
    EXPECT_TRUE(Posted(top).empty());
    CMiscVariables::m_iConfigPhase = 3;
    Receive(86, {0x0D, 0x04, 0x02});
    EXPECT_FALSE(line.IsDefined()) << "deleted: reset";
    EXPECT_EQ(Posted(top), (Posts{Notice(WM_USER_LIVE_UPDATE_DELETED, 13, 4)}));
}

// Kind 0x0B is a channel. The last byte decides: 3 drops it to one site, 8 does nothing here, 0x0A
// sends the channel set again, 2 deletes it, and 0x0F is unknown and only logged.
TEST_F(LiveUpdateTest, ChannelsAreClearedDroppedToOneSiteOrResent)
{
    ChannelObjectDbase& channel = Channel(6);
    channel.SetDefined(true);
    // Two sites with an interface each, so that the fall back to single-site mode can be seen.
    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SetSiteCount(2);
    platform::QueueMessageTarget pageList, manualPage;
    RecordingPageListDialog pageListDialog{services.log};
    RecordingManualPageDialog manualPageDialog{services.log};
    pageListDialog.targetAnswer = &pageList;
    manualPageDialog.targetAnswer = &manualPage;
    services.paging.pageListAnswer = &pageListDialog;
    services.paging.manualPageAnswer = &manualPageDialog;
    services.log.Clear();

    Receive(86, {0x0B, 0x06, 0x03});
    EXPECT_EQ(channel.GetSiteMode(), SITE_MODE_SINGLE);
    EXPECT_EQ(Refreshes(), (Calls{Refresh(6, 59), Refresh(6, 5), "UpdatePageObjects(0, 134, 3, -1)"}));
    for (auto* target : {&top, &pageList, &manualPage})
        EXPECT_EQ(Posted(*target), (Posts{Notice(WM_USER_LIVE_UPDATE_CHANGED, 11, 6)}));

    Receive(86, {0x0B, 0x06, 0x08});
    EXPECT_TRUE(services.log.Take().empty());
    EXPECT_TRUE(Posted(top).empty());

    channel.SetEnabled(false);
    Receive(86, {0x0B, 0x06, 0x0A});
    EXPECT_EQ(link.Take().size(), 1u) << "the channel set";

    Receive(86, {0x0B, 0x06, 0x02});
    EXPECT_FALSE(channel.IsDefined());
    // Only the last post is compared, because the queue was not emptied after the 0x0A message.
    EXPECT_EQ(Posted(top).back(), Notice(WM_USER_LIVE_UPDATE_DELETED, 11, 6));
    // Created just before the unknown change, so the one text it holds belongs to that message.
    test_util::LogCapture log;
    Receive(86, {0x0B, 0x06, 0x0F});
    EXPECT_EQ(log.texts().size(), 1u);
}

// The same change byte has different effects by kind: 2 clears a line pool, sets up a general I/O
// point, and only disables an intercom. New cases should therefore be checked per kind.
TEST_F(LiveUpdateTest, KindsWithTheirOwnRecords)
{
    UseRemovingShell();
    auto& amplifier = Record(KIND_FIRE_AMP, 7);
    amplifier.AddView();
    services.log.Clear();
    // Kind 0x20 is 32. Change 3 is announced as a deletion for an amplifier, although for a
    // channel it is a mere change.
    Receive(86, {0x20, 0x07, 0x03});
    EXPECT_EQ(services.log.Take().front(), "RemovePageObjects(7, 172)");
    EXPECT_EQ(amplifier.GetViewCount(), 0);
    EXPECT_EQ(Posted(top), (Posts{Notice(WM_USER_LIVE_UPDATE_DELETED, 32, 7)}));

    SysResDb_G.SetLinePool(2, "Pool", 5);
    RecordingSpeedDialDialog speedDial{services.log};
    services.paging.speedDialAnswer = &speedDial;
    services.log.Clear();
    Receive(86, {0x1C, 0x02, 0x02});
    EXPECT_EQ(SysResDb_G.GetLinePoolName(2), "");
    EXPECT_EQ(SysResDb_G.GetLinePoolValue(2), 0);
    EXPECT_EQ(services.log.Take().back(), "RefreshAllEntries()");

    // Index 258 is sent as 0x01, 0x02, that is 1 * 256 + 2. Change and type follow. The point
    // state is set to 1 first to show that it is cleared.
    auto& point = static_cast<GeneralIOObjectDbase&>(Record(KIND_GENERAL_IO, 258));
    point.m_pointState1 = 1;
    Receive(86, {0x09, 0x01, 0x02, 0x02, 0x05});
    EXPECT_TRUE(point.IsDefined());
    EXPECT_TRUE(point.IsEnabled());
    EXPECT_EQ(point.m_type, 5);
    EXPECT_EQ(point.m_pointState1, 0);
    EXPECT_EQ(Refreshes(), (Calls{"UpdatePageObjects(258, 158, 6, -1)"}));
    // The queue was last emptied before the line pool message, so this exact match also shows that
    // the pool change posted nothing to the top dialog.
    EXPECT_EQ(Posted(top), (Posts{Notice(WM_USER_LIVE_UPDATE_CHANGED, 9, 258)}));
    Receive(86, {0x0A, 0x01, 0x02, 0x00, 0x00});
    EXPECT_EQ(Posted(top), (Posts{Notice(WM_USER_LIVE_UPDATE_CHANGED, 9, 258)})) << "kind 10 is announced as 9";

    Record(KIND_CALL_DIRECTOR, 0).AddView();
    // Change 4 disables the call director, sends a one-byte frame 201 with 0, and is announced as
    // a deletion.
    Receive(86, {0x05, 0x00, 0x04});
    EXPECT_FALSE(Record(KIND_CALL_DIRECTOR, 0).IsEnabled());
    EXPECT_EQ(link.Take(), (Frames{Frame(201, {0x00})}));
    EXPECT_EQ(Posted(top), (Posts{Notice(WM_USER_LIVE_UPDATE_DELETED, 5, 0)}));

    Intercom(9).SetDefined(true);
    Intercom(9).SetEnabled(true);
    Receive(86, {0x04, 0x09, 0x02});
    EXPECT_TRUE(Intercom(9).IsDefined());
    EXPECT_FALSE(Intercom(9).IsEnabled());
    EXPECT_EQ(link.Take().size(), 1u) << "the intercom set";
}

// Kind 3 is a console. Because index 2 equals m_iConsoleId, the deletion also writes an event,
// ends the menu and posts a logout to the main window, before the top dialog is told.
TEST_F(LiveUpdateTest, ThisConsolesDeletionEndsTheSession)
{
    CMiscVariables::m_iConsoleId = 2;
    Intercom(2).SetDefined(true);
    Intercom(2).SetName("Desk 3");
    services.shell.hasDocumentAnswer = true;
    Top(ProgramDialog::EnableDisableDlg);
    services.log.Clear();
    Receive(86, {0x03, 0x02, 0x01});
    EXPECT_FALSE(Intercom(2).IsDefined());
    EXPECT_EQ(services.log.Take(), (Calls{"RemovePageObjects(2, 103)", "HasDocument()",
                                          R"(WriteEvent("Console deleted", "Desk 3"))", "EndMenu()", "MainWindow()",
                                          "GetTopProgramDialog()", "ProgramDialogTarget(13)"}));
    const auto logout = mainWindow.Take();
    ASSERT_TRUE(logout);
    EXPECT_EQ(logout->wparam, 1u);
    EXPECT_EQ(logout->lparam, 0);
    EXPECT_EQ(Posted(top), (Posts{Notice(WM_USER_LIVE_UPDATE_DELETED, 3, 2)}));
    test_util::LogCapture log;
    Receive(86, {0x03, 0x07, 0x09});
    EXPECT_EQ(log.texts().size(), 1u);
}

// Covers kinds 0x11, 0x12, 0x16 and 0x17 for paging, then 0x1D for single receiver cells.
TEST_F(LiveUpdateTest, PagingChangesAndReceiverCells)
{
    Receive(86, {0x12, 0xFE, 0x00});
    EXPECT_EQ(link.Take(), (Frames{Frame(26, {})}));
    EXPECT_TRUE(Posted(top).empty());
    Top(ProgramDialog::PageListEditEntryDlg);
    Receive(86, {0x11, 0x03, 0x01});
    EXPECT_TRUE(Posted(top).empty()) << "bit 0 of the type set";
    Receive(86, {0x11, 0x03, 0x02});
    EXPECT_EQ(Posted(top), (Posts{Notice(WM_USER_LIVE_UPDATE_CHANGED, 17, 3)}));

    RecordingManualPageDialog manualPage{services.log};
    services.paging.manualPageAnswer = &manualPage;
    services.log.Clear();
    // Format 31 and custom page 254 are the last ones removed from the manual page dialog; 32 and
    // 255 are past the end. All four messages are still posted to the top dialog.
    Receive(86, {0x16, 0x1F, 0x01});
    Receive(86, {0x16, 0x20, 0x01});
    Receive(86, {0x17, 0x00, 0xFE, 0x01});
    Receive(86, {0x17, 0x00, 0xFF, 0x01});
    const Calls calls = services.log.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "RemovePageFormat(31)"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "RemoveCustomPage(254)"), 1);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Remove", 0) == 0; }), 2);
    EXPECT_EQ(Posted(top).size(), 4u);

    auto& list = static_cast<ReceiverListObjectDbase&>(Record(KIND_RECEIVER_LIST, 0));
    Channel(3).SetDefined(true);
    list.AddReceiver(511, 3, 0, 0, "Old", 1, 0, 0);
    // Cell 0x01FE is 510, and change 0 carries new contents. The name fills eight bytes and loses
    // its trailing space, and 7, 2 and 4 near the end become channel, position and state.
    Bytes update{0x1D, 0x01, 0xFE, 0x00, 'R', 'X', ' ', 'W', 'E', 'S', 'T', ' ', 0x03, 0x07, 0x02, 0x04, 0x03};
    // The cell already holds other values, so the checks prove that they are overwritten.
    list.AddReceiver(510, 3, 0, 0, "Old", 1, 0, 0);
    Receive(86, update);
    EXPECT_EQ(list.GetReceiverName(510), "RX WEST");
    EXPECT_EQ(list.GetReceiverChannel(510), 7);
    EXPECT_EQ(list.GetReceiverPosition(510), 2);
    EXPECT_EQ(list.GetReceiverState(510), 4);
    EXPECT_EQ(list.GetReceiverFirstFlag(510), 1);
    EXPECT_EQ(list.GetReceiverSecondFlag(510), 2);
    services.log.Clear();
    Receive(86, {0x1D, 0x01, 0xFF, 0x04});
    EXPECT_FALSE(list.IsCellUsed(511));
    // Cell 0x0200 is 512, one past the last, and the next message lacks even its change byte.
    // Together with the removal of cell 511, two list refreshes are expected.
    Receive(86, {0x1D, 0x02, 0x00, 0x04});
    Receive(86, {0x1D, 0x02, 0x00});
    EXPECT_EQ(Refreshes(), (Calls{"UpdatePageObjects(0, 135, 3, -1)", "UpdatePageObjects(0, 135, 3, -1)"}));
}

// Tries an empty payload, unhandled kinds, and a channel message cut off before its change byte.
// The state dump, the posts and the refreshes must all show nothing.
TEST_F(LiveUpdateTest, IgnoredKinds)
{
    const std::string before = DumpState();
    for (const Bytes& payload : {Bytes{}, Bytes{0x21}, Bytes{0x28, 0x01, 0x01}, Bytes{0x10, 0x01, 0x01},
                                 Bytes{0x00, 0x01, 0x01}, Bytes{0x0B, 0x01}})
        Receive(86, payload);
    EXPECT_EQ(DumpState(), before);
    EXPECT_TRUE(Posted(top).empty());
    EXPECT_TRUE(Refreshes().empty());
}

}  // namespace

}  // namespace live_update_test
