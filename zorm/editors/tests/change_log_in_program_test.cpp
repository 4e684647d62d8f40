// What every editor writes to the change log as the administrator reaches it: each editor that
// the program registers, opened by the main frame in live update mode, an entry renamed (or, in
// the editors without a name to change, a field edited) and sent. The change log names the entry
// as stored, the first key typed notwithstanding: the old name while the edit goes on, the new
// name in the change itself and, once the central processor took it, in the next edit.
#include "consoles_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "zorm/dbase/db_aux_io.h"
#include "zorm/dbase/db_call_dir.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_line.h"
#include "zorm/dbase/db_plans.h"
#include "zorm/editors/channel/dlg_rchan_freq.h"
#include "zorm/editors/channel/fview_rchan_dcsignal.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/channel/fview_rchan_msel.h"
#include "zorm/editors/channel/fview_rchan_pairs.h"
#include "zorm/editors/channel/fview_rchan_tsignal.h"
#include "zorm/editors/channel/fview_rchan_xmute.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/fview_cons_peri.h"
#include "zorm/editors/fview_cons_xmute.h"
#include "zorm/editors/fview_cons_yem.h"
#include "zorm/editors/fview_labels.h"
#include "zorm/editors/fview_page_external.h"
#include "zorm/editors/page_format_rules.h"
#include "zorm/shell/controls/exc_edit_grid.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/testing/fake_resource_model.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/docking_logs_wnd.h"
#include "zorm/shell/fview_generic.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace change_log_in_program_test {

namespace {

// The user's edit of the open view; `text` is the new name where the editor has one.
using Edit = std::function<void(QWidget& view, const QString& text)>;

struct Case {
    std::string stored;   // the entry's name as stored; empty where the editor names no entry
    std::string renamed;  // the name stored once the update went through
    std::string change;   // the change-log line of the edit; empty for an editor that logs none
    Edit edit;
    Edit again = {};      // a second edit after the update; the first edit when not given
};

// Types the text over the edit's whole text, key by key as the user does.
void Retype(QWidget& view, int id, const QString& text)
{
    auto* edit = FindControl<QLineEdit>(view, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

Edit RetypeName(int id)
{
    return [id](QWidget& view, const QString& text) { Retype(view, id, text); };
}

Edit Fixed(int id, const QString& value)
{
    return [id, value](QWidget& view, const QString&) { Retype(view, id, value); };
}

// Types the text into a label's cell and ends the edit.
Edit TypeLabel(int entry, const QString& text)
{
    return [entry, text](QWidget& view, const QString&) {
        ExCEditTextGrid& grid = dynamic_cast<FViewLabels&>(view).Grid();
        const int row = grid.FindRowByData(entry);
        ASSERT_GE(row, 1) << entry;
        grid.SetRow(row);
        grid.SetCol(1);
        grid.BeginCellEdit(13);
        ASSERT_TRUE(grid.IsEditing());
        for (int length = 1; length <= text.size(); ++length) {
            grid.Editor().setText(text.left(length));
            QCoreApplication::sendPostedEvents();
        }
        grid.EndCellEdit();
        QCoreApplication::sendPostedEvents();
    };
}

template <class View>
Edit ChooseAttenuation(int key)
{
    return [key](QWidget& view, const QString&) { Choose(dynamic_cast<View&>(view).AttenuationList(), key); };
}

template <class View>
void SelectPlan(QWidget& widget, int plan)
{
    auto& view = dynamic_cast<View&>(widget);
    ASSERT_GE(SelectEntryRow(view.PlanList(), plan), 1) << plan;
    view.ShowSelectedPlan();
}

DbChannel Channel(const char* name)
{
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_strName = std::string(name);
    channel.m_MainInterface.m_byNumOfFrequencies = 2;
    channel.m_MainInterface.m_eSignalingMethod = DbChnInterface::kSignalingTone;
    return channel;
}

// Consoles "Csl1" (a single VIK at position 1 and an external pager) and "Csl2" (the Dual CO Lines Module, a second
// generation VIK at position 1 and a VIK of radio circuits at position 2), and one entry of each
// table: channels "Fire" (on Csl2's radio circuit 4) and "Police" with a cross-busy pair, tone and
// DC plan 1, PA "Lobby", speaker "Lobby3", fire amplifier "Amp1", auxiliary I/O "Door", page
// format "PFrmt1", custom page "101", phone line "Line1" in pool "Pool1", receiver cell "Rcvr1",
// alert tone 1 called "Chime" and the system "Metro".
Dbase EveryTable(FakeResourceModel& model)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {1, "Csl2"}});
    DbPeripheral& vik = dbase.m_CslsAr[0].m_PeripheralAr[1];
    vik.m_nType = DbPeripheral::kTypeVik;
    vik.m_bDual = 0;
    vik.m_nCircuit1 = 5;
    vik.m_nCircuit2 = 1;
    model.AddFakeVik(0, 1, {5, 1, 255, 255});
    dbase.m_CslsAr[0].m_ExtPager.m_bPresent = true;
    DbConsole& second = dbase.m_CslsAr[1];
    second.m_bDualCOLines = true;
    second.m_PeripheralAr[1].m_nType = DbPeripheral::kTypeVik;
    second.m_PeripheralAr[1].m_bGen2 = 1;
    second.m_PeripheralAr[1].m_bDual = 0;
    second.m_PeripheralAr[1].m_nCircuit1 = second.m_PeripheralAr[1].m_nCircuit2 = 1;
    model.AddFakeVik(1, 1, {1, 1, 255, 255}, true);
    second.m_PeripheralAr[2].m_nType = DbPeripheral::kTypeVik;
    model.AddFakeVik(1, 2, {3, 3, 1, 1}).radioCircuits[4] = kResourceRadioChannel;

