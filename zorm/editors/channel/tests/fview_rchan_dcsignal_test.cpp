// The DC signalling plan editor and its latch and pulse pages on a document under the recording
// main frame: the current units, the latch rows a plan offers, a lowered count, the mode buttons,
// the regions and change lines of a Send Update, delete refusals, the keys of the pages, databases
// of random plans, and the pictures.
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/channel/dlg_dc_signaling_pages.h"
#include "zorm/editors/channel/fview_rchan_dcsignal.h"
#include "zorm/editors/channel/radio_channel_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/exctab_ctrl.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace fview_rchan_dcsignal_test {

namespace {

using View = FViewRChanDCSignal;

// A database with the Default plan and the plans given, each with its defaults.
Dbase PlansDb(std::initializer_list<int> plans)
{
    Dbase dbase;
    for (const int index : plans) {
        // Each index gets a freshly constructed plan with only the defined flag set, so later
        // expectations such as -11 for the third TX current come from the defaults of DbDCPlan
        // itself.
        DbDCPlan plan;
        plan.m_bIsDefined = true;
        dbase.m_DCPlanAr.SetAt(static_cast<std::uint32_t>(index), plan);
    }
    return dbase;
}

// Shared steps of the plan tests. Plan() reads the view's working table and doc.GetDCPlan() reads
// the document, so a test can tell a value the view has taken from one that OK has written.
class DcSignalTest : public EditorTest {
public:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The base fixture is set up first; the registration has to come before a test opens its
        // view.
        RegisterRadioChannelViews();
    }
    View& OpenView()
    {
        // Both pointers are replaced on each call, so a test may open a second view once the first
        // is closed.
        view = new View;
        child = Open(view);
        return *view;
    }
    // The id must belong to a control of that type in the open view, because the result is
    // dereferenced unchecked.
    ExCEditNum& Edit(int id) const { return *FindControl<ExCEditNum>(*view, id); }
    // Frequencies count from 0 here, so Tx(2) is the edit of the third frequency.
    ExCEditNum& Tx(int frequency) const { return Edit(View::kTxCurrentIds[static_cast<std::size_t>(frequency)]); }
    void Type(ExCEditNum& edit, const QString& text)
    {
        // The text is set directly, without key presses, so it also reaches an edit that is
        // disabled or has no focus. Pumping lets the view react before the test reads it.
        edit.setText(text);
        Pump();
    }
    void Select(int plan)
    {
        // A result below 1 means the plan has no row to select. An ASSERT in a helper leaves just
        // the helper, and the test itself runs on.
        ASSERT_GE(SelectEntryRow(view->PlanList(), plan), 1) << plan;
        // The view is told explicitly to load the selected row.
        view->ShowSelectedPlan();
        Pump();
    }
    void Press(int id)
    {
        // Pending events are handled first, so the enabled state checked below reflects the last
        // edit.
        Pump();
        auto* button = FindControl<QAbstractButton>(*view, id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
    }
    // Takes the control itself, for the check boxes that the pages hand out by reference. Unlike
    // Press it does not pump before checking the enabled state.
    static void Click(QAbstractButton& button)
    {
        ASSERT_TRUE(button.isEnabled()) << button.text().toStdString();
        QTest::mouseClick(&button, Qt::LeftButton);
        Pump();
    }
    // The view's working copy, which can differ from the document until OK.
    const DbDCPlan& Plan(int index) const { return (*view->Plans())[static_cast<std::uint32_t>(index)]; }

    // QPointer becomes null when the widget is destroyed, which lets a test notice that the view
    // or its frame has gone.
    QPointer<View> view;
    QPointer<CChildFrame> child;
};

TEST_F(DcSignalTest, CurrentsShowInHalfMilliampereStepsAndOnlyValidOnesAreStored)
{
    Dbase dbase = PlansDb({1});
    // Stored currents count half milliamperes: -7 is shown as -3.5, and 2.5 typed below is stored
    // as 5.
    dbase.m_DCPlanAr[1].m_acTxFreqCurrent[0] = -7;
    UseDbase(dbase);
    OpenView();
    Select(1);
    EXPECT_EQ(Tx(0).text(), "-3.5");
    Type(Tx(1), "2.5");
    EXPECT_TRUE(view->IsModified());
    EXPECT_TRUE(FindControl<QPushButton>(*view, IDOK)->isEnabled());
    view->StoreSelectedPlan();
    EXPECT_EQ(Plan(1).m_acTxFreqCurrent[1], 5);
    // 7.3 lies inside the range but would be 14.6 half steps, so it is refused for its step and
    // not for its size.
    Type(Tx(2), "7.3");
    EXPECT_FALSE(view->IsInputValid());
    EXPECT_FALSE(FindControl<QPushButton>(*view, IDOK)->isEnabled());
    view->StoreSelectedPlan();
    EXPECT_EQ(Plan(1).m_acTxFreqCurrent[2], -11) << "an invalid edit keeps the stored value";
    // Both ends of the range are accepted; they correspond to stored values of -25 and 25.
    for (const char* valid : {"-12.5", "12.5"}) {
        Type(Tx(2), valid);
        EXPECT_TRUE(view->IsInputValid()) << valid;
    }
    // A whole number of half steps, 26, but one step beyond the upper end.
    Type(Tx(2), "13.0");
    EXPECT_FALSE(view->IsInputValid());
}

TEST_F(DcSignalTest, ALatchPlanOffersTheRowsOfItsFlagsForItsFrequencies)
{
    Dbase dbase = PlansDb({2});
    DbDCPlan& plan = dbase.m_DCPlanAr[2];
    plan.m_byNumOfFreqs = 3;
    // Repeater on and monitor off leaves a single row open for editing, the one with the repeater
    // enabled and the monitor disabled.
    plan.m_bRepeaterSupported = 1;
    plan.m_bMonitorSupported = 0;
    // A marker in the row that is never offered, to show later that storing leaves it untouched.
    plan.m_acLatchCurrent[DbDCPlan::LatchIndex(DbDCPlan::kLatchRptDisMonDis, 0)] = 9;
    UseDbase(dbase);
    OpenView();
    Select(2);
    DlgDCSignalingLatch& page = view->LatchPage();
    EXPECT_TRUE(page.isVisible());
    for (int state = 0; state < kLatchStates; ++state)
        for (int f = 0; f < 4; ++f) {
            // Two conditions must hold together: the row fits the flags and the frequency is below
            // the count of 3.
            EXPECT_EQ(page.Current(state, f).isEnabled(), state == kLatchRptEnMonDisState && f < 3) << state << f;
            // Text depends on the frequency alone. A disabled row still shows its currents, while
            // the fourth column is blank in each row.
            EXPECT_EQ(page.Current(state, f).text().isEmpty(), f == 3) << state << f;
        }
    // Would be stored as 8 if this row were taken over, so the 9 that stays proves it is left out.
    Type(page.Current(kLatchRptDisMonDisState, 0), "4.0");
    view->StoreSelectedPlan();
    EXPECT_EQ(Plan(2).m_acLatchCurrent[DbDCPlan::LatchIndex(DbDCPlan::kLatchRptDisMonDis, 0)], 9)
        << "that row is never stored";
    // With both flags on, the row for a disabled repeater and enabled monitor opens up to the
    // third frequency, while the row with both disabled stays closed.
    Click(page.MonitorSupported());
    EXPECT_TRUE(page.Current(kLatchRptDisMonEnState, 2).isEnabled());
    EXPECT_FALSE(page.Current(kLatchRptDisMonDisState, 0).isEnabled());
}

TEST_F(DcSignalTest, ALoweredCountPutsTheDroppedFrequenciesBackToTheirDefaults)
{
    Dbase dbase = PlansDb({1});
    DbDCPlan& plan = dbase.m_DCPlanAr[1];
    // Four different values, none of them a default, so a kept entry cannot be mistaken for a
    // reset one.
    plan.m_acTxFreqCurrent = {1, 2, 3, 4};
    plan.m_acLatchCurrent.fill(7);
    UseDbase(dbase);
    OpenView();
    Select(1);
    // Frequencies 3 and 4 drop out: their edits go blank and disabled at once, and the document
    // follows on OK.
    Type(Edit(View::IDC_COUNT), "2");
    EXPECT_TRUE(Tx(2).text().isEmpty());
    EXPECT_FALSE(Tx(2).isEnabled());
    Press(IDOK);
    const auto stored = doc.GetDCPlan(1);
    EXPECT_EQ(stored->m_byNumOfFreqs, 2);
    // The first two currents survive. The dropped ones return to -11 and -25 and do not keep the 3
    // and 4 they held.
    EXPECT_EQ(stored->m_acTxFreqCurrent, (std::array<std::int8_t, 4>{1, 2, -11, -25}));
    // Indices 2 and 3 are the dropped frequencies. Each latch row has its own default: 0, -5 and 0
    // in place of the 7 filled in above.
    for (const std::size_t f : {2u, 3u}) {
        EXPECT_EQ(stored->m_acLatchCurrent[DbDCPlan::LatchIndex(DbDCPlan::kLatchRptEnMonDis, f)], 0) << f;
        EXPECT_EQ(stored->m_acLatchCurrent[DbDCPlan::LatchIndex(DbDCPlan::kLatchRptEnMonEn, f)], -5) << f;
        EXPECT_EQ(stored->m_acLatchCurrent[DbDCPlan::LatchIndex(DbDCPlan::kLatchRptDisMonEn, f)], 0) << f;
    }
    // Index 1 is the last frequency still in use, so its 7 must remain.
    EXPECT_EQ(stored->m_acLatchCurrent[DbDCPlan::LatchIndex(DbDCPlan::kLatchRptEnMonDis, 1)], 7);
}

TEST_F(DcSignalTest, ThePelkStripOnlyWithOneFrequencyAndThenTheCountIsFixed)
{
    UseDbase(PlansDb({1}));
    OpenView();
    Select(1);
    QCheckBox& pelk = *FindControl<QCheckBox>(*view, View::IDC_PELK_STRIP);
    EXPECT_FALSE(pelk.isEnabled());
    // The strip becomes available once the count is exactly one.
    Type(Edit(View::IDC_COUNT), "1");
    ASSERT_TRUE(pelk.isEnabled());
    // Checking the strip locks the count, so the plan cannot gain a second frequency while the
    // strip is on.
    Click(pelk);
    EXPECT_TRUE(pelk.isChecked());
    EXPECT_FALSE(Edit(View::IDC_COUNT).isEnabled());
    EXPECT_TRUE(Edit(View::IDC_PELK_CURRENT).isEnabled());
    EXPECT_EQ(Edit(View::IDC_PELK_CURRENT).text(), "-12.5");
    // -1.0 mA is two half steps, hence the -2 expected in the document.
    Type(Edit(View::IDC_PELK_CURRENT), "-1.0");
    Press(IDOK);
    EXPECT_EQ(doc.GetDCPlan(1)->m_bPlStripSupported, 1);
    EXPECT_EQ(doc.GetDCPlan(1)->m_cPlStripCurrent, -2);
}

TEST_F(DcSignalTest, PulseSetsItsDefaultsAndMuteR2KeepsItsCurrentWhileTheEditIsInvalid)
{
    UseDbase(PlansDb({3}));
    OpenView();
    Select(3);
    // Switching to pulse writes a full set of defaults into the working plan straight away, before
    // any OK.
    Press(View::IDC_PULSE);
    const DbDCPlan& plan = Plan(3);
    EXPECT_EQ(plan.m_eDCMode, DbDCPlan::kModePulse);
    EXPECT_EQ(plan.m_bRepeaterSupported, 0);
    EXPECT_EQ(plan.m_bMonitorSupported, 1);
    EXPECT_EQ(plan.m_bMuteR2Supported, 0);
    EXPECT_EQ(plan.m_cRepeatOnCurrent, 25);
    EXPECT_EQ(plan.m_cRepeatOffCurrent, -11);
    EXPECT_EQ(plan.m_cMonitoringCurrent, -5);
    EXPECT_EQ(plan.m_cMuteR2Current, -11);
    EXPECT_EQ(plan.m_wInterFunctionDelay, 300);
    DlgDCSignalingPulse& page = view->PulsePage();
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(page.Monitoring().text(), "-2.5");
    // The repeater is off by default, so its edit is closed although its current was set to 25.
    EXPECT_FALSE(page.RepeatOn().isEnabled());

    Click(page.MuteR2Supported());
    EXPECT_TRUE(page.MuteR2().isEnabled());
    // No multiple of 0.5, so OK is disabled. The direct store below still takes the check box
    // while leaving the current at -11.
    Type(page.MuteR2(), "1.3");
    EXPECT_FALSE(FindControl<QPushButton>(*view, IDOK)->isEnabled());
    view->StoreSelectedPlan();
    EXPECT_EQ(Plan(3).m_bMuteR2Supported, 1);
    EXPECT_EQ(Plan(3).m_cMuteR2Current, -11) << "an invalid current is not stored";
}

TEST_F(DcSignalTest, LiveOneLatchCurrentQueuesThePlanWithTheLatchMask)
{
    UseDbase(PlansDb({4}));
    // Live mode is entered before the view opens, and the OK below then queues a region instead of
    // merely writing the document.
    EnterLiveMode();
    OpenView();
    Select(4);
    Type(view->LatchPage().Current(kLatchRptEnMonEnState, 1), "-3.0");
    Press(IDOK);
    // One edited cell gives a single region for plan 4. Its third value tells what changed; the
    // mode change in the next test differs there alone.
    EXPECT_EQ(Queued(), (std::vector<Region>{{18, 4, 0x1800, 418547, 27}}));
    EXPECT_TRUE(Logged("[Rpt En / Mon En - RX Freq 2] has changed to \"-3.0\""));
    EXPECT_EQ(doc.GetDCPlan(4)->m_acLatchCurrent[DbDCPlan::LatchIndex(DbDCPlan::kLatchRptEnMonEn, 1)], -6);
}

TEST_F(DcSignalTest, LiveAModeChangeLogsOnlyTheMode)
{
    UseDbase(PlansDb({4}));
    EnterLiveMode();
    OpenView();
    Select(4);
    Press(View::IDC_PULSE);
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{18, 4, 0x0008, 418547, 27}}));
    EXPECT_TRUE(Logged("[DC Mode] has changed to \"Pulse\""));
    // Pulse also sets the delay to 300 and turns the monitor on, but these come with the mode and
    // are not logged as changes of their own.
    EXPECT_FALSE(Logged("[Inter Function Delay] has changed to \"300\""));
    EXPECT_FALSE(Logged("[Monitor Supported] has changed to \"1\""));
}

