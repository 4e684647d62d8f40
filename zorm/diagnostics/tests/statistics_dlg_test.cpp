// The statistics dialogs over day files written by the program's hourly writer: what a dialog
// shows of the period, a read on its worker thread with its progress, unreadable days and grid,
// Refresh on the console clock's date, and Stop and Escape while a read is held within a day.
#include "upload_dialog_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "testing/scoped_env.h"
#include "testing/widgets/screenshot.h"
#include "zorm/diagnostics/core/statistics_diagnostics.h"
#include "zorm/diagnostics/core/testing/local_time.h"
#include "zorm/diagnostics/statistics_dlg.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace statistics_dlg_test {

namespace {

constexpr auto At = LocalTimeAt;
using Texts = std::vector<std::string>;

LineStats Line(const char* name, std::uint32_t answered, std::uint32_t unanswered, std::uint32_t ringTime,
               std::uint16_t longestRing)
{
    // Fields not set here keep the defaults of LineStats.
    LineStats line;
    line.m_strName = name;
    line.m_dwAnsweredCalls = answered;
    line.m_dwUnansweredCalls = unanswered;
    line.m_dwRingTime = ringTime;
    line.m_wLongestRing = longestRing;
    return line;
}

// A read held within its first day until the dialog stops it; it then reports the days given as
// unreadable and ends with what the real reader gives a stopped read.
struct HeldRead {
    // The returned reader points back to this object and runs on the dialog's worker thread, so
    // the object must live until the read has returned. The list of days is copied into the
    // reader.
    StatisticsDlg::PeriodReader Reader(std::vector<int> failedAfterStop = {})
    {
        return [this, failedAfterStop](const SystemStatistics& statistics, int kind, platform::MessageTarget* dialog,
                                       std::int64_t start, std::int64_t end, PeriodStats seed) {
            // The progress goes out before the flag is set, so once a test sees entered, the
            // message is already on its way to the dialog.
            dialog->Post(WM_APP_STATS_PROGRESS, 1, 0);
            entered = true;
            // Sleeps while the flag is false and returns at once if it is already true. The wait
            // ends only when the dialog sets the flag and notifies it.
            StopStatsRead_G.wait(false);
            for (const int day : failedAfterStop)
                dialog->Post(WM_APP_STATS_DAY_FAILED, static_cast<platform::WPARAM>(day), 0);
            PeriodStats result = statistics.ReadPeriod(kind, dialog, start, end, std::move(seed));
            // This is the reader's last use of the object; a test that has seen it may let the
            // object go.
            returned = true;
            return result;
        };
    }
    // Both flags are set on the worker thread and read on the test's thread, hence atomic.
    std::atomic<bool> entered{false};
    std::atomic<bool> returned{false};
};

class StatisticsDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::tzset();
        // The tables are global, so lines left by another test would count as live calls here.
        ClearLiveTables();
        sZORMSettings = ZORMSettings{};
        sZORMSettings.startingPeriod = At(2025, 3, 1, 0, 0);
        sZORMSettings.endingPeriod = At(2025, 3, 3, 0, 0);
        // The clock stands a week after the period's end, so a read is final unless a test moves
        // the clock back.
        frame.State().m_pConsoleTime = At(2025, 3, 10, 9, 0);
        SetDiagnosticsServices(&services);
        services.CreateStatistics();
    }
    void TearDown() override
    {
        // The dialog goes first, while the statistics services that its read works on are still
        // installed.
        dialog.reset();
        StatisticsDlg::SetPeriodReader({});
        SetDiagnosticsServices(nullptr);
        ClearLiveTables();
        sZORMSettings = ZORMSettings{};
    }

    static void ClearLiveTables()
    {
        ChannelStatsArray_G.clear();
        LineStatsArray_G.clear();
        DispatcherStatsArray_G.clear();
    }
    // The day file of a day of March 2025 as the hourly writer leaves it with these lines.
    void WriteDay(int day, const std::vector<LineStats>& lines)
    {
        // The writer takes its lines from the live table. The table is filled for this one day and
        // emptied afterwards, or the same calls could be counted again as live ones. A test's own
        // live calls must therefore be set after this helper.
        LineStatsArray_G = lines;
        const std::time_t now = At(2025, 3, day, 13, 0);
        services.Statistics()->CreateDayFile(now);
        ASSERT_TRUE(services.Statistics()->UpdateDayFile(now));
        LineStatsArray_G.clear();
    }
    // The period's first and last day with Lobby's calls; the day between has no file.
    void WriteLobbyDays()
    {
        // Together the two days give Lobby 10 answered calls, 1 unanswered, a ring time of 50 + 16
        // = 66 and a longest ring of 35. The rows expected in the tests are worked out from these.
        WriteDay(1, {Line("Lobby           ", 4, 1, 50, 20)});
        WriteDay(3, {Line("Lobby           ", 6, 0, 16, 35)});
    }

    template <class Dialog>
    Dialog& Open()
    {
        // The dialog is shown without a modal loop, so the test goes on and drives it itself. The
        // fixture owns it through the base class, while the caller gets a reference of its own
        // type.
        auto made = std::make_unique<Dialog>();
        Dialog& opened = *made;
        dialog = std::move(made);
        opened.show();
        QApplication::processEvents();
        return opened;
    }
    template <class Control>
    Control& Item(int id)
    {
        Control* control = FindControl<Control>(*dialog, id);
        // Reports the id of a control that was not found, as the line after it would not tell
        // which one it was.
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    QPushButton& Button(int id) { return Item<QPushButton>(id); }
    ExCMSFlexGrid& Grid() { return Item<ExCMSFlexGrid>(StatisticsDlg::IDC_GRID); }
    Texts Row(int row)
    {
        // Row 0 is the header; the data starts at row 1.
        Texts texts;
        for (int col = 0; col < Grid().Cols(); ++col)
            texts.push_back(Grid().TextMatrix(row, col).toStdString());
        return texts;
    }
    Texts InvalidDays()
    {
        ExCComboBox& list = Item<ExCComboBox>(StatisticsDlg::IDC_INVALID_DATA);
        Texts days;
        for (int i = 0; i < list.count(); ++i)
            days.push_back(list.itemText(i).toStdString());
        return days;
    }
    // [Start enabled, Stop enabled, Done enabled].
    std::vector<bool> Buttons()
    {
        return {Button(StatisticsDlg::IDC_START).isEnabled(), Button(StatisticsDlg::IDC_STOP).isEnabled(),
                Button(IDOK).isEnabled()};
    }
    // Start clicked (Done goes at once), and the read's completion waited for.
    bool StartAndComplete()
    {
        Button(StatisticsDlg::IDC_START).click();
        // Done was disabled by the click, so seeing it enabled means that this read has completed.
        // The result is false if the wait runs out.
        return PumpUntil([this] { return Button(IDOK).isEnabled(); });
    }

    test_util::ScopedEnv zone{"TZ", std::string("UTC")};
    ScratchDataFolders folders{"zorm-stats-dialogs"};
    RecordingFrame frame;
    // Declared before the dialog, so it is destroyed after it.
    StatisticsDiagnostics services;
    std::unique_ptr<StatisticsDlg> dialog;
};

