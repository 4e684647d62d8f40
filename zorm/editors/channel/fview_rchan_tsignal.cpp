/*
 * Edits tone signaling plans: a list on the left picks one record, and the fields beside it show
 * and change it. Leaving a row runs StoreSelectedPlan, which copies usable field values into the
 * view's own plan table, and arriving at one runs ShowSelectedPlan, which fills the fields.
 * LogChanges and SaveData write that table to the document, and SendLiveUpdate sends the selected
 * plan with the change mask LogChanges left behind. The flags m_bLoading and m_bDisplaying are
 * raised around changes the code itself makes. Plan 0 can be viewed but not edited or deleted.
 */
#include "zorm/editors/channel/fview_rchan_tsignal.h"

#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/editors/channel/dlg_rchan_tone_plan_freq.h"
#include "zorm/editors/channel/tone_plan_rules.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/channel/plan_list.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/installation_variant.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/spin_button_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/generic_view_state.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/main_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <optional>

namespace {

using View = FViewRChanTSignal;

// The accelerations of the gain and count spins: a step of 1, then 5 once held a second.
// The guard tone frequencies offered, in tenths of a hertz.
constexpr std::uint16_t kGuardTones[] = {21000, 21750, 23000, 23250};
// Frequencies are kept in tenths of a hertz, so 2000 to 34000 means 200.0 to 3400.0 Hz.
constexpr int kMinFrequency = 2000;
constexpr int kMaxFrequency = 34000;

QString Text(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

DialogControl Label(int id, const QString& text, const QRect& rect)
{
    return {id, DialogControlKind::LText, text, rect};
}

// A row of the left column: label, edit (with its spin) and unit.
void AddRow(std::vector<DialogControl>& controls, int labelId, const QString& label, int editId, int spinId,
            const QString& unit, int y)
{
    controls.push_back(Label(labelId, label, QRect(121, y + 2, 110, 8)));
    controls.push_back(NumberEditControl(editId, QRect(233, y, 28, 12)));
    // A spinId of 0 means the row has no spin button, as in the three duration rows.
    if (spinId != 0)
        controls.push_back(SpinControl(spinId, QRect(261, y, 10, 12)));
    controls.push_back(Label(IDC_STATIC, unit, QRect(273, y + 2, 12, 8)));
}

// A frequency row of the option groups: label, edit and "Hz".
void AddFrequencyRow(std::vector<DialogControl>& controls, int labelId, const QString& label, int editId, int unitId,
                     int y)
{
    controls.push_back(Label(labelId, label, QRect(302, y + 2, 72, 8)));
    controls.push_back(NumberEditControl(editId, QRect(376, y, 36, 12)));
    controls.push_back(Label(unitId, QStringLiteral("Hz"), QRect(415, y + 2, 14, 8)));
}

// Lays out the form. The ids here are the ones BuildForm and InitControls look up afterwards, so a
// control removed or renumbered here has to be changed there and in kEditIds, kSpinIds and
// kOptions too.
DialogTemplate Form325()
{
    DialogTemplate form;
    form.size = QSize(446, 272);
    std::vector<DialogControl>& c = form.controls;
    // The factory creates an EntryListGrid because BuildForm looks the control up by that type and
    // hangs its selection callbacks on it.
    c.push_back({View::IDC_PLAN_LIST, DialogControlKind::LText, QString(), QRect(7, 7, 100, 238), true, true,
                 [](QWidget* parent) { return new EntryListGrid(parent); }});
    c.push_back({View::IDC_ADD, DialogControlKind::PushButton, QStringLiteral("Add"), QRect(7, 251, 32, 14)});
    c.push_back({View::IDC_COPY, DialogControlKind::PushButton, QStringLiteral("Copy"), QRect(41, 251, 32, 14)});
    c.push_back({View::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete"), QRect(75, 251, 32, 14)});

    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Levels and Timing"), QRect(115, 7, 174, 112)});
    AddRow(c, View::IDC_HIGH_GUARD_GAIN_LABEL, QStringLiteral("High Level Guard Tone Gain:"), View::IDC_HIGH_GUARD_GAIN,
           View::IDC_HIGH_GUARD_SPIN, QStringLiteral("dB"), 17);
    AddRow(c, View::IDC_LOW_GUARD_GAIN_LABEL, QStringLiteral("Low Level Guard Tone Gain:"), View::IDC_LOW_GUARD_GAIN,
           View::IDC_LOW_GUARD_SPIN, QStringLiteral("dB"), 31);
    AddRow(c, View::IDC_FUNCTION_TONE_GAIN_LABEL, QStringLiteral("Function Tone Gain:"), View::IDC_FUNCTION_TONE_GAIN,
           View::IDC_FUNCTION_TONE_SPIN, QStringLiteral("dB"), 45);
    c.push_back(Label(View::IDC_GUARD_TONES_LABEL, QStringLiteral("High & Low Level Guard Tones:"),
                      QRect(121, 61, 110, 8)));
    c.push_back(ComboControl(View::IDC_GUARD_TONES, QRect(233, 59, 38, 12)));
    c.push_back(Label(IDC_STATIC, QStringLiteral("Hz"), QRect(273, 61, 12, 8)));
    AddRow(c, View::IDC_HIGH_GUARD_DURATION_LABEL, QStringLiteral("High Level Guard Tone Duration:"),
           View::IDC_HIGH_GUARD_DURATION, 0, QStringLiteral("ms"), 73);
    AddRow(c, View::IDC_INTER_FUNCTION_DELAY_LABEL, QStringLiteral("Inter Function Delay:"),
           View::IDC_INTER_FUNCTION_DELAY, 0, QStringLiteral("ms"), 87);
    AddRow(c, View::IDC_FUNCTION_TONE_DURATION_LABEL, QStringLiteral("Function Tone Duration:"),
           View::IDC_FUNCTION_TONE_DURATION, 0, QStringLiteral("ms"), 101);

    c.push_back({View::IDC_FREQUENCY_GROUP, DialogControlKind::GroupBox, QStringLiteral("Frequency"),
                 QRect(115, 123, 174, 80)});
    AddRow(c, View::IDC_TX_RX_LABEL, QStringLiteral("TX/RX:"), View::IDC_TX_RX_COUNT, View::IDC_TX_RX_SPIN, QString(), 135);
    AddRow(c, View::IDC_WILDCARD_LABEL, QStringLiteral("Wildcard:"), View::IDC_WILDCARD_COUNT, View::IDC_WILDCARD_SPIN,
           QString(), 149);
    AddRow(c, View::IDC_PELK_DRUNE_LABEL, QStringLiteral("Pelk/Drune:"), View::IDC_PELK_DRUNE_COUNT,
           View::IDC_PELK_DRUNE_SPIN, QString(), 163);
    c.push_back({View::IDC_SETTINGS, DialogControlKind::PushButton, QStringLiteral("Settings"), QRect(121, 183, 60, 14)});

    c.push_back({View::IDC_MONITORING_GROUP, DialogControlKind::GroupBox, QStringLiteral("Monitoring"),
                 QRect(115, 207, 174, 58)});
    c.push_back(Label(View::IDC_MONITORING_TYPE_LABEL, QStringLiteral("Type:"), QRect(121, 219, 50, 8)));
    c.push_back(ComboControl(View::IDC_MONITORING_TYPE, QRect(187, 217, 84, 12)));
    c.push_back(Label(View::IDC_MONITOR_ENABLE_LABEL, QStringLiteral("Enable Frequency:"), QRect(121, 235, 64, 8)));
    c.push_back(NumberEditControl(View::IDC_MONITOR_ENABLE, QRect(187, 233, 36, 12)));
    c.push_back(Label(View::IDC_MONITOR_ENABLE_UNIT, QStringLiteral("Hz"), QRect(226, 235, 14, 8)));
    c.push_back(Label(View::IDC_MONITOR_DISABLE_LABEL, QStringLiteral("Disable Frequency:"), QRect(121, 249, 64, 8)));
    c.push_back(NumberEditControl(View::IDC_MONITOR_DISABLE, QRect(187, 247, 36, 12)));
    c.push_back(Label(View::IDC_MONITOR_DISABLE_UNIT, QStringLiteral("Hz"), QRect(226, 249, 14, 8)));

    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Repeater"), QRect(296, 7, 143, 74)});
    c.push_back({View::IDC_REPEATER, DialogControlKind::CheckBox, QStringLiteral("Repeater Supported"),
                 QRect(302, 18, 110, 10)});
    AddFrequencyRow(c, View::IDC_CONTINUOUS_TONE_LABEL, QStringLiteral("Continuous Tone Freq:"),
                    View::IDC_CONTINUOUS_TONE, View::IDC_CONTINUOUS_TONE_UNIT, 31);
    AddFrequencyRow(c, View::IDC_REMOTE_ENABLE_LABEL, QStringLiteral("Remote Enable Freq:"), View::IDC_REMOTE_ENABLE,
                    View::IDC_REMOTE_ENABLE_UNIT, 45);
    AddFrequencyRow(c, View::IDC_REMOTE_DISABLE_LABEL, QStringLiteral("Remote Disable Freq:"),
                    View::IDC_REMOTE_DISABLE, View::IDC_REMOTE_DISABLE_UNIT, 59);

    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Mute R2"), QRect(296, 85, 143, 48)});
    c.push_back({View::IDC_MUTE_R2, DialogControlKind::CheckBox, QStringLiteral("Mute R2 Supported"),
                 QRect(302, 96, 110, 10)});
    AddFrequencyRow(c, View::IDC_MUTE_R2_ENABLE_LABEL, QStringLiteral("Enable Frequency:"), View::IDC_MUTE_R2_ENABLE,
                    View::IDC_MUTE_R2_ENABLE_UNIT, 107);
    AddFrequencyRow(c, View::IDC_MUTE_R2_DISABLE_LABEL, QStringLiteral("Disable Frequency:"),
                    View::IDC_MUTE_R2_DISABLE, View::IDC_MUTE_R2_DISABLE_UNIT, 119);

    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Encryption"), QRect(296, 137, 143, 48)});
    c.push_back({View::IDC_ENCRYPTION, DialogControlKind::CheckBox, QStringLiteral("Encryption Supported"),
                 QRect(302, 148, 110, 10)});
    AddFrequencyRow(c, View::IDC_CODED_LABEL, QStringLiteral("Coded:"), View::IDC_CODED, View::IDC_CODED_UNIT, 159);
    AddFrequencyRow(c, View::IDC_CLEAR_LABEL, QStringLiteral("Clear:"), View::IDC_CLEAR, View::IDC_CLEAR_UNIT, 171);

    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Pelk Strip"), QRect(296, 189, 143, 36)});
    c.push_back({View::IDC_PELK_STRIP, DialogControlKind::CheckBox, QStringLiteral("Pelk Strip Supported"),
                 QRect(302, 200, 110, 10)});
    AddFrequencyRow(c, View::IDC_STRIP_LABEL, QStringLiteral("Frequency:"), View::IDC_STRIP_FREQUENCY,
                    View::IDC_STRIP_UNIT, 211);
    return form;
}

// The edits of the view, in the order of their ids' table.
constexpr int kEditIds[] = {
    View::IDC_HIGH_GUARD_GAIN,    View::IDC_LOW_GUARD_GAIN,       View::IDC_FUNCTION_TONE_GAIN,
    View::IDC_HIGH_GUARD_DURATION, View::IDC_INTER_FUNCTION_DELAY, View::IDC_FUNCTION_TONE_DURATION,
    View::IDC_REMOTE_ENABLE,      View::IDC_REMOTE_DISABLE,       View::IDC_MUTE_R2_ENABLE,
    View::IDC_MUTE_R2_DISABLE,    View::IDC_CODED,                View::IDC_CLEAR,
    View::IDC_STRIP_FREQUENCY,    View::IDC_MONITOR_ENABLE,       View::IDC_MONITOR_DISABLE,
    View::IDC_WILDCARD_COUNT,     View::IDC_PELK_DRUNE_COUNT,     View::IDC_TX_RX_COUNT,
    View::IDC_CONTINUOUS_TONE,
};
constexpr int kSpinIds[] = {View::IDC_HIGH_GUARD_SPIN, View::IDC_LOW_GUARD_SPIN, View::IDC_FUNCTION_TONE_SPIN,
                            View::IDC_TX_RX_SPIN,      View::IDC_WILDCARD_SPIN,  View::IDC_PELK_DRUNE_SPIN};

// Each option box and the controls it enables: its frequency edits first, then their labels.
struct OptionControls {
    int box;
    // Only ids that StoredValue knows belong here: ResetOptionFields asks it for each one, and an
    // unknown id would show 0.
    std::initializer_list<int> edits;
    std::initializer_list<int> labels;
};
// Indexed by the Option value, so the order has to match that enum and the flags array in
// ShowSelectedPlan: repeater, mute R2, encryption, strip.
const OptionControls kOptions[] = {
    {View::IDC_REPEATER,
     {View::IDC_CONTINUOUS_TONE, View::IDC_REMOTE_ENABLE, View::IDC_REMOTE_DISABLE},
     {View::IDC_CONTINUOUS_TONE_LABEL, View::IDC_CONTINUOUS_TONE_UNIT, View::IDC_REMOTE_ENABLE_LABEL,
      View::IDC_REMOTE_ENABLE_UNIT, View::IDC_REMOTE_DISABLE_LABEL, View::IDC_REMOTE_DISABLE_UNIT}},
    {View::IDC_MUTE_R2,
     {View::IDC_MUTE_R2_ENABLE, View::IDC_MUTE_R2_DISABLE},
     {View::IDC_MUTE_R2_ENABLE_LABEL, View::IDC_MUTE_R2_ENABLE_UNIT, View::IDC_MUTE_R2_DISABLE_LABEL,
      View::IDC_MUTE_R2_DISABLE_UNIT}},
    {View::IDC_ENCRYPTION,
     {View::IDC_CODED, View::IDC_CLEAR},
     {View::IDC_CODED_LABEL, View::IDC_CODED_UNIT, View::IDC_CLEAR_LABEL, View::IDC_CLEAR_UNIT}},
    {View::IDC_PELK_STRIP, {View::IDC_STRIP_FREQUENCY}, {View::IDC_STRIP_LABEL, View::IDC_STRIP_UNIT}},
};

// The stored value behind an option or monitoring edit.
int StoredValue(const DbTonePlan& plan, int editId)
{
    switch (editId) {
    case View::IDC_CONTINUOUS_TONE:
        return plan.m_wContinuousToneFreq;
    case View::IDC_REMOTE_ENABLE:
        return plan.m_wRemoteEnableFreq;
    case View::IDC_REMOTE_DISABLE:
        return plan.m_wRemoteDisableFreq;
    case View::IDC_MUTE_R2_ENABLE:
        return plan.m_wMuteR2EnableFreq;
    case View::IDC_MUTE_R2_DISABLE:
        return plan.m_wMuteR2DisableFreq;
    case View::IDC_CODED:
        return plan.m_wCodedFreq;
    case View::IDC_CLEAR:
        return plan.m_wClearFreq;
    case View::IDC_STRIP_FREQUENCY:
        return plan.m_wPlStripFreq;
    case View::IDC_MONITOR_ENABLE:
        return plan.m_wMonitorEnableFreq;
    case View::IDC_MONITOR_DISABLE:
        return plan.m_wMonitorDisableFreq;
    default:
        return 0;
    }
}

// The value of an edit and its spin when the edit is enabled, valid and the position good.
std::optional<int> SpinValue(const ExCEditNum& edit, const CSpinButtonCtrl& spin)
{
    // A disabled or invalid edit gives no value, and Take then leaves the stored field as it is.
    if (!edit.isEnabled() || !edit.IsValid())
        return std::nullopt;
    const std::int32_t position = spin.GetPos();
    // Any bit in the upper half rejects the position. The lower half is then read as a signed
    // 16-bit number, so 0xFFFB comes out as -5, which the gain fields need.
    if ((position & 0xFFFF0000) != 0)
        return std::nullopt;
    return static_cast<std::int16_t>(position & 0xFFFF);
}

template <class Field>
void Take(std::optional<int> value, Field& field)
{
    // The cast comes before the comparison, so the value is judged in the form in which it would
    // be stored, and the field is written only on a real difference.
    if (value && static_cast<Field>(*value) != field)
        field = static_cast<Field>(*value);
}

}  // namespace

FViewRChanTSignal::FViewRChanTSignal() : FViewGeneric("FViewRChanTSignal", IDD)
{
    BuildForm();
}

FViewRChanTSignal::~FViewRChanTSignal() = default;

// Creates the controls and wires them; ranges and list contents wait until InitControls. The
// pointers kept here are plain ones to widgets under the content area, so they are good only while
// those widgets exist.
void FViewRChanTSignal::BuildForm()
{
    QWidget& content = *ContentArea();
    BuildFixedForm(content, Form325());
    auto* grid = FindControl<EntryListGrid>(content, IDC_PLAN_LIST);
    m_grdPlans = grid;
    m_btnAdd = FindControl<QPushButton>(content, IDC_ADD);
    m_btnCopy = FindControl<QPushButton>(content, IDC_COPY);
    m_btnDelete = FindControl<QPushButton>(content, IDC_DELETE);
    m_btnSettings = FindControl<QPushButton>(content, IDC_SETTINGS);
    m_cbGuardTones = FindControl<ExCComboBox>(content, IDC_GUARD_TONES);
    m_cbMonitoring = FindControl<ExCComboBox>(content, IDC_MONITORING_TYPE);
    for (int option = 0; option < 4; ++option) {
        m_chkOption[option] = FindControl<QCheckBox>(content, kOptions[option].box);
        // clicked and activated fire for the user's actions, not for setChecked or a selection
        // made in code, so ShowSelectedPlan has to call the handlers itself.
        connect(m_chkOption[option], &QCheckBox::clicked, this,
                [this, option] { OnOptionCheck(static_cast<Option>(option)); });
    }
    for (const int id : kEditIds) {
        auto* edit = FindControl<ExCEditNum>(content, id);
        m_edits.push_back(edit);
        // textChanged also fires when the code sets the text, which is why OnFieldChange starts
        // with IsBusy.
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { OnFieldChange(edit); });
    }
    for (const int id : kSpinIds)
        m_spins.push_back(FindControl<CSpinButtonCtrl>(content, id));
    // onLeaveCell has to run while the old row is still selected, because StoreSelectedPlan writes
    // to whatever row SelectedPlan reports.
    grid->onLeaveCell = [this] { StoreSelectedPlan(); };
    grid->onSelChange = [this] { ShowSelectedPlan(); };
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnCopy, &QPushButton::clicked, this, [this] { OnCopy(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_btnSettings, &QPushButton::clicked, this, [this] { OnSettings(); });
    connect(m_cbMonitoring, &QComboBox::activated, this, [this] { OnMonitoringTypeChange(); });
    connect(m_cbGuardTones, &QComboBox::activated, this, [this] { OnGuardToneChange(); });
}

void FViewRChanTSignal::InitControls()
{
    SetupPlanList(*m_grdPlans, QStringLiteral("Tone Signaling Plan"));

    QWidget& content = *ContentArea();
    const auto edit = [&content](int id) { return FindControl<ExCEditNum>(content, id); };
    // Gives an edit and its spin the same limits, so that the two agree on what is valid.
    const auto bind = [&](int editId, int spinId, int min, int max) {
        ExCEditNum* buddy = edit(editId);
        auto* spin = FindControl<CSpinButtonCtrl>(content, spinId);
        buddy->SetRange(min, max);
        spin->SetBuddy(buddy);
        spin->SetRange(min, max);
        spin->SetAccel(kEditorSpinAccels);
    };
    bind(IDC_HIGH_GUARD_GAIN, IDC_HIGH_GUARD_SPIN, -60, 11);
    bind(IDC_LOW_GUARD_GAIN, IDC_LOW_GUARD_SPIN, -60, 11);
    bind(IDC_FUNCTION_TONE_GAIN, IDC_FUNCTION_TONE_SPIN, -60, 11);
    m_cbGuardTones->clear();
    // Each tone in tenths of a hertz is the item's key, the same unit as m_wGuardToneFreq, so a
    // selection can be stored without converting.
    for (const std::uint16_t tone : kGuardTones)
        m_cbGuardTones->InsertSorted(QString::fromStdString(TenthsText(tone)), tone);
    for (const int id : {IDC_HIGH_GUARD_DURATION, IDC_INTER_FUNCTION_DELAY, IDC_FUNCTION_TONE_DURATION})
        edit(id)->SetRange(0, 60000);
    for (const int id : {IDC_REMOTE_ENABLE, IDC_REMOTE_DISABLE, IDC_MUTE_R2_ENABLE, IDC_MUTE_R2_DISABLE, IDC_CODED,
                         IDC_CLEAR, IDC_STRIP_FREQUENCY, IDC_MONITOR_ENABLE, IDC_MONITOR_DISABLE, IDC_CONTINUOUS_TONE}) {
        // These edits take one decimal and hold tenths of a hertz, the unit of the plan's
        // frequency fields.
        edit(id)->SetDecimals(1);
        edit(id)->SetRange(kMinFrequency, kMaxFrequency);
    }
    // A plan needs at least one TX/RX frequency, while the other two counts may be 0. The upper
    // limits come from the plan record.
    bind(IDC_TX_RX_COUNT, IDC_TX_RX_SPIN, 1, static_cast<int>(DbTonePlan::kNumTxRxFreqs));
    bind(IDC_WILDCARD_COUNT, IDC_WILDCARD_SPIN, 0, static_cast<int>(DbTonePlan::kNumWildcardFreqs));
    bind(IDC_PELK_DRUNE_COUNT, IDC_PELK_DRUNE_SPIN, 0, static_cast<int>(DbTonePlan::kNumPlDplFreqs));
    m_cbMonitoring->clear();
    m_cbMonitoring->InsertSorted(kMonitoringNoneTextId, kMonitoringNone);
    m_cbMonitoring->InsertSorted(kDisableOnlyTextId, kMonitoringDisableOnly);
    m_cbMonitoring->InsertSorted(kEnableDisableTextId, kMonitoringEnableDisable);
    // The continuous tone is offered only in variant 1. Hiding its edit also matters later:
    // StoreSelectedPlan skips it when hidden, and LogChanges passes the same test to
    // CompareTonePlans.
    const bool continuous = InstallationVariant() == 1;
    for (const int id : {IDC_CONTINUOUS_TONE_LABEL, IDC_CONTINUOUS_TONE, IDC_CONTINUOUS_TONE_UNIT})
        FindControl(content, id)->setVisible(continuous);
}

void FViewRChanTSignal::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    ReloadTables();
    // Set while the lists and fields are filled, so that a row change can't store half-filled
    // fields. ShowSelectedPlan already ends by clearing the flag.
    m_bLoading = true;
    InitControls();
    FillPlanGrid();
    SelectEntryRow(*m_grdPlans, 0);
    ShowSelectedPlan();
    EnableEditing(true);
    m_bLoading = false;
    SetCaption(EditorCaption(ClassName()));
}

void FViewRChanTSignal::ReloadTables()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    // Both tables are dropped first, so a missing document leaves null pointers, which the other
    // methods test for, rather than old data.
    m_pPlans.reset();
    m_pChannels.reset();
    if (!SYSERR_VERIFY(doc))
        return;
    m_pPlans = doc->GetTonePlans(1);
    m_pChannels = doc->GetChannels(1);
}

void FViewRChanTSignal::FillPlanGrid()
{
    if (m_pPlans)
        FillPlanList(*m_grdPlans, *m_pPlans, static_cast<std::uint32_t>(kTonePlanCount), false, TonePlanName);
}

void FViewRChanTSignal::LoadData(bool reload)
{
    m_bLoading = true;
    // The grid is refilled only if the number of defined plans changed. Going from 3 to 4 rebuilds
    // the rows and then tries to return to the row that was current; with the same number, only
    // the fields are refreshed. No table yet counts as 0.
    const std::uint32_t before = m_pPlans ? m_pPlans->GetNumDefined() : 0;
    if (reload)
        ReloadTables();
    if (m_pPlans && m_pPlans->GetNumDefined() != before) {
        const int row = m_grdPlans->Row();
        FillPlanGrid();
        SelectRowIfListed(*m_grdPlans, row);
    }
    ShowSelectedPlan();
    m_bLoading = false;
}

int FViewRChanTSignal::SelectedPlan() const
{
    if (!m_pPlans)
        return -1;
    // The row's plan index is limited by the smaller of kTonePlanCount and the table's length, so
    // callers can use a result of 0 or more to index m_pPlans directly.
    return SelectedPlanIndex(*m_grdPlans, std::min(static_cast<std::uint32_t>(kTonePlanCount), m_pPlans->GetNumOfObjs()));
}

std::string FViewRChanTSignal::SelectedName() const
{
    return CurrentRowText(*m_grdPlans, 0);
}

// Points into m_pPlans, so the result must not be kept across ReloadTables, which replaces the
// table.
DbTonePlan* FViewRChanTSignal::SelectedRecord()
{
    const int plan = SelectedPlan();
    return plan >= 0 ? &(*m_pPlans)[static_cast<std::uint32_t>(plan)] : nullptr;
}

// Reports only the first change, since later ones find IsModified already set, and stays silent
// while the view is busy.
void FViewRChanTSignal::MarkPlanModified()
{
    if (!IsBusy() && !IsModified())
        MarkModified(true, SelectedName());
}

// Fills the fields from the selected record, then applies the enable rules. It clears m_bLoading
// as well as m_bDisplaying at the end, so a caller that still needs m_bLoading has to set it
// again, as OnAdd does.
void FViewRChanTSignal::ShowSelectedPlan()
{
    ExCMSFlexGrid& grid = *m_grdPlans;
    // Enabling and disabling controls can move the keyboard focus, so the focused widget is
    // remembered here and given back at the end.
    QWidget* previous = QApplication::focusWidget();
    ReselectCurrentRow(grid);
    m_bDisplaying = true;
    if (const DbTonePlan* plan = SelectedRecord()) {
        QWidget& content = *ContentArea();
        const auto show = [&content](int id, int value) { FindControl<ExCEditNum>(content, id)->SetDefaultValue(value, true); };
        show(IDC_HIGH_GUARD_GAIN, plan->m_cHlgtGain);
        show(IDC_LOW_GUARD_GAIN, plan->m_cLlgtGain);
        show(IDC_FUNCTION_TONE_GAIN, plan->m_cFunctionToneGain);
        m_cbGuardTones->SelectItem(plan->m_wGuardToneFreq, true);
        show(IDC_HIGH_GUARD_DURATION, plan->m_wHlgtDuration);
        show(IDC_INTER_FUNCTION_DELAY, plan->m_wInterFunctionDelay);
        show(IDC_FUNCTION_TONE_DURATION, plan->m_wFunctionToneDuration);
        const std::uint8_t flags[] = {plan->m_bRepeaterSupported, plan->m_bMuteR2Supported,
                                      plan->m_bEncryptionSupported, plan->m_bPlStripSupported};
        for (int option = 0; option < 4; ++option) {
            m_chkOption[option]->setChecked(flags[option] != 0);
            // This loads the option's frequencies and sets their enabled state; MarkPlanModified
            // inside it does nothing while the view is busy.
            OnOptionCheck(static_cast<Option>(option));
        }
        show(IDC_TX_RX_COUNT, plan->m_byNumOfTxRxFreqs);
        show(IDC_WILDCARD_COUNT, plan->m_byNumOfWildcardFreqs);
        show(IDC_PELK_DRUNE_COUNT, plan->m_byNumOfPlDplFreqs);
        m_cbMonitoring->SelectItem(static_cast<std::uint32_t>(plan->m_eMonitoringType), true);
        OnMonitoringTypeChange();
    }
    // Runs with clear false, so only enabled states change. For plan 0 EnableDetails turns enable
    // into false, which overrides what the option and monitoring handlers have just enabled.
    EnableDetails(true, false);
    UpdateDeleteButton(true);
    RestoreFocus(previous);
    m_bLoading = false;
    m_bDisplaying = false;
}

void FViewRChanTSignal::StoreSelectedPlan()
{
    // While loading, the fields may still show another plan, and storing them would overwrite the
    // selected record.
    if (m_bLoading)
        return;
    DbTonePlan* plan = SelectedRecord();
    // After OnDelete the record is no longer defined but its row is still selected; without this
    // test the fields would be written back into the removed record.
    if (!plan || !plan->m_bIsDefined)
        return;
    QWidget& content = *ContentArea();
    const auto edit = [&content](int id) -> const ExCEditNum& { return *FindControl<ExCEditNum>(content, id); };
    const auto spin = [&content](int id) -> const CSpinButtonCtrl& { return *FindControl<CSpinButtonCtrl>(content, id); };
    const auto value = [&edit](int id) { return StorableValue(edit(id)); };
    const auto box = [this](Option option) -> std::optional<std::uint8_t> {
        // An unset result keeps the stored flag; otherwise the check is stored as 1 or 0.
        const std::optional<bool> checked = StorableCheck(*m_chkOption[option]);
        return checked ? std::optional<std::uint8_t>(*checked ? 1 : 0) : std::nullopt;
    };
    // Gains and counts are read from the spin position rather than the edit's text, with the edit
    // deciding only whether the value counts.
    Take(SpinValue(edit(IDC_HIGH_GUARD_GAIN), spin(IDC_HIGH_GUARD_SPIN)), plan->m_cHlgtGain);
    Take(SpinValue(edit(IDC_LOW_GUARD_GAIN), spin(IDC_LOW_GUARD_SPIN)), plan->m_cLlgtGain);
    Take(SpinValue(edit(IDC_FUNCTION_TONE_GAIN), spin(IDC_FUNCTION_TONE_SPIN)), plan->m_cFunctionToneGain);
    if (const std::optional<std::uint32_t> tone = StorableKey(*m_cbGuardTones))
        Take(std::optional<int>(static_cast<int>(*tone)), plan->m_wGuardToneFreq);
    Take(value(IDC_HIGH_GUARD_DURATION), plan->m_wHlgtDuration);
    Take(value(IDC_FUNCTION_TONE_DURATION), plan->m_wFunctionToneDuration);
    Take(value(IDC_INTER_FUNCTION_DELAY), plan->m_wInterFunctionDelay);
    if (const auto flag = box(kRepeaterOption))
        plan->m_bRepeaterSupported = *flag;
    // In variants without the continuous tone the edit is hidden, and the record keeps the
    // frequency it came with.
    if (!edit(IDC_CONTINUOUS_TONE).isHidden())
        Take(value(IDC_CONTINUOUS_TONE), plan->m_wContinuousToneFreq);
    Take(value(IDC_REMOTE_ENABLE), plan->m_wRemoteEnableFreq);
    Take(value(IDC_REMOTE_DISABLE), plan->m_wRemoteDisableFreq);
    if (const auto flag = box(kMuteR2Option))
        plan->m_bMuteR2Supported = *flag;
    Take(value(IDC_MUTE_R2_ENABLE), plan->m_wMuteR2EnableFreq);
    Take(value(IDC_MUTE_R2_DISABLE), plan->m_wMuteR2DisableFreq);
    if (const auto flag = box(kEncryptionOption))
        plan->m_bEncryptionSupported = *flag;
    Take(value(IDC_CODED), plan->m_wCodedFreq);
    Take(value(IDC_CLEAR), plan->m_wClearFreq);
    if (const auto flag = box(kStripOption))
        plan->m_bPlStripSupported = *flag;
    Take(value(IDC_STRIP_FREQUENCY), plan->m_wPlStripFreq);
    Take(SpinValue(edit(IDC_TX_RX_COUNT), spin(IDC_TX_RX_SPIN)), plan->m_byNumOfTxRxFreqs);
    Take(SpinValue(edit(IDC_WILDCARD_COUNT), spin(IDC_WILDCARD_SPIN)), plan->m_byNumOfWildcardFreqs);
    Take(SpinValue(edit(IDC_PELK_DRUNE_COUNT), spin(IDC_PELK_DRUNE_SPIN)), plan->m_byNumOfPlDplFreqs);
    if (const std::optional<std::uint32_t> type = StorableKey(*m_cbMonitoring))
        Take(std::optional<int>(static_cast<int>(*type)), plan->m_eMonitoringType);
    Take(value(IDC_MONITOR_ENABLE), plan->m_wMonitorEnableFreq);
    Take(value(IDC_MONITOR_DISABLE), plan->m_wMonitorDisableFreq);
}

void FViewRChanTSignal::ResetOptionFields(Option option)
{
    const DbTonePlan* plan = SelectedRecord();
    if (!plan)
        return;
    // Typed values that weren't stored yet are dropped: each edit goes back to the record's value
    // whenever its box is switched, on or off.
    for (const int id : kOptions[option].edits)
        FindControl<ExCEditNum>(*ContentArea(), id)->SetDefaultValue(StoredValue(*plan, id), true);
}

bool FViewRChanTSignal::RefuseEncryptionClear()
{
    const int plan = SelectedPlan();
    // Plan 0 and an empty selection are left out of the check. When the channels still need the
    // plan's encryption, the box is ticked again before the message opens, so the form is already
    // consistent while the user reads it.
    if (plan <= 0 || !m_pChannels || !TonePlanHasEncryptionIo(*m_pChannels, plan))
        return false;
    m_chkOption[kEncryptionOption]->setChecked(true);
    ZormFrame::Services().ShowMessageBox(StringTable::Program().Get(kEncryptionIoRefusalId),
                                         MB_OK | MB_ICONEXCLAMATION, IDOK);
    return true;
}

void FViewRChanTSignal::ApplyOptionRule(Option option, bool enable)
{
    QCheckBox& box = *m_chkOption[option];
    if (option == kEncryptionOption && enable && !box.isChecked())
        RefuseEncryptionClear();
    // Read after RefuseEncryptionClear, which may have ticked the box again; the edits and labels
    // then stay enabled.
    const bool on = enable && box.isChecked();
    for (const int id : kOptions[option].edits)
        FindControl(*ContentArea(), id)->setEnabled(on);
    for (const int id : kOptions[option].labels)
        FindControl(*ContentArea(), id)->setEnabled(on);
}

void FViewRChanTSignal::OnOptionCheck(Option option)
{
    if (!SelectedRecord())
        return;
    ResetOptionFields(option);
    ApplyOptionRule(option, true);
    MarkPlanModified();
}

void FViewRChanTSignal::ApplyMonitoringRule(bool enable)
{
    // An empty selection counts as no monitoring. That type disables both frequencies,
    // disable-only opens just the disable frequency, and enable/disable opens both.
    const int type = m_cbMonitoring->currentIndex() >= 0 ? m_cbMonitoring->GetSelectedItem(true) : kMonitoringNone;
    const bool enableFrequency = enable && type == kMonitoringEnableDisable;
    const bool disableFrequency = enable && (type == kMonitoringDisableOnly || type == kMonitoringEnableDisable);
    QWidget& content = *ContentArea();
    for (const int id : {IDC_MONITOR_ENABLE, IDC_MONITOR_ENABLE_LABEL, IDC_MONITOR_ENABLE_UNIT})
        FindControl(content, id)->setEnabled(enableFrequency);
    for (const int id : {IDC_MONITOR_DISABLE, IDC_MONITOR_DISABLE_LABEL, IDC_MONITOR_DISABLE_UNIT})
        FindControl(content, id)->setEnabled(disableFrequency);
}

void FViewRChanTSignal::OnMonitoringTypeChange()
{
    const DbTonePlan* plan = SelectedRecord();
    if (!plan)
        return;
    for (const int id : {IDC_MONITOR_ENABLE, IDC_MONITOR_DISABLE})
        FindControl<ExCEditNum>(*ContentArea(), id)->SetDefaultValue(StoredValue(*plan, id), true);
    ApplyMonitoringRule(true);
    // ShowSelectedPlan calls this too, and then only the fields and their states are wanted, not a
    // modified mark.
    if (IsBusy())
        return;
    MarkPlanModified();
    // Changing the type can restore or disable an edit that was invalid, so a view held back by it
    // is checked again in full.
    if (!IsEditable())
        SetEditable(AreAllFieldsValid());
}

void FViewRChanTSignal::OnGuardToneChange()
{
    const DbTonePlan* plan = SelectedRecord();
    // Choosing the tone the record already holds isn't a change. The comparison is with the
    // record, not with the previous choice in the box.
    if (!plan || m_cbGuardTones->currentIndex() < 0 || IsBusy() ||
        m_cbGuardTones->GetSelectedItem(true) == plan->m_wGuardToneFreq)
        return;
    MarkPlanModified();
    if (!IsEditable())
        SetEditable(AreAllFieldsValid());
}

void FViewRChanTSignal::OnFieldChange(ExCEditNum* edit)
{
    if (IsBusy())
        return;
    MarkPlanModified();
    // While the view is editable, only the changed field needs a test. If it isn't, another field
    // may still be wrong: with two invalid edits, correcting one still gives false until the
    // second is correct too.
    SetEditable(IsEditable() ? (!edit->isEnabled() || edit->IsValid()) : AreAllFieldsValid());
}

bool FViewRChanTSignal::AreAllFieldsValid() const
{
    // Disabled edits are passed over, so a switched-off option can't block the form, whatever its
    // fields hold.
    for (const ExCEditNum* edit : m_edits)
        if (edit->isEnabled() && !edit->IsValid())
            return false;
    return true;
}

void FViewRChanTSignal::EnableDetails(bool enable, bool clear)
{
    const int plan = SelectedPlan();
    // Plan 0 stays read-only, whatever the caller asks for.
    if (enable && plan == 0)
        enable = false;
    // Without a selection the enabled states are left as they were.
    if (plan >= 0) {
        QWidget& content = *ContentArea();
        for (const int id : {IDC_HIGH_GUARD_GAIN, IDC_LOW_GUARD_GAIN, IDC_FUNCTION_TONE_GAIN, IDC_HIGH_GUARD_DURATION,
                             IDC_INTER_FUNCTION_DELAY, IDC_FUNCTION_TONE_DURATION, IDC_TX_RX_COUNT, IDC_WILDCARD_COUNT,
                             IDC_PELK_DRUNE_COUNT})
            FindControl(content, id)->setEnabled(enable);
        for (CSpinButtonCtrl* spin : m_spins)
            spin->setEnabled(enable);
        m_cbGuardTones->setEnabled(enable);
        m_cbMonitoring->setEnabled(enable);
        for (QCheckBox* box : m_chkOption)
            box->setEnabled(enable);
        // The option frequencies depend on their boxes as well as on enable, so they go through
        // the same rules the handlers use. With enable false, everything under them is disabled.
        for (int option = 0; option < 4; ++option)
            ApplyOptionRule(static_cast<Option>(option), enable);
        ApplyMonitoringRule(enable);
    }
    if (clear) {
        // Clearing the edits fires textChanged; the guard covers this block so that the cleared
        // fields aren't taken for the user's changes.
        FlagGuard displaying(m_bDisplaying);
        for (ExCEditNum* edit : m_edits)
            edit->clear();
        for (QCheckBox* box : m_chkOption)
            box->setChecked(false);
        // The tone box isn't emptied but goes back to the record's tone, and is left alone when
        // nothing is selected.
        if (const DbTonePlan* record = plan >= 0 ? &(*m_pPlans)[static_cast<std::uint32_t>(plan)] : nullptr)
            m_cbGuardTones->SelectItem(record->m_wGuardToneFreq, true);
    }
}

void FViewRChanTSignal::EnableEditing(bool enable)
{
    ExCMSFlexGrid& grid = *m_grdPlans;
    QWidget* previous = QApplication::focusWidget();
    // The current row is scrolled into view before the grid is disabled, since the user can't
    // scroll to it afterwards.
    if (!enable)
        ScrollRowIntoView(grid, grid.Row());
    grid.setEnabled(enable);
    // Add and Copy need a free place: with all MAX_NUM_TONE_PLANS plans defined both are disabled.
    // No table counts as no room.
    const bool room = m_pPlans && m_pPlans->GetNumDefined() < DbTonePlan::MAX_NUM_TONE_PLANS;
    m_btnAdd->setEnabled(enable && room);
    m_btnCopy->setEnabled(enable && room);
    UpdateDeleteButton(enable);
    RestoreFocus(previous);
}

void FViewRChanTSignal::UpdateDeleteButton(bool enable)
{
    // At least one plan has to remain, and plan 0 can't be deleted even when there are others.
    const bool single = m_pPlans && m_pPlans->GetNumDefined() == 1;
    m_btnDelete->setEnabled(enable && !single && SelectedPlan() != 0);
}

void FViewRChanTSignal::RestoreFocus(QWidget* previous)
{
    RestoreViewFocus(*this, previous ? previous : QApplication::focusWidget());
}

void FViewRChanTSignal::OnAdd()
{
    // The fields still belong to the old row here, so they are stored before the selection moves.
    // m_bLoading then keeps the leave callback from storing them a second time while the new row
    // is added.
    StoreSelectedPlan();
    m_bLoading = true;
    if (m_pPlans && m_pPlans->GetNumDefined() < DbTonePlan::MAX_NUM_TONE_PLANS) {
        DbTonePlan plan;
        plan.m_bIsDefined = true;
        const int index = m_pPlans->Add(plan);
        // An index below 0 or beyond the listed plans gets no row and no adding state.
        if (index >= 0 && index < kTonePlanCount) {
            const int row = AddEntryRow(*m_grdPlans, index, {QString::fromStdString(TonePlanName(index))});
            m_grdPlans->SetTopRow(row);
            ShowSelectedPlan();
            // LogChanges looks at this state to log an added plan rather than an invalid
            // configuration.
            SetAdding(true);
        }
    }
    m_bLoading = true;
    m_cbGuardTones->setFocus();
    m_bLoading = false;
}

void FViewRChanTSignal::OnCopy()
{
    const DbTonePlan* selected = SelectedRecord();
    if (!selected || !m_pPlans)
        return;
    // A free slot is looked for first, because OnAdd has no result that would tell whether it
    // added anything.
    bool free = false;
    for (std::uint32_t i = 0; i < DbTonePlan::MAX_NUM_TONE_PLANS && i < m_pPlans->GetNumOfObjs(); ++i)
        free = free || !(*m_pPlans)[i].m_bIsDefined;
    if (!free)
        return;
    // The record is copied by value before OnAdd, which changes the table and the selection.
    const DbTonePlan source = *selected;
    QWidget* previous = QApplication::focusWidget();
    OnAdd();
    DbTonePlan* added = SelectedRecord();
    // If the selection didn't move to a new record, there is nothing to fill.
    if (!added || added == selected)
        return;
    *added = source;
    // OnAdd showed the new record with its default values, so the fields are filled again from the
    // copied ones. This also updates Delete, which is then turned off for the plan being added.
    ShowSelectedPlan();
    UpdateDeleteButton(false);
    RestoreFocus(previous);
}

bool FViewRChanTSignal::CanDeletePlan()
{
    const int plan = SelectedPlan();
    if (plan <= 0)
        return false;
    // A plan in use by a channel is refused with a message, while plan 0 and an empty selection
    // are refused silently above.
    if (m_pChannels && m_pChannels->GetNumDefined() > 0 && IsTonePlanInUse(*m_pChannels, plan)) {
        ZormFrame::Services().ShowMessageBoxFromId(kInUseRefusalId, MB_OK | MB_ICONEXCLAMATION, IDOK);
        return false;
    }
    return true;
}

void FViewRChanTSignal::OnDelete()
{
    if (!CanDeletePlan())
        return;
    const int plan = SelectedPlan();
    if (plan < 1 || plan >= kTonePlanCount)
        return;
    // Only the record goes now. The row stays selected because LogChanges still needs SelectedPlan
    // to find the plan's index and name; OnEntityDeleted removes the row later.
    m_pPlans->RemoveAt(static_cast<std::uint32_t>(plan));
    SetDeleting(true);
}

void FViewRChanTSignal::OnEntityDeleted()
{
    ExCMSFlexGrid& grid = *m_grdPlans;
    // The last data row is not removed; FixedRows is subtracted so that heading rows don't count.
    if (grid.Rows() - grid.FixedRows() > 1) {
        RemoveEntryRow(grid, SelectedEntry(grid));
        ShowSelectedPlan();
    }
}

void FViewRChanTSignal::OnSettings()
{
    // GetSelectedPlanCopy reads the record rather than the fields, so pending field values are
    // stored before the dialog opens.
    StoreSelectedPlan();
    DlgRChanTonePlanFreq dialog(this);
    dialog.DoModal();
}

std::unique_ptr<DbTonePlan> FViewRChanTSignal::GetSelectedPlanCopy() const
{
    // With nothing selected the caller gets a default plan, not a null pointer. Changes to the
    // copy reach the table only through SetSelectedPlan.
    auto copy = std::make_unique<DbTonePlan>();
    const int plan = SelectedPlan();
    if (plan >= 0)
        *copy = (*m_pPlans)[static_cast<std::uint32_t>(plan)];
    return copy;
}

void FViewRChanTSignal::SetSelectedPlan(const DbTonePlan& plan)
{
    const int index = SelectedPlan();
    if (index >= 0)
        (*m_pPlans)[static_cast<std::uint32_t>(index)] = plan;
    m_bLoading = false;
    m_bDisplaying = false;
}

void FViewRChanTSignal::LogDifference(int field, int item, const DbTonePlan& plan)
{
    using F = TonePlanField;
    QWidget& content = *ContentArea();
    // For edits the logged value is the text on the form, not the record, so the form has to be
    // showing the changed plan when this runs.
    const auto editText = [&content](int id) { return FindControl<QLineEdit>(content, id)->text().toStdString(); };
    const auto logEdit = [&](int labelId, int editId) { LogTextChange(labelId, editText(editId)); };
    const auto logBox = [&](int boxId, std::uint8_t flag) { LogIntChange(boxId, flag); };
    const std::string frequency = GetDlgItemLabel(IDC_FREQUENCY_GROUP);
    switch (static_cast<F>(field)) {
    case F::HighGuardGain: return logEdit(IDC_HIGH_GUARD_GAIN_LABEL, IDC_HIGH_GUARD_GAIN);
    case F::LowGuardGain: return logEdit(IDC_LOW_GUARD_GAIN_LABEL, IDC_LOW_GUARD_GAIN);
    case F::FunctionToneGain: return logEdit(IDC_FUNCTION_TONE_GAIN_LABEL, IDC_FUNCTION_TONE_GAIN);
    case F::GuardTone: return LogTextChange(IDC_GUARD_TONES_LABEL, m_cbGuardTones->currentText().toStdString());
    case F::HighGuardDuration: return logEdit(IDC_HIGH_GUARD_DURATION_LABEL, IDC_HIGH_GUARD_DURATION);
    case F::InterFunctionDelay: return logEdit(IDC_INTER_FUNCTION_DELAY_LABEL, IDC_INTER_FUNCTION_DELAY);
    case F::FunctionToneDuration: return logEdit(IDC_FUNCTION_TONE_DURATION_LABEL, IDC_FUNCTION_TONE_DURATION);
    case F::Repeater: return logBox(IDC_REPEATER, plan.m_bRepeaterSupported);
    case F::ContinuousTone: return logEdit(IDC_CONTINUOUS_TONE_LABEL, IDC_CONTINUOUS_TONE);
    case F::RemoteEnable: return logEdit(IDC_REMOTE_ENABLE_LABEL, IDC_REMOTE_ENABLE);
    case F::RemoteDisable: return logEdit(IDC_REMOTE_DISABLE_LABEL, IDC_REMOTE_DISABLE);
    case F::MuteR2: return logBox(IDC_MUTE_R2, plan.m_bMuteR2Supported);
    case F::MuteR2Enable: return logEdit(IDC_MUTE_R2_ENABLE_LABEL, IDC_MUTE_R2_ENABLE);
    case F::MuteR2Disable: return logEdit(IDC_MUTE_R2_DISABLE_LABEL, IDC_MUTE_R2_DISABLE);
    case F::Encryption: return logBox(IDC_ENCRYPTION, plan.m_bEncryptionSupported);
    case F::Coded: return logEdit(IDC_CODED_LABEL, IDC_CODED);
    case F::Clear: return logEdit(IDC_CLEAR_LABEL, IDC_CLEAR);
    case F::PelkStrip: return logBox(IDC_PELK_STRIP, plan.m_bPlStripSupported);
    case F::StripFrequency: return logEdit(IDC_STRIP_LABEL, IDC_STRIP_FREQUENCY);
    case F::TxRxCount: return logEdit(IDC_TX_RX_LABEL, IDC_TX_RX_COUNT);
    case F::WildcardCount: return logEdit(IDC_WILDCARD_LABEL, IDC_WILDCARD_COUNT);
    case F::PelkDruneCount: return logEdit(IDC_PELK_DRUNE_LABEL, IDC_PELK_DRUNE_COUNT);
    case F::MonitoringType:
        return LogChange(GetDlgItemLabel(IDC_MONITORING_GROUP) + " " + GetDlgItemLabel(IDC_MONITORING_TYPE_LABEL),
                         m_cbMonitoring->currentText().toStdString());
    case F::MonitorEnable: return logEdit(IDC_MONITOR_ENABLE_LABEL, IDC_MONITOR_ENABLE);
    case F::MonitorDisable: return logEdit(IDC_MONITOR_DISABLE_LABEL, IDC_MONITOR_DISABLE);
    case F::TalkPermit:
        // item counts from 0 but is logged from 1, so item 0 appears as 1.
        return LogChange(Text(kTalkPermitTextId).toStdString() + " " + std::to_string(item + 1),
                         std::to_string(plan.m_abTalkPermit[static_cast<std::size_t>(item)]));
    case F::TxRxFrequency:
        return LogChange(GetDlgItemLabel(IDC_TX_RX_LABEL) + " " + frequency + " " + std::to_string(item + 1),
                         TenthsText(plan.m_awTxRxFreq[static_cast<std::size_t>(item)]));
    case F::PelkDruneFrequency:
        // These frequencies are lettered, not numbered: item 0 gives A and item 2 gives C.
        return LogChange(GetDlgItemLabel(IDC_PELK_DRUNE_LABEL) + " " + frequency + static_cast<char>('A' + item),
                         TenthsText(plan.m_awPlDplFreq[static_cast<std::size_t>(item)]));
    case F::WildcardOn:
    case F::WildcardOff: {
        const bool on = static_cast<F>(field) == F::WildcardOn;
        const auto& values = on ? plan.m_awWildcardOnFreq : plan.m_awWildcardOffFreq;
        return LogChange(GetDlgItemLabel(IDC_WILDCARD_LABEL) + " " + frequency + " " + std::to_string(item + 1) + " " +
                             Text(on ? kOnTextId : kOffTextId).toStdString(),
                         TenthsText(values[static_cast<std::size_t>(item)]));
    }
    }
}

// Compares the selected plan with the document's version, logs the differences and then writes the
// table to the document. Returns 0 if it couldn't run, 1 if there was nothing to log and 2 if a
// difference was found.
int FViewRChanTSignal::LogChanges()
{
    StoreSelectedPlan();
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedPlan();
    if (!doc || !m_pPlans || !m_pChannels || !Log() || index < 0)
        return 0;
    m_wChangeMask = 0;
    int result = 1;
    // Read before SetTonePlans below; afterwards the document would hold the new values and no
    // difference could be found.
    const std::unique_ptr<DbRArray<DbTonePlan>> stored = doc->GetTonePlans(1);
    if (stored && static_cast<std::uint32_t>(index) < stored->GetNumOfObjs()) {
        const DbTonePlan& before = (*stored)[static_cast<std::uint32_t>(index)];
        const DbTonePlan& after = (*m_pPlans)[static_cast<std::uint32_t>(index)];
        // A change of m_bIsDefined means a whole plan came or went. If the view is neither adding
        // nor deleting, that is logged as an invalid configuration. The mask is then just 0x0001.
        if (before.m_bIsDefined != after.m_bIsDefined) {
            result = 2;
            m_wChangeMask = 0x0001;
            const std::string name = TonePlanName(index);
            if (IsAdding())
                LogEntityAdded(name);
            else if (IsDeleting())
                LogEntityDeleted(name);
            else
                LogInvalidConfiguration();
        } else if (before != after && after.m_bIsDefined) {
            result = 2;
            const std::vector<TonePlanDifference> differences =
                CompareTonePlans(before, after, InstallationVariant() == 1);
            for (const TonePlanDifference& difference : differences)
                LogDifference(static_cast<int>(difference.field), difference.item, after);
            // Kept for SendLiveUpdate, which passes it on, so LogChanges has to run before the
            // update is sent.
            m_wChangeMask = ::ChangeMask(differences);
        }
    }
    doc->SetTonePlans(*m_pPlans);
    return result;
}

void FViewRChanTSignal::SaveData()
{
    StoreSelectedPlan();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (SYSERR_VERIFY(doc) && m_pPlans)
        doc->SetTonePlans(*m_pPlans);
}

void FViewRChanTSignal::SendLiveUpdate()
{
    const int index = SelectedPlan();
    CZORMWinDoc* doc = ZormFrame::Doc();
    // An index of 0 or more also proves that m_pPlans is set, since SelectedPlan returns -1
    // without a table.
    if (index < 0 || !doc)
        return;
    SendPlanLiveUpdate(*doc, kRegionTonePlan, *m_pPlans, index, m_wChangeMask);
}
