// Dialog 559 "Tools - Display Connections": lists the TDM connections the central processor holds
// for one console (by destination, source, both or all), waits at most 10 s for the list, and
// opens "Debug Connection..." to make or break one connection by hand. The list arrives as
// WM_APP_CONNECTION messages posted to the dialog while it is open. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/diagnostics/connection_tool_dialog.h"

#include <functional>
#include <memory>

class SelectionGrid;
class ExCMSFlexGrid;
class QComboBox;
class QPushButton;
class QSpinBox;
class UploadTimers;

class DlgDisplayConn : public ConnectionToolDialog {
    Q_OBJECT

public:
    enum { IDD = 559 };
    enum : int {
        IDC_GET_LIST = 1,
        IDC_DONE = 2,
        IDC_CLEAR_LIST = 1006,
        IDC_DIRECTION = 1146,
        IDC_CONNECTION_TYPE = 1147,
        IDC_DEBUG_CONNECTION = 1218,
        IDC_CONSOLE_GRID = 1361,
        IDC_LIST_GRID = 1363,
        IDC_BUS = 1364,
        IDC_TIMESLOT = 1365,
    };
    static constexpr int kHelpTool = 1;
    static constexpr int kWaitMs = 10000;

    // The console table is the system database's; the wait runs on `timers`.
    explicit DlgDisplayConn(UploadTimers& timers, QWidget* parent = nullptr);
    ~DlgDisplayConn() override;

    // The dialog while it is open, else null.
    static DlgDisplayConn* Current();

    void OnGetList();
    void OnClearList();
    void OnDebugConnection();
    // WM_APP_CONNECTION: one entry (0), a broken list (1) or the end of the list (2).
    void OnConnection(std::uintptr_t kind, std::intptr_t entry);
    bool IsWaiting() const { return m_bWaiting; }

    ExCMSFlexGrid& ListGrid() const;

    // Runs the modification dialog; the tests give their own.
    std::function<void(QDialog&)> runModify;

protected:
    bool OnPosted(const PostedMessageEvent& message) override;

private:
    void OnDirectionChanged();
    void EndWait();
    int SelectedBus() const;
    int SelectedConsole() const;

    UploadTimers& m_timers;
    unsigned m_waitTimer = 0;
    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    bool m_bWaiting = false;

    SelectionGrid* m_grdConsoles = nullptr;
    SelectionGrid* m_grdList = nullptr;
    QComboBox* m_cbDirection = nullptr;
    QComboBox* m_cbType = nullptr;
    QComboBox* m_cbBus = nullptr;
    QSpinBox* m_edTimeslot = nullptr;
    QPushButton* m_btnGetList = nullptr;
    QPushButton* m_btnClearList = nullptr;
    QPushButton* m_btnDebug = nullptr;
};

// Dialog 560 "Modify Connection": one connect or disconnect order for the console, from the
// values "Debug Connection..." gives it.
class DlgModifyConn : public ConnectionToolDialog {
    Q_OBJECT

public:
    enum { IDD = 560 };
    enum : int {
        IDC_OPERATION = 1146,
        IDC_GAIN = 1147,
        IDC_SOURCE_BUS = 1148,
        IDC_DESTINATION_BUS = 1149,
        IDC_CONNECTION_TYPE = 1150,
        IDC_DESTINATION_TIMESLOT = 1267,
        IDC_SOURCE_TIMESLOT = 1362,
    };
    static constexpr int kHelpTool = 2;

    DlgModifyConn(int console, int connectionType, int sourceBus, int sourceTimeslot, int destinationBus,
                  int destinationTimeslot, int gain, QWidget* parent = nullptr);
    ~DlgModifyConn() override;

    void accept() override;

private:
    void FillBuses(int sourceBus, int destinationBus);

    int m_nConsole;
    QComboBox* m_cbOperation = nullptr;
    QComboBox* m_cbType = nullptr;
    QComboBox* m_cbSourceBus = nullptr;
    QComboBox* m_cbDestinationBus = nullptr;
    QComboBox* m_cbGain = nullptr;
    QSpinBox* m_edSourceTimeslot = nullptr;
    QSpinBox* m_edDestinationTimeslot = nullptr;
};

