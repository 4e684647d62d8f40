// The Enable/Disable dialog: what it lists, what a click asks and sends, that the checks follow
// only the central processor's answer, and how a live update closes it.
#include "views_fixture.h"

#include "console/link/msg.h"
#include "console/messages/dispatcher.h"
#include "console/messages/enable_disable_data.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/services/shell_service.h"
#include "console/shell/manual_check_list_box.h"
#include "console/shell/testing/box_answerer.h"
#include "console/testing/recording_services.h"
#include "console/views/console_object_views.h"
#include "console/views/enable_disable_dlg.h"
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/messageboxdlg.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/widgets/screenshot.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest/QTest>

namespace enable_disable_dlg_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// Record number of a console. It also travels as the console byte of the frames checked below,
// 0x04.
constexpr int kNorth = 4;
// Record number of a channel, the 0x09 in the frames below.
constexpr int kHarbour2 = 9;

// Each test drives a real dialog against its own flag store and recorded link. Three parts meet
// here: clicks become frames on the link, answers are fed back through the message dispatcher, and
// the flags are read through a global pointer set to this fixture's member.
class EnableDisableTest : public ViewsTest {
protected:
    EnableDisableTest()
    {
        ConsoleServices::SetObjectViews(&views);
        // The dialog reads its checks through this global, so a test can set up a state by writing
        // to flags before it opens the dialog.
        pEnableDisableData_G = &flags;
        InstallMessageDispatcher();
        // This station is console 2, the one item whose check the operator may not change.
        CMiscVariables::m_iConsoleId = 2;
        // Both features start allowed, so a test that expects a refusal has to clear the flag
        // itself.
        CMiscVariables::m_bConsoleEnableAllowed = true;
        CMiscVariables::m_bChannelEnableAllowed = true;
        SysResDb_G.FindRecord(KIND_INTERCOM, kNorth)->SetName("North");
        SysResDb_G.FindRecord(KIND_INTERCOM, 2)->SetName("Base");
        SysResDb_G.FindRecord(KIND_CHANNEL, kHarbour2)->SetName("Harbour 2");
        // Harbour 2 is off on North alone. Selecting North therefore visibly changes its check,
        // and a click on it there offers to enable rather than disable.
        flags.SetChannelEnabled(kNorth, kHarbour2, 0);
    }
    ~EnableDisableTest() override
    {
        // This body runs before the members are destroyed, so the dispatcher and the flag pointer
        // are withdrawn while flags still exists and nothing global is left pointing at it.
        SetMsgDispatcher(nullptr);
        pEnableDisableData_G = nullptr;
    }

    // The dialog on the screen, not modal: its boxes run their own loops.
    std::unique_ptr<EnableDisableDlg> Open()
    {
        auto dialog = std::make_unique<EnableDisableDlg>(nullptr);
        dialog->show();
        // The pending show and layout events must run first, because ClickCheck aims at rectangles
        // that depend on the laid out list.
        QCoreApplication::processEvents();
        return dialog;
    }
    static ManualCCheckListBox* List(EnableDisableDlg& dialog, int id) { return FindControl<ManualCCheckListBox>(dialog, id); }
    static int ItemOf(EnableDisableDlg& dialog, int id, int data)
    {
        // Items are looked up by record number, not by row, since undefined records are left out
        // and later rows move up. The result is -1 when the record is not listed.
        return List(dialog, id)->FindItemData(static_cast<std::uintptr_t>(data));
    }
    // A click on the item's check box, as the mouse gives it, and the dialog's handling of it.
    static void ClickCheck(EnableDisableDlg& dialog, int id, int data)
    {
        ManualCCheckListBox* list = List(dialog, id);
        const int item = list->FindItemData(static_cast<std::uintptr_t>(data));
        // A row scrolled out of view has its rectangle outside the viewport, and the click would
        // miss it.
        list->scrollToItem(list->item(item));
        // Item views take mouse input on their viewport, so the click goes there and not to the
        // list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CheckBoxRect(item).center());
        // The dialog handles the click from a posted event. Delivering it here means that a box it
        // opens has been answered and closed when this helper returns, so callers can check the
        // outcome at once.
        QCoreApplication::sendPostedEvents(&dialog);
    }
    static int Check(EnableDisableDlg& dialog, int id, int data)
    {
        // The item must be listed; an absent record would pass -1 as the row.
        return List(dialog, id)->GetCheck(ItemOf(dialog, id, data));
    }
    static void ChooseAllConsolesChannel(EnableDisableDlg& dialog, int channel)
    {
        auto* combo = FindControl<QComboBox>(dialog, EnableDisableDlg::IDC_ALL_CONSOLES_CHANNEL);
        // A channel that is not in the combo gives index -1, which clears the choice.
        combo->setCurrentIndex(combo->findData(channel));
    }
    // A disabled button ignores click(), and an enabled one runs its handler, box included, before
    // click() returns.
    static void Click(EnableDisableDlg& dialog, int id) { FindControl<QPushButton>(dialog, id)->click(); }

