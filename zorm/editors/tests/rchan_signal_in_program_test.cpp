// The "Signaling" page of the radio channel general editor reached as a user reaches it: the
// editor's command on a database whose channel "Fire" uses "Tone" on a VIK of console 0.
#include "consoles_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "zorm/editors/channel/dlg_rchan_gen_signal.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/channel/signal_rules.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/core/frame_commands.h"

#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace rchan_signal_in_program_test {

namespace {

class RChanSignalInProgram : public EditorInProgramTest {};

TEST_F(RChanSignalInProgram, ChoosingToneAndDcThenOkStoresTheMethodInTheMainInterface)
{
    Dbase& dbase = *doc->GetDbase(1);
    dbase.m_CslsAr[0].m_bIsDefined = true;
    dbase.m_CslsAr[0].m_PeripheralAr[1].m_nType = DbPeripheral::kTypeVik;
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_strName = "Fire";
    channel.m_MainInterface.m_byConsole = 0;
    channel.m_MainInterface.m_byPosition = 1;
    channel.m_MainInterface.m_byCircuit = 0;
    channel.m_MainInterface.m_eNumOfWires = kWiresFourFull;
    channel.m_MainInterface.m_eSignalingMethod = kMethodTone;
    dbase.m_ChnsAr.SetAt(0, channel);

    frame.RunCommand(kCmdChannelGeneral);
    Pump();
    CChildFrame* child = ViewFrame("FViewRChanGen");
    ASSERT_NE(child, nullptr);
    auto* view = dynamic_cast<FViewRChanGen*>(child->View());
    ASSERT_NE(view, nullptr);
    // The user picks the page by its tab.
    int signalTab = -1;
    for (int tab = 0; tab < view->Tabs().TabBar()->count(); ++tab)
        if (view->Tabs().TabBar()->tabText(tab) == QStringLiteral("Signaling"))
            signalTab = tab;
    ASSERT_GE(signalTab, 0);
    view->Tabs().SelectTab(signalTab);
    Pump();
    auto* page = dynamic_cast<DlgRChanGenSignal*>(view->Page(RChanPageRole::Signal));
    ASSERT_NE(page, nullptr);
    ExCComboBox& methods = page->Methods();
    EXPECT_EQ(methods.currentText(), QStringLiteral("Tone"));
    EXPECT_EQ(Items(methods), (std::vector<QString>{"Tone", "DC", "None", "Tone & DC"}));

    Choose(methods, kMethodToneDc);
    Pump();
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();

    EXPECT_EQ((*doc->GetChannels(1))[0].m_MainInterface.m_eSignalingMethod, kMethodToneDc);
}

}  // namespace

}  // namespace rchan_signal_in_program_test
