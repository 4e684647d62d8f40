/*
 * Moves DC plan data between a working copy of the document's plan table and the form's controls:
 * ShowSelectedPlan fills the controls from the selected record, and StoreSelectedPlan reads them
 * back. Leaving a list row stores first, and a change of flag, mode or frequency count stores what
 * was typed, alters the record and shows it again. m_bLoading, m_bDisplaying and m_bGuard let the
 * change handlers tell text set by the code from text typed by the user. LogChanges compares the
 * record with the document's plan and leaves a change mask, which SendLiveUpdate passes on after
 * SaveData has written the table back.
 */
#include "zorm/editors/channel/fview_rchan_dcsignal.h"

#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/qtmessagetarget.h"
#include "zorm/editors/channel/dc_plan_rules.h"
#include "zorm/editors/channel/dlg_dc_signaling_pages.h"
#include "zorm/editors/channel/plan_list.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/controls/spin_button_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/main_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <algorithm>
#include <cstdio>

namespace {

using View = FViewRChanDCSignal;

// Stored form of the TX currents that StoreSelectedPlan puts into the slots a plan does not use.
// With a count of 2, slots 2 and 3 become -11 and -25.
constexpr std::int8_t kDefaultTxCurrents[] = {11, 25, -11, -25};

// Describes the form as data; BuildForm turns it into widgets and then finds them by the ids given
// here. The plan list and the tab control carry a creation function because they are custom
// widgets rather than one of the standard kinds.
DialogTemplate Form327()
{
    DialogTemplate form;
    form.size = QSize(430, 276);
    std::vector<DialogControl>& c = form.controls;
    c.push_back({View::IDC_PLAN_LIST, DialogControlKind::LText, QString(), QRect(7, 7, 100, 242), true, true,
                 [](QWidget* parent) { return new EntryListGrid(parent); }});
    c.push_back({View::IDC_ADD, DialogControlKind::PushButton, QStringLiteral("Add"), QRect(7, 255, 32, 14)});
    c.push_back({View::IDC_COPY, DialogControlKind::PushButton, QStringLiteral("Copy"), QRect(41, 255, 32, 14)});
    c.push_back({View::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete"), QRect(75, 255, 32, 14)});
    c.push_back({View::IDC_COUNT_LABEL, DialogControlKind::LText, QStringLiteral("TX/RX Frequencies:"),
                 QRect(115, 9, 70, 8)});
    c.push_back(NumberEditControl(View::IDC_COUNT, QRect(187, 7, 24, 12)));
    c.push_back(SpinControl(View::IDC_COUNT_SPIN, QRect(211, 7, 10, 12)));
    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("TX Frequency DC Current"),
                 QRect(115, 24, 308, 40)});
    // The four columns are 74 units apart: for f = 2 the label and the edit start at x = 121 + 148
    // = 269 and the label reads "Freq 3 (mA)".
    for (int f = 0; f < 4; ++f) {
        c.push_back({IDC_STATIC, DialogControlKind::LText, QStringLiteral("Freq %1 (mA)").arg(f + 1),
                     QRect(121 + 74 * f, 35, 60, 8)});
        c.push_back(NumberEditControl(View::kTxCurrentIds[static_cast<std::size_t>(f)], QRect(121 + 74 * f, 45, 40, 12)));
    }
    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Pelk Strip"), QRect(115, 68, 308, 26)});
    c.push_back({View::IDC_PELK_STRIP, DialogControlKind::CheckBox, QStringLiteral("Pelk Strip Supported"),
                 QRect(121, 79, 100, 10)});
    c.push_back({View::IDC_PELK_LABEL, DialogControlKind::LText, QStringLiteral("Current:"), QRect(240, 80, 32, 8)});
    c.push_back(NumberEditControl(View::IDC_PELK_CURRENT, QRect(274, 78, 40, 12)));
    c.push_back({View::IDC_PELK_UNIT, DialogControlKind::LText, QStringLiteral("mA"), QRect(317, 80, 14, 8)});
    c.push_back({View::IDC_MODE_GROUP, DialogControlKind::GroupBox, QStringLiteral("DC Mode"), QRect(115, 98, 110, 26)});
    c.push_back({View::IDC_LATCH, DialogControlKind::RadioButton, QStringLiteral("Latch"), QRect(121, 109, 40, 10)});
    c.push_back({View::IDC_PULSE, DialogControlKind::RadioButton, QStringLiteral("Pulse"), QRect(167, 109, 40, 10)});
    c.push_back({View::IDC_DELAY_LABEL, DialogControlKind::LText, QStringLiteral("Inter Function Delay:"),
                 QRect(240, 110, 76, 8)});
    c.push_back(NumberEditControl(View::IDC_DELAY, QRect(318, 108, 36, 12)));
    c.push_back({IDC_STATIC, DialogControlKind::LText, QStringLiteral("ms"), QRect(357, 110, 14, 8)});
    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("DC Current Function"),
                 QRect(115, 128, 308, 141)});
    c.push_back({View::IDC_TABS, DialogControlKind::LText, QString(), QRect(120, 138, 298, 126), true, true,
                 [](QWidget* parent) { return new ExCTabCtrl(parent); }});
    return form;
}

// The string table text serves as a printf pattern, so it has to take exactly one int. A result
// longer than 127 characters is cut off, still terminated.
std::string Formatted(unsigned id, int number)
{
    const std::string pattern = StringTable::Program().Get(id);
    char text[128];
    std::snprintf(text, sizeof text, pattern.c_str(), number);
    return text;
}

std::string Text(const QAbstractButton& button)
{
    return button.text().toStdString();
}

}  // namespace

