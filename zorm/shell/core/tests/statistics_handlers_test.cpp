/*
 * Sends statistics reports as raw message bytes through Dispatch and checks the counters they
 * leave in the channel, line and console tables. The fixture provides a loaded system database, a
 * recording main frame and a statistics object with one resource of each kind defined. Defining a
 * resource creates no table entry; the first accepted report does, so the tests fetch an entry
 * only after a dispatch. A result of 1 means the report was handled, which includes being ignored,
 * and 0 means it was refused. Whole records are compared as tuples, so counters that must stay
 * unchanged are checked too.
 */
#include "zorm/shell/core/zur_statistics_handlers.h"

#include "zorm/shell/core/testing/recording_diagnostics.h"
#include "zorm/shell/core/testing/recording_frame.h"

#include "core_fixture.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/statistics_records.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace statistics_handlers_test {

namespace {

using core_test::Bytes;
using core_test::Dispatch;
using core_test::kClock;
using core_test::kPcClock;

// The defined resources of the statistics' copies.
constexpr std::uint8_t kChannel = 12;
constexpr std::uint8_t kLine = 5;
constexpr std::uint8_t kConsole = 3;

// A payload: the resource, then values least significant byte first.
class Payload {
public:
    explicit Payload(std::uint8_t index) : m_bytes{index} {}
    // The method chosen sets the width on the wire, not the size of the value: Word(300) appends
    // 0x2C, 0x01, and Long(300) appends the same two bytes and two zeros.
    Payload& Word(std::uint16_t value) { return Put(value, 2); }
    Payload& Long(std::uint32_t value) { return Put(value, 4); }
    Payload& Byte(std::uint8_t value) { return Put(value, 1); }
    // Lets a chained temporary go straight to Dispatch. The reference is to the member and dies
    // with the temporary at the end of the full expression, so bytes needed later must be copied
    // into a Bytes, as the line test does.
    operator const Bytes&() const { return m_bytes; }

private:
    Payload& Put(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes m_bytes;
};

auto ChannelFields(const ChannelStats& s)
{
    // The averages stand last, apart from the counters they are derived from. The tuples compare
    // value by value, so an expected tuple may hold plain ints where the record holds narrower
    // fields.
    return std::make_tuple(s.m_dwNumCalls, s.m_dwCallsTime, s.m_wLongestCall, s.m_dwNumPttCalls, s.m_dwPttCallsTime,
                           s.m_wLongestPttCall, s.m_wAvgCallTime, s.m_wAvgPttCallTime);
}

auto LineFields(const LineStats& s)
{
    // The first nine places follow the field order of message 101. The last four are not sent: the
    // handler derives the averages and the total from the nine.
    return std::make_tuple(s.m_dwAnsweredCalls, s.m_dwUnansweredCalls, s.m_dwIncCallsTime, s.m_dwRingTime,
                           s.m_wLongestIncCall, s.m_wLongestRing, s.m_dwOutCalls, s.m_dwOutCallsTime,
                           s.m_wLongestOutCall, s.m_wAvgIncCallTime, s.m_dwTotalIncCalls, s.m_wAvgRingTime,
                           s.m_wAvgOutCallTime);
}

// One call group of a dispatcher: count, time, longest, average.
auto Group(std::uint32_t count, std::uint32_t time, std::uint16_t longest, std::uint16_t average)
{
    // The parameter types convert both record fields and literals to one tuple type, the one that
    // the group functions of the console test return.
    return std::make_tuple(count, time, longest, average);
}

// A document whose system database is loaded, the recording main frame and the statistics with
// channel 12, line 5 and console 3 defined; the settings in the test's own folder.
class StatisticsHandlersTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on a loaded
    // database. The calls recorded while the document was made are dropped, and the resources are
    // defined last.
    void SetUp() override
    {
        frame.State().m_pConsoleTime = kClock;
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_TRUE(stats.HasStatistics());
        stats.ClearCalls();
        doc.ReallocSysDbase();
        doc.SyncSysDbaseWithAppDbase();
        ASSERT_TRUE(doc.IsSysDbaseLoaded());
        stats.DefineChannel(kChannel);
        stats.DefineLine(kLine);
        stats.DefineConsole(kConsole);
    }

    // A system database that defines no console is not loaded.
    void UnloadSystemDatabase()
    {
        // Resizing leaves a table without a defined console, which is what makes the database
        // count as not loaded. The fatal check ends only this helper, not the test that calls it.
        doc.GetDbase(0)->m_CslsAr.SetNumOfObjs(Dbase::kConsoles);
        ASSERT_FALSE(doc.IsSysDbaseLoaded());
    }

