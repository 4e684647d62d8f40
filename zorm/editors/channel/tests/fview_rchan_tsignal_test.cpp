// The tone signalling plan editor and its frequency dialog on a document under the recording main
// frame: the regions and change lines of a Send Update, delete and encryption refusals by the
// channels that use a plan, Copy, the option and monitoring rules, the dialog's rows, validity,
// result and close before a download, databases of random plans, and the pictures.
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/channel/dlg_rchan_tone_plan_freq.h"
#include "zorm/editors/channel/fview_rchan_tsignal.h"
#include "zorm/editors/channel/radio_channel_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/installation_variant.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace fview_rchan_tsignal_test {

namespace {

using View = FViewRChanTSignal;
using Dlg = DlgRChanTonePlanFreq;

// A database with the Default plan and the plans given, each with its defaults.
Dbase PlansDb(std::initializer_list<int> plans)
{
    // Entry 0, the Default plan, is never set here: it comes with a fresh Dbase, so PlansDb({})
    // still yields a database with one plan.
    Dbase dbase;
    for (const int index : plans) {
        DbTonePlan plan;
        plan.m_bIsDefined = true;
        dbase.m_TonePlanAr.SetAt(static_cast<std::uint32_t>(index), plan);
    }
    return dbase;
}

// A defined channel whose interfaces name the plans given.
void AddChannel(Dbase& dbase, int slot, int mainPlan, int altPlan, int interfaceMode)
{
    // Which interfaces count as using a plan depends on interfaceMode: a plan named by the second
    // interface is in use under kStandbyAltInterface and free under kStandbyNone, as the delete
    // test checks.
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_strName = "RChn" + std::to_string(slot);
    channel.m_MainInterface.m_byTonePlan = static_cast<std::uint8_t>(mainPlan);
    channel.m_AltInterface.m_byTonePlan = static_cast<std::uint8_t>(altPlan);
    channel.m_eStandbyMode = interfaceMode;
    dbase.m_ChnsAr.SetAt(static_cast<std::uint32_t>(slot), channel);
}

// Fixture that opens the plan editor in a child frame and drives it through its controls. A test
// loads its database with UseDbase before OpenView, then works through Select, Type, Press and
// WithDialog.
class TSignalTest : public EditorTest {
public:
    void SetUp() override
    {
        EditorTest::SetUp();
        RegisterRadioChannelViews();
    }
    // The installation variant outlives a single test, so it goes back to 0 here; otherwise the
    // test that sets 1 would change what later tests see.
    void TearDown() override { SetInstallationVariant(0); }
    View& OpenView()
    {
        view = new View;
        child = Open(view);
        return *view;
    }
    template <class Control>
    Control& Get(int id) const
    {
        auto* control = FindControl<Control>(*view, id);
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    ExCEditNum& Edit(int id) const { return Get<ExCEditNum>(id); }
    // The user types the text over the edit's.
    void Type(int id, const QString& text)
    {
        Edit(id).setText(text);
        Pump();
    }
    void Select(int plan)
    {
        // Row 0 of the list is its header, so a result of at least 1 means the plan was found in a
        // real row.
        ASSERT_GE(SelectEntryRow(view->PlanList(), plan), 1) << plan;
        // The row is selected from code, so the view is told explicitly to load that plan into its
        // edits.
        view->ShowSelectedPlan();
        Pump();
    }
    void Press(int id)
    {
        Pump();
        auto* button = FindControl<QPushButton>(*view, id);
        ASSERT_NE(button, nullptr) << id;
        // A mouse click on a disabled button does nothing in Qt, so without this check a test
        // would go on as if the press had worked.
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
    }
    // "Settings" pressed; `act` runs on the open dialog and must end it (a dialog left open ends
    // by itself much later, failing the test instead of hanging it).
    void WithDialog(const std::function<void(Dlg&)>& act)
    {
        Pump();
        bool ran = false;
        // The click below does not return while the dialog runs its own event loop, so the work is
        // queued first and fires inside that loop. Capturing by reference holds because this
        // function is still on the stack then.
        QTimer::singleShot(0, view, [&] {
            auto* dialog = dynamic_cast<Dlg*>(GetZormDialog(ZormDialog::TonePlanFrequency));
            // Set before the null check, so a dialog that failed to open is reported by the
            // assertion below and not as a callback that never ran.
            ran = true;
            ASSERT_NE(dialog, nullptr);
            // With the dialog as context object the timer dies with it, so it cannot end a dialog
            // opened later in the same test.
            QTimer::singleShot(20000, dialog, [dialog] { dialog->done(-99); });
            act(*dialog);
        });
        QTest::mouseClick(FindControl<QPushButton>(*view, View::IDC_SETTINGS), Qt::LeftButton);
        Pump();
        EXPECT_TRUE(ran);
        EXPECT_EQ(GetZormDialog(ZormDialog::TonePlanFrequency), nullptr) << "the dialog ended";
    }
    static void Click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }
    std::vector<std::string> ListNames() const
    {
        std::vector<std::string> names;
        // Starts at 1 to skip the header row; the names come back in list order, Default first.
        for (int row = 1; row < view->PlanList().Rows(); ++row)
            names.push_back(view->PlanList().TextMatrix(row, 0).toStdString());
        return names;
    }

