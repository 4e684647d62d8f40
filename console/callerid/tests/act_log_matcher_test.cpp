// The activity log's matching of call reports and caller's reports into entries, on a fake of the
// window's lists: entries and their rows, serials, the channel timers, the emergency history,
// trimming, the caller-ID time-out and the PTT-ID rules.
#include "console/callerid/act_log_matcher.h"
#include "console/callerid/act_log_rules.h"
#include "console/callerid/callerid_strings.h"
#include "console/code/caller_id_display.h"
#include "console/link/msg.h"
#include "console/messages/dispatcher.h"
#include "console/messages/enable_disable_data.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_services.h"
#include "platform/message_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>

namespace act_log_matcher_test {

namespace {

using namespace act_log;

// Feeds call-on and call-off reports and caller-ID records to a matcher and checks what comes out:
// the pending entries, the rows of the fake lists, the queue for the day file and the timer calls
// recorded by the shell. At and Report build the inputs, and the fixture defines channel 9 and
// shows it as "Harbor" in global state that it takes down again afterwards. Times are arguments
// and the time-out handlers are called directly, so no test waits for a clock. Several tests
// depend on the order of their steps, because each report is matched against the entries that the
// earlier ones left behind.
constexpr int kChannel = 9;

// The four lists as rows of entries, the top first, and the day-file queue.
class FakeRows : public ActLogRows {
public:
    // Both insert methods push to the front, so front() is the row added last and back() the
    // oldest.
    std::array<std::deque<ActLogCallInfo>, kListCount> lists;
    // Entries are copied at the moment they are queued, so a test sees the state that would reach
    // the file, whatever happens to the pending entry later.
    std::vector<ActLogCallInfo> queued;
    // The answer of IsFileWriting; a test sets it to false to see that nothing is queued then.
    bool writing = true;
    std::vector<int> resorts;
    int resets = 0;

    void InsertCallOnRow(int list, const ActLogCallInfo& entry) override { lists[list].push_front(entry); }
    void InsertEntryRow(int list, const ActLogCallInfo& entry) override { lists[list].push_front(entry); }
    // Copies just the identity fields. The row's time off stays as it was, so a time off found in
    // a row came with its insertion or through UpdateTimeOffRows. A list without the row is left
    // alone.
    void UpdateIdentityRow(int list, const ActLogCallInfo& entry) override
    {
        if (ActLogCallInfo* row = Find(list, entry.m_channelIndex, entry.m_serial)) {
            row->m_callerId = entry.m_callerId;
            row->m_type = entry.m_type;
            row->m_callType = entry.m_callType;
            row->m_unitId = entry.m_unitId;
            row->m_emergencyNumber = entry.m_emergencyNumber;
        }
    }
    // Narrower than UpdateIdentityRow: the row keeps its caller ID, unit ID and emergency number.
    void UpdateTypeRow(int list, const ActLogCallInfo& entry) override
    {
        if (ActLogCallInfo* row = Find(list, entry.m_channelIndex, entry.m_serial)) {
            row->m_type = entry.m_type;
            row->m_callType = entry.m_callType;
        }
    }
    // Takes no list, because one entry can have rows in several; lists without a row for it are
    // passed over.
    void UpdateTimeOffRows(const ActLogCallInfo& entry) override
    {
        for (int list = 0; list < kListCount; ++list)
            if (ActLogCallInfo* row = Find(list, entry.m_channelIndex, entry.m_serial))
                row->m_timeOff = entry.m_timeOff;
    }
    // Channel and serial must both match; with no such row the list stays as it is.
    void DeleteEntryRow(int list, const std::string& channel, const std::string& serial) override
    {
        std::erase_if(lists[list], [&](const ActLogCallInfo& r) { return r.m_channelIndex == channel && r.m_serial == serial; });
    }
    void DeleteChannelRows(int list, const std::string& channel) override
    {
        std::erase_if(lists[list], [&](const ActLogCallInfo& r) { return r.m_channelIndex == channel; });
    }
    // An emergency number counts only together with its channel, so the same number on another
    // channel keeps its rows.
    void DeleteEmergencyRows(int list, const std::string& channel, const std::string& number) override
    {
        std::erase_if(lists[list], [&](const ActLogCallInfo& r) {
            return r.m_channelIndex == channel && r.m_emergencyNumber == number;
        });
    }
    // Changes rows and not the matcher's entries, so the two can differ: after a clear with a
    // parameter the rows hold call type 10 while the entry still holds 4.
    void SetEmergencyRowsType(int list, const std::string& channel, const std::string& number, const std::string& type,
                              const std::string& callType) override
    {
        for (ActLogCallInfo& r : lists[list]) {
            if (r.m_channelIndex == channel && r.m_emergencyNumber == number) {
                r.m_type = type;
                r.m_callType = callType;
            }
        }
    }
    void DeleteAllRows() override
    {
        for (auto& list : lists)
            list.clear();
    }
    // Reads the all-calls list alone. A serial whose row is gone from there counts as free, even
    // if another list still has a row with it.
    std::vector<std::string> ShownSerials() const override
    {
        std::vector<std::string> serials;
        for (const ActLogCallInfo& r : lists[kAllCalls])
            serials.push_back(r.m_serial);
        return serials;
    }
    void Resort(ResortWhen when) override { resorts.push_back(when); }
    void ResetSort() override { ++resets; }
    void RefreshDetail() override {}
    void RefreshDetail(int) override {}
    bool IsFileWriting() const override { return writing; }
    void QueueForFile(const ActLogCallInfo& entry) override { queued.push_back(entry); }