    // Members are built in this order and destroyed in reverse, so the document goes first while
    // the frame, the statistics object and the scratch folder still exist.
    core_test::CoreScratch scratch{kPcClock};
    RecordingFrame frame;
    RecordingDiagnostics stats;
    CZORMWinDoc doc;
};

TEST_F(StatisticsHandlersTest, ChannelReportsCountCallsAndPttCalls)
{
    // The full set carries no averages: 1000 over 4 calls must come out as 250, and the PTT group
    // with no calls must give 0 instead of dividing by 0.
    ASSERT_EQ(Dispatch(98, Payload(kChannel).Long(4).Long(1000).Word(400).Long(0).Long(0).Word(0)), 1);
    ASSERT_EQ(stats.ChannelEntries().size(), 1u);
    // The reference is kept across the later reports, which must therefore update the entry in
    // place. A rebuild of the table in between could leave it dangling.
    const ChannelStats& channel = stats.ChannelEntries()[0];
    EXPECT_EQ(ChannelFields(channel), std::make_tuple(4u, 1000u, 400, 0u, 0u, 0, 250, 0));

    // A single call adds to the totals: 1000 + 300 = 1300 over 5 calls gives 260, and the longest
    // stays 400 because 300 is shorter.
    ASSERT_EQ(Dispatch(99, Payload(kChannel).Word(300)), 1);
    EXPECT_EQ(ChannelFields(channel), std::make_tuple(5u, 1300u, 400, 0u, 0u, 0, 260, 0));
    // The duration is unsigned; a call of 0 counts and leaves the longest.
    ASSERT_EQ(Dispatch(99, Payload(kChannel).Word(0xFFFF)), 1);
    // Together the two calls bring the time to 1300 + 65535 = 66835 over 7 calls, an average of
    // 9547 after integer division. Reading 0xFFFF as -1 would lower the total instead.
    ASSERT_EQ(Dispatch(99, Payload(kChannel).Word(0)), 1);
    EXPECT_EQ(ChannelFields(channel), std::make_tuple(7u, 66835u, 0xFFFF, 0u, 0u, 0, 66835 / 7, 0));

    // PTT calls have their own group: 30 and 10 give 2 calls, 40 in total, longest 30 and average
    // 20, while the call fields before them keep their values.
    ASSERT_EQ(Dispatch(100, Payload(kChannel).Word(30)), 1);
    ASSERT_EQ(Dispatch(100, Payload(kChannel).Word(10)), 1);
    EXPECT_EQ(ChannelFields(channel), std::make_tuple(7u, 66835u, 0xFFFF, 2u, 40u, 30, 66835 / 7, 20));
    EXPECT_EQ(channel.m_strName, "Resource 12     ") << "the entry keeps its name";

    // A new full set replaces everything, the averages with it.
    ASSERT_EQ(Dispatch(98, Payload(kChannel).Long(0).Long(0).Word(0).Long(3).Long(100000).Word(9)), 1);
    EXPECT_EQ(ChannelFields(channel), std::make_tuple(0u, 0u, 0, 3u, 100000u, 9, 0, 33333));
}

TEST_F(StatisticsHandlersTest, LineReportsCountIncomingAndOutgoingCalls)
{
    const Bytes counters =
        Payload(kLine).Long(2).Long(2).Long(90).Long(40).Word(50).Word(15).Long(4).Long(100).Word(60);
    // The derived fields are 90 / 2 = 45 for answered calls, 2 + 2 = 4 incoming calls in total, 40
    // / 4 = 10 for ringing and 100 / 4 = 25 for outgoing calls. Ring time is shared among
    // unanswered calls as well.
    ASSERT_EQ(Dispatch(101, counters), 1);
    const LineStats& line = stats.LineEntries().at(0);
    EXPECT_EQ(LineFields(line), std::make_tuple(2u, 2u, 90u, 40u, 50, 15, 4u, 100u, 60, 45, 4u, 10, 25));

    struct Case {
        const char* name;
        std::uint16_t duration;
        std::uint16_t ring;
        std::uint8_t outcome;
        std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint16_t, std::uint16_t> after;
    };
    // Answered, unanswered, incoming time, ring time, longest incoming call, longest ring.
    const Case cases[] = {
        {"answered", 60, 20, 0, {3, 2, 150, 60, 60, 20}},
        {"unanswered: only the count and the ring", 70, 10, 1, {3, 3, 150, 70, 60, 20}},
        {"another outcome: only the ring time", 80, 99, 2, {3, 3, 150, 169, 60, 20}},
    };
    // The cases build on each other and on the full set above, so their order matters. The third
    // adds its ring of 99 to the ring time, 70 + 99 = 169, yet leaves the longest ring at 20 and
    // both counts alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Dispatch(102, Payload(kLine).Word(c.duration).Word(c.ring).Byte(c.outcome)), 1);
        EXPECT_EQ(std::make_tuple(line.m_dwAnsweredCalls, line.m_dwUnansweredCalls, line.m_dwIncCallsTime,
                                  line.m_dwRingTime, line.m_wLongestIncCall, line.m_wLongestRing),
                  c.after);
        // The averages must follow each report, even one that changes no count: ring time goes 60
        // / 5 = 12, then 70 / 6 = 11, then 169 / 6 = 28. The incoming average divides by answered
        // calls only, 150 / 3 = 50.
        const std::uint32_t total = line.m_dwAnsweredCalls + line.m_dwUnansweredCalls;
        EXPECT_EQ(line.m_dwTotalIncCalls, total);
        EXPECT_EQ(line.m_wAvgRingTime, line.m_dwRingTime / total);
        EXPECT_EQ(line.m_wAvgIncCallTime, line.m_dwIncCallsTime / line.m_dwAnsweredCalls);
    }

