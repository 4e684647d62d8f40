// The paging and display messages, and the caller-ID, activity-log, speed-dial and dialled-digits
// messages.
#include "console/messages/paging_messages.h"
#include "console/resources/record_classes.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "support/string_table.h"
#include "messages_fixture.h"

#include <cstring>

namespace paging_caller_test {

namespace {

// Makes the page list, manual page and page history available to the paging messages, which reach
// them through services.paging. The recorders write into services.log, the same log the other
// services use, so a test can check the order of calls across them. What the page list posts to
// its window lands in pageListWindow and is taken from there. Tests clear the log after their
// set-up, so that the expected calls start with the message received.
class PagingTest : public MessagesTest {
protected:
    // The services are given plain pointers to the fixture's own members, which are built before
    // this body runs and live as long as the test.
    PagingTest()
    {
        services.paging.pageListAnswer = &pageList;
        services.paging.manualPageAnswer = &manualPage;
        services.paging.pageHistoryAnswer = &history;
        pageList.targetAnswer = &pageListWindow;
    }

    RecordingPageListDialog pageList{services.log};
    RecordingManualPageDialog manualPage{services.log};
    RecordingPageHistory history{services.log};
    platform::QueueMessageTarget pageListWindow;
};

// In message 39 the first byte selects showing, the second is the text number and the last two are
// the argument. For the retry text the argument counts from zero, so 9 reads "Retry #10". For 0x2B
// it is a channel: the name's trailing blanks are dropped and the two spaces belong to the text,
// as channel 6, which is not defined, shows.
TEST_F(PagingTest, DisplayTextsComeFromTheTableWithOneArgument)
{
    Channel(5).SetDefined(true);
    Channel(5).SetName("North 5   ");
    Channel(4).SetDefined(true);
    // Defining and naming channels may log calls of its own; the cases below compare the whole
    // log.
    services.log.Clear();
    struct Case {
        Bytes payload;
        std::string text;
    };
    // The last two cases name texts that show as a line of blanks, which still goes out as a
    // status message.
    const Case cases[] = {
        {{0x00, 0x2A, 0x00, 0x00}, "Channel is X-Busy"},
        {{0x00, 0x2B, 0x00, 0x05}, "North 5  uses same transmitter."},
        {{0x00, 0x09, 0x00, 0x04}, "Channel     5  I/F switch"},
        {{0x00, 0x2B, 0x00, 0x06}, "  uses same transmitter."},
        {{0x00, 0x25, 0x00, 0x09}, "Retry #10"},
        {{0x00, 0x25, 0x00, 0x02}, "Retry #3"},
        {{0x00, 0x30, 0x00, 0x00}, "                "},
        {{0x00, 0xC8, 0x00, 0x00}, "                "},
    };
    for (const auto& c : cases) {
        Receive(39, c.payload);
        EXPECT_EQ(services.log.Take(), (Calls{"ShowStatusMessage(\"" + c.text + "\", false)"})) << int(c.payload[1]);
    }
    // A first byte of 1 leaves the status line alone: no service is called, and one text goes to
    // the program's log instead.
    test_util::LogCapture log;
    Receive(39, {0x01, 0x2A, 0x00, 0x00});
    EXPECT_TRUE(services.log.Take().empty());
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(log.texts()[0], "");

    // A replaced text with a conversion it has no argument for shows the conversion.
    StringTable::Program().Set(922, "Retry %s #%i");
    // Table entry 922 is where text number 0x25 comes from. The argument still finds its %i and
    // reads 10, although an unmatched %s stands before it.
    Receive(39, {0x00, 0x25, 0x00, 0x09});
    EXPECT_EQ(services.log.Take(), (Calls{R"(ShowStatusMessage("Retry %s #10", false))"}));
    // The string table is shared by the whole program, so the replaced entry has to be put back
    // for the tests that follow.
    LoadConsoleStrings();
}

// In message 62 the third byte picks the status place, followed by a text number and its argument.
// Here the argument is shown as sent: 4 reads "Retry #4", unlike in message 39. Place 5 and a
// payload of seven bytes are both dropped, so four messages give two status calls. In message 60
// the unit id has its low byte first: AA BB CC is 0xCCBBAA, or 13417386.
TEST_F(PagingTest, PageStatusAnswersAndTheLastUnitId)
{
    services.log.Clear();
    Receive(62, {0x01, 0x00, 0x03, 0x25, 0x00, 0x04});
    Receive(62, {0x00, 0x00, 0x02, 0x25, 0x00, 0x02});
    Receive(62, {0x00, 0x00, 0x05, 0x25, 0x00, 0x02});
    Receive(62, {0x01, 0x00, 0x03, 0x25, 0x00, 0x04, 0x00});
    Receive(60, {0x07, 0x02, 0x01, 0xAA, 0xBB, 0xCC, 0x01});
    Receive(75, {0x09});
    Calls dialogs;
    // Drops calls without arguments, such as the lookup "PageList()", whose opening bracket is the
    // last character but one. What remains is what the dialogs were told.
    for (const std::string& call : services.log.Take()) {
        if (call.find('(') != call.size() - 2 || call.find("()") == std::string::npos)
            dialogs.push_back(call);
    }
    EXPECT_EQ(dialogs, (Calls{R"(SetPagingStatus(3, "Retry #4"))", R"(SetPagingStatus(2, "Retry #2"))",
                              "ShowLastInboundId(7, 2, 1, 13417386, 1)", "OnSelectedChannelAnswer(9)"}));

    // A page answer is written into the newest history record, so one has to exist before the
    // message arrives.
    history.records.push_back(CPageHistData{});
    // The first byte chooses the dialog, 0 for the page list and 1 for manual paging. The channel
    // 0x0C and frequency 3 at the end are present here too, but are not stored for the page list.
    Receive(61, {0x00, 0x02, 0x03, 0x01, 0x0C, 0x03});
    EXPECT_EQ(history.records.back().status, 2);
    EXPECT_EQ(history.records.back().channel, 255) << "a page list answer leaves the channel";
    EXPECT_EQ(services.log.Take(), (Calls{"PageHistory()", "NewestRecord()", "WritesDayFile()", "SetNewestStatus(2)",
                                          "PageList()", "OnPageAnswer(0, 2, 3, true)"}));
    // With a day file the order of calls matters: the channel and frequency are set first, then
    // the record is added to the file, and then the status is set. A result byte of 0 is stored as
    // status 1, whereas the 2 above stayed 2; the dialog gets the byte as sent.
    history.writesDayFileAnswer = true;
    Receive(61, {0x01, 0x00, 0x00, 0x00, 0x0C, 0x03});
    EXPECT_EQ(history.records.back().status, 1);
    EXPECT_EQ(history.records.back().channel, 12);
    EXPECT_EQ(history.records.back().frequency, 3);
    EXPECT_EQ(services.log.Take(), (Calls{"PageHistory()", "NewestRecord()", "SetNewestChannel(12, 3)", "WritesDayFile()",
                                          "AddPageRecord(1)", "SetNewestStatus(1)", "ManualPage()",
                                          "OnPageAnswer(1, 0, false)"}));
}

// The first two bytes of message 74 are a button index, high byte first, and the third tells
// whether the safety button was pressed. A press posts the index to the page list's window: 00 09
// gives 9, and 01 02 gives 0x0102. Without a press nothing is started; the index is reset to 65535
// and the operator is told to retry.
TEST_F(PagingTest, TheSafetyButtonAndVoiceAnnotations)
{
    services.log.Clear();
    Receive(74, {0x00, 0x09, 0x01});
    const auto start = pageListWindow.Take();
    // Take() gives nothing when no message was posted, so this has to stop the test before the
    // value is read.
    ASSERT_TRUE(start);
    EXPECT_EQ(*start, (platform::PostedMessage{WM_PAGE_LIST_START_PAGE, 9, 0}));
    EXPECT_EQ(services.log.Take().back(), R"(SetMessageText(""))");
    Receive(74, {0x01, 0x02, 0x01});
    EXPECT_EQ(pageListWindow.Take()->wparam, 0x0102u);
    services.log.Clear();
    Receive(74, {0x00, 0x09, 0x00});
    EXPECT_EQ(services.log.Take(), (Calls{"PageList()", "SetPageButtonIndex(65535)",
                                          R"(SetMessageText("The safety button was not pressed.  Please retry."))"}));

    // Message 76 adds its own history line, with 255 for channel and frequency. As with page
    // answers, result 2 is stored as 2 and result 0 as 1. The page list also gets the last byte,
    // 5; the manual page dialog gets the result alone.
    Receive(76, {0x00, 0x02, 0x05});
    EXPECT_EQ(services.log.Take(), (Calls{"PageHistory()", R"(InsertRecord("Voice Ann", "---", "---", 255, 255, 2, true))",
                                          "WritesDayFile()", "PageList()", "OnVoiceAnnotationAnswer(2, 5)"}));
    Receive(76, {0x01, 0x00, 0x05});
    const Calls calls = services.log.Take();
    EXPECT_EQ(calls[1], R"(InsertRecord("Voice Ann", "---", "---", 255, 255, 1, true))");
    EXPECT_EQ(calls.back(), "OnVoiceAnnotationAnswer(0)");
    // The day file gets the record as shown, with the time it was shown.
    history.writesDayFileAnswer = true;
    // Same message as before, now with a day file: the newest record is read back after the
    // insertion, so what is written is the line just added.
    Receive(76, {0x01, 0x00, 0x05});
    EXPECT_EQ(services.log.Take(), (Calls{"PageHistory()", R"(InsertRecord("Voice Ann", "---", "---", 255, 255, 1, true))",
                                          "WritesDayFile()", "NewestRecord()", "AddPageRecord(1)", "ManualPage()",
                                          "OnVoiceAnnotationAnswer(0)"}));
}

using CallerTest = MessagesTest;

// Runs on the plain fixture, since caller messages need the activity log and not the paging
// dialogs. The log is a local object that the services point to for the length of the test.
TEST_F(CallerTest, ACallerIdentifiedOnAChannel)
{
    RecordingActivityLog activityLog{services.log};
    services.callerId.activityLogAnswer = &activityLog;
    activityLog.onCallerIDDetectAnswer = true;
    // Read in order: channel 5; 0x8A, which is call type 10 with the top bit saying that a time
    // follows; value 3; 0x21 for unit id type 2 and qualifier 1; four bytes of unit id, high byte
    // first; second code 7; number 0x002A = 42; then the time 14:30:00 and the date. The year
    // counts from 2000, and month and day from zero, so 18 0B 1E is 31 December 2024.
    const Bytes report{0x05, 0x8A, 0x03, 0x21, 0x00, 0x01, 0xE2, 0x40, 0x07, 0x00, 0x2A,
                       0x0E, 0x1E, 0x00, 0x18, 0x0B, 0x1E};
    services.log.Clear();
    Receive(67, report);
    ASSERT_EQ(activityLog.callerIdRecords.size(), 1u);
    const CallerIdDetectRecord& record = activityLog.callerIdRecords[0].first;
    const ActivityLogTime& time = activityLog.callerIdRecords[0].second;
    std::uint32_t unitId;
    // The record keeps the unit id as raw bytes. Copying them into an integer shows that they are
    // in the machine's own order, although the message had the high byte first.
    std::memcpy(&unitId, record.unitId.data(), sizeof unitId);
    EXPECT_EQ(record.channel, 5);
    EXPECT_EQ(unitId, 0x0001E240u);
    EXPECT_EQ(record.qualifier, 1);
    EXPECT_EQ(record.callType, 10);
    EXPECT_EQ(record.unitIdType, 2u);
    EXPECT_EQ(record.value, 3);
    EXPECT_EQ(record.number, 42);
    EXPECT_EQ(record.secondCode, 7);
    EXPECT_EQ(record.timeGiven, 1u);
    EXPECT_EQ((std::vector<int>{time.year, time.month, time.day, time.hour, time.minute, time.second}),
              (std::vector<int>{2024, 12, 31, 14, 30, 0}));
    EXPECT_EQ(services.log.Take(), (Calls{"MainWindow()", "ActivityLog()", "OnCallerIDDetect(5)", "ShowChannelCallerID(5)"}));

    Bytes local = report;
    // Clearing the top bit leaves call type 10 but voids the time. The bytes are still in the
    // payload, yet the record gets the test clock's time, 10 o'clock on 15 June 2023.
    local[1] = 0x0A;
    Receive(67, local);
    const ActivityLogTime& now = activityLog.callerIdRecords[1].second;
    EXPECT_EQ((std::vector<int>{now.year, now.month, now.day, now.hour}), (std::vector<int>{2023, 6, 15, 10}));
    EXPECT_EQ(activityLog.callerIdRecords[1].first.timeGiven, 0u);

    // Three reports with one bad byte each: hour 24, channel 128, and 0xC0 in the unit id type
    // byte. None may add a record.
    for (std::size_t at : {std::size_t{11}, std::size_t{0}, std::size_t{3}}) {
        Bytes bad = report;
        bad[at] = at == 11 ? 0x18 : at == 0 ? 0x80 : 0xC0;
        Receive(67, bad);
    }
    Bytes month12 = report;
    // Months run from 0 to 11 here, so 12 is out of range and the report is refused rather than
    // given the clock's time.
    month12[15] = 12;
    Receive(67, month12);
    Receive(67, Bytes(report.begin(), report.begin() + 10));  // a numbered call type needs 11 bytes
    EXPECT_EQ(activityLog.callerIdRecords.size(), 2u);
    // Call type 3 carries no number, so nine bytes are enough. The same check on length must
    // therefore depend on the call type.
    Bytes unnumbered{0x05, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00};
    Receive(67, unnumbered);
    EXPECT_EQ(activityLog.callerIdRecords.size(), 3u);
}

// One message 90 gives two records, first with the call type sent, 40, and then with 14. An
// invalid month does not refuse the record, unlike in message 67; the clock's year 2023 appears
// instead.
TEST_F(CallerTest, ActivityLogRecordsAndCallsOnAChannel)
{
    RecordingActivityLog activityLog{services.log};
    services.callerId.activityLogAnswer = &activityLog;
    Bytes record(28, 0);
    record[0] = 1;
    record[2] = 9;
    record[3] = 40;
    record[4] = 24;
    record[5] = 12;  // an invalid month: the clock's time
    record[10] = 2;
    record[11] = 0x42;
    record[24] = 1;
    record[26] = 0x01;
    record[27] = 0x02;
    Receive(90, record);
    ASSERT_EQ(activityLog.callerIdRecords.size(), 2u);
    EXPECT_EQ(activityLog.callerIdRecords[0].first.callType, 40);
    EXPECT_EQ(activityLog.callerIdRecords[1].first.callType, 14);
    const CallerIdDetectRecord& first = activityLog.callerIdRecords[0].first;
    EXPECT_EQ(first.unitId[0], 0x42);
    EXPECT_EQ(first.unitIdType, 12u);
    EXPECT_EQ(first.number, 0x0102);
    EXPECT_EQ(first.secondFlag, 1u);
    EXPECT_EQ(activityLog.callerIdRecords[0].second.year, 2023);
    // Three refusals: a 1 in byte 1, a 2 in byte 0, and 29 bytes in place of 28. Byte 1 is set
    // back to 0 before byte 0 changes, so each attempt differs from the accepted record in one
    // respect.
    record[1] = 1;
    Receive(90, record);
    record[1] = 0;
    record[0] = 2;
    Receive(90, record);
    Receive(90, Bytes(29, 0));
    EXPECT_EQ(activityLog.callerIdRecords.size(), 2u);

    CMiscVariables::m_iConsoleId = 3;
    activityLog.onCallDetectStopped = true;
    services.log.Clear();
    Receive(66, {0x05, 0x01});
    EXPECT_EQ(services.log.Take(), (Calls{"MainWindow()", "ActivityLog()", "OnCallDetect(5, 1)",
                                          R"(ShowCallOnChannel(5, "", "", true))"}));
    // A zero in the second byte ends the call, and the channel's call display is cleared.
    Receive(66, {0x05, 0x00});
    EXPECT_EQ(services.log.Take().back(), "ClearCallOnChannel(5)");
    // The table is kept per console: console 3, the id set above, loses channel 5. The message
    // then stops before the activity log is asked for.
    enableDisable.SetChannelEnabled(3, 5, 0);
    Receive(66, {0x05, 0x01});
    EXPECT_EQ(services.log.Take(), (Calls{"MainWindow()"})) << "a channel disabled here";
}

// Digits in message 91 end at the first zero byte, so the 0x39 after it is not taken. The line is
// stored and its page objects refreshed even though it is not defined yet; the speed-dial dialog
// is refreshed as well because it reports itself visible.
TEST_F(CallerTest, LinesSpeedDialAndLinePools)
{
    auto& line = static_cast<TelephoneObjectDbase&>(Record(KIND_TELEPHONE, 4));
    RecordingSpeedDialDialog speedDial{services.log};
    services.paging.speedDialAnswer = &speedDial;
    speedDial.isVisibleAnswer = true;
    services.log.Clear();
    Receive(91, {0x04, 0x35, 0x35, 0x35, 0x00, 0x39});
    EXPECT_EQ(line.m_dialledDigits, "555");
    EXPECT_EQ(services.log.Take(), (Calls{"UpdatePageObjects(4, 102, 8, -1)", "SpeedDial()", "IsVisible()",
                                          "RefreshLineKeypadName()"}));
    Bytes many{0x04};
    // Forty digits are sent and 32 are kept; the surplus is cut off and the message is not
    // refused.
    for (int i = 0; i < 40; ++i)
        many.push_back('7');
    Receive(91, many);
    EXPECT_EQ(line.m_dialledDigits, std::string(32, '7'));

    line.SetDefined(true);
    // The caller text keeps its trailing blank, unlike the names of channels and line pools.
    Receive(44, {0x04, 'A', 'B', ' '});
    EXPECT_EQ(line.m_callerIdText, "AB ");
    services.log.Clear();
    // A line number without any text is accepted and still refreshes that line's page objects.
    Receive(44, {0x02});
    EXPECT_EQ(services.log.Take(), (Calls{"UpdatePageObjects(2, 102, 5, -1)"}));

    // A first byte of 0 is a dialling result. Either result ends the dialling state, but 3 has a
    // text to show and 9 has none.
    Receive(77, {0x00, 0x03});
    EXPECT_EQ(services.log.Take(), (Calls{"SpeedDial()", "SetDialling(false)", "ShowResult(297)"}));
    Receive(77, {0x00, 0x09});
    EXPECT_EQ(services.log.Take(), (Calls{"SpeedDial()", "SetDialling(false)"}));
    // A first byte of 1 names a line pool instead: pool 3, then sixteen characters whose trailing
    // blanks are removed.
    Bytes pool{0x01, 0x03};
    for (char c : std::string("POOL THREE      "))
        pool.push_back(static_cast<std::uint8_t>(c));
    Receive(77, pool);
    EXPECT_EQ(SysResDb_G.GetLinePoolName(3), "POOL THREE");
    EXPECT_EQ(SysResDb_G.GetLinePoolValue(3), 1);
}

}  // namespace

}  // namespace paging_caller_test
