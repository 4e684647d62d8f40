// The manual paging dialog as the operator and the central processor drive it: the tabs and the
// keypad follow the page formats it is given, Send sends the page and locks the dialog until the
// central processor answers or the operator aborts, and the manual-page buttons follow the
// reported state.
#include "console/code/console_settings.h"
#include "console/paging/manual_page_dlg.h"
#include "console/paging/paging_strings.h"
#include "console/paging/paging_subsystem.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/shell_service.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"
#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace manual_page_dlg_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// The texts and records the dialog reads when it is made: set before the fixture's dialog is.
struct ManualPageWorld {
    ManualPageWorld()
    {
        ResetConsoleVariables();
        LoadPagingStrings();
        SysResDb_G.BuildDefaultRecords();
    }
    // Runs after the fixture's dialog is gone, so the records outlive it. The event log setting is
    // global and is switched off here too, so a test that stops at a failed ASSERT doesn't leave
    // it on for the next.
    ~ManualPageWorld()
    {
        sConsoleSettings.SetConsoleEventLog(false);
        SysResDb_G.RemoveAllRecords();
        ResetConsoleVariables();
    }
};

// Drives a real dialog by clicking its controls and by calling what the central processor's
// messages would call, then reads the result from the controls, the frames in link and the calls
// in services.log. The history and page list doubles write to that same log, so the order of calls
// across services can be checked.
class ManualPageDlgTest : public ::testing::Test {
protected:
    // The body runs once all members exist, so the dialog is already made when these two answers
    // are set.
    ManualPageDlgTest()
    {
        services.paging.pageHistoryAnswer = &history;
        services.paging.pageListAnswer = &pageList;
    }

    QPushButton* Button(int id) { return FindControl<QPushButton>(dialog, id); }
    // The sixteen key ids are consecutive from IDC_KEY_0, so key 10 is A and key 15 is F.
    QPushButton* Key(int key) { return Button(CManualPageDlg::IDC_KEY_0 + key); }
    // Takes digits and capital A to F; 'B' is key 11. Each key is checked just before its click,
    // because the click before it may have changed the enabled keys. A failed ASSERT leaves this
    // helper but not the test that called it.
    void Press(const std::string& keys)
    {
        for (const char c : keys) {
            const int key = c >= 'A' ? 10 + c - 'A' : c - '0';
            ASSERT_TRUE(Key(key)->isEnabled()) << "key " << c;
            Key(key)->click();
        }
    }
    // The enabled keys, as their indexes.
    std::vector<int> EnabledKeys()
    {
        std::vector<int> keys;
        for (int key = 0; key < 16; ++key) {
            if (Key(key)->isEnabled())
                keys.push_back(key);
        }
        return keys;
    }
    // Both ends are included: Range(1, 9) holds nine keys.
    static std::vector<int> Range(int lowest, int highest)
    {
        std::vector<int> keys;
        for (int key = lowest; key <= highest; ++key)
            keys.push_back(key);
        return keys;
    }
    QStringList TabTexts()
    {
        QStringList texts;
        const auto* tabs = FindControl<QTabBar>(dialog, CManualPageDlg::IDC_TABS);
        for (int index = 0; index < tabs->count(); ++index)
            texts << tabs->tabText(index);
        return texts;
    }
    bool Enabled(int id) { return FindControl(dialog, id)->isEnabled(); }
    // Needs the default records that ManualPageWorld builds; the record is used without a null
    // check.
    int ManualPageButtonState() { return SysResDb_G.FindRecord(KIND_MANUAL_PAGE, 0)->GetState(); }
    // Slot 5, type 8, chosen, with "12" typed.
    void TypeTwelveOnSlotFive()
    {
        // Callers start with an empty code and an unlocked dialog: the keys typed next are added
        // to what is there, and Press fails on a disabled key.
        dialog.SetPageFormat(5, "SLOT 5  ", 8, 0, 0, 0);
        Press("12");
        ASSERT_TRUE(Enabled(CManualPageDlg::IDC_SEND));
    }