TEST_F(StatisticsDlgTest, PhoneAnsweringReadsThePeriodAndListsTheMissingDay)
{
    WriteLobbyDays();
    StatPhoCallAnsDlg& answering = Open<StatPhoCallAnsDlg>();
    EXPECT_EQ(answering.windowTitle(), "Statistics - Phone Calls Answering");
    EXPECT_EQ(Item<QLineEdit>(StatisticsDlg::IDC_START_DATE).text(), "Saturday, March 01, 2025");
    EXPECT_EQ(Item<QLineEdit>(StatisticsDlg::IDC_END_DATE).text(), "Monday, March 03, 2025");
    QProgressBar& progress = Item<QProgressBar>(StatisticsDlg::IDC_PROGRESS);
    EXPECT_EQ(progress.minimum(), 0);
    // One step for each day, with both ends counted: 1, 2 and 3 March.
    EXPECT_EQ(progress.maximum(), 3);
    EXPECT_EQ(Grid().Rows(), 1);
    EXPECT_EQ(Row(0), (Texts{"Line", "Calls", "Unanswered", "Average", "Longest"}));
    EXPECT_EQ(Grid().ColWidth(1), 900);
    EXPECT_EQ(Grid().ColWidth(2), 1025);
    EXPECT_EQ(Item<QLabel>(StatisticsDlg::IDC_STATUS).text(), "");
    EXPECT_FALSE(Item<ExCComboBox>(StatisticsDlg::IDC_INVALID_DATA).isEnabled());
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, true}));

    Button(StatisticsDlg::IDC_START).click();
    // No events are handled between the click and this check, so the worker's completion message
    // cannot have arrived yet, however fast the read is.
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, false})) << "reading";
    ASSERT_TRUE(PumpUntil([&] { return Button(IDOK).isEnabled(); }));

    EXPECT_EQ(Grid().Rows(), 2);
    // Calls are answered and unanswered together, 10 + 1 = 11. The average is 66 / 11 = 6, and the
    // longest ring is the greater of 20 and 35.
    EXPECT_EQ(Row(1), (Texts{"Lobby           ", "11", "1", "6", "35"}));
    EXPECT_EQ(progress.value(), 3);
    EXPECT_EQ(Item<QLabel>(StatisticsDlg::IDC_STATUS).text(), "Error Reading File(s)");
    ExCComboBox& invalid = Item<ExCComboBox>(StatisticsDlg::IDC_INVALID_DATA);
    // The day without a file is listed, but it does not stop the read: the calls of 3 March are in
    // the row above.
    EXPECT_EQ(InvalidDays(), Texts{"20250302"});
    EXPECT_TRUE(invalid.isEnabled());
    EXPECT_EQ(invalid.currentIndex(), 0);
    // The period ended a week before the console clock's day: this read is final.
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Button(StatisticsDlg::IDC_START).text(), "Start");
    SaveScreenshot(answering, "statistics-phone-calls-answering");

    // Help from the keyboard and from the caption's button.
    QTest::keyClick(&answering, Qt::Key_F1);
    QEvent whatsThis(QEvent::EnterWhatsThisMode);
    QApplication::sendEvent(&answering, &whatsThis);
    // Two equal messages are expected, one from the key and one from the caption's button.
    EXPECT_EQ(frame.Window().Take(), (platform::PostedMessage{WM_USER_HELP, 39, 0}));
    EXPECT_EQ(frame.Window().Take(), (platform::PostedMessage{WM_USER_HELP, 39, 0}));
}