// The controls exist as soon as the constructor returns, but they hold no plan before
// OnInitialUpdate. Until then m_bLoading keeps its initial true, so the edit handlers ignore text
// changes.
FViewRChanDCSignal::FViewRChanDCSignal() : FViewGeneric("FViewRChanDCSignal", IDD)
{
    BuildForm();
}

FViewRChanDCSignal::~FViewRChanDCSignal() = default;

// Builds the widgets, caches pointers to them, then connects the signals. The order matters: the
// lookups need the built form, the pages need the tab control as parent, and the connections need
// the cached pointers.
void FViewRChanDCSignal::BuildForm()
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form327();
    BuildFixedForm(content, form);
    auto* grid = FindControl<EntryListGrid>(content, IDC_PLAN_LIST);
    m_grdPlans = grid;
    m_btnAdd = FindControl<QPushButton>(content, IDC_ADD);
    m_btnCopy = FindControl<QPushButton>(content, IDC_COPY);
    m_btnDelete = FindControl<QPushButton>(content, IDC_DELETE);
    m_edCount = FindControl<ExCEditNum>(content, IDC_COUNT);
    m_spinCount = FindControl<CSpinButtonCtrl>(content, IDC_COUNT_SPIN);
    for (std::size_t f = 0; f < m_edTx.size(); ++f)
        m_edTx[f] = FindControl<ExCEditNum>(content, kTxCurrentIds[f]);
    m_chkPelk = FindControl<QCheckBox>(content, IDC_PELK_STRIP);
    m_edPelk = FindControl<ExCEditNum>(content, IDC_PELK_CURRENT);
    m_rbLatch = FindControl<QRadioButton>(content, IDC_LATCH);
    m_rbPulse = FindControl<QRadioButton>(content, IDC_PULSE);
    m_edDelay = FindControl<ExCEditNum>(content, IDC_DELAY);
    m_tabs = FindControl<ExCTabCtrl>(content, IDC_TABS);
    m_latch = new DlgDCSignalingLatch(this, m_tabs);
    m_pulse = new DlgDCSignalingPulse(this, m_tabs);
    m_tabs->SetPageOffset(2, m_tabs->TabBar()->sizeHint().height() / 2);
    // Tab order is fixed here: latch is tab 0 and pulse tab 1, the numbers ShowSelectedPlan passes
    // to SelectTab.
    m_tabs->AddTab(m_latch, QString());
    m_tabs->AddTab(m_pulse, QString());
    m_tabs->TabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 0px; min-width: 0px; }"));
    // The OK button is looked up in the whole view, not in the content area that holds the form's
    // own controls. Both pages get the same neighbours, so keyboard focus can run from the tabs
    // through either page to OK.
    QWidget* after = FindControl(*this, IDOK);
    m_latch->SetFocusNeighbours(m_tabs, after);
    m_pulse->SetFocusNeighbours(m_tabs, after);

    // Typed values go into the plan being left before another one is shown. While m_bLoading is
    // set the rows are moved by the code, and the controls may not belong to the row being left,
    // so nothing is stored.
    grid->onLeaveCell = [this] {
        if (!m_bLoading)
            StoreSelectedPlan();
    };
    // m_lastRow is the row ShowSelectedPlan displayed last; a selection event for that same row is
    // ignored, which keeps typed text from being replaced by the stored values.
    grid->onSelChange = [this] {
        if (m_grdPlans->Row() != m_lastRow)
            ShowSelectedPlan();
    };
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnCopy, &QPushButton::clicked, this, [this] { OnCopy(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    // The clicked signal is not emitted by setChecked, so ShowSelectedPlan can set the box and the
    // radio buttons without running these handlers.
    connect(m_chkPelk, &QCheckBox::clicked, this, [this] { OnPelkStrip(); });
    connect(m_rbLatch, &QRadioButton::clicked, this, [this] { OnMode(DbDCPlan::kModeLatch); });
    connect(m_rbPulse, &QRadioButton::clicked, this, [this] { OnMode(DbDCPlan::kModePulse); });
    // Unlike clicked, textChanged also fires when the code sets the text, so OnCountChange and
    // OnEditChange have to test the flags themselves.
    connect(m_edCount, &QLineEdit::textChanged, this, [this] { OnCountChange(); });
    for (ExCEditNum* edit : {m_edTx[0], m_edTx[1], m_edTx[2], m_edTx[3], m_edPelk, m_edDelay})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { OnEditChange(*edit); });
}

void FViewRChanDCSignal::InitControls()
{
    SetupPlanList(*m_grdPlans, QStringLiteral("DC Signaling Plan"));
    m_edCount->SetRange(1, static_cast<int>(DbDCPlan::kNumFreqs));
    m_spinCount->SetBuddy(m_edCount);
    // The spin has the same limits as its buddy edit, so the arrows cannot step to a count the
    // edit would refuse.
    m_spinCount->SetRange(1, static_cast<int>(DbDCPlan::kNumFreqs));
    for (ExCEditNum* edit : m_edTx)
        SetupCurrentEdit(*edit);
    SetupCurrentEdit(*m_edPelk);
    // The upper limit of 60000 stays below 65535, so the cast to 16 bits in StoreSelectedPlan
    // loses nothing.
    m_edDelay->SetRange(0, 60000);
}

// The tables have to be there before the list is filled, and the list before a row is selected and
// shown. m_bLoading is cleared only after that, so the first display does not mark the view as
// modified.
void FViewRChanDCSignal::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    ReloadTables();
    InitControls();
    FillPlanGrid();
    SelectEntryRow(*m_grdPlans, 0);
    ShowSelectedPlan();
    EnableEditing(true);
    m_bLoading = false;
    SetCaption(EditorCaption(ClassName()));
}