    RecordingServices services;
    ConsoleObjectViews views;
    EnableDisableData flags;
};

TEST_F(EnableDisableTest, ItListsTheConsolesAndChannelsThatExistWithTheirFlags)
{
    // One console and one channel are taken away before opening, to show that undefined records
    // get no item.
    SysResDb_G.FindRecord(KIND_INTERCOM, 7)->SetDefined(false);
    SysResDb_G.FindRecord(KIND_CHANNEL, 20)->SetDefined(false);
    flags.SetConsoleEnabled(5, 0);
    // Channel 3 is switched off for console 0, the console selected when the dialog opens, so the
    // first channel list has something to show.
    flags.SetChannelEnabled(0, 3, 0);
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Enable/Disable Consoles & Channels");

    ManualCCheckListBox* consoles = List(*dialog, EnableDisableDlg::IDC_CONSOLES);
    ManualCCheckListBox* channels = List(*dialog, EnableDisableDlg::IDC_CHANNELS);
    auto* combo = FindControl<QComboBox>(*dialog, EnableDisableDlg::IDC_ALL_CONSOLES_CHANNEL);
    // The 36 consoles of the fixture less number 7.
    EXPECT_EQ(consoles->count(), 35);
    EXPECT_EQ(ItemOf(*dialog, EnableDisableDlg::IDC_CONSOLES, 7), -1);
    EXPECT_EQ(consoles->item(ItemOf(*dialog, EnableDisableDlg::IDC_CONSOLES, kNorth))->text(), "North");
    // The 128 channels less number 20, in the list and in the combo alike.
    EXPECT_EQ(channels->count(), 127);
    EXPECT_EQ(combo->count(), 127);
    EXPECT_EQ(ItemOf(*dialog, EnableDisableDlg::IDC_CHANNELS, 20), -1);
    EXPECT_EQ(combo->currentIndex(), 0);
    // Index and channel number agree here because the missing channel, 20, comes after 9. Beyond
    // the gap they differ by one.
    EXPECT_EQ(combo->itemText(kHarbour2), "Harbour 2") << "by index";

    EXPECT_EQ(Check(*dialog, EnableDisableDlg::IDC_CONSOLES, 5), ManualCCheckListBox::kUnchecked);
    // Console 6 was never written, so this also shows that a flag starts as enabled.
    EXPECT_EQ(Check(*dialog, EnableDisableDlg::IDC_CONSOLES, 6), ManualCCheckListBox::kChecked);
    EXPECT_EQ(consoles->currentRow(), 0);
    EXPECT_EQ(dialog->SelectedConsole(), 0);
    // With console 0 selected, channel 3 is off and Harbour 2 is on; its off flag belongs to
    // North.
    EXPECT_EQ(Check(*dialog, EnableDisableDlg::IDC_CHANNELS, 3), ManualCCheckListBox::kUnchecked);
    EXPECT_EQ(Check(*dialog, EnableDisableDlg::IDC_CHANNELS, kHarbour2), ManualCCheckListBox::kChecked);

    // Choosing North shows North's channels.
    consoles->setCurrentRow(ItemOf(*dialog, EnableDisableDlg::IDC_CONSOLES, kNorth));
    EXPECT_EQ(dialog->SelectedConsole(), kNorth);
    EXPECT_EQ(Check(*dialog, EnableDisableDlg::IDC_CHANNELS, 3), ManualCCheckListBox::kChecked);
    EXPECT_EQ(Check(*dialog, EnableDisableDlg::IDC_CHANNELS, kHarbour2), ManualCCheckListBox::kUnchecked);
    // The open dialog is reachable through the global and through the object views; the global
    // must be null again once the dialog is destroyed.
    EXPECT_EQ(pDlg_EnableDisableDlg_G, dialog.get());
    EXPECT_EQ(views.EnableDisableDialog(), dialog.get());
    dialog.reset();
    EXPECT_EQ(pDlg_EnableDisableDlg_G, nullptr);
}