TEST_F(StatisticsDlgTest, APeriodEndingOnTheConsoleClocksDayCanBeReadAgainWithItsLiveCalls)
{
    WriteLobbyDays();
    // The clock is now on the period's last day. That makes the read count the live table as well
    // and leaves it open to be repeated.
    frame.State().m_pConsoleTime = At(2025, 3, 3, 15, 20);
    // The running hour's calls, in no day file yet.
    LineStatsArray_G = {Line("Lobby           ", 2, 0, 0, 0)};
    Open<StatPhoCallAnsDlg>();
    ASSERT_TRUE(StartAndComplete());
    // The 2 live calls raise the total from 11 to 13, and with no ring time of their own they
    // lower the average: 66 / 13 is 5 in whole numbers.
    EXPECT_EQ(Row(1), (Texts{"Lobby           ", "13", "1", "5", "35"}));
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Button(StatisticsDlg::IDC_START).text(), "Refresh");

    // The missing day turns up; Refresh reads the whole period again from a clean status.
    WriteDay(2, {Line("Dock            ", 1, 0, 4, 4), Line("Lobby           ", 0, 3, 0, 0)});
    // WriteDay has emptied the live table, so the running hour's calls are put back before the
    // second read.
    LineStatsArray_G = {Line("Lobby           ", 2, 0, 0, 0)};
    ASSERT_TRUE(StartAndComplete());
    EXPECT_EQ(Grid().Rows(), 3);
    // The 3 unanswered calls of 2 March make it 12 + 4 = 16 calls, and 66 / 16 gives 4. Dividing
    // by the 12 answered calls would give 5, so the average is over all calls. A total that still
    // held the first read's sums would be larger.
    EXPECT_EQ(Row(1), (Texts{"Lobby           ", "16", "4", "4", "35"}));
    // Dock comes after Lobby, although it is first in its day's file, because Lobby already had
    // its row from 1 March.
    EXPECT_EQ(Row(2), (Texts{"Dock            ", "1", "0", "4", "4"}));
    EXPECT_EQ(Item<QLabel>(StatisticsDlg::IDC_STATUS).text(), "The statistics are complete.");
    EXPECT_TRUE(InvalidDays().empty());
    EXPECT_EQ(Button(StatisticsDlg::IDC_START).text(), "Refresh");
}