    // The order matters: the world comes first because the dialog reads it when made, the services
    // come before the two doubles that hold their log, and the dialog comes last so that it is
    // destroyed while the others still exist.
    ManualPageWorld world;
    RecordingServices services;
    RecordingPageHistory history{services.log};
    RecordingPageListDialog pageList{services.log};
    RecordingMsgLink link;
    CManualPageDlg dialog;
};

TEST_F(ManualPageDlgTest, TheFormatTabDrivesTheKeypadAsTheCodeIsTyped)
{
    EXPECT_TRUE(TabTexts().isEmpty());
    EXPECT_TRUE(EnabledKeys().empty()) << "no tab: no key";
    EXPECT_EQ(Key(0)->text(), " ");
    EXPECT_FALSE(Enabled(CManualPageDlg::IDC_SEND));

    // The first format is selected without a click on the tab bar. With these settings the first
    // digit can't be 0, the later ones can, and three digits fill the code: the keys then go off
    // and Send comes on.
    dialog.SetPageFormat(3, "ALERT 1 ", 0, 5, 0, 0);
    EXPECT_EQ(TabTexts(), QStringList{"ALERT 1 "});
    EXPECT_EQ(dialog.SelectedTab(), 3);
    EXPECT_EQ(EnabledKeys(), Range(1, 9));
    Press("1");
    EXPECT_EQ(EnabledKeys(), Range(0, 9));
    EXPECT_TRUE(Enabled(CManualPageDlg::IDC_CLEAR) && Enabled(CManualPageDlg::IDC_BACK));
    Press("23");
    EXPECT_EQ(dialog.Code(), "123");
    EXPECT_TRUE(EnabledKeys().empty());
    EXPECT_TRUE(Enabled(CManualPageDlg::IDC_SEND));
    // Back takes one digit away, so the code is short again and Send goes off.
    Button(CManualPageDlg::IDC_BACK)->click();
    EXPECT_EQ(dialog.Code(), "12");
    EXPECT_FALSE(Enabled(CManualPageDlg::IDC_SEND));
    Button(CManualPageDlg::IDC_CLEAR)->click();
    EXPECT_EQ(dialog.Code(), "");
    EXPECT_FALSE(Enabled(CManualPageDlg::IDC_CLEAR));

    // Type 1's keypad has A and B.
    dialog.SetPageFormat(1, "HEX     ", 1, 0, 0, 0);
    // Tabs stand in slot order, not in the order they were added: slot 1 comes before slot 3. The
    // key checks below show that the keypad has moved to the new tab.
    EXPECT_EQ(TabTexts(), (QStringList{"HEX     ", "ALERT 1 "}));
    EXPECT_EQ(EnabledKeys(), Range(0, 11));
    EXPECT_EQ(Key(10)->text(), "A");
    EXPECT_EQ(Key(11)->text(), "B");
    EXPECT_EQ(Key(12)->text(), " ");

    // Custom pages bring the Custom tab, first; it keeps to the digits that lead to a page.
    dialog.SetCustomPage(0, "201", 0);
    dialog.SetCustomPage(1, "250", 0);
    dialog.SetCustomPage(2, "310", 0);
    EXPECT_EQ(TabTexts().front(), "Custom");
    EXPECT_EQ(dialog.SelectedTab(), kCustomPageTab);
    Press("2");
    // After "2" the pages 201 and 250 remain, so 0 and 5 are open and 310 is out. After "25" 0
    // alone leads to a page, and "250" is complete.
    EXPECT_EQ(EnabledKeys(), (std::vector<int>{0, 5}));
    Press("5");
    EXPECT_EQ(EnabledKeys(), (std::vector<int>{0}));
    Press("0");
    EXPECT_TRUE(EnabledKeys().empty());
    EXPECT_TRUE(Enabled(CManualPageDlg::IDC_SEND));

    // Another tab starts a new code.
    FindControl<QTabBar>(dialog, CManualPageDlg::IDC_TABS)->setCurrentIndex(2);
    EXPECT_EQ(dialog.SelectedTab(), 3);
    EXPECT_EQ(dialog.Code(), "");
    EXPECT_EQ(EnabledKeys(), Range(1, 9));
}