TEST_F(EnableDisableTest, AConsoleClickAsksSendsAndLeavesTheCheckUntilTheProcessorAnswers)
{
    auto dialog = Open();
    {
        // The answerer lives only in this block, so that the one below, which cancels, can take
        // over.
        BoxAnswerer user(IDOK);
        ClickCheck(*dialog, EnableDisableDlg::IDC_CONSOLES, kNorth);
        // The texts are compared exactly, including the two spaces before the verb.
        EXPECT_EQ(user.texts, std::vector<std::string>{"You are about to  disable North"});
        EXPECT_EQ(user.captions, std::vector<std::string>{"Confirmation"});
        EXPECT_EQ(user.styles, std::vector<std::uint32_t>{0x2102});
    }
    // 0x22 is followed by the count of the bytes after it, five: 1 for a console change, console
    // 4, channel 0 as unused, new state 0, and 0 because it is not for all consoles. Take also
    // empties the record, so later checks see only newer frames.
    EXPECT_EQ(link.Take(), (Frames{{0x22, 0x05, 0x01, 0x04, 0x00, 0x00, 0x00}}));
    EXPECT_EQ(dialog->ConfirmBox(), nullptr);
    // Sending is only a request. The check must keep the old state here, or the operator would see
    // a change that the processor may not have made.
    EXPECT_EQ(Check(*dialog, EnableDisableDlg::IDC_CONSOLES, kNorth), ManualCCheckListBox::kChecked);

    // The answer has the same five bytes as the request, and it is what finally clears the check.
    Msg(37, std::vector<std::uint8_t>{1, kNorth, 0, 0, 0}).Dispatch();
    EXPECT_EQ(Check(*dialog, EnableDisableDlg::IDC_CONSOLES, kNorth), ManualCCheckListBox::kUnchecked);

    // Enabling it again: the other word, and Cancel sends nothing.
    BoxAnswerer user(IDCANCEL);
    // The check is now off, so the same click asks for the opposite change.
    ClickCheck(*dialog, EnableDisableDlg::IDC_CONSOLES, kNorth);
    EXPECT_EQ(user.texts, std::vector<std::string>{"You are about to  enable North"});
    EXPECT_EQ(link.Take(), Frames{});
}

TEST_F(EnableDisableTest, AConsoleCannotChangeItself)
{
    auto dialog = Open();
    BoxAnswerer user(IDCLOSE);
    // Item 2 is this station's own console. The refusal replaces the confirmation, so a single box
    // is expected and no frame.
    ClickCheck(*dialog, EnableDisableDlg::IDC_CONSOLES, 2);
    EXPECT_EQ(user.texts, std::vector<std::string>{"A console is not permitted to disable itself."});
    EXPECT_EQ(user.styles, std::vector<std::uint32_t>{0x1110});
    EXPECT_EQ(link.Take(), Frames{});
    EXPECT_EQ(Check(*dialog, EnableDisableDlg::IDC_CONSOLES, 2), ManualCCheckListBox::kChecked);
}