    // Searches from the top and returns null when there is no such row. The pointer goes into the
    // deque, so use it before rows are inserted or removed.
    ActLogCallInfo* Find(int list, const std::string& channel, const std::string& serial)
    {
        for (ActLogCallInfo& r : lists[list])
            if (r.m_channelIndex == channel && r.m_serial == serial)
                return &r;
        return nullptr;
    }
    // Top row first, so after three calls on the result reads "3", "2", "1".
    std::vector<std::string> Serials(int list) const
    {
        std::vector<std::string> serials;
        for (const ActLogCallInfo& r : lists[list])
            serials.push_back(r.m_serial);
        return serials;
    }
};

// One fixed date, so the tests differ in the time of day; the test that crosses midnight writes
// its dates out.
ActivityLogTime At(int hour, int minute, int second)
{
    return {2026, 3, 14, hour, minute, second};
}

// The parameter lands in the record's value byte and number is the emergency number. Call type and
// parameter are narrowed to a byte, so pass 0 to 255.
CallerIdDetectRecord Report(int callType, int parameter = 0, std::uint32_t unit = 42, std::uint16_t number = 0,
                            std::uint32_t format = 1)
{
    CallerIdDetectRecord record;
    record.channel = kChannel;
    // Puts the four bytes of the number at the start of the unit ID in the machine's own byte
    // order; on a little-endian machine 42 becomes 2A 00 00 00.
    std::memcpy(record.unitId.data(), &unit, sizeof unit);
    record.callType = static_cast<std::uint8_t>(callType);
    record.value = static_cast<std::uint8_t>(parameter);
    record.number = number;
    record.unitIdType = format;
    return record;
}

// The resource database, the strings and the console variables are global, so the constructor sets
// up a known state and the destructor clears it. The destructor also runs after a failed ASSERT,
// which keeps one test's changes from the next.
class ActLogMatcherTest : public ::testing::Test {
protected:
    ActLogMatcherTest()
    {
        ResetConsoleVariables();
        LoadConsoleStrings();
        LoadCallerIdStrings();
        LoadCallerIdDisplayStrings();
        // Must come before the first use of Channel(), which dereferences the record it looks up.
        SysResDb_G.BuildDefaultRecords();
        Channel().SetDefined(true);
        Channel().SetName("Harbor");
        // Makes the channel a shown one; without a view its reports reach no more than the
        // emergency history.
        Channel().AddView();
        // The enabling of a channel is set per console, so the test that disables channel 9 passes
        // this same id.
        CMiscVariables::m_iConsoleId = 3;
        // The global points at a member of the fixture, so the destructor has to reset it before
        // that member goes.
        pEnableDisableData_G = &enabled;
        services.shell.mainWindowAnswer = &mainWindow;
    }
    ~ActLogMatcherTest() override
    {
        pEnableDisableData_G = nullptr;
        // The trace test switches this on and relies on the reset here.
        ActivityLogTrace_G = 0;
        SysResDb_G.RemoveAllRecords();
        ResetConsoleVariables();
    }

    // Looks the record up anew each time and doesn't check for null, so call it only while the
    // default records exist.
    static ChannelObjectDbase& Channel()
    {
        return *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, kChannel));
    }
    // A conventional digital channel whose unit IDs come in format 4.
    static void MakePttIdChannel()
    {
        // With interface type and format set this way, a leading ID starts a timer and a call off
        // waits for the trailing ID instead of closing the entry.
        Channel().CurrentInterface().m_interfaceType = INTERFACE_CONVENTIONAL_DIGITAL;
        Channel().CurrentInterface().m_unitIdFormat = 4;
    }
    // The timer calls of the shell so far, taken out of the log.
    std::vector<std::string> TimerCalls()
    {
        std::vector<std::string> timers;
        // Take empties the whole log, calls other than timer calls included, so each use sees only
        // what was recorded since the last one.
        for (const std::string& call : services.log.Take())
            if (call.starts_with("SetTimer") || call.starts_with("KillTimer"))
                timers.push_back(call);
        return timers;
    }
    // The flag starts as false, so a true result was set by the matcher: the call on joined an
    // entry opened by a leading ID.
    void CallOn(const ActivityLogTime& time, bool* bound = nullptr)
    {
        bool out = false;
        matcher.OnCallDetect(kChannel, 1, time, out);
        if (bound)
            *bound = out;
    }
    void CallOff(const ActivityLogTime& time)
    {
        bool out = false;
        matcher.OnCallDetect(kChannel, 0, time, out);
    }

