/*
 * Feeds network status, circuit, version and hardware-id reports to the status holders and checks
 * what they keep, what the views are told and when the alarm changes. Some tests build a holder
 * and hand it a raw frame; the others go through Dispatch, where the document creates its holders
 * on demand and passes results to the alarm manager and the main frame. The recording frame lists
 * view messages and alarm states in order, so tests clear that list just before the step they
 * examine. There is no link, so a status request shows up as a logged failure.
 */
#include "zorm/shell/core/status_monitors.h"

#include "core_fixture.h"
#include "testing/log_capture.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace status_monitors_test {

namespace {

using core_test::Bytes;
using core_test::Dispatch;
using core_test::Frame;

constexpr const char* kRequestNotSent = "frame of type 64 not sent";

// The network status requests that could not go out, there being no link.
int RequestsSent(const test_util::LogCapture& log)
{
    // Counts log lines, so it gives the number of attempts made while the capture exists. It
    // depends on the link being null, as the fixture sets it.
    const std::vector<std::string> texts = log.texts();
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find(kRequestNotSent) != std::string::npos;
    }));
}

// A console table with the given consoles defined; `prepare` fits out each of them.
std::unique_ptr<DbRArray<DbConsole>> ConsoleTable(const std::vector<int>& defined,
                                                  const std::function<void(DbConsole&)>& prepare = {})
{
    // The table gets its full size first, so a listed console keeps its own index and the places
    // between stay undefined. The list {4} gives one defined console at index 4, not at 0.
    auto table = std::make_unique<DbRArray<DbConsole>>();
    table->SetNumOfObjs(Dbase::kConsoles);
    for (const int index : defined) {
        DbConsole console;
        console.m_bIsDefined = true;
        if (prepare)
            prepare(console);
        table->SetAt(static_cast<std::uint32_t>(index), console);
    }
    return table;
}

// The texts of a 56 frame's hardware-id (16 bytes) and serial (32 bytes).
Bytes IdTexts(const std::string& id, const std::string& serial)
{
    // The fields are filled up with zeros. The id must fit in 16 bytes and the serial in 32,
    // because the copies do not check: a longer id would be overwritten from byte 16 on by the
    // serial.
    Bytes texts(48, 0);
    std::copy(id.begin(), id.end(), texts.begin());
    std::copy(serial.begin(), serial.end(), texts.begin() + 16);
    return texts;
}

// The head is taken by value, so a named argument such as the versions of a later test stays
// unchanged and can be used again.
Bytes Concat(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A document whose change log writes into the test's own folder, a recording main frame whose
// clock runs, no link, and a silent alarm.
class StatusMonitorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sZORMSettings.alarmType = 0;
        // Without a link a request fails at once and leaves its line in the log, which is what
        // RequestsSent counts.
        CommMsg::SetLink(nullptr);
        frame.State().m_pConsoleTime = core_test::kClock;
        ASSERT_TRUE(doc.OnNewDocument());
    }

    // A system database that defines these consoles, taken by the document as after a download.
    void LoadSystemConsoles(const std::vector<int>& defined)
    {
        // The order counts: the database must exist before its console table can be replaced, and
        // the reinitialisation must come last because it makes the holders from that table.
        doc.ReallocSysDbase();
        doc.GetDbase(0)->m_CslsAr = *ConsoleTable(defined);
        doc.ReinitialiseState(false);
        ASSERT_NE(doc.GetHardwareStatus(), nullptr);
    }
    bool Called(const std::string& call) const { return core_test::Called(frame, call); }
    std::vector<std::string> LogTexts() const { return core_test::LogTexts(frame); }

    core_test::CoreScratch scratch;
    RecordingFrame frame;
    CZORMWinDoc doc;
};

