// The date and time setup: what each clock source lets the user change and what OK then does
// (the change log, the frame and PC clocks, the time sent to the central processor, the saved
// settings), the time format and the running clock in the pickers, the question before a download
// closes it with changes, a single dialog at a time, and help.
#include "link_fixture.h"

#include "support/widgets/controlid.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zur_version_handlers.h"
#include "zorm/shell/setup_dlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace setup_dlg_test {

namespace {

using D = DlgSetup;

// 2031-02-03 14:05:09 UTC: the date and time the tests choose.
constexpr std::time_t kClock = 1927893909;
// The frame clock the tests start from, a day earlier.
constexpr std::time_t kStart = kClock - 24 * 3600;

// The list lives in a function because the clock setter is a plain function pointer and cannot
// carry a reference to the fixture. It outlives each test, so the fixture's constructor empties
// it, and tests that press OK more than once empty it between passes.
std::vector<platform::LocalTime>& PcClockCalls()
{
    static std::vector<platform::LocalTime> calls;
    return calls;
}

// Installed through SetPcClockSetter in place of the real setter, so that a test can read back the
// time OK asked for. It answers 0 to each call.
int RecordPcClock(const platform::LocalTime& time)
{
    PcClockCalls().push_back(time);
    return 0;
}

// Packs the six fields into one tuple, so that a single comparison checks them all and a failure
// prints them together.
std::tuple<int, int, int, int, int, int> Fields(const platform::LocalTime& time)
{
    return {time.year, time.month, time.day, time.hour, time.minute, time.second};
}

// Runs the dialog against private copies of what it normally shares with the program: the
// settings, the settings parser, the PC clock setter, the time zone and the frame's clock and
// system record. The constructor swaps them in and the destructor puts them back, so a test may
// change any of them freely.
class DlgSetupTest : public LinkDialogTest {
protected:
    // With the zone fixed to UTC, kClock reads as 14:05:09 on any machine; in a zone one hour
    // ahead it would read 15:05:09. The call to tzset makes the C library take up the new TZ
    // value. The old settings and parser are copied in the initialiser list, before the body
    // overwrites the globals.
    DlgSetupTest()
        : m_zone("TZ", std::string("UTC")),
          m_parser((m_scratch.path() / "ZORMSettings.INI").string(), (m_scratch.path() / "ZORMStats.INI").string()),
          m_savedSettings(sZORMSettings), m_savedParser(g_pConfigParser)
    {
        ::tzset();
        // Each test starts from the default settings. Some rely on them: the cancel test expects
        // timeFormat to be true without having set it.
        sZORMSettings = ZORMSettings{};
        g_pConfigParser = &m_parser;
        SetPcClockSetter(&RecordPcClock);
        PcClockCalls().clear();
        frame.State().m_pConsoleTime = kStart;
    }

    // The global parser pointer refers to m_parser, so it has to be put back here, before the
    // members are destroyed.
    ~DlgSetupTest() override
    {
        SetPcClockSetter(nullptr);
        g_pConfigParser = m_savedParser;
        sZORMSettings = m_savedSettings;
        frame.State().m_pSysSystemDb.reset();
    }

    // The frame's system record with the clock source; nullopt: none.
    void SetClockSource(std::optional<int> source)
    {
        // Dropped first in both cases: nullopt must leave no record at all, and a test that loops
        // over sources must not keep the one from the pass before.
        frame.State().m_pSysSystemDb.reset();
        if (!source)
            return;
        frame.State().m_pSysSystemDb = std::make_unique<DbSysFeature>();
        frame.State().m_pSysSystemDb->m_nClockSource = *source;
    }

    // The settings as a fresh read of the saved file has them.
    ZORMSettings SavedSettings()
    {
        // A new parser on the same two files, not m_parser, so that the answer comes from what was
        // written to disk and not from anything held in memory.
        ZORMSettingsParser reader((m_scratch.path() / "ZORMSettings.INI").string(),
                                  (m_scratch.path() / "ZORMStats.INI").string());
        ZORMSettings settings;
        reader.read_settings_in(settings);
        return settings;
    }

    // Sets the values through the widgets' own setters, which work on disabled pickers too. The
    // clock source test depends on that.
    static void Choose(D& dialog, const QDate& date, const QTime& time)
    {
        FindControl<QDateEdit>(dialog, D::IDC_DATE)->setDate(date);
        FindControl<QTimeEdit>(dialog, D::IDC_TIME)->setTime(time);
    }

    static QTimeEdit* TimeEdit(D& dialog) { return FindControl<QTimeEdit>(dialog, D::IDC_TIME); }
    static QCheckBox* UpdateBios(D& dialog) { return FindControl<QCheckBox>(dialog, D::IDC_UPDATE_BIOS); }

