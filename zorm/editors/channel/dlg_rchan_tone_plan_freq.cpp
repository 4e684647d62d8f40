/*
 * Builds and runs a form for editing a tone plan's frequencies against a private DbTonePlan copy.
 * The constructor lays out the template, collects the controls into groups, and has Fill load the
 * copy and disable what the plan doesn't use. From then on each text change goes through
 * OnGroupChanged, which keeps the OK button in step with validity. HasChanges and WriteBack
 * compare controls and copy by the same rule, Counts. WriteBack moves the differences into the
 * copy and then hands the whole plan to the view, so the view sees nothing before that.
 */
#include "zorm/editors/channel/dlg_rchan_tone_plan_freq.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/channel/fview_rchan_tsignal.h"
#include "zorm/shell/controls/excedit_num.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// Limits for the edits' range, in Hz as the column headings say. The upper one exceeds 32767, so a
// value needs an unsigned 16-bit field, which is what WriteBack casts to.
constexpr int kMinFrequency = 2000;
constexpr int kMaxFrequency = 34000;
// Vertical distance between rows in template units; the edits are 12 high, so one unit stays free
// between them.
constexpr int kRowStep = 13;

DialogControl Label(const QString& text, const QRect& rect)
{
    return {IDC_STATIC, DialogControlKind::LText, text, rect};
}

DialogTemplate Dialog326()
{
    using Dlg = DlgRChanTonePlanFreq;
    DialogTemplate dialog;
    dialog.id = Dlg::IDD;
    dialog.size = QSize(272, 250);
    dialog.caption = QStringLiteral("Tone Signaling Frequency Settings");
    std::vector<DialogControl>& c = dialog.controls;
    // The group box and the rows below both scale with this count. With sixteen rows the box is 30
    // + 13 * 16 = 238 high and ends at 245, just inside the dialog height of 250, so another row
    // would not fit without a taller dialog.
    const int txRxRows = static_cast<int>(DbTonePlan::kNumTxRxFreqs);
    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("TX/RX Frequencies"),
                 QRect(7, 7, 120, 30 + kRowStep * txRxRows)});
    c.push_back(Label(QStringLiteral("(Hz)"), QRect(14, 18, 30, 8)));
    c.push_back(Label(QStringLiteral("TX/RX"), QRect(48, 18, 30, 8)));
    c.push_back(Label(QStringLiteral("Talk Permit"), QRect(82, 18, 42, 8)));
    for (int i = 0; i < txRxRows; ++i) {
        const int y = 29 + kRowStep * i;
        const auto row = static_cast<std::size_t>(i);
        c.push_back(Label(QStringLiteral("Freq %1").arg(i + 1), QRect(14, y + 2, 32, 8)));
        c.push_back(NumberEditControl(Dlg::kTxRxEditIds[row], QRect(48, y, 36, 12)));
        c.push_back({Dlg::kTalkPermitIds[row], DialogControlKind::CheckBox, QString(), QRect(96, y + 1, 10, 10)});
    }
    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Wildcard Frequencies"),
                 QRect(134, 7, 131, 30 + kRowStep * 2)});
    c.push_back(Label(QStringLiteral("(Hz)"), QRect(141, 18, 30, 8)));
    c.push_back(Label(QStringLiteral("On"), QRect(177, 18, 30, 8)));
    c.push_back(Label(QStringLiteral("Off"), QRect(219, 18, 30, 8)));
    for (int k = 0; k < 2; ++k) {
        const int y = 29 + kRowStep * k;
        const auto pair = static_cast<std::size_t>(k);
        c.push_back(Label(QStringLiteral("Freq %1").arg(k + 1), QRect(141, y + 2, 32, 8)));
        c.push_back(NumberEditControl(Dlg::kWildcardOnIds[pair], QRect(177, y, 36, 12)));
        c.push_back(NumberEditControl(Dlg::kWildcardOffIds[pair], QRect(219, y, 36, 12)));
    }
    // Starts 6 units below the wildcard box: 7 + 30 + 26 + 6 = 69. With eight rows this box is 134
    // high and ends at 203, clear of the buttons at 230.
    const int pelkTop = 7 + 30 + kRowStep * 2 + 6;
    const int pelkRows = static_cast<int>(DbTonePlan::kNumPlDplFreqs);
    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Pelk/Drune Frequencies"),
                 QRect(134, pelkTop, 131, 30 + kRowStep * pelkRows)});
    c.push_back(Label(QStringLiteral("(Hz)"), QRect(141, pelkTop + 11, 30, 8)));
    c.push_back(Label(QStringLiteral("Pelk/Drune"), QRect(177, pelkTop + 11, 42, 8)));
    for (int j = 0; j < pelkRows; ++j) {
        const int y = pelkTop + 22 + kRowStep * j;
        // These rows are lettered instead of numbered: j = 0 gives "Freq A" and j = 7 gives "Freq
        // H".
        c.push_back(Label(QStringLiteral("Freq %1").arg(QChar('A' + j)), QRect(141, y + 2, 32, 8)));
        c.push_back(NumberEditControl(Dlg::kPelkDruneIds[static_cast<std::size_t>(j)], QRect(177, y, 36, 12)));
    }
    c.push_back({IDOK, DialogControlKind::DefPushButton, QStringLiteral("OK"), QRect(150, 230, 50, 14)});
    c.push_back({IDCANCEL, DialogControlKind::PushButton, QStringLiteral("Cancel"), QRect(210, 230, 50, 14)});
    return dialog;
}