TEST_F(ManualPageDlgTest, SendSendsThePageRecordsItAndLocksTheDialog)
{
    sConsoleSettings.SetConsoleEventLog(true);
    TypeTwelveOnSlotFive();
    // Drops the frames and calls made so far, so that the checks below see what Send causes and
    // nothing earlier.
    link.Take();
    services.log.Clear();
    Button(CManualPageDlg::IDC_SEND)->click();

    // The second byte counts those after it: six here, fourteen blanks and the closing 0 make 21.
    // The code "12" is padded with blanks to sixteen characters.
    std::vector<std::uint8_t> frame{51, 21, 0xFF, 0x00, 0x05, 0x02, 0x31, 0x32};
    frame.insert(frame.end(), 14, 0x20);
    frame.push_back(0);
    EXPECT_EQ(link.Take(), Frames{frame});
    // Send sets 255 itself, before any report has come in; it locks everything checked below
    // except Abort.
    EXPECT_EQ(dialog.GetPagingState(), 255);
    EXPECT_TRUE(EnabledKeys().empty());
    for (const int id : {CManualPageDlg::IDC_TABS, CManualPageDlg::IDC_CLEAR, CManualPageDlg::IDC_BACK,
                         CManualPageDlg::IDC_SEND, CManualPageDlg::IDC_CHANNEL, CManualPageDlg::IDC_FREQUENCY})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(CManualPageDlg::IDC_ABORT));

    const std::vector<std::string>& calls = services.log.Calls();
    // Gives the position rather than a yes or no, so that EXPECT_LT can show that the Send event
    // was logged before the channel event.
    const auto has = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call); };
    const auto send = has(R"(WriteEvent("Manual Page", "Send #12 SLOT 5  "))");
    const auto channel = has(R"(WriteEvent("Channel: 255", "Frequency: 0"))");
    ASSERT_NE(send, calls.end());
    ASSERT_NE(channel, calls.end());
    EXPECT_LT(send, channel);
    EXPECT_NE(has(R"(InsertRecord("Manual", "SLOT 5  ", "12", 255, 0, 2, false))"), calls.end());
    EXPECT_NE(has("UpdateControls()"), calls.end()) << "the page list's buttons follow";

    // Without the event log, nothing is written to it.
    sConsoleSettings.SetConsoleEventLog(false);
    // The final answer brings the dialog back from 255 and empties the code; without it the next
    // typing would meet disabled keys.
    dialog.OnPageAnswer(1, 0, false);
    services.log.Clear();
    TypeTwelveOnSlotFive();
    Button(CManualPageDlg::IDC_SEND)->click();
    // rfind with position 0 looks at the start of the call alone, so it tests for a prefix.
    for (const std::string& call : services.log.Calls())
        EXPECT_EQ(call.rfind("WriteEvent", 0), std::string::npos) << call;
}