    // The peer keeps what it has received, so a test settles the link, notes the count, acts,
    // settles again and compares.
    std::vector<ZurPeer::Frame> TimeFrames() const { return peer.Received({4}); }

private:
    // The order of these members matters, as they are built from top to bottom: the zone comes
    // first, and the scratch folder must exist before the parser is given paths inside it. They
    // are destroyed in reverse, so the folder outlasts the parser.
    test_util::ScopedEnv m_zone;
    test_util::ScratchFolder m_scratch{"zorm-setup"};
    ZORMSettingsParser m_parser;
    ZORMSettings m_savedSettings;
    ZORMSettingsParser* m_savedParser;
};

// The full path of OK with clock source 0: one log line, the frame clock, one call to the PC clock
// setter, one time message to the peer and the saved settings. The date moves on by a day while
// the time stays, so the frame clock goes from kStart to exactly kClock.
TEST_F(DlgSetupTest, OkWithThisPcAsClockSourceSetsEveryClockAndTellsTheCentralProcessor)
{
    ASSERT_TRUE(Connect());
    SetClockSource(0);
    // true is the 12-hour format. The test switches to 24 hours below, so the saved value must end
    // up false, and the logged time has no AM or PM.
    sZORMSettings.timeFormat = true;
    sZORMSettings.updateBios = true;

    D dialog;
    Open(dialog);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("396"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Setup - Date and Time"));
    // The pickers start at the frame clock.
    EXPECT_EQ(FindControl<QDateEdit>(dialog, D::IDC_DATE)->date(), QDate(2031, 2, 2));
    EXPECT_EQ(TimeEdit(dialog)->time(), QTime(14, 5, 9));
    EXPECT_TRUE(UpdateBios(dialog)->isChecked());
    EXPECT_FALSE(UpdateBios(dialog)->isEnabled()) << "this PC keeps the time";

    Choose(dialog, QDate(2031, 2, 3), QTime(14, 5, 9));
    FindControl<QRadioButton>(dialog, D::IDC_24_HOURS)->click();
    SaveScreenshot(dialog, "setup_dlg");
    // Connecting may have logged lines of its own, so the new line is counted from here.
    const std::size_t logged = LogTexts().size();
    // The connection sent the time already.
    ASSERT_TRUE(link.Settle());
    const std::size_t sent = TimeFrames().size();
    FindControl<QPushButton>(dialog, IDOK)->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(LogTexts().size(), logged + 1);
    EXPECT_EQ(LogTexts().back(), "Date and time have been changed to: Feb 03, 2031 14:05:09");
    EXPECT_EQ(frame.State().m_pConsoleTime, std::optional<std::time_t>(kClock));
    ASSERT_EQ(PcClockCalls().size(), 1u);
    EXPECT_EQ(Fields(PcClockCalls()[0]), std::make_tuple(2031, 2, 3, 14, 5, 9));
    // The message travels over the link, so the link must settle before the peer's frames are
    // counted.
    ASSERT_TRUE(link.Settle());
    ASSERT_EQ(TimeFrames().size(), sent + 1);
    // The year goes high byte first: 0x07EF is 7 * 256 + 239 = 2031. Then follow month 2, day 3,
    // hour 0x0E = 14, minute 5 and second 9.
    EXPECT_EQ(TimeFrames().back().payload, (ZurPeer::Bytes{0x07, 0xEF, 0x02, 0x03, 0x0E, 0x05, 0x09, 0x00, 0x01}));
    const ZORMSettings saved = SavedSettings();
    EXPECT_FALSE(saved.timeFormat);
    EXPECT_TRUE(saved.updateBios);
}

TEST_F(DlgSetupTest, TheClockSourceDecidesWhatMayBeChangedAndWhatOkSets)
{
    ASSERT_TRUE(Connect());
    // The connection sends the time of its own.
    ASSERT_TRUE(link.Settle());
    struct Case {
        std::optional<int> source;
        bool updateBiosEnabled;
        bool pickersEnabled;
        bool setsClock;
        const char* logged;  // null: nothing
        bool sends;
    };
    // Without a system record OK still sets the clocks, but logs a line without the time and sends
    // nothing. Source 0 does everything, and logs in the 12-hour format because timeFormat is set
    // to true below. With source 1 the pickers can be used but OK ignores them; with source 2 only
    // the check box is left to the user.
    const Case cases[] = {
        {std::nullopt, false, true, true, "Date and time have been changed.", false},
        {0, false, true, true, "Date and time have been changed to: Feb 03, 2031 02:05:09 PM", true},
        {1, true, true, false, nullptr, false},
        {2, true, false, false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source ? *c.source : -1);
        SetClockSource(c.source);
        sZORMSettings.timeFormat = true;
        sZORMSettings.updateBios = false;
        frame.State().m_pConsoleTime = kStart;
        // The calls are emptied and the frame clock is set back for each case, while the log and
        // the peer's frames keep growing. Those two are therefore compared with counts taken just
        // before the dialog opens.
        PcClockCalls().clear();
        const std::size_t logged = LogTexts().size();
        const std::size_t sent = TimeFrames().size();

        D dialog;
        Open(dialog);
        EXPECT_EQ(UpdateBios(dialog)->isEnabled(), c.updateBiosEnabled);
        EXPECT_EQ(FindControl<QDateEdit>(dialog, D::IDC_DATE)->isEnabled(), c.pickersEnabled);
        EXPECT_EQ(TimeEdit(dialog)->isEnabled(), c.pickersEnabled);
        // What a user could not change is changed here all the same: OK must still leave the
        // clocks alone when the clock source is not this PC.
        Choose(dialog, QDate(2031, 2, 3), QTime(14, 5, 9));
        UpdateBios(dialog)->setChecked(true);
        FindControl<QPushButton>(dialog, IDOK)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);

        // Settled in the cases that send nothing as well, so that a message sent by mistake would
        // have arrived before the count.
        ASSERT_TRUE(link.Settle());
        EXPECT_EQ(TimeFrames().size(), sent + (c.sends ? 1 : 0));
        EXPECT_EQ(frame.State().m_pConsoleTime, std::optional<std::time_t>(c.setsClock ? kClock : kStart));
        EXPECT_EQ(PcClockCalls().size(), c.setsClock ? 1u : 0u);
        if (c.logged) {
            ASSERT_EQ(LogTexts().size(), logged + 1);
            EXPECT_EQ(LogTexts().back(), c.logged);
        } else {
            EXPECT_EQ(LogTexts().size(), logged);
        }
        // The time format and the check box are kept whatever the clock source.
        const ZORMSettings saved = SavedSettings();
        EXPECT_TRUE(saved.timeFormat);
        EXPECT_TRUE(saved.updateBios);
    }
}

// The pickers and the format button are both changed first, so the test shows that the dialog
// holds such changes back until OK.
TEST_F(DlgSetupTest, CancelChangesNothing)
{
    SetClockSource(0);
    D dialog;
    Open(dialog);
    Choose(dialog, QDate(2031, 2, 3), QTime(14, 5, 9));
    FindControl<QRadioButton>(dialog, D::IDC_24_HOURS)->click();
    FindControl<QPushButton>(dialog, IDCANCEL)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(frame.State().m_pConsoleTime, std::optional<std::time_t>(kStart));
    EXPECT_TRUE(sZORMSettings.timeFormat);
    EXPECT_TRUE(PcClockCalls().empty());
}

// The format buttons change how the picker displays the time at once, while the setting keeps its
// old value. The expected texts begin with two spaces, which belong to the picker's display
// format.
TEST_F(DlgSetupTest, TheTimeFormatShowsAtOnceAndTheShownTimeRunsOn)
{
    sZORMSettings.timeFormat = true;
    frame.State().m_pConsoleTime = kClock;
    D dialog;
    Open(dialog);
    EXPECT_TRUE(FindControl<QRadioButton>(dialog, D::IDC_12_HOURS)->isChecked());
    EXPECT_EQ(TimeEdit(dialog)->text(), QStringLiteral("  02:05:09 PM"));
    FindControl<QRadioButton>(dialog, D::IDC_24_HOURS)->click();
    EXPECT_EQ(TimeEdit(dialog)->text(), QStringLiteral("  14:05:09"));
    EXPECT_TRUE(sZORMSettings.timeFormat) << "the setting waits for OK";
    FindControl<QRadioButton>(dialog, D::IDC_12_HOURS)->click();
    EXPECT_EQ(TimeEdit(dialog)->text(), QStringLiteral("  02:05:09 PM"));

    // The tick at the last second of a year moves both pickers on, and is no change of the user's.
    frame.State().m_pConsoleTime = QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59), Qt::UTC).toSecsSinceEpoch();
    D running;
    Open(running);
    // The tick is called directly, so the test need not wait for a second to pass. One second
    // after 23:59:59 on 31 December 2031 is midnight on 1 January 2032, which carries through to
    // the date picker.
    running.OnTick();
    EXPECT_EQ(FindControl<QDateEdit>(running, D::IDC_DATE)->date(), QDate(2032, 1, 1));
    EXPECT_EQ(TimeEdit(running)->time(), QTime(0, 0, 0));
    EXPECT_FALSE(running.HasChanges());
}

