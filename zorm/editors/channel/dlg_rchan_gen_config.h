// The "Configuration" tab page (form 216) of the radio channel general editor: the channel's name,
// access, auxiliary outputs and "Different Base Station" (on the main row only), and for the edited
// interface its console, VIK slot, radio circuit or audio port, number of wires, parallel unit and
// channel relay, with the entry to the voice encryption I/O dialog. Every console, slot and circuit
// choice is checked against the view's copy of the hardware resources, and a saved move releases
// the old place and reserves the new one there. A choice that would cost a main/alternate pair its
// alternate asks first; No (or the box closed by the program) puts the previous choice back. The
// page edits the view's working channel; the view writes it back. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_aux_io.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_plans.h"
#include "zorm/editors/channel/rchan_page.h"
#include "zorm/editors/common/editor_page.h"

#include <cstdint>
#include <memory>
#include <string>

class ExCComboBox;
class ExCEdit;
class ExCMSFlexGridShelf;
class FViewRChanGen;
class QCheckBox;
class QLabel;
class QPushButton;
class ResourceModel;

class DlgRChanGenConfig : public EditorPage, public RChanPage {
    Q_OBJECT

public:
    static constexpr int IDD = 216;
    static constexpr int kHelpTopic = 24;
    static constexpr int IDC_NAME = 1001;
    static constexpr int IDC_VOICE_ENCRYPTION = 1008;
    static constexpr int IDC_PARALLEL_STATUS = 1015;
    static constexpr int IDC_DIFF_BASE_STATION = 1016;
    static constexpr int IDC_AUX2 = 1032;
    static constexpr int IDC_ACCESS = 1034;
    static constexpr int IDC_CONSOLE = 1035;
    static constexpr int IDC_CIRCUIT = 1037;
    static constexpr int IDC_WIRES = 1038;
    static constexpr int IDC_AUX1 = 1039;
    static constexpr int IDC_MAIN_STANDBY = 1040;
    static constexpr int IDC_PARALLEL_UNIT = 1041;
    static constexpr int IDC_CHANNEL_RELAY = 1042;
    static constexpr int IDC_SHELF = 1139;
    static constexpr int IDC_CIRCUIT_LABEL = 1162;
    static constexpr int IDC_WIRES_LABEL = 1199;
    // The page's questions and refusals.
    static constexpr unsigned kConsolePairQuestionId = 476;
    static constexpr unsigned kPeripheralPairQuestionId = 477;
    static constexpr unsigned kCircuitPairQuestionId = 478;
    static constexpr unsigned kLocalPairRefusalId = 151;
    static constexpr unsigned kPagerSteeringRefusalId = 770;

    explicit DlgRChanGenConfig(FViewRChanGen& view);
    ~DlgRChanGenConfig() override;

    // The page's operations.
    void SelectInterface(bool main) override;
    void LoadInterface(bool main);
    void EnableDetails(bool enable, bool clear);
    void RefreshConsole();
    int SaveData();
    int LogChanges(const DbChannel& edited, const DbChannel& saved);
    void UpdateVoiceEncryptionButton(int method, int console, bool enable);
    void UpdateAccessEnabling();
    // A new copy of the edited interface (null without one), and the copy put back.
    std::unique_ptr<DbChnInterface> GetInterfaceCopy() const;
    void SetInterface(const DbChnInterface& face);
    // The voice encryption dialog's OK changed the interface.
    void SetChanged() { m_bChanged = 1; }

    // The handlers.
    void OnConsoleChanged();
    void OnShelfClick();
    void OnCircuitChanged();
    void OnAccessChanged();
    void OnAux1Changed();
    void OnAux2Changed();
    void OnWiresChanged();
    void OnNameChanged();
    void OnAddVoiceEncryption();
    void OnAddMainStandbyRelays();
    // Kill focus of the name: the alternate row of a pair shows the name as typed.
    void OnNameEditDone();

    // RChanPage.
    QWidget* Widget() override { return this; }
    void Load(const DbChannel& channel, int channelIndex) override;
    bool Store(DbChannel& channel) override;
    bool Compare(const DbChannel& working, const DbChannel& stored) override;
    bool IsValid() const override;
    std::string InvalidReason() const override;
    void Enable(bool enable, bool clear) override { EnableDetails(enable, clear); }
    void ApplyModeSteps(const ModeSteps& steps) override;
    void ApplySignalingSteps(const SignalingSteps& steps) override;
    void ReapplyIoChoices() override { RefreshConsole(); }
    int Choice(RChanChoice which) const override;
    QLineEdit* NameEdit() override;
    QWidget* EntryControl() override;