TEST_F(ManualPageDlgTest, ReportsAnswersAndAbortMoveThePagingState)
{
    TypeTwelveOnSlotFive();
    Button(CManualPageDlg::IDC_SEND)->click();
    services.log.Clear();

    dialog.SetPagingStatus(2, "Paging channel 4");
    EXPECT_EQ(dialog.StatusIcon(), 195);
    // The dialog has not been shown, so isVisible() would be false whatever the icon's own
    // setting; isVisibleTo asks whether it would appear with the dialog.
    EXPECT_TRUE(FindControl<QLabel>(dialog, CManualPageDlg::IDC_STATUS_ICON)->isVisibleTo(&dialog));
    EXPECT_EQ(ManualPageButtonState(), 2);
    const std::vector<std::string>& calls = services.log.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "UpdatePageObjects(0, 119, 3, -1)"), calls.end());
    EXPECT_EQ(dialog.StatusText(), "Paging channel 4");
    EXPECT_TRUE(EnabledKeys().empty()) << "still locked";

    dialog.SetPagingStatus(1, "Queued");
    EXPECT_EQ(dialog.StatusIcon(), 194);
    EXPECT_EQ(ManualPageButtonState(), 1);

    // State 4 leaves the dialog usable while it stays busy.
    dialog.SetPagingStatus(4, "Waiting");
    EXPECT_EQ(dialog.GetPagingState(), 4);
    EXPECT_EQ(dialog.StatusIcon(), 0);
    EXPECT_TRUE(Enabled(CManualPageDlg::IDC_SEND));
    EXPECT_FALSE(EnabledKeys().empty());
    // The state stays at 4 from the report before, which shows that 7 was dropped and not clamped
    // or taken as idle.
    dialog.SetPagingStatus(7, "Out of range");
    EXPECT_EQ(dialog.GetPagingState(), 4) << "states above 4 are not taken";

    // An answer that more answers follow changes nothing; the last returns to idle.
    dialog.SetPagingStatus(2, "Paging");
    dialog.OnPageAnswer(1, 0, true);
    EXPECT_EQ(dialog.GetPagingState(), 2);
    dialog.OnPageAnswer(1, 0, false);
    EXPECT_EQ(dialog.GetPagingState(), 0);
    EXPECT_EQ(dialog.Code(), "");
    EXPECT_EQ(ManualPageButtonState(), 0);
    EXPECT_FALSE(Enabled(CManualPageDlg::IDC_ABORT));
    EXPECT_TRUE(Enabled(CManualPageDlg::IDC_CHANNEL) && Enabled(CManualPageDlg::IDC_FREQUENCY));
    EXPECT_FALSE(Enabled(CManualPageDlg::IDC_ALIASES)) << "no alias to pick";
    EXPECT_FALSE(Enabled(CManualPageDlg::IDC_SELECT_ALIAS));

    // Abort does nothing while idle; while sending it sends message 52 and returns to idle.
    link.Take();
    dialog.OnAbort();
    EXPECT_TRUE(link.Take().empty());
    // No format is set again: the return to idle emptied the code but kept the tab and its keypad.
    Press("34");
    Button(CManualPageDlg::IDC_SEND)->click();
    // Takes the page's own frame away, leaving the abort's to be compared alone.
    link.Take();
    Button(CManualPageDlg::IDC_ABORT)->click();
    EXPECT_EQ(link.Take(), (Frames{{52, 0}}));
    EXPECT_EQ(dialog.GetPagingState(), 0);
    EXPECT_EQ(dialog.Code(), "");

    // A voice annotation's answer returns to idle too; the status clears only while idle.
    Press("5");
    Button(CManualPageDlg::IDC_SEND)->click();
    dialog.SetPagingStatus(3, "Voice");
    // State 3 is still busy, so the call leaves the text as it was; the same request through the
    // button succeeds below once the dialog is idle.
    dialog.OnClearStatus();
    EXPECT_EQ(dialog.StatusText(), "Voice");
    dialog.OnVoiceAnnotationAnswer(0);
    EXPECT_EQ(dialog.GetPagingState(), 0);
    EXPECT_TRUE(Enabled(CManualPageDlg::IDC_CLEAR_STATUS));
    Button(CManualPageDlg::IDC_CLEAR_STATUS)->click();
    // A cleared status is 32 blanks, not an empty string.
    EXPECT_EQ(dialog.StatusText(), QString(32, ' '));
}

