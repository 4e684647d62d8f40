// The DC signalling plan editor (form 327): the 32 DC remote control plans that tell a
// DC-controlled radio interface which line currents select its transmit frequencies and, by the
// plan's mode, which control its repeater, monitoring and mute functions. The list on the left
// holds "Default" (plan 0, shown but never edited or deleted) and the defined plans; the right
// side edits the selected plan's frequency count and TX currents, the Pelk strip and the DC mode,
// with the mode's currents on the latch or the pulse page of the tab control. A plan that a
// channel uses cannot be deleted. The view edits a copy of the plan table and writes it back on
// OK, or sends the selected plan's region in live update mode. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_plans.h"
#include "zorm/shell/fview_generic.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CSpinButtonCtrl;
class DlgDCSignalingLatch;
class DlgDCSignalingPulse;
class ExCEditNum;
class ExCMSFlexGrid;
class ExCTabCtrl;
class QCheckBox;
class QPushButton;
class QRadioButton;

class FViewRChanDCSignal : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 327;
    static constexpr int kCommand = 32811;
    static constexpr int IDC_PLAN_LIST = 1012;
    static constexpr int IDC_ADD = 1002;
    static constexpr int IDC_COPY = 1003;
    static constexpr int IDC_DELETE = 1006;
    static constexpr int IDC_COUNT = 1193;
    static constexpr int IDC_COUNT_SPIN = 1040;
    static constexpr int IDC_COUNT_LABEL = 1593;
    static constexpr std::array<int, 4> kTxCurrentIds{1223, 1224, 1225, 1226};
    static constexpr int IDC_PELK_STRIP = 1018;
    static constexpr int IDC_PELK_CURRENT = 1192;
    static constexpr int IDC_PELK_LABEL = 1234;
    static constexpr int IDC_PELK_UNIT = 1235;
    static constexpr int IDC_MODE_GROUP = 1588;
    static constexpr int IDC_LATCH = 1394;
    static constexpr int IDC_PULSE = 1395;
    static constexpr int IDC_DELAY = 1189;
    static constexpr int IDC_DELAY_LABEL = 1589;
    static constexpr int IDC_TABS = 1396;
    // The texts of the view.
    static constexpr unsigned kInUseRefusalId = 590;
    static constexpr unsigned kTxCurrentLabelId = 763;
    static constexpr unsigned kPelkCurrentLabelId = 764;
    static constexpr unsigned kLatchLabelFirstId = 765;  // 765 to 768, by latch state

    FViewRChanDCSignal();
    ~FViewRChanDCSignal() override;

    void OnInitialUpdate() override;

    // What the pages call: a check box flips its flag in the selected plan, which is shown again.
    void ToggleRepeaterSupported();
    void ToggleMonitorSupported();
    void ToggleMuteR2Supported();
    // A current edit of a page changed.
    void OnPageEditChange(const ExCEditNum& edit);
    // Whether every input of the view and of its visible page holds a valid value.
    bool IsInputValid() const;

    void ShowSelectedPlan();
    void StoreSelectedPlan();
    void OnAdd();
    void OnCopy();
    void OnDelete();
    void OnMode(int mode);
    void OnPelkStrip();

    int SelectedPlan() const;
    const DbRArray<DbDCPlan>* Plans() const { return m_pPlans.get(); }
    std::uint16_t ChangeMask() const { return m_wChangeMask; }
    ExCMSFlexGrid& PlanList() const { return *m_grdPlans; }
    DlgDCSignalingLatch& LatchPage() const { return *m_latch; }
    DlgDCSignalingPulse& PulsePage() const { return *m_pulse; }
    ExCTabCtrl& Tabs() const { return *m_tabs; }

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void EnableEditing(bool enable) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    void OnEntityDeleted() override;
    int LogChanges() override;
    bool event(QEvent* event) override;

private:
    void BuildForm();
    void InitControls();
    void ReloadTables();
    void FillPlanGrid();
    DbDCPlan* SelectedRecord();
    std::string SelectedName() const;
    bool IsBusy() const { return m_bLoading || m_bDisplaying; }
    // Marks the view modified (once) and sets its validity: the changed edit's alone while the view
    // is editable, else every input's.
    void NoteChange(const ExCEditNum* edit);
    void UpdateDeleteButton(bool enable);
    void Toggle(std::uint8_t DbDCPlan::*flag);
    void OnCountChange();
    void OnEditChange(ExCEditNum& edit);
    int CountPosition() const;
    void LogDifference(int field, int frequency, int state, const DbDCPlan& plan);

    std::unique_ptr<DbRArray<DbDCPlan>> m_pPlans;
    std::unique_ptr<DbRArray<DbChannel>> m_pChannels;
    int m_lastRow = -1;
    std::uint16_t m_wChangeMask = 0;
    bool m_bLoading = true;
    bool m_bDisplaying = false;
    bool m_bGuard = false;

    ExCMSFlexGrid* m_grdPlans = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnCopy = nullptr;
    QPushButton* m_btnDelete = nullptr;
    ExCEditNum* m_edCount = nullptr;
    CSpinButtonCtrl* m_spinCount = nullptr;
    std::array<ExCEditNum*, 4> m_edTx{};
    QCheckBox* m_chkPelk = nullptr;
    ExCEditNum* m_edPelk = nullptr;
    QRadioButton* m_rbLatch = nullptr;
    QRadioButton* m_rbPulse = nullptr;
    ExCEditNum* m_edDelay = nullptr;
    ExCTabCtrl* m_tabs = nullptr;
    DlgDCSignalingLatch* m_latch = nullptr;
    DlgDCSignalingPulse* m_pulse = nullptr;
};