TEST_F(EnableDisableTest, AChannelClickAsksForTheSelectedConsole)
{
    auto dialog = Open();
    // Channel clicks apply to the console selected in the other list, so North is selected first;
    // its name and its number 4 then appear in the question and the frame.
    List(*dialog, EnableDisableDlg::IDC_CONSOLES)->setCurrentRow(ItemOf(*dialog, EnableDisableDlg::IDC_CONSOLES, kNorth));
    BoxAnswerer user(IDOK);
    ClickCheck(*dialog, EnableDisableDlg::IDC_CHANNELS, kHarbour2);
    EXPECT_EQ(user.texts, std::vector<std::string>{"You are about to  enable Harbour 2 on North"});
    EXPECT_EQ(user.styles, std::vector<std::uint32_t>{0x2102});
    // Here the first of the five bytes is 0 for a channel change, followed by console 4, channel
    // 9, new state 1 and 0 for this console only.
    EXPECT_EQ(link.Take(), (Frames{{0x22, 0x05, 0x00, 0x04, 0x09, 0x01, 0x00}}));
    EXPECT_EQ(Check(*dialog, EnableDisableDlg::IDC_CHANNELS, kHarbour2), ManualCCheckListBox::kUnchecked);

    // The processor's answer for that cell, and one for all consoles.
    Msg(37, std::vector<std::uint8_t>{0, kNorth, kHarbour2, 1, 0}).Dispatch();
    EXPECT_EQ(Check(*dialog, EnableDisableDlg::IDC_CHANNELS, kHarbour2), ManualCCheckListBox::kChecked);
    // This write does not pass through the dispatcher, so the checks are refreshed by hand before
    // the picture is taken.
    flags.SetChannelEnabled(kNorth, 3, 0);
    dialog->RefreshChannelChecks();
    SaveScreenshot(*dialog, "enable_disable_dlg_channels");
    // The last byte, 1, makes the answer count for all consoles. North's check goes off although
    // the console byte is 0 and not 4.
    Msg(37, std::vector<std::uint8_t>{0, 0, kHarbour2, 0, 1}).Dispatch();
    EXPECT_EQ(Check(*dialog, EnableDisableDlg::IDC_CHANNELS, kHarbour2), ManualCCheckListBox::kUnchecked);
}

TEST_F(EnableDisableTest, ActivateAndDeactivateActOnAllConsolesAfterConfirmation)
{
    auto dialog = Open();
    // The buttons take their channel from this combo, whatever is selected in the channel list.
    ChooseAllConsolesChannel(*dialog, kHarbour2);
    {
        BoxAnswerer user(IDOK);
        Click(*dialog, EnableDisableDlg::IDC_DEACTIVATE);
        EXPECT_EQ(user.texts, std::vector<std::string>{"You are about to  disable Harbour 2 on  all consoles."});
        // Console 0 is only a filler when the last byte is 1: the frame turns channel 9 off
        // everywhere.
        EXPECT_EQ(link.Take(), (Frames{{0x22, 0x05, 0x00, 0x00, 0x09, 0x00, 0x01}}));
    }
    {
        BoxAnswerer user(IDCANCEL);
        Click(*dialog, EnableDisableDlg::IDC_DEACTIVATE);
        // The one recorded box shows that the question was asked, so the missing frame is due to
        // the answer.
        EXPECT_EQ(user.texts.size(), 1u);
        EXPECT_EQ(link.Take(), Frames{}) << "Cancel sends nothing";
    }
    // A second channel with the other button: the channel byte becomes 5 and the state byte 1.
    ChooseAllConsolesChannel(*dialog, 5);
    BoxAnswerer user(IDOK);
    Click(*dialog, EnableDisableDlg::IDC_ACTIVATE);
    EXPECT_EQ(link.Take(), (Frames{{0x22, 0x05, 0x00, 0x00, 0x05, 0x01, 0x01}}));
}

