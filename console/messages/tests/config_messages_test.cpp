// The configuration download's messages and the console-wide ones: begin, milestones, count and
// end of the download, the console's number, software texts, hardware texts, sense states, time
// and date, general options and the preprogrammed multi-select groups; and the enable flags.
#include "console/resources/record_classes.h"
#include "console/services/misc_variables.h"
#include "messages_fixture.h"
#include "console/messages/pc_clock.h"
#include "testing/log_capture.h"

#include <cerrno>

namespace config_messages_test {

namespace {

using ConfigMessagesTest = MessagesTest;

TEST_F(ConfigMessagesTest, TheDownloadRebuildsTheRecordsAndAcknowledgesMilestonesWhileRunning)
{
    // A record left over from earlier, there to show that message 22 clears the old definitions
    // before the new ones arrive.
    Record(KIND_CHANNEL, 5).SetDefined(true);
    Receive(23, {});
    EXPECT_TRUE(link.Take().empty()) << "no download running";
    Receive(22, {});
    EXPECT_EQ(CMiscVariables::m_iConfigPhase, 1);
    EXPECT_FALSE(Record(KIND_CHANNEL, 5).IsDefined());
    // A milestone is acknowledged with an empty frame 26 once phase 1 has begun. Its own content,
    // here 9, is not sent back.
    Receive(23, {9});
    EXPECT_EQ(link.Take(), (Frames{Frame(26, {})}));

    OpenLoginDialog();
    // Two bytes are a message count, low byte first: 0x2C and 0x01 give 300. The message also
    // steps the progress itself. The three-byte one after it has the wrong length for a count, so
    // it just steps the progress.
    Receive(31, {0x2C, 0x01});
    Receive(31, {0x10, 0x02, 0x00});
    EXPECT_EQ(services.log.Take(), (Calls{"LoginDialog()", "SetConfigMessageCount(300)", "LoginDialog()", "StepProgress()",
                                          "LoginDialog()", "StepProgress()"}));
}

TEST_F(ConfigMessagesTest, TheEndOfTheDownloadCompletesTheLoginOrLogsInByItself)
{
    CMiscVariables::m_iConfigPhase = 1;
    Receive(24, {0x00, 0x00});
    EXPECT_EQ(CMiscVariables::m_iConfigPhase, 2) << "also without a login dialog";

    OpenLoginDialog();
    // Logging in by itself needs the console's own intercom record, defined and enabled, under the
    // number in m_iConsoleId. The cases further down take away one of these conditions at a time.
    CMiscVariables::m_iConsoleId = 4;
    Intercom(4).SetDefined(true);
    Intercom(4).SetEnabled(true);
    services.log.Clear();
    // The first byte decides whether the configuration counts as complete: 7 does and 9 does not.
    // With 7, a third byte of 2 passes true to AutoLogin and 0 passes false.
    Receive(24, {0x07, 0x00, 0x02});
    EXPECT_EQ(services.log.Take(), (Calls{"LoginDialog()", "SetConfigurationComplete(1)", "AutoLogin(true, 0)"}));
    Receive(24, {0x07, 0x00, 0x00});
    EXPECT_EQ(services.log.Take(), (Calls{"LoginDialog()", "SetConfigurationComplete(1)", "AutoLogin(false, 0)"}));
    Receive(24, {0x09, 0x00});
    EXPECT_EQ(services.log.Take(), (Calls{"LoginDialog()", "SetConfigurationComplete(0)"}));

    // A disabled console, or one without its record, does not log in by itself.
    enableDisable.SetConsoleEnabled(4, 0);
    Receive(24, {0x07, 0x00, 0x02});
    EXPECT_EQ(services.log.Take(), (Calls{"LoginDialog()", "SetConfigurationComplete(1)"}));
    // Enabled again first, so that the missing record is the one reason left for not logging in.
    enableDisable.SetConsoleEnabled(4, 1);
    Intercom(4).SetDefined(false);
    Receive(24, {0x07, 0x00, 0x02});
    EXPECT_EQ(services.log.Take(), (Calls{"LoginDialog()", "SetConfigurationComplete(1)"}));

    test_util::LogCapture log;
    // Put back to 1 so that a message failing the length check can be seen to leave the phase
    // alone; a valid one would have moved it to 2.
    CMiscVariables::m_iConfigPhase = 1;
    Receive(24, {0x05});
    EXPECT_TRUE(log.contains("verify(cbyData.GetCount() >= 2) failure"));
    EXPECT_EQ(CMiscVariables::m_iConfigPhase, 1);
    EXPECT_TRUE(services.log.Take().empty());
}

TEST_F(ConfigMessagesTest, TheConsoleLearnsItsNumberAndTheProcessorsTexts)
{
    Receive(28, {0x05, 0x01});
    EXPECT_EQ(CMiscVariables::m_iConsoleId, 5);
    EXPECT_TRUE(CMiscVariables::m_bMasterConsole);
    Receive(28, {0x06, 0x00, 0x00});
    Receive(28, {0x24, 0x00});
    EXPECT_EQ(CMiscVariables::m_iConsoleId, 5) << "wrong length or a console beyond 35";

    Bytes software;
    // The literal is split after \xE9 because a hex escape takes in as many hex digits as follow,
    // and the digits 1234 would otherwise become part of it.
    for (char c : std::string("V4.12 build \xE9" "1234R07"))
        software.push_back(static_cast<std::uint8_t>(c));
    // The first 16 bytes are the software version and the next three the database revision. "V4.12
    // build " has 12 characters, the accented letter and "123" fill it to 16, "4R0" follows, and
    // the final 7 is dropped.
    Receive(38, software);
    EXPECT_EQ(CMiscVariables::m_csZurSoftwareVersion, "V4.12 build \u00E9123");
    EXPECT_EQ(CMiscVariables::m_csDatabaseRevision, "4R0");
    // 18 bytes are one short of the 16 + 3 needed, so the revision stays.
    Receive(38, Bytes(18, 'x'));
    EXPECT_EQ(CMiscVariables::m_csDatabaseRevision, "4R0");

    // The second text starts at byte 32 of the 48. The zero fill ends both texts after their last
    // letter.
    Bytes hardware(48, 0);
    const std::string first = "Audio box rev C", second = "serial 42";
    std::copy(first.begin(), first.end(), hardware.begin());
    std::copy(second.begin(), second.end(), hardware.begin() + 32);
    Receive(196, hardware);
    EXPECT_EQ(CMiscVariables::m_csYemHardwareText, "Audio box rev C");
    EXPECT_EQ(CMiscVariables::m_csYemHardwareText2, "serial 42");
    std::fill(hardware.begin() + 32, hardware.end(), 0xFF);
    // Changes the first text as well, so that the check can tell a message ignored as a whole from
    // one that loses just its second text.
    hardware[0] = 'X';
    Receive(196, hardware);
    EXPECT_EQ(CMiscVariables::m_csYemHardwareText, "Audio box rev C") << "a second text of 0xFF bytes";
}

TEST_F(ConfigMessagesTest, SenseStatesTickTheOpenTestsPage)
{
    Receive(195, {1, 0, 1, 0, 1, 0, 1, 0});
    EXPECT_EQ(services.log.Take(), (Calls{"SystemPreferences()"}));
    RecordingSystemPreferences preferences{services.log};
    services.shell.systemPreferencesAnswer = &preferences;
    // A byte of 0xFF means no report and leaves its box untouched. Here bytes 0, 1, 3 and 7 carry
    // a state, which is why exactly four boxes are set.
    Receive(195, {1, 0, 0xFF, 1, 0xFF, 0xFF, 0xFF, 0});
    EXPECT_EQ(services.log.Take(), (Calls{"SystemPreferences()", "SetSenseBox(1210, true)", "SetSenseBox(1239, false)",
                                          "SetSenseBox(1236, true)", "SetSenseBox(1237, false)"}));
    // Seven bytes are one too few. The message is dropped before the preferences page is even
    // looked up, hence the empty log.
    Receive(195, {1, 1, 1, 1, 1, 1, 1});
    EXPECT_TRUE(services.log.Take().empty());
}

TEST_F(ConfigMessagesTest, TheTimeSetsThePcClockAndTheClockFormat)
{
    RecordingActivityLog activityLog{services.log};
    RecordingPageHistory history{services.log};
    services.callerId.activityLogAnswer = &activityLog;
    services.paging.pageHistoryAnswer = &history;
    CMiscVariables::m_iTimeFormat = 0;

    // After the first flag come day, month, year with its low byte first, hour, minute, second and
    // the format. 0x1D is 29, and 0xE8 with 0x07 gives 0x07E8, which is 2024, a leap year. A
    // format of 1 reaches the two lists as UseTimeFormat(false).
    Receive(15, {0x01, 0x1D, 0x02, 0xE8, 0x07, 0x17, 0x3B, 0x3A, 0x01});
    ASSERT_EQ(clock.sets.size(), 1u);
    const platform::LocalTime& set = clock.sets[0];
    EXPECT_EQ(set.year, 2024);
    EXPECT_EQ(set.month, 2);
    EXPECT_EQ(set.day, 29);
    EXPECT_EQ(set.hour, 23);
    EXPECT_EQ(set.minute, 59);
    EXPECT_EQ(set.second, 58);
    EXPECT_EQ(set.millisecond, 456) << "the milliseconds are kept";
    EXPECT_TRUE(CMiscVariables::m_bTimeDatePageAllowed);
    EXPECT_EQ(CMiscVariables::m_iTimeFormat, 1);
    EXPECT_EQ(services.log.Take(), (Calls{"UpdateDateAndTimeBios()", "ActivityLog()", "UseTimeFormat(false)",
                                          "PageHistory()", "UseTimeFormat(false)", "LoginDialog()"}));

    // 2025 has no 29 February: the clock is kept, the rest applies.
    test_util::LogCapture log;
    // 0xE9 with 0x07 is 2025, so the date does not exist. One log record is expected, while the
    // page flag and the time format are still taken over.
    Receive(15, {0x00, 0x1D, 0x02, 0xE9, 0x07, 0x17, 0x3B, 0x3A, 0x00});
    EXPECT_EQ(clock.sets.size(), 1u);
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_FALSE(CMiscVariables::m_bTimeDatePageAllowed);
    EXPECT_EQ(CMiscVariables::m_iTimeFormat, 0);
    EXPECT_EQ(services.log.Take(), (Calls{"UpdateDateAndTimeBios()", "ActivityLog()", "UseTimeFormat(true)",
                                          "PageHistory()", "UseTimeFormat(true)", "LoginDialog()"}));

    // The setting off keeps the clock; an unchanged format reformats nothing.
    services.shell.updateDateAndTimeBiosAnswer = false;
    // The format byte is 0 and the format is already 0, so neither list is told. The same message
    // is repeated once the setting is on, and then the clock is set to 2013.
    Receive(15, {0x01, 0x0F, 0x06, 0xDD, 0x07, 0x08, 0x00, 0x00, 0x00});
    EXPECT_EQ(clock.sets.size(), 1u);
    EXPECT_EQ(services.log.Take(), (Calls{"UpdateDateAndTimeBios()", "LoginDialog()"}));
    services.shell.updateDateAndTimeBiosAnswer = true;
    Receive(15, {0x01, 0x0F, 0x06, 0xDD, 0x07, 0x08, 0x00, 0x00, 0x00});
    ASSERT_EQ(clock.sets.size(), 2u);
    EXPECT_EQ(clock.sets[1].year, 2013);
}

// What the fake setter of the system clock answers.
int g_clockSetAnswer = -EPERM;

// Handed to SystemPcClock as a plain function pointer, which cannot carry state, so its answer
// comes from the global. A test must set that before calling Set: 0 is success and a negative
// errno value is a refusal.
int FakeClockSetter(const platform::LocalTime&)
{
    return g_clockSetAnswer;
}

TEST(SystemPcClockTest, AClockThatMayNotBeSetIsLoggedOnceUntilASetSucceeds)
{
    SystemPcClock clock(&FakeClockSetter);
    const platform::LocalTime time{2013, 6, 15, 8, 0, 0, 0};
    test_util::LogCapture log;
    g_clockSetAnswer = -EPERM;
    // A refusal is expected to be logged on the first of the five calls and then kept quiet, since
    // time messages keep coming. A successful set ends the silence, so the next refusal is logged
    // again.
    for (int message = 0; message < 5; ++message)
        clock.Set(time);
    ASSERT_EQ(log.texts().size(), 1u) << "one record, not one a message";
    EXPECT_NE(log.texts()[0].find("may not set it"), std::string::npos) << log.texts()[0];

    g_clockSetAnswer = 0;
    clock.Set(time);
    EXPECT_EQ(log.texts().size(), 1u);
    g_clockSetAnswer = -EPERM;
    clock.Set(time);
    clock.Set(time);
    EXPECT_EQ(log.texts().size(), 2u) << "refused again after a success: told once more";
}

TEST_F(ConfigMessagesTest, GeneralOptionsSwitchTheCallDirectorAndTheFireAmplifierButtons)
{
    // Pairs of record kind and index. The fire amplifier option switches these six button records
    // together.
    const std::pair<int, int> fireButtons[] = {{169, 0}, {173, 0}, {173, 3}, {174, 0}, {174, 3}, {175, 0}};
    Receive(57, {0x01, 0x01, 0x2D, 0x01, 0x00, 0x01, 0x01});
    EXPECT_TRUE(Record(KIND_CALL_DIRECTOR, 0).IsEnabled());
    EXPECT_TRUE(CMiscVariables::m_bCallerIdAllChannels);
    EXPECT_EQ(CMiscVariables::m_byCallerIdDisplaySeconds, 45);
    EXPECT_TRUE(CMiscVariables::m_bConsoleEnableAllowed);
    EXPECT_FALSE(CMiscVariables::m_bChannelEnableAllowed);
    EXPECT_TRUE(FireAmpEnabled_G);
    EXPECT_TRUE(CMiscVariables::m_bSixteenLinkFrames);
    for (const auto& [kind, index] : fireButtons)
        EXPECT_TRUE(Record(kind, index).IsEnabled()) << kind << "/" << index;

    // This message is one byte shorter than the first and is still applied. Its 0x46, 70 seconds,
    // is refused by itself and 45 stays, while the other options change. 0x3C, 60 seconds, is
    // still accepted in the next message.
    Receive(57, {0x00, 0x00, 0x46, 0x00, 0x00, 0x00});
    EXPECT_EQ(CMiscVariables::m_byCallerIdDisplaySeconds, 45) << "70 seconds is too long";
    EXPECT_FALSE(Record(KIND_CALL_DIRECTOR, 0).IsEnabled());
    EXPECT_FALSE(FireAmpEnabled_G);
    EXPECT_FALSE(CMiscVariables::m_bSixteenLinkFrames);
    for (const auto& [kind, index] : fireButtons)
        EXPECT_FALSE(Record(kind, index).IsEnabled()) << kind << "/" << index;

    Receive(57, {0x00, 0x00, 0x3C, 0x00, 0x00, 0x02, 0x02});
    EXPECT_EQ(CMiscVariables::m_byCallerIdDisplaySeconds, 60);
    EXPECT_FALSE(FireAmpEnabled_G) << "the feature is on for 1 only";
    EXPECT_FALSE(CMiscVariables::m_bSixteenLinkFrames);
}

TEST_F(ConfigMessagesTest, PreprogrammedMultiSelectButtonsTakeTheirGroupAndSelection)
{
    // Two 16-bit masks, low byte first, and the selected button. Button 0 is in the first mask
    // only and gets state 2 with flag 0. Button 2 is in both, which gives 4 with flag 1, and being
    // selected raises it to 5. Button 1 is in neither and gets 0.
    Receive(82, {0x05, 0x00, 0x04, 0x00, 0x02});
    const std::tuple<int, int, int> expected[] = {{0, 2, 0}, {1, 0, 0}, {2, 5, 1}, {15, 0, 0}};
    for (const auto& [index, state, flag] : expected) {
        const auto& button = static_cast<const FBPpMSelDbase&>(Record(KIND_PP_MSEL, index));
        EXPECT_EQ(button.GetState(), state) << index;
        EXPECT_EQ(button.GetFlag(), flag) << index;
    }
    Calls refreshes;
    // Sixteen updates are expected, in index order and one for each button, even for those whose
    // state is 0.
    for (int i = 0; i < 16; ++i)
        refreshes.push_back("UpdatePageObjects(" + std::to_string(i) + ", 171, 3, -1)");
    EXPECT_EQ(services.log.Take(), refreshes);

    Receive(82, {0xFF, 0xFF, 0xFF, 0xFF, 0x02});
    for (int i = 0; i < 16; ++i) {
        const auto& button = static_cast<const FBPpMSelDbase&>(Record(KIND_PP_MSEL, i));
        EXPECT_EQ(button.GetState(), i == 2 ? 5 : 4) << i;
        EXPECT_EQ(button.GetFlag(), 1) << i;
    }
    services.log.Clear();
    // Zero masks would clear the buttons if they were applied. Button 0 still holding 4 shows that
    // the four-byte message was ignored whole.
    Receive(82, {0x00, 0x00, 0x00, 0x00});
    EXPECT_TRUE(services.log.Take().empty()) << "without the selection byte";
    EXPECT_EQ(Record(KIND_PP_MSEL, 0).GetState(), 4);
}

TEST(EnableDisableData, EverythingStartsEnabledAndOutOfRangeIsNever)
{
    EnableDisableData data;
    // The console comes first and the channel second. Valid consoles are 0 to 35 and valid
    // channels 0 to 127; outside these ranges the answer is 0, although the flags inside start at
    // 1.
    EXPECT_EQ(data.IsChannelEnabled(36, 0), 0);
    EXPECT_EQ(data.IsChannelEnabled(-1, 3), 0);
    EXPECT_EQ(data.IsChannelEnabled(0, 128), 0);
    EXPECT_EQ(data.IsChannelEnabled(35, 127), 1);
    EXPECT_EQ(data.IsConsoleEnabled(35), 1);
    EXPECT_EQ(data.IsConsoleEnabled(36), 0);
    EXPECT_EQ(data.IsConsoleEnabled(-1), 0);

    data.SetConsoleEnabled(3, 0);
    // Setting a console or channel just past the end must change nothing. The checks after it look
    // at neighbouring entries, such as channel 10 on console 4 and later channel 127, which have
    // to stay enabled.
    data.SetConsoleEnabled(36, 0);
    data.SetChannelEnabled(3, 10, 0);
    data.SetChannelEnabled(3, 128, 0);
    EXPECT_EQ(data.IsConsoleEnabled(3), 0);
    EXPECT_EQ(data.IsChannelEnabled(3, 10), 0);
    EXPECT_EQ(data.IsChannelEnabled(4, 10), 1);
    data.SetChannelEnabledOnAllConsoles(20, 0);
    data.SetChannelEnabledOnAllConsoles(128, 0);
    for (int console = 0; console < EnableDisableData::kConsoles; ++console)
        EXPECT_EQ(data.IsChannelEnabled(console, 20), 0) << console;
    EXPECT_EQ(data.IsChannelEnabled(0, 127), 1);
}

}  // namespace

}  // namespace config_messages_test