TEST_F(StatisticsDlgTest, StopKeepsTheRowsShownAndNoCompletionFollows)
{
    WriteLobbyDays();
    frame.State().m_pConsoleTime = At(2025, 3, 3, 15, 20);
    Open<StatPhoCallAnsDlg>();
    ASSERT_TRUE(StartAndComplete());
    const Texts lobby = Row(1);

    HeldRead held;
    // Only the second read is held. The rows to be kept come from the first one, made by the real
    // reader.
    StatisticsDlg::SetPeriodReader(held.Reader());
    Button(StatisticsDlg::IDC_START).click();
    // Both conditions are needed: the flag is set by the worker, while the bar moves only when the
    // dialog handles the posted message.
    ASSERT_TRUE(PumpUntil([&] { return held.entered && Item<QProgressBar>(StatisticsDlg::IDC_PROGRESS).value() == 1; }));
    Button(StatisticsDlg::IDC_STOP).click();
    // The buttons change with the click itself, before the worker is known to have ended.
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, true}));
    // The wait also keeps held alive until the worker has finished with it.
    ASSERT_TRUE(PumpUntil([&] { return held.returned.load(); }));
    // A completion the worker might have posted just before the stop counts no more.
    dialog->Target().Post(WM_APP_STATS_READ_DONE, 0, 0);
    QApplication::processEvents();
    // Had the late completion been accepted, the grid would have been filled from a read that was
    // cut short.
    EXPECT_EQ(Grid().Rows(), 2);
    EXPECT_EQ(Row(1), lobby);
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Button(StatisticsDlg::IDC_START).text(), "Refresh");
}

TEST_F(StatisticsDlgTest, StartAfterStopWaitsForTheStoppedReadAndDropsWhatItReported)
{
    WriteLobbyDays();
    HeldRead held;
    // The stopped read reports its first day as unreadable after the stop.
    StatisticsDlg::SetPeriodReader(held.Reader({0}));
    Open<StatPhoCallAnsDlg>();
    Button(StatisticsDlg::IDC_START).click();
    ASSERT_TRUE(PumpUntil([&] { return held.entered.load(); }));
    Button(StatisticsDlg::IDC_STOP).click();
    // An empty reader brings back the real one. Nothing waits for the stopped read here, so the
    // next Start can meet it still running.
    StatisticsDlg::SetPeriodReader({});
    ASSERT_TRUE(StartAndComplete());
    // The second read completed only after the first had returned, so Start waited for the old
    // worker.
    EXPECT_TRUE(held.returned);
    // Day 0 of the period is 1 March. If the stopped read's late report had been taken, 20250301
    // would be listed too.
    EXPECT_EQ(InvalidDays(), Texts{"20250302"});
    // The same figures as after an undisturbed read: nothing of the stopped one was added.
    EXPECT_EQ(Row(1), (Texts{"Lobby           ", "11", "1", "6", "35"}));
}

TEST_F(StatisticsDlgTest, EscapeDuringAReadStopsItAndClosesWithNoThreadLeft)
{
    HeldRead held;
    StatisticsDlg::SetPeriodReader(held.Reader());
    StatIncPhoCallDlg& incoming = Open<StatIncPhoCallDlg>();
    Button(StatisticsDlg::IDC_START).click();
    ASSERT_TRUE(PumpUntil([&] { return held.entered && Item<QProgressBar>(StatisticsDlg::IDC_PROGRESS).value() == 1; }));
    // Done is disabled during a read, so it is Escape that has to end the read and close the
    // dialog.
    EXPECT_FALSE(Button(IDOK).isEnabled());

    QTest::keyClick(&incoming, Qt::Key_Escape);
    EXPECT_FALSE(incoming.isVisible());
    EXPECT_EQ(incoming.result(), QDialog::Rejected);
    EXPECT_TRUE(StopStatsRead_G);
    // No events are handled after the key, so these checks show that closing waited for the worker
    // before it came back. That is also what lets held go at the end of the test.
    EXPECT_TRUE(held.returned);
    EXPECT_FALSE(incoming.HasWorker());
}

TEST_F(StatisticsDlgTest, BusyShowsThreeColumnsAndAPeriodWithoutRecordsOnlyItsHeaders)
{
    // No day file is written in this test, so all three days are listed as unreadable and the grid
    // keeps its header alone.
    StatDisBusyDlg& busy = Open<StatDisBusyDlg>();
    EXPECT_EQ(busy.windowTitle(), "Statistics - Dispatcher Busy");
    EXPECT_EQ(Grid().Cols(), 3);
    EXPECT_EQ(Row(0), (Texts{"Console", "Busy", "Percent (%)"}));
    ASSERT_TRUE(StartAndComplete());
    EXPECT_EQ(Grid().Rows(), 1);
    EXPECT_EQ(InvalidDays(), (Texts{"20250301", "20250302", "20250303"}));
    EXPECT_EQ(Item<ExCComboBox>(StatisticsDlg::IDC_INVALID_DATA).currentText(), "20250301");
}

}  // namespace

}  // namespace statistics_dlg_test
