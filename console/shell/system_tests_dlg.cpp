/*
 * Runs two manual tests, a tone and a microphone, and mirrors input states reported from outside.
 * Activating the page sends the page-active and test-mode messages; the two buttons then switch
 * the tests, at most one at a time, through SwitchToneTest and SwitchMicrophoneTest, which keep
 * the flag, the message and the controls in step. Leaving the page or cancelling stops a running
 * test first and then ends test mode. The interface setting takes another path: the check box
 * writes it to CMiscVariables at once, and OnApply sends it from there.
 */
#include "console/shell/system_tests_dlg.h"

#include "console/code/system_diagnostics.h"
#include "console/services/misc_variables.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace {

using Kind = DialogControlKind;
using Dlg = SystemTestsDlg;

enum : int {
    IDC_SENSE_GROUP = 1580,
    IDC_PTT_GROUP = 1584,
    IDC_MONITOR_GROUP = 1588,
    IDC_TONE_GROUP = 1591,
    IDC_MICROPHONE_GROUP = 1592,
    IDC_REPLACEMENT_GROUP = 1593,
};

// The boxes of the inputs the audio box reports; the user cannot change them.
constexpr std::array<int, 8> kInputBoxes = {
    Dlg::IDC_DESKTOP_MIC_SENSE,   Dlg::IDC_FOOT_SWITCH_MONITOR,      Dlg::IDC_SUPERVISOR_HEADSET,
    Dlg::IDC_OPERATOR_HEADSET,    Dlg::IDC_DESKTOP_MIC_MONITOR,      Dlg::IDC_DESKTOP_MIC_PTT,
    Dlg::IDC_SUPERVISOR_PTT,      Dlg::IDC_OPERATOR_FOOT_SWITCH_PTT,
};

// An input box reads as a caption ending in a colon, followed by its box.
QWidget* MakeInputBox(QWidget* parent)
{
    auto* box = new QCheckBox(parent);
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

// A checkable button flips itself on a click before clicked is emitted. ShowState then sets it to
// the test's state, which also covers a test switched off from code.
QWidget* MakePushLikeBox(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setCheckable(true);
    return button;
}

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = Dlg::IDD;
        t.size = QSize(310, 160);
        t.caption = QStringLiteral("Tests");
        // Rows lie 12 apart and start 12 below the top of their group. In the Sense group the
        // third row runs from 43 to 53, inside a box that ends at 57.
        const auto input = [](int id, const QString& text, int top) {
            return DialogControl(id, Kind::CheckBox, text, QRect(14, top, 106, 10), true, false, MakeInputBox);
        };
        t.controls = {
            {IDC_SENSE_GROUP, Kind::GroupBox, QStringLiteral("Sense"), QRect(7, 7, 120, 50)},
            input(Dlg::IDC_OPERATOR_HEADSET, QStringLiteral("Operator Headset :"), 19),
            input(Dlg::IDC_SUPERVISOR_HEADSET, QStringLiteral("Supervisor Headset :"), 31),
            input(Dlg::IDC_DESKTOP_MIC_SENSE, QStringLiteral("Desktop Microphone :"), 43),
            {IDC_PTT_GROUP, Kind::GroupBox, QStringLiteral("PTT"), QRect(7, 61, 120, 50)},
            input(Dlg::IDC_OPERATOR_FOOT_SWITCH_PTT, QStringLiteral("Operator / Foot Switch :"), 73),
            input(Dlg::IDC_SUPERVISOR_PTT, QStringLiteral("Supervisor :"), 85),
            input(Dlg::IDC_DESKTOP_MIC_PTT, QStringLiteral("Desktop Microphone :"), 97),
            {IDC_MONITOR_GROUP, Kind::GroupBox, QStringLiteral("Monitor"), QRect(7, 115, 120, 38)},
            input(Dlg::IDC_FOOT_SWITCH_MONITOR, QStringLiteral("Foot Switch :"), 127),
            input(Dlg::IDC_DESKTOP_MIC_MONITOR, QStringLiteral("Desktop Microphone :"), 139),
            {IDC_TONE_GROUP, Kind::GroupBox, QStringLiteral("&Tone"), QRect(134, 7, 169, 34)},
            {Dlg::IDC_TONE_PATH, Kind::ComboBox, QString(), QRect(141, 20, 110, 13)},
            {Dlg::IDC_TONE_TEST, Kind::PushButton, QStringLiteral("O&n/Off"), QRect(256, 19, 40, 15), true, true,
             MakePushLikeBox},
            {IDC_MICROPHONE_GROUP, Kind::GroupBox, QStringLiteral("&Microphone"), QRect(134, 47, 169, 34)},
            {Dlg::IDC_MICROPHONE, Kind::ComboBox, QString(), QRect(141, 60, 110, 13)},
            {Dlg::IDC_MICROPHONE_TEST, Kind::PushButton, QStringLiteral("On/O&ff"), QRect(256, 59, 40, 15), true, true,
             MakePushLikeBox},
            {IDC_REPLACEMENT_GROUP, Kind::GroupBox, QStringLiteral("Microphone replacement"), QRect(134, 87, 169, 28)},
            {Dlg::IDC_TONE_TO_INTERFACE, Kind::CheckBox, QStringLiteral("Tone to &interface"), QRect(141, 100, 155, 10)},
        };
        return t;
    }();
    return dialogTemplate;
}