    DbChannel fire = Channel("Fire");
    fire.m_MainInterface.m_byConsole = 1;
    fire.m_MainInterface.m_byPosition = 2;
    fire.m_MainInterface.m_byCircuit = 4;
    dbase.m_ChnsAr.SetAt(0, fire);
    dbase.m_ChnsAr.SetAt(2, Channel("Police"));
    dbase.m_RadXBusy.m_aEntries[0] = DbRadXEntry{0, 0, 2, 1};
    DbTonePlan tonePlan;
    tonePlan.m_bIsDefined = true;
    dbase.m_TonePlanAr.SetAt(1, tonePlan);
    DbDCPlan dcPlan;
    dcPlan.m_bIsDefined = true;
    dbase.m_DCPlanAr.SetAt(1, dcPlan);

    dbase.m_PAAr.SetAt(0, PaOnVik("Lobby", 0, 1, 2));
    model.ReserveAudioPort(0, 1, 2, kResourcePA);
    dbase.m_SpeakerAr.SetAt(0, SpeakerOnZur("Lobby3", 0, 0));
    DbFireAmp amp;
    amp.m_bIsDefined = true;
    amp.m_strName = std::string("Amp1");
    amp.m_byConsole = 1;
    amp.m_byPosition = 1;
    amp.m_byCircuit = 0;
    amp.m_byAccess = DbFireAmp::kAccessLocal;
    dbase.m_FireAmpsAr.SetAt(0, amp);
    model.ReserveAudioPort(1, 1, 0, kResourceFireAmplifier);

    dbase.m_InputAr.Add(AuxInputOnConsole("Door", 0));
    dbase.RebuildAuxIOInfo();

    DbPageFormat format;
    ApplyTypeDefaults(format, 0);
    format.m_bIsDefined = true;
    format.m_strName = std::string("PFrmt1");
    dbase.m_PFormatsAr.SetAt(0, format);
    DbCusPageFormat page;
    page.SetDefaults();
    page.m_bIsDefined = true;
    page.m_strCode = std::string("101");
    dbase.m_CusPFormatsAr.SetAt(0, page);

    DbLine line;
    line.m_bIsDefined = true;
    line.m_strName = std::string("Line1");
    line.m_byConsole = 1;
    line.m_byCircuit = 0;
    line.m_byAccess = DbLine::kAccessLocal;
    dbase.m_PhoneLineAr.SetAt(0, line);
    DbLinePool pool;
    pool.m_bIsDefined = true;
    pool.m_strName = std::string("Pool1");
    pool.m_abyMembers[0] = 0;
    dbase.m_LinePoolAr.SetAt(0, pool);

    DbReceiverCell cell;
    cell.m_bIsDefined = true;
    cell.m_strName = std::string("Rcvr1");
    dbase.m_RCellsAr.SetAt(0, cell);
    dbase.m_AlertToneAr[0].m_strAlias = std::string("Chime");
    dbase.m_SysFeature.m_strSystemName = std::string("Metro");
    return dbase;
}

