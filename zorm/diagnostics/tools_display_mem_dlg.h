// Dialog 535 "Tools - Display Memory": the supervisor picks a console, one of its modules (the
// ZUR, the YEM or a VIK, whose generation the central processor reports), the processor, the
// memory, the access and a start address, then displays a page of that memory or dumps a range
// of it to a file. The central processor's board presence answer reaches it as a posted message
// and the memory answers' handler asks it for a VIK's generation while `pToolsDisplayMemDlg_G`
// points to it.
#pragma once

#include "support/widgets/qtmessagetarget.h"
#include "zorm/dbase/db_console.h"
#include "zorm/diagnostics/core/memory_tools.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>

class ExCComboBox;
class ExCEditNumUnsigned;
class ExCMSFlexGrid;
class ExCMSFlexGridShelf;
class QPushButton;

class ToolsDisplayMemDlg : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 535 };
    enum : int {
        IDC_PROCESSOR = 1146,
        IDC_ACCESS = 1147,
        IDC_CONSOLES = 1169,
        IDC_MEMORY = 1309,
        IDC_DISPLAY = 1320,
        IDC_SAVE_TO_FILE = 1321,
        IDC_ADDRESS = 1322,
        IDC_DONE = 1326,
        IDC_YEM = 1333,
        IDC_SHELF = 1334,
    };

    // The console table is the system database's; without one the grids stay empty and disabled.
    explicit ToolsDisplayMemDlg(QWidget* parent = nullptr);
    ~ToolsDisplayMemDlg() override;

    // The console's modules on the shelves: the ZUR, the YEM and a VIK, single or dual, in each
    // slot of the table that holds one; nothing selected.
    void ShowConsoleShelf(int console);
    // A console of the grid was chosen: its shelf is shown and the choices emptied.
    void OnConsoleSelected(int console);
    // The shelf or the YEM grid selected a module.
    void OnSlotSelected();
    void OnYemSelected();
    // The central processor's board presence answer: status in the low byte, then the generations
    // of slots 1 to 3.
    void OnBoardPresence(int console, std::intptr_t boards);
    // The generation of the VIK in slot 1 to 3 (0 first, 1 second), -1 for another slot.
    std::intptr_t VikGeneration(int slot) const;
    void OnProcessorChanged();
    void OnMemoryChanged();
    // The buttons: each opens its modal dialog over this one.
    void OnDisplay();
    void OnSaveToFile();

    // What the chosen module, processor and memory make.
    MemoryTarget ChosenTarget() const;
    int Access() const;
    std::uint32_t Address() const;
    int SelectedConsole() const { return m_nConsole; }
    QtMessageTarget& Messages() { return m_target; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    void EmptyChoices();
    void EnableActions(bool enabled);
    void ShowChoice(const ModuleChoice& choice);
    void FillCombo(ExCComboBox& combo, const std::vector<int>& ids);
    void SetAddressRange(std::uint32_t limit, std::uint32_t value);
    int SelectedSlot() const;
    const DbConsole* Console() const;

    QtMessageTarget m_target{this};
    std::unique_ptr<DbRArray<DbConsole>> m_consoles;
    int m_nConsole = -1;
    bool m_bYem = false;
    std::uint32_t m_nAddressLimit = 0xFFFF;
    // The generations the central processor reported for slots 1 to 3; 0xFF none.
    std::array<int, 3> m_reported{0xFF, 0xFF, 0xFF};
    bool m_bInitialised = false;

    ExCMSFlexGrid* m_consoleGrid = nullptr;
    ExCMSFlexGridShelf* m_shelf = nullptr;
    ExCMSFlexGridShelf* m_yem = nullptr;
    ExCComboBox* m_processor = nullptr;
    ExCComboBox* m_access = nullptr;
    ExCComboBox* m_memory = nullptr;
    ExCEditNumUnsigned* m_address = nullptr;
    QPushButton* m_display = nullptr;
    QPushButton* m_saveToFile = nullptr;
    QPushButton* m_done = nullptr;
};

// The memory tool dialog while it is open.
extern ToolsDisplayMemDlg* pToolsDisplayMemDlg_G;

// Command 32838: the dialog runs modally over the window in front, registered as the program's
// memory tool dialog while it is open, and is deleted after.
void OpenToolsDisplayMemory();
// A message for the memory dialog in front (the dump, the display, the tool dialog), else for the
// modal window on top of the program; false when there is none.
bool PostToMemoryDialogInFront(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);