// Gives 0 for a missing list and also for an empty one, whose current data is an invalid QVariant.
int SelectedValue(const QComboBox* list)
{
    return list != nullptr ? list->currentData().toInt() : 0;
}

// Locking the list while the test runs means that the value sent to switch it off is the one it
// was switched on with. setChecked does not emit clicked, so this does not lead back into the
// click handlers.
void ShowState(QPushButton* button, QComboBox* list, bool on)
{
    if (button != nullptr)
        button->setChecked(on);
    if (list != nullptr)
        list->setEnabled(!on);
}

}  // namespace

void FillDiagnosticList(QComboBox& list, const std::vector<DiagnosticItem>& items)
{
    // Clearing the list and adding the first item both change the current index, and connected
    // handlers would run on a half-filled list. Callers that need the new selection read it from
    // the list afterwards.
    const QSignalBlocker quiet(list);
    list.clear();
    for (const DiagnosticItem& item : items)
        list.addItem(QString::fromStdString(item.text), item.value);
    list.setCurrentIndex(0);
}

SystemTestsDlg::SystemTestsDlg()
    : PropertyPage(QStringLiteral("Tests")), m_savedToneToInterface(CMiscVariables::m_bToneToInterface)
{
}

void SystemTestsDlg::OnInitDialog()
{
    BuildDialog(*this, Template());
    LinkLabelsToTheirControls(*this);
    m_tonePaths = FindControl<QComboBox>(*this, IDC_TONE_PATH);
    m_microphones = FindControl<QComboBox>(*this, IDC_MICROPHONE);
    m_toneTest = FindControl<QPushButton>(*this, IDC_TONE_TEST);
    m_microphoneTest = FindControl<QPushButton>(*this, IDC_MICROPHONE_TEST);
    m_toneToInterface = FindControl<QCheckBox>(*this, IDC_TONE_TO_INTERFACE);

    // Set before toggled is connected, so showing the setting does not write it.
    m_toneToInterface->setChecked(m_savedToneToInterface);
    ResetControls();

    connect(m_toneTest, &QPushButton::clicked, this, &SystemTestsDlg::OnToneTestClicked);
    connect(m_microphoneTest, &QPushButton::clicked, this, &SystemTestsDlg::OnMicrophoneTestClicked);
    // The variable follows the box before anything is applied, which is why OnCancel has to
    // restore it.
    connect(m_toneToInterface, &QCheckBox::toggled, this,
            [](bool checked) { CMiscVariables::m_bToneToInterface = checked; });
}