// Every editor the program registers, and what its edit logs. The editors run in the order of the
// registration on one document: the console editors after the general one name the console as it
// renamed it.
const std::map<std::string, Case>& Cases()
{
    static const std::map<std::string, Case> cases{
        {"FViewRChanGen",
         {"Fire", "Engine", "[Name] has changed to \"Engine\"",
          [](QWidget& view, const QString& text) {
              auto& channels = dynamic_cast<FViewRChanGen&>(view);
              ASSERT_GE(SelectEntryRow(channels.ChannelList(), 0), 1);
              channels.ShowSelectedChannel();
              Retype(view, 1001, text);
          }}},
        {"FViewRChanTSignal",
         {"Tone  1", "Tone  1", "[Function Tone Gain] has changed to \"3\"",
          [](QWidget& view, const QString&) {
              SelectPlan<FViewRChanTSignal>(view, 1);
              Retype(view, FViewRChanTSignal::IDC_FUNCTION_TONE_GAIN, QStringLiteral("3"));
          },
          Fixed(FViewRChanTSignal::IDC_FUNCTION_TONE_GAIN, QStringLiteral("4"))}},
        {"FViewRChanDCSignal",
         {"DC  1", "DC  1", "[DC Mode] has changed to \"Pulse\"",
          [](QWidget& view, const QString&) {
              SelectPlan<FViewRChanDCSignal>(view, 1);
              QTest::mouseClick(FindControl<QAbstractButton>(view, FViewRChanDCSignal::IDC_PULSE), Qt::LeftButton);
          }}},
        {"FViewRChanXMute", {"", "", "[Attenuation Level] has changed to \"Audible\"", ChooseAttenuation<FViewRChanXMute>(0),
                             ChooseAttenuation<FViewRChanXMute>(1)}},
        {"FViewRChanXBusies",
         {"", "", "Number of XBusies changes: 1",
          [](QWidget& view, const QString&) {
              QTest::mouseClick(FindControl<QAbstractButton>(view, FViewRChanPairs::IDC_CLEAR_ALL), Qt::LeftButton);
          },
          [](QWidget& view, const QString&) {
              // The pair marked again in the frequency dialog of the two channels' cell.
              QTimer::singleShot(0, [] {
                  DlgRChanFreq* dialog = DlgRChanFreq::Current();
                  ASSERT_NE(dialog, nullptr);
                  dialog->OnCellClick(0, 1);
                  dialog->accept();
              });
              ClickCell(*dynamic_cast<FViewRChanPairs&>(view).Grid(), 0, 1);
          }}},
        {"FViewRChanMSel",
         {"", "", "",
          [](QWidget& view, const QString&) {
              auto& msel = dynamic_cast<FViewRChanMSel&>(view);
              ClickCell(*msel.Grid(), msel.ColumnOf(0), 0);
          }}},
        {"FViewConsGen", {"Csl1", "Desk1", "[Name] has changed to \"Desk1\"", RetypeName(1043)}},
        {"FViewConsYEM",
         {"Desk1", "Desk1", "[Call Director - Type] has changed to \"Basic\"",
          [](QWidget& view, const QString&) {
              Choose(dynamic_cast<FViewConsYEM&>(view).TypeList(), DbCallDir::kTypeBasic);
          },
          [](QWidget& view, const QString&) {
              Choose(dynamic_cast<FViewConsYEM&>(view).TypeList(), DbCallDir::kTypeNone);
          }}},
        {"FViewConsPeri",
         {"Desk1", "Desk1", "[Dual CO Lines Module] added.",
          [](QWidget& view, const QString&) {
              QTest::mouseClick(FindControl<QCheckBox>(view, FViewConsPeri::IDC_DUAL_CO_LINES), Qt::LeftButton);
          }}},
        {"FViewConsXMute", {"", "", "[Attenuation Level] has changed to \"Muted\"", ChooseAttenuation<FViewConsXMute>(1),
                            ChooseAttenuation<FViewConsXMute>(0)}},
        {"FViewAlertTone", {"Chime", "Gong", "[Alert Alias] has changed to \"Gong\"", RetypeName(1379)}},
        {"FViewPA", {"Lobby", "Foyer", "[Name] has changed to \"Foyer\"", RetypeName(1084)}},
        {"FViewMonitorSpeaker", {"Lobby3", "Lobby4", "[Name] has changed to \"Lobby4\"", RetypeName(1001)}},
        {"FViewFireAmplifier", {"Amp1", "Amp2", "[Name] has changed to \"Amp2\"", RetypeName(1509)}},
        {"FViewAuxIO", {"Door", "Gate", "[I/O Name] has changed to \"Gate\"", RetypeName(1001)}},
        {"FViewAlarmAlias", {"", "", "[Alarm  5] has changed to \"Smoke\"", TypeLabel(4, "Smoke"), TypeLabel(4, "Fire")}},
        {"FViewCustomLabel", {"", "", "[APB  8] has changed to \"Door\"", TypeLabel(40, "Door"), TypeLabel(40, "Gate")}},
        {"FViewPageFormat", {"PFrmt1", "Tones", "[Name] has changed to \"Tones\"", RetypeName(1001)}},
        {"FViewPageCustom", {"101", "102", "[Code] has changed to \"102\"", RetypeName(1177), Fixed(1177, "103")}},
        {"FViewPageExternal",
         {"Desk1", "Desk1", "[Input Level] has changed to \"-5\"", Fixed(FViewPageExternal::IDC_INPUT_LEVEL, "-5"),
          Fixed(FViewPageExternal::IDC_INPUT_LEVEL, "-6")}},
        {"FViewPLineGen", {"Line1", "Trunk", "[Name] has changed to \"Trunk\"", RetypeName(1001)}},
        {"FViewLinePool", {"Pool1", "North", "[Pool1] has changed to \"North\"", RetypeName(1475)}},
        {"FViewReceiverCell", {"Rcvr1", "North", "[Rcvr1] has changed to \"North\"", RetypeName(1453)}},
        {"FViewSysGen",
         {"", "", "[System Name] has changed to \"Harbor\"", Fixed(1010, "Harbor"), Fixed(1010, "Port")}},
    };
    return cases;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ChangeLogInProgram : public EditorInProgramTest {
protected:
    void SetUp() override
    {
        EditorInProgramTest::SetUp();
        FakeResourceModel model;
        doc->SetAppDbase(EveryTable(model));
        doc->SetResourceInfo(model);
        // Live update mode with a central processor of schema 9 that takes live updates.
        doc->m_nSysSchema = 9;
        doc->ReallocSysDbase();
        doc->SyncSysDbaseWithAppDbase();
        ZormFrame::State().m_bLinkUp = true;
        ZormFrame::State().m_bLiveUpdateAllowed = true;
        g_bZurReady = 1;
        g_bLiveUpdateMode = 1;
    }
    void TearDown() override
    {
        g_bLiveUpdatePending = 0;
        g_bZurReady = 0;
        EditorInProgramTest::TearDown();
    }

    // The lines of the logs pane, oldest first, since it was last emptied.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        for (int i = LogList().topLevelItemCount() - 1; i >= 0; --i)
            lines.push_back(LogList().topLevelItem(i)->text(3).toStdString());
        return lines;
    }
    // The pane keeps its newest lines only: each step reads it from empty.
    void ClearLog() { LogList().clear(); }
    QTreeWidget& LogList() const
    {
        return *FindControl<QTreeWidget>(*frame.LogsPane(), DockingLogsWnd::kListControlId);
    }
    // Opens the editor, makes the case's edit, sends it, answers it and edits again.
    void RenameAndSend(const std::string& name, const Case& c);
    static std::string Modifying(const std::string& entity, const std::string& caption)
    {
        return entity.empty() ? "Modifying the [" + caption + "] window's data"
                              : "Modifying entity [" + entity + "] of the [" + caption + "] window.";
    }
};