// Both copies are dropped before the document is checked: without a document the pointers stay
// null, which the other methods take as "no plans". Pointers obtained from SelectedRecord do not
// survive this call.
void FViewRChanDCSignal::ReloadTables()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    m_pPlans.reset();
    m_pChannels.reset();
    if (!SYSERR_VERIFY(doc))
        return;
    m_pPlans = doc->GetDCPlans(1);
    m_pChannels = doc->GetChannels(1);
}

void FViewRChanDCSignal::FillPlanGrid()
{
    if (m_pPlans)
        FillPlanList(*m_grdPlans, *m_pPlans, static_cast<std::uint32_t>(kDcPlanCount), true, DcPlanName);
}

// The list is refilled only if the number of defined plans changed, and the old row is then
// selected again if it is still listed. Without a reload the number cannot differ, so just the
// details are redrawn. Text typed but not stored is replaced by the plan's values.
void FViewRChanDCSignal::LoadData(bool reload)
{
    FlagGuard loading(m_bLoading);
    const std::uint32_t before = m_pPlans ? m_pPlans->GetNumDefined() : 0;
    const int row = m_grdPlans->Row();
    if (reload)
        ReloadTables();
    if (m_pPlans && m_pPlans->GetNumDefined() != before) {
        FillPlanGrid();
        SelectRowIfListed(*m_grdPlans, row);
    }
    // Forgets the displayed row, so that a selection event for the same row number is not skipped
    // as already shown.
    m_lastRow = -1;
    ShowSelectedPlan();
}

// A negative result means that no plan is selected. The limit is the smaller of the list's plan
// count and the table's size, so that a result from 0 up can index the table.
int FViewRChanDCSignal::SelectedPlan() const
{
    if (!m_pPlans)
        return -1;
    return SelectedPlanIndex(*m_grdPlans, std::min(static_cast<std::uint32_t>(kDcPlanCount), m_pPlans->GetNumOfObjs()));
}

std::string FViewRChanDCSignal::SelectedName() const
{
    return CurrentRowText(*m_grdPlans, 0);
}

// Points into m_pPlans, so a write through it changes the working copy at once. Plan 0 is returned
// as well; callers that must leave "Default" alone test for it separately.
DbDCPlan* FViewRChanDCSignal::SelectedRecord()
{
    const int plan = SelectedPlan();
    return plan >= 0 ? &(*m_pPlans)[static_cast<std::uint32_t>(plan)] : nullptr;
}

// The spin reports its position in the low 16 bits and an error in the high ones, as the Windows
// up-down control does. 0x00000003 gives 3, while 0x00010003 gives -1. Callers that store the
// count accept it only from 1 to kNumFreqs.
int FViewRChanDCSignal::CountPosition() const
{
    const std::int32_t position = m_spinCount->GetPos();
    if ((position & 0xFFFF0000) != 0)
        return -1;
    return static_cast<std::int16_t>(position & 0xFFFF);
}

void FViewRChanDCSignal::ShowSelectedPlan()
{
    ExCMSFlexGrid& grid = *m_grdPlans;
    const int row = grid.Row();
    SelectRowIfListed(grid, row);
    // From here on the text changes come from the code; IsBusy and OnCountChange look at this flag
    // and do not treat them as edits.
    FlagGuard displaying(m_bDisplaying);
    if (const DbDCPlan* plan = SelectedRecord()) {
        const bool latch = plan->m_eDCMode == DbDCPlan::kModeLatch;
        // A current that does not apply is shown as an empty edit instead of 0. StoreSelectedPlan
        // skips empty edits, so the value in the plan outlives being hidden.
        const auto show = [](ExCEditNum& edit, bool on, int value) {
            if (on)
                edit.SetDefaultValue(value, true);
            else
                edit.clear();
        };
        // Latch mode has no delay, so the edit shows 0. The plan's own delay is unaffected,
        // because StoreSelectedPlan reads this edit in pulse mode only.
        if (latch) {
            m_edDelay->SetDefaultValue(0, true);
            m_rbLatch->setChecked(true);
            m_tabs->SelectTab(0);
            m_latch->RepeaterSupported().setChecked(plan->m_bRepeaterSupported != 0);
            m_latch->MonitorSupported().setChecked(plan->m_bMonitorSupported != 0);
        } else {
            m_edDelay->SetDefaultValue(plan->m_wInterFunctionDelay, true);
            m_rbPulse->setChecked(true);
            m_tabs->SelectTab(1);
            const bool monitor = plan->m_bMonitorSupported != 0;
            const bool repeater = plan->m_bRepeaterSupported != 0;
            const bool muteR2 = plan->m_bMuteR2Supported != 0;
            m_pulse->MonitorSupported().setChecked(monitor);
            show(m_pulse->Monitoring(), monitor, CurrentToTenths(plan->m_cMonitoringCurrent));
            m_pulse->RepeaterSupported().setChecked(repeater);
            show(m_pulse->RepeatOn(), repeater, CurrentToTenths(plan->m_cRepeatOnCurrent));
            show(m_pulse->RepeatOff(), repeater, CurrentToTenths(plan->m_cRepeatOffCurrent));
            m_pulse->MuteR2Supported().setChecked(muteR2);
            show(m_pulse->MuteR2(), muteR2, CurrentToTenths(plan->m_cMuteR2Current));
        }
        // The Pelk strip goes with a single TX frequency: a plan whose flag is set but whose count
        // is 2 is shown with the box cleared and the current empty.
        const bool pelk = plan->m_byNumOfFreqs == 1 && plan->m_bPlStripSupported == 1;
        m_chkPelk->setChecked(pelk);
        show(*m_edPelk, pelk, CurrentToTenths(plan->m_cPlStripCurrent));
        m_edCount->SetDefaultValue(plan->m_byNumOfFreqs, true);
        if (CountPosition() > 1)
            m_chkPelk->setChecked(false);
        const std::size_t count = plan->m_byNumOfFreqs;
        // With a count of 2, the edits for frequencies 1 and 2 are filled and those for 3 and 4
        // are emptied. In latch mode each latch state's row of currents follows the same limit.
        for (std::size_t f = 0; f < DbDCPlan::kNumFreqs; ++f) {
            show(*m_edTx[f], f < count, CurrentToTenths(plan->m_acTxFreqCurrent[f]));
            if (!latch)
                continue;
            for (int state = 0; state < kLatchStates; ++state)
                show(m_latch->Current(state, static_cast<int>(f)), f < count,
                     CurrentToTenths(plan->m_acLatchCurrent[DbDCPlan::LatchIndex(LatchGroupOfState(state), f)]));
        }
    }
    m_lastRow = row;
    // Has to come after the values are set, because EnableDetails reads the check boxes, the mode
    // button and the spin to decide what is enabled.
    EnableDetails(true, false);
    // EnableEditing switches the list on and off with the editing state, so the list's own state
    // tells whether Delete may be offered.
    UpdateDeleteButton(grid.isEnabled());
}

