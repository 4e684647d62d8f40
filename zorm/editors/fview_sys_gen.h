// The system general editor (form 307): the system name, the clock source (this program or an
// external clock on a console's port), the system features (full-duplex patches, caller ID
// behaviour, the phone hangover delay, the channel loopback test period), the system link shown
// only, and the program's own audible alarm type, kept in its settings file. Choosing the
// external clock takes the date and time right from every console, after a question. The view
// edits copies of the feature, clock and console records. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_system.h"
#include "zorm/shell/fview_generic.h"

#include <array>
#include <memory>
#include <string>

class CSpinButtonCtrl;
class ExCComboBox;
class ExCEdit;
class ExCEditNum;
class QCheckBox;

class FViewSysGen : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 307;
    static constexpr int kCommand = 32800;
    static constexpr int kHelpTopic = 21;
    static constexpr int IDC_NAME = 1010;
    static constexpr int IDC_LINK = 1021;
    static constexpr int IDC_SOURCE = 1015;
    static constexpr int IDC_TYPE = 1016;
    static constexpr int IDC_HOST = 1017;
    static constexpr int IDC_PORT = 1018;
    static constexpr int IDC_FULL_DUPLEX = 1020;
    static constexpr int IDC_UNSELECT_CALLER_ID = 1019;
    static constexpr int IDC_HANGOVER = 1103;
    static constexpr int IDC_CALLER_ID_TIME = 1102;
    static constexpr int IDC_CALLER_ID_SPIN = 1022;
    static constexpr int IDC_LOOPBACK = 1024;
    static constexpr int IDC_ALARM = 1025;
    static constexpr int IDC_SYSTEM_GROUP = 1601;
    static constexpr int IDC_CLOCK_GROUP = 1602;
    static constexpr int IDC_NAME_LABEL = 1603;
    static constexpr int IDC_SOURCE_LABEL = 1604;
    static constexpr int IDC_TYPE_LABEL = 1605;
    static constexpr int IDC_HOST_LABEL = 1606;
    static constexpr int IDC_PORT_LABEL = 1607;
    static constexpr int IDC_HANGOVER_LABEL = 1608;
    static constexpr int IDC_CALLER_ID_TIME_LABEL = 1609;
    static constexpr int IDC_LOOPBACK_LABEL = 1610;
    static constexpr int IDC_ALARM_LABEL = 1611;
    static constexpr unsigned kDefaultNameId = 143;
    static constexpr int kSourceProgram = 0;
    static constexpr int kSourceExternal = 2;
    static constexpr const char* kRightsQuestion =
        "To apply this change we must remove the date and time permissions from all consoles.\n\nDo you wish to continue?";

    FViewSysGen();
    ~FViewSysGen() override;

    void OnInitialUpdate() override;
    // Adds the view's texts to the program's string table.
    static void LoadStrings();

    const DbSysFeature* Feature() const { return m_pFeature.get(); }
    const DbClockSync* Clock() const { return m_pClock.get(); }
    const DbRArray<DbConsole>* Consoles() const { return m_pConsoles.get(); }
    ExCEdit& Name() const { return *m_edName; }
    ExCComboBox& Source() const { return *m_cbSource; }
    ExCComboBox& Host() const { return *m_cbHost; }
    ExCComboBox& Alarm() const { return *m_cbAlarm; }
    ExCEditNum& Hangover() const { return *m_edHangover; }
    ExCEditNum& CallerIdTime() const { return *m_edCallerIdTime; }
    // Whether the name, hangover delay and caller ID time may be stored.
    bool AreFieldsValid() const;

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void EnableEditing(bool /*enable*/) override {}
    void SendLiveUpdate() override;
    void SaveData() override;
    int LogChanges() override;
    int HandleLiveUpdateResult(std::uintptr_t success) override;
    bool event(QEvent* event) override;

private:
    void BuildForm();
    void InitControls();
    void TakeCopies();
    void ShowRecord();
    // The clock controls for the source chosen; `ask`: the date and time question may be asked.
    void OnSourceChange(bool ask);
    void OnChoiceChange(int current, int stored);
    void OnTextChange(bool valid);
    int LoggingConsole() const;
    std::vector<int> HostConsoles() const;
    bool StoreFeature();
    bool StoreClock();
    void RestoreAlarmType(int type);

    std::unique_ptr<DbSysFeature> m_pFeature;
    std::unique_ptr<DbClockSync> m_pClock;
    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    std::unique_ptr<DbStatistic> m_pStatistic;
    bool m_bLoading = true;
    bool m_bFeatureChanged = false;
    bool m_bClockChanged = false;
    bool m_bAlarmChanged = false;
    bool m_bSourceChanged = false;
    bool m_bRightsRemoved = false;
    std::array<bool, DbConsole::MAX_NUM_CONSOLES> m_abRightRemoved{};
    int m_nAlarmBefore = 0;

    ExCEdit* m_edName = nullptr;
    ExCComboBox* m_cbLink = nullptr;
    ExCComboBox* m_cbSource = nullptr;
    ExCComboBox* m_cbType = nullptr;
    ExCComboBox* m_cbHost = nullptr;
    ExCComboBox* m_cbPort = nullptr;
    QCheckBox* m_chkFullDuplex = nullptr;
    QCheckBox* m_chkUnselect = nullptr;
    ExCEditNum* m_edHangover = nullptr;
    ExCEditNum* m_edCallerIdTime = nullptr;
    CSpinButtonCtrl* m_spinCallerIdTime = nullptr;
    ExCComboBox* m_cbLoopback = nullptr;
    ExCComboBox* m_cbAlarm = nullptr;
};
