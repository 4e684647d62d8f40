// The phone line editor (form 330): the telephone (CO) lines of the console system, up to 72, each
// wired to one of the two CO circuits of a console that has the Dual CO Lines Module. The list on
// the left holds the defined lines; the right side edits the selected line's name, access (local
// to its console, or shareable over the network, which takes a network audio timeslot), privacy,
// dialing mode, hook flash, console and circuit, and whether line pools may list it. A line that a
// pool lists can neither be deleted nor lose "Allow Line Pool". The view edits copies of the line
// and timeslot tables and writes them back on OK, or sends the line's and its timeslot's regions
// in live update mode. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_line.h"
#include "zorm/dbase/db_system.h"
#include "zorm/editors/phone_line_rules.h"
#include "zorm/shell/fview_generic.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class ExCComboBox;
class ExCEdit;
class ExCEditNum;
class ExCMSFlexGrid;
class QCheckBox;
class QPushButton;

class FViewPLineGen : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 330;
    static constexpr int kCommand = 32812;
    static constexpr int kHelpTopic = 13;
    static constexpr int IDC_LINE_LIST = 1009;
    static constexpr int IDC_ADD = 1002;
    static constexpr int IDC_DELETE = 1006;
    static constexpr int IDC_NAME = 1001;
    static constexpr int IDC_ALLOW_LINE_POOL = 1438;
    static constexpr int IDC_ACCESS = 1026;
    static constexpr int IDC_PRIVATE = 1016;
    static constexpr int IDC_DIALING_MODE = 1027;
    static constexpr int IDC_HOOK_FLASH = 1175;
    static constexpr int IDC_CONSOLE = 1025;
    static constexpr int IDC_CIRCUIT = 1029;
    static constexpr int IDC_INTERFACE = 1028;
    // The labels the change log names fields by.
    static constexpr int IDC_NAME_LABEL = 1901;
    static constexpr int IDC_ACCESS_LABEL = 1902;
    static constexpr int IDC_DIALING_MODE_LABEL = 1903;
    static constexpr int IDC_HOOK_FLASH_LABEL = 1904;
    static constexpr int IDC_CONSOLE_LABEL = 1905;
    static constexpr int IDC_CIRCUIT_LABEL = 1906;
    static constexpr int IDC_INTERFACE_LABEL = 1907;
    // The texts of the view.
    static constexpr unsigned kInterface600OhmsTextId = 218;
    static constexpr unsigned kLocalTextId = 259;
    static constexpr unsigned kShareableTextId = 260;
    static constexpr unsigned kDtmfTextId = 293;
    static constexpr unsigned kPulseTextId = 317;
    static constexpr unsigned kDefaultNameId = 318;
    static constexpr unsigned kPoolMemberRefusalId = 655;
    // The Access list's keys.
    enum : std::uint32_t { kAccessKeyLocal = 0, kAccessKeyShareable = 1 };

    FViewPLineGen();
    ~FViewPLineGen() override;

    void OnInitialUpdate() override;

    void ShowSelectedLine();
    void StoreSelectedLine();
    void OnAdd();
    void OnDelete();

    int SelectedLine() const;
    const DbRArray<DbLine>* Lines() const { return m_pLines.get(); }
    const DbEArray<DbNetAudioTs>& Timeslots() const { return m_timeslots; }
    const FreeCircuits& Circuits() const { return m_circuits; }
    ExCMSFlexGrid& LineList() const { return *m_grdLines; }
    int OnLiveUpdateResult(std::uintptr_t success);

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void EnableEditing(bool enable) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    void OnEntityDeleted() override;
    int LogChanges() override;
    int HandleLiveUpdateResult(std::uintptr_t success) override { return OnLiveUpdateResult(success); }

private:
    void BuildForm();
    void InitControls();
    void RebuildGrid();
    DbLine* SelectedRecord();
    std::string StoredName() const;
    void MarkLineModified();
    bool IsNameValid() const;
    bool IsPoolMember(int line) const;
    void RefusePoolMember();
    void FillConsoleList(const DbLine& line);
    void FillCircuitList(DbLine& line, int console, bool keepLine);
    void OnConsoleChange();
    void OnCircuitChange();
    void OnAccessChange();
    void OnAllowLinePool();
    void OnNameChange();
    void OnHookFlashChange();
    bool AnyConsoleMayTakeLine() const;

    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    std::unique_ptr<DbRArray<DbLine>> m_pLines;
    DbEArray<DbNetAudioTs> m_timeslots;
    FreeCircuits m_circuits;
    std::array<bool, DbLine::MAX_NUM_LINES> m_poolMembers{};
    bool m_bLoading = false;
    bool m_bFilling = false;
    bool m_bMajorChange = false;
    bool m_bReroute = false;

    ExCMSFlexGrid* m_grdLines = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDelete = nullptr;
    ExCEdit* m_edName = nullptr;
    QCheckBox* m_chkAllowPool = nullptr;
    ExCComboBox* m_cbAccess = nullptr;
    QCheckBox* m_chkPrivate = nullptr;
    ExCComboBox* m_cbDialing = nullptr;
    ExCEditNum* m_edHookFlash = nullptr;
    ExCComboBox* m_cbConsole = nullptr;
    ExCComboBox* m_cbCircuit = nullptr;
    ExCComboBox* m_cbInterface = nullptr;
};
