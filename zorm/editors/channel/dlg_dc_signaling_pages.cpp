/*
 * Builds the two pages from control lists in code and wires their controls to the view. Each
 * constructor lays out its list with BuildFixedForm, looks the controls up again by id, gives the
 * current edits one shared format and connects clicks and text changes to the view. The pages keep
 * no plan data: a change goes straight to the view, and the view reads or fills the controls
 * through the accessors. A null view is accepted and leaves the controls unconnected. IsAllValid
 * passes over disabled edits, so what the view disables cannot block a save.
 */
#include "zorm/editors/channel/dlg_dc_signaling_pages.h"

#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/channel/fview_rchan_dcsignal.h"
#include "zorm/shell/controls/excedit_num.h"

#include <QCheckBox>
#include <QLabel>

namespace {

constexpr int kHelpTopic = 15;

// Column f starts at x = 118 + 40 * f and row s at y = 37 + 16 * s. The last edit (f = 3, s = 3)
// therefore begins at (238, 85) and ends at (276, 97), just inside the 280 by 104 page; another
// row or column needs a larger page.
DialogTemplate Page643()
{
    using Page = DlgDCSignalingLatch;
    DialogTemplate page;
    page.id = Page::IDD;
    page.size = QSize(280, 104);
    std::vector<DialogControl>& c = page.controls;
    c.push_back({Page::IDC_REPEATER_SUPPORTED, DialogControlKind::CheckBox, QStringLiteral("Repeater Supported"),
                 QRect(4, 10, 90, 10)});
    c.push_back({Page::IDC_MONITOR_SUPPORTED, DialogControlKind::CheckBox, QStringLiteral("Monitor Supported"),
                 QRect(100, 10, 90, 10)});
    for (int f = 0; f < 4; ++f)
        c.push_back({IDC_STATIC, DialogControlKind::LText, QStringLiteral("Freq %1 (mA)").arg(f + 1),
                     QRect(118 + 40 * f, 26, 40, 8)});
    // The two text lists are indexed by state and must keep the row order of kCurrentIds: state 1,
    // for example, is repeater enabled with monitoring. Reordering one alone would put currents
    // under the wrong caption.
    const QString repeater[] = {QStringLiteral("Repeater Enabled"), QStringLiteral("Repeater Enabled"),
                                QStringLiteral("Repeater Disabled"), QStringLiteral("Repeater Disabled")};
    const QString monitoring[] = {QStringLiteral("No Monitoring"), QStringLiteral("Monitoring"),
                                  QStringLiteral("No Monitoring"), QStringLiteral("Monitoring")};
    for (int s = 0; s < kLatchStates; ++s) {
        const int y = 37 + 16 * s;
        c.push_back({IDC_STATIC, DialogControlKind::LText, repeater[s], QRect(4, y + 2, 62, 8)});
        c.push_back({IDC_STATIC, DialogControlKind::LText, monitoring[s], QRect(68, y + 2, 48, 8)});
        for (int f = 0; f < 4; ++f)
            c.push_back(NumberEditControl(Page::kCurrentIds[static_cast<std::size_t>(s)][static_cast<std::size_t>(f)],
                                    QRect(118 + 40 * f, y, 38, 12)));
    }
    return page;
}

// Three of the rows have a check box on their left, placed 2 units below the top of the row's
// edit: the repeater box at y = 22 belongs to the edit at 20, monitoring at 50 to 48, Mute R2 at
// 64 to 62. Move them together.
DialogTemplate Page642()
{
    using Page = DlgDCSignalingPulse;
    DialogTemplate page;
    page.id = Page::IDD;
    page.size = QSize(280, 98);
    std::vector<DialogControl>& c = page.controls;
    c.push_back({Page::IDC_REPEATER_SUPPORTED, DialogControlKind::CheckBox, QStringLiteral("Repeater Supported"),
                 QRect(4, 22, 90, 10)});
    c.push_back({Page::IDC_MONITOR_SUPPORTED, DialogControlKind::CheckBox, QStringLiteral("Monitor Supported"),
                 QRect(4, 50, 90, 10)});
    c.push_back({Page::IDC_MUTE_R2_SUPPORTED, DialogControlKind::CheckBox, QStringLiteral("Mute R2 Supported"),
                 QRect(4, 64, 90, 10)});
    c.push_back({Page::IDC_CURRENT_HEADING, DialogControlKind::LText, QStringLiteral("Current (mA)"),
                 QRect(170, 8, 50, 8)});
    const auto row = [&c](int labelId, const QString& label, int editId, int y) {
        c.push_back({labelId, DialogControlKind::LText, label, QRect(110, y + 2, 56, 8)});
        c.push_back(NumberEditControl(editId, QRect(170, y, 38, 12)));
    };
    row(Page::IDC_REPEAT_ON_LABEL, QStringLiteral("Repeat On"), Page::IDC_REPEAT_ON, 20);
    row(Page::IDC_REPEAT_OFF_LABEL, QStringLiteral("Repeat Off"), Page::IDC_REPEAT_OFF, 34);
    row(Page::IDC_MONITORING_LABEL, QStringLiteral("Monitoring"), Page::IDC_MONITORING, 48);
    row(Page::IDC_MUTE_R2_LABEL, QStringLiteral("Mute R2"), Page::IDC_MUTE_R2, 62);
    return page;
}

// Stops at the first enabled edit with an invalid value; an empty list counts as valid. The
// pointers are used unchecked, so the constructor must have found the edits.
bool AllValid(std::initializer_list<const ExCEditNum*> edits)
{
    for (const ExCEditNum* edit : edits)
        if (edit->isEnabled() && !edit->IsValid())
            return false;
    return true;
}

}  // namespace