TEST_F(DlgSetupTest, ADownloadClosesItAndAsksFirstWhenThereAreChanges)
{
    SetClockSource(0);
    {
        D unchanged;
        Open(unchanged);
        // A tick before the close request moves the shown time; if that counted as a change, the
        // question would appear here.
        unchanged.OnTick();
        unchanged.OnCloseRequest();
        EXPECT_TRUE(frame.Boxes().empty());
        EXPECT_EQ(unchanged.result(), QDialog::Rejected);
        EXPECT_FALSE(unchanged.isVisible());
    }
    struct Case {
        const char* change;
        int answer;
    };
    // The date case moves 2 February to 3 February and keeps 14:05:09, so Yes gives exactly
    // kClock. The other two cases leave the pickers at kStart, so Yes writes kStart back, and the
    // PC clock setter is still called once.
    const Case cases[] = {{"date", IDNO}, {"date", IDYES}, {"format", IDYES}, {"check box", IDNO}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.change) + (c.answer == IDYES ? " yes" : " no"));
        frame.ClearBoxes();
        frame.State().m_pConsoleTime = kStart;
        // The default settings have the 12-hour format and the check box on, so the click on 24
        // hours and the unchecking below are real changes.
        sZORMSettings = ZORMSettings{};
        D dialog;
        Open(dialog);
        if (std::string(c.change) == "date")
            FindControl<QDateEdit>(dialog, D::IDC_DATE)->setDate(QDate(2031, 2, 3));
        else if (std::string(c.change) == "format")
            FindControl<QRadioButton>(dialog, D::IDC_24_HOURS)->click();
        else
            UpdateBios(dialog)->setChecked(false);
        EXPECT_TRUE(dialog.HasChanges());
        // The answer has to be queued first, because the question is asked and answered inside
        // OnCloseRequest.
        frame.AnswerBoxes({c.answer});
        dialog.OnCloseRequest();

        ASSERT_EQ(frame.Boxes().size(), 1u);
        const RecordingFrame::Box& question = frame.Boxes().front();
        EXPECT_EQ(question.text, "Closing the Setup - Date and Time window. Save changes made in this window?");
        // The second button, No, is the default, and No is also the automatic result, so a
        // question nobody answers discards the changes and lets the download go on.
        EXPECT_EQ(question.type, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
        EXPECT_EQ(question.autoResult, IDNO);
        EXPECT_FALSE(dialog.isVisible());
        const bool saved = c.answer == IDYES;
        EXPECT_EQ(dialog.result(), saved ? QDialog::Accepted : QDialog::Rejected);
        // Yes sets the clock to what the pickers show, whatever was changed; No leaves it.
        const bool dateChanged = std::string(c.change) == "date";
        EXPECT_EQ(frame.State().m_pConsoleTime, std::optional<std::time_t>(saved && dateChanged ? kClock : kStart));
        EXPECT_EQ(PcClockCalls().size(), saved ? 1u : 0u);
        PcClockCalls().clear();
        if (saved) {
            EXPECT_EQ(SavedSettings().timeFormat, std::string(c.change) != "format");
        }
    }
}