TEST_F(StatusMonitorsTest, ANetworkStatusByteIsOkByTheNumberOfDefinedConsoles)
{
    struct Case {
        std::vector<int> defined;
        Bytes statuses;
        std::vector<bool> ok;
    };
    // The high nibble must be 3, so 0x27 and 0x17 fail. The low three bits are links, and the
    // number needed grows with the consoles defined: with three, 0x35 lacks one and fails; with
    // one, bit 2 is enough, so 0x34 passes and 0x33 does not; with none, 0x30 passes. Only the
    // number counts: with console 4 alone defined, console 0 is judged by the same rule.
    const Case cases[] = {
        {{0, 1, 2}, {0x37, 0x35, 0x3F}, {true, false, true}},
        {{0, 1, 2}, {0x33, 0x34, 0x27}, {false, false, false}},
        {{4}, {0x35, 0x34, 0x33, 0x17, 0x37}, {true, true, false, false, true}},
        {{}, {0x30, 0x17}, {true, false}},
    };
    for (const Case& c : cases) {
        NetworkStatus status;
        status.SetConsoles(ConsoleTable(c.defined));
        // This local is the raw message and hides the fixture's main frame of the same name inside
        // the loop.
        const Bytes frame = Frame(64, c.statuses);
        status.OnStatus(frame.data(), static_cast<int>(frame.size()));
        for (std::size_t i = 0; i < c.ok.size(); ++i)
            EXPECT_EQ(status.IsConsoleOk(static_cast<int>(i)), c.ok[i])
                << "status " << std::hex << int(c.statuses[i]) << " with " << std::dec << c.defined.size()
                << " consoles defined";
    }

    NetworkStatus status;
    status.SetConsoles(ConsoleTable({0, 1}));
    const Bytes frame = Frame(64, {0x25});
    // The byte 0x25 splits into mode 2 and the bits 1, 0, 1. Only one status is sent for two
    // consoles, so console 1 keeps its initial mode 3, and a number beyond the table, 36, reads as
    // OK.
    status.OnStatus(frame.data(), static_cast<int>(frame.size()));
    EXPECT_EQ(status.GetEntry(0).mode, 2);
    EXPECT_EQ(status.GetEntry(0).links, (std::array<int, 3>{1, 0, 1}));
    EXPECT_EQ(status.GetEntry(1).mode, 3) << "a console without a byte keeps its entry";
    EXPECT_TRUE(status.IsConsoleOk(36));
}

TEST_F(StatusMonitorsTest, TheNetworkHolderAsksForTheStatusEveryTenSecondsWhileItLives)
{
    {
        // The holder starts the timer when it is made and stops it when the scope ends; a period
        // of -1 then stands for no timer. The handler is static and is called here by hand instead
        // of waiting for the timer.
        NetworkStatus status;
        EXPECT_EQ(frame.TimerPeriod(NetworkStatus::kRequestTimer), 10000);
        test_util::LogCapture log;
        NetworkStatus::OnRequestTimer();
        EXPECT_EQ(RequestsSent(log), 1);
        EXPECT_TRUE(log.contains("Assertion failure: msg.SendToZur()"));
    }
    EXPECT_EQ(frame.TimerPeriod(NetworkStatus::kRequestTimer), -1);
}

TEST_F(StatusMonitorsTest, ANetworkReportWakesTheStatusViews)
{
    frame.OpenView(kNetworkStatusView);
    frame.OpenView(kHardwareStatusView);
    frame.ClearCalls();
    ASSERT_EQ(doc.GetNetworkStatus(), nullptr);
    // This first report also makes the holder. The hardware view is told as well, since the
    // network is part of a console's state; 252 in the place of a console number makes it look
    // again at its selection.
    ASSERT_EQ(Dispatch(64, {0x37}), 1);

    ASSERT_NE(doc.GetNetworkStatus(), nullptr);
    EXPECT_NE(doc.GetNetworkStatus()->GetConsoles(), nullptr) << "made with the system database's consoles";
    EXPECT_EQ(frame.TimerPeriod(NetworkStatus::kRequestTimer), 10000);
    EXPECT_EQ(frame.Calls(), (std::vector<std::string>{"first FViewNetworkStatus 0x8018 0 0",
                                                       "first FViewHardwareStatus 0x8019 0 252",
                                                       "first FViewHardwareStatus 0x8018 0 0"}));
}

