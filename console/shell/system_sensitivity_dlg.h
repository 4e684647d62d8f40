// The Sensitivity page of the system settings: the gooseneck, desktop and headset microphones'
// sensitivities, the IRR playback's, and the microphones' AGC, all sent to the audio box.
#pragma once

#include "console/code/system_audio_prefs.h"
#include "console/shell/property_sheet.h"

class QComboBox;
class QSlider;

class SystemSensitivityDlg : public PropertyPage {
    Q_OBJECT

public:
    enum { IDD = 363 };
    enum : int {
        IDC_HEADSET = 1026,
        IDC_IRR_PLAYBACK = 1028,
        IDC_HEADSET_VALUE = 1167,
        IDC_IRR_PLAYBACK_VALUE = 1168,
        IDC_MIC_AGC = 1219,
        IDC_GOOSENECK = 1476,
        IDC_DESKTOP = 1477,
        IDC_GOOSENECK_VALUE = 1478,
        IDC_DESKTOP_VALUE = 1479,
        IDC_SENSITIVITY_GROUP = 1667,
    };

    // Takes the snapshot from the console's variables.
    SystemSensitivityDlg();
    ~SystemSensitivityDlg() override;

    void OnApply(bool closing) override;
    void OnCancel() override;

    const SensitivitySettings& Snapshot() const { return m_snapshot; }

protected:
    void OnInitDialog() override;

private:
    SensitivitySettings m_snapshot;
    QSlider* m_gooseneck = nullptr;
    QSlider* m_desktop = nullptr;
    QSlider* m_headset = nullptr;
    QSlider* m_irrPlayback = nullptr;
    QComboBox* m_agc = nullptr;
};