    RecordingServices services;
    platform::QueueMessageTarget mainWindow;
    EnableDisableData enabled;
    FakeRows rows;
    // Has to stand below rows: members are initialised in the order of declaration, and the
    // matcher is built on the lists.
    ActLogMatcher matcher{rows};
};

// The default interface has nothing to wait for after a call, so the call off closes and queues
// the entry with no timer. The one entry has two rows, in the all-calls list and in the unselect
// list, and both get the time off.
TEST_F(ActLogMatcherTest, ACallOnOpensAnEntryAndItsCallOffClosesItAtOnce)
{
    CallOn(At(10, 0, 0));
    ASSERT_EQ(matcher.Pending().size(), 1u);
    const ActLogCallInfo& entry = matcher.Pending().front();
    EXPECT_EQ(entry.m_serial, "1");
    EXPECT_EQ(entry.m_channelName, "Harbor");
    EXPECT_EQ(entry.m_callDetect, 1);
    EXPECT_EQ(entry.m_closed, 0);
    EXPECT_EQ(rows.Serials(kAllCalls), (std::vector<std::string>{"1"}));
    EXPECT_EQ(rows.Serials(kUnselect), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(rows.lists[kSelect].empty());
    EXPECT_TRUE(rows.lists[kEmergency].empty());

    CallOff(At(10, 0, 20));
    EXPECT_EQ(matcher.Pending().front().m_closed, 1);
    EXPECT_EQ(rows.lists[kAllCalls].front().m_timeOff.second, 20);
    EXPECT_EQ(rows.lists[kUnselect].front().m_timeOff.second, 20);
    ASSERT_EQ(rows.queued.size(), 1u);
    // The queued copy already has second 20, so the time off is set before the entry is queued.
    EXPECT_EQ(rows.queued[0].m_timeOff.second, 20);
    EXPECT_TRUE(TimerCalls().empty());
}

TEST_F(ActLogMatcherTest, ASelectedChannelsCallGoesToTheSelectList)
{
    // Set before the call on, since the choice between the select and unselect lists is made when
    // the row is inserted.
    Channel().m_selected = 1;
    CallOn(At(10, 0, 0));
    EXPECT_EQ(rows.Serials(kSelect), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(rows.lists[kUnselect].empty());
}

TEST_F(ActLogMatcherTest, AReportForAChannelNotShownOrDisabledMakesNoEntry)
{
    CallerIdDetectRecord elsewhere = Report(2);
    elsewhere.channel = 30;  // no record
    // The result is true although no entry is made, so it can't be read as "an entry was added".
    EXPECT_TRUE(matcher.OnCallerIDDetect(elsewhere, At(10, 0, 0)));

    enabled.SetChannelEnabled(CMiscVariables::m_iConsoleId, kChannel, 0);
    EXPECT_TRUE(matcher.OnCallerIDDetect(Report(2), At(10, 0, 0)));
    CallOn(At(10, 0, 1));  // a call-on asks only that the channel is shown
    EXPECT_EQ(matcher.Pending().size(), 1u);
    // The empty caller ID shows that the entry comes from the call on and that the disabled
    // channel's report left nothing behind.
    EXPECT_EQ(matcher.Pending().front().m_callerId, "");
}

// Follows one call through its four reports: the leading ID (parameter 1) opens the entry, the
// call on joins it, the call off starts the wait, and the trailing ID (parameter 3) of the same
// unit closes it.
TEST_F(ActLogMatcherTest, ALeadingIdBindsTheCallOnAndTheEqualTrailingIdClosesTheEntry)
{
    MakePttIdChannel();
    EXPECT_TRUE(matcher.OnCallerIDDetect(Report(2, 1), At(10, 0, 0)));
    ASSERT_EQ(matcher.Pending().size(), 1u);
    EXPECT_EQ(matcher.Pending().front().m_callerId, "M: 0042");
    EXPECT_EQ(matcher.Pending().front().m_leadingId, 1);
    // Killing before setting restarts a timer that may still run. Timer ids end in the channel
    // number: 7009 belongs to the leading ID of channel 9 and 1009 to its trailing ID.
    EXPECT_EQ(TimerCalls(), (std::vector<std::string>{"KillTimer(7009)", "SetTimer(7009, 2500)"}));

    bool bound = false;
    CallOn(At(10, 0, 1), &bound);
    EXPECT_TRUE(bound);
    EXPECT_EQ(matcher.Pending().size(), 1u);
    // The call on has arrived, so the lead timer is stopped; otherwise its time-out could end the
    // lead phase in the middle of the call.
    EXPECT_EQ(TimerCalls(), (std::vector<std::string>{"KillTimer(7009)"}));

    CallOff(At(10, 0, 20));
    EXPECT_EQ(TimerCalls(), (std::vector<std::string>{"KillTimer(1009)", "SetTimer(1009, 2500)"}));
    EXPECT_EQ(matcher.Pending().front().m_closed, 0) << "waits for the trailing ID";

    EXPECT_FALSE(matcher.OnCallerIDDetect(Report(2, 3), At(10, 0, 21)));
    // The trailing ID stops both timers of the channel, so no late time-out finds the entry.
    EXPECT_EQ(TimerCalls(), (std::vector<std::string>{"KillTimer(1009)", "KillTimer(7009)"}));
    EXPECT_EQ(matcher.Pending().front().m_closed, 1);
    EXPECT_EQ(matcher.Pending().front().m_trailingId, 1);
    EXPECT_EQ(rows.queued.size(), 1u);
}

TEST_F(ActLogMatcherTest, WithoutTheTrailingIdItsTimeoutClosesTheEntryAndSaysSo)
{
    MakePttIdChannel();
    matcher.OnCallerIDDetect(Report(2, 1), At(10, 0, 0));
    CallOn(At(10, 0, 1));
    CallOff(At(10, 0, 20));
    // Stands in for timer 1009 running out, which the recording shell doesn't do by itself.
    matcher.OnTrailTimeout(kChannel);
    EXPECT_EQ(matcher.Pending().front().m_closed, 1);
    // Two items go to the file: first the entry as it was, then a notice that has its own type
    // text.
    ASSERT_EQ(rows.queued.size(), 2u);
    EXPECT_EQ(rows.queued[0].m_type, matcher.Pending().front().m_type);
    EXPECT_EQ(rows.queued[1].m_type, "No Trailing PTT ID");
    matcher.OnTrailTimeout(kChannel);
    EXPECT_EQ(rows.queued.size(), 2u) << "a closed entry is not closed again";
}

TEST_F(ActLogMatcherTest, TheLeadTimeoutUnbindsTheNextCallOn)
{
    MakePttIdChannel();
    matcher.OnCallerIDDetect(Report(2, 1), At(10, 0, 0));
    ASSERT_EQ(matcher.Pending().size(), 1u);
    // Ends the lead phase while the entry is still open. The call on five seconds later then finds
    // nothing to join and opens a second entry.
    matcher.OnLeadTimeout(kChannel);
    EXPECT_EQ(matcher.Pending().front().m_leadPhaseOver, 1);
    bool bound = false;
    CallOn(At(10, 0, 5), &bound);
    EXPECT_FALSE(bound);
    ASSERT_EQ(matcher.Pending().size(), 2u);
    // New entries go to the front, so back() is the one the leading ID opened. The new call on
    // closes it, which queues the entry and the notice about its missing trailing ID.
    EXPECT_EQ(matcher.Pending().back().m_closed, 1) << "Close Opened Call";
    ASSERT_EQ(rows.queued.size(), 2u);
    EXPECT_EQ(rows.queued[1].m_type, "No Trailing PTT ID");
}

// The time-out is 3000 ms and the call went off at second 20. A call on at 23 is 3 s later, which
// is not beyond the time-out, so the entry goes on; one at 24 is 4 s later and opens a new entry.
TEST_F(ActLogMatcherTest, ACallOnWithinTheCallerIdTimeoutContinuesThePreviousCall)
{
    Channel().CurrentInterface().m_callerIdTimeout = 3000;
    CallOn(At(10, 0, 0));
    CallOff(At(10, 0, 20));
    // The trailing timer runs 1500 ms longer than the time-out: 3000 + 1500 = 4500.
    EXPECT_EQ(TimerCalls(), (std::vector<std::string>{"KillTimer(1009)", "SetTimer(1009, 4500)"}));
    CallOn(At(10, 0, 23));
    EXPECT_EQ(matcher.Pending().size(), 1u);
    CallOn(At(10, 0, 24));
    EXPECT_EQ(matcher.Pending().size(), 2u);
    EXPECT_EQ(matcher.Pending().back().m_closed, 1);
    // The two calls on together stopped the timer once and started none.
    EXPECT_EQ(TimerCalls(), (std::vector<std::string>{"KillTimer(1009)"}));
}

// The central processor's configuration of a channel (message 25, sub-type 0) whose unit-ID
// format is 2 and whose bytes 19-20 hold the time-out.
void ConfigureChannel(int channel, std::uint16_t timeout)
{
    std::vector<std::uint8_t> payload = {0, static_cast<std::uint8_t>(channel)};
    // Bytes 19 and 20 are counted in this block, without the sub-type and channel in front of it.
    // The high byte comes first: 5000 is 0x1388 and is sent as 0x13, 0x88.
    const std::vector<std::uint8_t> data = {0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0xFF, 0x01, 0x04, 0x00,
                                            0x00, 0x04, 0x02, 0x01, 0x00, 0x01, 0x02, 0x02, 0x00,
                                            static_cast<std::uint8_t>(timeout >> 8), static_cast<std::uint8_t>(timeout),
                                            0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    payload.insert(payload.end(), data.begin(), data.end());
    // Goes through the installed dispatcher, so InstallMessageDispatcher must have run before.
    Msg(25, payload).Dispatch();
}

TEST_F(ActLogMatcherTest, TheChannelConfigurationsTimeoutDecidesWhetherACallOnContinuesThePreviousCall)
{
    InstallMessageDispatcher();
    // 60001 is the first value above the limit, and it goes to a neighbouring channel so that
    // channel 9 stays free for the valid time-out.
    ConfigureChannel(kChannel + 1, 60001);
    const auto* other = static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, kChannel + 1));
    ASSERT_NE(other, nullptr);
    const unsigned none = other->CurrentInterface().m_callerIdTimeout;
    // Both 0 and 0xFFFF are accepted as "no time-out"; the test doesn't tie the code to one of
    // them.
    EXPECT_TRUE(none == 0 || none == 0xFFFF) << "above 60000: no time-out, " << none;
    ConfigureChannel(kChannel, 5000);
    // The dispatcher is global, so it is taken out as soon as both configurations are in.
    SetMsgDispatcher({});
    ASSERT_EQ(Channel().CurrentInterface().m_callerIdTimeout, 5000);
    Channel().SetDefined(true);
    Channel().SetName("Harbor");
    // Drops whatever the set-up recorded, so that TimerCalls starts with the calls below.
    services.log.Clear();

    CallOn(At(10, 0, 0));
    CallOff(At(10, 0, 20));
    EXPECT_EQ(TimerCalls(), (std::vector<std::string>{"KillTimer(1009)", "SetTimer(1009, 6500)"}))
        << "the trailing timer: time-out + 1500 ms";
    CallOn(At(10, 0, 23));
    EXPECT_EQ(matcher.Pending().size(), 1u) << "3 s after the time off: the same call";
    CallOff(At(10, 0, 30));
    CallOn(At(10, 0, 36));
    EXPECT_EQ(matcher.Pending().size(), 2u) << "6 s after the time off: a new call";
}

// Also crosses the end of a year, so the gap must be worked out from the full date. From 23:59:58
// to 00:00:01 is 3 s, equal to the 3000 ms and so not elapsed; 00:00:02 makes it 4 s. With a
// time-out of 0 a single second is enough.
TEST_F(ActLogMatcherTest, TheGapIsElapsedOnlyStrictlyAfterTheTimeout)
{
    ActLogCallInfo entry;
    entry.m_timeOff = {2026, 12, 31, 23, 59, 58};
    EXPECT_FALSE(ActLogMatcher::IsGapElapsed(3000, {2027, 1, 1, 0, 0, 1}, entry));
    EXPECT_TRUE(ActLogMatcher::IsGapElapsed(3000, {2027, 1, 1, 0, 0, 2}, entry));
    EXPECT_TRUE(ActLogMatcher::IsGapElapsed(0, {2026, 12, 31, 23, 59, 59}, entry));
}

// Two ways for a report to complete an entry: during the call, and after the call off but within
// the time-out. Both leave the number of entries unchanged.
TEST_F(ActLogMatcherTest, ACallerIdCompletesTheCallOnEntryInsteadOfAddingOne)
{
    Channel().CurrentInterface().m_callerIdTimeout = 3000;
    CallOn(At(10, 0, 0));
    EXPECT_TRUE(matcher.OnCallerIDDetect(Report(2), At(10, 0, 1)));
    ASSERT_EQ(matcher.Pending().size(), 1u);
    EXPECT_EQ(matcher.Pending().front().m_callerId, "M: 0042");
    EXPECT_EQ(rows.lists[kAllCalls].front().m_callerId, "M: 0042");
    EXPECT_EQ(rows.lists[kUnselect].front().m_callerId, "M: 0042");
    CallOff(At(10, 0, 20));
    // The caller is known already, so the call off closes the entry at once although a time-out of
    // 3000 ms is set.
    EXPECT_EQ(matcher.Pending().front().m_closed, 1);
    // A caller's report after the call, within the time-out: the entry is completed and closed.
    rows.queued.clear();
    // Forty seconds after the last time off, far beyond the 3 s, so this is a second entry.
    CallOn(At(10, 1, 0));
    CallOff(At(10, 1, 5));
    // One second after the time off at 10:01:05; the other unit number, 43, shows which report
    // filled the entry.
    matcher.OnCallerIDDetect(Report(2, 0, 43), At(10, 1, 6));
    EXPECT_EQ(matcher.Pending().size(), 2u);
    EXPECT_EQ(matcher.Pending().front().m_callerId, "M: 0043");
    EXPECT_EQ(matcher.Pending().front().m_closed, 1);
    // After the time-out a new entry.
    matcher.OnCallerIDDetect(Report(2, 0, 44), At(10, 1, 20));
    EXPECT_EQ(matcher.Pending().size(), 3u);
}

// An emergency is closed from the start and has rows in three lists. The acknowledgement and the
// clear carry the same number, 0x0A0B, and through it change the existing entry instead of adding
// one.
TEST_F(ActLogMatcherTest, AnEmergencyIsAcknowledgedAndCleared)
{
    EXPECT_TRUE(matcher.OnCallerIDDetect(Report(5, 0, 42, 0x0A0B), At(10, 0, 0)));
    EXPECT_EQ(rows.Serials(kAllCalls), (std::vector<std::string>{"1"}));
    EXPECT_EQ(rows.Serials(kEmergency), (std::vector<std::string>{"1"}));
    EXPECT_EQ(rows.Serials(kUnselect), (std::vector<std::string>{"1"}));
    EXPECT_EQ(matcher.Pending().front().m_closed, 1);
    ASSERT_EQ(Channel().m_emergencyEntries.size(), 1u);
    // The two bytes of the number differ, so a mix-up of their order would show here.
    EXPECT_EQ(Channel().m_emergencyEntries[0].m_sequence, 0x0A0B);
    rows.queued.clear();

    matcher.OnCallerIDDetect(Report(4, 0, 42, 0x0A0B), At(10, 0, 5));
    EXPECT_EQ(matcher.Pending().front().m_type, "Acked Emerg");
    EXPECT_EQ(rows.lists[kEmergency].front().m_callType, "4");
    EXPECT_EQ(ColorsOf(4, false), (RowColors{0xFF0000, 0xFFFFFF}));
    EXPECT_EQ(Channel().m_emergencyEntries[0].m_callType, 4);
    // The acknowledgement queues the entry again with its new type, although it was closed before.
    ASSERT_EQ(rows.queued.size(), 1u);
    EXPECT_EQ(rows.queued[0].m_type, "Acked Emerg");
    EXPECT_EQ(rows.queued[0].m_closed, 1);

    matcher.OnCallerIDDetect(Report(14, 0, 42, 0x0A0B), At(10, 0, 9));
    // A clear removes the row from the emergency list alone; the other two lists keep theirs with
    // the new type.
    EXPECT_TRUE(rows.lists[kEmergency].empty());
    EXPECT_EQ(matcher.Pending().front().m_type, "Clear Emerg");
    EXPECT_EQ(rows.lists[kAllCalls].front().m_type, "Clear Emerg");
    EXPECT_EQ(rows.lists[kUnselect].front().m_callType, "14");
    EXPECT_TRUE(Channel().m_emergencyEntries.empty());
}

TEST_F(ActLogMatcherTest, AClearWithAParameterOnlyWithdrawsTheAcknowledgement)
{
    matcher.OnCallerIDDetect(Report(5, 0, 42, 0x0A0B), At(10, 0, 0));
    matcher.OnCallerIDDetect(Report(4, 0, 42, 0x0A0B), At(10, 0, 5));
    rows.queued.clear();
    // Same call type 14 as a full clear; the parameter 1 makes the difference.
    matcher.OnCallerIDDetect(Report(14, 1, 42, 0x0A0B), At(10, 0, 9));
    for (const int list : {kAllCalls, kEmergency, kUnselect}) {
        ASSERT_EQ(rows.lists[list].size(), 1u) << list;
        // Only the call type of the rows changes, from 4 to 10; their text stays that of the
        // acknowledgement, and the emergency row isn't removed.
        EXPECT_EQ(rows.lists[list].front().m_callType, "10") << list;
        EXPECT_EQ(rows.lists[list].front().m_type, "Acked Emerg") << list;
    }
    EXPECT_EQ(matcher.Pending().front().m_callType, "4") << "the entry itself is untouched";
    EXPECT_TRUE(rows.queued.empty());
}

// The history belongs to the channel record and not to the lists, so it follows the
// acknowledgement and the clear even while no view shows the channel.
TEST_F(ActLogMatcherTest, AnEmergencyOnAChannelNotShownOnlyEntersTheHistory)
{
    Channel().RemoveView();
    EXPECT_TRUE(matcher.OnCallerIDDetect(Report(5, 0, 42, 7), At(10, 0, 0)));
    EXPECT_TRUE(matcher.Pending().empty());
    EXPECT_EQ(Channel().m_emergencyEntries.size(), 1u);
    matcher.OnCallerIDDetect(Report(4, 0, 42, 7), At(10, 0, 1));
    EXPECT_EQ(Channel().m_emergencyEntries[0].m_callType, 4);
    matcher.OnCallerIDDetect(Report(14, 0, 42, 7), At(10, 0, 2));
    EXPECT_TRUE(Channel().m_emergencyEntries.empty());
    EXPECT_TRUE(rows.queued.empty());
}

TEST_F(ActLogMatcherTest, ARestoredEmergencyIsAClosedEntryNeverInSelect)
{
    // A call on would now go to the select list, so the unselect row below shows that a restored
    // emergency ignores the selection.
    Channel().m_selected = 1;
    CallerIdDetectRecord emergency = Report(12, 0, 42, 3);
    // The history keeps the time in packed form; the checks of minute 30 and second 15 show that
    // it is unpacked again.
    Channel().AddEmergencyEntry(emergency, ActLogMatcher::PackTime(At(9, 30, 15)));
    matcher.RestoreChannelEntries(kChannel);
    ASSERT_EQ(matcher.Pending().size(), 1u);
    const ActLogCallInfo& entry = matcher.Pending().front();
    EXPECT_EQ(entry.m_closed, 1);
    EXPECT_EQ(entry.m_callType, "12");
    EXPECT_EQ(entry.m_emergencyNumber, "3");
    EXPECT_EQ(entry.m_timeOn.minute, 30);
    EXPECT_EQ(entry.m_timeOn.second, 15);
    EXPECT_EQ(rows.lists[kAllCalls].size(), 1u);
    EXPECT_EQ(rows.lists[kEmergency].size(), 1u);
    EXPECT_EQ(rows.lists[kUnselect].size(), 1u);
    EXPECT_TRUE(rows.lists[kSelect].empty());
    EXPECT_EQ(Channel().m_emergencyEntries.size(), 1u) << "the replay does not add to the history";
}

// The log holds 1000 entries. One more pushes out the oldest that is not an emergency, and where
// there is none the log grows past the limit and says so in the status bar.
TEST_F(ActLogMatcherTest, TheOldestEntryThatIsNoEmergencyIsTrimmed)
{
    // The oldest: a PTT ID, still open; then emergencies on another channel.
    matcher.OnCallerIDDetect(Report(2), At(9, 0, 0));
    auto& other = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 10));
    other.SetDefined(true);
    other.AddView();
    const auto emergency = [](int number) {
        CallerIdDetectRecord record = Report(5, 0, 42, static_cast<std::uint16_t>(number));
        record.channel = 10;
        return record;
    };
    // 999 emergencies and the first entry fill the log to exactly 1000, with nothing trimmed yet.
    for (int n = 0; n < 999; ++n)
        matcher.OnCallerIDDetect(emergency(n), At(9, 1, 0));
    ASSERT_EQ(matcher.Pending().size(), 1000u);
    rows.queued.clear();
    matcher.OnCallerIDDetect(emergency(1000), At(9, 2, 0));
    EXPECT_EQ(matcher.Pending().size(), 1000u);
    EXPECT_EQ(matcher.Pending().back().m_callType, "5");
    EXPECT_EQ(rows.lists[kAllCalls].size(), 1000u);
    // The trimmed entry loses its rows in both lists it stood in; "9" and "1" are its channel and
    // serial.
    EXPECT_EQ(rows.Find(kAllCalls, "9", "1"), nullptr);
    EXPECT_EQ(rows.Find(kUnselect, "9", "1"), nullptr);
    // The new emergency (closed at once) and the trimmed open call-on.
    ASSERT_EQ(rows.queued.size(), 2u);
    // The trimmed entry was still open, so it's queued as it goes, after the new emergency.
    EXPECT_EQ(rows.queued[1].m_serial, "1");
    EXPECT_TRUE(std::none_of(services.log.Calls().begin(), services.log.Calls().end(),
                             [](const std::string& c) { return c.starts_with("ShowStatusMessage"); }));

    // Full of emergencies: the entry stays and the status bar says so.
    matcher.OnCallerIDDetect(emergency(1001), At(9, 3, 0));
    // The log now holds emergencies only, so nothing can make room: 1000 + 1 = 1001.
    EXPECT_EQ(matcher.Pending().size(), 1001u);
    EXPECT_NE(std::find(services.log.Calls().begin(), services.log.Calls().end(),
                        "ShowStatusMessage(\"Activity Log : Full of Emergency\", false)"),
              services.log.Calls().end());
}

