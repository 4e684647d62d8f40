// Form 385 "Hardware Status": every console of the running system with the overall result of its
// self-tests, and for the chosen console and board (the central processor, a VIK slot or the
// audio box) the result of every single test. It asks the central processor for the tests of the
// board the user picks and paints what the document's status holders keep; it never changes them
// but for the overall result of a console that left the network. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/diagnostics/status_view.h"

#include <memory>
#include <string>

class ExCMSFlexGridShelf;
class HardwareStatus;
class NetworkStatus;
class QLineEdit;
struct ResultLook;

class FViewHardwareStatus : public StatusViewBase {
    Q_OBJECT

public:
    enum { IDD = 385 };
    enum : int {
        IDC_CONSOLE_GRID = 1225,
        IDC_SHELF = 1139,
        IDC_YEM_SHELF = 1333,
        IDC_DIAGNOSTICS_GRID = 1169,
        IDC_MASTER = 1228,
        IDC_SLAVE = 1229,
        IDC_MODEL = 1367,
        IDC_SERIAL = 1368,
    };
    static constexpr int kHelpTopic = 44;

    FViewHardwareStatus();
    // Tells the central processor that the view no longer looks (with a valid console table).
    ~FViewHardwareStatus() override;

    // The view while one is open, else null.
    static FViewHardwareStatus* Open();

    void OnInitialUpdate() override;

    // Whether the view shows board `source` of `console`: the one highlighted for the selected
    // console.
    bool IsShowing(int source, int console) const;
    // The console grid's selection: its VIK slots and its central processor's tests.
    void OnConsoleSelChange();
    // Asks the central processor for the tests of a board the console has.
    void RequestSource(int console, int source);
    // Paints the board's tests (-1 empties them), then the console's row.
    void ShowSource(int source, int console);
    // Rewrites the console's row when its status changed.
    void UpdateConsoleRow(int console);

    // The console selected (-1 for none) and the source highlighted in the shelves (-1 for none).
    int SelectedConsole() const;
    int HighlightedSource() const;
    bool HasValidConsoles() const;

    ExCMSFlexGrid& ConsoleGrid() const;
    ExCMSFlexGrid& DiagnosticsGrid() const;
    ExCMSFlexGridShelf& Shelf() const { return *m_shelf; }
    ExCMSFlexGridShelf& YemShelf() const { return *m_yemShelf; }

protected:
    bool OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;

private:
    void BuildForm();
    void FillConsoles();
    void FillEmpty();
    void OnShelfHighlighted();
    void OnYemShelfHighlighted();
    void OnHardwareStatus(std::intptr_t lparam);
    void UpdateAllConsoleRows();
    void ClearModuleTexts();
    void ShowModuleTexts();
    void WriteRow(int row, const std::string& name, const ResultLook& result, const std::string& time);
    void ShowZurTests(int console, const NetworkStatus& network, const HardwareStatus& hardware);
    void ShowVikPorts(int slot, int console, const NetworkStatus& network, const HardwareStatus& hardware);
    void ShowYemPorts(int console, const NetworkStatus& network, const HardwareStatus& hardware);
    const DbConsole* Console(int console) const;
    // The row of a defined console in the grid, -1 when it has none.
    int RowOfConsole(int console) const;

    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    int m_nLastRow = -1;
    bool m_bFirstNotification = true;
    std::string m_strMaster, m_strSlave, m_strModel, m_strSerial;

    SelectionGrid* m_grdConsoles = nullptr;
    ExCMSFlexGridShelf* m_shelf = nullptr;
    ExCMSFlexGridShelf* m_yemShelf = nullptr;
    SelectionGrid* m_grdDiagnostics = nullptr;
    QLineEdit* m_edMaster = nullptr;
    QLineEdit* m_edSlave = nullptr;
    QLineEdit* m_edModel = nullptr;
    QLineEdit* m_edSerial = nullptr;
};