TEST_F(DcSignalTest, DefaultCannotBeDeletedNorAPlanAChannelUses)
{
    Dbase dbase = PlansDb({5, 6});
    DbChannel channel;
    channel.m_bIsDefined = true;
    // The channel names plan 5 in its alternate interface, so the search for users of a plan has
    // to look beyond the main interface.
    channel.m_eStandbyMode = DbChannel::kStandbyAltInterface;
    channel.m_AltInterface.m_byDCPlan = 5;
    dbase.m_ChnsAr.SetAt(3, channel);
    UseDbase(dbase);
    OpenView();
    EXPECT_FALSE(FindControl<QPushButton>(*view, View::IDC_DELETE)->isEnabled());
    // Called directly, past the disabled button: the handler itself must leave the Default plan in
    // place, and without a message.
    view->OnDelete();
    EXPECT_TRUE(frame.Boxes().empty());
    EXPECT_TRUE(Plan(0).m_bIsDefined);

    Select(5);
    Press(View::IDC_DELETE);
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_EQ(frame.Boxes()[0].stringId, View::kInUseRefusalId);
    EXPECT_TRUE(Plan(5).m_bIsDefined);
    // No channel names plan 6, so the same button now removes it from the working table.
    Select(6);
    Press(View::IDC_DELETE);
    EXPECT_FALSE(Plan(6).m_bIsDefined);
}

