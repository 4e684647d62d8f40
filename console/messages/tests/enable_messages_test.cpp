// The enable flags of consoles and channels, the RAC value of an entry, and the cross-busy pairs.
#include "console/resources/list_records.h"
#include "console/services/misc_variables.h"
#include "messages_fixture.h"

namespace enable_messages_test {

namespace {

using EnableMessagesTest = MessagesTest;

TEST_F(EnableMessagesTest, AConsolesFlagsComeInOneMessage)
{
    // Byte 0 is the console and byte 1 its own flag. The other 16 bytes hold 128 channel flags,
    // lowest bit first: bit 7 of byte 17 is channel (17 - 2) * 8 + 7 = 127.
    Bytes payload(18, 0);
    payload[0] = 2;
    payload[1] = 1;
    payload[2] = 0x01;
    payload[17] = 0x80;
    Receive(36, payload);
    EXPECT_EQ(enableDisable.IsConsoleEnabled(2), 1);
    EXPECT_EQ(enableDisable.IsChannelEnabled(2, 0), 1);
    EXPECT_EQ(enableDisable.IsChannelEnabled(2, 127), 1);
    for (int channel = 1; channel < 127; ++channel)
        EXPECT_EQ(enableDisable.IsChannelEnabled(2, channel), 0) << channel;
    EXPECT_EQ(enableDisable.IsChannelEnabled(3, 5), 1) << "another console keeps its flags";

    const std::string before = DumpState();
    // The length must be exactly 18; one byte less or more leaves the state as it was.
    Receive(36, Bytes(17, 0));
    Receive(36, Bytes(19, 0));
    EXPECT_EQ(DumpState(), before);

    // Bits 0 and 7 are set. The message replaces the earlier flags of the console instead of
    // adding to them.
    payload[2] = 0x81;
    Receive(36, payload);
    for (int channel = 0; channel < 8; ++channel)
        EXPECT_EQ(enableDisable.IsChannelEnabled(2, channel), channel == 0 || channel == 7 ? 1 : 0) << channel;
}

TEST_F(EnableMessagesTest, ThisConsolesFlagsReachItsChannelsAndCanEndTheSession)
{
    CMiscVariables::m_iConsoleId = 4;
    Intercom(4).SetDefined(true);
    Intercom(4).SetName("Desk 5");
    Channel(3).SetDefined(true);
    services.shell.hasDocumentAnswer = true;
    services.shell.getTopProgramDialogAnswer = ProgramDialog::EnableDisableDlg;
    platform::QueueMessageTarget dialog;
    services.shell.programDialogTargetAnswer = &dialog;
    CMiscVariables::m_iConfigPhase = 3;
    // Drops the calls made by the preparation, since the first five calls are compared by position
    // below.
    services.log.Clear();

    // Filling with 0xFF enables all the channels, and then the console itself is disabled. The
    // channel below thus becomes accessible in the same message that ends the session.
    Bytes payload(18, 0xFF);
    payload[0] = 4;
    payload[1] = 0;
    Receive(36, payload);
    const Calls calls = services.log.Take();
    // Just the first five calls are held to an order; the page update is looked for anywhere among
    // the calls.
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + 5),
              (Calls{"HasDocument()", "EndMenu()", "MainWindow()", R"(WriteEvent("Console disabled", "Desk 5"))",
                     "MainWindow()"}));
    const auto logout = mainWindow.Take();
    ASSERT_TRUE(logout);
    // The end of the session is not carried out directly but posted to the main window.
    EXPECT_EQ(logout->id, WM_USER_LOGOUT);
    EXPECT_EQ(logout->wparam, 1u);
    EXPECT_EQ(logout->lparam, 0);
    EXPECT_EQ(Channel(3).m_accessible, 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "UpdatePageObjects(3, 100, 255, -1)"), 1);
    const auto notice = dialog.Take();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->id, WM_USER_LIVE_UPDATE_CHANGED);
    EXPECT_EQ(notice->wparam, 3u);
    EXPECT_EQ(notice->lparam, 4);
}