TEST_F(StatusMonitorsTest, CircuitReportsSetTheSlotsAndTheAlarm)
{
    LoadSystemConsoles({2});
    frame.OpenView(kHardwareStatusView);
    HardwareStatus& status = *doc.GetHardwareStatus();
    AlarmManager& alarm = doc.GetAlarmManager();

    // Central processor circuit 3 does not apply: shown, and no fault.
    ASSERT_EQ(Dispatch(80, {0x02, 0x05, 0x01, 0x35, 0x1E, 0x0F, 0x09}), 1);
    EXPECT_EQ(status.GetSlot(2, 39).text, "N/A");
    EXPECT_EQ(status.GetSlot(2, 39).status, 5);
    EXPECT_EQ(status.ConsoleFlag(2), 1);
    EXPECT_EQ(alarm.GetState(), AlarmManager::kAlarmOff);

    frame.ClearCalls();
    // Two entries of four bytes follow the count. The second, 0x11, is circuit 1 with status 1:
    // slot 37, at 09:15:30. That single fault clears the console's flag and raises the alarm,
    // although circuit 3 still does not apply.
    ASSERT_EQ(Dispatch(80, {0x02, 0x05, 0x02, 0x35, 0x1E, 0x0F, 0x09, 0x11, 0x1E, 0x0F, 0x09}), 1);
    EXPECT_EQ(status.GetSlot(2, 39).text, "N/A");
    EXPECT_EQ(status.GetSlot(2, 37).text, "09:15:30  ");
    EXPECT_EQ(status.GetSlot(2, 37).status, 1);
    EXPECT_EQ(status.ConsoleFlag(2), 0);
    EXPECT_FALSE(alarm.IsConsoleOk(2));
    EXPECT_EQ(alarm.GetState(), AlarmManager::kAlarmOn);
    // The network of every console is still OK: no look at the current selection.
    EXPECT_EQ(frame.Calls(), (std::vector<std::string>{"alarm state 0", "first FViewHardwareStatus 0x8019 0 2"}));

    // The circuit passes again: the console is OK and the alarm ends.
    ASSERT_EQ(Dispatch(80, {0x02, 0x05, 0x01, 0x10, 0x00, 0x10, 0x09}), 1);
    EXPECT_EQ(status.ConsoleFlag(2), 1);
    EXPECT_EQ(alarm.GetState(), AlarmManager::kAlarmOff);
}

