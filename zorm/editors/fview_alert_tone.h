// The alert tone editor (form 438): the eight alert tones the consoles can send, each with its
// alias (in the label name space), its voice annotation time and its program of up to eight
// phases (a tone, a wait, or the end of the program by repeating or stopping). The view edits
// copies of the alert tone and custom label tables. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/db_system.h"
#include "zorm/shell/fview_generic.h"

#include <array>
#include <memory>
#include <string>

class CSpinButtonCtrl;
class ExCComboBox;
class ExCEdit;
class ExCEditNum;
class ExCMSFlexGrid;
class QGroupBox;
class QLabel;
class QRadioButton;

class FViewAlertTone : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 438;
    static constexpr int kCommand = 32795;
    static constexpr int kHelpTopic = 50;
    static constexpr int kPhases = static_cast<int>(DbAlertTone::kNumPhases);
    static constexpr int IDC_LIST = 1378;
    static constexpr int IDC_ALIAS = 1379;
    static constexpr int IDC_ALIAS_LABEL = 1640;
    static constexpr int IDC_VOICE = 1275;
    static constexpr int IDC_VOICE_SPIN = 1279;
    static constexpr int IDC_FIRST_RADIO = 1653;
    static constexpr int IDC_FIRST_ACTION = 1480;
    static constexpr int IDC_FIRST_FRAME = 1661;
    static constexpr int IDC_VALUES_GROUP = 1489;
    static constexpr int IDC_FREQUENCY = 1377;
    static constexpr int IDC_DURATION = 1376;
    static constexpr int IDC_DURATION_LABEL = 1488;
    static constexpr int IDC_GAIN = 1277;
    static constexpr int IDC_GAIN_SPIN = 1278;
    static constexpr unsigned kToneTextId = 671;
    static constexpr unsigned kDelayTextId = 672;
    static constexpr unsigned kRepeatTextId = 673;
    static constexpr unsigned kEndTextId = 674;
    static constexpr unsigned kPhaseLabelId = 776;
    static constexpr unsigned kVoiceLabelId = 796;
    static constexpr unsigned kFrequencyLabelId = 797;
    static constexpr unsigned kGainLabelId = 798;
    static constexpr unsigned kDurationLabelId = 799;

    FViewAlertTone();
    ~FViewAlertTone() override;

    void OnInitialUpdate() override;

    // The tone index of the selected row, -1 when none.
    int SelectedTone() const;
    int CurrentPhase() const { return m_nPhase; }
    const DbEArray<DbAlertTone>* Tones() const { return m_pTones.get(); }
    // Shows phase `phase` in the tone edits (a click on its radio button).
    void OnPhaseChosen(int phase);
    // Phase `phase`'s list took another action.
    void OnActionChanged(int phase);
    // Whether the alias could be stored for the selected tone.
    bool IsAliasValid() const;

    ExCMSFlexGrid& List() const { return *m_grdList; }
    ExCEdit& Alias() const { return *m_edAlias; }
    ExCEditNum& Frequency() const { return *m_edFrequency; }
    ExCEditNum& Duration() const { return *m_edDuration; }
    ExCEditNum& Gain() const { return *m_edGain; }
    ExCEditNum& Voice() const { return *m_edVoice; }
    ExCComboBox& ActionList(int phase) const { return *m_actions[static_cast<std::size_t>(phase)]; }
    QRadioButton& PhaseRadio(int phase) const { return *m_radios[static_cast<std::size_t>(phase)]; }

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool /*enable*/, bool /*clear*/) override {}
    void EnableEditing(bool enable) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    int LogChanges() override;
    bool event(QEvent* event) override;

private:
    void BuildForm();
    void InitControls();
    void FillList();
    void ShowTone();
    void StoreTone();
    void ShowPhaseLists();
    void ShowPhaseValues();
    // A value edit was left: its value into the current phase when valid.
    void StoreValue(ExCEditNum& edit);
    void OnFieldChanged(const QWidget& field);
    bool AllFieldsValid() const;
    DbAlertTone* SelectedRecord();
    std::string StoredAlias() const;

    std::unique_ptr<DbEArray<DbAlertTone>> m_pTones;
    std::unique_ptr<DbRArray<DbCustomLabel>> m_pLabels;
    int m_nPhase = 0;
    bool m_bLoading = true;
    bool m_bFilling = false;

    ExCMSFlexGrid* m_grdList = nullptr;
    ExCEdit* m_edAlias = nullptr;
    ExCEditNum* m_edVoice = nullptr;
    CSpinButtonCtrl* m_spinVoice = nullptr;
    std::array<QRadioButton*, kPhases> m_radios{};
    std::array<ExCComboBox*, kPhases> m_actions{};
    std::array<QGroupBox*, kPhases> m_frames{};
    QGroupBox* m_grpValues = nullptr;
    ExCEditNum* m_edFrequency = nullptr;
    ExCEditNum* m_edDuration = nullptr;
    QLabel* m_lblDuration = nullptr;
    ExCEditNum* m_edGain = nullptr;
    CSpinButtonCtrl* m_spinGain = nullptr;
};