    // QPointers turn null when Qt deletes the object, so a test can press OK and then ask whether
    // the frame is gone without touching freed memory.
    QPointer<View> view;
    QPointer<CChildFrame> child;
};

// One edit to plan 5 together with the change mask and log lines it must produce. The name becomes
// part of the test name, so it may hold just letters and digits.
struct LiveCase {
    const char* name;
    std::function<void(TSignalTest&, View&)> change;
    int mask;
    std::vector<std::string> lines;
};

class TSignalLive : public TSignalTest, public ::testing::WithParamInterface<LiveCase> {};

TEST_P(TSignalLive, ASendUpdateOfPlanFiveQueuesItsRegionWithTheMaskOfItsChanges)
{
    // Plans 1 and 5 leave a gap: plan 5 sits in the third list row, so a region built from the row
    // instead of the plan index would fail.
    UseDbase(PlansDb({1, 5}));
    EnterLiveMode();
    OpenView();
    Select(5);
    // Loading a plan into the edits must not count as a change, or the mask would no longer belong
    // to the case's own edit.
    ASSERT_FALSE(view->IsModified());
    GetParam().change(*this, *view);
    ASSERT_TRUE(view->IsModified());
    Press(IDOK);

    // The fourth number grows by the fifth, 112, with each plan index: 415287 here for plan 5 and
    // 414951 for plan 2 in the continuous tone test, a difference of 3 * 112 = 336.
    EXPECT_EQ(Queued(), (std::vector<Region>{{17, 5, GetParam().mask, 415287, 112}}));
    // In live mode OK sends the update and leaves the window open, so the view can still be read
    // here.
    EXPECT_EQ(view->ChangeMask(), GetParam().mask);
    for (const std::string& line : GetParam().lines)
        EXPECT_TRUE(Logged(line)) << line;
}

// Masks do not map one to one to fields: gain and delay together give 0x0004, the wildcard count
// alone sets two bits (0x0180), and a talk permit change gives 0 yet still queues its region and
// writes its line.
INSTANTIATE_TEST_SUITE_P(
    Changes, TSignalLive,
    ::testing::Values(
        LiveCase{"GainAndDelay",
                 [](TSignalTest& t, View&) {
                     t.Type(View::IDC_FUNCTION_TONE_GAIN, "3");
                     t.Type(View::IDC_INTER_FUNCTION_DELAY, "250");
                 },
                 0x0004,
                 {"[Function Tone Gain] has changed to \"3\"", "[Inter Function Delay] has changed to \"250\""}},
        LiveCase{"EncryptionAlone",
                 [](TSignalTest& t, View&) { TSignalTest::Click(t.Get<QCheckBox>(View::IDC_ENCRYPTION)); },
                 0x0020,
                 {"[Encryption Supported] has changed to \"1\""}},
        LiveCase{"WildcardCountAlone", [](TSignalTest& t, View&) { t.Type(View::IDC_WILDCARD_COUNT, "1"); }, 0x0180,
                 {"[Wildcard] has changed to \"1\""}},
        LiveCase{"TalkPermitAlone",
                 [](TSignalTest&, View& view) {
                     // The dialog keeps its talk permit boxes disabled and clears them, so the
                     // mark is set on a copy of the plan and handed back, with the view marked
                     // modified by hand.
                     std::unique_ptr<DbTonePlan> plan = view.GetSelectedPlanCopy();
                     // Array index 2 appears in the log as "Talk Permit 3", since the log counts
                     // from 1.
                     plan->m_abTalkPermit[2] = 1;
                     view.SetSelectedPlan(*plan);
                     view.MarkModified(true, "Tone  5");
                 },
                 0, {"[Talk Permit 3] has changed to \"1\""}},
        LiveCase{"MonitoringType",
                 [](TSignalTest& t, View&) {
                     ExCComboBox& combo = t.Get<ExCComboBox>(View::IDC_MONITORING_TYPE);
                     // setCurrentIndex does not emit activated, which Qt reserves for a choice by
                     // the user, so the signal is emitted by hand to run the view's handler.
                     combo.setCurrentIndex(combo.FindItemData(View::kMonitoringEnableDisable));
                     emit combo.activated(combo.currentIndex());
                 },
                 0x0800, {"[Monitoring Type] has changed to \"Enable & Disable\""}}),
    [](const ::testing::TestParamInfo<LiveCase>& info) { return std::string(info.param.name); });

TEST_F(TSignalTest, TheDialogsFrequencyChangeIsLoggedWithItsOwnTenthAndMarksTheViewWithThePlan)
{
    UseDbase(PlansDb({5}));
    EnterLiveMode();
    OpenView();
    Select(5);
    WithDialog([](Dlg& dialog) {
        // Index 2 is the third row, logged below as "TX/RX Frequency 3"; 1350.0 is the default of
        // a plan that was never edited.
        EXPECT_EQ(dialog.Edit(Dlg::kTxRxEditIds[2]).text(), "1350.0");
        dialog.Edit(Dlg::kTxRxEditIds[2]).setText("1450.5");
        EXPECT_TRUE(dialog.HasChanges());
        Click(*FindControl<QPushButton>(dialog, IDOK));
    });
    EXPECT_TRUE(view->IsModified());
    EXPECT_TRUE(Logged("Modifying entity [Tone 5] of the [Radio Channel Configuration - Tone Signaling] window."));
    // Frequencies are stored as whole tenths, so "1450.5" becomes 14505. The dialog's OK has
    // changed the view's working plans; the document is checked after the view's own OK.
    EXPECT_EQ((*view->Plans())[5].m_awTxRxFreq[2], 14505);
    Press(IDOK);
    // The field's line is written when the update is sent, while the "Modifying entity" line above
    // appears as soon as the dialog's change reaches the view.
    EXPECT_TRUE(Logged("[TX/RX Frequency 3] has changed to \"1450.5\""));
    EXPECT_EQ(Queued(), (std::vector<Region>{{17, 5, 0x0400, 415287, 112}}));
    EXPECT_EQ((*doc.GetTonePlans(1))[5].m_awTxRxFreq[2], 14505);
}

TEST_F(TSignalTest, APlanAChannelUsesIsNotDeletedAndOneOnlyAnUnusedSecondInterfaceNamesIs)
{
    Dbase dbase = PlansDb({3, 4});
    // Channel 0 stands by on its second interface, which makes plan 3 used. Channel 1 names plan 4
    // in the same place but has no standby, so that reference does not block the delete.
    AddChannel(dbase, 0, 0, 3, DbChannel::kStandbyAltInterface);
    AddChannel(dbase, 1, 0, 4, DbChannel::kStandbyNone);
    UseDbase(dbase);
    OpenView();

    Select(3);
    Press(View::IDC_DELETE);
    ASSERT_FALSE(frame.Boxes().empty());
    EXPECT_EQ(frame.Boxes().back().stringId, View::kInUseRefusalId);
    EXPECT_EQ(frame.Boxes().back().type, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_TRUE((*view->Plans())[3].m_bIsDefined);
    // A refused delete must leave no deletion pending, or the next OK could still remove the plan.
    EXPECT_FALSE(view->IsDeleting());

    // The fixture's box list keeps growing, so the count is taken first; an unchanged count proves
    // that deleting plan 4 raised no message.
    const std::size_t boxes = frame.Boxes().size();
    Select(4);
    Press(View::IDC_DELETE);
    EXPECT_EQ(frame.Boxes().size(), boxes);
    // List names have two spaces before a one-digit number, unlike the "Tone 5" of the log line,
    // so the strings must match exactly.
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Default", "Tone  3"}));
    Press(IDOK);
    // The delete reaches the document with OK; until then it exists in the view's list.
    EXPECT_FALSE((*doc.GetTonePlans(1))[4].m_bIsDefined);
    EXPECT_TRUE((*doc.GetTonePlans(1))[3].m_bIsDefined);
}

TEST_F(TSignalTest, DefaultIsReadOnlyAndItsCopyIsANewPlanWithItsValues)
{
    Dbase dbase = PlansDb({});
    // Values unlike the defaults, so that the checks on the copy can tell Default's contents from
    // those of a newly made plan.
    dbase.m_TonePlanAr[0].m_cHlgtGain = 7;
    dbase.m_TonePlanAr[0].m_awPlDplFreq[3] = 9999;
    UseDbase(dbase);
    OpenView();
    // Nothing was selected by the test, so the view itself starts on Default.
    EXPECT_EQ(view->SelectedPlan(), 0);
    EXPECT_EQ(Edit(View::IDC_HIGH_GUARD_GAIN).text(), "7");
    for (const int id : {View::IDC_HIGH_GUARD_GAIN, View::IDC_INTER_FUNCTION_DELAY, View::IDC_TX_RX_COUNT,
                         View::IDC_REMOTE_ENABLE, View::IDC_MONITOR_DISABLE, View::IDC_GUARD_TONES, View::IDC_REPEATER,
                         View::IDC_MONITORING_TYPE, View::IDC_HIGH_GUARD_SPIN})
        EXPECT_FALSE(FindControl(*view, id)->isEnabled()) << id;
    EXPECT_FALSE(Get<QPushButton>(View::IDC_DELETE).isEnabled());

    Press(View::IDC_COPY);
    // The copy takes index 1, the free one right after Default, and becomes the selected plan.
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Default", "Tone  1"}));
    EXPECT_EQ(view->SelectedPlan(), 1);
    EXPECT_EQ((*view->Plans())[1], (*view->Plans())[0]);
    // Delete stays disabled while the new plan has not yet been confirmed with OK, although its
    // fields can be edited.
    EXPECT_FALSE(Get<QPushButton>(View::IDC_DELETE).isEnabled());
    EXPECT_TRUE(Edit(View::IDC_HIGH_GUARD_GAIN).isEnabled());
    EXPECT_EQ(Edit(View::IDC_HIGH_GUARD_GAIN).text(), "7");
    Press(IDOK);
    EXPECT_EQ((*doc.GetTonePlans(1))[1].m_awPlDplFreq[3], 9999);
}

TEST_F(TSignalTest, WithAllPlansDefinedAddAndCopyAreDisabled)
{
    Dbase dbase = PlansDb({});
    // Indexes 1 to 31 plus Default fill all 32 entries.
    for (int i = 1; i < 32; ++i)
        dbase.m_TonePlanAr.SetAt(static_cast<std::uint32_t>(i), dbase.m_TonePlanAr[0]);
    UseDbase(dbase);
    OpenView();
    EXPECT_EQ(ListNames().size(), 32u);
    EXPECT_FALSE(Get<QPushButton>(View::IDC_ADD).isEnabled());
    EXPECT_FALSE(Get<QPushButton>(View::IDC_COPY).isEnabled());
    // Called directly because the disabled button cannot be clicked: the handler itself must also
    // refuse when no entry is free.
    view->OnCopy();
    EXPECT_EQ(ListNames().size(), 32u);
}

TEST_F(TSignalTest, EncryptionStaysWhileAUsingChannelHasEncryptionIoAndMonitoringRulesTheFrequencies)
{
    Dbase dbase = PlansDb({2});
    dbase.m_TonePlanAr[2].m_bEncryptionSupported = 1;
    dbase.m_TonePlanAr[2].m_eMonitoringType = View::kMonitoringNone;
    AddChannel(dbase, 6, 2, 0, DbChannel::kStandbyNone);
    // Voice encryption on channel 6, whose main interface uses plan 2, is what forbids clearing
    // the plan's encryption option.
    dbase.m_ChnsAr[6].m_MainInterface.m_bVoiceEncryption = 1;
    UseDbase(dbase);
    OpenView();
    Select(2);
    QCheckBox& encryption = Get<QCheckBox>(View::IDC_ENCRYPTION);
    ASSERT_TRUE(encryption.isChecked());
    Click(encryption);
    // The click would have cleared the box; the view puts the mark back and explains why in a
    // message.
    EXPECT_TRUE(encryption.isChecked());
    ASSERT_FALSE(frame.Boxes().empty());
    EXPECT_EQ(frame.Boxes().back().text,
              "Voice Encryption I/O are configured on at least one channel.\n"
              "Remove Voice Encryption I/O on all channels using this tone plan");
    EXPECT_TRUE(Edit(View::IDC_CODED).isEnabled());

    // With monitoring type None both frequencies are locked; Disable Only then frees the disable
    // frequency and its label alone.
    EXPECT_FALSE(Edit(View::IDC_MONITOR_ENABLE).isEnabled());
    EXPECT_FALSE(Edit(View::IDC_MONITOR_DISABLE).isEnabled());
    ExCComboBox& type = Get<ExCComboBox>(View::IDC_MONITORING_TYPE);
    type.setCurrentIndex(type.FindItemData(View::kMonitoringDisableOnly));
    emit type.activated(type.currentIndex());
    EXPECT_FALSE(Edit(View::IDC_MONITOR_ENABLE).isEnabled());
    EXPECT_TRUE(Edit(View::IDC_MONITOR_DISABLE).isEnabled());
    EXPECT_FALSE(FindControl(*view, View::IDC_MONITOR_ENABLE_LABEL)->isEnabled());
    EXPECT_TRUE(FindControl(*view, View::IDC_MONITOR_DISABLE_LABEL)->isEnabled());

    // An option toggled back shows its stored values again.
    Type(View::IDC_REMOTE_ENABLE, "1234.5");
    Click(Get<QCheckBox>(View::IDC_REPEATER));
    Click(Get<QCheckBox>(View::IDC_REPEATER));
    // The typed 1234.5 is lost because toggling reloads the edits from the plan, whose remote
    // enable frequency is still the default 1450.0.
    EXPECT_EQ(Edit(View::IDC_REMOTE_ENABLE).text(), "1450.0");
}

TEST_F(TSignalTest, AnInvalidEditKeepsOkDisabledAndIsNotStored)
{
    UseDbase(PlansDb({1}));
    OpenView();
    Select(1);
    Type(View::IDC_HIGH_GUARD_DURATION, "");
    // An invalid entry still counts as a modification; what it blocks is OK and storing.
    EXPECT_TRUE(view->IsModified());
    EXPECT_FALSE(view->IsEditable());
    EXPECT_FALSE(Get<QPushButton>(IDOK).isEnabled());
    view->StoreSelectedPlan();
    // Storing with an empty edit leaves the plan's old 125 in place rather than writing 0.
    EXPECT_EQ((*view->Plans())[1].m_wHlgtDuration, 125);
    // 60001 lies outside the accepted range, so a number can be refused just like an empty text;
    // 500 then enables OK again.
    Type(View::IDC_HIGH_GUARD_DURATION, "60001");
    EXPECT_FALSE(view->AreAllFieldsValid());
    Type(View::IDC_HIGH_GUARD_DURATION, "500");
    EXPECT_TRUE(Get<QPushButton>(IDOK).isEnabled());
}

TEST_F(TSignalTest, TheDialogOffersOnlyTheRowsInUseAndOkFollowsTheirValidity)
{
    Dbase dbase = PlansDb({5});
    DbTonePlan& plan = dbase.m_TonePlanAr[5];
    // Counts of 6, 1 and 0 cover a partly used group, a single row and an unused group. The mark
    // on row 0 and the 9000 in the unused second wildcard row show what the dialog does with
    // leftovers.
    plan.m_byNumOfTxRxFreqs = 6;
    plan.m_byNumOfWildcardFreqs = 1;
    plan.m_byNumOfPlDplFreqs = 0;
    plan.m_abTalkPermit[0] = 1;
    plan.m_awWildcardOnFreq[1] = 9000;
    UseDbase(dbase);
    OpenView();
    Select(5);
    WithDialog([this](Dlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Tone Signaling Frequency Settings");
        for (int row = 0; row < 16; ++row) {
            ExCEditNum& edit = dialog.Edit(Dlg::kTxRxEditIds[static_cast<std::size_t>(row)]);
            // With a count of 6, rows 0 to 5 are enabled and filled, and rows 6 to 15 are disabled
            // and empty.
            EXPECT_EQ(edit.isEnabled(), row < 6) << row;
            EXPECT_EQ(edit.text().isEmpty(), row >= 6) << row;
            EXPECT_FALSE(dialog.TalkPermit(row).isEnabled()) << row;
            EXPECT_FALSE(dialog.TalkPermit(row).isChecked()) << row;
        }
        EXPECT_TRUE(dialog.Edit(Dlg::kWildcardOnIds[0]).isEnabled());
        EXPECT_FALSE(dialog.Edit(Dlg::kWildcardOnIds[1]).isEnabled());
        EXPECT_EQ(dialog.Edit(Dlg::kWildcardOnIds[1]).text(), "900.0") << "shown though disabled";
        EXPECT_FALSE(dialog.Edit(Dlg::kPelkDruneIds[0]).isEnabled());
        EXPECT_FALSE(dialog.HasChanges()) << "clearing the talk permit marks is no change of its own";

        auto& ok = *FindControl<QPushButton>(dialog, IDOK);
        // Validity is kept per group: the empty TX/RX row blocks OK until that same row is filled,
        // whatever is typed among the wildcards.
        dialog.Edit(Dlg::kTxRxEditIds[1]).setText("");
        EXPECT_FALSE(ok.isEnabled());
        dialog.Edit(Dlg::kWildcardOnIds[0]).setText("1300.0");
        EXPECT_FALSE(ok.isEnabled()) << "another group's change does not mend the TX/RX group";
        dialog.Edit(Dlg::kTxRxEditIds[1]).setText("1850.0");
        EXPECT_TRUE(ok.isEnabled());
        EXPECT_FALSE(SaveScreenshot(dialog, "dlg_rchan_tone_plan_freq").empty());

        // The answer is queued before the close, which asks whether to save. No discards the
        // 1300.0 typed above, and the close ends the dialog as WithDialog requires.
        frame.AnswerBoxes({IDNO});
        EXPECT_TRUE(CloseZormDialogForDownload(ZormDialog::TonePlanFrequency));
    });
    ASSERT_FALSE(frame.Boxes().empty());
    EXPECT_EQ(frame.Boxes().back().text,
              "Closing the Tone Signaling Frequency Settings window. Save changes made in this window?");
    EXPECT_FALSE(view->IsModified());
    EXPECT_EQ((*view->Plans())[5].m_awWildcardOnFreq[0], 13500) << "No leaves the plan alone";
    EXPECT_EQ((*view->Plans())[5].m_abTalkPermit[0], 1);

    // The same wildcard edit again, this time confirmed, to show what OK writes beyond the typed
    // value: marks cleared and unused rows reset.
    WithDialog([](Dlg& dialog) {
        dialog.Edit(Dlg::kWildcardOnIds[0]).setText("1300.0");
        Click(*FindControl<QPushButton>(dialog, IDOK));
    });
    const DbTonePlan& changed = (*view->Plans())[5];
    EXPECT_EQ(changed.m_awWildcardOnFreq[0], 13000);
    EXPECT_EQ(changed.m_abTalkPermit[0], 0) << "a confirmed change leaves every talk permit mark clear";
    EXPECT_EQ(changed.m_awWildcardOnFreq[1], DbTonePlan().m_awWildcardOnFreq[1]) << "unused pair back to its default";
    EXPECT_TRUE(view->IsModified());
}

TEST_F(TSignalTest, OnDefaultTheDialogEditsNothing)
{
    UseDbase(PlansDb({}));
    OpenView();
    WithDialog([](Dlg& dialog) {
        for (const int id : Dlg::kTxRxEditIds)
            EXPECT_FALSE(dialog.Edit(id).isEnabled()) << id;
        for (const int id : Dlg::kWildcardOnIds)
            EXPECT_FALSE(dialog.Edit(id).isEnabled()) << id;
        for (const int id : Dlg::kPelkDruneIds)
            EXPECT_FALSE(dialog.Edit(id).isEnabled()) << id;
        Click(*FindControl<QPushButton>(dialog, IDOK));
    });
    EXPECT_FALSE(view->IsModified());
    // Compared as a whole with the document's plan, so a field reset or rewritten by the dialog's
    // OK would show up.
    EXPECT_EQ((*view->Plans())[0], (*doc.GetTonePlans(1))[0]);
}

TEST_F(TSignalTest, TheContinuousToneShowsAndCountsOnlyInTheSpecialInstallation)
{
    // Set before the view is opened, so that the view is built for this variant; TearDown puts it
    // back.
    SetInstallationVariant(1);
    UseDbase(PlansDb({2}));
    EnterLiveMode();
    OpenView();
    Select(2);
    // isHidden reports whether the control itself was hidden, regardless of whether its parent
    // windows are on screen.
    ASSERT_FALSE(Edit(View::IDC_CONTINUOUS_TONE).isHidden());
    Type(View::IDC_CONTINUOUS_TONE, "2300.0");
    Press(IDOK);
    EXPECT_TRUE(Logged("[Continuous Tone Freq] has changed to \"2300.0\""));
    EXPECT_EQ(Queued(), (std::vector<Region>{{17, 2, 0x1000, 414951, 112}}));
}

TEST_F(TSignalTest, RandomPlansShowOpenInTheDialogAndStoreCleanly)
{
    // All values come from one generator, so the same seed rebuilds the same plans; adding or
    // reordering draws changes every plan after that point.
    std::mt19937_64 random(test_util::FuzzSeed(0x51a7e));
    const auto byte = [&random] { return static_cast<std::uint8_t>(random() & 0xFF); };
    const auto word = [&random] { return static_cast<std::uint16_t>(random() & 0xFFFF); };
    Dbase dbase = PlansDb({});
    for (std::uint32_t i = 1; i < 32; i += 3) {
        DbTonePlan plan;
        plan.m_bIsDefined = true;
        // Plan 1 gets fixed bad values, here 200 rows where the dialog has 16, so these cases
        // occur whatever the seed.
        plan.m_byNumOfTxRxFreqs = i == 1 ? 200 : byte();
        plan.m_byNumOfPlDplFreqs = byte();
        plan.m_byNumOfWildcardFreqs = byte();
        plan.m_eMonitoringType = i == 1 ? 9 : byte();
        plan.m_wGuardToneFreq = i == 1 ? 12345 : word();
        plan.m_bRepeaterSupported = byte();
        plan.m_bEncryptionSupported = byte();
        plan.m_cHlgtGain = static_cast<std::int8_t>(byte());
        plan.m_wHlgtDuration = word();
        plan.m_wCodedFreq = word();
        for (auto& f : plan.m_awTxRxFreq)
            f = word();
        for (auto& f : plan.m_awPlDplFreq)
            f = word();
        for (auto& f : plan.m_awWildcardOnFreq)
            f = word();
        dbase.m_TonePlanAr.SetAt(i, plan);
    }
    UseDbase(dbase);
    OpenView();
    for (std::uint32_t i = 1; i < 32; i += 3) {
        Select(static_cast<int>(i));
        // Values out of range show brought into it, so Cancel may ask before it drops them.
        frame.AnswerBoxes({IDYES});
        // Even indexes leave the dialog with OK and odd ones with Cancel, so both ways out meet
        // random values.
        const int button = i % 2 == 0 ? IDOK : IDCANCEL;
        WithDialog([button](Dlg& dialog) { Click(*FindControl<QPushButton>(dialog, button)); });
        view->StoreSelectedPlan();
    }
    Press(IDOK);
    // Outside live mode OK closes the window, which also shows that no plan was left in a state
    // that disables OK.
    EXPECT_TRUE(Gone(child));
    // The loop defines indexes 1, 4, 7 and so on up to 31, which is 11 plans; Default makes 12.
    EXPECT_EQ(doc.GetTonePlans(1)->GetNumDefined(), 12u);
}

TEST_F(TSignalTest, Picture)
{
    UseDbase(PlansDb({1}));
    OpenView();
    Select(1);
    // Checks that a picture was saved, not what it looks like.
    EXPECT_FALSE(SaveScreenshot(*child, "fview_rchan_tsignal").empty());
}

}  // namespace

}  // namespace fview_rchan_tsignal_test