TEST_F(StatusMonitorsTest, EachBoardKeepsItsCircuitsInItsOwnSlots)
{
    struct Case {
        int board;
        std::uint8_t entry;  // circuit and status
        int slot;            // -1: ignored
        const char* text;
        int flag;
    };
    // The first slots are 0, 12 and 24 for boards 1 to 3, 36 for board 5 and 47 for board 0, so
    // 0xD5 on board 0 is 47 + 13 = 60. Circuits past a board's end, such as 11 on board 5, are
    // ignored instead of running into the next board. Status 5 reads N/A on boards 0 and 5 but is
    // a fault on board 2; 0 and 6 are no fault.
    const Case cases[] = {
        {5, 0x35, 39, "N/A", 1},          {5, 0xA1, 46, "13:02:01  ", 0}, {0, 0xD5, 60, "N/A", 1},
        {0, 0x06, 47, "13:02:01  ", 1},   {0, 0x02, 47, "13:02:01  ", 0}, {2, 0x45, 16, "13:02:01  ", 0},
        {1, 0xB0, 11, "13:02:01  ", 1},   {3, 0x04, 24, "13:02:01  ", 0}, {5, 0xB1, -1, "", 1},
        {0, 0xE1, -1, "", 1},             {1, 0xC1, -1, "", 1},           {4, 0x01, -1, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("board " + std::to_string(c.board) + " entry " + std::to_string(c.entry));
        HardwareStatus status;
        const Bytes frame = Frame(80, {0x07, static_cast<std::uint8_t>(c.board), 0x01, c.entry, 0x01, 0x02, 0x0D});
        status.OnCircuitStatus(frame.data(), static_cast<int>(frame.size()), false);
        // Each slot is checked, so a write to a wrong one is caught as well. A slot without a
        // report keeps status 6 and an empty text.
        for (int slot = 0; slot < HardwareStatus::kSlots; ++slot) {
            const bool reported = slot == c.slot;
            EXPECT_EQ(status.GetSlot(7, slot).status, reported ? c.entry & 0x0F : 6) << "slot " << slot;
            EXPECT_EQ(status.GetSlot(7, slot).text, reported ? c.text : "") << "slot " << slot;
        }
        EXPECT_EQ(status.ConsoleFlag(7), c.flag);
    }

    // The older form: the slot in its own byte, one entry whose high nibble means nothing.
    HardwareStatus status;
    // The third byte is now slot 3 of board 2, not a count: 12 + 3 = 15. Of 0xF4 only the 4 is
    // used, as the status.
    const Bytes older = Frame(80, {0x07, 0x02, 0x03, 0xF4, 0x01, 0x02, 0x0D});
    status.OnCircuitStatus(older.data(), static_cast<int>(older.size()), true);
    EXPECT_EQ(status.GetSlot(7, 15).status, 4);
    EXPECT_EQ(status.GetSlot(7, 15).text, "13:02:01  ");
    EXPECT_EQ(status.ConsoleFlag(7), 0);

    // A console the system cannot have changes nothing.
    const Bytes outside = Frame(80, {36, 0x05, 0x01, 0x11, 0x01, 0x02, 0x0D});
    status.OnCircuitStatus(outside.data(), static_cast<int>(outside.size()), false);
    // Console 7 still has its flag cleared by the older report above; the others keep their
    // initial 1.
    for (int console = 0; console < 36; ++console)
        EXPECT_EQ(status.ConsoleFlag(console), console == 7 ? 0 : 1);
}

TEST_F(StatusMonitorsTest, AnAudioProcessorModuleCountsTheCircuitsItHas)
{
    struct Case {
        int kind;
        int dual;
        int circuit;
        bool ok;
    };
    // A single module of kind 9 counts circuits 0 to 5, so a fault on 5 matters and one on 6 does
    // not. A dual one counts up to 11. With kind 0 even a fault on circuit 0 is left out.
    const Case cases[] = {
        {9, 0, 5, false}, {9, 0, 6, true}, {9, 0, 11, true}, {9, 1, 6, false}, {9, 1, 11, false}, {0, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " dual " + std::to_string(c.dual) + " circuit " +
                     std::to_string(c.circuit));
        HardwareStatus status;
        // The module's place in the peripheral table is the board number of the report, here 2.
        // The consoles must be set before the report, because the flag is judged by what they
        // contain.
        status.SetConsoles(ConsoleTable({1}, [&](DbConsole& console) {
            console.m_PeripheralAr[2].m_nType = c.kind;
            console.m_PeripheralAr[2].m_bDual = c.dual;
        }));
        // Status 1 makes each case a fault, and the circuit goes in the high nibble: circuit 6
        // gives 0x61.
        const Bytes frame = Frame(80, {0x01, 0x02, 0x01, static_cast<std::uint8_t>(c.circuit << 4 | 1), 0, 0, 0});
        status.OnCircuitStatus(frame.data(), static_cast<int>(frame.size()), false);
        EXPECT_EQ(status.IsConsoleOk(1), c.ok);
        EXPECT_EQ(status.ConsoleFlag(1), c.ok ? 1 : 0) << "the result is the console's flag";
    }
}

TEST_F(StatusMonitorsTest, AConsoleOutsideTheNetworkIsFaultyWhateverItsCircuits)
{
    LoadSystemConsoles({0, 1});
    frame.OpenView(kHardwareStatusView);
    // Console 0 gets mode 2 and fails, console 1 passes. The alarm manager joins both sources,
    // while the hardware holder knows only circuits and still calls console 0 OK.
    ASSERT_EQ(Dispatch(64, {0x27, 0x37}), 1);
    EXPECT_FALSE(doc.GetAlarmManager().IsConsoleOk(0));
    EXPECT_TRUE(doc.GetAlarmManager().IsConsoleOk(1));
    EXPECT_EQ(doc.GetAlarmManager().GetState(), AlarmManager::kAlarmOn);
    EXPECT_TRUE(doc.GetHardwareStatus()->IsConsoleOk(0));

    // Both the network and the circuits of some console are faulty: the view looks again at its
    // selection.
    frame.ClearCalls();
    // The fault is on console 1 and the network trouble on console 0, so the two conditions need
    // not meet in one console for the extra look at the selection.
    ASSERT_EQ(Dispatch(80, {0x01, 0x05, 0x01, 0x01, 0, 0, 0}), 1);
    EXPECT_TRUE(Called("first FViewHardwareStatus 0x8019 0 252"));
    EXPECT_TRUE(Called("first FViewHardwareStatus 0x8019 0 1"));
}

TEST_F(StatusMonitorsTest, TheCircuitReportThatMakesTheHolderAsksForTheNetworkStatus)
{
    test_util::LogCapture log;
    // A count of 0 is a complete report of three bytes. It sets no slot but still makes the
    // holder, and only that step sends the request: the later reports find the holder and add
    // none.
    ASSERT_EQ(Dispatch(80, {0x00, 0x05, 0x00}), 1);
    ASSERT_NE(doc.GetHardwareStatus(), nullptr);
    EXPECT_EQ(RequestsSent(log), 1);
    ASSERT_EQ(Dispatch(80, {0x00, 0x05, 0x00}), 1);
    ASSERT_EQ(Dispatch(54, Bytes(32, 'V')), 1);
    EXPECT_EQ(RequestsSent(log), 1);
}

TEST_F(StatusMonitorsTest, ShortReportsChangeNothing)
{
    struct Case {
        std::uint8_t type;
        Bytes payload;
    };
    // Each payload is just short of a limit: 64 needs a status byte, 80 its three leading bytes
    // and four for each entry (3 + 2 * 4 = 11, with 7 given), 54 needs 32 bytes and 56 needs 49.
    const Case cases[] = {
        {64, {}},
        {80, {0x00, 0x05}},
        {80, {0x00, 0x05, 0x02, 0x11, 0x00, 0x00, 0x00}},  // two entries announced, one there
        {54, Bytes(31, 'V')},
        {56, Bytes(48, '1')},
    };
    frame.OpenView(kHardwareStatusView);
    frame.ClearCalls();
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", " + std::to_string(c.payload.size()) + " bytes");
        test_util::LogCapture log;
        // The length is checked before anything else happens, so a refused report makes no holder,
        // sends no request and tells no view.
        EXPECT_EQ(Dispatch(c.type, c.payload), 0);
        EXPECT_TRUE(log.contains("too short"));
        EXPECT_EQ(RequestsSent(log), 0);
        EXPECT_EQ(doc.GetNetworkStatus(), nullptr);
        EXPECT_EQ(doc.GetHardwareStatus(), nullptr);
        EXPECT_TRUE(frame.Calls().empty());
    }

    // The older form needs its one entry.
    doc.m_nSysSchema = 2;
    // Schema 2 selects the older form, which needs 3 + 4 = 7 bytes and gets 6.
    EXPECT_EQ(Dispatch(80, {0x00, 0x05, 0x01, 0x11, 0x00, 0x00}), 0);
    EXPECT_EQ(doc.GetHardwareStatus(), nullptr);
}

