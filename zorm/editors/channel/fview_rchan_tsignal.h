// The tone signalling plan editor (form 325): the 32 tone remote control plans with which the
// central processor keys tone-controlled base stations. The list on the left holds "Default"
// (plan 0, shown but never edited or deleted) and the defined plans; the right side edits the
// selected plan's gains, guard tone, durations, option tones, monitoring and frequency counts;
// "Settings" opens the plan's frequency tables in their own dialog. A plan that a channel uses
// cannot be deleted, and its encryption tones cannot be given up while a channel that uses it has
// voice encryption I/O. The view edits a copy of the plan table and writes it back on OK, or sends
// the selected plan's region in live update mode. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_plans.h"
#include "zorm/shell/fview_generic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSpinButtonCtrl;
class ExCComboBox;
class ExCEditNum;
class ExCMSFlexGrid;
class QCheckBox;
class QPushButton;

class FViewRChanTSignal : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 325;
    static constexpr int kCommand = 32810;
    static constexpr int IDC_PLAN_LIST = 1043;
    static constexpr int IDC_ADD = 1044;
    static constexpr int IDC_COPY = 1064;
    static constexpr int IDC_DELETE = 1065;
    static constexpr int IDC_SETTINGS = 1076;
    static constexpr int IDC_REPEATER = 1068;
    static constexpr int IDC_MUTE_R2 = 1019;
    static constexpr int IDC_ENCRYPTION = 1069;
    static constexpr int IDC_PELK_STRIP = 1070;
    static constexpr int IDC_GUARD_TONES = 1026;
    static constexpr int IDC_MONITORING_TYPE = 1027;
    // The edits.
    static constexpr int IDC_HIGH_GUARD_GAIN = 1185;
    static constexpr int IDC_LOW_GUARD_GAIN = 1186;
    static constexpr int IDC_FUNCTION_TONE_GAIN = 1187;
    static constexpr int IDC_HIGH_GUARD_DURATION = 1188;
    static constexpr int IDC_INTER_FUNCTION_DELAY = 1189;
    static constexpr int IDC_FUNCTION_TONE_DURATION = 1190;
    static constexpr int IDC_REMOTE_ENABLE = 1191;
    static constexpr int IDC_REMOTE_DISABLE = 1192;
    static constexpr int IDC_MUTE_R2_ENABLE = 1193;
    static constexpr int IDC_MUTE_R2_DISABLE = 1194;
    static constexpr int IDC_CODED = 1195;
    static constexpr int IDC_CLEAR = 1196;
    static constexpr int IDC_STRIP_FREQUENCY = 1197;
    static constexpr int IDC_MONITOR_ENABLE = 1198;
    static constexpr int IDC_MONITOR_DISABLE = 1199;
    static constexpr int IDC_WILDCARD_COUNT = 1200;
    static constexpr int IDC_PELK_DRUNE_COUNT = 1202;
    static constexpr int IDC_TX_RX_COUNT = 1203;
    static constexpr int IDC_CONTINUOUS_TONE = 1222;
    // The spins.
    static constexpr int IDC_HIGH_GUARD_SPIN = 1033;
    static constexpr int IDC_LOW_GUARD_SPIN = 1034;
    static constexpr int IDC_FUNCTION_TONE_SPIN = 1035;
    static constexpr int IDC_TX_RX_SPIN = 1072;
    static constexpr int IDC_WILDCARD_SPIN = 1075;
    static constexpr int IDC_PELK_DRUNE_SPIN = 1042;
    // The labels the change log names fields by, and the labels enabled with their fields.
    static constexpr int IDC_HIGH_GUARD_GAIN_LABEL = 1594;
    static constexpr int IDC_LOW_GUARD_GAIN_LABEL = 1595;
    static constexpr int IDC_FUNCTION_TONE_GAIN_LABEL = 1596;
    static constexpr int IDC_GUARD_TONES_LABEL = 1597;
    static constexpr int IDC_HIGH_GUARD_DURATION_LABEL = 1598;
    static constexpr int IDC_INTER_FUNCTION_DELAY_LABEL = 1599;
    static constexpr int IDC_FUNCTION_TONE_DURATION_LABEL = 1600;
    static constexpr int IDC_TX_RX_LABEL = 1601;
    static constexpr int IDC_WILDCARD_LABEL = 1602;
    static constexpr int IDC_PELK_DRUNE_LABEL = 1603;
    static constexpr int IDC_MONITORING_GROUP = 1647;
    static constexpr int IDC_FREQUENCY_GROUP = 1648;
    static constexpr int IDC_MONITORING_TYPE_LABEL = 1649;
    static constexpr int IDC_REMOTE_ENABLE_LABEL = 1201;
    static constexpr int IDC_CONTINUOUS_TONE_LABEL = 1204;
    static constexpr int IDC_REMOTE_ENABLE_UNIT = 1205;
    static constexpr int IDC_REMOTE_DISABLE_LABEL = 1206;
    static constexpr int IDC_REMOTE_DISABLE_UNIT = 1207;
    static constexpr int IDC_MUTE_R2_ENABLE_LABEL = 1208;
    static constexpr int IDC_MUTE_R2_ENABLE_UNIT = 1209;
    static constexpr int IDC_MUTE_R2_DISABLE_LABEL = 1210;
    static constexpr int IDC_MUTE_R2_DISABLE_UNIT = 1211;
    static constexpr int IDC_CODED_LABEL = 1212;
    static constexpr int IDC_CODED_UNIT = 1213;
    static constexpr int IDC_CLEAR_LABEL = 1214;
    static constexpr int IDC_CLEAR_UNIT = 1215;
    static constexpr int IDC_STRIP_LABEL = 1216;
    static constexpr int IDC_STRIP_UNIT = 1217;
    static constexpr int IDC_MONITOR_ENABLE_LABEL = 1218;
    static constexpr int IDC_MONITOR_ENABLE_UNIT = 1219;
    static constexpr int IDC_MONITOR_DISABLE_LABEL = 1220;
    static constexpr int IDC_MONITOR_DISABLE_UNIT = 1221;
    static constexpr int IDC_CONTINUOUS_TONE_UNIT = 1223;
    // The texts of the view.
    static constexpr unsigned kInUseRefusalId = 589;
    static constexpr unsigned kEncryptionIoRefusalId = 369;
    static constexpr unsigned kTalkPermitTextId = 300;
    static constexpr unsigned kOnTextId = 262;
    static constexpr unsigned kOffTextId = 261;
    static constexpr unsigned kMonitoringNoneTextId = 193;
    static constexpr unsigned kDisableOnlyTextId = 301;
    static constexpr unsigned kEnableDisableTextId = 302;
    // Monitoring types.
    enum : int { kMonitoringNone = 0, kMonitoringDisableOnly = 1, kMonitoringEnableDisable = 2 };

    FViewRChanTSignal();
    ~FViewRChanTSignal() override;

    // The first look: the copies, the controls, the list with "Default" selected, the caption.
    void OnInitialUpdate() override;

    // What the frequency dialog uses: a new copy of the selected plan (a default plan without a
    // selection; the caller owns it), and the copy put back over the selected plan.
    std::unique_ptr<DbTonePlan> GetSelectedPlanCopy() const;
    void SetSelectedPlan(const DbTonePlan& plan);
    // Whether every edit of the view holds a valid value (a disabled edit counts as valid).
    bool AreAllFieldsValid() const;
    // The controls' values into the selected plan of the view's copy.
    void StoreSelectedPlan();
    // The selected plan's values into the controls.
    void ShowSelectedPlan();
    // Whether the selected plan may be deleted: never "Default", never a plan a channel uses (told
    // with 589).
    bool CanDeletePlan();

    void OnAdd();
    void OnCopy();
    void OnDelete();
    void OnSettings();

    // The selected plan's index, -1 without one.
    int SelectedPlan() const;
    // The row name of the selected plan.
    std::string SelectedName() const;
    const DbRArray<DbTonePlan>* Plans() const { return m_pPlans.get(); }
    // The change mask of the last LogChanges.
    std::uint16_t ChangeMask() const { return m_wChangeMask; }
    ExCMSFlexGrid& PlanList() const { return *m_grdPlans; }

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void EnableEditing(bool enable) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    void OnEntityDeleted() override;
    int LogChanges() override;

