// The fire amplifier editor (form 665): up to 128 fire amplifiers, each a named audio connection
// on one audio port of a second-generation VIK of a console, with its levels, detect threshold and
// hangover delay; a shareable amplifier also holds a network audio timeslot. The view edits copies
// of the amplifier table, the hardware resource tree and the timeslot table and writes them back
// on OK, or sends the amplifier's and its timeslot's regions in live update mode.
// User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_system.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/fview_generic.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CSpinButtonCtrl;
class ExCComboBox;
class ExCEdit;
class ExCEditNum;
class ExCMSFlexGrid;
class ExCMSFlexGridShelf;
class QPushButton;

class FViewFireAmplifier : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 665;
    static constexpr int kCommand = 32854;
    static constexpr int kHelpTopic = 58;
    static constexpr int kMaxAmplifiers = 128;
    static constexpr int IDC_LIST = 1513;
    static constexpr int IDC_ADD = 1310;
    static constexpr int IDC_DELETE = 1217;
    static constexpr int IDC_NAME = 1509;
    static constexpr int IDC_ACCESS = 1504;
    static constexpr int IDC_CONSOLE = 1502;
    static constexpr int IDC_SHELF = 1512;
    static constexpr int IDC_CIRCUIT = 1503;
    static constexpr int IDC_RX_LEVEL = 1506;
    static constexpr int IDC_TX_LEVEL = 1507;
    static constexpr int IDC_HANGOVER = 1508;
    static constexpr int IDC_THRESHOLD = 1505;
    static constexpr int IDC_RX_SPIN = 1510;
    static constexpr int IDC_TX_SPIN = 1511;
    static constexpr int IDC_NAME_LABEL = 1514;
    static constexpr int IDC_ACCESS_LABEL = 1160;
    static constexpr int IDC_CONSOLE_LABEL = 1161;
    static constexpr int IDC_CIRCUIT_LABEL = 1515;
    static constexpr int IDC_THRESHOLD_LABEL = 1516;
    static constexpr int IDC_RX_LABEL = 1517;
    static constexpr int IDC_TX_LABEL = 1518;
    static constexpr int IDC_HANGOVER_LABEL = 1519;
    // The texts of the view.
    static constexpr unsigned kPeripheralTextId = 149;
    static constexpr unsigned kZurTextId = 220;
    static constexpr unsigned kVikTextId = 221;
    static constexpr unsigned kDualVikTextId = 226;
    static constexpr unsigned kLocalTextId = 259;
    static constexpr unsigned kShareableTextId = 260;
    static constexpr unsigned kDefaultNameId = 699;
    enum ChangeCode : int { kNoChange = 0, kChanged = 1, kHangover = 2, kDeleted = 3, kAdded = 4, kMoved = 5 };

    FViewFireAmplifier();
    ~FViewFireAmplifier() override;

    void OnInitialUpdate() override;

    void FillList();
    void ShowEntry();
    void StoreControls();
    void FillCircuits();
    void OnAdd();
    void OnDelete();
    // The default name for a new amplifier at `start`: the first free number from there on,
    // wrapping.
    std::string NextDefaultName(int start);

    int SelectedAmplifier() const;
    const DbEArray<DbFireAmp>& Amplifiers() const { return m_amps; }
    const DbEArray<DbNetAudioTs>& Timeslots() const { return m_timeslots; }
    ResourceModel& Resources() const { return *m_pResources; }
    ExCMSFlexGrid& List() const { return *m_grdList; }
    ExCMSFlexGridShelf& Shelf() const { return *m_shelf; }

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
    DbFireAmp* SelectedRecord();
    std::string StoredName() const;
    void OnConsoleChange();
    void OnNameChange();
    void OnLevelChange(ExCEditNum* edit, int stored);
    void MarkTouched();
    bool IsNameValid() const;
    bool IsEntryValid() const;
    void SetNumberFlag(const std::string& name, bool used);
    bool AccessLocked(const DbFireAmp& amp) const;

    DbEArray<DbFireAmp> m_amps;
    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    std::unique_ptr<ResourceModel> m_pResources;
    bool m_bOwnResources = false;
    DbEArray<DbNetAudioTs> m_timeslots;
    std::array<bool, kMaxAmplifiers> m_numbers{};
    bool m_bRefill = false;
    bool m_bShowing = false;
    int m_timeslotFlag = 0;
    int m_changeCode = kNoChange;

    ExCMSFlexGrid* m_grdList = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDelete = nullptr;
    ExCEdit* m_edName = nullptr;
    ExCComboBox* m_cbAccess = nullptr;
    ExCComboBox* m_cbConsole = nullptr;
    ExCMSFlexGridShelf* m_shelf = nullptr;
    ExCComboBox* m_cbCircuit = nullptr;
    ExCEditNum* m_edRx = nullptr;
    ExCEditNum* m_edTx = nullptr;
    ExCEditNum* m_edHangover = nullptr;
    ExCComboBox* m_cbThreshold = nullptr;
    CSpinButtonCtrl* m_spinRx = nullptr;
    CSpinButtonCtrl* m_spinTx = nullptr;
};
