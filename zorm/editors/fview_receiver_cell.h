// The receiver cell editor (form 644): the receiver voting cells, up to 512. Each cell lies on one
// I/O module of one console, with two relays ("Force Vote", "Disable") and three optos
// ("Receive", "Vote", "Fail") of that module, and takes one of the system's I/O addresses. A new
// cell goes to the first module with two free relays and three free optos; its ports are reserved
// in the view's copy of the hardware resource tree. A cell that a radio channel uses cannot be
// deleted. The view writes its copies back on OK, or sends the cell's region in live update mode.
// User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_receiver_cell.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/fview_generic.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class ExCComboBox;
class ExCEdit;
class ExCEditNum;
class ExCMSFlexGrid;
class QPushButton;

class FViewReceiverCell : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 644;
    static constexpr int kCommand = 32850;
    static constexpr int kHelpTopic = 54;
    static constexpr int IDC_CELL_LIST = 1450;
    static constexpr int IDC_ADD = 1451;
    static constexpr int IDC_DELETE = 1452;
    static constexpr int IDC_NAME = 1453;
    static constexpr int IDC_CONSOLE = 1454;
    static constexpr int IDC_POSITION = 1455;
    static constexpr std::array<int, 2> kRelayPortIds{1456, 1457};
    static constexpr std::array<int, 2> kIdleStateIds{1458, 1459};
    static constexpr std::array<int, 2> kOutputModeIds{1460, 1461};
    static constexpr std::array<int, 3> kOptoPortIds{1462, 1463, 1464};
    static constexpr std::array<int, 3> kDetectStateIds{1465, 1466, 1467};
    static constexpr std::array<int, 3> kDebounceIds{1468, 1469, 1470};
    // The texts of the view.
    static constexpr unsigned kAssignedRefusalId = 140;
    static constexpr unsigned kNoneTextId = 193;
    static constexpr unsigned kDefaultNameId = 325;
    static constexpr unsigned kCurrentTextId = 347;
    static constexpr unsigned kNoCurrentTextId = 348;
    static constexpr unsigned kClosedTextId = 350;
    static constexpr unsigned kNonLatchingTextId = 353;
    static constexpr unsigned kLatchingTextId = 354;
    static constexpr unsigned kOpenTextId = 645;
    // Where a cell's ports lie, and whose they are, in the resource tree.
    static constexpr int kIOModuleLocation = 1;
    static constexpr int kUserKind = kResourceReceiverCell;

    FViewReceiverCell();
    ~FViewReceiverCell() override;

    void OnInitialUpdate() override;

    void ShowSelectedCell();
    // The controls into the selected cell of the view's copy.
    void CommitCurrentCell();
    // A new cell to the first module that fits, its ports set up and reserved.
    void PlaceCell();
    bool IsNameValid() const;
    void OnAdd();
    void OnDelete();

    int SelectedCell() const;
    const DbEArray<DbReceiverCell>& Cells() const { return m_cells; }
    ResourceModel& Resources() const { return *m_pResources; }
    int NoneCount() const { return m_noneCount; }
    ExCMSFlexGrid& CellList() const { return *m_grdCells; }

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
    void SetupControls();
    void RebuildGrid();
    DbReceiverCell* SelectedRecord();
    std::string Text(unsigned id) const;
    bool AreAllEditsValid() const;
    void UpdateAddDelete();
    // The first change of a clean view, naming the selected cell as stored.
    void MarkCellModified();
    void CheckEditable();
    void DisableAllDetails();
    void FillConsoles(const DbReceiverCell& cell);
    void FillPositions(const DbReceiverCell& cell);
    void FillRelayPorts(int relay, const DbReceiverCell& cell);
    void FillOptoPorts(int opto, const DbReceiverCell& cell);
    void ShowRelay(int relay, const DbReceiverCell& cell);
    void ShowOpto(int opto, const DbReceiverCell& cell);
    void ClearRelayRow(int relay);
    void ClearOptoRow(int opto);
    void SetupRelay(int relay, DbReceiverCell& cell);
    void SetupOpto(int opto, DbReceiverCell& cell);
    void SetupPorts(DbReceiverCell& cell);
    void ReleasePorts(const DbReceiverCell& cell, bool deleting);
    void OnConsoleChange();
    void OnPositionChange();
    void OnRelayPortChange(int relay);
    void OnOptoPortChange(int opto);
    void OnNameChange();

    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    DbEArray<DbReceiverCell> m_cells;
    std::unique_ptr<ResourceModel> m_pResources;
    bool m_bOwnResources = false;
    bool m_bLoading = true;
    bool m_bBusy = false;
    int m_noneCount = 0;
    std::uint16_t m_wSubFlags = 0;

    ExCMSFlexGrid* m_grdCells = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDelete = nullptr;
    ExCEdit* m_edName = nullptr;
    ExCComboBox* m_cbConsole = nullptr;
    ExCComboBox* m_cbPosition = nullptr;
    std::array<ExCComboBox*, 2> m_cbRelayPort{};
    std::array<ExCComboBox*, 2> m_cbIdle{};
    std::array<ExCComboBox*, 2> m_cbOutput{};
    std::array<ExCComboBox*, 3> m_cbOptoPort{};
    std::array<ExCComboBox*, 3> m_cbDetect{};
    std::array<ExCEditNum*, 3> m_edDebounce{};
};