TEST_F(StatusMonitorsTest, TheModelTextOfABoardFollowsItsHardwareId)
{
    struct Case {
        const char* name;
        Bytes payload;
        const char* model;
        const char* serial;
        int shownBoard = 2;
    };
    // The cases keep plain pointers into these two strings, so both must stay alive and unchanged
    // until the loop ends. Their lengths are those of the id and serial fields.
    const std::string unknown16 = "UNKNOWN         ";
    const std::string unknown32 = unknown16 + "                ";
    // A decimal id is turned to hexadecimal and split: 677 is 0x2A5 and gives 02 and A5; 4660 is
    // 0x1234 and gives 12 and 34. 255 is 0xFF, too short, and gives the unknown text; 12289 stays
    // as it is. An id of all 0xFF makes the serial unknown too, whatever its bytes. With three
    // leading bytes they are console, board and whether a model is present.
    const Case cases[] = {
        {"677", Concat({0}, IdTexts("677", "SN-1")), "QVS-YEM-02-RVA5 ", "SN-1"},
        {"4660", Concat({0}, IdTexts("4660", "SN-2")), "QVS-YEM-12-RV34 ", "SN-2"},
        {"a middle 0 is left out", Concat({0}, IdTexts("517", "SN-3")), "QVS-YEM-02-RV50 ", "SN-3"},
        {"two digits", Concat({0}, IdTexts("255", "SN-4")), unknown16.c_str(), "SN-4"},
        {"a model text", Concat({0}, IdTexts("12289", "SN-5")), "12289", "SN-5"},
        {"no number", Concat({0}, IdTexts("YEM", "SN-6")), "YEM", "SN-6"},
        {"all 0xFF", Concat(Concat({0}, Bytes(16, 0xFF)), Bytes(32, 'S')), unknown16.c_str(), unknown32.c_str()},
        {"audio processor", Concat({2}, IdTexts("VIK-A", "SN-7")), unknown16.c_str(), "SN-7"},
        {"audio processor with a model", Concat({3, 2, 1}, IdTexts("VIK-B", "SN-8")), "VIK-B", "SN-8"},
        {"audio processor without one", Concat({3, 2, 0}, IdTexts("VIK-C", "SN-9")), unknown16.c_str(), "SN-9"},
        {"central processor, console named", Concat(Concat({5}, IdTexts("ZUR", "SN-10")), {3}), "ZUR", "SN-10", 5},
    };
    frame.OpenView(kHardwareStatusView);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shown console and board are set before the list is cleared. Payloads that name a
        // console must match them; those with only a leading 0 or 2 are taken for whatever the
        // view shows.
        frame.ShowHardware(3, c.shownBoard);
        frame.ClearCalls();
        ASSERT_EQ(Dispatch(56, c.payload), 1);
        EXPECT_EQ(doc.GetHardwareStatus()->ModelText(), c.model);
        EXPECT_EQ(doc.GetHardwareStatus()->SerialText(), c.serial);
        EXPECT_EQ(frame.Calls(), (std::vector<std::string>{"first FViewHardwareStatus 0x801B 0 0"}));
    }
}