TEST_F(DlgSetupTest, OnlyOneIsOpenAtATime)
{
    // A QPointer turns null when the dialog is deleted, which is how the test sees that the dialog
    // frees itself on closing.
    QPointer<D> first = D::OpenOnce(nullptr);
    ASSERT_TRUE(first);
    QCoreApplication::processEvents();
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isModal());
    EXPECT_EQ(D::Current(), first.data());
    // A second request while one is open gives null, so callers must be ready for no dialog.
    EXPECT_EQ(D::OpenOnce(nullptr), nullptr);

    FindControl<QPushButton>(*first, IDCANCEL)->click();
    // Deferred deletions are not run by simply returning to the test, as no event loop is running,
    // so they are delivered by hand. Current() is null again after this, and a new dialog can
    // open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "deleted when it closes";
    EXPECT_EQ(D::Current(), nullptr);
    QPointer<D> second = D::OpenOnce(nullptr);
    ASSERT_TRUE(second);
    second->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

TEST_F(DlgSetupTest, F1AsksTheMainWindowForHelp)
{
    D dialog;
    Open(dialog);
    // Opening the dialog or building the frame may have queued messages. The queue is emptied so
    // that the next one taken is the answer to F1.
    while (frame.Window().Take())
        ;
    QTest::keyClick(&dialog, Qt::Key_F1);
    const auto request = frame.Window().Take();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->id, 0x403u);
    // 48 is the help topic of this dialog: the help tests show id 396, which is the dialog's
    // object name, leading to topic48.html.
    EXPECT_EQ(request->wparam, 48u);
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace

}  // namespace setup_dlg_test
