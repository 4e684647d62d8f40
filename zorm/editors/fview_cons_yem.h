// The console audio box editor (form 315): for each defined console whether it has a position
// audio box at all ("TVQ Without YEM"), its call director (type, interface, switching of the radio
// to the speaker), the relays used as Local PTT and channel activity relays (the relay dialogs)
// and which audio sources go to the two recorder outputs (a check grid). A console without an
// audio box holds the box's relays and optos in the hardware resource tree and gives up its
// network audio timeslot; an Enhanced call director owns a timeslot of its own. The view writes
// its copies back on OK, or sends the changed regions in live update mode.
// User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_system.h"
#include "zorm/editors/cons_yem_rules.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/fview_generic.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

class ExCComboBox;
class ExCMSFlexGrid;
class ExDualGridCtrl;
class QCheckBox;
class QPushButton;

class FViewConsYEM : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 315;
    static constexpr int kCommand = 32805;
    static constexpr int kHelpTopic = 2;
    static constexpr int IDC_CONSOLE_LIST = 1040;
    static constexpr int IDC_NO_AUDIO_BOX = 1340;
    static constexpr int IDC_TYPE = 1056;
    static constexpr int IDC_INTERFACE = 1057;
    static constexpr int IDC_SWITCH_TO_SPEAKER = 1062;
    static constexpr int IDC_LOCAL_PTT = 1360;
    static constexpr int IDC_SEL_ACTIVITY = 1310;
    static constexpr int IDC_CHECK_GRID = 1129;
    static constexpr int IDC_PRESENCE_GROUP = 1645;
    static constexpr int IDC_CALL_DIRECTOR_GROUP = 1646;
    static constexpr int IDC_TYPE_LABEL = 1643;
    static constexpr int IDC_INTERFACE_LABEL = 1644;
    // The recorder picture in the grid's corner.
    static constexpr int kRecorderBitmap = 549;

    FViewConsYEM();
    ~FViewConsYEM() override;

    void OnInitialUpdate() override;

    // The selected console's index, -1 without one.
    int SelectedConsole() const;
    // The view's copies: the console table and the resource tree.
    DbRArray<DbConsole>* Consoles() const { return m_pConsoles.get(); }
    ResourceModel& Resources() const { return *m_pResources; }
    const DbEArray<DbNetAudioTs>* Timeslots() const { return m_pTimeslots.get(); }

    ExCMSFlexGrid& ConsoleList() const { return *m_grdConsoles; }
    QCheckBox& NoAudioBox() const { return *m_chkNoAudioBox; }
    QCheckBox& SwitchToSpeaker() const { return *m_chkSwitch; }
    ExCComboBox& TypeList() const { return *m_cbType; }
    ExCComboBox& InterfaceList() const { return *m_cbInterface; }
    QPushButton& LocalPttButton() const { return *m_btnLocalPtt; }
    QPushButton& SelActivityButton() const { return *m_btnSelActivity; }
    // The check grid; null before the first look.
    ExDualGridCtrl* Grid() const { return m_grkCheckGrid; }

    // The buttons' dialogs, run modally on the selected console.
    void OnLocalPttRelay();
    void OnSelActivityRelay();
    void OnNoAudioBox();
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

private:
    void BuildForm();
    void InitControls();
    void CreateGrid();
    DbConsole* SelectedRecord();
    std::string SelectedName() const;
    void MarkConsoleModified();
    // Enhanced offered unless the timeslots are full and the console's type is not Enhanced.
    void OfferEnhanced(const DbConsole& console);
    // The details of a console with its audio box, and of one without it (nothing to edit).
    void ShowPresence();
    void ShowAbsence();
    void ClearGrid();
    void RefreshRelayButton(int use);
    void OnCellClick(int column, int row);
    void OnComboPicked(int id);
    void RunRelayDialog(int use);

    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    std::unique_ptr<ResourceModel> m_pResources;
    bool m_bOwnResources = false;
    std::unique_ptr<DbEArray<DbNetAudioTs>> m_pTimeslots;
    // Set from construction to the end of the first load, and while a console is shown.
    bool m_bLoading = true;
    bool m_bPresenceChanged = false;
    // What LogChanges found, for SendLiveUpdate.
    YemChanges m_changes;
    QImage m_bmpRecorder;

    ExCMSFlexGrid* m_grdConsoles = nullptr;
    QCheckBox* m_chkNoAudioBox = nullptr;
    QCheckBox* m_chkSwitch = nullptr;
    ExCComboBox* m_cbType = nullptr;
    ExCComboBox* m_cbInterface = nullptr;
    QPushButton* m_btnLocalPtt = nullptr;
    QPushButton* m_btnSelActivity = nullptr;
    ExDualGridCtrl* m_grkCheckGrid = nullptr;
};
