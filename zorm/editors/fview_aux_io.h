// The auxiliary I/O editor (form 334): the named auxiliary I/Os of the system, each of a type A
// to J that says whether it owns an output of up to eight relays and one or two opto inputs. The
// list on the left holds one row per defined entry; the right side edits the selected entry's
// name, type, output settings and, in the relay and opto rows, the hardware its relays and optos
// lie on. The rows offer only what is free in the view's copy of the hardware resource tree and
// reserve what they take, so that the copy always holds the view's assignment. The view edits
// copies of the consoles, inputs, outputs, channels and entries and writes them back on OK; in
// live update mode Send Update sends the changed records. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_aux_io.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_console.h"
#include "zorm/editors/aux_io_rules.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/fview_generic.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class ExCComboBox;
class ExCEdit;
class ExCEditNum;
class ExCMSFlexGrid;
class QCheckBox;
class QPushButton;

class FViewAuxIO : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 334;
    static constexpr int kCommand = 32846;
    static constexpr int IDC_LIST = 1009;
    static constexpr int IDC_ADD = 1002;
    static constexpr int IDC_DELETE = 1006;
    static constexpr int IDC_NAME = 1001;
    static constexpr int IDC_NAME_LABEL = 1597;
    static constexpr int IDC_TYPE = 1026;
    static constexpr int IDC_TYPE_LABEL = 1598;
    static constexpr int IDC_SAFETY = 1016;
    static constexpr int IDC_OUTPUT_MODE = 1027;
    static constexpr int IDC_OUTPUT_MODE_LABEL = 1614;
    // The first ids of the relay rows' columns (one more per row) and of their labels.
    static constexpr int IDC_RELAY_CONSOLE = 1226;
    static constexpr int IDC_RELAY_PERIPHERAL = 1234;
    static constexpr int IDC_RELAY_POSITION = 1242;
    static constexpr int IDC_RELAY_PORT = 1250;
    static constexpr int IDC_RELAY_IDLE = 1258;
    static constexpr int IDC_RELAY_LABEL = 1599;
    static constexpr int IDC_RELAY_COLUMN_LABEL = 1609;
    // The same for the opto rows.
    static constexpr int IDC_OPTO_CONSOLE = 1212;
    static constexpr int IDC_OPTO_PERIPHERAL = 1214;
    static constexpr int IDC_OPTO_POSITION = 1216;
    static constexpr int IDC_OPTO_PORT = 1218;
    static constexpr int IDC_OPTO_DETECT = 1220;
    static constexpr int IDC_OPTO_DEBOUNCE = 1205;
    static constexpr int IDC_OPTO_ALARM = 1222;
    static constexpr int IDC_OPTO_LABEL = 1607;
    static constexpr int IDC_OPTO_COLUMN_LABEL = 1615;
    static constexpr int kRelayRows = 8;
    static constexpr int kOptoRows = 2;
    // The texts of the view.
    static constexpr unsigned kNoneTextId = 193;
    static constexpr unsigned kZurTextId = 227;
    static constexpr unsigned kIOModuleTextId = 265;
    static constexpr unsigned kYemTextId = 558;
    static constexpr unsigned kOpenTextId = 645;
    static constexpr unsigned kClosedTextId = 350;
    static constexpr unsigned kNoCurrentTextId = 348;
    static constexpr unsigned kCurrentTextId = 347;
    static constexpr unsigned kNonLatchingTextId = 353;
    static constexpr unsigned kLatchingTextId = 354;
    static constexpr unsigned kDefaultNameId = 756;
    static constexpr unsigned kOnChannelDeleteId = 591;
    static constexpr unsigned kOnChannelTypeId = 592;
    static constexpr std::uint32_t kNoneKey = 255;

    struct RelayRow {
        ExCComboBox* console = nullptr;
        ExCComboBox* peripheral = nullptr;
        ExCComboBox* position = nullptr;
        ExCComboBox* port = nullptr;
        ExCComboBox* idle = nullptr;
    };
    struct OptoRow {
        ExCComboBox* console = nullptr;
        ExCComboBox* peripheral = nullptr;
        ExCComboBox* position = nullptr;
        ExCComboBox* port = nullptr;
        ExCComboBox* detect = nullptr;
        ExCEditNum* debounce = nullptr;
        ExCComboBox* alarm = nullptr;
    };

    FViewAuxIO();
    ~FViewAuxIO() override;

    void OnInitialUpdate() override;

    // The list and the entry.
    void ShowSelectedEntry();
    void CommitCurrentEntry();
    void OnAdd();
    void OnDelete();
    void OnTypeChange();
    void OnNameChange();
    void OnSafetyClicked();
    void OnOutputModeChange();
    bool IsNameValid() const;
    bool AreEditsValid() const;
    void SetUpType(int index, int type);
    std::string MakeDefaultName(int index);

    // The relay and opto rows.
    void EnableRelayRows(int index, int console);
    bool SetUpRelay(int index, int console, int row);
    bool SetUpOpto(int index, int console, int row, bool alarm);
    void CommitRelayRow(int row);
    void CommitOptoRow(int row);
    void OnRelayConsoleChange(int row);
    void OnRelayPeripheralChange(int row);
    void OnRelayPositionChange(int row);
    void OnRelayPortChange(int row);
    void OnRelayIdleChange(int row);
    void OnOptoConsoleChange(int row);
    void OnOptoPeripheralChange(int row);
    void OnOptoPositionChange(int row);
    void OnOptoPortChange(int row);
    void OnOptoDetectChange(int row);
    void OnOptoAlarmChange(int row);
    void OnDebounceChange(int row);
    void RefreshRelayList(int row, ExCComboBox* list);
    void RefreshOptoList(int row, ExCComboBox* list);

    // What the tests look at.
    int SelectedEntry() const;
    int ChannelUser() const { return m_nChannelUser; }
    ExCMSFlexGrid& List() const { return *m_grdList; }
    ExCEdit& NameEdit() const { return *m_edName; }
    ExCComboBox& TypeList() const { return *m_cbType; }
    ExCComboBox& OutputMode() const { return *m_cbOutputMode; }
    QCheckBox& SafetyButton() const { return *m_chkSafety; }
    QPushButton& AddButton() const { return *m_btnAdd; }
    QPushButton& DeleteButton() const { return *m_btnDelete; }
    const RelayRow& Relay(int row) const { return m_relays[static_cast<std::size_t>(row)]; }
    const OptoRow& Opto(int row) const { return m_optos[static_cast<std::size_t>(row)]; }
    const DbEArray<AuxIOInfo>* Entries() const { return m_pEntries.get(); }
    const DbRArray<DbOutput>* Outputs() const { return m_pOutputs.get(); }
    const DbRArray<DbInput>* Inputs() const { return m_pInputs.get(); }
    const DbRArray<DbConsole>* Consoles() const { return m_pConsoles.get(); }
    const DbRArray<DbChannel>* Channels() const { return m_pChannels.get(); }
    ResourceModel& Resources() const { return *m_pResources; }
    const AuxIOActions& Actions() const { return m_actions; }

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void EnableEditing(bool enable) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    void OnEntityDeleted() override;
    int LogChanges() override;

