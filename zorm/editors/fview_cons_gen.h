// The console general editor (form 309): the consoles (operator positions) of the configuration.
// The list on the left holds the defined consoles by name and index; the group on the right
// edits the selected console's name, chime, all-mute time-out, audio gains and permissions. Add
// and Delete change the console set, and with it the network audio timeslots the console owns
// (one, two with an Enhanced call director), its node of the hardware resource tree, the console
// cross-muting and the system records that may name the console (call event logging, external
// clock). The view edits copies of all of these and writes them back on OK, or sends the changed
// regions in live update mode. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/dbase.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/fview_generic.h"

#include <cstdint>
#include <functional>
#include <memory>

class CSpinButtonCtrl;
class ExCEdit;
class ExCEditNum;
class ExCMSFlexGrid;
class QCheckBox;
class QPushButton;

class FViewConsGen : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 309;
    static constexpr int kCommand = 32802;
    static constexpr int IDC_CONSOLE_LIST = 1040;
    static constexpr int IDC_ADD = 1041;
    static constexpr int IDC_DELETE = 1042;
    static constexpr int IDC_NAME = 1043;
    static constexpr int IDC_CHIME = 1113;
    static constexpr int IDC_ALL_MUTE_DELAY = 1114;
    static constexpr int IDC_CO_LINE_GAIN = 1115;
    static constexpr int IDC_CALL_DIRECTOR_GAIN = 1116;
    static constexpr int IDC_CHIME_SPIN = 1049;
    static constexpr int IDC_ALL_MUTE_SPIN = 1051;
    static constexpr int IDC_CO_LINE_SPIN = 1053;
    static constexpr int IDC_CALL_DIRECTOR_SPIN = 1055;
    static constexpr int IDC_EN_DIS_STATUS = 1058;
    static constexpr int IDC_DATE_TIME_SETUP = 1059;
    static constexpr int IDC_OTHER_CONSOLES = 1061;
    static constexpr int IDC_AUDIBLE_ALL_MUTE = 1063;
    static constexpr int IDC_CHANNEL_ACCESS = 1064;
    static constexpr int IDC_NAME_LABEL = 1592;
    static constexpr int IDC_CHIME_LABEL = 1593;
    static constexpr int IDC_ALL_MUTE_LABEL = 1594;
    static constexpr int IDC_CO_LINE_LABEL = 1595;
    static constexpr int IDC_CALL_DIRECTOR_LABEL = 1596;
    // The texts of the view.
    static constexpr unsigned kDefaultNameId = 249;
    static constexpr unsigned kCallEventResetQuestionId = 520;
    static constexpr unsigned kClockResetQuestionId = 521;
    static constexpr unsigned kEnableChangedLiveId = 751;
    // The notice of a live En/Dis Status change closes by itself after this long.
    static constexpr int kEnableNoticeSeconds = 15;

    FViewConsGen();
    ~FViewConsGen() override;

    // The first look: controls, data, caption.
    void OnInitialUpdate() override;

    // The central processor changed the En/Dis Status of a console (message 59 in live update
    // mode): the view's copy follows, the box of the selected console too, with a notice. The
    // view neither becomes modified nor logs.
    void ApplyLiveEnableStatus(int console, int enabled);
    // The answer to a Send Update: on success the statistics take the new consoles and, after an
    // add, a delete or a new name, the status views close; then the base.
    int OnLiveUpdateResult(std::uintptr_t success);

    // The selected console's values from the controls into the view's copy.
    void ReadControls();
    // The selected console's values into the controls.
    void ShowConsole();
    void OnAdd();
    void OnDelete();

    // What the tests look at.
    ExCMSFlexGrid& ConsoleList() const { return *m_grdConsoles; }
    const DbRArray<DbConsole>* Consoles() const { return m_pConsoles.get(); }
    const DbEArray<DbNetAudioTs>* Timeslots() const { return m_pTimeslots.get(); }
    const Dbase* DbaseCopy() const { return m_pDbase.get(); }
    const ResourceModel* Resources() const { return m_pResources.get(); }
    // The selected console's index, -1 without one.
    int SelectedConsole() const;

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void EnableEditing(bool enable) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    void OnEntityDeleted() override;
    int LogChanges() override;
    int HandleLiveUpdateResult(std::uintptr_t success) override { return OnLiveUpdateResult(success); }
    bool event(QEvent* event) override;

private:
    void BuildForm();
    void InitControls();
    void FillConsoleList();
    void OnNameChange();
    void OnNumberChange(ExCEditNum* edit);
    void OnCheckBoxClicked();
    // Validity of the name, and of every control.
    bool IsNameValid() const;
    bool AreControlsValid() const;
    bool IsBusy() const { return m_bLoading || m_bUpdating; }
    // Asks a Yes/No question about the selected console; true for Yes.
    bool AskReset(unsigned questionId, const std::string& name);
    // Logs each changed field of a defined console; true when one did.
    bool LogFieldChanges(const DbConsole& view, const DbConsole& app);

    // The view's copies.
    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    std::unique_ptr<Dbase> m_pDbase;
    std::unique_ptr<DbEArray<DbNetAudioTs>> m_pTimeslots;
    std::unique_ptr<ResourceModel> m_pResources;
    // Whether the resource copy is the document's (handed back on save) or the stand-in.
    bool m_bOwnResources = false;
    bool m_bLoading = false;
    bool m_bUpdating = false;
    bool m_bStatusChanged = false;
    bool m_bXMuteChanged = false;
    bool m_bClockSyncChanged = false;
    bool m_bSysFeatureChanged = false;
    bool m_bCallEventChanged = false;
    bool m_bEntityChanged = false;
    std::uint16_t m_wSecondTimeslot = 0xFFFF;

    ExCMSFlexGrid* m_grdConsoles = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDelete = nullptr;
    ExCEdit* m_edName = nullptr;
    ExCEditNum* m_edChime = nullptr;
    ExCEditNum* m_edAllMute = nullptr;
    ExCEditNum* m_edCOLineGain = nullptr;
    ExCEditNum* m_edCallDirGain = nullptr;
    CSpinButtonCtrl* m_spinChime = nullptr;
    CSpinButtonCtrl* m_spinAllMute = nullptr;
    CSpinButtonCtrl* m_spinCOLineGain = nullptr;
    CSpinButtonCtrl* m_spinCallDirGain = nullptr;
    QCheckBox* m_chkEnDisStatus = nullptr;
    QCheckBox* m_chkDateTime = nullptr;
    QCheckBox* m_chkOtherConsoles = nullptr;
    QCheckBox* m_chkAudibleAllMute = nullptr;
    QCheckBox* m_chkChannelAccess = nullptr;
};