private:
    enum Option { kRepeaterOption, kMuteR2Option, kEncryptionOption, kStripOption };

    void BuildForm();
    void InitControls();
    void ReloadTables();
    void FillPlanGrid();
    DbTonePlan* SelectedRecord();
    void UpdateDeleteButton(bool enable);
    void RestoreFocus(QWidget* previous);
    void MarkPlanModified();
    // An option box clicked, or its refresh while a plan is shown.
    void OnOptionCheck(Option option);
    // The option's dependent fields back to the stored values.
    void ResetOptionFields(Option option);
    // The enabling rule of an option's fields.
    void ApplyOptionRule(Option option, bool enable);
    // A cleared encryption box taken back while a channel that uses the plan has encryption I/O.
    bool RefuseEncryptionClear();
    void ApplyMonitoringRule(bool enable);
    void OnMonitoringTypeChange();
    void OnGuardToneChange();
    void OnFieldChange(ExCEditNum* edit);
    bool IsBusy() const { return m_bLoading || m_bDisplaying; }
    // The change-log line of one difference.
    void LogDifference(int field, int item, const DbTonePlan& plan);

    std::unique_ptr<DbRArray<DbTonePlan>> m_pPlans;
    std::unique_ptr<DbRArray<DbChannel>> m_pChannels;
    bool m_bLoading = false;
    bool m_bDisplaying = false;
    std::uint16_t m_wChangeMask = 0;

    ExCMSFlexGrid* m_grdPlans = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnCopy = nullptr;
    QPushButton* m_btnDelete = nullptr;
    QPushButton* m_btnSettings = nullptr;
    QCheckBox* m_chkOption[4] = {};
    ExCComboBox* m_cbGuardTones = nullptr;
    ExCComboBox* m_cbMonitoring = nullptr;
    std::vector<ExCEditNum*> m_edits;
    std::vector<CSpinButtonCtrl*> m_spins;
};