    ASSERT_EQ(Dispatch(103, Payload(kLine).Word(200)), 1);
    EXPECT_EQ(std::make_tuple(line.m_dwOutCalls, line.m_dwOutCallsTime, line.m_wLongestOutCall, line.m_wAvgOutCallTime),
              std::make_tuple(5u, 300u, 200, 60));
}

TEST_F(StatisticsHandlersTest, ConsoleReportsCountCallsAndTheBusyShare)
{
    // A full set with both periods 0: the sender's busy percentage is not taken.
    Payload counters(kConsole);
    // The four groups get the counts 10 to 13, so a group stored in the wrong place shows up. With
    // a time of 100 each, the first averages 10 and the fourth 100 / 13 = 7.
    for (int group = 0; group < 4; ++group)
        counters.Long(10u + static_cast<std::uint32_t>(group)).Long(100).Word(20);
    counters.Long(0).Long(0).Long(77);
    ASSERT_EQ(Dispatch(104, counters), 1);
    const DispatcherStats& console = stats.ConsoleEntries().at(0);
    EXPECT_EQ(console.m_dwPercentBusy, 0u);
    EXPECT_EQ(Group(console.m_dwSelIncCalls, console.m_dwSelIncCallsTime, console.m_wLongestSelIncCall,
                    console.m_wAvgSelIncCall),
              Group(10, 100, 20, 10));
    EXPECT_EQ(Group(console.m_dwCallDirCalls, console.m_dwCallDirTime, console.m_wLongestCallDir,
                    console.m_wAvgCallDirTime),
              Group(13, 100, 20, 7));

    // Messages 109 and 110 add to the busy and the idle period. Busy 30 with idle 0 is 100
    // percent; idle 90 then makes it 30 of 120, which is 25.
    ASSERT_EQ(Dispatch(109, Payload(kConsole).Long(30)), 1);
    EXPECT_EQ(console.m_dwPercentBusy, 100u);
    ASSERT_EQ(Dispatch(110, Payload(kConsole).Long(90)), 1);
    EXPECT_EQ(std::make_tuple(console.m_dwBusyPeriod, console.m_dwIdlePeriod, console.m_dwPercentBusy),
              std::make_tuple(30u, 90u, 25u));
    // Periods whose sum wraps to 0 give 0, not a division by 0.
    ASSERT_EQ(Dispatch(109, Payload(kConsole).Long(0x80000000u - 30)), 1);
    // Each period now stands at 0x80000000, and their 32-bit sum is 0. The divisor must be tested
    // after the addition, as neither period is 0 by itself.
    ASSERT_EQ(Dispatch(110, Payload(kConsole).Long(0x80000000u - 90)), 1);
    EXPECT_EQ(console.m_dwPercentBusy, 0u);

    // Each call report goes to its own group.
    struct Case {
        std::uint8_t type;
        std::function<std::tuple<std::uint32_t, std::uint32_t, std::uint16_t, std::uint16_t>(const DispatcherStats&)>
            group;
    };
    const Case cases[] = {
        {105, [](const DispatcherStats& s) {
             return Group(s.m_dwSelIncCalls, s.m_dwSelIncCallsTime, s.m_wLongestSelIncCall, s.m_wAvgSelIncCall);
         }},
        {106, [](const DispatcherStats& s) {
             return Group(s.m_dwPtts, s.m_dwPttTime, s.m_wLongestPtt, s.m_wAvgPttTime);
         }},
        {107, [](const DispatcherStats& s) {
             return Group(s.m_dwPhoneIcCalls, s.m_dwPhoneIcCallsTime, s.m_wLongestPhoneIcCall, s.m_wAvgPhoneIcCall);
         }},
        {108, [](const DispatcherStats& s) {
             return Group(s.m_dwCallDirCalls, s.m_dwCallDirTime, s.m_wLongestCallDir, s.m_wAvgCallDirTime);
         }},
    };
    // A full set of zeros clears the four groups, so the loop below can expect the same numbers
    // from each of them.
    ASSERT_EQ(Dispatch(104, Payload(kConsole).Long(0).Long(0).Word(0).Long(0).Long(0).Word(0).Long(0).Long(0).Word(0)
                                .Long(0).Long(0).Word(0).Long(0).Long(0).Long(0)),
              1);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        // Two reports tell the longest from the latest: 50 then 40 gives 2 calls, time 90, longest
        // 50 and average 45.
        ASSERT_EQ(Dispatch(c.type, Payload(kConsole).Word(50)), 1);
        ASSERT_EQ(Dispatch(c.type, Payload(kConsole).Word(40)), 1);
        EXPECT_EQ(c.group(console), Group(2, 90, 50, 45));
    }
    // Each report changed only its own group.
    EXPECT_EQ(console.m_dwSelIncCalls + console.m_dwPtts + console.m_dwPhoneIcCalls + console.m_dwCallDirCalls, 8u);
}

