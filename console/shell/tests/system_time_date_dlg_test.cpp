// The "Date and Time" page of the system settings on its own: what it shows, the 12-hour form and
// the switches between the formats, the corrections of the date, and the clock messages that
// Apply and Cancel send.
#include "shell_fixture.h"

#include "console/document/console_doc.h"
#include "console/services/misc_variables.h"
#include "console/shell/system_time_date_dlg.h"
#include "support/widgets/up_down_control.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_link.h"
#include "platform/clock.h"
#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace system_time_date_dlg_test {

namespace {

using Dlg = SystemTimeDateDlg;
using Frames = std::vector<std::vector<std::uint8_t>>;

// A steady clock that moves only when the test moves it.
class TestClock : public platform::Clock {
public:
    // The page reads time only through this override, so elapsed time in a test is exactly what
    // the test added to now.
    std::int64_t NowMs() override { return now; }
    // Moves the time on instead of waiting, so a sleep costs the test nothing.
    void SleepMs(std::int32_t milliseconds) override { now += milliseconds; }
    std::int64_t now = 500'000;
};

// Day comes first, then month and year. The casts narrow without a check, so callers pass values
// that are already in range.
SystemTime Time(int day, int month, int year, int hour, int minute, int second)
{
    SystemTime time;
    time.day = static_cast<std::uint16_t>(day);
    time.month = static_cast<std::uint16_t>(month);
    time.year = static_cast<std::uint16_t>(year);
    time.hour = static_cast<std::uint16_t>(hour);
    time.minute = static_cast<std::uint16_t>(minute);
    time.second = static_cast<std::uint16_t>(second);
    return time;
}

// Each test opens the page over a fake clock and a recording link, drives the controls, and
// compares the frames the link took. Time format, modified mark and layout mode live outside the
// fixture, so the constructor and destructor both reset them to keep tests independent.
class SystemTimeDateDlgTest : public ::testing::Test, public DialogServices {
protected:
    SystemTimeDateDlgTest()
    {
        ResetConsoleVariables();
        // The configuration's modified mark is kept only with a main window and in layout
        // reconfiguration.
        services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
        LayoutReconfigMode_G = true;
    }
    ~SystemTimeDateDlgTest() override
    {
        ResetConsoleVariables();
        LayoutReconfigMode_G = false;
    }

    // The page with its snapshot taken now, in the given time format, shown.
    Dlg& Open(const SystemTime& snapshot, int timeFormat)
    {
        // The format goes in before the page is made, because the page takes its starting form
        // from this setting.
        CMiscVariables::m_iTimeFormat = timeFormat;
        // Opening again replaces the earlier page, so a reference returned by a previous Open must
        // not be used afterwards. The snapshot counts as taken at the clock's present value.
        page = std::make_unique<Dlg>(snapshot, clock);
        page->Initialise();
        page->OnSetActive();
        return *page;
    }
    QString Shown(int id) const { return FindControl<QLineEdit>(*page, id)->text(); }
    // The field's up-down control moved to the position, as its arrows move it.
    void Set(int id, int value) const { FindControl<UpDownControl>(*page, id + 1)->SetPosition(value); }
    // An up-down control has the id of its field plus one; Set relies on the same rule.
    UpDownControl* Spin(int id) const { return FindControl<UpDownControl>(*page, id + 1); }
    QPushButton* Button(int id) const { return FindControl<QPushButton>(*page, id); }
    QRadioButton* Radio(int id) const { return FindControl<QRadioButton>(*page, id); }
    // Whether AM and PM are shown, and which is checked: "AM", "PM" or "hidden".
    std::string Meridiem() const
    {
        const QPushButton* am = Button(Dlg::IDC_AM);
        const QPushButton* pm = Button(Dlg::IDC_PM);
        // isHidden tells whether the page itself hid the button. isVisible would not do, since
        // most tests never show the page and its children then count as invisible. The texts for
        // mixed states match no expectation, so such a state fails with a readable message.
        if (am->isHidden() || pm->isHidden())
            return am->isHidden() && pm->isHidden() ? "hidden" : "one hidden";
        if (am->isChecked() == pm->isChecked())
            return "both the same";
        return am->isChecked() ? "AM" : "PM";
    }