TEST_F(ManualPageDlgTest, RemovalsAndTheBusyPageListFollowTheTables)
{
    dialog.SetPageFormat(3, "ALERT 1 ", 0, 5, 0, 0);
    dialog.SetPageFormat(5, "SLOT 5  ", 8, 0, 0, 0);
    dialog.SetCustomPage(300, "999", 0);
    EXPECT_EQ(TabTexts(), (QStringList{"ALERT 1 ", "SLOT 5  "})) << "index 300 is ignored";
    // The second call for index 9 replaces the first page, so the count stays at 1.
    dialog.SetCustomPage(9, "123", 0);
    dialog.SetCustomPage(9, "124", 0);
    EXPECT_EQ(dialog.Tables().CustomPageCount(), 1);

    // Index 1 is ALERT 1, since the Custom tab now stands at 0. The selected format is then
    // removed with a digit typed, and its tab and the code must both go.
    FindControl<QTabBar>(dialog, CManualPageDlg::IDC_TABS)->setCurrentIndex(1);
    Press("1");
    dialog.RemovePageFormat(3);
    EXPECT_EQ(TabTexts(), (QStringList{"Custom", "SLOT 5  "}));
    EXPECT_EQ(dialog.Code(), "");
    // It was the last custom page, so the Custom tab goes with it.
    dialog.RemoveCustomPage(9);
    EXPECT_EQ(TabTexts(), QStringList{"SLOT 5  "});

    // 255 is the value this dialog itself has while sending. One digit is enough for SLOT 5, as
    // the check after the reset to 0 shows, so the page list's state is all that holds Send back.
    pageList.getPagingStateAnswer = 255;
    Press("1");
    EXPECT_FALSE(Enabled(CManualPageDlg::IDC_SEND)) << "the page list is sending";
    pageList.getPagingStateAnswer = 0;
    // Changing the double's answer tells the dialog nothing; it reads the page list's state again
    // when its controls are updated.
    dialog.UpdateControls();
    EXPECT_TRUE(Enabled(CManualPageDlg::IDC_SEND));

    // A live-update notice empties the code.
    ASSERT_TRUE(dialog.Target()->Post(WM_USER_LIVE_UPDATE_CHANGED, 17, 2));
    // Post queues the notice and no event loop runs here, so it has to be delivered by hand before
    // the code is checked.
    QCoreApplication::sendPostedEvents(&dialog);
    EXPECT_EQ(dialog.Code(), "");
}

TEST_F(ManualPageDlgTest, LogoutResetsTheDialogAndAFullResetForgetsTheTables)
{
    TypeTwelveOnSlotFive();
    Button(CManualPageDlg::IDC_SEND)->click();
    dialog.SetPagingStatus(2, "Paging");
    // With false, the paging state, icon and text are reset while the formats and the selected tab
    // stay; with true, below, the tabs go as well and no tab is selected.
    dialog.Logout(false);
    EXPECT_EQ(dialog.GetPagingState(), 0);
    EXPECT_EQ(dialog.StatusIcon(), 0);
    EXPECT_EQ(dialog.StatusText(), QString(32, ' '));
    EXPECT_EQ(TabTexts(), QStringList{"SLOT 5  "});
    EXPECT_EQ(dialog.SelectedTab(), 5);
    dialog.Logout(true);
    EXPECT_TRUE(TabTexts().isEmpty());
    EXPECT_EQ(dialog.SelectedTab(), kNoPageTab);
}

TEST_F(ManualPageDlgTest, CloseAndEscapeOnlyHideTheDialog)
{
    dialog.SetPageFormat(3, "ALERT 1 ", 0, 5, 0, 0);
    dialog.ShowDialog();
    ASSERT_TRUE(dialog.IsVisible());
    SaveScreenshot(dialog, "manual_page_dialog");
    Button(IDCANCEL)->click();
    EXPECT_FALSE(dialog.IsVisible());
    dialog.ShowDialog();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the dialog, so the result doesn't depend on which window has the keyboard
    // focus.
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_EQ(TabTexts(), QStringList{"ALERT 1 "}) << "the tables stay";
    // Shown again first, so that Dismiss has a visible dialog to hide.
    dialog.ShowDialog();
    dialog.Dismiss();
    EXPECT_FALSE(dialog.IsVisible());
}

