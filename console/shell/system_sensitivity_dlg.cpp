/*
 * Lets the operator set three microphone sensitivities, the IRR playback level and the microphone
 * AGC mode. The constructor takes a snapshot of the settings in force, OnInitDialog fills the
 * controls from it, OnApply reads the controls back, and OnCancel restores the snapshot. The
 * controls exist only after OnInitDialog, while the snapshot exists from the start.
 */
#include "console/shell/system_sensitivity_dlg.h"

#include "console/shell/system_audio_controls.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QComboBox>
#include <QSlider>

namespace {

using Kind = DialogControlKind;
using Dlg = SystemSensitivityDlg;

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = Dlg::IDD;
        t.size = QSize(260, 172);
        t.caption = QStringLiteral("Sensitivity");
        // Slider rows name MakeLevelSlider as their factory, which creates a QSlider although the
        // row's kind is LText; OnInitDialog then finds it as a QSlider by its id.
        t.controls = {
            {Dlg::IDC_SENSITIVITY_GROUP, Kind::GroupBox, QStringLiteral("Microphone sensitivity"), QRect(7, 7, 246, 158)},
            {IDC_STATIC, Kind::LText, QStringLiteral("&Gooseneck microphone sensitivity"), QRect(14, 20, 200, 8)},
            {Dlg::IDC_GOOSENECK, Kind::LText, QString(), QRect(14, 30, 200, 15), true, true, MakeLevelSlider},
            {Dlg::IDC_GOOSENECK_VALUE, Kind::LText, QString(), QRect(222, 33, 16, 8)},
            {IDC_STATIC, Kind::LText, QStringLiteral("&Desktop microphone sensitivity"), QRect(14, 50, 200, 8)},
            {Dlg::IDC_DESKTOP, Kind::LText, QString(), QRect(14, 60, 200, 15), true, true, MakeLevelSlider},
            {Dlg::IDC_DESKTOP_VALUE, Kind::LText, QString(), QRect(222, 63, 16, 8)},
            {IDC_STATIC, Kind::LText, QStringLiteral("&Headset microphone sensitivity"), QRect(14, 80, 200, 8)},
            {Dlg::IDC_HEADSET, Kind::LText, QString(), QRect(14, 90, 200, 15), true, true, MakeLevelSlider},
            {Dlg::IDC_HEADSET_VALUE, Kind::LText, QString(), QRect(222, 93, 16, 8)},
            {IDC_STATIC, Kind::LText, QStringLiteral("&IRR playback sensitivity"), QRect(14, 110, 200, 8)},
            {Dlg::IDC_IRR_PLAYBACK, Kind::LText, QString(), QRect(14, 120, 200, 15), true, true, MakeLevelSlider},
            {Dlg::IDC_IRR_PLAYBACK_VALUE, Kind::LText, QString(), QRect(222, 123, 16, 8)},
            {IDC_STATIC, Kind::LText, QStringLiteral("Microphone &AGC :"), QRect(14, 146, 66, 8)},
            {Dlg::IDC_MIC_AGC, Kind::ComboBox, QString(), QRect(82, 144, 90, 12)},
        };
        return t;
    }();
    return dialogTemplate;
}

}  // namespace

// Taken here and not in OnInitDialog, so that it holds the settings from when the page was
// constructed, however late the page is first shown.
SystemSensitivityDlg::SystemSensitivityDlg()
    : PropertyPage(QStringLiteral("Sensitivity")), m_snapshot(SensitivitySettings::Current())
{
}

SystemSensitivityDlg::~SystemSensitivityDlg() = default;

void SystemSensitivityDlg::OnInitDialog()
{
    BuildDialog(*this, Template());
    LinkLabelsToTheirControls(*this);

    const MicSensitivities& levels = m_snapshot.levels;
    // The returned pointers are kept because OnApply reads the levels from them.
    m_gooseneck = SetUpLevelSlider(*this, IDC_GOOSENECK, IDC_GOOSENECK_VALUE, levels.gooseneck);
    m_desktop = SetUpLevelSlider(*this, IDC_DESKTOP, IDC_DESKTOP_VALUE, levels.desktop);
    m_headset = SetUpLevelSlider(*this, IDC_HEADSET, IDC_HEADSET_VALUE, levels.headset);
    m_irrPlayback = SetUpLevelSlider(*this, IDC_IRR_PLAYBACK, IDC_IRR_PLAYBACK_VALUE, levels.irrPlayback);

    // The rows in the order of the modes.
    m_agc = FindControl<QComboBox>(*this, IDC_MIC_AGC);
    // The row index itself is used as the mode, both here and in OnApply: 0 is "AGC ON", 1 "AGC IN
    // HEADSET" and 2 "AGC OFF". Reordering the rows would change what is set.
    m_agc->addItems({QStringLiteral("AGC ON"), QStringLiteral("AGC IN HEADSET"), QStringLiteral("AGC OFF")});
    // A mode the list does not know is kept, and the list left alone.
    const bool known = IsMicAgcMode(m_snapshot.micAgc);
    // Index -1 selects no row. As the list is then disabled too, OnApply passes on -1 and not a
    // mode the operator never chose.
    m_agc->setCurrentIndex(known ? m_snapshot.micAgc : -1);
    m_agc->setEnabled(known);
}

void SystemSensitivityDlg::OnApply(bool /*closing*/)
{
    // Before OnInitDialog has run there are no sliders or list to read.
    if (!IsInitialised())
        return;
    const auto level = [](const QSlider* slider) { return static_cast<std::uint8_t>(AudioLevelOf(slider->value())); };
    // The four levels are matched by position alone and share one type, so a swapped pair would
    // still compile and set the wrong input.
    const MicSensitivities levels{level(m_gooseneck), level(m_desktop), level(m_headset), level(m_irrPlayback)};
    ApplySensitivities(levels, m_agc->currentIndex(), m_snapshot);
}

void SystemSensitivityDlg::OnCancel()
{
    // Needs no check for controls as OnApply does: it works from the snapshot alone, so it also
    // serves a page that was never shown.
    RestoreSensitivities(m_snapshot);
}
