// The General Settings and Activity Log Setting pages of the user preferences in their sheet:
// what the controls show, typing in the number fields, Preview, OK and Cancel, and the spin
// control's steps.
#include "shell_fixture.h"

#include "console/document/console_doc.h"
#include "console/services/misc_variables.h"
#include "console/shell/shell_strings.h"
#include "support/widgets/up_down_control.h"
#include "console/shell/user_pref_actlog_dlg.h"
#include "console/shell/user_pref_workspace_dlg.h"
#include "console/shell/user_prefs_sheet.h"
#include "console/testing/console_variables.h"
#include "support/unit_id_list.h"
#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest/QTest>

#include <string>
#include <vector>

namespace user_pref_general_actlog_pages_test {

namespace {

using Calls = std::vector<std::string>;
using General = UserPrefWorkspaceDlg;
using ActLog = UserPrefActLogSettingDlg;

// The sheet's texts are there before the sheet.
struct ShellStringsLoaded {
    ShellStringsLoaded() { LoadShellStrings(); }
};

// ShellStringsLoaded is a base class because bases are built before members. The sheet is a
// member, so loading the strings in the constructor's body would come too late for it. Tests set
// variables, open a page, act on its controls, and then check the settings, the modified mark and
// the recorded calls.
class UserPrefPagesTest : public ::testing::Test, public DialogServices, private ShellStringsLoaded {
protected:
    UserPrefPagesTest()
    {
        ResetConsoleVariables();
        // The modified mark is kept only when there is a main window placement and layout
        // reconfiguration is on, so tests that use Modified need both this answer and the flag
        // below.
        services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
        services.callerId.activityLogAnswer = &activityLog;
        LayoutReconfigMode_G = true;
    }
    ~UserPrefPagesTest() override
    {
        ResetConsoleVariables();
        LayoutReconfigMode_G = false;
    }