TEST_F(ManualPageDlgTest, TheKeypadOperationsActOnTheKeysOfAnyDialogByThisDialogsTables)
{
    dialog.SetPageFormat(4, "HEX     ", 10, 0, 0, 0);
    dialog.SetCustomPage(0, "201", 0);
    dialog.SetCustomPage(1, "250", 0);
    QWidget editor;
    for (int key = 0; key < 16; ++key)
        SetControlId(*new QPushButton(&editor), CManualPageDlg::IDC_KEY_0 + key);
    // Each caption is one character, so a position in the joined text is the key's index. Captions
    // and enabled keys are returned together because SetKeypadLabels changes both.
    const auto keys = [&] {
        QString captions;
        std::vector<int> enabled;
        for (int key = 0; key < 16; ++key) {
            const auto* button = FindControl<QPushButton>(editor, CManualPageDlg::IDC_KEY_0 + key);
            captions += button->text();
            if (button->isEnabled())
                enabled.push_back(key);
        }
        return std::pair{captions, enabled};
    };

    CManualPageDlg::SetKeypadLabels(editor, 4);
    // Type 10 captions all sixteen keys but leaves key 15, F, disabled.
    EXPECT_EQ(keys(), std::pair(QString("0123456789ABCDEF"), Range(0, 14)));
    CManualPageDlg::SetKeypadLabels(editor, kNoPageTab);
    EXPECT_EQ(keys(), std::pair(QString(16, ' '), std::vector<int>{}));
    // Starts from a keypad with no key enabled, so exactly the keys from 2 to 4, both ends
    // included, show up.
    CManualPageDlg::EnableKeypadRange(editor, true, 2, 4);
    EXPECT_EQ(keys().second, Range(2, 4));
    CManualPageDlg::EnableKeypadRange(editor, false, 2, 4);
    EXPECT_TRUE(keys().second.empty());

    CManualPageDlg::SetKeypadLabels(editor, kCustomPageTab);
    CManualPageDlg::EnableCustomKeys(editor, "2");
    // The custom tab captions the ten digits and blanks the other six keys. After "2" the pages
    // 201 and 250 leave 0 and 5 open.
    EXPECT_EQ(keys(), std::pair(QString("0123456789      "), (std::vector<int>{0, 5})));
    // "201" is a whole page and no longer one begins with it, so no key is left.
    CManualPageDlg::EnableCustomKeys(editor, "201");
    EXPECT_TRUE(keys().second.empty());
}

// Uses no fixture, so it resets the console variables itself and the dialog under test is the one
// the subsystem makes. The global pointer and ManualPage() must agree from creation to
// destruction.
TEST(PagingSubsystemManualPageTest, TheToolDialogsMakeAndDestroyTheManualPagingDialog)
{
    ResetConsoleVariables();
    PagingSubsystem paging;
    EXPECT_EQ(paging.ManualPage(), nullptr);
    paging.CreateToolDialogs();
    ManualPageDialogService* made = paging.ManualPage();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(pDlg_CManualPageDlg_G, made);
    EXPECT_FALSE(made->IsVisible()) << "made hidden";
    // A second call must keep the existing dialog, since both the global and earlier callers hold
    // a pointer to it.
    paging.CreateToolDialogs();
    EXPECT_EQ(paging.ManualPage(), made) << "made once";

    // The manual-page button shows it; pressed again it stays shown.
    paging.ToggleManualPageDialog();
    EXPECT_TRUE(made->IsVisible());
    paging.ToggleManualPageDialog();
    EXPECT_TRUE(made->IsVisible());

    paging.DestroyToolDialogs();
    // Both ways to the dialog are null afterwards, so neither leads to the destroyed object.
    EXPECT_EQ(paging.ManualPage(), nullptr);
    EXPECT_EQ(pDlg_CManualPageDlg_G, nullptr);
}

}  // namespace

}  // namespace manual_page_dlg_test