TEST_F(EnableDisableTest, WithoutTheFeatureFlagsTheirClicksDoNothing)
{
    // Cleared before opening, because the controls' enabled state is looked at right after the
    // dialog appears.
    CMiscVariables::m_bChannelEnableAllowed = false;
    auto dialog = Open();
    for (int id : {EnableDisableDlg::IDC_ALL_CONSOLES_CHANNEL, EnableDisableDlg::IDC_ACTIVATE, EnableDisableDlg::IDC_DEACTIVATE})
        EXPECT_FALSE(FindControl<QWidget>(*dialog, id)->isEnabled()) << id;
    // OK would confirm a question, so a box opened by mistake would show up both as a text and as
    // a frame.
    BoxAnswerer user(IDOK);
    ClickCheck(*dialog, EnableDisableDlg::IDC_CHANNELS, kHarbour2);
    // The disabled buttons cannot be clicked, so their common handler is called directly; it has
    // to refuse by itself.
    dialog->SetChannelOnAllConsoles(1);

    // This flag is cleared with the dialog already open, so the click can only be refused if the
    // flag is read at that moment.
    CMiscVariables::m_bConsoleEnableAllowed = false;
    ClickCheck(*dialog, EnableDisableDlg::IDC_CONSOLES, kNorth);
    QCoreApplication::processEvents();
    EXPECT_EQ(user.texts, std::vector<std::string>{});
    EXPECT_EQ(link.Take(), Frames{});
    dialog->OnCheckClicked(EnableDisableDlg::IDC_CONSOLES, 99);  // outside the list
}

TEST_F(EnableDisableTest, WithoutChannelsTheAllConsolesControlsAreDisabled)
{
    // Both features stay allowed here, so the empty channel list alone accounts for the disabled
    // controls.
    for (int channel = 0; channel < 128; ++channel)
        SysResDb_G.FindRecord(KIND_CHANNEL, channel)->SetDefined(false);
    auto dialog = Open();
    EXPECT_EQ(List(*dialog, EnableDisableDlg::IDC_CHANNELS)->count(), 0);
    for (int id : {EnableDisableDlg::IDC_ALL_CONSOLES_CHANNEL, EnableDisableDlg::IDC_ACTIVATE, EnableDisableDlg::IDC_DEACTIVATE})
        EXPECT_FALSE(FindControl<QWidget>(*dialog, id)->isEnabled()) << id;
    // Consoles can still be switched without a single channel.
    EXPECT_TRUE(FindControl<QWidget>(*dialog, EnableDisableDlg::IDC_CONSOLES)->isEnabled());
}

// A live update while a confirmation is open: the operator is told, the confirmation is cancelled
// (nothing sent) and the dialog closes; a second notice while the first box is up is ignored.
TEST_F(EnableDisableTest, ALiveUpdateCancelsTheOpenConfirmationAndClosesTheDialog)
{
    auto dialog = Open();
    bool posted = false;
    // The callback decides for each box it is shown: the confirmation stays open, and the notice
    // that comes up over it gets OK.
    BoxAnswerer user([&](MessageBoxDlg& box) {
        if (box.Caption() == "Confirmation") {
            if (!posted) {
                // Two notices are queued while the confirmation runs its loop. The second finds
                // the first one's box still open, and the single text expected below shows that it
                // opened no other.
                dialog->Target()->Post(WM_USER_LIVE_UPDATE_CHANGED, 3, kNorth);
                dialog->Target()->Post(WM_USER_LIVE_UPDATE_CHANGED, 3, kNorth);
                posted = true;
            }
            // Zero leaves the box unanswered, so it can be closed only by the live update. Such a
            // box is not recorded, which is why its text is missing below.
            return 0;
        }
        return IDOK;
    });
    // This returns after both nested loops have ended: the notice is answered, the confirmation is
    // cancelled and the dialog closes.
    ClickCheck(*dialog, EnableDisableDlg::IDC_CONSOLES, kNorth);
    EXPECT_EQ(user.texts, std::vector<std::string>{"The system database has been modified. We need to close the dialog box."});
    EXPECT_EQ(user.captions, std::vector<std::string>{"Live Update Message Received"});
    EXPECT_EQ(user.styles, std::vector<std::uint32_t>{0x101});
    // The cancelled confirmation must count as Cancel and not as consent.
    EXPECT_EQ(link.Take(), Frames{});
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Both boxes must have left the global list, and the notice its own pointer, or a later live
    // update would find a box that no longer exists.
    EXPECT_EQ(OpenMessageBoxes_G.size(), 0u);
    EXPECT_EQ(pLiveUpdateMessageBox_G, nullptr);
}

}  // namespace

}  // namespace enable_disable_dlg_test
