// The Volume page of the system settings: the call director's receive and transmit volumes, the
// grant, paging feedback and override tones, and the emergency and select channel volumes. Apply
// and Cancel both send the volumes to the central processor and to the audio box.
#pragma once

#include "console/code/system_audio_prefs.h"
#include "console/shell/property_sheet.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QSlider;

class SystemVolumeDlg : public PropertyPage {
    Q_OBJECT

public:
    enum { IDD = 231 };
    enum : int {
        IDC_CALLDIR_TX = 1025,
        IDC_CALLDIR_RX = 1027,
        IDC_CALLDIR_RX_VALUE = 1165,
        IDC_CALLDIR_TX_VALUE = 1166,
        IDC_GRANT_SOFT = 1205,
        IDC_PAGING_SOFT = 1206,
        IDC_GRANT_NONE = 1242,
        IDC_GRANT_LOUD = 1243,
        IDC_PAGING_NONE = 1244,
        IDC_PAGING_LOUD = 1245,
        IDC_EMERG_VOLUME = 1447,
        IDC_SELECT_VOLUME = 1448,
        IDC_OVERRIDE_NONE = 1510,
        IDC_OVERRIDE_GROUP = 1511,
        IDC_OVERRIDE_SOFT = 1513,
        IDC_OVERRIDE_LOUD = 1514,
        IDC_CALLDIR_GROUP = 1647,
        IDC_GRANT_GROUP = 1650,
        IDC_PAGING_GROUP = 1651,
        IDC_CHANNEL_GROUP = 1652,
        IDC_PARALLEL_OP = 1688,
    };

    // Takes the snapshot from the console's variables.
    SystemVolumeDlg();
    ~SystemVolumeDlg() override;

    void OnApply(bool closing) override;
    void OnCancel() override;

    const VolumeSettings& Snapshot() const { return m_snapshot; }

protected:
    void OnInitDialog() override;

private:
    void OnPagingToneChosen(int tone);

    VolumeSettings m_snapshot;
    QSlider* m_rx = nullptr;
    QSlider* m_tx = nullptr;
    QButtonGroup* m_grant = nullptr;
    QButtonGroup* m_paging = nullptr;
    QButtonGroup* m_override = nullptr;
    QCheckBox* m_parallel = nullptr;
    QComboBox* m_emerg = nullptr;
    QComboBox* m_select = nullptr;
};