TEST_F(EnableMessagesTest, AChannelsFlagChangesItsAccessAndItsCalls)
{
    CMiscVariables::m_iConsoleId = 4;
    ChannelObjectDbase& channel = Channel(9);
    channel.SetDefined(true);
    channel.AddView();
    RecordingEnableDisableDialog dialog{services.log};
    services.objectViews.enableDisableDialogAnswer = &dialog;
    RecordingActivityLog activityLog{services.log};
    services.callerId.activityLogAnswer = &activityLog;
    services.log.Clear();

    // The bytes are the kind (0 for a channel, 1 for a console), the console, the channel, the new
    // flag, and a mark that applies it to all consoles.
    Receive(37, {0x00, 0x04, 0x09, 0x01, 0x00});
    EXPECT_EQ(enableDisable.IsChannelEnabled(4, 9), 1);
    EXPECT_EQ(channel.m_accessible, 1);
    EXPECT_EQ(services.log.Take(),
              (Calls{"EnableDisableDialog()", "RefreshCell(4, 9)", "MainWindow()", "UpdatePageObjects(9, 100, 63, -1)",
                     "ActivityLog()", "RestoreChannelEntries(9)", "UpdatePaneTabIcons()"}));

    // The mark is set, so console 7 in the message does not limit it: the 36 consoles lose the
    // channel, this one included. The dialog refreshes the whole channel instead of one cell.
    Receive(37, {0x00, 0x07, 0x09, 0x00, 0x01});
    for (int console = 0; console < 36; ++console)
        EXPECT_EQ(enableDisable.IsChannelEnabled(console, 9), 0) << console;
    EXPECT_EQ(channel.m_accessible, 0);
    EXPECT_EQ(services.log.Take(),
              (Calls{"EnableDisableDialog()", "RefreshChannel(9)", "MainWindow()", "UpdatePageObjects(9, 100, 63, -1)",
                     "ActivityLog()", "RemoveChannelEntries(9)", "UpdatePaneTabIcons()"}));

    // Another console's channel concerns only the tables.
    Receive(37, {0x00, 0x07, 0x09, 0x01, 0x00});
    EXPECT_EQ(enableDisable.IsChannelEnabled(7, 9), 1);
    EXPECT_EQ(channel.m_accessible, 0);
    EXPECT_EQ(services.log.Take(), (Calls{"EnableDisableDialog()", "RefreshCell(7, 9)"}));

    // A channel that is not shown keeps its activity-log entries.
    channel.RemoveView();
    Receive(37, {0x00, 0x04, 0x09, 0x01, 0x00});
    const Calls calls = services.log.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "RestoreChannelEntries(9)"), 0);

    // A console's flag.
    Intercom(4).SetDefined(true);
    services.shell.hasDocumentAnswer = true;
    // Kind 1 changes the flag of the console itself, and the channel byte plays no part in the
    // calls expected.
    Receive(37, {0x01, 0x04, 0x00, 0x01, 0x00});
    EXPECT_EQ(services.log.Take(), (Calls{"EnableDisableDialog()", "HasDocument()", "LoginDialog()", "RefreshConsole(4)"}))
        << "enabled while logged in: nothing to end";
    // With the login dialog open the same message ends the menu and writes an event. The console
    // has no name of its own here, so the event shows the default one, numbered one above its
    // index.
    OpenLoginDialog();
    Receive(37, {0x01, 0x04, 0x00, 0x01, 0x00});
    EXPECT_EQ(services.log.Take(), (Calls{"EnableDisableDialog()", "HasDocument()", "LoginDialog()", "EndMenu()",
                                          "MainWindow()", R"(WriteEvent("Console enabled", "Intercom   5"))",
                                          "RefreshConsole(4)"}));
}

TEST_F(EnableMessagesTest, TheRacValueGoesToItsEntry)
{
    // The value follows the entry, low byte first: 10 27 is 0x2710, or 10000. Entry 127 is the
    // last one accepted; entry 128 and the message without its third byte are dropped.
    Receive(46, {0x7F, 0x10, 0x27});
    Receive(46, {0x80, 0x10, 0x27});
    Receive(46, {0x05, 0x34});
    EXPECT_EQ(services.log.Take(), (Calls{"GiveRacValue(127, 10000)"}));
}

TEST_F(EnableMessagesTest, CrossBusyPairsAreListedSetAndCleared)
{
    // A pair has to hold in both directions, so it is asked for from either end.
    const auto both = [this](int a, int ia, int b, int ib) {
        return crossBusy.IsCrossBusy(a, ia, b, ib) && crossBusy.IsCrossBusy(b, ib, a, ia);
    };
    // The first byte is the operation: 0 sets pairs in the table, 1 clears them there, 2 empties
    // everything, 3 and 4 add to the list, and 5 adds and then rebuilds the table from the list.
    // Pairs of four bytes follow.
    Receive(88, {0x03, 10, 20, 30, 40, 11, 21, 31, 41});
    EXPECT_FALSE(both(10, 20, 30, 40)) << "not rebuilt yet";
    Receive(88, {0x05, 12, 22, 32, 42});
    EXPECT_EQ(crossBusy.GetEntryCount(), 3u);
    EXPECT_TRUE(both(10, 20, 30, 40));
    EXPECT_TRUE(both(11, 21, 31, 41));
    EXPECT_TRUE(both(12, 22, 32, 42));
    // The ends come from two different pairs, so listing both pairs must not join them.
    EXPECT_FALSE(crossBusy.IsCrossBusy(10, 20, 31, 41));
    // The same pair as 11, 21, 31, 41 in decimal. It leaves the table but stays in the list, so
    // the next rebuild brings it back.
    Receive(88, {0x01, 0x0B, 0x15, 0x1F, 0x29});
    EXPECT_FALSE(crossBusy.IsCrossBusy(11, 21, 31, 41));
    EXPECT_FALSE(crossBusy.IsCrossBusy(31, 41, 11, 21));
    Receive(88, {0x05});
    EXPECT_TRUE(both(11, 21, 31, 41)) << "a rebuild sets what is listed";

    Receive(88, {0x00, 1, 2, 3, 4});
    EXPECT_TRUE(both(1, 2, 3, 4));
    Receive(88, {0x04});
    Receive(88, {0x05});
    EXPECT_FALSE(crossBusy.IsCrossBusy(1, 2, 3, 4)) << "set without being listed: a rebuild drops it";
    const std::string before = DumpState();
    // Three bytes do not make a pair, so nothing is set.
    Receive(88, {0x00, 0x01, 0x02, 0x03});
    EXPECT_EQ(DumpState(), before);
    {
        test_util::LogCapture log;
        Receive(88, {0x09});
        // The first pair is refused for its channel 128, but the second is still listed, which
        // raises the count from three to four.
        Receive(88, {0x04, 128, 1, 2, 3, 5, 6, 7, 8});
        Receive(88, {0x00, 1, 255, 2, 3});
        EXPECT_EQ(log.texts().size(), 3u);
    }
    EXPECT_EQ(crossBusy.GetEntryCount(), 4u) << "the pair with channel 128 was skipped";
    EXPECT_FALSE(crossBusy.IsCrossBusy(1, 255, 2, 3));

    Receive(88, {0x02});
    EXPECT_EQ(crossBusy.GetEntryCount(), 0u);
    EXPECT_EQ(crossBusy.GetSetCount(), 0u);
    // This operation is a question, and the answer is an empty frame of code 26.
    Receive(88, {0xFE});
    EXPECT_EQ(link.Take(), (Frames{Frame(26, {})}));
}