void ChangeLogInProgram::RenameAndSend(const std::string& name, const Case& c)
{
    CChildFrame* child = frame.OpenView(name);
    ASSERT_NE(child, nullptr);
    Pump();
    auto* view = dynamic_cast<FViewGeneric*>(child->View());
    ASSERT_NE(view, nullptr);
    const std::string caption = EditorCaption(name);

    // The rename, key by key: the first key leaves a name of one letter in the edit.
    ClearLog();
    c.edit(*view, QString::fromStdString(c.renamed));
    Pump();
    ASSERT_TRUE(view->IsModified());
    EXPECT_EQ(LogLines(), std::vector<std::string>{Modifying(c.stored, caption)});

    auto* send = FindControl<QPushButton>(*view, IDOK);
    ASSERT_TRUE(send->isEnabled());
    ClearLog();
    QTest::mouseClick(send, Qt::LeftButton);
    Pump();
    ASSERT_TRUE(g_bLiveUpdatePending) << ::testing::PrintToString(LogLines());
    if (!c.change.empty())
        EXPECT_TRUE(Has(LogLines(), c.change)) << ::testing::PrintToString(LogLines());
    view->Post(WM_APP_LIVE_UPDATE_RESULT, 1, 0);
    Pump();
    ASSERT_FALSE(view->IsModified());

    // The next edit names the entry as it is stored now.
    ClearLog();
    (c.again ? c.again : c.edit)(*view, QStringLiteral("Zz"));
    Pump();
    EXPECT_EQ(LogLines(), std::vector<std::string>{Modifying(c.renamed, caption)});
    QTest::mouseClick(FindControl<QPushButton>(*view, IDC_DISCARD_CHANGES), Qt::LeftButton);
    Pump();
}

TEST_F(ChangeLogInProgram, EveryEditorsChangeLogNamesItsEntryAsStoredBeforeAndAfterARename)
{
    for (const EditorViewInfo& editor : EditorViews()) {
        SCOPED_TRACE(editor.className);
        const auto found = Cases().find(editor.className);
        ASSERT_NE(found, Cases().end()) << "every registered editor has its case";
        RenameAndSend(editor.className, found->second);
    }
}

}  // namespace

}  // namespace change_log_in_program_test