void SystemTestsDlg::ResetControls()
{
    // Stands for the whole page: OnInitDialog finds all the controls together, so null means that
    // none exist yet.
    if (m_tonePaths == nullptr)
        return;
    FillDiagnosticList(*m_tonePaths, TonePathItems());
    FillDiagnosticList(*m_microphones, MicrophoneItems());
    for (const int id : kInputBoxes)
        FindControl<QCheckBox>(*this, id)->setChecked(false);
}

void SystemTestsDlg::SetSenseBox(int controlId, bool checked)
{
    // The check against kInputBoxes keeps a wrong id from ticking "Tone to interface", which is a
    // check box too and would change a setting.
    if (m_tonePaths == nullptr || std::find(kInputBoxes.begin(), kInputBoxes.end(), controlId) == kInputBoxes.end())
        return;
    if (auto* box = FindControl<QCheckBox>(*this, controlId))
        box->setChecked(checked);
}

void SystemTestsDlg::OnSetActive()
{
    TestsPageActiveMsg(true).Send();
    TestModeMsg(true).Send();
}

// The message carries the selected path when switching off as well, so this must run before
// ResetControls moves the list back to its first item.
void SystemTestsDlg::SwitchToneTest(bool on)
{
    m_toneOn = on;
    ToneTestMsg(on, SelectedValue(m_tonePaths)).Send();
    ShowState(m_toneTest, m_tonePaths, on);
}

void SystemTestsDlg::SwitchMicrophoneTest(bool on)
{
    m_microphoneOn = on;
    MicrophoneTestMsg(on, SelectedValue(m_microphones)).Send();
    ShowState(m_microphoneTest, m_microphones, on);
}

void SystemTestsDlg::OnToneTestClicked()
{
    // One test at a time.
    if (m_microphoneOn)
        SwitchMicrophoneTest(false);
    SwitchToneTest(!m_toneOn);
    // Test mode follows the test, so stopping it with the button sends test mode off although the
    // page stays open. Pressing this button while the microphone test runs sends microphone off,
    // tone on, then test mode on.
    TestModeMsg(m_toneOn).Send();
}

void SystemTestsDlg::OnMicrophoneTestClicked()
{
    if (m_toneOn)
        SwitchToneTest(false);
    SwitchMicrophoneTest(!m_microphoneOn);
    TestModeMsg(m_microphoneOn).Send();
}

// Sends nothing for a test that is already off, so OnCancel after OnKillActive does not repeat the
// messages.
void SystemTestsDlg::StopTests()
{
    if (m_toneOn)
        SwitchToneTest(false);
    if (m_microphoneOn)
        SwitchMicrophoneTest(false);
}

// Sent even if no test ran, since OnSetActive turns both on without waiting for one.
void SystemTestsDlg::LeaveTestMode()
{
    TestsPageActiveMsg(false).Send();
    TestModeMsg(false).Send();
}

bool SystemTestsDlg::OnKillActive()
{
    // The order matters: the tests stop while the lists still hold the running path or microphone,
    // and the lists are reset last.
    StopTests();
    LeaveTestMode();
    ResetControls();
    return true;
}

// Sends the variable rather than the box, so it works for a page that was never built. The saved
// value is not renewed here: a Cancel after an Apply goes back to the value found when the page
// was created.
void SystemTestsDlg::OnApply(bool /*closing*/)
{
    ToneToInterfaceMsg(CMiscVariables::m_bToneToInterface).Send();
}

void SystemTestsDlg::OnCancel()
{
    StopTests();
    // Must come before OnApply below, which sends whatever the variable holds.
    CMiscVariables::m_bToneToInterface = m_savedToneToInterface;
    if (m_toneToInterface != nullptr) {
        const QSignalBlocker quiet(m_toneToInterface);
        m_toneToInterface->setChecked(m_savedToneToInterface);
    }
    OnApply(false);
    LeaveTestMode();
}