// Range and step are whole numbers in units of the last decimal: with one decimal, 125 stands for
// 12.5 and a step of 5 for 0.5. Changing the number of decimals means rescaling both.
void SetupCurrentEdit(ExCEditNum& edit)
{
    edit.SetDecimals(1);
    edit.SetRange(-125, 125);
    edit.SetStep(5);
}

DlgDCSignalingLatch::DlgDCSignalingLatch(FViewRChanDCSignal* view, QWidget* parent)
    : EditorPage(view, kHelpTopic, parent)
{
    const DialogTemplate form = Page643();
    // The controls exist only after this call, so the lookups by id have to follow it.
    BuildFixedForm(*this, form);
    SetCancelMessage(WM_USER_DC_PAGE_CANCEL);
    m_btnRepeaterSupported = FindControl<QCheckBox>(*this, IDC_REPEATER_SUPPORTED);
    m_btnMonitorSupported = FindControl<QCheckBox>(*this, IDC_MONITOR_SUPPORTED);
    for (int s = 0; s < kLatchStates; ++s)
        for (int f = 0; f < 4; ++f) {
            // The edit stored at [s][f] comes from the id at [s][f], which is what lets
            // Current(state, frequency) address the table directly.
            auto* edit = FindControl<ExCEditNum>(*this, kCurrentIds[static_cast<std::size_t>(s)][static_cast<std::size_t>(f)]);
            m_edtCurrent[static_cast<std::size_t>(s)][static_cast<std::size_t>(f)] = edit;
            SetupCurrentEdit(*edit);
            // Connected after the setup, so a text change during formatting does not reach the
            // view. textChanged also fires when a program sets the text, so the view gets
            // OnPageEditChange while it fills the edits as well. With the view as context object,
            // the connection ends when the view is destroyed.
            if (view)
                connect(edit, &QLineEdit::textChanged, view, [view, edit] { view->OnPageEditChange(*edit); });
        }
    if (view) {
        // clicked, unlike toggled, is not emitted by setChecked, so the view can set the box
        // without getting its own change back as a toggle.
        connect(m_btnRepeaterSupported, &QCheckBox::clicked, view, [view] { view->ToggleRepeaterSupported(); });
        connect(m_btnMonitorSupported, &QCheckBox::clicked, view, [view] { view->ToggleMonitorSupported(); });
    }
}

bool DlgDCSignalingLatch::IsAllValid() const
{
    for (const auto& row : m_edtCurrent)
        for (const ExCEditNum* edit : row)
            if (edit->isEnabled() && !edit->IsValid())
                return false;
    return true;
}

DlgDCSignalingPulse::DlgDCSignalingPulse(FViewRChanDCSignal* view, QWidget* parent)
    : EditorPage(view, kHelpTopic, parent)
{
    const DialogTemplate form = Page642();
    BuildFixedForm(*this, form);
    SetCancelMessage(WM_USER_DC_PAGE_CANCEL);
    m_edtRepeatOn = FindControl<ExCEditNum>(*this, IDC_REPEAT_ON);
    m_edtRepeatOff = FindControl<ExCEditNum>(*this, IDC_REPEAT_OFF);
    m_edtMuteR2 = FindControl<ExCEditNum>(*this, IDC_MUTE_R2);
    m_edtMonitoring = FindControl<ExCEditNum>(*this, IDC_MONITORING);
    m_btnMuteR2Supported = FindControl<QCheckBox>(*this, IDC_MUTE_R2_SUPPORTED);
    m_btnRepeaterSupported = FindControl<QCheckBox>(*this, IDC_REPEATER_SUPPORTED);
    m_btnMonitorSupported = FindControl<QCheckBox>(*this, IDC_MONITOR_SUPPORTED);
    // The four edits get the same format and the same handler; the handler tells them apart by the
    // edit it is passed.
    for (ExCEditNum* edit : {m_edtRepeatOn, m_edtRepeatOff, m_edtMonitoring, m_edtMuteR2}) {
        SetupCurrentEdit(*edit);
        if (view)
            connect(edit, &QLineEdit::textChanged, view, [view, edit] { view->OnPageEditChange(*edit); });
    }
    if (view) {
        connect(m_btnRepeaterSupported, &QCheckBox::clicked, view, [view] { view->ToggleRepeaterSupported(); });
        connect(m_btnMonitorSupported, &QCheckBox::clicked, view, [view] { view->ToggleMonitorSupported(); });
        connect(m_btnMuteR2Supported, &QCheckBox::clicked, view, [view] { view->ToggleMuteR2Supported(); });
    }
}

bool DlgDCSignalingPulse::IsAllValid() const
{
    return AllValid({m_edtRepeatOn, m_edtRepeatOff, m_edtMonitoring, m_edtMuteR2});
}

// An id without a label gives an empty string. The loop strips colons and blanks in whatever order
// they end the text, so "Mute R2 : " becomes "Mute R2", and a text made only of them becomes
// empty.
std::string DlgDCSignalingPulse::Label(int id) const
{
    const auto* label = FindControl<QLabel>(*this, id);
    if (!label)
        return {};
    std::string text = label->text().toStdString();
    while (!text.empty() && (text.back() == ':' || text.back() == ' '))
        text.pop_back();
    return text;
}