// Copies the controls into the selected record. Plan 0 is left alone, and so is a record that is
// no longer defined, so a deleted plan is not filled again from controls that still show it.
void FViewRChanDCSignal::StoreSelectedPlan()
{
    DbDCPlan* plan = SelectedRecord();
    if (!plan || SelectedPlan() == 0 || !plan->m_bIsDefined)
        return;
    plan->m_eDCMode = m_rbLatch->isChecked() ? DbDCPlan::kModeLatch : DbDCPlan::kModePulse;
    // An empty or out-of-range count leaves the plan's count as it was. The limits used below
    // therefore come from the record, which is read after this update.
    const int position = CountPosition();
    if (!m_edCount->text().isEmpty() && position >= 1 && position <= static_cast<int>(DbDCPlan::kNumFreqs) &&
        position != plan->m_byNumOfFreqs)
        plan->m_byNumOfFreqs = static_cast<std::uint8_t>(position);
    const std::size_t count = plan->m_byNumOfFreqs;
    // A current is taken only from a valid edit with text: an empty or invalid one keeps the value.
    const auto take = [](const ExCEditNum& edit, std::int8_t& field) {
        if (!edit.text().isEmpty() && edit.IsValid())
            field = TenthsToCurrent(edit.GetValue());
    };
    if (plan->m_eDCMode == DbDCPlan::kModeLatch) {
        plan->m_bRepeaterSupported = m_latch->RepeaterSupported().isChecked() ? 1 : 0;
        plan->m_bMonitorSupported = m_latch->MonitorSupported().isChecked() ? 1 : 0;
        // Only these three latch states are read back. ShowSelectedPlan displays the remaining one
        // too, but its currents in the plan are not changed here.
        for (const int state : {kLatchRptEnMonDisState, kLatchRptEnMonEnState, kLatchRptDisMonEnState})
            for (std::size_t f = 0; f < DbDCPlan::kNumFreqs; ++f) {
                const ExCEditNum& edit = m_latch->Current(state, static_cast<int>(f));
                std::int8_t& current = plan->m_acLatchCurrent[DbDCPlan::LatchIndex(LatchGroupOfState(state), f)];
                // Slots beyond the count go back to the default of their state. After lowering the
                // count from 4 to 2 and raising it again, frequencies 3 and 4 start from defaults,
                // not from their former currents.
                if (f >= count)
                    current = DefaultLatchCurrent(state);
                else
                    take(edit, current);
            }
    } else {
        if (m_edDelay->IsValid() && !m_edDelay->text().isEmpty())
            plan->m_wInterFunctionDelay = static_cast<std::uint16_t>(m_edDelay->GetValue());
        plan->m_bRepeaterSupported = m_pulse->RepeaterSupported().isChecked() ? 1 : 0;
        plan->m_bMonitorSupported = m_pulse->MonitorSupported().isChecked() ? 1 : 0;
        plan->m_bMuteR2Supported = m_pulse->MuteR2Supported().isChecked() ? 1 : 0;
        // A function's currents are read only while its box is checked; otherwise the edits are
        // blank or disabled and the plan keeps the last values.
        if (plan->m_bRepeaterSupported) {
            take(m_pulse->RepeatOn(), plan->m_cRepeatOnCurrent);
            take(m_pulse->RepeatOff(), plan->m_cRepeatOffCurrent);
        }
        if (plan->m_bMonitorSupported)
            take(m_pulse->Monitoring(), plan->m_cMonitoringCurrent);
        if (plan->m_bMuteR2Supported)
            take(m_pulse->MuteR2(), plan->m_cMuteR2Current);
    }
    plan->m_bPlStripSupported = m_chkPelk->isChecked() ? 1 : 0;
    if (plan->m_bPlStripSupported)
        take(*m_edPelk, plan->m_cPlStripCurrent);
    // The same rule as for the latch currents: used slots take valid input, unused ones get fixed
    // defaults, so leftovers beyond the count do not show up as differences when plans are
    // compared.
    for (std::size_t f = 0; f < DbDCPlan::kNumFreqs; ++f) {
        if (f >= count)
            plan->m_acTxFreqCurrent[f] = kDefaultTxCurrents[f];
        else
            take(*m_edTx[f], plan->m_acTxFreqCurrent[f]);
    }
}

