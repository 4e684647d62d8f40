// The run-time state of lines, the call director, general I/O points, patches, transmit time-outs,
// receiver cells, cross-busy channels, the T1 and T3 links and the audio box link's errors.
#include "console/messages/line_status_messages.h"
#include "console/resources/list_records.h"
#include "console/resources/record_classes.h"
#include "console/services/misc_variables.h"
#include "messages_fixture.h"

namespace line_status_test {

namespace {

using LineStatusTest = MessagesTest;

// Builds the text the recording shell logs for a view refresh, so it has to match that text
// character for character. Redraw(5, 102, 6) gives "UpdatePageObjects(5, 102, 6, -1)". A refresh
// aimed at one receiver cell passes the cell number as the extra value in place of -1.
std::string Redraw(int index, int kind, int update, int extra = -1)
{
    return "UpdatePageObjects(" + std::to_string(index) + ", " + std::to_string(kind) + ", " + std::to_string(update) +
           ", " + std::to_string(extra) + ")";
}

// Message 34 carries line, state, selector, type and option in that order, and the lamp code comes
// from selector and type together. Messages 29 and 33 follow with the other console values of a
// line and the state of an intercom.
TEST_F(LineStatusTest, ALinesStateLampAndStatus)
{
    auto& line = static_cast<TelephoneObjectDbase&>(Record(KIND_TELEPHONE, 5));
    line.SetDefined(true);
    line.m_callerIdText = "555 0100";
    RecordingSpeedDialDialog speedDial{services.log};
    services.paging.speedDialAnswer = &speedDial;
    // Whatever the setup logged is dropped here, because the check after the message compares the
    // complete call list.
    services.log.Clear();
    Receive(34, {0x05, 0x04, 0x01, 0x05, 0x01});
    EXPECT_EQ(line.m_lineState, 4);
    EXPECT_EQ(line.m_lampCode, 7);
    EXPECT_EQ(line.m_lineOption, 1);
    EXPECT_EQ(line.m_callerIdText, "");
    EXPECT_EQ(services.log.Take(), (Calls{"SpeedDial()", "ValidateSelectedLine()", Redraw(5, 102, 6), Redraw(5, 102, 1),
                                          Redraw(5, 102, 0), "UpdatePaneTabIcons()", Redraw(5, 102, 5)}));

    struct Case {
        int selector, type, lamp;
    };
    // Only selector and type vary while the state byte stays 4. Type 5 gave lamp 7 under selector
    // 1 but gives 0 under selectors 3 and 0, so neither byte decides the lamp alone.
    for (const Case& c : {Case{3, 5, 0}, Case{1, 10, 12}, Case{1, 11, 0}, Case{2, 9, 1}, Case{0, 5, 0}}) {
        Receive(34, {0x05, 0x04, static_cast<std::uint8_t>(c.selector), static_cast<std::uint8_t>(c.type), 0x00});
        EXPECT_EQ(line.m_lampCode, c.lamp) << c.selector << "/" << c.type;
    }
    // Whether the caller ID text survives depends on the state: state 2 keeps it, state 0 clears
    // it, and state 4 cleared it above.
    line.m_callerIdText = "kept";
    Receive(34, {0x05, 0x02, 0x00, 0x00, 0x00});
    EXPECT_EQ(line.m_callerIdText, "kept");
    Receive(34, {0x05, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(line.m_callerIdText, "");
    // Payloads of four and six bytes must change nothing, as the message is exactly five bytes
    // long. Both carry state 1 while the line is in state 0, so a handler that accepted either
    // would show up in the dump.
    const std::string before = DumpState();
    Receive(34, {0x05, 0x01, 0x00, 0x00});
    Receive(34, {0x05, 0x01, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(DumpState(), before);

    Receive(29, {0x05, 0x02, 0x03});
    EXPECT_EQ(line.m_otherConsoleValue1, 2);
    EXPECT_EQ(line.m_otherConsoleValue2, 3);
    services.log.Clear();
    Receive(29, {0x06, 0x02, 0x03});
    EXPECT_EQ(Refreshes(), (Calls{Redraw(6, 102, 1)})) << "refreshed even for a line that is not defined";

    // The preceding Refreshes() emptied the log, so the two refreshes expected below come from the
    // intercom's message alone, with update 6 before update 1.
    Intercom(3).SetDefined(true);
    Receive(33, {0x03, 0x02});
    EXPECT_EQ(Intercom(3).GetState(), 2);
    EXPECT_EQ(Refreshes(), (Calls{Redraw(3, 103, 6), Redraw(3, 103, 1)}));
}

// Message 55 sets the call director's line and state from its first two bytes. Message 48
// addresses a general I/O point with a two-byte index, high byte first.
TEST_F(LineStatusTest, TheCallDirectorAndAGeneralIoPoint)
{
    Receive(55, {0x02, 0x01, 0x04, 0x0A});
    // This reference stays bound to the record, so the checks after later messages read the new
    // values without another lookup.
    const auto& director = static_cast<const CallDirDb&>(Record(KIND_CALL_DIRECTOR, 0));
    EXPECT_EQ(director.m_lampCode, 12);
    EXPECT_EQ(director.m_line, 2);
    EXPECT_EQ(director.m_state, 1);
    EXPECT_EQ(Refreshes(), (Calls{Redraw(0, 163, 0), Redraw(0, 163, 1), Redraw(0, 163, 6)}));
    Receive(55, {0x01, 0x00, 0x05, 0x04});
    EXPECT_EQ(director.m_lampCode, 6);
    // The line byte 3 must not stick: m_line is 1 again, or still, once both messages have been
    // handled.
    Receive(55, {0x03, 0x00, 0x05, 0x04});
    Receive(55, {0x01, 0x02, 0x05, 0x04});
    EXPECT_EQ(director.m_line, 1);

    // Index 256 needs both index bytes: 0x01, 0x00 is 1 * 256 + 0.
    auto& point = static_cast<GeneralIOObjectDbase&>(Record(KIND_GENERAL_IO, 256));
    point.SetDefined(true);
    services.log.Clear();
    Receive(48, {0x01, 0x00, 0x02, 0x01, 0x00});
    EXPECT_EQ(point.m_pointState2, 1);
    EXPECT_EQ(point.m_subPointFlags[2], 0);
    EXPECT_EQ(Refreshes(), (Calls{Redraw(256, 158, 255)}));
    // Neither message may refresh a view: the first names sub-point 3 of the same point, the
    // second names point 0x0800, which is 2048.
    Receive(48, {0x01, 0x00, 0x03, 0x01, 0x00});
    Receive(48, {0x08, 0x00, 0x00, 0x01, 0x00});
    EXPECT_TRUE(Refreshes().empty());
}

// The first byte of message 65 picks the action: 0 for the patch state, 1 for a status text, 2 for
// the transmit state and 3 for a member change. The second byte is the patch. Actions 1 to 3 work
// on the window that FindPatch answers, and action 0 also changes the patch record.
TEST_F(LineStatusTest, PatchStateStatusTransmitAndMembers)
{
    RecordingPatchWindow window{services.log};
    services.objectViews.findPatchAnswer = &window;
    services.log.Clear();
    Receive(65, {0x01, 0x04, 0x10, 0x00});
    EXPECT_EQ(services.log.Take(),
              (Calls{"FindPatch(4)",
                     R"(SetStatusLine("Cannot patch the call director,the headset split is currently active"))",
                     "SetTimer(6004, 3000)"}));
    // Code 0xC8 shows the general warning where 0x10 had a text of its own. Element 1 is the
    // status line, since element 0 is the FindPatch call.
    Receive(65, {0x01, 0x04, 0xC8, 0x00});
    EXPECT_EQ(services.log.Take()[1], R"(SetStatusLine(" Warning message."))");
    Receive(65, {0x02, 0x04, 0x00, 0x01});
    EXPECT_EQ(services.log.Take(), (Calls{"FindPatch(4)", "SetTransmitState(2)", "UpdateTransmitButton()"}));
    // The transmit state comes from two flags: the first alone gives 1, the second alone gives 2
    // (checked above), and equal flags give 0.
    for (const auto& [first, second, state] : {std::tuple{1, 0, 1}, std::tuple{1, 1, 0}, std::tuple{0, 0, 0}}) {
        Receive(65, {0x02, 0x04, static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second)});
        EXPECT_EQ(services.log.Take()[1], "SetTransmitState(" + std::to_string(state) + ")");
    }
    // After the patch come two flags, the member's type (0 channel, 1 line, 2 call director) and
    // its index. The flags 1, 0 add the member with mark 0.
    Receive(65, {0x03, 0x04, 0x01, 0x00, 0x01, 0x05});
    EXPECT_EQ(services.log.Take(), (Calls{"FindPatch(4)", "AddLines([5])", "SetLineMark([5], 0)"}));
    // The flags 0, 1 mean different things by member type: they remove a line, but they add a
    // channel with mark 1. A channel is removed by 0, 0.
    Receive(65, {0x03, 0x04, 0x00, 0x01, 0x01, 0x05});
    EXPECT_EQ(services.log.Take(), (Calls{"FindPatch(4)", "RemoveLines([5])"}));
    Receive(65, {0x03, 0x04, 0x00, 0x01, 0x00, 0x07});
    EXPECT_EQ(services.log.Take(), (Calls{"FindPatch(4)", "AddChannels([7])", "SetChannelMark([7], 1)"}));
    Receive(65, {0x03, 0x04, 0x01, 0x00, 0x00, 0x07});
    EXPECT_EQ(services.log.Take(), (Calls{"FindPatch(4)", "AddChannels([7])", "SetChannelMark([7], 0)"}));
    Receive(65, {0x03, 0x04, 0x00, 0x00, 0x00, 0x07});
    EXPECT_EQ(services.log.Take(), (Calls{"FindPatch(4)", "RemoveChannels([7])"}));
    Receive(65, {0x03, 0x04, 0x01, 0x00, 0x02, 0x00});
    EXPECT_EQ(services.log.Take(), (Calls{"FindPatch(4)", "AddCallDirector()", "SetCallDirectorMark(0)"}));

    Receive(65, {0x00, 0x03, 0x01});
    EXPECT_EQ(Record(KIND_PATCH, 3).GetState(), 1);
    EXPECT_EQ(services.log.Take(), (Calls{"FindPatch(3)", Redraw(3, 124, 3), "SetActiveState(1)", "UpdateActiveButton()"}));
    // The log is read once after all three messages. Patch 12 and action 4 leave no trace in it,
    // and state 2 gets only as far as the window lookup.
    Receive(65, {0x00, 0x0C, 0x01});
    Receive(65, {0x04, 0x03, 0x01});
    Receive(65, {0x00, 0x03, 0x02});
    EXPECT_EQ(services.log.Take(), (Calls{"FindPatch(3)"})) << "only the state out of range looks for the window";
}

// The second byte of message 71 drives two separate fields, the time-out and its indication. Codes
// 0 and 2 raise the indication and clear the time-out, code 1 sets the time-out, and code 3 ends
// the indication. Channel 10 uses timer 5010.
TEST_F(LineStatusTest, TheTransmitTimeOutIndicationRunsOnATimer)
{
    ChannelObjectDbase& channel = Channel(10);
    channel.SetDefined(true);
    services.log.Clear();
    Receive(71, {0x0A, 0x00});
    EXPECT_EQ(channel.m_txTimeoutIndication, 1);
    EXPECT_EQ(channel.m_txTimeout, 0);
    EXPECT_EQ(services.log.Take(), (Calls{"MainWindow()", "SetTimer(5010, 3000)", "UpdateChannelObjects(10)"}));
    Receive(71, {0x0A, 0x01});
    EXPECT_EQ(channel.m_txTimeout, 1);
    Receive(71, {0x0A, 0x02});
    EXPECT_EQ(channel.m_txTimeoutIndication, 1);
    EXPECT_EQ(channel.m_txTimeout, 0);
    services.log.Clear();
    Receive(71, {0x0A, 0x03});
    EXPECT_EQ(channel.m_txTimeoutIndication, 0);
    EXPECT_EQ(services.log.Take(), (Calls{"MainWindow()", "KillTimer(5010)", "UpdateChannelObjects(10)"}));

    Receive(71, {0x0A, 0x01});
    services.log.Clear();
    // Calls the timer's handler directly, as no real timer runs here. It ends the indication but
    // leaves the time-out set, because only a further message may clear that.
    OnTxTimeoutTimer(10);
    EXPECT_EQ(channel.m_txTimeoutIndication, 0);
    EXPECT_EQ(channel.m_txTimeout, 1);
    EXPECT_EQ(services.log.Take(), (Calls{"KillTimer(5010)", "UpdateChannelObjects(10)"}));
}

TEST_F(LineStatusTest, ReceiverCellsAndCrossBusyChannels)
{
    auto& list = static_cast<ReceiverListObjectDbase&>(Record(KIND_RECEIVER_LIST, 0));
    list.AddReceiver(511, 3, 0, 0, "Hill", 1, 0, 0);
    services.log.Clear();
    // The cell number is sent high byte first: 0x01, 0xFF is 511, the highest cell, and 0x02, 0x00
    // is 512, one too many. Repeating the same state must not refresh again, so the three messages
    // yield one refresh.
    Receive(79, {0x01, 0xFF, 0x05});
    EXPECT_EQ(list.GetReceiverState(511), 5);
    Receive(79, {0x01, 0xFF, 0x05});
    Receive(79, {0x02, 0x00, 0x05});
    EXPECT_EQ(Refreshes(), (Calls{Redraw(0, 135, 7, 511)}));

    Channel(7).SetDefined(true);
    Channel(120).SetDefined(true);
    // Byte 0 is the value to store and bytes 1 to 16 are a channel bit set, lowest bit first. Bit
    // 7 of byte 1 is channel 7, and bit 0 of byte 16 is (16 - 1) * 8 + 0 = 120.
    Bytes set(17, 0);
    set[0] = 3;
    set[1] = 0x80;
    set[16] = 0x01;
    Receive(80, set);
    EXPECT_EQ(Channel(7).m_crossBusy, 3);
    EXPECT_EQ(Channel(120).m_crossBusy, 3);
    EXPECT_EQ(Refreshes(), (Calls{"UpdateChannelObjects(7)", "UpdateChannelObjects(120)"}));
}

TEST_F(LineStatusTest, LinkStatusAndErrors)
{
    RecordingSystemPreferences sheet{services.log};
    services.shell.systemPreferencesAnswer = &sheet;
    // Two leading bytes are followed by nine 16-bit counters, low byte first. The first becomes
    // 0x34, 0x12, which is 0x1234 or 4660, so swapped bytes would be noticed.
    Bytes t1{0x03, 0x09};
    for (int counter = 1; counter <= 9; ++counter) {
        t1.push_back(static_cast<std::uint8_t>(counter));
        t1.push_back(0x00);
    }
    t1[2] = 0x34;
    t1[3] = 0x12;
    services.log.Clear();
    Receive(18, t1);
    EXPECT_EQ(services.log.Take(), (Calls{"SystemPreferences()", "SetFrameStatus(3, 0, [4660 2 3 4 5 6 7 8 9])"}));
    // A first byte of 20 here, and of 2 in the message 72 below, is out of range. The log must
    // stay empty, so not even the preferences sheet is looked up.
    t1[0] = 20;
    Receive(18, t1);
    // Two leading bytes and ten 16-bit counters make 22 bytes.
    Bytes t3(22, 0);
    t3[0] = 2;
    Receive(72, t3);
    EXPECT_TRUE(services.log.Take().empty());
    t3[0] = 1;
    t3[1] = 4;
    Receive(72, t3);
    EXPECT_EQ(services.log.Take(), (Calls{"SystemPreferences()", "SetLinkStatus(1, 4, [0 0 0 0 0 0 0 0 0 0])"}));

    // The login dialog has to be open for the errors to reach it. The two bytes are the network
    // error and the interface error, and both are kept in CMiscVariables as well.
    OpenLoginDialog();
    Receive(30, {0x00, 0x07});
    EXPECT_EQ(CMiscVariables::m_iNetworkErrorCode, 0);
    EXPECT_EQ(CMiscVariables::m_iInterfaceErrorCode, 7);
    EXPECT_EQ(services.log.Take(),
              (Calls{"LoginDialog()", "ShowLinkErrors(0, 7)", "ShowLinkErrors(0, 7)", "LoginDialog()", "StepProgress()"}));
}

}  // namespace

}  // namespace line_status_test