TEST_F(ActLogMatcherTest, SerialsWrapAndSkipTheShownOnes)
{
    CallOn(At(10, 0, 0));
    CallOn(At(10, 0, 1));
    CallOn(At(10, 0, 2));
    EXPECT_EQ(rows.Serials(kAllCalls), (std::vector<std::string>{"3", "2", "1"}));
    // Frees serial 3 in the one list that ShownSerials reads.
    rows.DeleteEntryRow(kAllCalls, "9", "3");

    // Serials 1 and 2 shown; the counter just below the wrap.
    matcher.SetSerialCounter(0xFFFE, false);
    // The counter steps from 0xFFFE to 65535, wraps to 0, passes over 1 and 2 because they are
    // shown, and stops at 3, which was freed above.
    EXPECT_EQ(matcher.NextSerialNumber(), 65535);
    EXPECT_EQ(matcher.NextSerialNumber(), 0);
    EXPECT_EQ(matcher.NextSerialNumber(), 3);
    EXPECT_EQ(matcher.NextSerialNumber(), 4);
}

// With all 65536 serials taken the search can't find a free one, so it has to end and give the
// next number, 17 + 1 = 18.
TEST_F(ActLogMatcherTest, WithEverySerialShownTheCounterMovesOnAllTheSame)
{
    // A fake that shows every serial.
    class AllShown : public FakeRows {
    public:
        std::vector<std::string> ShownSerials() const override
        {
            std::vector<std::string> serials;
            // An int can pass 0xFFFF and end the loop; a 16-bit counter would wrap and run on.
            for (int n = 0; n <= 0xFFFF; ++n)
                serials.push_back(std::to_string(n));
            return serials;
        }
    } full;
    ActLogMatcher crowded(full);
    crowded.SetSerialCounter(17, true);
    EXPECT_EQ(crowded.NextSerialNumber(), 18);
}

