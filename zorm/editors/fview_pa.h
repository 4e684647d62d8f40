// The public address editor (form 335): up to four PA outputs, each an audio port on a VIK of one
// console with its output level, and optionally one relay driven with it (the console's own relay
// or a relay of one of the console's I/O modules) with the relay's idle state. The view edits
// copies of the console and PA tables, offers only the places that are free for a PA, and keeps
// the PA holdings of the document's hardware resource tree in step with the table it saves.
// User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/db_console.h"
#include "zorm/editors/audio_output_rules.h"
#include "zorm/shell/fview_generic.h"

#include <memory>
#include <string>

class CSpinButtonCtrl;
class ExCComboBox;
class ExCEdit;
class ExCEditNum;
class ExCMSFlexGrid;
class QPushButton;
class ResourceModel;

class FViewPA : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 335;
    static constexpr int kCommand = 32797;
    static constexpr int kHelpTopic = 9;
    static constexpr int IDC_LIST = 1081;
    static constexpr int IDC_ADD = 1082;
    static constexpr int IDC_DELETE = 1083;
    static constexpr int IDC_NAME = 1084;
    static constexpr int IDC_LEVEL = 1176;
    static constexpr int IDC_LEVEL_SPIN = 1205;
    static constexpr int IDC_AUDIO_PERIPHERAL = 1147;
    static constexpr int IDC_AUDIO_CONSOLE = 1148;
    static constexpr int IDC_AUDIO_POSITION = 1149;
    static constexpr int IDC_AUDIO_PORT = 1150;
    static constexpr int IDC_AUDIO_IDLE = 1151;
    static constexpr int IDC_RELAY_PERIPHERAL = 1152;
    static constexpr int IDC_RELAY_CONSOLE = 1153;
    static constexpr int IDC_RELAY_POSITION = 1154;
    static constexpr int IDC_RELAY_PORT = 1155;
    static constexpr int IDC_RELAY_IDLE = 1156;
    static constexpr int IDC_REMOVE_RELAY = 1232;
    // The texts of the view.
    static constexpr unsigned kClosedTextId = 350;
    static constexpr unsigned kOpenTextId = 645;
    static constexpr unsigned kNameLabelId = 707;
    static constexpr unsigned kAudioConsoleLabelId = 708;
    static constexpr unsigned kAudioPositionLabelId = 709;
    static constexpr unsigned kAudioPortLabelId = 710;
    static constexpr unsigned kRelayPeripheralLabelId = 712;
    static constexpr unsigned kRelayPositionLabelId = 713;
    static constexpr unsigned kRelayPortLabelId = 714;
    static constexpr unsigned kRelayIdleLabelId = 715;
    static constexpr unsigned kOutputLevelLabelId = 716;
    static constexpr unsigned kPaRelayLabelId = 717;
    // Relay peripheral kinds as the relay peripheral list keys them.
    enum : int { kRelayZur = 0, kRelayIOModule = 1 };

    FViewPA();
    ~FViewPA() override;

    void OnInitialUpdate() override;

    // Fills every control from entry `index`; a new entry gets its default name and level.
    void ShowEntry(int index, bool isNew);
    // Writes the controls into the entry of list row `row`.
    void StoreControls(int row);
    // Gives the PA holdings of the document's tree back and takes those of the defined PAs.
    void ReserveResources();

    void OnAdd();
    void OnDelete();
    void OnListSelChange();
    void OnAudioConsoleChange();
    void OnAudioPortChange();
    void OnRelayPeripheralChange();
    void OnRelayPositionChange();
    void OnRelayPortChange();
    void OnRelayIdleStateChange();
    void OnRemoveRelay();
    // The shelf slot picker over the position list; true when the click was taken (always).
    bool OpenShelfPicker();

    // The PA index of the current list row, -1 when it is no data row.
    int SelectedIndex() const;
    const DbRArray<DbPA>* PAs() const { return m_pPAs.get(); }
    const PaFreeLocationTree& Tree() const { return m_tree; }
    ExCMSFlexGrid& List() const { return *m_grdList; }

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void EnableEditing(bool enable) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    void OnEntityDeleted() override;
    int LogChanges() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void InitControls();
    void FillList();
    void RebuildTree();
    int RowIndex(int row) const;
    DbPA* Entry(int index);
    std::string StoredName(int index) const;
    std::string ConsoleName(int console) const;
    bool IsDuplicateName(const std::string& name, int index) const;
    bool IsNameValid() const;
    bool IsLevelValid() const;
    void OnNameChange();
    void OnLevelChange();
    // A location handler's end: marked modified unless refilling, then stored and rebuilt.
    void LocationChanged();
    // The free ports of a VIK into the port list (and the entry's own), the first selected.
    void FillPorts(int console, int position, const DbPA* own);
    // The relay kinds the console offers (and those the entry holds there), none selected.
    void FillRelayPeripherals(int console, const DbPA* own);
    // The I/O module relays free on a module (and the entry's own), the first selected.
    void FillModuleRelays(int console, int address, const DbPA* own);
    void FillIdleStates(int selected);

    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    std::unique_ptr<DbRArray<DbPA>> m_pPAs;
    ResourceModel* m_pResources = nullptr;
    PaFreeLocationTree m_tree;
    int m_nCurRow = 0;
    bool m_bLoading = true;
    bool m_bSelRefresh = false;
    bool m_bLocationChanged = false;

    ExCMSFlexGrid* m_grdList = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDelete = nullptr;
    QPushButton* m_btnRemoveRelay = nullptr;
    ExCEdit* m_edName = nullptr;
    ExCEditNum* m_edLevel = nullptr;
    CSpinButtonCtrl* m_spinLevel = nullptr;
    ExCComboBox* m_cbAudioConsole = nullptr;
    ExCComboBox* m_cbAudioPeripheral = nullptr;
    ExCComboBox* m_cbAudioPosition = nullptr;
    ExCComboBox* m_cbAudioPort = nullptr;
    ExCComboBox* m_cbAudioIdle = nullptr;
    ExCComboBox* m_cbRelayConsole = nullptr;
    ExCComboBox* m_cbRelayPeripheral = nullptr;
    ExCComboBox* m_cbRelayPosition = nullptr;
    ExCComboBox* m_cbRelayPort = nullptr;
    ExCComboBox* m_cbRelayIdle = nullptr;
};