// Works out each control's state from the plan, the check boxes and the spin, so it can be called
// again after any of them changes. The enable argument can only restrict the result: plan 0 or no
// selection disables the details either way.
void FViewRChanDCSignal::EnableDetails(bool enable, bool /*clear*/)
{
    const int plan = SelectedPlan();
    QWidget& content = *ContentArea();
    // Gathers the children of both pages that can take focus, which leaves out plain labels; they
    // keep their normal look when the inputs are disabled.
    const std::vector<QWidget*> pageControls = [this] {
        std::vector<QWidget*> controls;
        for (QWidget* page : {static_cast<QWidget*>(m_latch), static_cast<QWidget*>(m_pulse)})
            for (QWidget* child : page->findChildren<QWidget*>())
                if (child->focusPolicy() != Qt::NoFocus)
                    controls.push_back(child);
        return controls;
    }();
    const std::vector<QWidget*> details{m_edCount, m_spinCount, m_edTx[0], m_edTx[1], m_edTx[2], m_edTx[3],
                                        m_chkPelk,  m_edPelk,    m_rbLatch, m_rbPulse, m_edDelay,
                                        FindControl(content, IDC_PELK_LABEL), FindControl(content, IDC_PELK_UNIT)};
    if (plan == 0 || plan < 0) {
        for (QWidget* control : details)
            control->setEnabled(false);
        for (QWidget* control : pageControls)
            control->setEnabled(false);
        // Focus may be on a control that was just disabled, so for "Default" it goes to the list,
        // where the user can move on with the keyboard.
        if (plan == 0 && m_grdPlans->isEnabled())
            m_grdPlans->setFocus();
        return;
    }
    const bool a = enable;
    const bool pulse = m_rbPulse->isChecked();
    m_rbLatch->setEnabled(a);
    m_rbPulse->setEnabled(a);
    m_latch->RepeaterSupported().setEnabled(a);
    m_latch->MonitorSupported().setEnabled(a);
    m_edDelay->setEnabled(a && pulse);
    const int position = CountPosition();
    const bool repeater = m_latch->RepeaterSupported().isChecked();
    const bool monitor = m_latch->MonitorSupported().isChecked();
    // The latch currents follow the count in the record, whereas the TX edits at the end follow
    // the spin. A spin position of -1 therefore disables the four TX edits but not the latch
    // currents.
    const int count = (*m_pPlans)[static_cast<std::uint32_t>(plan)].m_byNumOfFreqs;
    // A latch current needs both a frequency within the count and a state that the two support
    // boxes make possible. Changing either box thus changes which rows can be edited.
    for (int state = 0; state < kLatchStates; ++state)
        for (int f = 0; f < static_cast<int>(DbDCPlan::kNumFreqs); ++f)
            m_latch->Current(state, f).setEnabled(a && f < count && IsLatchStateOffered(state, repeater, monitor));
    for (QCheckBox* box : {&m_pulse->RepeaterSupported(), &m_pulse->MonitorSupported(), &m_pulse->MuteR2Supported()})
        box->setEnabled(a);
    m_pulse->RepeatOn().setEnabled(a && m_pulse->RepeaterSupported().isChecked());
    m_pulse->RepeatOff().setEnabled(a && m_pulse->RepeaterSupported().isChecked());
    m_pulse->Monitoring().setEnabled(a && m_pulse->MonitorSupported().isChecked());
    m_pulse->MuteR2().setEnabled(a && m_pulse->MuteR2Supported().isChecked());
    // The Pelk strip and the count lock each other: the box can be used only at a count of 1, and
    // the count cannot be changed while the box is checked. To go from 1 to 2 frequencies the user
    // first clears the box.
    m_chkPelk->setEnabled(a && position == 1);
    const bool pelk = m_chkPelk->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(m_edPelk), FindControl(content, IDC_PELK_LABEL),
                             FindControl(content, IDC_PELK_UNIT)})
        control->setEnabled(a && pelk);
    m_edCount->setEnabled(a && !pelk);
    m_spinCount->setEnabled(a && !pelk);
    for (int f = 0; f < static_cast<int>(DbDCPlan::kNumFreqs); ++f)
        m_edTx[static_cast<std::size_t>(f)]->setEnabled(a && f < position);
}

void FViewRChanDCSignal::EnableEditing(bool enable)
{
    ExCMSFlexGrid& grid = *m_grdPlans;
    if (!enable)
        ScrollRowIntoView(grid, grid.Row());
    // Remembered before anything is disabled, because Qt moves the focus away from a widget that
    // gets disabled; RestoreViewFocus is given it at the end.
    QWidget* focused = QApplication::focusWidget();
    grid.setEnabled(enable);
    const std::uint32_t defined = m_pPlans ? m_pPlans->GetNumDefined() : 0;
    m_btnAdd->setEnabled(enable && defined < DbDCPlan::MAX_NUM_DC_PLANS);
    m_btnCopy->setEnabled(enable && defined < DbDCPlan::MAX_NUM_DC_PLANS);
    UpdateDeleteButton(enable);
    RestoreViewFocus(*this, focused);
}

// Delete needs a selection other than plan 0 and more than one defined plan. It is worked out anew
// after each display, since both can change with the selection or the table.
void FViewRChanDCSignal::UpdateDeleteButton(bool enable)
{
    const std::uint32_t defined = m_pPlans ? m_pPlans->GetNumDefined() : 0;
    m_btnDelete->setEnabled(enable && defined > 1 && SelectedPlan() > 0);
}