TEST_F(StatusMonitorsTest, BoardTextsAreKeptOnlyForTheBoardTheViewShows)
{
    HardwareStatus& status = doc.EnsureHardwareStatus();
    frame.ClearCalls();
    const Bytes versions = Concat(Bytes(16, 'M'), Bytes(16, 'S'));

    // No view: nothing is kept.
    ASSERT_EQ(Dispatch(54, versions), 1);
    ASSERT_EQ(Dispatch(56, Concat({0}, IdTexts("677", "SN"))), 1);
    EXPECT_EQ(status.MasterText(), "");
    EXPECT_EQ(status.ModelText(), "");

    frame.OpenView(kHardwareStatusView);
    frame.ShowHardware(4, 1);
    // The view shows console 4, board 1. The first two reports name board 2 of that console and
    // the third names board 1 of console 5, so one wrong part is enough to drop a report, though
    // it still counts as handled.
    ASSERT_EQ(Dispatch(54, Concat(versions, {4, 2})), 1);
    ASSERT_EQ(Dispatch(56, Concat(Concat({2}, IdTexts("677", "SN")), {4})), 1);
    ASSERT_EQ(Dispatch(56, Concat({5, 1, 1}, IdTexts("677", "SN"))), 1);
    EXPECT_EQ(status.MasterText(), "");
    EXPECT_EQ(status.ModelText(), "");
    EXPECT_TRUE(frame.Calls().empty());

    // The same versions are kept once the trailing bytes match. The first 16 bytes are the master
    // text and the next 16 the slave text.
    ASSERT_EQ(Dispatch(54, Concat(versions, {4, 1})), 1);
    EXPECT_EQ(status.MasterText(), std::string(16, 'M'));
    EXPECT_EQ(status.SlaveText(), std::string(16, 'S'));
    EXPECT_EQ(frame.Calls(), (std::vector<std::string>{"first FViewHardwareStatus 0x801A 0 0"}));
}

TEST_F(StatusMonitorsTest, AlarmStatesReachThePaneAndTheChangeLog)
{
    AlarmManager& alarm = doc.GetAlarmManager();
    frame.ClearCalls();
    // The pane numbers follow the log texts: 0 is on, 1 acknowledged and 2 off. Acknowledging
    // leaves the fault in place; the alarm goes off only when console 4, the one faulty console,
    // is OK again.
    alarm.SetConsoleOk(false, 4);
    alarm.Acknowledge();
    alarm.SetConsoleOk(true, 4);
    EXPECT_EQ(frame.Calls(),
              (std::vector<std::string>{"alarm state 0", "alarm state 1", "alarm state 2"}));
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{"ALARM ON", "ALARM ACK", "ALARM OFF"}));
}

TEST_F(StatusMonitorsTest, TheHoldersLiveWithALoadedSystemDatabase)
{
    LoadSystemConsoles({3});
    ASSERT_NE(doc.GetNetworkStatus(), nullptr);
    EXPECT_EQ(doc.GetHardwareStatus()->GetConsoles()->GetNumDefined(), 1u);
    EXPECT_TRUE((*doc.GetNetworkStatus()->GetConsoles())[3].m_bIsDefined);

    // The holders made for console 3 are replaced, not extended. Pointers taken from the document
    // before a reinitialisation must be fetched again, as the checks here do.
    LoadSystemConsoles({3, 4});
    EXPECT_EQ(doc.GetNetworkStatus()->GetConsoles()->GetNumDefined(), 2u) << "a fresh copy at every reinitialisation";

    doc.GetDbase(0)->m_CslsAr = *ConsoleTable({});
    // With no console defined the database no longer counts as loaded, so both holders go, and the
    // request timer ends with the network holder.
    doc.ReinitialiseState(false);
    EXPECT_EQ(doc.GetNetworkStatus(), nullptr);
    EXPECT_EQ(doc.GetHardwareStatus(), nullptr);
    EXPECT_EQ(frame.TimerPeriod(NetworkStatus::kRequestTimer), -1);
}

}  // namespace

}  // namespace status_monitors_test
