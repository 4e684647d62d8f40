// The call event logging editor (form 391): where the central processor sends its call events
// (nowhere, this PC, or the serial port of one operator console) and which of the nine kinds of
// event it reports. Offline OK writes the record into the application database; in live update
// mode Send Update sends the record's image region, and a change of the destination re-creates or
// removes the program's call event printer once the central processor has taken it. The view
// edits copies of the logging record, the console table and the clock synchronisation record.
// User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_system.h"
#include "zorm/shell/fview_generic.h"

#include <array>
#include <memory>

class ExCComboBox;
class QCheckBox;

class FViewCallEventLogging : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 391;
    static constexpr int kCommand = 32821;
    static constexpr int IDC_EVENTS_GROUP = 1588;
    static constexpr int IDC_PORT_GROUP = 1589;
    static constexpr int IDC_HOST_LABEL = 1590;
    static constexpr int IDC_PORT_LABEL = 1591;
    static constexpr int IDC_HOST = 1025;
    static constexpr int IDC_PORT = 1026;
    // The check box of each event flag, in the record's order.
    static constexpr std::array<int, DbStatistic::NUM_EVENTS> kEventBoxes{1016, 1017, 1018, 1019, 1020,
                                                                          1021, 1022, 1023, 1024};
    // Host keys: none, this PC, then console i as i + 2.
    static constexpr int kHostNone = 0;
    static constexpr int kHostZorm = 1;
    static constexpr int kFirstConsoleHost = 2;
    static constexpr int kPortCom2 = 1;
    static constexpr unsigned kCom2TextId = 191;
    static constexpr unsigned kCaptionId = 356;
    static constexpr unsigned kChangeTextId = 510;
    static constexpr unsigned kDisabledTextId = 748;
    static constexpr unsigned kEnabledTextId = 749;

    FViewCallEventLogging();
    ~FViewCallEventLogging() override;

    void OnInitialUpdate() override;
    // Adds the view's texts to the program's string table.
    static void LoadStrings();

    ExCComboBox& Host() const { return *m_cbHost; }
    ExCComboBox& Port() const { return *m_cbPort; }
    QCheckBox& EventBox(int event) const { return *m_events[static_cast<std::size_t>(event)]; }
    const DbStatistic* Statistic() const { return m_pStatistic.get(); }
    // Whether the last Send Update changed the destination.
    bool IsDestinationChanged() const { return m_bDestinationChanged; }

    // The Host list: "None", "ZORM" and every defined console but the one whose port serves the
    // clock; "COM2" the only port; then the record shown.
    void FillHostList();
    // The Host choice shown: the event boxes and the port follow it.
    void OnHostSelChange();
    // The record copy from the controls.
    void ReadControls();
    // The change-log line of one changed control, in live update mode.
    void LogControlChange(int id);

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    int LogChanges() override;
    int HandleLiveUpdateResult(std::uintptr_t success) override;

private:
    void BuildForm();
    void TakeCopies();
    void ShowFlags();
    // The Host key of a record: console + 2 for a console, 1 for this PC, else 0.
    static int HostKeyOf(const DbStatistic& record);
    int SelectedHost() const;

    std::unique_ptr<DbStatistic> m_pStatistic;
    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    std::unique_ptr<DbClockSync> m_pClock;
    bool m_bDestinationChanged = false;

    std::array<QCheckBox*, DbStatistic::NUM_EVENTS> m_events{};
    ExCComboBox* m_cbHost = nullptr;
    ExCComboBox* m_cbPort = nullptr;
};
