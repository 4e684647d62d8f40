// The caller texts of a channel: a caller's ID reported, a call detected, and the ends of their
// displays when the main window's timers fire; and the clock's text.
#include "console/code/caller_id_display.h"
#include "console/code/clock_text.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_services.h"
#include "platform/message_target.h"

#include <gtest/gtest.h>

#include <cstring>

namespace caller_id_display_test {

namespace {

using Calls = std::vector<std::string>;

// The cases sit on the edges of the 12-hour form: midnight and half past noon both read 12,
// 11:59:59 is still AM, and hours below ten keep their leading zero in both forms.
TEST(ClockTextTest, TwelveAndTwentyFourHourForms)
{
    // The two clock tests do not use the fixture below, so each loads the strings itself.
    LoadCallerIdDisplayStrings();
    struct Case {
        int hour, minute, second;
        bool twelveHour;
        const char* text;
    };
    for (const Case& c : {Case{0, 0, 0, true, "12:00:00 AM"}, Case{0, 5, 9, true, "12:05:09 AM"},
                          Case{11, 59, 59, true, "11:59:59 AM"}, Case{12, 30, 5, true, "12:30:05 PM"},
                          Case{13, 7, 2, true, "01:07:02 PM"}, Case{23, 0, 10, true, "11:00:10 PM"},
                          Case{7, 8, 9, false, "07:08:09"}, Case{23, 0, 10, false, "23:00:10"}})
        EXPECT_EQ(ClockText(c.hour, c.minute, c.second, c.twelveHour), c.text) << c.hour << ":" << c.minute;
}

// The list times change form in place and come back unchanged; texts too short for a form stay.
TEST(ClockTextTest, ListTimesConvertBothWaysInPlace)
{
    LoadCallerIdDisplayStrings();
    // Each pair is used in both directions. The midnight, 11:59:59 and noon entries cover the
    // places where the hour or the suffix changes.
    const std::pair<const char*, const char*> pairs[] = {
        {"00:05:09", "12:05:09 AM"}, {"09:05:07", "09:05:07 AM"}, {"11:59:59", "11:59:59 AM"},
        {"12:30:00", "12:30:00 PM"}, {"13:45:10", "01:45:10 PM"}, {"23:00:59", "11:00:59 PM"}};
    for (const auto& [twentyFour, twelve] : pairs) {
        std::string text = twentyFour;
        ConvertTimeTo12Hour(text);
        EXPECT_EQ(text, twelve);
        ConvertTimeTo24Hour(text);
        EXPECT_EQ(text, twentyFour);
    }
    // None of these has the eight characters of "hh:mm:ss", so the conversion has to return them
    // as they came.
    for (const char* untouched : {"", "1:2:3", "123456"}) {
        std::string text = untouched;
        ConvertTimeTo12Hour(text);
        EXPECT_EQ(text, untouched);
    }
    // Texts without a full AM or PM suffix: an empty one, one already in the 24-hour form and one
    // cut off after the P.
    for (const char* untouched : {"", "09:05:07", "9:05:07 P"}) {
        std::string text = untouched;
        ConvertTimeTo24Hour(text);
        EXPECT_EQ(text, untouched);
    }
}

// Gives each test a defined tone channel with its caller-ID display on, and recording services in
// place of the main window and the caller-ID service. The console variables and the resource
// database are global, so the constructor rebuilds them to keep one test's changes out of the
// next.
class CallerIdDisplayTest : public ::testing::Test {
protected:
    // The expected logs contain this number, as in "UpdatePageObjects(9, ...)", SetTimer(4009,
    // ...) and KillTimer(9009), so changing it means changing those strings too.
    static constexpr int kChannel = 9;