    // A sheet with the page on it, shown as the first page.
    template <typename Page>
    Page& Open()
    {
        // The page shows the settings as they are now, so a test that wants other starting values
        // assigns them before Open.
        auto* page = new Page(sheet);
        sheet.AddPage(page);
        return *page;
    }
    static QLineEdit* Edit(const QWidget& page, int id) { return FindControl<QLineEdit>(page, id); }
    static QCheckBox* Box(const QWidget& page, int id) { return FindControl<QCheckBox>(page, id); }
    // Types into the field after emptying it, one key at a time.
    static void Type(const QWidget& page, int id, const QString& text)
    {
        QLineEdit* edit = Edit(page, id);
        edit->selectAll();
        // Real key events are used because they pass through the field's own input rules, which
        // setText would not do. With an empty text only the deletion happens, and the field stays
        // empty.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    bool Modified() { return document.IsConfigurationModified(); }
    // The calls of the views and the activity log since the last look.
    Calls Recorded()
    {
        Calls calls;
        // Take empties the shared log, so each look starts where the last one ended. Only these
        // three kinds of call are kept; other entries are dropped and do not disturb the
        // comparisons.
        for (const std::string& call : services.log.Take()) {
            if (call.starts_with("UpdatePageObjects(") || call.starts_with("ApplyTabSettings(") ||
                call.starts_with("SaveColumnWidths("))
                calls.push_back(call);
        }
        return calls;
    }
    static Calls ReceiverListsAndLinesRefreshed()
    {
        // One call for the receiver lists comes first, then one for each line from 0 to 71, 73 in
        // all. The comparison is of whole lists, so order and repeats count too.
        Calls calls{"UpdatePageObjects(0, 135, 3, -1)"};
        for (int line = 0; line < 72; ++line)
            calls.push_back("UpdatePageObjects(" + std::to_string(line) + ", 102, 255, -1)");
        return calls;
    }

    // The activity log writes to the same log as the views, which keeps the calls of both in one
    // order. The sheet is declared last and is therefore destroyed first.
    CConsoleDoc document;
    RecordingActivityLog activityLog{services.log};
    UserPrefsSheet sheet{nullptr};
};

TEST_F(UserPrefPagesTest, GeneralShowsTheCurrentSettings)
{
    // The two flags and the column count are set away from their reset values (true, false and 1),
    // so a page that showed defaults would fail.
    CMiscVariables::m_bShowTooltips = false;
    CMiscVariables::m_bEnlargedPhoneIndArea = true;
    CMiscVariables::m_iCallLedDelay = 12;
    CMiscVariables::m_iReceiverColumn = 3;
    const General& page = Open<General>();
    EXPECT_EQ(sheet.InitialisedPages(), 1);
    EXPECT_EQ(page.windowTitle(), "General Settings");
    EXPECT_FALSE(Box(page, General::IDC_SHOW_TOOLTIPS)->isChecked());
    EXPECT_TRUE(Box(page, General::IDC_ENLARGED_PHONE_IND_AREA)->isChecked());
    EXPECT_TRUE(Box(page, General::IDC_PHONE_RINGING_ON_TAB)->isChecked());
    EXPECT_FALSE(Box(page, General::IDC_UNIQUE_CHAN_DLG_LOCATION)->isChecked());
    EXPECT_EQ(Edit(page, General::IDC_CALL_LED_DELAY)->text(), "12");
    EXPECT_EQ(Edit(page, General::IDC_LAST_PTT_IDS)->text(), "4");
    EXPECT_EQ(Edit(page, General::IDC_RECEIVER_COLUMNS)->text(), "3");
    EXPECT_EQ(Edit(page, General::IDC_CALL_LED_DELAY)->maxLength(), 2);
    EXPECT_EQ(Edit(page, General::IDC_RECEIVER_COLUMNS)->maxLength(), 1);
    // Each field's caption's mnemonic goes to the field.
    std::vector<QString> captions;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        // Only a label with a buddy passes its mnemonic on. The buddy's object name is added to
        // the text, so a caption tied to the wrong field fails as well.
        if (label->buddy() != nullptr)
            captions.push_back(label->text() + " " + label->buddy()->objectName());
    }
    EXPECT_EQ(captions, (std::vector<QString>{"&Call indicator delay (sec.) : 1163", "&Last received PTT IDs : 1165",
                                              "&Number of columns 1167"}));
    // The test has not shown the sheet, so it is fitted to its contents before the picture is
    // taken.
    sheet.adjustSize();
    EXPECT_EQ(SaveScreenshot(sheet, "user_prefs_general").empty(), false);
}

TEST_F(UserPrefPagesTest, TypingBeyondAFieldsRangeShowsItsLimit)
{
    const General& page = Open<General>();
    // The limits seen here are 30 at the top for the delay, 10 for the IDs, and 1 to 3 for the
    // columns. Values inside stay as typed, and the letter in "a1" does not enter the field.
    const struct {
        int id;
        QString typed;
        QString shown;
    } cases[] = {
        {General::IDC_CALL_LED_DELAY, "45", "30"},  {General::IDC_CALL_LED_DELAY, "25", "25"},
        {General::IDC_LAST_PTT_IDS, "12", "10"},    {General::IDC_LAST_PTT_IDS, "9", "9"},
        {General::IDC_RECEIVER_COLUMNS, "0", "1"},  {General::IDC_RECEIVER_COLUMNS, "7", "3"},
        {General::IDC_RECEIVER_COLUMNS, "2", "2"},  {General::IDC_CALL_LED_DELAY, "a1", "1"},
    };
    // All cases use one page in order, so the last value of each field is what gets applied below:
    // delay 1, IDs 9, columns 2.
    for (const auto& c : cases) {
        Type(page, c.id, c.typed);
        EXPECT_EQ(Edit(page, c.id)->text(), c.shown) << c.id << " " << c.typed.toStdString();
    }
    sheet.ApplyNow();
    EXPECT_EQ(GeneralSettings::Current().callLedDelay, 1);
    EXPECT_EQ(UnitIdListMax_G, 9);
    EXPECT_EQ(CMiscVariables::m_iReceiverColumn, 2);
}

TEST_F(UserPrefPagesTest, TheSpinButtonsStepTheFieldWithinItsRange)
{
    const General& page = Open<General>();
    auto* spin = FindControl<UpDownControl>(page, General::IDC_RECEIVER_COLUMNS_SPIN);
    ASSERT_NE(spin, nullptr);
    // The columns start at 1, so the clicks give 2, then 3, and the third one stays at the limit.
    spin->UpButton()->click();
    spin->UpButton()->click();
    spin->UpButton()->click();
    EXPECT_EQ(Edit(page, General::IDC_RECEIVER_COLUMNS)->text(), "3");
    // The step starts from the typed text: 6 goes down to 5, not from the 4 the field opened with.
    Type(page, General::IDC_LAST_PTT_IDS, "6");
    FindControl<UpDownControl>(page, General::IDC_LAST_PTT_IDS_SPIN)->DownButton()->click();
    EXPECT_EQ(Edit(page, General::IDC_LAST_PTT_IDS)->text(), "5");
    sheet.ApplyNow();
    EXPECT_EQ(CMiscVariables::m_iReceiverColumn, 3);
    EXPECT_EQ(UnitIdListMax_G, 5);
}

TEST(UpDownControlTest, HeldButtonsTakeLargerStepsAfterTheirTimes)
{
    UpDownControl spin;
    spin.SetRange(0, 30);
    // With no accelerations set, the step stays 1 however long the button is held.
    EXPECT_EQ(spin.StepAfter(5000), 1);
    // Each pair is the held time in milliseconds and the step that applies from then on.
    spin.SetAccelerations({{0, 1}, {2000, 5}});
    EXPECT_EQ(spin.StepAfter(0), 1);
    EXPECT_EQ(spin.StepAfter(1999), 1);
    EXPECT_EQ(spin.StepAfter(2000), 5);
    spin.SetPosition(24);
    // Held for 2500 ms the step is 5, so 24 becomes 29. The next step would reach 34 and stops at
    // the range's end, 30.
    spin.Step(1, 2500);
    EXPECT_EQ(spin.Position(), 29);
    spin.Step(1, 2500);
    EXPECT_EQ(spin.Position(), 30);
    // The first argument gives the direction, and a held time of 0 brings the step back to 1.
    spin.Step(-1, 0);
    EXPECT_EQ(spin.Position(), 29);
}

TEST_F(UserPrefPagesTest, AnEmptiedFieldKeepsItsSetting)
{
    const General& page = Open<General>();
    Type(page, General::IDC_LAST_PTT_IDS, "");
    Type(page, General::IDC_RECEIVER_COLUMNS, "");
    // Applying an empty field neither stores zero nor counts as a change: the settings stay 4 and
    // 1, and the mark stays clear.
    sheet.ApplyNow();
    EXPECT_EQ(UnitIdListMax_G, 4);
    EXPECT_EQ(CMiscVariables::m_iReceiverColumn, 1);
    EXPECT_FALSE(Modified());
}

TEST_F(UserPrefPagesTest, PreviewRefreshesWhatChangedAndCancelPutsItBack)
{
    const General& page = Open<General>();
    // Forgets the calls made while opening, so the next look holds only those of Preview.
    services.log.Clear();
    Type(page, General::IDC_RECEIVER_COLUMNS, "2");
    Box(page, General::IDC_ENLARGED_PHONE_IND_AREA)->click();
    Box(page, General::IDC_SHOW_TOOLTIPS)->click();
    sheet.ApplyNow();
    // Three settings changed, but the views get just this one list of calls, with no repeats.
    EXPECT_EQ(Recorded(), ReceiverListsAndLinesRefreshed());
    EXPECT_EQ(CMiscVariables::m_iReceiverColumn, 2);
    EXPECT_TRUE(CMiscVariables::m_bEnlargedPhoneIndArea);
    EXPECT_FALSE(CMiscVariables::m_bShowTooltips);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(sheet.PendingApplies(), 1);

    // Preview has already written the settings, so Cancel must restore them and refresh the same
    // views again, or they would go on showing the previewed state.
    sheet.reject();
    EXPECT_EQ(Recorded(), ReceiverListsAndLinesRefreshed());
    EXPECT_EQ(CMiscVariables::m_iReceiverColumn, 1);
    EXPECT_FALSE(CMiscVariables::m_bEnlargedPhoneIndArea);
    EXPECT_TRUE(CMiscVariables::m_bShowTooltips);
    EXPECT_FALSE(Modified());
}

TEST_F(UserPrefPagesTest, CancelKeepsAConfigurationModifiedBeforeTheSheet)
{
    // Marked before the sheet opens: Cancel returns the mark to what it was then, and does not
    // simply clear it.
    document.SetConfigurationModified(true);
    const General& page = Open<General>();
    Box(page, General::IDC_CHANNEL_EMERG_ON_TAB)->click();
    sheet.ApplyNow();
    services.log.Clear();
    sheet.reject();
    // Putting this setting back causes none of the refresh calls that the column and phone area
    // settings need.
    EXPECT_TRUE(Recorded().empty());
    EXPECT_TRUE(CMiscVariables::m_bChannelEmergOnTab);
    EXPECT_TRUE(Modified());
}

TEST_F(UserPrefPagesTest, ActivityLogShowsTheBitsAndKeepsTheColumnWidths)
{
    const ActLog& page = Open<ActLog>();
    // Opening the page alone causes this call, before any box is touched.
    EXPECT_EQ(Recorded(), Calls{"SaveColumnWidths()"});
    EXPECT_EQ(page.windowTitle(), "Activity Log Setting");
    std::vector<QString> ticked;
    for (const int id : {1300, 1301, 1302, 1303, 1319, 1320, 1321, 1322, 1323, 1324}) {
        ASSERT_NE(Box(page, id), nullptr) << id;
        if (Box(page, id)->isChecked())
            ticked.push_back(Box(page, id)->text());
        EXPECT_TRUE(Box(page, id)->isEnabled()) << id;
    }
    // The boxes are read in id order. Two lists and four columns are ticked, the six bits of the
    // reset value 0x00CF. Each group has more than one tick, so no box is disabled.
    EXPECT_EQ(ticked, (std::vector<QString>{"List of &all calls", "List of &emergency calls", "C&hannel", "&Caller ID",
                                            "T&ype", "&Time On"}));
    sheet.adjustSize();
    EXPECT_EQ(SaveScreenshot(sheet, "user_prefs_activity_log").empty(), false);
}

TEST_F(UserPrefPagesTest, TheLastTickedBoxOfEachGroupCannotBeCleared)
{
    CMiscVariables::m_wActLogTabs = 0x0088;  // all calls; channel
    const ActLog& page = Open<ActLog>();
    // A group's only ticked box is disabled, so neither group can become empty. Its unticked boxes
    // stay enabled, since ticking one is the way to free the other.
    EXPECT_FALSE(Box(page, ActLog::IDC_LIST_ALL)->isEnabled());
    EXPECT_FALSE(Box(page, ActLog::IDC_COLUMN_CHANNEL)->isEnabled());
    EXPECT_TRUE(Box(page, ActLog::IDC_COLUMN_QUALIFIER)->isEnabled());

    // The second column frees the channel box, but the list group is separate and stays locked.
    // Clearing the channel then locks the qualifier as the last one: 0x0088 + 0x0200 - 0x0008 =
    // 0x0280.
    Box(page, ActLog::IDC_COLUMN_QUALIFIER)->click();
    EXPECT_TRUE(Box(page, ActLog::IDC_COLUMN_CHANNEL)->isEnabled());
    EXPECT_FALSE(Box(page, ActLog::IDC_LIST_ALL)->isEnabled());
    Box(page, ActLog::IDC_COLUMN_CHANNEL)->click();
    EXPECT_FALSE(Box(page, ActLog::IDC_COLUMN_QUALIFIER)->isEnabled());
    EXPECT_EQ(page.TickedBits(), 0x0280);
}

TEST_F(UserPrefPagesTest, OkStoresATickedColumnAndRebuildsTheTabs)
{
    const ActLog& page = Open<ActLog>();
    services.log.Clear();
    Box(page, ActLog::IDC_COLUMN_TIME_OFF)->click();
    sheet.accept();
    // The Time Off box adds 0x0100 to the reset value 0x00CF.
    EXPECT_EQ(CMiscVariables::m_wActLogTabs, 0x01CF);
    EXPECT_TRUE(Modified());
    // The argument tells how the sheet was left or applied: 0 for OK, 1 for Preview and 2 for
    // Cancel, as the tests below show.
    EXPECT_EQ(Recorded(), Calls{"ApplyTabSettings(0)"});
}

TEST_F(UserPrefPagesTest, PreviewWithoutChangesLeavesTheConfigurationUnmodified)
{
    // Assigned directly and before Open, so it is the page's starting value and not a change made
    // on it.
    CMiscVariables::m_wActLogTabs = 0x02CF;
    Open<ActLog>();
    services.log.Clear();
    sheet.ApplyNow();
    EXPECT_EQ(CMiscVariables::m_wActLogTabs, 0x02CF);
    EXPECT_FALSE(Modified());
    // The tabs are applied on Preview even when no bit differs; only the modified mark depends on
    // a change.
    EXPECT_EQ(Recorded(), Calls{"ApplyTabSettings(1)"});
}

TEST_F(UserPrefPagesTest, ActivityLogCancelPutsBackTheBitsAndTheMark)
{
    const ActLog& page = Open<ActLog>();
    Box(page, ActLog::IDC_LIST_UNSELECTED)->click();
    Box(page, ActLog::IDC_COLUMN_TYPE)->click();
    sheet.ApplyNow();
    // The unselected list adds 0x0010 and the type column takes away 0x0002, so 0x00CF becomes
    // 0x00DD. Asserted so that the Cancel below really has something to undo.
    ASSERT_EQ(CMiscVariables::m_wActLogTabs, 0x00DD);
    ASSERT_TRUE(Modified());
    services.log.Clear();
    sheet.reject();
    EXPECT_EQ(CMiscVariables::m_wActLogTabs, 0x00CF);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(Recorded(), Calls{"ApplyTabSettings(2)"});
}

}  // namespace

}  // namespace user_pref_general_actlog_pages_test