// The value an edit holds for the copy: only an enabled, non-empty edit counts.
bool Counts(const ExCEditNum& edit)
{
    // Disabled edits are left out because Fill may have put a default in the copy while the edit
    // still shows the plan's value; comparing those two would report a change the user did not
    // make.
    return edit.isEnabled() && !edit.text().isEmpty();
}

}  // namespace

// The controls must exist before they are looked up, and the vectors must be full before Fill
// indexes them. The vectors hold plain pointers to controls found in this dialog.
DlgRChanTonePlanFreq::DlgRChanTonePlanFreq(FViewRChanTSignal* view)
    : EditorDialog(view, ZormDialog::TonePlanFrequency, kHelpTopic), m_view(view)
{
    const DialogTemplate form = Dialog326();
    BuildFixedForm(*this, form);
    for (std::size_t i = 0; i < DbTonePlan::kNumTxRxFreqs; ++i) {
        m_txRx.push_back(&Edit(kTxRxEditIds[i]));
        m_talkPermit[i] = FindControl<QCheckBox>(*this, kTalkPermitIds[i]);
    }
    for (std::size_t k = 0; k < DbTonePlan::kNumWildcardFreqs; ++k) {
        m_wildcardOn.push_back(&Edit(kWildcardOnIds[k]));
        m_wildcardOff.push_back(&Edit(kWildcardOffIds[k]));
        // On and Off edits are also kept in one joint list, so that both columns are validated as
        // a single group.
        m_wildcards.push_back(m_wildcardOn.back());
        m_wildcards.push_back(m_wildcardOff.back());
    }
    for (const int id : kPelkDruneIds)
        m_pelkDrune.push_back(&Edit(id));
    m_btnOk = FindControl<QPushButton>(*this, IDOK);
    m_btnCancel = FindControl<QPushButton>(*this, IDCANCEL);
    connect(m_btnOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Runs before the textChanged connections are made, so loading the values does not set off
    // OnGroupChanged on a half-filled form.
    Fill();
    for (const std::vector<ExCEditNum*>* group : {&m_txRx, &m_wildcards, &m_pelkDrune})
        for (ExCEditNum* edit : *group)
            connect(edit, &QLineEdit::textChanged, this, [this, group] { OnGroupChanged(*group); });
}

DlgRChanTonePlanFreq::~DlgRChanTonePlanFreq() = default;

ExCEditNum& DlgRChanTonePlanFreq::Edit(int id) const
{
    // The result is dereferenced unchecked, so the id has to be one of the edit ids placed by
    // Dialog326.
    return *FindControl<ExCEditNum>(*this, id);
}

void DlgRChanTonePlanFreq::Fill()
{
    // Without a view the form works on a default-constructed plan and m_plan becomes -1, which the
    // test below also treats as read only. Plan 0 is read only as well; editing starts at plan 1.
    m_copy = m_view ? m_view->GetSelectedPlanCopy() : std::make_unique<DbTonePlan>();
    m_plan = m_view ? m_view->SelectedPlan() : -1;
    const bool readOnly = m_plan <= 0;
    const DbTonePlan defaults;
    DbTonePlan& plan = *m_copy;
    for (ExCEditNum* edit : m_txRx) {
        edit->SetDecimals(1);
        edit->SetRange(kMinFrequency, kMaxFrequency);
    }
    for (const std::vector<ExCEditNum*>* group : {&m_wildcards, &m_pelkDrune})
        for (ExCEditNum* edit : *group) {
            edit->SetDecimals(1);
            edit->SetRange(kMinFrequency, kMaxFrequency);
        }
    for (std::size_t i = 0; i < DbTonePlan::kNumTxRxFreqs; ++i) {
        ExCEditNum& edit = *m_txRx[i];
        // The edit takes the plan's value first, because the copy's field may be overwritten with
        // the default further down. A read-only plan thus still shows its own frequencies.
        edit.SetDefaultValue(plan.m_awTxRxFreq[i], true);
        // Box and copy are cleared together, so they agree and HasChanges sees no difference in
        // this column.
        plan.m_abTalkPermit[i] = 0;
        m_talkPermit[i]->setChecked(false);
        m_talkPermit[i]->setEnabled(false);
        const bool inUse = i < plan.m_byNumOfTxRxFreqs;
        // Rows that are in use on an editable plan keep their value and stay enabled. With a count
        // of 3, rows 0 to 2 stop here, while rows 3 and up get the default in the copy, an empty
        // edit and are disabled.
        if (inUse && !readOnly)
            continue;
        plan.m_awTxRxFreq[i] = defaults.m_awTxRxFreq[i];
        if (!inUse)
            edit.clear();
        edit.setEnabled(false);
    }
    for (std::size_t k = 0; k < DbTonePlan::kNumWildcardFreqs; ++k) {
        m_wildcardOn[k]->SetDefaultValue(plan.m_awWildcardOnFreq[k], true);
        m_wildcardOff[k]->SetDefaultValue(plan.m_awWildcardOffFreq[k], true);
        // The count covers On/Off pairs, not single edits: a count of 1 leaves both edits of the
        // first pair enabled and disables both of the second. Unlike the TX/RX rows, unused edits
        // here keep their text.
        if (plan.m_byNumOfWildcardFreqs != 0 && k < plan.m_byNumOfWildcardFreqs && !readOnly)
            continue;
        plan.m_awWildcardOnFreq[k] = defaults.m_awWildcardOnFreq[k];
        plan.m_awWildcardOffFreq[k] = defaults.m_awWildcardOffFreq[k];
        m_wildcardOn[k]->setEnabled(false);
        m_wildcardOff[k]->setEnabled(false);
    }
    for (std::size_t j = 0; j < DbTonePlan::kNumPlDplFreqs; ++j) {
        m_pelkDrune[j]->SetDefaultValue(plan.m_awPlDplFreq[j], true);
        if (plan.m_byNumOfPlDplFreqs != 0 && j < plan.m_byNumOfPlDplFreqs && !readOnly)
            continue;
        plan.m_awPlDplFreq[j] = defaults.m_awPlDplFreq[j];
        m_pelkDrune[j]->setEnabled(false);
    }
}

// Skips disabled edits, so an unused row that Fill has cleared cannot hold back OK.
bool DlgRChanTonePlanFreq::GroupValid(const std::vector<ExCEditNum*>& group)
{
    for (const ExCEditNum* edit : group)
        if (edit->isEnabled() && !edit->IsValid())
            return false;
    return true;
}

void DlgRChanTonePlanFreq::OnGroupChanged(const std::vector<ExCEditNum*>& group)
{
    // While OK is enabled the other groups are taken to be valid, so checking the group that
    // changed is enough. Once OK is disabled the cause may lie in another group, and the last line
    // checks the three of them.
    if (m_btnOk->isEnabled()) {
        if (GroupValid(group))
            return;
        // Read before disabling, since a disabled button cannot keep the keyboard focus. Cancel
        // then takes it, which leaves the keyboard user on a working button.
        const bool hadFocus = m_btnOk->hasFocus();
        m_btnOk->setEnabled(false);
        if (hadFocus)
            m_btnCancel->setFocus();
        return;
    }
    m_btnOk->setEnabled(GroupValid(m_txRx) && GroupValid(m_wildcards) && GroupValid(m_pelkDrune));
}

bool DlgRChanTonePlanFreq::HasChanges() const
{
    const DbTonePlan& plan = *m_copy;
    // An emptied edit is not a difference: clearing a field leaves the copy's frequency in force.
    const auto differs = [](const ExCEditNum& edit, int value) { return Counts(edit) && edit.GetValue() != value; };
    for (std::size_t i = 0; i < DbTonePlan::kNumTxRxFreqs; ++i)
        if (differs(*m_txRx[i], plan.m_awTxRxFreq[i]) || m_talkPermit[i]->isChecked() != (plan.m_abTalkPermit[i] != 0))
            return true;
    for (std::size_t k = 0; k < DbTonePlan::kNumWildcardFreqs; ++k)
        if (differs(*m_wildcardOn[k], plan.m_awWildcardOnFreq[k]) ||
            differs(*m_wildcardOff[k], plan.m_awWildcardOffFreq[k]))
            return true;
    for (std::size_t j = 0; j < DbTonePlan::kNumPlDplFreqs; ++j)
        if (differs(*m_pelkDrune[j], plan.m_awPlDplFreq[j]))
            return true;
    return false;
}

void DlgRChanTonePlanFreq::WriteBack()
{
    DbTonePlan& plan = *m_copy;
    bool changed = false;
    // Copies one edit into its field only when it counts and differs, and records that something
    // changed. An unchanged form therefore ends without touching the view.
    const auto take = [&changed](const ExCEditNum& edit, std::uint16_t& field) {
        if (!Counts(edit) || edit.GetValue() == field)
            return;
        field = static_cast<std::uint16_t>(edit.GetValue());
        changed = true;
    };
    for (std::size_t i = 0; i < DbTonePlan::kNumTxRxFreqs; ++i) {
        take(*m_txRx[i], plan.m_awTxRxFreq[i]);
        const std::uint8_t flag = m_talkPermit[i]->isChecked() ? 1 : 0;
        if (flag != plan.m_abTalkPermit[i]) {
            plan.m_abTalkPermit[i] = flag;
            changed = true;
        }
    }
    for (std::size_t k = 0; k < DbTonePlan::kNumWildcardFreqs; ++k) {
        take(*m_wildcardOn[k], plan.m_awWildcardOnFreq[k]);
        take(*m_wildcardOff[k], plan.m_awWildcardOffFreq[k]);
    }
    for (std::size_t j = 0; j < DbTonePlan::kNumPlDplFreqs; ++j)
        take(*m_pelkDrune[j], plan.m_awPlDplFreq[j]);
    // m_view is a QPointer and turns null if the view is destroyed while the dialog exists. The
    // copy is updated even then; only the handover is skipped.
    if (!changed || !m_view)
        return;
    m_view->SetSelectedPlan(plan);
    // An existing modified mark is left alone, so its description is not replaced. The text
    // carries the plan index, for example "Tone 3".
    if (!m_view->IsModified())
        m_view->MarkModified(true, "Tone " + std::to_string(m_plan));
    // Evaluated after the plan has been handed over, so the view's validity check runs with the
    // new plan set.
    m_view->SetEditable(m_view->AreAllFieldsValid());
}
