// The configuration messages of intercom positions, lines, public-address zones, general I/O
// points, page formats, custom pages, function-button labels and receiver cells.
#include "console/resources/list_records.h"
#include "console/resources/record_classes.h"
#include "console/services/misc_variables.h"
#include "messages_fixture.h"

namespace resource_config_test {

namespace {

using ResourceConfigTest = MessagesTest;

// Gives the characters alone, with no terminating zero, because names in these messages are
// fixed-width fields padded with blanks. The blanks in the literals are therefore part of the
// payload length, and changing their number can turn an accepted message into a refused one.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Calls are nested to build a payload field by field: number, name, then the option bytes.
Bytes Join(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Message 41 carries position, hold-off flag and eight characters of name; trailing blanks are
// removed. A 1 in the flag defines position 35 but leaves it disabled. Position 4 has a 0 there
// and is disabled all the same, because it equals the console id set first.
TEST_F(ResourceConfigTest, IntercomPositionsLinesAndZonesAreNamedAndDefined)
{
    CMiscVariables::m_iConsoleId = 4;
    Receive(41, Join({0x23, 0x01}, Text("ICOM 35 ")));
    EXPECT_TRUE(Intercom(35).IsDefined());
    EXPECT_EQ(Intercom(35).GetName(), "ICOM 35");
    EXPECT_FALSE(Intercom(35).IsEnabled()) << "held off";
    Receive(41, Join({0x22, 0x00}, Text("ICOM 34 ")));
    EXPECT_TRUE(Intercom(34).IsEnabled());
    Receive(41, Join({0x04, 0x00}, Text("OWN     ")));
    EXPECT_TRUE(Intercom(4).IsDefined());
    EXPECT_FALSE(Intercom(4).IsEnabled()) << "this console's own position";
    // Each accepted position refreshes its page objects and the pane tabs, including the two that
    // end up disabled.
    EXPECT_EQ(Refreshes(), (Calls{"UpdatePageObjects(35, 103, 255, -1)", "UpdatePaneTabIcons()",
                                  "UpdatePageObjects(34, 103, 255, -1)", "UpdatePaneTabIcons()",
                                  "UpdatePageObjects(4, 103, 255, -1)", "UpdatePaneTabIcons()"}));

    // Message 42 puts the enable flag after the name, followed by the two options. Here 1 means
    // enabled, the reverse of the intercom's flag.
    Receive(42, Join(Join({0x03}, Text("LINE-4  ")), {0x01, 0x07, 0x09}));
    const auto& line = static_cast<const TelephoneObjectDbase&>(Record(KIND_TELEPHONE, 3));
    EXPECT_TRUE(line.IsDefined());
    EXPECT_TRUE(line.IsEnabled());
    EXPECT_EQ(line.GetName(), "LINE-4");
    EXPECT_EQ(line.m_lineOption, 7);
    EXPECT_EQ(line.m_secondOption, 9);
    Receive(42, Join(Join({0x05}, Text("LINE-6  ")), {0x00, 0x07, 0x09}));
    EXPECT_TRUE(Record(KIND_TELEPHONE, 5).IsDefined());
    EXPECT_FALSE(Record(KIND_TELEPHONE, 5).IsEnabled());

    // For a zone the second byte is its state. Names of 10 and of 18 characters are both taken.
    Receive(47, Join({0x02, 0x01}, Text("Zone B    ")));
    EXPECT_EQ(Record(KIND_PUBLIC_ADDRESS, 2).GetName(), "Zone B");
    EXPECT_EQ(Record(KIND_PUBLIC_ADDRESS, 2).GetState(), 1);
    EXPECT_TRUE(Record(KIND_PUBLIC_ADDRESS, 2).IsEnabled());
    Receive(47, Join({0x01, 0x00}, Text("Eighteen character")));
    EXPECT_EQ(Record(KIND_PUBLIC_ADDRESS, 1).GetName(), "Eighteen character");

    const std::string before = DumpState();
    Receive(41, Join({0x20, 0x00}, Text("SHORT  ")));
    Receive(42, Join(Join({0x06}, Text("LINE-7  ")), {0x01, 0x07}));
    Receive(47, Join({0x00, 0x01}, Text("Zone")));
    Receive(42, Join(Join({0x48}, Text("LINE-73 ")), {0x01, 0x07, 0x09}));  // no line 72
    EXPECT_EQ(DumpState(), before);
}

// Message 49 sets one of a point's sub-points along with the point itself, so the checks look at
// the state field that belongs to the sub-point sent: 2, then 0, then 1.
TEST_F(ResourceConfigTest, AGeneralIoPointTakesItsControlNumberTypeNameAndSubPoint)
{
    // Builds the payload around a name of any length. The point number is fixed at 0x0064 = 100.
    // The four closing bytes are the sub-point, its state 1, the extra configuration 0x42 and the
    // sub-point's flag 0.
    const auto message = [](int mode, int control, int type, const Bytes& name, int subPoint) {
        Bytes payload{static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(control >> 8),
                      static_cast<std::uint8_t>(control), 0x00, 0x64, static_cast<std::uint8_t>(type)};
        payload = Join(payload, name);
        return Join(payload, {static_cast<std::uint8_t>(subPoint), 0x01, 0x42, 0x00});
    };
    // The 0x01 inside the name field and the blanks behind it do not become part of the name.
    const Bytes pump = Join(Text("Pump"), {0x01, ' ', ' ', ' '});
    Receive(49, message(0, 2047, 9, pump, 2));
    // A reference to the live record, so the checks after later messages see the new values
    // without fetching it again.
    const auto& point = static_cast<const GeneralIOObjectDbase&>(Record(KIND_GENERAL_IO, 100));
    EXPECT_EQ(GeneralIOControlNumbers_G[100], 2047);
    EXPECT_EQ(point.m_extraConfiguration, 0x42);
    EXPECT_EQ(point.m_type, 9);
    EXPECT_EQ(point.GetName(), "Pump");
    EXPECT_EQ(point.m_pointState2, 1);
    EXPECT_EQ(point.m_subPointFlags[2], 0);
    EXPECT_TRUE(point.IsDefined());
    EXPECT_TRUE(point.IsEnabled());
    EXPECT_EQ(Refreshes(), (Calls{"UpdatePageObjects(100, 158, 255, -1)"}));

    // The largest control number depends on the mode: 2047 in mode 0 and 4095 in mode 1. The
    // number sent here is accepted but not stored.
    Receive(49, message(1, 4095, 3, Text("        "), 0));
    EXPECT_EQ(point.m_type, 3);
    EXPECT_EQ(GeneralIOControlNumbers_G[100], 2047) << "mode 1 keeps the control number";
    EXPECT_EQ(point.GetName(), "Pump") << "a blank name keeps the name";
    EXPECT_EQ(point.m_pointState0, 1);

    const std::string before = DumpState();
    // Each message breaks one limit, just beyond a value accepted above where there is one:
    // control number 4096 in mode 1, 2048 in mode 0, type 10, sub-point 3, and mode 2.
    for (const Bytes& refused : {message(1, 4096, 3, pump, 0), message(0, 2048, 3, pump, 0), message(0, 5, 10, pump, 0),
                                 message(0, 5, 3, pump, 3), message(2, 5, 3, pump, 0)})
        Receive(49, refused);
    EXPECT_EQ(DumpState(), before);

    // A longer name runs up to the four fields at the end.
    Receive(49, message(0, 7, 1, Text("Main valve 2"), 1));
    // Twelve characters instead of eight, and the sub-point is still read correctly, so the
    // closing fields are found from the end of the payload.
    EXPECT_EQ(point.GetName(), "Main valve 2");
    EXPECT_EQ(point.m_pointState1, 1);
}

// The first format arrives while no dialog exists and is not kept for later: once the dialog is
// there, the same message has to be sent again.
TEST_F(ResourceConfigTest, PageFormatsAndCustomPagesGoToTheManualPagingDialog)
{
    Receive(58, Join(Join({0x1F}, Text("FORMAT A")), {0x0D, 0x01, 0x02, 0x03}));
    EXPECT_EQ(services.log.Take(), (Calls{"ManualPage()", "LoginDialog()"})) << "no dialog: dropped";
    RecordingManualPageDialog manualPage{services.log};
    services.paging.manualPageAnswer = &manualPage;
    services.log.Clear();
    // Of the three formats only this one passes. Number 0x1F = 31 is accepted and 32 is not; 13 in
    // the byte after the name is accepted and 14 is not.
    Receive(58, Join(Join({0x1F}, Text("FORMAT A")), {0x0D, 0x01, 0x02, 0x03}));
    Receive(58, Join(Join({0x20}, Text("FORMAT B")), {0x01, 0x01, 0x02, 0x03}));
    Receive(58, Join(Join({0x01}, Text("FORMAT C")), {0x0E, 0x01, 0x02, 0x03}));
    // Custom pages come in groups of six bytes: three letters, one value and a two-byte page
    // number, high byte first. ABC 05 00 FE becomes page 254 with value 5. The next message starts
    // with 3 but holds two groups, and those two are taken.
    Receive(59, Join(Join(Join({0x02}, Text("ABC")), Join({0x05, 0x00, 0xFE}, Text("DEF"))), {0x06, 0x00, 0xFF}));
    Receive(59, Join(Join({0x03}, Text("GHI")), {0x07, 0x00, 0x01, 'J', 'K', 'L', 0x08, 0x00, 0x02}));
    Calls dialogCalls;
    // Keeps the calls that store something and drops lookups such as "ManualPage()".
    for (const std::string& call : services.log.Take()) {
        if (call.rfind("Set", 0) == 0)
            dialogCalls.push_back(call);
    }
    EXPECT_EQ(dialogCalls, (Calls{R"(SetPageFormat(31, "FORMAT A", 13, 1, 2, 3))", R"(SetCustomPage(254, "ABC", 5))",
                                  R"(SetCustomPage(255, "DEF", 6))", R"(SetCustomPage(1, "GHI", 7))",
                                  R"(SetCustomPage(2, "JKL", 8))"}));
}

// Message 73 is a run of labels, each a button number and twelve characters; the last label may be
// shorter. The number covers several kinds: 0x05 is alarm 5, 0x21 is MSEL transmit 1, 0x2B the
// base intercom, 0x53 the first PP MSEL, and the alerts start at 0x7D = 125, so 0x84 = 132 is
// alert 7.
TEST_F(ResourceConfigTest, LabelsRenameTheirButtons)
{
    // Puts the console in the configuration phase with the resources dialog on top, so that the
    // renaming also posts a change notice to that dialog, checked below.
    CMiscVariables::m_iConfigPhase = 3;
    services.shell.getTopProgramDialogAnswer = ProgramDialog::CResourcesManagement;
    platform::QueueMessageTarget dialog;
    services.shell.programDialogTargetAnswer = &dialog;
    RecordingPatchWindow patch{services.log};
    // The same window answers each patch lookup, so the member is added eleven times to this one
    // recorder.
    services.objectViews.findPatchAnswer = &patch;
    services.log.Clear();
    Receive(73, Join(Join({0x2B}, Text("BASE ICOM   ")), Join({0x7D}, Text("ALERT ONE"))));
    EXPECT_EQ(Record(KIND_BASE_INTERCOM, 0).GetName(), "BASE ICOM");
    EXPECT_EQ(Record(KIND_ALERT, 0).GetName(), "ALERT ONE");
    const auto notice = dialog.Take();
    ASSERT_TRUE(notice);
    EXPECT_EQ(*notice, (platform::PostedMessage{WM_USER_LIVE_UPDATE_CHANGED, 26, 0}));
    const Calls calls = services.log.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "AddMemberByKind(26, 0)"), 11);