private:
    void BuildForm();
    void InitControls();
    void FillList();
    void FillTypeList(int index);
    AuxIOInfo* Entry(int index) const;
    AuxIOInfo* SelectedRecord() const;
    DbOutput* OutputOf(const AuxIOInfo& entry) const;
    DbInput* InputOf(const AuxIOInfo& entry, int row) const;
    std::int32_t& InputSlot(AuxIOInfo& entry, int row) const;
    int FindChannelUser(const AuxIOInfo& entry) const;
    // Writes the entry's index, name and type into its defined output and inputs.
    void StampRecords(int index, const AuxIOInfo& entry);
    void ReleaseHardware(AuxIOInfo& entry);
    void RemoveRecords(AuxIOInfo& entry);
    void MarkEntryModified();
    int SelectedType() const;
    std::string DefaultPrefix() const;

    // The rows (fview_aux_io_rows.cpp).
    void ConnectRows();
    void InitRows();
    void EnableRelayRow(int row, bool enable, bool clear);
    void EnableOptoRow(int row, bool enable, bool clear);
    void ShowRelayRow(int row, const AuxIOInfo& entry);
    void ShowOptoRow(int row, const AuxIOInfo& entry);
    // The four lists of a row that say where its relay or opto lies.
    struct PlaceLists {
        ExCComboBox* console;
        ExCComboBox* peripheral;
        ExCComboBox* position;
        ExCComboBox* port;
    };
    PlaceLists RelayPlace(int row) const;
    PlaceLists OptoPlace(int row) const;
    void FillRelayConsoles(int row);
    void FillOptoConsoles(int row);
    // The peripherals, I/O module positions and ports with a free relay (or opto) of a console.
    void FillPeripherals(ExCComboBox& list, int console, bool relays);
    void FillPositions(ExCComboBox& list, int console, bool relays);
    void FillPorts(ExCComboBox& list, int console, int peripheral, int position, bool relays);
    void ShowPlace(const PlaceLists& lists, int console, int peripheral, int position, int port);
    void RefreshList(const PlaceLists& lists, ExCComboBox* list, bool relays, const std::function<void()>& fillConsoles);
    void ReserveRelay(const DbOutput& output, int row);
    void ReleaseRelay(const DbOutput& output, int row);
    void ReserveOpto(const DbInput& input);
    // The console copy's audio box entry of a YEM relay or opto marked as taken.
    void MarkYemRelay(const DbOutput& output, int row);
    void MarkYemOpto(const DbInput& input);
    void ReleaseOpto(const DbInput& input);
    bool OnlyDefinedRelay(int row) const;
    int DefinedRelayCount() const;
    std::string ConsoleName(int console) const;
    DbOutput* CurrentOutput() const;
    DbInput* CurrentInput(int row) const;
    bool MovesRelay(int row, int peripheral, int position, int port);
    bool MovesOpto(int row, int peripheral, int position, int port);
    // Moves the row's relay (or opto) to the console's first free one on the peripheral and shows
    // it; false, nothing changed, when that peripheral has none free.
    bool MoveToPeripheral(int row, bool relays, int console, int peripheral);

    // LogChanges' comparison of the output and of one input.
    int CompareOutput(const DbOutput& stored, const DbOutput& now);
    int CompareInput(int row, const DbInput& stored, const DbInput& now);
    void SetNewOutputAction(int action);
    void SetNewInputAction(int row, int action);

    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    std::unique_ptr<DbRArray<DbInput>> m_pInputs;
    std::unique_ptr<DbRArray<DbOutput>> m_pOutputs;
    std::unique_ptr<DbRArray<DbChannel>> m_pChannels;
    std::unique_ptr<DbEArray<AuxIOInfo>> m_pEntries;
    std::unique_ptr<ResourceModel> m_pResources;
    bool m_bOwnResources = false;

    // Set while the view fills its own controls: the handlers then do nothing.
    bool m_bBusy = true;
    AuxDefaultNumbers m_defaults;
    int m_nChannelUser = -1;
    AuxIOActions m_actions;

    ExCMSFlexGrid* m_grdList = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDelete = nullptr;
    ExCEdit* m_edName = nullptr;
    ExCComboBox* m_cbType = nullptr;
    QCheckBox* m_chkSafety = nullptr;
    ExCComboBox* m_cbOutputMode = nullptr;
    std::array<RelayRow, kRelayRows> m_relays{};
    std::array<OptoRow, kOptoRows> m_optos{};
};

// Adds the view's texts to the program's string table.
void LoadAuxIOStrings();