TEST_F(DcSignalTest, EnterInAPageCommitsEscClosesAndTabLeavesTheLatchPage)
{
    Dbase dbase = PlansDb({1});
    dbase.m_DCPlanAr[1].m_byNumOfFreqs = 2;
    UseDbase(dbase);
    OpenView();
    Select(1);
    DlgDCSignalingLatch& page = view->LatchPage();
    // Monitor supported, repeater not: the last enabled edit is state 1 of frequency 2.
    ExCEditNum& last = page.Current(kLatchRptEnMonEnState, 1);
    ASSERT_TRUE(last.isEnabled());
    last.setFocus();
    // Tab from the last enabled edit must leave the page for OK and not get caught on the disabled
    // edits after it.
    QTest::keyClick(&last, Qt::Key_Tab);
    Pump();
    EXPECT_EQ(QApplication::focusWidget(), FindControl(*view, IDOK));

    Type(page.Current(kLatchRptEnMonDisState, 0), "1.5");
    page.Current(kLatchRptEnMonDisState, 0).setFocus();
    // Return inside the page acts as the view's OK: the 1.5 is written as 3 and the window closes.
    QTest::keyClick(&page.Current(kLatchRptEnMonDisState, 0), Qt::Key_Return);
    Pump();
    // Deletions requested with deleteLater wait in the event queue; they are delivered here so
    // that the frame is really gone when checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Gone(child));
    EXPECT_EQ(doc.GetDCPlan(1)->m_acLatchCurrent[DbDCPlan::LatchIndex(DbDCPlan::kLatchRptEnMonDis, 0)], 3);

    OpenView();
    Select(1);
    view->LatchPage().Current(kLatchRptEnMonDisState, 0).setFocus();
    // Escape in the same edit must reach the view as well, and not be swallowed by the page.
    QTest::keyClick(&view->LatchPage().Current(kLatchRptEnMonDisState, 0), Qt::Key_Escape);
    Pump();
    EXPECT_TRUE(Gone(child));
}