void FViewRChanDCSignal::NoteChange(const ExCEditNum* edit)
{
    if (!IsModified())
        MarkModified(true, SelectedName());
    // While the view is valid, only the edit that changed can make it invalid, and a disabled edit
    // counts as valid. Once the view is invalid, the cause may be another edit, so correcting this
    // one is not enough and the inputs are checked together.
    if (edit && IsEditable())
        SetEditable(!edit->isEnabled() || edit->IsValid());
    else
        SetEditable(IsInputValid());
}

// Flips one flag of the selected plan and shows the plan again, which fills or blanks the currents
// that depend on it. m_bGuard keeps signals raised on the way from starting a second change.
void FViewRChanDCSignal::Toggle(std::uint8_t DbDCPlan::*flag)
{
    DbDCPlan* plan = SelectedRecord();
    if (!plan || m_bGuard)
        return;
    FlagGuard guard(m_bGuard);
    // Read before storing, because StoreSelectedPlan overwrites the flag with the box's present
    // state. A flag of 0 ends up as 1 whatever the store wrote in between.
    const std::uint8_t before = plan->*flag;
    // What was typed so far is kept: the controls go into the plan before it is shown again.
    StoreSelectedPlan();
    plan->*flag = before == 1 ? 0 : 1;
    ShowSelectedPlan();
    if (IsBusy())
        return;
    if (!IsModified())
        MarkModified(true, SelectedName());
    // The flip may have disabled the edit that held the invalid text, so an invalid view is
    // checked again and can become valid here.
    if (!IsEditable())
        SetEditable(IsInputValid());
}

void FViewRChanDCSignal::ToggleRepeaterSupported()
{
    Toggle(&DbDCPlan::m_bRepeaterSupported);
}

void FViewRChanDCSignal::ToggleMonitorSupported()
{
    Toggle(&DbDCPlan::m_bMonitorSupported);
}

void FViewRChanDCSignal::ToggleMuteR2Supported()
{
    Toggle(&DbDCPlan::m_bMuteR2Supported);
}

// Follows the same steps as Toggle, with one condition more: the flag is flipped only if the plan
// has exactly one frequency after the store.
void FViewRChanDCSignal::OnPelkStrip()
{
    DbDCPlan* plan = SelectedRecord();
    if (!plan || m_bGuard)
        return;
    FlagGuard guard(m_bGuard);
    const std::uint8_t before = plan->m_bPlStripSupported;
    StoreSelectedPlan();
    if (plan->m_byNumOfFreqs == 1)
        plan->m_bPlStripSupported = before == 1 ? 0 : 1;
    ShowSelectedPlan();
    if (IsBusy())
        return;
    if (!IsModified())
        MarkModified(true, SelectedName());
    if (!IsEditable())
        SetEditable(IsInputValid());
}

// Switches the plan to the given mode and puts that mode's settings back to defaults. The count,
// the TX currents and the Pelk strip are kept as typed.
void FViewRChanDCSignal::OnMode(int mode)
{
    DbDCPlan* plan = SelectedRecord();
    if (!plan || SelectedPlan() == 0)
        return;
    // The clicked button is already checked, so this store works with the new mode and reads its
    // page. What it takes from there is replaced below; the inputs common to both modes are what
    // it saves.
    StoreSelectedPlan();
    const DbDCPlan defaults;
    plan->m_eDCMode = mode;
    // Both modes start with monitoring supported and the repeater not supported.
    plan->m_bRepeaterSupported = 0;
    plan->m_bMonitorSupported = 1;
    if (mode == DbDCPlan::kModeLatch) {
        for (int state = 0; state < kLatchStates; ++state)
            for (std::size_t f = 0; f < DbDCPlan::kNumFreqs; ++f)
                plan->m_acLatchCurrent[DbDCPlan::LatchIndex(LatchGroupOfState(state), f)] = DefaultLatchCurrent(state);
    } else {
        plan->m_bMuteR2Supported = 0;
        plan->m_cRepeatOnCurrent = defaults.m_cRepeatOnCurrent;
        plan->m_cRepeatOffCurrent = defaults.m_cRepeatOffCurrent;
        plan->m_cMonitoringCurrent = defaults.m_cMonitoringCurrent;
        plan->m_cMuteR2Current = defaults.m_cMuteR2Current;
        plan->m_wInterFunctionDelay = defaults.m_wInterFunctionDelay;
    }
    ShowSelectedPlan();
    // Another page is now visible and other edits are enabled, so there is no single changed edit
    // and the inputs are checked as a whole.
    if (!IsBusy())
        NoteChange(nullptr);
}

// Reacts to a typed or spun count. Text set by ShowSelectedPlan arrives here too and is turned
// away by m_bDisplaying.
void FViewRChanDCSignal::OnCountChange()
{
    DbDCPlan* plan = SelectedRecord();
    if (!plan || m_bDisplaying || m_bGuard || SelectedPlan() == 0)
        return;
    const int position = CountPosition();
    // An unusable count is not put into the plan; only the view's validity is updated, and the
    // currents on display stay as they are.
    if (position < 1 || position > static_cast<int>(DbDCPlan::kNumFreqs))
    {
        if (!m_bLoading && m_edCount->isEnabled())
            NoteChange(m_edCount);
        return;
    }
    {
        FlagGuard guard(m_bGuard);
        // The typed currents go into the plan before the new count is shown; the count itself
        // is the edit's.
        const std::uint8_t before = plan->m_byNumOfFreqs;
        // This store already takes the new count, so the old one is put back for the comparison
        // below to notice the change. Going from 2 to 4, the empty edits 3 and 4 leave their slots
        // untouched, and the new display then shows the currents stored there.
        StoreSelectedPlan();
        plan->m_byNumOfFreqs = before;
        if (plan->m_byNumOfFreqs != position) {
            plan->m_byNumOfFreqs = static_cast<std::uint8_t>(position);
            ShowSelectedPlan();
        }
    }
    if (!m_bLoading && m_edCount->isEnabled())
        NoteChange(m_edCount);
}