    // Members are destroyed in reverse order, so the page goes first, while the clock it was
    // given, the link and the document still exist.
    CConsoleDoc document;
    RecordingMsgLink link;
    TestClock clock;
    std::unique_ptr<Dlg> page;
};

TEST_F(SystemTimeDateDlgTest, ApplySendsTheChangeAndCancelSendsTheClockFoundAsItRanOn)
{
    // Hour 19 is shown as 19 - 12 = 7 with PM checked.
    Dlg& dlg = Open(Time(5, 3, 2027, 19, 4, 30), kTimeFormat12Hour);
    EXPECT_EQ(dlg.Caption(), "Date and Time");
    EXPECT_TRUE(Radio(Dlg::IDC_12H)->isChecked());
    EXPECT_FALSE(Radio(Dlg::IDC_24H)->isChecked());
    EXPECT_EQ(Shown(Dlg::IDC_HOUR), "7");
    EXPECT_EQ(Meridiem(), "PM");
    EXPECT_EQ(Shown(Dlg::IDC_MINUTE), "4");
    EXPECT_EQ(Shown(Dlg::IDC_SECOND), "30");
    EXPECT_EQ(Shown(Dlg::IDC_DAY), "5");
    EXPECT_EQ(Shown(Dlg::IDC_MONTH), "3");
    EXPECT_EQ(Shown(Dlg::IDC_YEAR), "2027");

    Set(Dlg::IDC_MINUTE, 10);
    dlg.OnApply(false);
    // After the two leading bytes come day 5, month 3, the year high byte first (0x07EB = 2027),
    // hour 0x13 = 19, minute 10 and second 30. The last byte is 1 for the 12-hour format and 0 for
    // the 24-hour one.
    EXPECT_EQ(link.Take(), (Frames{{0x10, 0x08, 0x05, 0x03, 0x07, 0xEB, 0x13, 0x0A, 0x1E, 0x01}}));
    // A changed time alone goes to the link only; the configuration is marked when the format
    // changes.
    EXPECT_FALSE(document.IsConfigurationModified());
    EXPECT_EQ(CMiscVariables::m_iTimeFormat, kTimeFormat12Hour);

    // Cancel must send the original time plus the time elapsed: 19:04:30 and 90 seconds give
    // 19:06:00. The applied minute 10 is dropped.
    clock.now += 90'000;
    dlg.OnCancel();
    EXPECT_EQ(link.Take(), (Frames{{0x10, 0x08, 0x05, 0x03, 0x07, 0xEB, 0x13, 0x06, 0x00, 0x01}}));
}

TEST_F(SystemTimeDateDlgTest, NothingChangedSendsNothing)
{
    // Hour 0 is the edge of the 12-hour form: it shows as 12 AM, not 0.
    Dlg& dlg = Open(Time(5, 3, 2027, 0, 0, 0), kTimeFormat12Hour);
    EXPECT_EQ(Shown(Dlg::IDC_HOUR), "12");
    EXPECT_EQ(Meridiem(), "AM");
    // Time passing is not a change by the user, so neither form of Apply sends a frame, and Cancel
    // then has nothing to undo.
    clock.now += 5'000;
    dlg.OnApply(false);
    dlg.OnApply(true);
    dlg.OnCancel();
    EXPECT_EQ(link.Take(), Frames{});
    EXPECT_FALSE(document.IsConfigurationModified());
    EXPECT_EQ(CMiscVariables::m_iTimeFormat, kTimeFormat12Hour);
}

TEST_F(SystemTimeDateDlgTest, TwelveHourFormIsSentAsTheHourOfTheDay)
{
    // Twelve is the special case: 12 AM is hour 0 and 12 PM stays 12, while 7 PM becomes 7 + 12 =
    // 19 and 7 AM stays 7.
    const struct {
        int shown;
        bool clickPm;
        std::uint8_t sent;
    } cases[] = {{12, false, 0}, {12, true, 12}, {7, true, 19}, {7, false, 7}};
    for (const auto& each : cases) {
        // The starting hour 10 differs from every expected hour, so each case is a real change and
        // sends a frame.
        Dlg& dlg = Open(Time(5, 3, 2027, 10, 0, 0), kTimeFormat12Hour);
        // A click toggles between AM and PM, so the single click below reaches PM only from AM.
        ASSERT_EQ(Meridiem(), "AM");
        Set(Dlg::IDC_HOUR, each.shown);
        if (each.clickPm)
            Button(Dlg::IDC_PM)->click();
        // Moving the hour to 12 does not flip AM to PM by itself.
        EXPECT_EQ(Meridiem(), each.clickPm ? "PM" : "AM");
        dlg.OnApply(false);
        const Frames frames = link.Take();
        // Stops here unless there is exactly one frame, since the next check indexes into it. Byte
        // 6 is the hour.
        ASSERT_EQ(frames.size(), 1u) << each.shown;
        EXPECT_EQ(frames[0][6], each.sent) << each.shown << (each.clickPm ? " PM" : " AM");
    }
}

TEST_F(SystemTimeDateDlgTest, AmAndPmAreAlwaysOpposite)
{
    Open(Time(5, 3, 2027, 10, 0, 0), kTimeFormat12Hour);
    // Either button flips the pair, even the one already checked: PM clicked twice ends at AM, and
    // AM clicked while checked gives PM.
    Button(Dlg::IDC_PM)->click();
    EXPECT_EQ(Meridiem(), "PM");
    Button(Dlg::IDC_PM)->click();
    EXPECT_EQ(Meridiem(), "AM");
    Button(Dlg::IDC_AM)->click();
    EXPECT_EQ(Meridiem(), "PM");
    Button(Dlg::IDC_AM)->click();
    EXPECT_EQ(Meridiem(), "AM");
}

TEST_F(SystemTimeDateDlgTest, SwitchingTheFormatConvertsTheShownHour)
{
    Dlg& dlg = Open(Time(5, 3, 2027, 19, 4, 30), kTimeFormat12Hour);
    Radio(Dlg::IDC_24H)->click();
    EXPECT_EQ(Shown(Dlg::IDC_HOUR), "19");
    EXPECT_EQ(Meridiem(), "hidden");
    // A second click on the checked format changes nothing.
    Radio(Dlg::IDC_24H)->click();
    EXPECT_EQ(Shown(Dlg::IDC_HOUR), "19");
    Radio(Dlg::IDC_12H)->click();
    EXPECT_EQ(Shown(Dlg::IDC_HOUR), "7");
    EXPECT_EQ(Meridiem(), "PM");

    // Midnight: 12 AM is 0.
    Set(Dlg::IDC_HOUR, 12);
    // PM is still checked from 7 PM, so this click flips 12 PM to 12 AM before the format changes.
    Button(Dlg::IDC_AM)->click();
    Radio(Dlg::IDC_24H)->click();
    EXPECT_EQ(Shown(Dlg::IDC_HOUR), "0");
    Radio(Dlg::IDC_12H)->click();
    EXPECT_EQ(Shown(Dlg::IDC_HOUR), "12");
    EXPECT_EQ(Meridiem(), "AM");
    EXPECT_TRUE(dlg.IsTwelveHour());
}

TEST_F(SystemTimeDateDlgTest, AChangedFormatIsSentStoredAndUndoneByCancel)
{
    Dlg& dlg = Open(Time(5, 3, 2027, 19, 4, 30), kTimeFormat12Hour);
    Radio(Dlg::IDC_24H)->click();
    dlg.OnApply(false);
    // The time is untouched, yet a frame goes out because the format byte went from 1 to 0.
    EXPECT_EQ(link.Take(), (Frames{{0x10, 0x08, 0x05, 0x03, 0x07, 0xEB, 19, 4, 30, 0x00}}));
    EXPECT_EQ(CMiscVariables::m_iTimeFormat, kTimeFormat24Hour);
    EXPECT_TRUE(document.IsConfigurationModified());

    clock.now += 1'000;
    dlg.OnCancel();
    // One second has passed, so 30 becomes 31, and the format byte is 1 again as the old format
    // returns.
    EXPECT_EQ(link.Take(), (Frames{{0x10, 0x08, 0x05, 0x03, 0x07, 0xEB, 19, 4, 31, 0x01}}));
    EXPECT_EQ(CMiscVariables::m_iTimeFormat, kTimeFormat12Hour);
    EXPECT_TRUE(Radio(Dlg::IDC_12H)->isChecked());
    EXPECT_FALSE(Radio(Dlg::IDC_24H)->isChecked());
    EXPECT_EQ(Shown(Dlg::IDC_HOUR), "7");
    EXPECT_EQ(Meridiem(), "PM");
}

TEST_F(SystemTimeDateDlgTest, TheDateIsKeptValidAsItsFieldsChange)
{
    Dlg& dlg = Open(Time(31, 3, 2027, 8, 0, 0), kTimeFormat24Hour);
    EXPECT_EQ(Meridiem(), "hidden");
    EXPECT_TRUE(Radio(Dlg::IDC_24H)->isChecked());
    // April has 30 days, so the day drops from 31 at once. The later steps give 29 for February
    // 2028, a leap year, and 28 when the year returns to 2027.
    Set(Dlg::IDC_MONTH, 4);
    EXPECT_EQ(Shown(Dlg::IDC_DAY), "30");
    Set(Dlg::IDC_YEAR, 2028);
    Set(Dlg::IDC_MONTH, 2);
    EXPECT_EQ(Shown(Dlg::IDC_DAY), "29");
    Set(Dlg::IDC_YEAR, 2027);
    EXPECT_EQ(Shown(Dlg::IDC_DAY), "28");
    Set(Dlg::IDC_DAY, 31);
    EXPECT_EQ(Shown(Dlg::IDC_DAY), "28");
    // Writes the text directly, past the up-down control, to show that the field's own change is
    // corrected as well.
    FindControl<QLineEdit>(*page, Dlg::IDC_YEAR)->setText("2100");
    EXPECT_EQ(Shown(Dlg::IDC_YEAR), "2099");

    // The up-downs' far ends are corrected, and the arrows step on from the corrected value.
    Set(Dlg::IDC_HOUR, 24);
    EXPECT_EQ(Shown(Dlg::IDC_HOUR), "23");
    // One step down from 23 gives 22. Had only the text been corrected and the position left at
    // 24, the step would show 23.
    Spin(Dlg::IDC_HOUR)->DownButton()->click();
    EXPECT_EQ(Shown(Dlg::IDC_HOUR), "22");
    Set(Dlg::IDC_MINUTE, 60);
    EXPECT_EQ(Shown(Dlg::IDC_MINUTE), "59");
    Set(Dlg::IDC_MONTH, 13);
    EXPECT_EQ(Shown(Dlg::IDC_MONTH), "12");

    // February 2000 has 29 days, but the day stays at 28: corrections lower it and do not raise it
    // again. 0x07D0 is 2000.
    Set(Dlg::IDC_YEAR, 2000);
    Set(Dlg::IDC_MONTH, 2);
    dlg.OnApply(false);
    EXPECT_EQ(link.Take(), (Frames{{0x10, 0x08, 28, 2, 0x07, 0xD0, 22, 59, 0, 0}}));
}

TEST_F(SystemTimeDateDlgTest, FieldsAreReadOnlyWithTheirLengthsAndSteps)
{
    Open(Time(5, 3, 2027, 19, 4, 30), kTimeFormat24Hour);
    for (const int id : {Dlg::IDC_HOUR, Dlg::IDC_MINUTE, Dlg::IDC_SECOND, Dlg::IDC_DAY, Dlg::IDC_MONTH, Dlg::IDC_YEAR}) {
        const QLineEdit* edit = FindControl<QLineEdit>(*page, id);
        EXPECT_TRUE(edit->isReadOnly()) << id;
        EXPECT_EQ(edit->maxLength(), id == Dlg::IDC_YEAR ? 4 : 2) << id;
        // The argument is the time a button has been held, in milliseconds: steps of 1 up to 1999,
        // then steps of 5 from 2000.
        EXPECT_EQ(Spin(id)->StepAfter(1999), 1) << id;
        EXPECT_EQ(Spin(id)->StepAfter(2000), 5) << id;
    }
}

TEST_F(SystemTimeDateDlgTest, Screenshot)
{
    Dlg& dlg = Open(Time(5, 3, 2027, 19, 4, 30), kTimeFormat12Hour);
    dlg.show();
    EXPECT_FALSE(SaveScreenshot(dlg, "system_time_date_page").empty());
}

}  // namespace

}  // namespace system_time_date_dlg_test