    // The controls, for the view's tests and the dialogs.
    ExCComboBox& ConsoleList() const { return *m_cConsoleCbx; }
    ExCComboBox& CircuitList() const { return *m_cRadioCircuitCbx; }
    ExCComboBox& AccessList() const { return *m_cAccessCbx; }
    ExCComboBox& Aux1List() const { return *m_cIOAux1Cbx; }
    ExCComboBox& Aux2List() const { return *m_cIOAux2Cbx; }
    ExCComboBox& WiresList() const { return *m_cNumOfWiresCbx; }
    ExCComboBox& ParallelUnitList() const { return *m_cParallelUnitCbx; }
    ExCComboBox& ChannelRelayList() const { return *m_cIOChanRelayCbx; }
    ExCMSFlexGridShelf& Shelf() const { return *m_cPeripheralGrid; }
    ExCEdit& Name() const { return *m_cNameEdit; }
    QPushButton& VoiceEncryptionButton() const { return *m_cAddVoiceEncryptBtn; }
    QPushButton& MainStandbyButton() const { return *m_cAddMainStandbyBtn; }
    QCheckBox& DiffBaseStation() const { return *m_cDiffBaseStationChk; }
    QLabel& CircuitLabel() const { return *m_circuitLabel; }
    FViewRChanGen& View() const { return m_view; }
    ResourceModel* Resources() const;
    const DbRArray<DbTonePlan>* TonePlans() const { return m_pTonePlanArDb.get(); }

protected:
    bool event(QEvent* event) override;

private:
    void BuildForm();
    void InitControls();
    DbChannel* Channel() const;
    int Mode() const;
    int MainMethod() const;
    bool LocalShown() const;
    void BuildConsoleList();
    void RebuildShelf(int console);
    void FillCircuits(int console, int position);
    void UpdateSixWire();
    void FillAuxLists();
    void OnAuxChanged(bool first);
    void MarkModified();
    // The Signaling page offers the methods of the place and wiring shown here.
    void RefillSignalingMethods();
    bool Loading() const;
    int Ask(unsigned id, bool question) const;
    void RestoreConsole();
    void SetMainStandbyButton(bool edit, bool enabled);
    void SelectShelfRow(int row);
    int SelectedShelfRow() const;
    void Verify(const char* what) const;

    FViewRChanGen& m_view;
    QCheckBox* m_cDiffBaseStationChk = nullptr;
    QCheckBox* m_cParallelStatusChk = nullptr;
    QPushButton* m_cAddMainStandbyBtn = nullptr;
    QPushButton* m_cAddVoiceEncryptBtn = nullptr;
    ExCComboBox* m_cRadioCircuitCbx = nullptr;
    ExCComboBox* m_cIOChanRelayCbx = nullptr;
    ExCComboBox* m_cIOAux2Cbx = nullptr;
    ExCComboBox* m_cIOAux1Cbx = nullptr;
    ExCComboBox* m_cNumOfWiresCbx = nullptr;
    ExCComboBox* m_cConsoleCbx = nullptr;
    ExCComboBox* m_cParallelUnitCbx = nullptr;
    ExCComboBox* m_cAccessCbx = nullptr;
    ExCEdit* m_cNameEdit = nullptr;
    ExCMSFlexGridShelf* m_cPeripheralGrid = nullptr;
    QLabel* m_circuitLabel = nullptr;
    QLabel* m_wiresLabel = nullptr;

    int m_bChanged = 0;
    bool m_bMain = true;
    std::unique_ptr<DbRArray<DbConsole>> m_pCslsArDb;
    std::unique_ptr<DbRArray<DbOutput>> m_pOutputArDb;
    std::unique_ptr<DbRArray<DbTonePlan>> m_pTonePlanArDb;
    std::uint16_t m_wIndexSelectedAuxIO1 = 0;
    std::uint16_t m_wIndexSelectedAuxIO2 = 0;
    int m_iPrevConsole = -1;
    int m_iPrevPeripheralRow = -1;
    int m_iPrevRadioCircuit = -1;
    // Set while the page selects on its own: the lists' change signals wait.
    bool m_bFilling = false;
};