TEST_F(EnableMessagesTest, TenThousandPairsFillTheList)
{
    Receive(88, {0x03});
    int pair = 0;
    int messages = 0;
    while (pair < 10000) {
        Bytes payload{0x04};
        // Up to 47 pairs of four bytes and the operation make 189 bytes. 212 full messages carry
        // 9964 pairs and the last one carries 36, hence 213.
        for (int q = 0; q < 47 && pair < 10000; ++q, ++pair) {
            payload.push_back(static_cast<std::uint8_t>(pair % 128));
            payload.push_back(static_cast<std::uint8_t>(pair / 128));
            payload.push_back(static_cast<std::uint8_t>((pair + 1) % 128));
            // The first ends use indexes 0 to 78 and the second ends 122 to 200. They cannot meet,
            // so no pair repeats or mirrors another, and 10000 pairs set 20000 entries.
            payload.push_back(static_cast<std::uint8_t>(200 - pair / 128));
        }
        Receive(88, payload);
        ++messages;
    }
    EXPECT_EQ(messages, 213);
    {
        test_util::LogCapture log;
        // The one pair too many is refused and logged, yet the rebuild asked for by the same
        // message still takes place.
        Receive(88, {0x05, 1, 1, 1, 1});
        EXPECT_EQ(log.texts().size(), 1u) << "the list is full";
    }
    EXPECT_EQ(crossBusy.GetEntryCount(), 10000u);
    EXPECT_EQ(crossBusy.GetSetCount(), 20000u);
    for (int p = 0; p < 10000; ++p) {
        const int a = p % 128, ia = p / 128, b = (p + 1) % 128, ib = 200 - p / 128;
        ASSERT_TRUE(crossBusy.IsCrossBusy(a, ia, b, ib)) << p;
        ASSERT_TRUE(crossBusy.IsCrossBusy(b, ib, a, ia)) << p;
    }
}

TEST(CrossBusyInfo, TheTableIsBoundedAsTheListIs)
{
    // Pairs whose second end has index 254 and first end a lower one: each sets two new bits.
    CrossBusyInfo table;
    // The count is checked in the three loops, so filling stops at the bound and no refused pair
    // is logged before the capture starts.
    for (int a = 0; a < 128 && table.GetSetCount() < CrossBusyInfo::kMostSetPairs; ++a) {
        for (int ia = 0; ia < 254 && table.GetSetCount() < CrossBusyInfo::kMostSetPairs; ++ia) {
            for (int b = 0; b < 128 && table.GetSetCount() < CrossBusyInfo::kMostSetPairs; ++b)
                table.SetCrossBusy(a, ia, b, 254);
        }
    }
    EXPECT_EQ(table.GetSetCount(), CrossBusyInfo::kMostSetPairs);
    test_util::LogCapture log;
    // A full table leaves the new pair out and says so once in the log.
    table.SetCrossBusy(5, 5, 6, 6);
    EXPECT_FALSE(table.IsCrossBusy(5, 5, 6, 6));
    EXPECT_EQ(log.texts().size(), 1u);
    table.SetCrossBusy(0, 0, 0, 254);
    EXPECT_EQ(log.texts().size(), 1u) << "a pair already set is no new bit";
    // Clearing the pair frees its two entries, just enough for the new pair and its mirror.
    table.ClearCrossBusy(0, 0, 0, 254);
    table.SetCrossBusy(5, 5, 6, 6);
    EXPECT_TRUE(table.IsCrossBusy(6, 6, 5, 5));
}

}  // namespace

}  // namespace enable_messages_test