TEST_F(StatisticsHandlersTest, ReportsWithoutARecordChangeNothing)
{
    // One valid report for each table creates the entry that the snapshot reads at index 0, and
    // gives it values that a stray report would disturb.
    ASSERT_EQ(Dispatch(99, Payload(kChannel).Word(5)), 1);
    ASSERT_EQ(Dispatch(102, Payload(kLine).Word(5).Word(5).Byte(0)), 1);
    ASSERT_EQ(Dispatch(109, Payload(kConsole).Long(5)), 1);
    const auto snapshot = [&] {
        return std::make_tuple(stats.ChannelEntries().size(), ChannelFields(stats.ChannelEntries()[0]),
                               stats.LineEntries().size(), LineFields(stats.LineEntries()[0]),
                               stats.ConsoleEntries().size(), stats.ConsoleEntries()[0].m_dwBusyPeriod);
    };
    const auto before = snapshot();

    struct Case {
        const char* name;
        std::uint8_t type;
        Bytes payload;
    };
    const Case cases[] = {
        {"undefined channel", 99, Payload(13).Word(5)},
        {"channel 128", 99, Payload(128).Word(5)},
        {"channel 140 (12 with bit 7)", 100, Payload(140).Word(5)},
        {"undefined line", 103, Payload(6).Word(5)},
        {"line 72", 103, Payload(72).Word(5)},
        {"undefined console", 109, Payload(4).Long(5)},
        {"console 36", 110, Payload(36).Long(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_util::LogCapture log;
        // An unknown resource is no error to the sender: the result is 1 and the tables keep both
        // size and contents. Number 140 must not be masked down to the defined channel 12.
        EXPECT_EQ(Dispatch(c.type, c.payload), 1);
        EXPECT_EQ(snapshot(), before);
    }

    // Before the system database is loaded the reports are ignored.
    UnloadSystemDatabase();
    EXPECT_EQ(Dispatch(99, Payload(kChannel).Word(5)), 1);
    // All 53 bytes that message 104 needs are there, and the first names the defined console, so
    // only the unloaded database can be why nothing changes.
    EXPECT_EQ(Dispatch(104, Bytes(53, kConsole)), 1);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(StatisticsHandlersTest, ReportsAreRefusedWithoutPayloadDocumentOrStatistics)
{
    // The shortest payload of each report, one byte short.
    const std::pair<std::uint8_t, int> shortest[] = {
        {97, 8},  {98, 21}, {99, 3},  {100, 3}, {101, 31}, {102, 6}, {103, 3},
        {104, 53}, {105, 3}, {106, 3}, {107, 3}, {108, 3},  {109, 5}, {110, 5},
    };
    for (const auto& [type, size] : shortest) {
        // The resource byte names a defined resource, so the length alone can cause the refusal.
        // The shortest entry is 3, which leaves at least 2 bytes and makes index 0 valid.
        Bytes payload(static_cast<std::size_t>(size - 1), 1);
        payload[0] = type <= 100 ? kChannel : type <= 103 ? kLine : kConsole;
        test_util::LogCapture log;
        EXPECT_EQ(Dispatch(type, payload), 0) << int(type);
        EXPECT_TRUE(log.contains("too short")) << int(type);
    }
    EXPECT_TRUE(stats.ChannelEntries().empty());
    EXPECT_TRUE(stats.LineEntries().empty());
    EXPECT_TRUE(stats.ConsoleEntries().empty());
    EXPECT_TRUE(stats.Calls().empty());

    // A missing statistics object or document gives 0, unlike an unloaded database, which gives 1.
    // Each is taken away alone, so that the refusal has one cause.
    stats.SetStatistics(false);
    EXPECT_EQ(Dispatch(99, Payload(kChannel).Word(5)), 0);
    EXPECT_EQ(Dispatch(110, Payload(kConsole).Long(5)), 0);
    stats.SetStatistics(true);
    frame.State().m_pDoc = nullptr;
    {
        test_util::LogCapture log;
        EXPECT_EQ(Dispatch(101, Bytes(31, kLine)), 0);
        EXPECT_TRUE(log.contains("verify(doc) failure"));
    }
    frame.State().m_pDoc = &doc;
    EXPECT_TRUE(stats.ChannelEntries().empty());
    EXPECT_TRUE(stats.LineEntries().empty());
    EXPECT_TRUE(stats.ConsoleEntries().empty());
}

// Message 97: the resource byte, six unused bytes and the new-period byte.
Bytes PeriodStart(std::uint8_t newPeriod)
{
    // The nines show that the unused bytes have no influence. The length of 8 is the minimum for
    // message 97.
    return {0, 9, 9, 9, 9, 9, 9, newPeriod};
}

TEST_F(StatisticsHandlersTest, ANewPeriodRebuildsTheTablesAndKeepsItsTime)
{
    ASSERT_EQ(Dispatch(99, Payload(kChannel).Word(5)), 1);
    // The new definition alone adds no entry. Only the rebuild brings in channel 40 beside channel
    // 12, whose one counted call it sets back to 0.
    stats.DefineChannel(40);
    stats.ClearCalls();

    // Another value of the byte changes nothing.
    ASSERT_EQ(Dispatch(97, PeriodStart(2)), 1);
    EXPECT_TRUE(stats.Calls().empty());
    EXPECT_EQ(sZORMSettings.lastStatsPeriod, 0);

    ASSERT_EQ(Dispatch(97, PeriodStart(1)), 1);
    EXPECT_EQ(stats.Calls(), std::vector<std::string>{"rebuild"});
    ASSERT_EQ(stats.ChannelEntries().size(), 2u) << "every defined channel, zeroed";
    EXPECT_EQ(stats.ChannelEntries()[0].m_dwNumCalls, 0u);
    EXPECT_EQ(sZORMSettings.lastStatsPeriod, kClock);
    EXPECT_NE(test_util::read_file(scratch / "ZORMStats.INI").find("Last Stats Period = " + std::to_string(kClock)),
              std::string::npos);

    // Without the main frame clock the PC's; without the statistics object no rebuild; without the
    // parser the failure is logged.
    frame.State().m_pConsoleTime.reset();
    stats.SetStatistics(false);
    stats.ClearCalls();
    g_pConfigParser = nullptr;
    {
        test_util::LogCapture log;
        ASSERT_EQ(Dispatch(97, PeriodStart(1)), 1);
        EXPECT_TRUE(log.contains("Assertion failure: g_pConfigParser->save_stats_settings(sZORMSettings)"));
    }
    // The failed save does not undo the new time, which stays in the settings in memory.
    EXPECT_EQ(sZORMSettings.lastStatsPeriod, kPcClock);
    EXPECT_TRUE(stats.Calls().empty());

    // Before the system database is loaded nothing happens; without the main window it is refused.
    UnloadSystemDatabase();
    sZORMSettings.lastStatsPeriod = 0;
    ASSERT_EQ(Dispatch(97, PeriodStart(1)), 1);
    EXPECT_EQ(sZORMSettings.lastStatsPeriod, 0);
    // The database is loaded again, so the missing main window is the only reason left for the
    // refusal below.
    doc.SyncSysDbaseWithAppDbase();
    ZormFrame::SetServices(nullptr);
    {
        test_util::LogCapture log;
        EXPECT_EQ(Dispatch(97, PeriodStart(1)), 0);
    }
    ZormFrame::SetServices(&frame);
    EXPECT_EQ(sZORMSettings.lastStatsPeriod, 0);
}

}  // namespace

}  // namespace statistics_handlers_test