TEST_F(ActLogMatcherTest, CancellationsAndGroupCallsContinued)
{
    // A report of call type 27 goes to the day file alone, already closed, and leaves neither an
    // entry nor a row.
    EXPECT_TRUE(matcher.OnCallerIDDetect(Report(27), At(10, 0, 0)));
    EXPECT_TRUE(matcher.Pending().empty());
    for (const auto& list : rows.lists)
        EXPECT_TRUE(list.empty());
    ASSERT_EQ(rows.queued.size(), 1u);
    EXPECT_EQ(rows.queued[0].m_closed, 1);

    rows.writing = false;
    matcher.OnCallerIDDetect(Report(27), At(10, 0, 1));
    // Still the one from before: with file writing off the second report leaves no trace at all.
    EXPECT_EQ(rows.queued.size(), 1u);

    // The result is false here although an entry is made, the reverse of type 27.
    EXPECT_FALSE(matcher.OnCallerIDDetect(Report(29), At(10, 0, 2)));
    EXPECT_EQ(matcher.Pending().size(), 1u);
}

TEST_F(ActLogMatcherTest, RemovingAChannelQueuesItsOpenEntriesAndDropsItsRows)
{
    CallOn(At(10, 0, 0));
    // The call is still on. Its entry is closed and queued before it is dropped, so the file
    // doesn't lose it.
    matcher.RemoveChannelEntries(kChannel);
    EXPECT_TRUE(matcher.Pending().empty());
    for (const auto& list : rows.lists)
        EXPECT_TRUE(list.empty());
    ASSERT_EQ(rows.queued.size(), 1u);
    EXPECT_EQ(rows.queued[0].m_closed, 1);
}