    CallerIdDisplayTest()
    {
        // The order matters: the reset comes before the test's own variable values, and the
        // default records are built before channel() is first used.
        ResetConsoleVariables();
        LoadCallerIdDisplayStrings();
        SysResDb_G.BuildDefaultRecords();
        services.shell.mainWindowAnswer = &window;
        services.callerId.primaryText = "1234";
        services.callerId.detailText = "Status 5";
        services.callerId.privateCallText = "Private 77";
        // Four seconds, which the logs show as a timer of 4000 milliseconds.
        CMiscVariables::m_byCallerIdDisplaySeconds = 4;
        CMiscVariables::m_bCallerIdAllChannels = false;
        channel().SetDefined(true);
        channel().m_callerIdDisplay = 1;
        SetType(INTERFACE_TONE);
    }

    ChannelObjectDbase& channel()
    {
        // Dereferences the lookup directly, so the channel's record has to exist; the constructor
        // sees to that through BuildDefaultRecords.
        return static_cast<ChannelObjectDbase&>(*SysResDb_G.FindRecord(KIND_CHANNEL, kChannel));
    }
    void SetType(int type) { channel().SetSiteInterfaceType(0, type); }
    // Texts a report may leave in place.
    void FillTexts()
    {
        // Each field gets a different text, so an expectation can tell a field left in place from
        // one that was cleared or given another field's text.
        channel().m_displayText = "old display";
        channel().m_radioDisplay4 = "old second";
        channel().m_softKeyMenuText = "old menu";
        channel().m_radioDisplay2 = "old caller";
    }
    // Builds a report for the test channel. The ID type and the status select what is shown, and
    // the detail byte is the report's value field, 1 unless a case needs another.
    static CallerIdDetectRecord Report(std::uint32_t idType, int status, int detailByte = 1)
    {
        CallerIdDetectRecord record;
        record.channel = kChannel;
        record.unitIdType = idType;
        record.callType = static_cast<std::uint8_t>(status);
        record.value = static_cast<std::uint8_t>(detailByte);
        const std::int32_t unitId = 1234;
        // unitId is raw storage, so the integer's bytes are copied in rather than assigned.
        std::memcpy(record.unitId.data(), &unitId, sizeof unitId);
        return record;
    }
    // The main window's calls, without the caller-ID service's.
    Calls ShellCalls()
    {
        Calls shell;
        // Takes the log as well as reading it: consecutive checks in one test each list only the
        // calls made since the previous one. Entries beginning with "Format" are the caller-ID
        // service's and are left out.
        for (const std::string& call : services.log.Take())
            if (call.rfind("Format", 0) != 0)
                shell.push_back(call);
        return shell;
    }
    // Checks the three texts that most of the tests follow: the display, the second line and the
    // caller. The menu text is checked separately where it matters.
    void ExpectTexts(const std::string& display, const std::string& second, const std::string& caller)
    {
        EXPECT_EQ(channel().GetDisplayText(), display);
        EXPECT_EQ(channel().m_radioDisplay4, second);
        EXPECT_EQ(channel().m_radioDisplay2, caller);
    }