TEST_F(DcSignalTest, RandomPlansShowStoreAndSendCleanly)
{
    // All random values come from this one generator, so a given seed repeats the same database.
    std::mt19937_64 random(test_util::FuzzSeed(0xdc5));
    // Gives -100 to 100, far beyond the 25 half steps an edit accepts, so many loaded currents are
    // invalid.
    const auto current = [&random] { return static_cast<std::int8_t>(static_cast<int>(random() % 201) - 100); };
    Dbase dbase = PlansDb({});
    // Odd indices from 1 to 31, which leaves gaps in the table.
    for (std::uint32_t i = 1; i < 32; i += 2) {
        DbDCPlan plan;
        plan.m_bIsDefined = true;
        // Plan 1 gets a fixed count of 9 and mode 5; the others get counts from 0 to 11, so the
        // four entries per plan are often exceeded.
        plan.m_byNumOfFreqs = i == 1 ? 9 : static_cast<std::uint8_t>(random() % 12);
        plan.m_eDCMode = i == 1 ? 5 : static_cast<int>(random() % 3);
        // The flags run from 0 to 2, so a value that is neither 0 nor 1 also turns up.
        plan.m_bRepeaterSupported = static_cast<std::uint8_t>(random() % 3);
        plan.m_bMonitorSupported = static_cast<std::uint8_t>(random() % 3);
        plan.m_bMuteR2Supported = static_cast<std::uint8_t>(random() % 3);
        plan.m_bPlStripSupported = static_cast<std::uint8_t>(random() % 3);
        for (auto& c : plan.m_acTxFreqCurrent)
            c = current();
        for (auto& c : plan.m_acLatchCurrent)
            c = current();
        plan.m_cRepeatOnCurrent = current();
        plan.m_cMonitoringCurrent = current();
        plan.m_cPlStripCurrent = current();
        plan.m_wInterFunctionDelay = static_cast<std::uint16_t>(random());
        dbase.m_DCPlanAr.SetAt(i, plan);
    }
    UseDbase(dbase);
    EnterLiveMode();
    OpenView();
    for (std::uint32_t i = 1; i < 32; i += 2) {
        Select(static_cast<int>(i));
        view->StoreSelectedPlan();
        // The answer is ignored since either is possible with these values; the call just has to
        // cope with them.
        view->IsInputValid();
    }
    Select(1);
    Type(Tx(0), "0.5");
    // Other currents of plan 1 may be invalid and keep OK disabled, and Press would then fail the
    // test.
    if (FindControl<QPushButton>(*view, IDOK)->isEnabled())
        Press(IDOK);
    // One plan was edited, so at most one region may go out; none is right when OK could not be
    // pressed.
    EXPECT_LE(Queued().size(), 1u);
}

TEST_F(DcSignalTest, Pictures)
{
    Dbase dbase = PlansDb({1, 2});
    // Plan 2 shows the pulse page, while plan 1 keeps its default mode and shows the latch page.
    dbase.m_DCPlanAr[2].m_eDCMode = DbDCPlan::kModePulse;
    dbase.m_DCPlanAr[2].m_bRepeaterSupported = 1;
    UseDbase(dbase);
    OpenView();
    Select(1);
    EXPECT_FALSE(SaveScreenshot(*child, "fview_rchan_dcsignal_latch").empty());
    Select(2);
    EXPECT_FALSE(SaveScreenshot(*child, "fview_rchan_dcsignal_pulse").empty());
}

}  // namespace

}  // namespace fview_rchan_dcsignal_test