void FViewRChanDCSignal::OnEditChange(ExCEditNum& edit)
{
    if (!edit.isEnabled() || IsBusy() || m_bGuard)
        return;
    NoteChange(&edit);
}

// Counterpart of OnEditChange for the page edits. It does not test whether the edit is enabled,
// because NoteChange treats a disabled one as valid.
void FViewRChanDCSignal::OnPageEditChange(const ExCEditNum& edit)
{
    if (IsBusy() || m_bGuard || SelectedPlan() < 0)
        return;
    NoteChange(&edit);
}

// Disabled edits are passed over, as their content does not apply to the plan. A hidden page is
// skipped as well, since it belongs to the mode that is not selected.
bool FViewRChanDCSignal::IsInputValid() const
{
    if (m_latch && m_latch->isVisible() && !m_latch->IsAllValid())
        return false;
    if (m_pulse && m_pulse->isVisible() && !m_pulse->IsAllValid())
        return false;
    for (const ExCEditNum* edit : {m_edCount, m_edTx[3], m_edTx[2], m_edTx[1], m_edTx[0], m_edPelk, m_edDelay})
        if (edit->isEnabled() && !edit->IsValid())
            return false;
    return true;
}

void FViewRChanDCSignal::OnAdd()
{
    // Has to run while the old plan is still selected. After that m_bLoading stops onLeaveCell
    // from storing the same controls again when the list changes.
    StoreSelectedPlan();
    FlagGuard loading(m_bLoading);
    if (!m_pPlans || m_pPlans->GetNumDefined() >= DbDCPlan::MAX_NUM_DC_PLANS)
        return;
    DbDCPlan plan;
    plan.m_bIsDefined = true;
    // A negative index means that nothing was added, and one beyond the list's range has no row to
    // show; either way the view does not enter the adding state.
    const int index = m_pPlans->Add(plan);
    if (index < 0 || index >= kDcPlanCount)
        return;
    const int row = AddEntryRow(*m_grdPlans, index, {QString::fromStdString(DcPlanName(index))});
    m_grdPlans->SetTopRow(row);
    ShowSelectedPlan();
    SetAdding(true);
    m_edCount->setFocus();
}

void FViewRChanDCSignal::OnCopy()
{
    const DbDCPlan* selected = SelectedRecord();
    if (!selected || !m_pPlans || m_pPlans->GetNumDefined() >= DbDCPlan::MAX_NUM_DC_PLANS)
        return;
    StoreSelectedPlan();
    // Copied by value after the store, so the new plan includes what was just typed and does not
    // depend on the selection, which OnAdd changes.
    const DbDCPlan source = *selected;
    OnAdd();
    DbDCPlan* added = SelectedRecord();
    // OnAdd returns nothing; if it gave up, the selection is still on the source plan, and that is
    // recognised by the same record coming back.
    if (!added || added == selected)
        return;
    *added = source;
    // Set again because the assignment also copied the source's flag, and the new plan has to
    // count as defined in any case.
    added->m_bIsDefined = true;
    {
        FlagGuard loading(m_bLoading);
        ShowSelectedPlan();
    }
    // ShowSelectedPlan has just updated this button and may have enabled it; for a copy that was
    // only now added it is switched off.
    m_btnDelete->setEnabled(false);
}

void FViewRChanDCSignal::OnDelete()
{
    const int plan = SelectedPlan();
    if (plan <= 0)
        return;
    // A plan that a channel refers to is refused with a message and nothing changes. The check
    // uses the channel table read by ReloadTables.
    if (m_pChannels && IsDcPlanInUse(*m_pChannels, plan)) {
        ZormFrame::Services().ShowMessageBoxFromId(kInUseRefusalId, MB_OK, IDOK);
        return;
    }
    // Only the working copy loses the plan here. Its row stays until OnEntityDeleted, so
    // SelectedPlan still gives the index that LogChanges needs to report the deletion.
    m_pPlans->RemoveAt(static_cast<std::uint32_t>(plan));
    SetDeleting(true);
}

void FViewRChanDCSignal::OnEntityDeleted()
{
    ExCMSFlexGrid& grid = *m_grdPlans;
    if (grid.Rows() - grid.FixedRows() > 1) {
        RemoveEntryRow(grid, SelectedEntry(grid));
        // The next plan can move up into the same row number: with row 3 removed, the former row 4
        // becomes row 3. Without this reset a selection event for it would look like one for the
        // plan already shown.
        m_lastRow = -1;
        ShowSelectedPlan();
    }
}

