// The console peripherals editor (form 310): the hardware modules of each console. The shelf
// shows the console's TVQ shelf, its central processor and the three VIK (audio processor)
// slots; a click on a slot, or Enter, offers a menu to empty the slot, to set up a first or a
// second generation VIK in it (the VIK circuits dialog) or to look at it in the configuration
// view. Sixteen address columns place I/O boxes and I/O shelf modules on the console's I/O
// module cable, and a box fits the "Dual CO Lines Module". Every placement is mirrored at once
// in the view's copy of the hardware resource tree, which refuses what would strand a port in
// use. The view writes its copies back on OK, or sends the changed regions in live update mode.
// User-interface thread only.
#pragma once

#include "support/widgets/flexgrid_rules.h"
#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/editors/cons_peri_rules.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/fview_generic.h"

#include <QMenu>
#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>

class ExCMSFlexGrid;
class ExCMSFlexGridShelf;
class QCheckBox;


class FViewConsPeri : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 310;
    static constexpr int kCommand = 32803;
    static constexpr int kHelpTopic = 4;
    static constexpr int IDC_CONSOLE_LIST = 1040;
    static constexpr int IDC_SHELF = 1139;
    static constexpr int IDC_DUAL_CO_LINES = 1082;
    // I/O box at 30H to 3FH: 1406 to 1421; I/O shelf module: 1422 to 1437.
    static constexpr int IDC_FIRST_IO_BOX = 1406;
    static constexpr int IDC_FIRST_IO_SHELF = 1422;
    // The address labels: 1576 + the address (48 to 63).
    static constexpr int IDC_FIRST_ADDRESS_LABEL = 1624;
    static constexpr int IDC_IO_MODULE_LABEL = 1642;
    static constexpr int IDC_IO_BOX_LABEL = 1622;
    static constexpr int IDC_IO_SHELF_LABEL = 1623;
    // The shelf's menu (130) and its commands.
    static constexpr int kShelfMenuId = 130;
    static constexpr int ID_SLOT_NONE = 32816;
    static constexpr int ID_SLOT_VIK_GEN_I = 32843;
    static constexpr int ID_SLOT_VIK_GEN_II = 32844;
    static constexpr int ID_SLOT_VIEW = 32818;
    // The texts of the view.
    static constexpr unsigned kModelNoneTextId = 193;
    static constexpr unsigned kZurTextId = 220;
    static constexpr unsigned kVikTextId = 221;
    static constexpr unsigned kSingleTextId = 222;
    static constexpr unsigned kDualTextId = 223;
    static constexpr unsigned kDualVikTextId = 226;
    static constexpr unsigned kVikLabelId = 228;
    static constexpr unsigned kModelMobileTextId = 242;
    static constexpr unsigned kCableCapacityId = 367;
    static constexpr unsigned kVikGenITextId = 382;
    static constexpr unsigned kVikGenIITextId = 471;
    static constexpr unsigned kModelAnalogTextId = 512;
    static constexpr unsigned kModelDigitalTextId = 513;
    static constexpr unsigned kPhoneLineOnConsoleId = 588;
    static constexpr unsigned kUpgradeQuestionId = 627;
    static constexpr unsigned kUpgradeCommandTextId = 628;
    static constexpr unsigned kVikModelLabelId = 705;
    static constexpr unsigned kCircuitLabelId = 757;
    static constexpr unsigned kModelVexaTextId = 786;

    FViewConsPeri();
    ~FViewConsPeri() override;

    void OnInitialUpdate() override;

    // A new copy of the selected slot's peripheral of the selected console (a default record
    // when there is none); the caller owns it.
    std::unique_ptr<DbPeripheral> GetSelectedPeripheral() const;
    // Copies the record into the selected slot of the selected console.
    void SetSelectedPeripheral(const DbPeripheral& peripheral);

    // The selected console's index, -1 without one; the highlighted shelf row, -1 without one.
    int SelectedConsole() const;
    int SelectedShelfRow() const;
    // The view's copies: the console table and the resource tree.
    const DbRArray<DbConsole>* Consoles() const { return m_pConsoles.get(); }
    ResourceModel& Resources() const { return *m_pResources; }

    ExCMSFlexGrid& ConsoleList() const { return *m_grdConsoles; }
    ExCMSFlexGridShelf& Shelf() const { return *m_shelf; }
    QCheckBox& IoBox(int address, IoRow row) const;
    // The shelf's menu while it is up.
    QMenu* ShelfMenu() const { return m_menu; }

    // The menu of the highlighted shelf row at the point (screen coordinates).
    void OpenShelfMenu(const QPoint& global);
    // A command of the shelf's menu.
    void OnShelfCommand(int command);

    void ReadControls();
    void ShowConsole();
    int OnLiveUpdateResult(std::uintptr_t success);

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void EnableEditing(bool enable) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    int LogChanges() override;
    int HandleLiveUpdateResult(std::uintptr_t success) override { return OnLiveUpdateResult(success); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void InitControls();
    void FillConsoleList();
    DbConsole* SelectedRecord();
    std::string SelectedName() const;
    void MarkConsoleModified();
    // The address boxes offered for the placement shown.
    void ApplyIoEnables();
    void OnIoClicked(int address, IoRow row);
    bool AddIoModule(int address, IoRow row);
    bool RemoveIoModule(int address);
    void OnDualCoLines();
    bool PhoneLineOnConsole(int console) const;
    void OnSlotNone(int row);
    void OnVikGeneration(int row, int generation);
    // Runs the VIK circuits dialog on the slot; true when it ended with OK.
    bool OpenVikDialog(int generation, int console, int slot);
    void OnSlotView(int row);
    // The shelf asks for the description of VIK slot 1 to 3.
    std::intptr_t OnGetSlotInfo(int slot);
    // The change-log lines of one peripheral entry and one I/O module entry; the change value.
    int LogPeripheralChanges(int entry, const DbPeripheral& view, const DbPeripheral& app);
    int LogModuleChanges(const DbOprModule& view, const DbOprModule& app, int entry);

    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    std::unique_ptr<ResourceModel> m_pResources;
    // Whether the resource copy is the document's (handed back on save) or the stand-in.
    bool m_bOwnResources = false;
    bool m_bGuard = false;
    std::array<bool, 4> m_vikInRow{};
    IoPlacement m_io;
    int m_nIoModules = 0;
    int m_numOfConnectorsUsed = 0;
    bool m_bEntityChanged = false;
    // What LogChanges found, for SendLiveUpdate.
    std::array<int, 4> m_peripheralChange{};
    int m_consoleChange = 0;
    std::array<int, DbConsole::kNumOprModules> m_moduleChange{};
    // The description the shelf builds its tool tip from.
    ShelfSlotInfo m_slotInfo;

    ExCMSFlexGrid* m_grdConsoles = nullptr;
    ExCMSFlexGridShelf* m_shelf = nullptr;
    QCheckBox* m_chkDualCoLines = nullptr;
    std::array<QCheckBox*, kIoAddresses> m_chkBox{};
    std::array<QCheckBox*, kIoAddresses> m_chkShelf{};
    QPointer<QMenu> m_menu;
};