    // The 0xFF takes the place of a button number and ends the list, even though a well-formed
    // label follows it.
    Receive(73, Join(Join(Join({0x05}, Text("FIVE        ")), {0xFF}), Join({0x06}, Text("SIX"))));
    EXPECT_EQ(Record(KIND_ALARM, 5).GetName(), "FIVE");
    EXPECT_EQ(Record(KIND_ALARM, 6).GetName(), "Alarm  7") << "after the end mark";
    // An unknown number must still use up its twelve characters, or the next label would be read
    // from the wrong place.
    Receive(73, Join(Join({0x30}, Text("NOTHING     ")), Join({0x21}, Text("APB ONE"))));
    EXPECT_EQ(Record(KIND_MSEL_TX, 1).GetName(), "APB ONE") << "number 48 is skipped, the next is read";
    Receive(73, Join(Join({0x53}, Text("PP ONE      ")), Join({0x84}, Text("ALERT 8"))));
    EXPECT_EQ(Record(KIND_PP_MSEL, 0).GetName(), "PP ONE");
    EXPECT_EQ(Record(KIND_ALERT, 7).GetName(), "ALERT 8");
}

// The channel is prepared first, with an interface per site and two sites, because the cell is
// also entered in the channel's own list of receivers.
TEST_F(ResourceConfigTest, AReceiverCellIsAddedThenUpdated)
{
    Channel(7).SetDefined(true);
    Channel(7).SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    Channel(7).SetSiteCount(2);
    // Cell 0x01F4 = 500, eight characters of name, then five bytes. Of these the second is channel
    // 7, the third position 2 and the fourth state 4.
    const Bytes cell = Join(Join({0x01, 0xF4}, Text("RX-NORTH")), {0x03, 0x07, 0x02, 0x04, 0x03});
    Receive(78, cell);
    const auto& list = static_cast<const ReceiverListObjectDbase&>(Record(KIND_RECEIVER_LIST, 0));
    EXPECT_TRUE(list.IsCellUsed(500));
    EXPECT_EQ(list.GetReceiverName(500), "RX-NORTH");
    EXPECT_EQ(list.GetReceiverChannel(500), 7);
    EXPECT_EQ(list.GetReceiverPosition(500), 2);
    EXPECT_EQ(list.GetReceiverState(500), 4);
    EXPECT_EQ(list.GetReceiverFirstFlag(500), 1);
    EXPECT_EQ(list.GetReceiverSecondFlag(500), 2);
    // The list is indexed by position: the cell number stands at 2, and the positions before it
    // hold -1.
    EXPECT_EQ(Channel(7).GetSiteReceiverCells(1), (std::vector<std::int32_t>{-1, -1, 500}));
    Bytes again = cell;
    // Byte 13 is the state. The second message for a known cell updates it in place and causes the
    // same refresh as the first.
    again[13] = 0x05;
    Receive(78, again);
    EXPECT_EQ(list.GetReceiverState(500), 5);
    EXPECT_EQ(Refreshes(), (Calls{"UpdatePageObjects(0, 135, 3, -1)", "UpdatePageObjects(0, 135, 3, -1)"}));

    // The length must match exactly, so one byte less and one byte more are both refused, as is
    // cell 0x0200 = 512.
    const std::string before = DumpState();
    Receive(78, Bytes(cell.begin(), cell.end() - 1));
    Receive(78, Join(cell, {0x00}));
    Bytes beyond = cell;
    beyond[0] = 0x02;
    beyond[1] = 0x00;
    Receive(78, beyond);
    EXPECT_EQ(DumpState(), before);
}

}  // namespace

}  // namespace resource_config_test
