// The enable/disable and RAC entry dialogs as the program has them: opened by the main frame's
// menu commands, reached by the central processor's messages and by the live-update notices
// through the services the program installs.
#include "program_views_fixture.h"

#include "console/channel/channel_control_provider.h"
#include "console/document/console_doc.h"
#include "console/link/msg.h"
#include "console/messages/enable_disable_data.h"
#include "console/messages/notices.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/services/shell_service.h"
#include "console/shell/frame_services.h"
#include "console/shell/main_frame.h"
#include "console/shell/manual_check_list_box.h"
#include "console/shell/testing/box_answerer.h"
#include "console/views/console_object_views.h"
#include "console/views/enable_disable_dlg.h"
#include "console/views/enter_rac_dlg.h"
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/messageboxdlg.h"
#include "testing/widgets/screenshot.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

namespace object_dialogs_in_program_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

class ObjectDialogsInProgramTest : public ProgramViewsTest<> {
protected:
    ObjectDialogsInProgramTest()
    {
        LayoutReconfigMode_G = true;
    }
    ~ObjectDialogsInProgramTest() override
    {
        LayoutReconfigMode_G = false;
    }
};

// In layout reconfiguration mode with the console feature on, the menu opens the dialog; a click
// asks and sends, the electronics' answer moves the check, and their console message (a live
// update of the configuration) closes the dialog after the notice.
TEST_F(ObjectDialogsInProgramTest, TheEnableDisableCommandOpensTheDialogThatFollowsTheElectronics)
{
    CMiscVariables::m_iConsoleId = 2;
    CMiscVariables::m_bConsoleEnableAllowed = true;
    CMiscVariables::m_bChannelEnableAllowed = false;
    CMiscVariables::m_iConfigPhase = 3;
    SysResDb_G.FindRecord(KIND_INTERCOM, 4)->SetName("North");
    SysResDb_G.FindRecord(KIND_CHANNEL, 9)->SetName("Harbour 2");
    RecordingMsgLink sent;  // in place of the frame's link to the electronics
    EnableDisableData flags;  // as the frame makes it when its window is created
    pEnableDisableData_G = &flags;

    bool reachable = false, closedByLiveUpdate = false;
    int checkAfterClick = -1, checkAfterAnswer = -1;
    Frames frames;
    std::vector<std::string> boxes;
    QTimer::singleShot(0, [&] {
        EnableDisableDlg* dialog = pDlg_EnableDisableDlg_G;
        if (!dialog)
            return;
        reachable = dialog->isVisible() && shell.ProgramDialogTarget(ProgramDialog::EnableDisableDlg) == dialog->Target();
        auto* consoles = FindControl<ManualCCheckListBox>(*dialog, EnableDisableDlg::IDC_CONSOLES);
        const int north = consoles->FindItemData(4);
        consoles->setCurrentRow(north);
        SaveScreenshot(*dialog, "enable_disable_dlg");
        BoxAnswerer user([](MessageBoxDlg&) { return IDOK; });
        QTest::mouseClick(consoles->viewport(), Qt::LeftButton, {}, consoles->CheckBoxRect(north).center());
        QCoreApplication::sendPostedEvents(dialog);
        checkAfterClick = consoles->GetCheck(north);
        frames = sent.Take();
        Msg(37, std::vector<std::uint8_t>{1, 4, 0, 0, 0}).Dispatch();
        checkAfterAnswer = consoles->GetCheck(north);
        // The electronics report console 4's flags again: a change of the configuration.
        std::vector<std::uint8_t> flags(18, 0xFF);
        flags[0] = 4;
        flags[1] = 0;
        Msg(36, flags).Dispatch();
        QCoreApplication::sendPostedEvents(dialog);
        boxes = user.texts;
        closedByLiveUpdate = dialog->isHidden();
        dialog->reject();
    });
    frame.OnCommand(32888);
    EXPECT_TRUE(reachable);
    EXPECT_EQ(frames, (Frames{{0x22, 0x05, 0x01, 0x04, 0x00, 0x00, 0x00}}));
    EXPECT_EQ(checkAfterClick, ManualCCheckListBox::kChecked);
    EXPECT_EQ(checkAfterAnswer, ManualCCheckListBox::kUnchecked);
    EXPECT_EQ(boxes, (std::vector<std::string>{"You are about to  disable North",
                                               "The system database has been modified. We need to close the dialog box."}));
    EXPECT_TRUE(closedByLiveUpdate);
    EXPECT_EQ(pDlg_EnableDisableDlg_G, nullptr);
    pEnableDisableData_G = nullptr;
}

// "&Enter RAC..." asks the electronics for the chosen channel's code and shows their answer; a
// live update with a complete code asks whether to keep it, and Yes sends it.
TEST_F(ObjectDialogsInProgramTest, TheEnterRacCommandAsksForTheCodeAndShowsTheAnswer)
{
    auto& harbour = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 9));
    harbour.SetName("Harbour 2");
    harbour.m_accessible = 1;
    harbour.CurrentInterface().m_interfaceReady = 1;
    harbour.CurrentInterface().m_unitIdFormat = 2;
    harbour.AddView();
    CMiscVariables::m_iConfigPhase = 3;
    RecordingMsgLink sent;

    bool reachable = false, closedByLiveUpdate = false;
    Frames asked, kept;
    QString shown;
    std::vector<std::uint32_t> question;
    QTimer::singleShot(0, [&] {
        EnterRACDlg* dialog = pDlg_EnterRACDlg_G;
        if (!dialog)
            return;
        reachable = dialog->isVisible() && shell.ProgramDialogTarget(ProgramDialog::EnterRACDlg) == &dialog->Target();
        auto* combo = FindControl<ExCComboBox>(*dialog, EnterRACDlg::IDC_CHANNEL);
        combo->setCurrentIndex(combo->FindItemData(9));
        emit combo->activated(combo->currentIndex());
        asked = sent.Take();
        Msg(46, std::vector<std::uint8_t>{9, 0x7E, 0x3C}).Dispatch();
        shown = FindControl<QLineEdit>(*dialog, EnterRACDlg::IDC_CODE)->text();
        SaveScreenshot(*dialog, "enter_rac_dlg");
        BoxAnswerer user(IDYES);
        NotifyTopDialog(WM_USER_LIVE_UPDATE_ADDED, 11, 9);
        QCoreApplication::sendPostedEvents(dialog);
        question = user.styles;
        kept = sent.Take();
        closedByLiveUpdate = dialog->isHidden();
        dialog->reject();
    });
    frame.OnCommand(32892);
    EXPECT_TRUE(reachable);
    EXPECT_EQ(asked, (Frames{{0x24, 0x01, 0x09}}));
    EXPECT_EQ(shown, "3C7E");
    EXPECT_EQ(question, std::vector<std::uint32_t>{0x2404});
    EXPECT_EQ(kept, (Frames{{0x25, 0x03, 0x09, 0x7E, 0x3C}}));
    EXPECT_TRUE(closedByLiveUpdate);
    EXPECT_EQ(pDlg_EnterRACDlg_G, nullptr);
}

}  // namespace

}  // namespace object_dialogs_in_program_test