// Writes one log line for one difference, pairing the control's label with the new value. Many
// values are taken from the edits' text, so the controls must still show the plan being logged.
// The frequency counts from 0 and is logged from 1; the state matters only for latch currents.
void FViewRChanDCSignal::LogDifference(int field, int frequency, int state, const DbDCPlan& plan)
{
    using F = DcPlanField;
    const auto pulseLine = [this](int labelId, const ExCEditNum& edit) {
        LogChange(m_pulse->Label(labelId) + " " + m_pulse->Label(DlgDCSignalingPulse::IDC_CURRENT_HEADING),
                  edit.text().toStdString());
    };
    switch (static_cast<F>(field)) {
    case F::Count:
        return LogIntChange(IDC_COUNT_LABEL, plan.m_byNumOfFreqs);
    case F::TxCurrent:
        return LogChange(Formatted(kTxCurrentLabelId, frequency + 1),
                         m_edTx[static_cast<std::size_t>(frequency)]->text().toStdString());
    case F::PelkStrip:
        return LogIntChange(IDC_PELK_STRIP, plan.m_bPlStripSupported);
    case F::PelkCurrent:
        return LogChange(StringTable::Program().Get(kPelkCurrentLabelId),
                         std::to_string(CurrentToTenths(plan.m_cPlStripCurrent)));
    case F::Mode:
        return LogChange(GetDlgItemLabel(IDC_MODE_GROUP),
                         Text(plan.m_eDCMode == DbDCPlan::kModeLatch ? *m_rbLatch : *m_rbPulse));
    case F::Delay:
        return LogChange(GetDlgItemLabel(IDC_DELAY_LABEL), m_edDelay->text().toStdString());
    case F::PulseRepeater:
        return LogChange(Text(m_pulse->RepeaterSupported()), std::to_string(plan.m_bRepeaterSupported));
    case F::RepeatOn:
        return pulseLine(DlgDCSignalingPulse::IDC_REPEAT_ON_LABEL, m_pulse->RepeatOn());
    case F::RepeatOff:
        return pulseLine(DlgDCSignalingPulse::IDC_REPEAT_OFF_LABEL, m_pulse->RepeatOff());
    case F::PulseMonitor:
        return LogChange(Text(m_pulse->MonitorSupported()), std::to_string(plan.m_bMonitorSupported));
    case F::Monitoring:
        return pulseLine(DlgDCSignalingPulse::IDC_MONITORING_LABEL, m_pulse->Monitoring());
    case F::MuteR2:
        return LogChange(Text(m_pulse->MuteR2Supported()), std::to_string(plan.m_bMuteR2Supported));
    case F::MuteR2Current:
        return pulseLine(DlgDCSignalingPulse::IDC_MUTE_R2_LABEL, m_pulse->MuteR2());
    case F::LatchRepeater:
        return LogChange(Text(m_latch->RepeaterSupported()), std::to_string(plan.m_bRepeaterSupported));
    case F::LatchMonitor:
        return LogChange(Text(m_latch->MonitorSupported()), std::to_string(plan.m_bMonitorSupported));
    case F::LatchCurrent:
        // The label texts are consecutive by state: state 2 uses text 767, and frequency 0 is
        // filled in as 1.
        return LogChange(Formatted(kLatchLabelFirstId + static_cast<unsigned>(state), frequency + 1),
                         m_latch->Current(state, frequency).text().toStdString());
    }
}

// Returns 0 if there is nothing to compare, 1 if the plan equals the document's and 2 if changes
// were logged. The comparison is with the document, so it has to happen before SaveData writes the
// working copy there.
int FViewRChanDCSignal::LogChanges()
{
    StoreSelectedPlan();
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedPlan();
    if (!doc || index < 0)
        return 0;
    const std::unique_ptr<DbDCPlan> stored = doc->GetDCPlan(index);
    if (!stored)
        return 0;
    m_wChangeMask = 0;
    const DbDCPlan& plan = (*m_pPlans)[static_cast<std::uint32_t>(index)];
    if (plan.m_bIsDefined == stored->m_bIsDefined && plan == *stored)
        return 1;
    // An added or deleted plan is logged as a whole, with the mask set to 0x0001, and its fields
    // are not compared. If the view is neither adding nor deleting, such a difference is logged as
    // an invalid configuration.
    if (plan.m_bIsDefined != stored->m_bIsDefined) {
        m_wChangeMask = 0x0001;
        if (IsAdding())
            LogEntityAdded(DcPlanName(index));
        else if (IsDeleting())
            LogEntityDeleted(DcPlanName(index));
        else
            LogInvalidConfiguration();
        return 2;
    }
    const std::vector<DcPlanDifference> differences = CompareDcPlans(*stored, plan);
    for (const DcPlanDifference& difference : differences)
        LogDifference(static_cast<int>(difference.field), difference.frequency, difference.state, plan);
    m_wChangeMask = DcChangeMask(differences);
    return 2;
}

// Writes back the complete table, not just the selected plan, and only if the view was modified.
// The store comes first so that the last typed values are included.
void FViewRChanDCSignal::SaveData()
{
    StoreSelectedPlan();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (IsModified() && SYSERR_VERIFY(doc) && m_pPlans)
        doc->SetDCPlans(*m_pPlans);
}

void FViewRChanDCSignal::SendLiveUpdate()
{
    SaveData();
    const int index = SelectedPlan();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (index < 0 || !doc)
        return;
    // The mask is the one left by the last LogChanges call, which resets it to 0 before comparing,
    // so an unchanged plan is sent with an empty mask.
    SendPlanLiveUpdate(*doc, kRegionDCPlan, *m_pPlans, index, m_wChangeMask);
}

bool FViewRChanDCSignal::event(QEvent* event)
{
    // The page's cancel request arrives as a posted message and is handled as the view's own
    // Cancel. Events that are neither this message nor Esc go on to the base class.
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event);
        message && message->Id() == WM_USER_DC_PAGE_CANCEL) {
        OnCancel();
        return true;
    }
    // Esc closes the view in every mode.
    if (TakeEscapeToClose(*event, [this] { PostClose(); }))
        return true;
    return FViewGeneric::event(event);
}