TEST_F(ActLogMatcherTest, ClearAllQueuesOpenEntriesOnlyWhileWriting)
{
    CallOn(At(10, 0, 0));
    CallOff(At(10, 0, 1));  // closed: queued once
    // The first entry is closed and the default interface has no time-out, so this opens a second
    // one.
    CallOn(At(10, 0, 5));
    matcher.ClearAll();
    EXPECT_TRUE(matcher.Pending().empty());
    EXPECT_TRUE(rows.lists[kAllCalls].empty());
    // One from the call off and one from ClearAll, which queues the open entry and doesn't queue
    // the closed one again.
    EXPECT_EQ(rows.queued.size(), 2u);
    EXPECT_EQ(rows.resets, 1);
}

TEST_F(ActLogMatcherTest, TracesGoToTheEventLogOnlyWhileSwitchedOn)
{
    CallOn(At(10, 0, 0));
    const auto traces = [this] {
        int count = 0;
        // Take empties the log, so the search further down sees only what the call off recorded.
        for (const std::string& call : services.log.Take())
            count += call.starts_with("WriteEvent");
        return count;
    };
    EXPECT_EQ(traces(), 0);
    ActivityLogTrace_G = 1;
    CallOff(At(10, 0, 1));
    EXPECT_NE(std::find(services.log.Calls().begin(), services.log.Calls().end(), "WriteEvent(\"Call OFF\", \"Harbor-\")"),
              services.log.Calls().end());
}

}  // namespace

}  // namespace act_log_matcher_test