    // Declared before the services, which are given its address, so it is destroyed after them.
    platform::QueueMessageTarget window;
    RecordingServices services;
};

TEST_F(CallerIdDisplayTest, ACallerShowsForTheDisplayTimeAndThenGoes)
{
    FillTexts();
    channel().m_talkgroupFlagShown = 1;
    // This pair shows the service's detail text on the second line. It also clears the talkgroup
    // flag set above and enters the caller in the recent list.
    ShowChannelCallerID(Report(7, 16));
    ExpectTexts("1234", "Status 5", "1234");
    EXPECT_EQ(channel().m_talkgroupFlagShown, 0);
    EXPECT_EQ(channel().m_unitIdDisplayActive, 1);
    EXPECT_EQ(channel().m_recentUnitIds.at(0), (unit_id_list::entry{"1234", "1234"}));
    // The display is redrawn and its timer started before the second redraw. In the test below of
    // reports that are not shown, the call with 62 appears alone when a caller is only remembered.
    EXPECT_EQ(ShellCalls(), (Calls{"UpdatePageObjects(9, 100, 58, -1)", "SetTimer(4009, 4000)",
                                   "UpdatePageObjects(9, 100, 62, -1)"}));

    // Called directly, standing in for the main window's timer.
    EndCallerIdDisplay(kChannel);
    ExpectTexts("", "", "");
    EXPECT_EQ(channel().GetMenuDisplayText(), "");
    EXPECT_EQ(channel().m_unitIdDisplayActive, 0);
    EXPECT_EQ(ShellCalls(), (Calls{"KillTimer(4009)", "UpdatePageObjects(9, 100, 58, -1)"}));
}

TEST_F(CallerIdDisplayTest, TheTextsFollowTheIdTypeAndStatus)
{
    struct Case {
        std::uint32_t idType;
        int status, detailByte;
        const char *display, *second, *caller;
    };
    // Each row gives the ID type, status and detail byte, then the three expected texts. An "old
    // ..." text means the pair must leave that field alone, and an empty one that it must clear
    // it. The two rows for 6/26 differ only in the detail byte: 5 shows the detail text, 0 leaves
    // the display empty.
    const Case cases[] = {
        {1, 2, 1, "1234", "", "1234"},
        {11, 5, 1, "1234", "Emerg Alarm", "1234"},
        {3, 3, 1, "1234", "Call Alert", "1234"},
        {7, 10, 1, "1234", "Emerg Alarm", "1234"},
        {3, 7, 1, "1234", "Status 5", "1234"},
        {3, 9, 1, "1234", "Voice Alert", "1234"},
        {7, 13, 1, "1234", "Emerg Call", "1234"},
        {6, 26, 5, "Status 5", "", ""},
        {6, 26, 0, "", "", ""},
        {10, 5, 1, "old display", "old second", "1234"},
        {7, 6, 1, "old display", "old second", "old caller"},   // a pair that sets nothing
        {13, 20, 1, "old display", "", ""},                     // a trunked status that ends the display
    };
    for (const Case& c : cases) {
        // Refilled for every row, because all rows share one channel and would otherwise see what
        // the row before them left.
        FillTexts();
        ShowChannelCallerID(Report(c.idType, c.status, c.detailByte));
        SCOPED_TRACE(std::to_string(c.idType) + "/" + std::to_string(c.status));
        ExpectTexts(c.display, c.second, c.caller);
    }
}

// Goes through three reasons for not showing a report: a status that shows nothing, a report with
// timeGiven set, and a channel whose caller-ID display is off.
TEST_F(CallerIdDisplayTest, AReportThatIsNotShownLeavesTheTexts)
{
    FillTexts();
    ShowChannelCallerID(Report(7, 11));
    EXPECT_EQ(ShellCalls(), Calls{}) << "status 11 shows nothing";
    ExpectTexts("old display", "old second", "old caller");
    EXPECT_EQ(channel().m_recentUnitIds.size(), 0u);

    // Same type and status as a report that is normally shown, so the time flag alone makes the
    // difference.
    CallerIdDetectRecord stamped = Report(7, 16);
    stamped.timeGiven = 1;
    ShowChannelCallerID(stamped);
    ExpectTexts("old display", "old second", "old caller");
    EXPECT_EQ(ShellCalls(), Calls{"UpdatePageObjects(9, 100, 62, -1)"}) << "the caller is still remembered";

    channel().m_callerIdDisplay = 0;
    ShowChannelCallerID(Report(7, 16));
    ExpectTexts("old display", "old second", "old caller");
    // The console-wide setting overrides the channel's own switch, which is still 0 here, and the
    // same report now shows.
    CMiscVariables::m_bCallerIdAllChannels = true;
    ShowChannelCallerID(Report(7, 16));
    ExpectTexts("1234", "Status 5", "1234");
}

TEST_F(CallerIdDisplayTest, ACallAlertShowsAtLeastTenSeconds)
{
    // Three seconds is below the minimum for a call alert, so the expected timer is 10000 and not
    // 3000.
    CMiscVariables::m_byCallerIdDisplaySeconds = 3;
    ShowChannelCallerID(Report(12, 36));
    ExpectTexts("Call Alert", "1234", "1234");
    EXPECT_EQ(ShellCalls(), (Calls{"UpdatePageObjects(9, 100, 58, -1)", "SetTimer(4009, 10000)",
                                   "UpdatePageObjects(9, 100, 62, -1)"}));

    // With the extended flag it also brings the private-call text as a temporary display.
    CallerIdDetectRecord extended = Report(14, 36);
    extended.unitIdExtension = 1;
    // Above the minimum the configured time counts: the caller's timer gets 20000, while the
    // temporary display's timer 9009 still gets 10000.
    CMiscVariables::m_byCallerIdDisplaySeconds = 20;
    ShowChannelCallerID(extended);
    EXPECT_EQ(channel().GetMenuDisplayText(), "Private 77");
    EXPECT_EQ(channel().m_temporaryDisplayActive, 1);
    EXPECT_EQ(ShellCalls(), (Calls{"MainWindow()", "KillTimer(9009)", "SetTimer(9009, 10000)",
                                   "UpdatePageObjects(9, 100, 58, -1)", "SetTimer(4009, 20000)",
                                   "UpdatePageObjects(9, 100, 62, -1)"}));
}

TEST_F(CallerIdDisplayTest, APrivateCallShowsOnlyWhileTheChannelReceives)
{
    FillTexts();
    // The channel has no call indicator yet, so the report causes a redraw but changes no text.
    ShowChannelCallerID(Report(13, 32));
    ExpectTexts("old display", "old second", "old caller");
    EXPECT_EQ(ShellCalls(), Calls{"UpdatePageObjects(9, 100, 58, -1)"}) << "no timer, the ID not remembered";
    EXPECT_EQ(channel().m_unitIdDisplayActive, 0);

    // Indicator and transmit are set together first, to show that an indicated call is not enough
    // while the channel transmits. Clearing the transmit state below is the one change that lets
    // the text through.
    channel().m_callIndicatorState = 1;
    channel().m_transmitState = 1;
    ShowChannelCallerID(Report(13, 41));
    ExpectTexts("old display", "old second", "old caller");

    channel().m_transmitState = 0;
    ShowChannelCallerID(Report(13, 41));
    // The ID goes to the second line here and the display keeps its text, unlike the reports above
    // that put the ID on the display.
    ExpectTexts("old display", "1234", "1234");
    EXPECT_EQ(channel().m_unitIdDisplayActive, 1);
}

TEST_F(CallerIdDisplayTest, ACallKeepsItsTextsWhenTheCallerIdDisplayEnds)
{
    ShowChannelCallerID(Report(7, 2));
    // The last argument is the keep flag: the call is marked active, but "Unit 5" does not replace
    // the caller's texts.
    CallDetectStart(kChannel, "Unit 5", "", true);
    EXPECT_EQ(channel().m_radioDisplayActive, 1);
    ExpectTexts("1234", "", "1234");  // the keep flag leaves the caller's texts
    // Drops the calls of the setup, so that the check below sees only what EndCallerIdDisplay
    // does.
    services.log.Clear();
    EndCallerIdDisplay(kChannel);
    // The detected call is still active, so the end of the caller-ID display stops its timer and
    // clears its flag without clearing the texts or redrawing.
    ExpectTexts("1234", "", "1234");
    EXPECT_EQ(ShellCalls(), Calls{"KillTimer(4009)"});
    EXPECT_EQ(channel().m_unitIdDisplayActive, 0);
}

TEST_F(CallerIdDisplayTest, ACallDetectReplacesTheCallerIdDisplay)
{
    ShowChannelCallerID(Report(7, 2));
    channel().m_softKeyMenuText = "menu";
    services.log.Clear();
    CallDetectStart(kChannel, "Unit 5", "Group 2", false);
    // Without the keep flag the first text goes to both the display and the caller, and the second
    // text to the second line.
    ExpectTexts("Unit 5", "Group 2", "Unit 5");
    EXPECT_EQ(channel().GetMenuDisplayText(), "");
    EXPECT_EQ(channel().m_unitIdDisplayActive, 0);
    // The caller-ID timer has to be stopped here; otherwise it would fire later and end a display
    // that now belongs to the call.
    EXPECT_EQ(ShellCalls(), (Calls{"KillTimer(4009)", "UpdatePageObjects(9, 100, 58, -1)"}));

    CallDetectEnd(kChannel);
    ExpectTexts("", "", "");
    EXPECT_EQ(channel().m_radioDisplayActive, 0);
    EXPECT_EQ(ShellCalls(), Calls{"UpdatePageObjects(9, 100, 58, -1)"});
}

TEST_F(CallerIdDisplayTest, ATrunkedCallDetectWithoutDisplayTimeKeepsItsTexts)
{
    SetType(INTERFACE_TRUNKED_DIGITAL);
    // A display time of zero is the other half of this case, together with the trunked interface
    // type.
    CMiscVariables::m_byCallerIdDisplaySeconds = 0;
    FillTexts();
    CallDetectStart(kChannel, "2001", "ignored", false);
    // The first text goes to the second line and the caller while the display is left alone. The
    // second text, "ignored", must not appear anywhere.
    ExpectTexts("old display", "2001", "2001");
    EXPECT_EQ(channel().GetMenuDisplayText(), "");
    EXPECT_EQ(channel().m_radioDisplayActive, 1);
    EXPECT_EQ(ShellCalls(), Calls{"UpdatePageObjects(9, 100, 58, -1)"});

    // With no display time the end only drops the active flag: the texts stay and no redraw is
    // logged.
    CallDetectEnd(kChannel);
    ExpectTexts("old display", "2001", "2001");
    EXPECT_EQ(channel().m_radioDisplayActive, 0);
    EXPECT_EQ(ShellCalls(), Calls{});
}

TEST_F(CallerIdDisplayTest, AMobileRadioKeepsItsOwnDisplay)
{
    SetType(INTERFACE_MOBILE);
    FillTexts();
    CallDetectStart(kChannel, "Unit 5", "Group 2", false);
    // On a mobile interface only the caller text follows the call; the display and the second line
    // keep what they had, and the end clears the caller alone.
    ExpectTexts("old display", "old second", "Unit 5");
    CallDetectEnd(kChannel);
    ExpectTexts("old display", "old second", "");
    EXPECT_EQ(channel().GetMenuDisplayText(), "old menu");
}

TEST_F(CallerIdDisplayTest, TheTemporaryDisplayEndsOnce)
{
    channel().m_temporaryDisplayActive = 1;
    channel().m_talkgroupDisplayShown = 1;
    channel().m_softKeyMenuText = "Status text";
    channel().m_radioDisplay5 = "third";
    // Clears the menu text and m_radioDisplay5 along with the active flag, and stops timer 9009,
    // which is separate from the caller-ID timer 4009.
    EndTemporaryDisplay(kChannel);
    EXPECT_EQ(channel().m_temporaryDisplayActive, 0);
    EXPECT_EQ(channel().GetMenuDisplayText(), "");
    EXPECT_EQ(channel().m_radioDisplay5, "");
    EXPECT_EQ(ShellCalls(), (Calls{"KillTimer(9009)", "UpdatePageObjects(9, 100, 58, -1)"}));
}

TEST_F(CallerIdDisplayTest, AChannelThatDoesNotExistIsLeftAlone)
{
    // Only the defined flag is taken away. The record itself remains, so channel() still works.
    channel().SetDefined(false);
    ShowChannelCallerID(Report(7, 16));
    CallDetectStart(kChannel, "Unit 5", "", false);
    CallDetectEnd(kChannel);
    EndCallerIdDisplay(kChannel);
    // Of the four calls, EndCallerIdDisplay is the one that leaves a trace, because it stops the
    // timer even for an undefined channel.
    EXPECT_EQ(ShellCalls(), Calls{"KillTimer(4009)"}) << "only the timer is stopped";
}

}  // namespace

}  // namespace caller_id_display_test
